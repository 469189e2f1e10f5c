// The bus limiter: quiet sound passes untouched, loud sound is held under full scale by a gain
// that dips at once and comes back smoothly, the same however the device cuts its buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/Limiter.h"
#include "Tests/Audio/Sound.h"

using namespace Engine;
using namespace AudioTests;

namespace {

// Feeds made-up sines and flat clips through a Limiter, directly or inside an AudioSystem, and
// checks the samples and the gain it is left with. Apply rewrites interleaved samples in place and
// carries its gain into the next call, so each case starts from a fresh limiter and keeps a copy
// of the input where it compares the two. The tests that cut a buffer into pieces depend on that
// carried gain.
constexpr int Rate = 48000;

// `seconds` of a mono sine, then `quietSeconds` of a quieter one.
std::vector<float> BurstThenQuiet(float loud, double seconds, float quiet, double quietSeconds) {
    // The loud lengths used here hold whole cycles of 440 Hz, 22 in 0.05 s and 44 in 0.1 s, so the
    // quiet sine, which starts at phase zero, joins without a jump.
    std::vector<float> samples = Sine(440, Rate, seconds, loud).samples;
    const std::vector<float> rest = Sine(440, Rate, quietSeconds, quiet).samples;
    samples.insert(samples.end(), rest.begin(), rest.end());
    return samples;
}

TEST(Limiter, PassesSoundUnderTheKneeUntouched) {
    for (const float amplitude : {0.05f, 0.3f, Limiter::Knee}) {
        SCOPED_TRACE(amplitude);
        const std::vector<float> in = Sine(330, Rate, 0.5, amplitude).samples;
        std::vector<float> out = in;
        Limiter limiter;
        limiter.Apply(out, 1, Rate);
        // Exact equality, with the knee itself among the amplitudes: at or below it the gain must
        // be 1, not merely close to it.
        EXPECT_EQ(out, in);
        EXPECT_EQ(limiter.Gain(), 1.0f);
    }
}

TEST(Limiter, HoldsAnyLoudSoundUnderTheCeilingAndKeepsItsSign) {
    struct Case {
        const char* what;
        std::vector<float> in;
    };
    const Case cases[] = {
        {"flat, high", Flat(1.6f, 4800).samples},
        {"flat, low", Flat(-1.6f, 4800).samples},
        {"a sine four times full scale", Sine(440, Rate, 0.5, 4).samples},
        {"a sudden blast after quiet", BurstThenQuiet(0.1f, 0.2, 50, 0.2)},
        {"a swell and a fall", BurstThenQuiet(0.9f, 0.1, 3, 0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> out = c.in;
        Limiter limiter;
        limiter.Apply(out, 1, Rate);
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_LE(std::fabs(out[i]), Limiter::Ceiling + 1e-6f) << i;  // to a rounding
            ASSERT_EQ(out[i] < 0, c.in[i] < 0) << i;
        }
    }
}

TEST(Limiter, AfterALoudBurstTheGainComesBackSmoothlyWithinHalfASecond) {
    // 50 ms twice full scale, then a quiet note: the note starts ducked and swells back.
    std::vector<float> out = BurstThenQuiet(2, 0.05, 0.2f, 0.6);
    // 2400 samples, the 50 ms of the loud part.
    const std::size_t burst = Rate / 20;
    Limiter limiter;
    limiter.Apply({out.data(), burst}, 1, Rate);
    const float ducked = limiter.Gain();
    // A peak of 2 needs a gain of about one half to fit under full scale.
    EXPECT_LT(ducked, 0.6f);
    float previous = ducked;
    for (std::size_t f = burst; f < out.size(); ++f) {
        // One sample per call, so the gain can be read after each one.
        limiter.Apply({&out[f], 1}, 1, Rate);
        const float gain = limiter.Gain();
        ASSERT_GE(gain, previous) << "the gain only rises while nothing is loud, frame " << f;
        // A step of more than 0.1 dB from one sample to the next would click.
        ASSERT_LT(gain / previous, 1.0116f) << "frame " << f;
        previous = gain;
        if (f == burst + Rate / 20) {
            EXPECT_LT(gain, 0.9f) << "50 ms on, still holding: no pumping per note";
        }
    }
    EXPECT_EQ(limiter.Gain(), 1.0f) << "back to no limiting, not stuck low";
}

TEST(Limiter, GivesTheSameSoundHoweverTheBuffersAreCut) {
    const std::vector<float> in = BurstThenQuiet(3, 0.1, 0.4f, 0.4);
    std::vector<float> whole = in;
    Limiter once;
    once.Apply(whole, 2, Rate);  // as stereo frames
    for (const std::size_t frames : {std::size_t{512}, std::size_t{441}, std::size_t{1}}) {
        SCOPED_TRACE(frames);
        std::vector<float> pieces = in;
        Limiter limiter;
        // The input is about 24000 samples, which neither 1024 nor 882 divides, so those two cuts
        // also end in a shorter last piece.
        for (std::size_t at = 0; at < pieces.size(); at += 2 * frames)
            limiter.Apply({&pieces[at], std::min(2 * frames, pieces.size() - at)}, 2, Rate);
        EXPECT_EQ(pieces, whole);
    }
}

TEST(Limiter, ScalesEveryChannelOfAFrameAlike) {
    std::vector<float> stereo;
    for (int f = 0; f < 4800; ++f) {
        stereo.push_back(0.2f);
        stereo.push_back(2.0f);  // loud on the right only
    }
    Limiter limiter;
    limiter.Apply(stereo, 2, Rate);
    // Both channels must share one gain: 0.2 and 2.0 go in at one to ten and must come out at one
    // to ten, though only the right side is loud.
    for (std::size_t f = 0; f < stereo.size(); f += 2) {
        ASSERT_LE(stereo[f + 1], Limiter::Ceiling + 1e-6f) << "frame " << f / 2;
        ASSERT_FLOAT_EQ(stereo[f] * 10, stereo[f + 1]) << "the quiet side keeps its place, frame " << f / 2;
    }
}

TEST(Limiter, TheAudioSystemKeepsItsLimiterFromBufferToBuffer) {
    const Clip loud = Sine(440, Rate, 0.3, 0.8f);
    // A quarter of a second of stereo, shorter than the 0.3 s clip, so the notes are still
    // sounding when the buffer ends.
    std::vector<float> whole(2 * Rate / 4), pieces(whole.size());
    {
        AudioSystem audio;
        audio.SetFormat({Rate, 2});
        for (int i = 0; i < 3; ++i) audio.Play(loud.View());
        audio.Render(whole);
    }
    // A second system, so the pieces start with fresh voices and an untouched gain, as the whole
    // buffer did.
    AudioSystem audio;
    audio.SetFormat({Rate, 2});
    for (int i = 0; i < 3; ++i) audio.Play(loud.View());
    for (std::size_t at = 0; at < pieces.size(); at += 2 * 512)
        audio.Render({&pieces[at], std::min<std::size_t>(2 * 512, pieces.size() - at)});
    EXPECT_EQ(pieces, whole);
}

}  // namespace
