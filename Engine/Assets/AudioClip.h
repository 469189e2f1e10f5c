#pragma once
// A sound: the samples of a WAV file, decoded once when loaded.
//
// Reads RIFF/WAVE files with integer PCM of 8, 16, 24 or 32 bits or 32-bit float samples (also in
// the extensible header), any number of channels. Samples of 16 bits or fewer are kept as 16-bit
// integers, the way the game's sounds are stored; wider ones as floats in -1..1 (float samples
// beyond it are clamped, those that are no number are silence); frames interleaved by channel.
// Other chunks are skipped. The mixer plays either form at any pitch.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AssetLoading.h"
#include "Engine/Audio/AudioClipView.h"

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
    int FrameCount() const { return static_cast<int>(View().FrameCount()); }
    // Seconds.
    float Length() const { return frequency ? static_cast<float>(FrameCount()) / static_cast<float>(frequency) : 0; }
    // The samples as the mixer reads them, interleaved: frame 0 channel 0, frame 0 channel 1, ...
    AudioClipView View() const {
        return pcm16.empty() ? AudioClipView{floats, channels, frequency} : AudioClipView{pcm16, channels, frequency};
    }
    // The file's sample format, for tools: bits per sample and whether they were floats.
    int SourceBits() const { return sourceBits; }
    bool SourceIsFloat() const { return sourceFloat; }

private:
    int channels = 0;
    int frequency = 0;
    int sourceBits = 0;
    bool sourceFloat = false;
    // One of the two is empty.
    std::vector<std::int16_t> pcm16;
    std::vector<float> floats;
};

}  // namespace Engine
