#pragma once
// The samples of a sound as the mixer reads them: interleaved frames in -1..1, kept either as
// floats or as the 16-bit integers a WAV file stores (half the memory; the music loop alone is a
// megabyte less), read as value / 32768.
//
// AudioClip (the loaded WAV asset) is read through one; so are sounds made in code. The view does
// not own the samples, so the clip must outlive every voice playing it (AudioSystem::StopClip
// before freeing one early).
#include <cstddef>
#include <cstdint>
#include <span>

namespace Engine {

// A stored 16-bit sample as the mixer hears it: exactly the float a decoder to floats would give.
constexpr float Pcm16ToFloat(std::int16_t sample) { return static_cast<float>(sample) / 32768.0f; }

struct AudioClipView {
    AudioClipView() = default;
    AudioClipView(std::span<const float> samples, int channels, int sampleRate)
        : floats(samples), channels(channels), sampleRate(sampleRate) {}
    AudioClipView(std::span<const std::int16_t> samples, int channels, int sampleRate)
        : pcm16(samples), channels(channels), sampleRate(sampleRate) {}

    // At most one of the two holds samples, frame after frame, `channels` samples each.
    std::span<const float> floats;
    std::span<const std::int16_t> pcm16;
    int channels = 1;
    int sampleRate = 44100;

    std::size_t SampleCount() const { return pcm16.empty() ? floats.size() : pcm16.size(); }
    float Sample(std::size_t index) const { return pcm16.empty() ? floats[index] : Pcm16ToFloat(pcm16[index]); }
    // What tells one clip's samples from another's (StopClip).
    const void* Data() const {
        return pcm16.empty() ? static_cast<const void*>(floats.data()) : static_cast<const void*>(pcm16.data());
    }
    std::size_t FrameCount() const { return channels > 0 ? SampleCount() / static_cast<std::size_t>(channels) : 0; }
    bool Playable() const { return channels > 0 && sampleRate > 0 && FrameCount() > 0; }
};

}  // namespace Engine
