#pragma once
// The samples of a sound as the mixer reads them: interleaved float frames in -1..1.
//
// AudioClip (the loaded WAV asset) is read through one; so are sounds made in code. The view does
// not own the samples, so the clip must outlive every voice playing it (AudioSystem::StopClip
// before freeing one early).
#include <cstddef>
#include <span>

namespace Engine {

struct AudioClipView {
    std::span<const float> samples;  // frame after frame, `channels` samples each
    int channels = 1;
    int sampleRate = 44100;

    std::size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    bool Playable() const { return channels > 0 && sampleRate > 0 && FrameCount() > 0; }
};

}  // namespace Engine
