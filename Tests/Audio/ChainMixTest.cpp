// The shipped plucks played as a fast chain plays them, through the audio system as the device
// pulls it: overlapping notes must never reach full scale, and the chain must stay about as loud
// as one note, with no holes where the mix ducks and no swell where it piles up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/Limiter.h"

using namespace Engine;

namespace {

constexpr int Rate = 48000;
constexpr int BlockFrames = 512;  // the device's buffer
constexpr double WindowSeconds = 0.05;
constexpr int ChainLength = 16;

AudioClipView ViewOf(const AudioClip& clip) { return clip.View(); }

// The board's rising pitch for a chain of `length` tokens.
float ChainPitch(int length) { return std::min(static_cast<float>(length) / 10 + 0.5f, 3.0f); }

struct Note {
    double at;  // seconds
    float pitch;
};

// Renders `seconds` of stereo output, starting each note at its time; blocks end early at a note,
// as a device callback may fall anywhere between two notes.
std::vector<float> Render(AudioClipView clip, const std::vector<Note>& notes, double seconds) {
    AudioSystem audio;
    audio.SetFormat({Rate, 2});
    std::vector<float> out(2 * static_cast<std::size_t>(seconds * Rate));
    std::size_t frame = 0, next = 0;
    const std::size_t frames = out.size() / 2;
    while (frame < frames) {
        while (next < notes.size() && static_cast<std::size_t>(notes[next].at * Rate) <= frame)
            audio.Play(clip, notes[next++].pitch);
        std::size_t end = std::min(frames, frame + BlockFrames);
        if (next < notes.size()) end = std::min(end, static_cast<std::size_t>(notes[next].at * Rate));
        audio.Render({out.data() + 2 * frame, 2 * (end - frame)});
        frame = end;
    }
    return out;
}

// RMS of the left channel over [from, to) seconds, in dB of full scale.
double Loudness(const std::vector<float>& stereo, double from, double to) {
    const auto first = static_cast<std::size_t>(from * Rate), last = static_cast<std::size_t>(to * Rate);
    double squares = 0;
    for (std::size_t f = first; f < last; ++f) squares += stereo[2 * f] * stereo[2 * f];
    return 10 * std::log10(std::max(squares / static_cast<double>(last - first), 1e-12));
}

TEST(ChainMix, EveryShippedSoundLeavesRoomAndThePlucksAreEquallyLoud) {
    const char* sounds[] = {"Collect Red", "Collect Blue",     "Collect Green",   "Collect Yellow", "Collect Purple",
                            "Fill",        "Element Revealed", "Level Completed", "Button Click"};
    std::vector<double> plucks;
    for (const char* sound : sounds) {
        SCOPED_TRACE(sound);
        const auto clip = Resources::Load<AudioClip>(std::string("Sounds/") + sound);
        ASSERT_TRUE(clip);
        float peak = 0;
        const AudioClipView view = clip->View();
        for (std::size_t i = 0; i < view.SampleCount(); ++i) peak = std::max(peak, std::fabs(view.Sample(i)));
        EXPECT_LE(peak, Limiter::Knee) << "one sound alone is never limited";
        if (std::string(sound).starts_with("Collect")) {
            const std::vector<float> alone = Render(ViewOf(*clip), {{0, 1}}, 0.5);
            double loudest = -99;
            for (double at = 0; at + WindowSeconds <= 0.5; at += 0.005)
                loudest = std::max(loudest, Loudness(alone, at, at + WindowSeconds));
            plucks.push_back(loudest);
        }
    }
    const auto [quietest, loudest] = std::minmax_element(plucks.begin(), plucks.end());
    EXPECT_LT(*loudest - *quietest, 1.0) << "one kind's pluck is louder than another's";
}

TEST(ChainMix, AFastChainOfShippedPlucksNeverClipsAndKeepsItsLoudness) {
    struct Case {
        const char* sound;
        double secondsPerToken;  // one token a fixed step is the fastest the board takes them
    };
    const Case cases[] = {
        {"Collect Red", 0.02},    {"Collect Blue", 0.02}, {"Collect Green", 0.02},  {"Collect Yellow", 0.02},
        {"Collect Purple", 0.02}, {"Collect Red", 0.04},  {"Collect Yellow", 0.08}, {"Collect Blue", 0.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sound) + ", a token every " + std::to_string(c.secondsPerToken) + " s");
        const auto clip = Resources::Load<AudioClip>(std::string("Sounds/") + c.sound);
        ASSERT_TRUE(clip);
        std::vector<Note> chain;
        for (int n = 1; n <= ChainLength; ++n) chain.push_back({(n - 1) * c.secondsPerToken, ChainPitch(n)});
        const double lastNote = chain.back().at;
        const std::vector<float> mix = Render(ViewOf(*clip), chain, lastNote + 1.0);

        float peak = 0;
        long long fullScale = 0, sounding = 0;
        for (float s : mix) {
            peak = std::max(peak, std::fabs(s));
            fullScale += std::fabs(s) >= 1.0f;
            sounding += std::fabs(s) >= 1e-4f;
        }
        EXPECT_EQ(fullScale, 0) << "samples at full scale; peak " << peak;
        EXPECT_LT(peak, 1.0f);

        // Just after each note starts, the chain is compared with that note played alone: the
        // notes still sounding make it louder, the limiter must not push it far below.
        double quietest = 99, loudest = -99;
        for (const Note& note : chain) {
            const double alone = Loudness(Render(ViewOf(*clip), {{0, note.pitch}}, WindowSeconds), 0, WindowSeconds);
            const double heard = Loudness(mix, note.at, note.at + WindowSeconds) - alone;
            quietest = std::min(quietest, heard);
            loudest = std::max(loudest, heard);
        }
        std::printf(
            "%-15s %.2f s/token: peak %.3f, %.1f%% of its sound at full scale; to its note alone %+.1f..%+.1f dB\n",
            c.sound, c.secondsPerToken, peak, 100.0 * static_cast<double>(fullScale) / static_cast<double>(sounding),
            quietest, loudest);
        EXPECT_GT(quietest, -3) << "the chain ducks below its notes";
        EXPECT_LT(loudest, 6) << "the chain swells far above its notes";
    }
}

}  // namespace
