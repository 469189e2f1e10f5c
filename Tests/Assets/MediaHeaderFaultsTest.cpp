// Sound and image files that are well formed but hold values the game cannot use.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Engine/Assets/AudioClip.h"

using namespace Engine;

namespace {

// A mono WAV file of 32-bit float samples.
std::vector<std::uint8_t> FloatWav(float sample) {
    // The file is built in memory, chunk by chunk, around a single sample.
    std::vector<std::uint8_t> out;
    // Writes the lowest byte first, as WAV files store numbers: 8000 in four bytes becomes 40 1F
    // 00 00.
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    auto tag = [&](const char* id) { out.insert(out.end(), id, id + 4); };
    std::uint32_t raw;
    // Copies the bits unchanged, so NaN and the infinities reach the decoder as they are.
    std::memcpy(&raw, &sample, sizeof raw);
    tag("RIFF"), put(0, 4), tag("WAVE");
    // Encoding 3 is floating point. One channel of 32 bits makes 4 bytes per frame, and 8000
    // frames a second make 32000 bytes.
    tag("fmt "), put(16, 4), put(3, 2), put(1, 2), put(8000, 4), put(32000, 4), put(4, 2), put(32, 2);
    tag("data"), put(4, 4), put(raw, 4);
    return out;
}

TEST(WavFaults, FloatSamplesOutsideTheMixersRangeAreClampedAndNonNumbersSilenced) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float stored;
        float decoded;
    };
    // Finite values are clamped to the nearer end of -1..1, however large. Infinities become 0,
    // not 1 or -1, and a value already in range passes unchanged.
    const Case cases[] = {
        {1.0014f, 1},
        {-1.5f, -1},
        {1e30f, 1},
        {-std::numeric_limits<float>::max(), -1},
        {infinity, 0},
        {-infinity, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        const AudioClip clip = AudioClip::FromWav(FloatWav(c.stored));
        ASSERT_EQ(clip.View().SampleCount(), 1u);
        EXPECT_EQ(clip.View().Sample(0), c.decoded) << "stored " << c.stored;
    }
}

}  // namespace
