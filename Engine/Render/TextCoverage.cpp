/*
 * Shrinks a coverage image by area averaging in two passes. The first squeezes each source row to
 * the output width and stores it as floats in between; the second blends those rows downwards into
 * one running row, which is rounded into white pixels with the ink as alpha. Both passes weigh a
 * source sample by how much of it the output pixel covers.
 */
#include "Engine/Render/TextCoverage.h"

#include <algorithm>
#include <cstddef>

namespace Engine {
namespace {

// How much of the sample at s (covering s to s + 1) lies between start and end.
float Share(int s, float start, float end) {
    // Only meaningful when the sample overlaps the span, which the callers' loops ensure. For a
    // span of 2.5 to 5, sample 2 gives 3 - 2.5 = 0.5 and samples 3 and 4 give 1 each.
    return std::min(static_cast<float>(s + 1), end) - std::max(static_cast<float>(s), start);
}

}  // namespace

void DrawReduced(const TextCoverage& from, int width, int height, std::uint32_t* pixels, int pitch,
                 std::vector<float>& between) {
    // Never enlarging keeps each span at least one sample wide; a negative size becomes 0 and
    // draws nothing.
    width = std::clamp(width, 0, from.width);
    height = std::clamp(height, 0, from.height);
    if (width == 0 || height == 0) return;
    // Each output pixel covers span source pixels each way: the pass across averages each row
    // into width samples, the pass down averages those rows into height rows, row by row.
    const std::size_t across = static_cast<std::size_t>(width);
    // One row more than the source has: the last is the running sum of the pass down.
    between.resize(across * static_cast<std::size_t>(from.height + 1));
    const float spanAcross = static_cast<float>(from.width) / static_cast<float>(width);
    for (int y = 0; y < from.height; ++y) {
        const std::uint8_t* row = from.alpha.data() + static_cast<std::ptrdiff_t>(y) * from.width;
        float* averaged = between.data() + static_cast<std::size_t>(y) * across;
        for (int x = 0; x < width; ++x) {
            const float start = static_cast<float>(x) * spanAcross;
            const float end = std::min(static_cast<float>(from.width), start + spanAcross);
            float ink = 0;
            for (int s = static_cast<int>(start); s < from.width && static_cast<float>(s) < end; ++s)
                ink += static_cast<float>(row[s]) * Share(s, start, end);
            averaged[x] = ink / spanAcross;
        }
    }
    float* sum = between.data() + static_cast<std::size_t>(from.height) * across;
    const float spanDown = static_cast<float>(from.height) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const float start = static_cast<float>(y) * spanDown;
        const float end = std::min(static_cast<float>(from.height), start + spanDown);
        std::fill(sum, sum + across, 0.0f);
        for (int s = static_cast<int>(start); s < from.height && static_cast<float>(s) < end; ++s) {
            const float share = Share(s, start, end) / spanDown;
            const float* averaged = between.data() + static_cast<std::size_t>(s) * across;
            for (std::size_t x = 0; x < across; ++x) sum[x] += averaged[x] * share;
        }
        auto* out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (std::size_t x = 0; x < across; ++x) {
            // Adding a half rounds to nearest: 127.6 becomes 128, while a full 255 becomes 255.5
            // and truncates back to 255, so the shift cannot overflow.
            const auto ink = static_cast<std::uint32_t>(std::clamp(sum[x], 0.0f, 255.0f) + 0.5f);
            out[x] = ink << 24 | 0x00FFFFFFu;
        }
    }
}

}  // namespace Engine
