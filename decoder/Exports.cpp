// The flat C interface of libSonarel.so (declared in Sonarel.h): the only symbols the library
// exports.
#include "decoder/Sonarel.h"

#include "decoder/PlayerApi.h"

using namespace sonarel;

extern "C" {

// Every export here passes its arguments unchanged to the function of the same name in
// sonarel::api and returns that result as it is. The extern "C" block keeps these names unmangled,
// so callers of libSonarel.so find them exactly as written.
bool init()
{
    return api::Init();
}
bool deinit()
{
    return api::Deinit();
}
// FileName, UseCallbacks, the six stream procedures and User all go on to api::Open in the same
// order, whatever UseCallbacks holds; nothing is checked or kept here.
bool Open(const char* FileName, int32_t UseCallbacks, SonarelOpenProc OpenProc, SonarelCloseProc CloseProc,
          SonarelRewindProc RewindProc, SonarelReadProc ReadProc, SonarelSeekProc SeekProc, SonarelSizeProc SizeProc,
          void* User)
{
    return api::Open(FileName, UseCallbacks, OpenProc, CloseProc, RewindProc, ReadProc, SeekProc, SizeProc, User);
}
bool Close()
{
    return api::Close();
}
// Play, GetLength and the other int32_t exports return api's integer as it comes, with no mapping
// of its values here.
int32_t Play(uint32_t FromMs, uint32_t ToMs, uint8_t* Done)
{
    return api::Play(FromMs, ToMs, Done);
}
bool Pause(int32_t Resume)
{
    return api::Pause(Resume);
}
bool Restart()
{
    return api::Restart();
}
bool Stop()
{
    return api::Stop();
}
bool Seek(uint32_t Ms)
{
    return api::Seek(Ms);
}
bool Seekable()
{
    return api::Seekable();
}
int32_t GetLength()
{
    return api::GetLength();
}
int32_t GetCurrentPos()
{
    return api::GetCurrentPos();
}
int32_t GetBitrate()
{
    return api::GetBitrate();
}
int32_t GetFrequency()
{
    return api::GetFrequency();
}
int32_t GetLayer()
{
    return api::GetLayer();
}
int32_t GetPlayerMode()
{
    return api::GetPlayerMode();
}
void ResetPlayerMode()
{
    api::ResetPlayerMode();
}
bool SetOutputDevice(int32_t DeviceType, const char* FileName)
{
    return api::SetOutputDevice(DeviceType, FileName);
}
bool SetPriority(int32_t Priority)
{
    return api::SetPriority(Priority);
}
bool UseScaleFactor(int32_t Use, float Factor)
{
    return api::UseScaleFactor(Use, Factor);
}
int32_t LastError()
{
    return api::LastError();
}

}  // extern "C"
