#pragma once
// What a rendered line of text covers, a byte a pixel, and the line drawn smaller from it.
//
// A line whose size animates is rendered once at a size a little above and drawn reduced from
// there: each output pixel takes the ink of the part of the line it covers, as rendering at the
// smaller size would. Plain pixels, no SDL: the backend hands over what it locked.
#include <cstdint>
#include <vector>

namespace Engine {

struct TextCoverage {
    std::vector<std::uint8_t> alpha;  // row by row, width bytes a row
    int width = 0;
    int height = 0;
};

// from reduced to width x height (no larger than it), as white pixels of 32-bit ARGB whose alpha
// is the ink, into rows of pitch bytes from pixels. between holds the pass across, width x
// from.height of it, and keeps its room for the next line.
void DrawReduced(const TextCoverage& from, int width, int height, std::uint32_t* pixels, int pitch,
                 std::vector<float>& between);

}  // namespace Engine
