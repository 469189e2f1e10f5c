#include "Engine/Audio/Limiter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace Engine {
namespace {

// Above the knee, half as many decibels come out as go in; the ceiling is a hard stop.
float GainAt(float level) {
    const float inverse = 1 / std::max(level, Limiter::Knee);
    return std::min(std::sqrt(Limiter::Knee * inverse), Limiter::Ceiling * inverse);
}

// The largest magnitude, in eight lanes so that the compiler can do them side by side.
float Loudest(std::span<const float> samples) {
    constexpr std::size_t Lanes = 8;
    std::array<float, Lanes> lanes{};
    std::size_t i = 0;
    for (; i + Lanes <= samples.size(); i += Lanes)
        for (std::size_t l = 0; l < Lanes; ++l) lanes[l] = std::max(lanes[l], std::fabs(samples[i + l]));
    for (; i < samples.size(); ++i) lanes[0] = std::max(lanes[0], std::fabs(samples[i]));
    return *std::max_element(lanes.begin(), lanes.end());
}

}  // namespace

float Limiter::Gain() const { return GainAt(level); }

void Limiter::Apply(std::span<float> interleaved, int channels, int sampleRate) {
    if (channels <= 0 || sampleRate <= 0) return;
    // Most buffers are quiet: with nothing held and nothing over the knee there is nothing to do.
    if (level == Knee && Loudest(interleaved) <= Knee) return;
    const auto stride = static_cast<std::size_t>(channels);
    // The level falls by this factor a frame. Within a buffer it may fall under the knee, where
    // it makes no difference; between buffers it is kept at the knee, so that it cannot decay
    // into denormals in silence.
    const float release = std::exp(-1.0f / (ReleaseSeconds * static_cast<float>(sampleRate)));
    float held = level;
    for (std::size_t frame = 0; frame + stride <= interleaved.size(); frame += stride) {
        float* samples = &interleaved[frame];
        float peak = 0;
        for (std::size_t c = 0; c < stride; ++c) peak = std::max(peak, std::fabs(samples[c]));
        held = std::max(peak, held * release);
        // One gain for every channel, so a loud side does not pull the sound across.
        const float gain = GainAt(held);
        for (std::size_t c = 0; c < stride; ++c) samples[c] *= gain;
    }
    level = std::max(held, Knee);
}

}  // namespace Engine
