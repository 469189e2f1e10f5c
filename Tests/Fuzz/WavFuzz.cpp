// The WAV reader that decodes audio clips.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Errors.h"

// Feeds the bytes straight from memory to the decoder. A ContentError is a normal refusal, while a
// bad property of an accepted clip aborts and other exceptions escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Engine::AudioClip clip = Engine::AudioClip::FromWav(std::span(data, size));
        if (clip.Channels() <= 0 || clip.Frequency() <= 0) std::abort();
        // The mixer takes samples from -1 to 1.
        const Engine::AudioClipView view = clip.View();
        // The range test is negated so that NaN, which fails both comparisons, aborts too.
        for (std::size_t i = 0; i < view.SampleCount(); ++i)
            if (const float sample = view.Sample(i); !(sample >= -1 && sample <= 1)) std::abort();
    } catch (const Engine::ContentError&) {}
    return 0;
}
