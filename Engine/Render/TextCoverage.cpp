#include "Engine/Render/TextCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Engine {
namespace {

// count samples, in(s) each, averaged over `to` equal spans of them (to <= count): each result,
// out(i, ink), weighs a sample by the share of it its span covers.
template <class In, class Out>
void Average(In in, int count, int to, Out out) {
    const double span = static_cast<double>(count) / to;
    for (int i = 0; i < to; ++i) {
        const double start = i * span, end = std::min(static_cast<double>(count), start + span);
        double sum = 0;
        for (int s = static_cast<int>(start); s < count && s < end; ++s)
            sum += in(s) * (std::min<double>(s + 1, end) - std::max<double>(s, start));
        out(i, static_cast<float>(sum / span));
    }
}

}  // namespace

void DrawReduced(const TextCoverage& from, int width, int height, std::uint32_t* pixels, int pitch,
                 std::vector<float>& between) {
    width = std::clamp(width, 0, from.width);
    height = std::clamp(height, 0, from.height);
    if (width == 0 || height == 0) return;
    between.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(from.height));
    for (int y = 0; y < from.height; ++y) {
        const std::uint8_t* row = from.alpha.data() + static_cast<std::ptrdiff_t>(y) * from.width;
        float* across = between.data() + static_cast<std::ptrdiff_t>(y) * width;
        Average([&](int s) { return static_cast<double>(row[s]); }, from.width, width,
                [&](int i, float ink) { across[i] = ink; });
    }
    for (int x = 0; x < width; ++x) {
        auto* column = reinterpret_cast<std::uint8_t*>(pixels);
        Average([&](int s) { return static_cast<double>(between[static_cast<std::size_t>(s) * width + x]); },
                from.height, height, [&](int i, float ink) {
                    const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(ink, 0.0f, 255.0f)));
                    reinterpret_cast<std::uint32_t*>(column + static_cast<std::ptrdiff_t>(i) * pitch)[x] =
                        a << 24 | 0x00FFFFFFu;
                });
    }
}

}  // namespace Engine
