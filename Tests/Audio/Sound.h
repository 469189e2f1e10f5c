#pragma once
// Test sounds made on the spot, and a frequency meter for what the mixer writes.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

#include "Engine/Audio/AudioClipView.h"

namespace AudioTests {

struct Clip {
    std::vector<float> samples;
    int channels = 1;
    int sampleRate = 48000;
    Engine::AudioClipView View() const { return {samples, channels, sampleRate}; }
};

inline Clip Sine(double hertz, int sampleRate, double seconds, float amplitude = 0.5f) {
    Clip clip{{}, 1, sampleRate};
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    clip.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        clip.samples[i] = amplitude * static_cast<float>(
                                          std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / sampleRate));
    return clip;
}

// A flat clip: every sample the same, so sums and ends are easy to read.
inline Clip Flat(float value, std::size_t frames, int channels = 1, int sampleRate = 48000) {
    return {std::vector<float>(frames * static_cast<std::size_t>(channels), value), channels, sampleRate};
}

// Frequency of one channel of interleaved samples, by counting upward zero crossings.
inline double MeasureHertz(std::span<const float> interleaved, int channels, int channel, int sampleRate) {
    int crossings = 0;
    std::size_t first = 0, last = 0;
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    auto at = [&](std::size_t f) {
        return interleaved[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    };
    for (std::size_t f = 1; f < frames; ++f) {
        if (at(f - 1) < 0 && at(f) >= 0) {
            if (crossings == 0) first = f;
            last = f;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // Whole cycles between the first and the last upward crossing.
    return (crossings - 1) * static_cast<double>(sampleRate) / static_cast<double>(last - first);
}

}  // namespace AudioTests
