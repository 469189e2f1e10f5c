// The mixer as a pure function: voices in, samples out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Audio/Mixer.h"
#include "Tests/Audio/Sound.h"
#include "Tests/Support/AllocationCount.h"

using namespace Engine;
using namespace AudioTests;
using namespace TestSupport;

namespace {

// Mixes hand-made voices with Mix, then drives VoicePool, which hands out voices from a fixed
// number of slots. Mix overwrites the output with the sum of the active voices, moves each voice
// on through its clip and clears its active flag at the end, so passing the same voice again
// continues the sound. A voice holds a view of the samples rather than a copy, so the clip must
// outlive it. The pool tests pass owner numbers to Start to tell which voices survived.
Voice Playing(const Clip& clip, float pitch = 1, float volume = 1) {
    Voice v;
    v.clip = clip.View();
    v.pitch = pitch;
    v.volume = volume;
    v.active = true;
    return v;
}

TEST(Mixer, APitchedVoiceSoundsAtPitchTimesItsFrequency) {
    struct Case {
        float pitch;
        int clipRate, outRate, outChannels;
        double expectedHertz;
    };
    // The expected pitch is 440 times the voice's pitch whatever the rates: a 22050 Hz clip on a
    // 48000 Hz output moves about 0.459 clip frames per output frame, which keeps 440 at 440.
    const Case cases[] = {
        {1, 48000, 48000, 1, 440},    {1.5f, 48000, 48000, 1, 660}, {0.6f, 48000, 48000, 1, 264},
        {3, 48000, 48000, 2, 1320},   {1, 22050, 48000, 2, 440},  // the clip's own rate is honoured
        {1.5f, 44100, 48000, 1, 660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + ", clip at " + std::to_string(c.clipRate));
        // Two seconds are enough for the fastest case: at pitch 3, half a second of output uses
        // 1.5 s of the clip.
        const Clip sine = Sine(440, c.clipRate, 2.0);
        Voice voice = Playing(sine, c.pitch);
        std::vector<float> out(static_cast<std::size_t>(c.outRate / 2 * c.outChannels));  // half a second
        Mix({&voice, 1}, out, {c.outRate, c.outChannels});
        ASSERT_TRUE(voice.active);
        for (int channel = 0; channel < c.outChannels; ++channel)
            EXPECT_NEAR(MeasureHertz(out, c.outChannels, channel, c.outRate), c.expectedHertz, c.expectedHertz * 0.005);
    }
}

TEST(Mixer, AVoiceEndsWhenItsClipIsUsedUpAtItsPitch) {
    const Clip clip = Flat(0.5f, 4800);
    Voice voice = Playing(clip, 1.5f);  // 4800 frames at 1.5 last 3200 output frames
    // One frame short of the end: after 3199 frames the voice stands at 3199 * 1.5 = 4798.5, still
    // inside the 4800.
    std::vector<float> out(3199);
    Mix({&voice, 1}, out, {48000, 1});
    EXPECT_TRUE(voice.active);
    std::vector<float> rest(100);
    Mix({&voice, 1}, rest, {48000, 1});
    EXPECT_FALSE(voice.active);
    // This frame is read at 4798.5, between two samples of 0.5. The next position is 4800, past
    // the clip, so all that follows is silence.
    EXPECT_GT(rest[0], 0.0f);
    for (std::size_t i = 1; i < rest.size(); ++i) ASSERT_EQ(rest[i], 0.0f) << i;
    Mix({&voice, 1}, rest, {48000, 1});
    for (float s : rest) ASSERT_EQ(s, 0.0f) << "an ended voice stays silent";
}

TEST(Mixer, VoicesOverlapAddUpAndEndOneByOne) {
    // Quiet enough that their sum stays under the limiter's knee.
    const Clip longer = Flat(0.125f, 100);
    const Clip shorter = Flat(0.25f, 50);
    Voice voices[] = {Playing(longer), Playing(shorter), Voice{}};
    voices[2].clip = longer.View();  // inactive: never heard
    // 50 frames more than the longer clip, so the output shows both voices, then one, then none.
    std::vector<float> out(2 * 150);
    Mix(voices, out, {48000, 2});
    for (std::size_t f = 0; f < 150; ++f) {
        const float expected = f < 50 ? 0.375f : f < 100 ? 0.125f : 0.0f;
        ASSERT_FLOAT_EQ(out[2 * f], expected) << f;
        ASSERT_FLOAT_EQ(out[2 * f + 1], expected) << f;
    }
    EXPECT_FALSE(voices[0].active);
    EXPECT_FALSE(voices[1].active);
}

TEST(Mixer, VolumeAndGain) {
    struct Case {
        const char* what;
        float value, volume, gain, expected;
    };
    const Case cases[] = {
        {"voice volume", 0.5f, 0.5f, 1, 0.25f},
        {"master gain", 0.5f, 1, 0.5f, 0.25f},
        {"muted", 0.5f, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ten frames for five of output, so no sample is read near the end, where the clip fades
        // to silence.
        const Clip clip = Flat(c.value, 10);
        Voice voice = Playing(clip, 1, c.volume);
        std::vector<float> out(5, 9.0f);  // overwritten, not added to
        Mix({&voice, 1}, out, {48000, 1}, c.gain);
        for (float s : out) EXPECT_FLOAT_EQ(s, c.expected);
    }
}

TEST(Mixer, ChannelsMapBetweenClipAndOutput) {
    Clip stereo{{0.2f, -0.4f, 0.2f, -0.4f}, 2, 48000};
    Clip mono = Flat(0.3f, 2);
    struct Case {
        const char* what;
        const Clip* clip;
        int outChannels;
        std::vector<float> firstFrame;
    };
    const Case cases[] = {
        {"stereo on stereo keeps sides", &stereo, 2, {0.2f, -0.4f}},
        {"stereo on mono averages", &stereo, 1, {-0.1f}},
        {"mono on stereo plays on both", &mono, 2, {0.3f, 0.3f}},
        {"stereo on four channels leaves the rest silent", &stereo, 4, {0.2f, -0.4f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Voice voice = Playing(*c.clip);
        // One output frame holds one sample per channel, so it compares index by index with
        // firstFrame.
        std::vector<float> out(static_cast<std::size_t>(c.outChannels));
        Mix({&voice, 1}, out, {48000, c.outChannels});
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.firstFrame[i]) << i;
    }
}

TEST(Mixer, ResamplesBetweenFramesByLinearInterpolation) {
    const Clip ramp{{0, 0.4f, 0.2f}, 1, 48000};
    Voice voice = Playing(ramp, 0.5f);
    std::vector<float> out(6);
    Mix({&voice, 1}, out, {48000, 1});
    // At pitch 0.5 the reads fall at 0, 0.5, 1, 1.5, 2 and 2.5. Position 1.5 gives (0.4 + 0.2) / 2
    // = 0.3, and 2.5 lies halfway between the last sample and silence, 0.1.
    const std::vector<float> expected = {0, 0.2f, 0.4f, 0.3f, 0.2f, 0.1f};  // past the end fades to silence
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    EXPECT_FALSE(voice.active);
}

TEST(Mixer, SixteenBitSamplesMixToExactlyWhatTheirFloatsWould) {
    // Every stored value once, both ends of the range included, in an order that jumps about.
    std::vector<std::int16_t> stored;
    // 40503 is odd, so multiplying by it modulo 65536 visits each value exactly once. Index 0
    // gives -32768 and index 1 gives 40503 - 32768 = 7735.
    for (std::uint32_t i = 0; i < 65536; ++i) stored.push_back(static_cast<std::int16_t>((i * 40503u) % 65536 - 32768));
    std::vector<float> floats;
    // Dividing a 16-bit value by 32768 is exact in a float, and -32768 becomes -1. That is what
    // allows the results to be compared for equality rather than closeness.
    for (const std::int16_t s : stored) floats.push_back(static_cast<float>(s) / 32768);
    struct Case {
        int clipChannels, clipRate, outChannels;
        float pitch, volume;
        bool loop;
    };
    const Case cases[] = {
        {1, 44100, 2, 1, 1, false},   {1, 44100, 2, 1.37f, 0.8f, true}, {2, 48000, 2, 0.61f, 1, false},
        {2, 22050, 1, 1, 0.5f, true}, {1, 48000, 1, 16, 1, false},     {2, 44100, 4, 2.5f, 0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clipChannels) + " channels at " + std::to_string(c.clipRate) + ", pitch " +
                     std::to_string(c.pitch) + (c.loop ? ", looping" : ""));
        // Plays one view for 96000 output frames in blocks of 512. The voices and the limiter live
        // across the blocks, so a difference in position or gain would carry on into later
        // samples.
        const auto mixed = [&](AudioClipView clip) {
            Voice voice;
            voice.clip = clip;
            voice.pitch = c.pitch;
            voice.volume = c.volume;
            voice.loop = c.loop;
            voice.active = true;
            Voice again = voice;  // a second voice, half a buffer later, so the sum is limited too
            Limiter limiter;
            std::vector<float> out(static_cast<std::size_t>(c.outChannels) * 96000);
            for (std::size_t at = 0; at < out.size(); at += 512 * static_cast<std::size_t>(c.outChannels)) {
                // 96000 is not a multiple of 512, so the last block is cut to the 256 frames that
                // remain.
                const std::size_t length = std::min<std::size_t>(512 * c.outChannels, out.size() - at);
                // Mix takes a contiguous span, so the voices are copied into an array and copied
                // back afterwards. Without the copy back each block would start from the same
                // place. The first block passes only the first voice, which leaves the second 512
                // frames behind.
                Voice both[] = {voice, again};
                Mix(at == 0 ? std::span<Voice>(both, 1) : std::span<Voice>(both), std::span(out).subspan(at, length),
                    {48000, c.outChannels}, limiter, 1.5f);
                voice = both[0];
                again = both[1];
            }
            return out;
        };
        // The two calls differ only in the sample type the view is built from.
        const std::vector<float> fromFloats = mixed({floats, c.clipChannels, c.clipRate});
        const std::vector<float> fromStored = mixed({stored, c.clipChannels, c.clipRate});
        ASSERT_EQ(fromStored.size(), fromFloats.size());
        for (std::size_t i = 0; i < fromFloats.size(); ++i) ASSERT_EQ(fromStored[i], fromFloats[i]) << "sample " << i;
    }
}

TEST(VoicePool, AFullPoolGivesTheOldestVoiceToTheNewOne) {
    const Clip clip = Flat(0.1f, 1000);
    VoicePool pool;
    std::vector<Voice*> started;
    // Owner numbers run from 1 in starting order, so an owner's count tells whether that
    // particular voice is still there.
    for (int i = 0; i < VoicePool::Capacity; ++i) started.push_back(pool.Start(clip.View(), 1, 1, i + 1));
    EXPECT_EQ(pool.ActiveCount(), VoicePool::Capacity);

    Voice* newest = pool.Start(clip.View(), 1, 1, 99);
    EXPECT_EQ(newest, started[0]) << "the oldest voice's slot";
    EXPECT_EQ(pool.ActiveCount(), VoicePool::Capacity);
    EXPECT_EQ(pool.ActiveCount(1), 0);
    EXPECT_EQ(pool.ActiveCount(99), 1);
    // Age goes by when a voice was started, not by its slot: the first slot now holds the newest
    // voice, so the second is the oldest.
    EXPECT_EQ(pool.Start(clip.View(), 1, 1, 100), started[1]) << "then the next oldest";

    started[5]->active = false;  // a voice ends: its slot is free again, nothing is stolen
    EXPECT_EQ(pool.Start(clip.View(), 1, 1, 101), started[5]);
    // Owner 3 was the oldest voice left and would have been the one to go had the pool stolen
    // instead of using the free slot.
    EXPECT_EQ(pool.ActiveCount(3), 1);
}

TEST(VoicePool, StartingAVoiceAllocatesNothing) {
    const Clip clip = Flat(0.1f, 1000);
    VoicePool pool;
    std::vector<float> out(512);
    // Read after the clip, pool and buffer are made, so their own allocations do not count.
    const long long before = heapAllocations.load();
    for (int i = 0; i < 3 * VoicePool::Capacity; ++i) pool.Start(clip.View(), 1.5f, 1, i);  // steals too
    const long long afterStarts = heapAllocations.load();
    Mix(pool.Voices(), out, {48000, 2});
    EXPECT_EQ(afterStarts - before, 0);
    EXPECT_EQ(heapAllocations.load(), afterStarts) << "mixing allocates nothing either";
}

TEST(VoicePool, StartsOnlyPlayableClipsAndKeepsPitchAndVolumeSane) {
    VoicePool pool;
    const Clip clip = Flat(0.1f, 10);
    const Clip none{{}, 1, 48000};
    // No samples, no channels or no sample rate: each is refused with null and takes up no voice.
    EXPECT_EQ(pool.Start(none.View(), 1, 1), nullptr);
    EXPECT_EQ(pool.Start({clip.samples, 0, 48000}, 1, 1), nullptr);
    EXPECT_EQ(pool.Start({clip.samples, 1, 0}, 1, 1), nullptr);
    EXPECT_EQ(pool.ActiveCount(), 0);

    struct Case {
        float pitch, volume, expectedPitch, expectedVolume;
    };
    // Values out of range go to the nearest limit. NaN has no nearest limit, so it has results of
    // its own: pitch 1 and volume 0.
    const Case cases[] = {
        {0, 1, MinPitch, 1},  // a stopped voice would never end
        {-2, 1, MinPitch, 1}, {100, 1, MaxPitch, 1}, {std::nanf(""), std::nanf(""), 1, 0}, {1, -3, 1, 0},
    };
    for (const Case& c : cases) {
        Voice* v = pool.Start(clip.View(), c.pitch, c.volume);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->pitch, c.expectedPitch);
        EXPECT_EQ(v->volume, c.expectedVolume);
    }
}

TEST(VoicePool, StopsByOwnerByClipOrAll) {
    // The two clips hold equal samples in separate storage, so only the address of the samples
    // tells them apart.
    const Clip a = Flat(0.1f, 10);
    const Clip b = Flat(0.1f, 10);
    VoicePool pool;
    pool.Start(a.View(), 1, 1, 1);
    pool.Start(b.View(), 1, 1, 1);
    pool.Start(a.View(), 1, 1, 2);
    pool.Start(b.View(), 1, 1, 2);
    pool.StopOwner(1);
    EXPECT_EQ(pool.ActiveCount(), 2);
    // Owner 2 still has one voice on each clip; only the one on b is left after this.
    pool.StopClip(a.samples.data());
    EXPECT_EQ(pool.ActiveCount(), 1);
    const std::vector<std::int16_t> stored(10, 1000);
    const AudioClipView storedView{stored, 1, 48000};
    pool.Start(storedView, 1, 1, 3);
    pool.StopClip(storedView.Data());
    EXPECT_EQ(pool.ActiveCount(), 1) << "a clip of stored samples stops by them too";
    pool.StopAll();
    EXPECT_EQ(pool.ActiveCount(), 0);
}

}  // namespace

namespace {

// A ramp 0, 1, 2, ... so the frame a voice reads can be told from its sample.
Clip Ramp(std::size_t frames) {
    Clip clip{{}, 1, 48000};
    // Steps of 1/1024 are exact in a float, and 100 frames reach only about 0.097, quiet enough to
    // be mixed unlimited.
    for (std::size_t i = 0; i < frames; ++i) clip.samples.push_back(static_cast<float>(i) / 1024);
    return clip;
}

}  // namespace

TEST(MixerLoops, ALoopingVoiceTurnsBackToItsFirstFrameWithoutEnding) {
    const Clip clip = Ramp(100);
    Voice voice = Playing(clip);
    voice.loop = true;
    std::vector<float> out(250);
    Mix({&voice, 1}, out, {48000, 1});
    EXPECT_TRUE(voice.active);
    // 250 outputs pass the end of the 100 frames twice: output 100 must read frame 0 again, and
    // the last one reads frame 49.
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], static_cast<float>(i % 100) / 1024) << i;
}

TEST(MixerLoops, TheMusicIsNeverCutForANoteAndEffectsOffLeaveItPlaying) {
    const Clip music = Flat(0.1f, 4800);
    const Clip note = Flat(0.2f, 4800);
    VoicePool pool;
    ASSERT_NE(pool.Start(music.View(), 1, 1, 7, true), nullptr);
    // Far more notes than voices: each new one takes the oldest note's place, never the loop's.
    for (int i = 0; i < 3 * VoicePool::Capacity; ++i) ASSERT_NE(pool.Start(note.View(), 1, 1, 1), nullptr);
    EXPECT_EQ(pool.ActiveCount(7), 1);
    // The loop keeps one slot for itself, so the notes share the rest.
    EXPECT_EQ(pool.ActiveCount(1), VoicePool::Capacity - 1);
    pool.StopOneShots();
    EXPECT_EQ(pool.ActiveCount(), 1);
    EXPECT_EQ(pool.ActiveCount(7), 1);
}
