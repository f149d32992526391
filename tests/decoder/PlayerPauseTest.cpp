// A paused playback waits for the caller: it costs no processor time, whatever it reads from
// and writes to, and goes on when it is resumed.
#include <gtest/gtest.h>

#include <ctime>
#include <tuple>

#include "PlayerTestSupport.h"

using namespace player_test;

namespace {

// From a file (else through the stream callbacks), to the sound device (else a WAVE file).
using PauseCase = std::tuple<bool, bool>;

class PlayerPauseTest : public ExportsFixture<::testing::TestWithParam<PauseCase>> {
protected:
    MemoryStream mem;  // outlives the playback

    void TearDown() override
    {
        ExportsFixture::TearDown();
        std::filesystem::remove(wav + ".mp2");
    }
};

TEST_P(PlayerPauseTest, PausedPlaybackCostsNoProcessorTime)
{
    const auto [fromFile, toDevice] = GetParam();
    // Three minutes of audio: playback is far from its end when the pause comes.
    const std::vector<uint8_t> once = ReadFileBytes(StreamPath("stereo44.mp2"));
    ASSERT_GT(once.size(), 0u) << "test stream missing";
    for (int i = 0; i < 45; ++i)
        mem.data.insert(mem.data.end(), once.begin(), once.end());
    const std::string file = wav + ".mp2";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(mem.data.data()), static_cast<std::streamsize>(mem.data.size()));
    if (toDevice) {
        ASSERT_TRUE(api.SetOutputDevice(0, nullptr));
    }
    ASSERT_TRUE(fromFile ? api.Open(file.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
                         : mem.OpenWith(api));
    ASSERT_EQ(api.Play(0, 0, &done), 0);
    ASSERT_TRUE(api.Pause(0));  // paused at once, then positioned on the first frame
    ASSERT_TRUE(WaitFor([&] { return api.GetPlayerMode() == 4 && api.GetCurrentPos() <= api.GetLength(); }));
    const int32_t position = api.GetCurrentPos();

    const std::clock_t before = std::clock();  // the process's processor time
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double spent = static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    // A playback that spins takes a whole core; one that waits takes nothing measurable.
    EXPECT_LT(spent, 0.1) << "processor seconds over 2 s of pause";
    EXPECT_EQ(api.GetCurrentPos(), position);

    ASSERT_TRUE(api.Pause(1));
    EXPECT_TRUE(WaitFor([&] { return api.GetCurrentPos() != position; })) << "not resumed";
    EXPECT_TRUE(api.Close());
    EXPECT_EQ(api.GetPlayerMode(), 0);
    EXPECT_EQ(api.LastError(), 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PlayerPauseTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<PauseCase>& info) {
                             return std::string(std::get<0>(info.param) ? "File" : "Callbacks")
                                 + (std::get<1>(info.param) ? "ToDevice" : "ToWaveFile");
                         });

}  // namespace
