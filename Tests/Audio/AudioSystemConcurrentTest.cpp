// The handoff between the main thread and the audio device's thread; run again under
// ThreadSanitizer by scripts/test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/SdlAudioDevice.h"
#include "Tests/Audio/Sound.h"

using namespace Engine;
using namespace AudioTests;

namespace {

TEST(AudioSystemConcurrent, TheMainThreadPlaysAndStopsWhileTheDeviceMixes) {
    AudioSystem audio;
    audio.SetFormat({48000, 2});
    const Clip clip = Sine(440, 48000, 0.01);
    std::atomic<bool> done{false};
    std::atomic<long long> buffers{0};
    std::thread device([&] {
        std::vector<float> out(2 * 256);
        while (!done.load()) {
            audio.Render(out);
            for (float s : out) ASSERT_TRUE(s >= -1 && s <= 1);
            buffers.fetch_add(1);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        audio.Play(clip.View(), 0.5f + static_cast<float>(i % 25) / 10, 1, i % 3);
        if (i % 7 == 0) audio.StopOwner(1);
        if (i % 101 == 0) audio.SetMasterVolume(static_cast<float>(i % 10) / 10);
        if (i % 503 == 0) audio.SetMuted(i % 2 == 0);
        EXPECT_LE(audio.PlayingCount(), VoicePool::Capacity);
    }
    // Let the device use the voices up; a bounded wait, no timing is asserted.
    for (int i = 0; i < 2000 && audio.PlayingCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    device.join();
    EXPECT_GT(buffers.load(), 0);
    EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST(AudioSystemConcurrent, TheDummySdlDevicePlaysVoicesToTheirEnd) {
    // SDL's dummy driver: its thread pulls buffers at the real rate and drops the samples. Set here
    // as well as by the test environment, since this test is about that driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem audio;
    SdlAudioDevice device(audio);
    ASSERT_TRUE(device.IsOpen());
    EXPECT_GT(audio.Format().sampleRate, 0);
    EXPECT_GT(audio.Format().channels, 0);
    const Clip clip = Sine(440, 48000, 0.05);
    audio.Play(clip.View(), 1.5f);
    audio.Play(clip.View());
    EXPECT_GE(audio.PlayingCount(), 1);
    for (int i = 0; i < 5000 && audio.PlayingCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(audio.PlayingCount(), 0) << "SDL's thread mixed both voices to their end";
}

}  // namespace
