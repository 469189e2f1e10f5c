#pragma once
// A sound: the samples of a WAV file, decoded once when loaded.
//
// Reads RIFF/WAVE files with integer PCM of 8, 16, 24 or 32 bits or 32-bit float samples (also in
// the extensible header), any number of channels. Samples are kept as floats in -1..1 (float samples
// beyond it are clamped, those that are no number are silence), frames interleaved by channel;
// other chunks are skipped. The mixer plays them at any pitch.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AssetLoading.h"

namespace Engine {

class AudioClip : public Asset {
public:
    static constexpr std::string_view FileExtension = ".wav";
    static constexpr std::string_view TypeName = "AudioClip";
    static std::shared_ptr<AudioClip> LoadFromFile(const AssetFile& file);

    // Decodes a whole WAV file; throws ContentError saying what is wrong with it.
    static AudioClip FromWav(std::span<const std::uint8_t> bytes);

    int Channels() const { return channels; }
    // Frames per second.
    int Frequency() const { return frequency; }
    // Frames: one sample per channel.
    int FrameCount() const { return channels ? static_cast<int>(samples.size()) / channels : 0; }
    // Seconds.
    float Length() const { return frequency ? static_cast<float>(FrameCount()) / static_cast<float>(frequency) : 0; }
    // Interleaved: frame 0 channel 0, frame 0 channel 1, ...
    std::span<const float> Samples() const { return samples; }
    // The file's sample format, for tools: bits per sample and whether they were floats.
    int SourceBits() const { return sourceBits; }
    bool SourceIsFloat() const { return sourceFloat; }

private:
    int channels = 0;
    int frequency = 0;
    int sourceBits = 0;
    bool sourceFloat = false;
    std::vector<float> samples;
};

}  // namespace Engine
