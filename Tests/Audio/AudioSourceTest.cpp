// Audio sources on objects: one-shots that overlap, keep their pitch, and stop with their source.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Tests/Support/AllocationCount.h"
#include "Tests/Audio/Sound.h"

using namespace Engine;
using namespace AudioTests;
using namespace TestSupport;

namespace {

// Members are built in declaration order, so the world and the audio system exist before the board
// and its source are created, and they go in reverse. Keep that order when adding members.
struct AudioSources : ::testing::Test {
    World world;
    AudioSystem audio;  // current for this test; nothing is mixed unless Render is called
    AudioSource& source = GameObject::Create("Board").AddComponent<AudioSource>();

    // One channel makes a frame a single float, which is why Render can size its buffer by the
    // frame count alone.
    AudioSources() { audio.SetFormat({48000, 1}); }
    std::vector<float> Render(std::size_t frames) {
        std::vector<float> out(frames);
        audio.Render(out);
        return out;
    }
};

TEST_F(AudioSources, OneShotsOverlapWithSoundsStillPlaying) {
    const Clip first = Flat(0.25f, 100);
    const Clip second = Flat(0.125f, 100);
    source.PlayOneShot(first.View());
    Render(40);
    source.PlayOneShot(second.View());
    EXPECT_EQ(audio.PlayingCount(), 2);
    EXPECT_TRUE(source.IsPlaying());
    // The first clip has 60 of its 100 frames left, so samples 0 to 59 are 0.25 + 0.125 = 0.375
    // and the rest 0.125. The second clip's last frame is the last one rendered, which leaves no
    // voice.
    const std::vector<float> out = Render(100);
    EXPECT_FLOAT_EQ(out[0], 0.375f) << "both at once";
    EXPECT_FLOAT_EQ(out[59], 0.375f);
    EXPECT_FLOAT_EQ(out[60], 0.125f) << "the first has ended";
    EXPECT_EQ(audio.PlayingCount(), 0);
    EXPECT_FALSE(source.IsPlaying());
}

// A 16-bit PCM WAV file of a sine, as the content tools write them.
std::vector<std::uint8_t> SineWav(double hertz, int sampleRate, int channels, double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * sampleRate);
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(channels) * 2;
    std::vector<std::uint8_t> bytes;
    auto put = [&](std::uint32_t value, int size) {
        // Low byte first whatever the host's byte order, as WAV requires: 0x1234 in two bytes is
        // written 0x34, 0x12.
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    auto tag = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 4 bytes for WAVE, 24 for the fmt chunk
    // and 8 for the data header make 36, plus the samples.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // integer PCM
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(sampleRate), 4);
    put(static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    const Clip sine = Sine(hertz, sampleRate, seconds);
    // Each channel gets the same sample, interleaved frame by frame. The cast goes through int16_t
    // first because converting a negative float straight to an unsigned type is undefined.
    for (float sample : sine.samples)
        for (int c = 0; c < channels; ++c)
            put(static_cast<std::uint16_t>(static_cast<std::int16_t>(sample * 32767)), 2);
    return bytes;
}

TEST_F(AudioSources, AWavClipPlaysAtItsOwnRateAndChannels) {
    const AudioClip clip = AudioClip::FromWav(SineWav(440, 22050, 2, 1.0));
    source.pitch = 1.5f;
    source.PlayOneShot(clip);
    const std::vector<float> out = Render(24000);
    // 440 Hz at pitch 1.5 is 660 Hz, within 3.3 Hz. Stepping through the 22050 Hz clip at the
    // output's 48000 Hz would more than double that.
    EXPECT_NEAR(MeasureHertz(out, 1, 0, 48000), 660, 660 * 0.005);
    // At pitch 1.5 the clip lasts 32000 output frames. 24000 are already rendered, so this passes
    // the end.
    Render(48000);
    EXPECT_FALSE(source.IsPlaying()) << "a second of sound at 1.5 is over after two thirds of one";
}

TEST_F(AudioSources, AOneShotKeepsThePitchItStartedWith) {
    const Clip sine = Sine(440, 48000, 2.0);
    source.pitch = 1.5f;
    source.PlayOneShot(sine.View());
    source.pitch = 3;  // the next note's pitch; the sounding one stays
    const std::vector<float> out = Render(24000);
    // Following the later pitch of 3 would give 1320 Hz here.
    EXPECT_NEAR(MeasureHertz(out, 1, 0, 48000), 660, 660 * 0.005);
}

TEST_F(AudioSources, VolumeOfSourceAndShotMultiplyUnderTheMasterVolume) {
    const Clip clip = Flat(0.8f, 10);
    source.volume = 0.5f;
    source.PlayOneShot(clip.View(), 0.5f);
    // 0.8 * 0.5 * 0.5 = 0.2, which a master volume of 0.5 then halves to 0.1. Each Render(1) uses
    // up one of the clip's ten frames, so the voice outlasts all four.
    EXPECT_FLOAT_EQ(Render(1)[0], 0.2f);
    audio.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.1f);
    audio.SetMuted(true);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.0f);
    EXPECT_EQ(audio.PlayingCount(), 1) << "muted voices go on";
    audio.SetMuted(false);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.1f);
    // Only the range is checked, not which value within 0 to 1 an out-of-range volume ends up as.
    for (float bad : {-1.0f, 7.0f}) {
        audio.SetMasterVolume(bad);
        EXPECT_GE(audio.MasterVolume(), 0.0f);
        EXPECT_LE(audio.MasterVolume(), 1.0f);
    }
}

TEST_F(AudioSources, DisablingOrDestroyingASourceStopsOnlyItsOneShots) {
    const Clip clip = Flat(0.1f, 1000);
    AudioSource& picture = GameObject::Create("Picture").AddComponent<AudioSource>();
    source.PlayOneShot(clip.View());
    picture.PlayOneShot(clip.View());
    picture.PlayOneShot(clip.View());
    source.SetEnabled(false);
    EXPECT_EQ(audio.PlayingCount(), 2);
    EXPECT_FALSE(source.IsPlaying());
    // The count is read with no world update in between, so the two voices must be gone by the
    // time Destroy returns.
    GameObject::Destroy(picture.gameObject());
    EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST_F(AudioSources, ADisabledSourcePlaysNothingAndSaysSo) {
    const Clip clip = Flat(0.1f, 10);
    LogCapture log;
    source.SetEnabled(false);
    source.PlayOneShot(clip.View());
    // Enabled again so that the second shot is refused for the inactive object alone; each refusal
    // logs its own warning, hence two.
    source.SetEnabled(true);
    source.gameObject().SetActive(false);
    source.PlayOneShot(clip.View());
    EXPECT_EQ(audio.PlayingCount(), 0);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "PlayOneShot: the audio source is disabled or its object inactive; nothing plays"));
}

TEST_F(AudioSources, PlayingAOneShotAllocatesNothing) {
    const Clip clip = Flat(0.1f, 1000);
    source.PlayOneShot(clip.View());  // first use of the log, locks and so on
    // Read after the clip is built and one shot has played, so that neither counts towards the
    // hundred shots below.
    const long long before = heapAllocations.load();
    for (int i = 0; i < 100; ++i) {
        source.pitch = static_cast<float>(i) / 10 + 0.5f;
        source.PlayOneShot(clip.View());
    }
    EXPECT_EQ(heapAllocations.load() - before, 0);
}

TEST_F(AudioSources, StoppingAClipSilencesEveryVoiceReadingIt) {
    const Clip freed = Flat(0.1f, 1000);
    // Same samples and length as the other clip, so a voice has to be matched by the memory it
    // reads, not by what it sounds like.
    const Clip kept = Flat(0.1f, 1000);
    source.PlayOneShot(freed.View());
    source.PlayOneShot(kept.View());
    source.PlayOneShot(freed.View());
    audio.StopClip(freed.View());
    EXPECT_EQ(audio.PlayingCount(), 1);
}

TEST(AudioSystems, SourcesPlayOnTheOneConstructedLast) {
    World world;
    const Clip clip = Flat(0.1f, 10);
    AudioSystem outer;
    AudioSource& source = GameObject::Create("Board").AddComponent<AudioSource>();
    {
        AudioSystem inner;
        // The source was added while the outer system was the current one, yet it plays on the
        // inner: the system is chosen at each shot. Once the inner one ends, the outer is current
        // again, and the inner's voice has not moved over to it.
        source.PlayOneShot(clip.View());
        EXPECT_EQ(inner.PlayingCount(), 1);
    }
    EXPECT_EQ(outer.PlayingCount(), 0);
    source.PlayOneShot(clip.View());
    EXPECT_EQ(outer.PlayingCount(), 1);
}

}  // namespace
