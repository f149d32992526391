// The player's word under every order of calls, as another program would make them: requests
// that must not outlive their playback, jumps that must not be lost, done bytes that belong to
// one playback, calls from inside the stream callbacks, and sources that never give a frame.
// What could hang or abort runs in a child process.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include "PlayerTestSupport.h"

using namespace player_test;

namespace {

// Holds a write of the playback thread into a done byte until the caller's thread has written
// into it too (or 300 ms at most): the byte lives on a page made read-only, and the fault
// handler lets the writes through in that order. An export that writes the byte while the old
// thread has still to write it then shows deterministically.
struct HeldWrite {
    static inline uint8_t* page = nullptr;
    static inline long pageSize = 0;
    static inline std::atomic<long> callerTid{0};
    static inline std::atomic<bool> callerWrote{false};

    static void Install(uint8_t* p, long size)
    {
        page = p;
        pageSize = size;
        callerTid = ::syscall(SYS_gettid);
        struct sigaction action = {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO;
        ::sigaction(SIGSEGV, &action, nullptr);
    }
    static void Arm() { callerWrote = false; }
    static void Protect() { ::mprotect(page, static_cast<std::size_t>(pageSize), PROT_READ); }

    static void OnFault(int, siginfo_t* info, void*)
    {
        auto* at = static_cast<uint8_t*>(info->si_addr);
        if (at < page || at >= page + pageSize) {
            ::signal(SIGSEGV, SIG_DFL);  // a real fault: it comes again and ends the child
            return;
        }
        if (::syscall(SYS_gettid) == callerTid.load()) {
            callerWrote = true;
        } else {
            const timespec ms = {0, 1000000};
            for (int i = 0; i < 300 && !callerWrote.load(); ++i)
                ::nanosleep(&ms, nullptr);
        }
        ::mprotect(page, static_cast<std::size_t>(pageSize), PROT_READ | PROT_WRITE);
    }
};

class PlayerCallOrderTest : public ExportsFixture<> {
protected:
    MemoryStream mem;
    int frames = 0;

    void SetUp() override
    {
        ExportsFixture::SetUp();
        mem.data = ReadFileBytes(StreamPath("stereo44.mp2"));
        ASSERT_GT(mem.data.size(), 0u) << "test stream missing";
        frames = CountFrames(mem.data);
        ASSERT_GT(frames, 140);
    }
    uint8_t Done() { return std::atomic_ref<uint8_t>(done).load(); }
    int WavFrames() { return static_cast<int>(ReadWave(wav).dataBytes / (kFrameSamples * 4)); }
    // Holds the next read that reaches `offset` and waits until playback waits there.
    void HoldAt(int64_t offset)
    {
        const int stops = mem.gateStops.load();
        mem.gate.store(offset);
        ASSERT_TRUE(WaitFor([&] { return mem.gateStops.load() > stops; }));
    }
    void PlayToFrame(int n)
    {
        mem.gate.store(static_cast<int64_t>(n) * kBytes44 + 100);
        ASSERT_EQ(api.Play(0, 0, &done), 0);
        ASSERT_TRUE(WaitFor([&] { return mem.gateStops.load() > 0; }));
    }
    // Makes a call that waits for the playback thread while that is held in a read, and lets
    // the read go on a little later.
    bool CallWhileHeld(const std::function<bool()>& call)
    {
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            mem.Release();
        });
        const bool result = call();
        release.join();
        return result;
    }
    // Polls without sleeping, so the call that follows comes right after the change.
    bool SpinUntilMode(int32_t mode)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (api.GetPlayerMode() != mode)
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        return true;
    }
};

TEST_F(PlayerCallOrderTest, StopOrCloseTakesAPendingPauseWithIt)
{
    ASSERT_TRUE(mem.OpenWith(api));
    ASSERT_NO_FATAL_FAILURE(PlayToFrame(10));
    EXPECT_TRUE(api.Pause(0));  // the thread is held in a read: the stop request comes first
    EXPECT_TRUE(CallWhileHeld(api.Stop));
    EXPECT_EQ(api.GetPlayerMode(), 1);
    ASSERT_EQ(api.Play(0, 500, &done), 0);
    EXPECT_TRUE(WaitFor([&] { return Done() == 1; }, 10)) << "the new playback started paused";
    EXPECT_EQ(api.GetPlayerMode(), 2);

    mem.gateStops = 0;
    ASSERT_NO_FATAL_FAILURE(PlayToFrame(10));
    EXPECT_TRUE(api.Pause(0));
    EXPECT_TRUE(CallWhileHeld(api.Close));
    ASSERT_TRUE(mem.OpenWith(api));
    ASSERT_EQ(api.Play(0, 500, &done), 0);
    EXPECT_TRUE(WaitFor([&] { return Done() == 1; }, 10)) << "the new playback started paused";
}

TEST_F(PlayerCallOrderTest, SeekRightAfterPlayIsCarriedOut)
{
    ASSERT_TRUE(mem.OpenWith(api));
    for (int round = 0; round < 5; ++round) {
        api.ResetPlayerMode();
        mem.gate.store(0);  // nothing is played before the jump has been asked for
        ASSERT_EQ(api.Play(0, 0, &done), 0);
        ASSERT_TRUE(api.Seek(3000));
        mem.Release();
        ASSERT_TRUE(WaitFor([&] { return Done() == 1; }));
        EXPECT_EQ(WavFrames(), frames - FrameOf(3000)) << "round " << round << ": the jump was lost";
    }
}

TEST_F(PlayerCallOrderTest, SecondSeekDuringAFarFirstOneWins)
{
    ASSERT_TRUE(mem.OpenWith(api));
    ASSERT_NO_FATAL_FAILURE(PlayToFrame(10));
    ASSERT_TRUE(api.Seek(3000));
    // The far jump reads its way forward; hold it half way and ask for another target.
    ASSERT_NO_FATAL_FAILURE(HoldAt(60 * kBytes44 + 100));
    ASSERT_TRUE(api.Seek(1000));
    mem.Release();
    ASSERT_TRUE(WaitFor([&] { return Done() == 1; }));
    // Frames 0..10, perhaps the first target, then everything from the second target on.
    EXPECT_GE(WavFrames(), frames - FrameOf(1000));
    EXPECT_LE(WavFrames(), 12 + frames - FrameOf(1000));
}

TEST_F(PlayerCallOrderTest, SeekWhilePlaybackReadsTheEndIsCarriedOut)
{
    ASSERT_TRUE(mem.OpenWith(api));
    mem.gate.store(static_cast<int64_t>(mem.data.size()));  // the read that finds the end waits
    ASSERT_EQ(api.Play(0, 0, &done), 0);
    ASSERT_TRUE(WaitFor([&] { return mem.gateStops.load() > 0; }));
    ASSERT_TRUE(api.Seek(1000));
    mem.Release();
    ASSERT_TRUE(WaitFor([&] { return Done() == 1; }));
    EXPECT_EQ(WavFrames(), frames + frames - FrameOf(1000));
    EXPECT_EQ(api.GetPlayerMode(), 2);
}

TEST_F(PlayerCallOrderTest, DoneByteOfANewPlaybackIsItsOwn)
{
    const std::string failure = RunInChild([&] {
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(pageSize), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        HeldWrite::Install(static_cast<uint8_t*>(mapped), pageSize);
        uint8_t& byte = *static_cast<uint8_t*>(mapped);
        auto value = [&] { return std::atomic_ref<uint8_t>(byte).load(); };
        // Plays a few frames; the thread's closing write into the byte is held back.
        auto playWithHeldEnd = [&] {
            HeldWrite::Arm();
            mem.gateStops = 0;
            mem.gate.store(2 * kBytes44);
            ASSERT_EQ(api.Play(0, 200, &byte), 0);
            ASSERT_TRUE(WaitFor([&] { return mem.gateStops.load() > 0; }));
            HeldWrite::Protect();
            mem.Release();
            ASSERT_TRUE(SpinUntilMode(2));
        };
        ASSERT_TRUE(mem.OpenWith(api));

        ASSERT_NO_FATAL_FAILURE(playWithHeldEnd());
        mem.gate.store(20 * kBytes44);  // the new playback cannot end by itself
        ASSERT_EQ(api.Play(0, 0, &byte), 0);
        EXPECT_EQ(value(), 0) << "the old playback's end landed on the new one";
        mem.Release();
        ASSERT_TRUE(api.Stop());

        ASSERT_NO_FATAL_FAILURE(playWithHeldEnd());
        api.ResetPlayerMode();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(value(), 0) << "the ended playback wrote after ResetPlayerMode";
        EXPECT_EQ(api.GetPlayerMode(), 1);
    });
    EXPECT_EQ(failure, "");
}

TEST_F(PlayerCallOrderTest, CloseForgetsTheDoneByte)
{
    ASSERT_TRUE(mem.OpenWith(api));
    ASSERT_EQ(api.Play(0, 200, &done), 0);
    ASSERT_TRUE(WaitFor([&] { return Done() == 1; }));
    ASSERT_TRUE(api.Close());
    done = 0x55;  // from now on the caller's again

    ASSERT_TRUE(mem.OpenWith(api));
    ASSERT_TRUE(api.Restart());  // plays without a done byte
    ASSERT_TRUE(WaitFor([&] { return api.GetPlayerMode() == 2; }));
    EXPECT_EQ(Done(), 0x55);
    uint8_t second = 0xAA;
    api.ResetPlayerMode();
    ASSERT_EQ(api.Play(0, 200, &second), 0);
    ASSERT_TRUE(WaitFor([&] { return std::atomic_ref<uint8_t>(second).load() == 1; }));
    EXPECT_EQ(Done(), 0x55);
}

TEST_F(PlayerCallOrderTest, OutputSettingsMadeInACallbackTakeEffectAtTheNextPlay)
{
    // A callback on the playback thread and the caller's thread both set the output and the
    // scale while playback runs: the running playback keeps what it started with.
    const std::string next = wav + ".next.wav";
    auto setBoth = [&] {
        EXPECT_TRUE(api.SetOutputDevice(2, next.c_str()));
        EXPECT_TRUE(api.UseScaleFactor(1, 16384.0f));
    };
    ASSERT_TRUE(mem.OpenWith(api));
    mem.onEveryRead = setBoth;
    ASSERT_EQ(api.Play(0, 0, &done), 0);
    while (Done() == 0)
        setBoth();
    mem.onEveryRead = nullptr;
    EXPECT_EQ(WavFrames(), frames);
    const std::vector<int16_t> full = ReadWave(wav).samples;

    api.ResetPlayerMode();
    ASSERT_EQ(api.Play(0, 0, &done), 0);
    ASSERT_TRUE(WaitFor([&] { return Done() == 1; }));
    const std::vector<int16_t> half = ReadWave(next).samples;
    std::filesystem::remove(next);
    ASSERT_EQ(half.size(), full.size());
    int off = 0;
    for (std::size_t i = 0; i < full.size(); ++i)
        off += std::abs(2 * half[i] - full[i]) > 2;
    EXPECT_EQ(off, 0) << "the next playback did not take the halved scale";
}

TEST_F(PlayerCallOrderTest, CallbacksCannotEndWhatIsReadingThem)
{
    const std::string failure = RunInChild([&] {
        // On the playback thread, in the middle of the stream.
        bool closed = true, stopped = true, gone = true;
        int32_t closeError = 0, stopError = 0, deinitError = 0;
        mem.hookAt = 10 * kBytes44;
        mem.hook = [&] {
            closed = api.Close();
            closeError = api.LastError();
            stopped = api.Stop();
            stopError = api.LastError();
            gone = api.deinit();
            deinitError = api.LastError();
        };
        ASSERT_TRUE(mem.OpenWith(api));
        ASSERT_EQ(api.Play(0, 0, &done), 0);
        ASSERT_TRUE(WaitFor([&] { return Done() == 1; }, 20));
        EXPECT_FALSE(closed);
        EXPECT_EQ(closeError, 2);
        EXPECT_FALSE(stopped);
        EXPECT_EQ(stopError, 2);
        EXPECT_FALSE(gone);
        EXPECT_EQ(deinitError, 2);
        EXPECT_EQ(WavFrames(), frames);  // playback went on to the end
        EXPECT_EQ(api.LastError(), 0);   // the callback's codes stay its own
        EXPECT_TRUE(api.Close());
        EXPECT_EQ(mem.closes, 1);

        // On the caller's thread, inside Open: the player Open works on stays.
        MemoryStream second;
        second.data = mem.data;
        second.hookAt = 0;
        second.hook = [&] {
            gone = api.deinit();
            deinitError = api.LastError();
        };
        EXPECT_TRUE(second.OpenWith(api));
        EXPECT_FALSE(gone);
        EXPECT_EQ(deinitError, 2);
        EXPECT_EQ(api.GetPlayerMode(), 1);
    });
    EXPECT_EQ(failure, "");
}

TEST_F(PlayerCallOrderTest, OpenGivesUpOnBytesWithoutAFrame)
{
    const std::string failure = RunInChild([&] {
        EXPECT_FALSE(api.Open("/dev/zero", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(api.LastError(), 3);
        EXPECT_EQ(api.GetPlayerMode(), 0);

        MemoryStream garbage;  // a callback source that never ends
        garbage.zerosAfter = true;
        EXPECT_FALSE(garbage.OpenWith(api));
        EXPECT_EQ(api.LastError(), 3);
        EXPECT_EQ(garbage.closes, 1);
        EXPECT_LT(garbage.position, 128 * 1024);

        MemoryStream tags;  // empty ID3v2 tags without end, on a stream that cannot seek
        tags.data = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
        tags.endless = true;
        tags.notSeekable = true;
        EXPECT_FALSE(tags.OpenWith(api));
        EXPECT_EQ(api.LastError(), 3);
    });
    EXPECT_EQ(failure, "");
}

TEST_F(PlayerCallOrderTest, EndlessBytesWithoutAFrameEndPlaybackOrLetStopReturn)
{
    mem.data.resize(static_cast<std::size_t>(20 * kBytes44));  // 19 whole frames, then zeros
    mem.zerosAfter = true;
    const std::string failure = RunInChild([&] {
        ASSERT_TRUE(mem.OpenWith(api));
        ASSERT_EQ(api.Play(0, 0, &done), 0);
        ASSERT_TRUE(WaitFor([&] { return Done() == 1; }, 20));
        EXPECT_EQ(api.LastError(), 3);  // the source failed: no frame for too long
        EXPECT_EQ(api.GetPlayerMode(), 2);

        // Stopped while it searches: the search sees the request long before its limit.
        const int64_t held = static_cast<int64_t>(mem.data.size()) + 2000;
        mem.gate.store(held);
        ASSERT_TRUE(api.Restart());
        ASSERT_TRUE(WaitFor([&] { return mem.gateStops.load() > 0; }, 20));
        EXPECT_TRUE(CallWhileHeld(api.Stop));
        EXPECT_EQ(api.GetPlayerMode(), 1);
        EXPECT_EQ(api.LastError(), 0);
        EXPECT_EQ(Done(), 0);
        EXPECT_LT(mem.position, held + 16 * 1024);
    });
    EXPECT_EQ(failure, "");
}

}  // namespace
