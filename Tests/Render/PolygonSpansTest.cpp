/*
 * Checks how AppendSpans turns a polygon into whole-pixel rectangles within a target of a given
 * size. Results are compared directly for plain shapes, and through a count per pixel where
 * several polygons meet. AppendSpans adds to the vector it is given, so pieces can be gathered in
 * one and a reused vector must be cleared first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "Engine/Render/PolygonSpans.h"

using namespace Engine;

namespace {

// Which pixels of a small target the rectangles cover, and how often.
std::vector<int> Coverage(const std::vector<PixelRect>& rects, int width, int height) {
    // Counts start at zero, one per pixel, row by row. The rectangles must already lie within the
    // target, as the indices are not checked.
    std::vector<int> covered(static_cast<std::size_t>(width * height));
    for (const PixelRect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) ++covered[static_cast<std::size_t>(y * width + x)];
    return covered;
}

TEST(PolygonSpans, ARectangleOnWholePixelsIsOneRectangle) {
    std::vector<PixelRect> rects;
    const std::array corners{Vector2{2, 3}, Vector2{12, 3}, Vector2{12, 8}, Vector2{2, 8}};
    AppendSpans(corners, 20, 20, rects);
    EXPECT_EQ(rects, (std::vector<PixelRect>{{2, 3, 10, 5}}));
}

// A pixel belongs to a polygon when its centre does; polygons that share an edge, whichever way
// round they run, share no pixel and leave none between them.
TEST(PolygonSpans, PolygonsThatShareAnEdgeCoverEachPixelOnce) {
    struct Case {
        const char* name;
        std::vector<std::vector<Vector2>> pieces;
        int covered;  // pixels of the whole
    };
    // The counts follow from pixel centres. The second square holds centres 0.5 to 9.5 across and
    // 1.5 to 9.5 down, 10 * 9 = 90. The diamond has 84 centres strictly inside and 28 exactly on
    // its outline, of which half count, giving 98.
    const Case cases[] = {
        {"a square cut along its diagonal", {{{1, 1}, {11, 1}, {11, 11}}, {{1, 1}, {11, 11}, {1, 11}}}, 100},
        {"a square off the pixel grid cut across, the halves wound apart",
         {{{0.3f, 0.7f}, {9.6f, 0.7f}, {9.6f, 5.2f}, {0.3f, 5.2f}},
          {{0.3f, 5.2f}, {0.3f, 9.9f}, {9.6f, 9.9f}, {9.6f, 5.2f}}},
         90},
        {"a diamond in four",
         {{{8, 1}, {15, 8}, {8, 8}}, {{15, 8}, {8, 15}, {8, 8}}, {{8, 15}, {1, 8}, {8, 8}}, {{1, 8}, {8, 1}, {8, 8}}},
         98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> rects;
        for (const auto& piece : c.pieces) AppendSpans(piece, 16, 16, rects);
        const std::vector<int> covered = Coverage(rects, 16, 16);
        int total = 0;
        for (const int times : covered) {
            // Checked per pixel because in the total alone a pixel covered twice could make up for
            // one missed.
            EXPECT_LE(times, 1);
            total += times;
        }
        EXPECT_EQ(total, c.covered);
    }
}

TEST(PolygonSpans, WhatLiesOffTheTargetOrIsNoNumberIsLeftOut) {
    std::vector<PixelRect> rects;
    // Corners far beyond the range of an int must still be cut to exactly the 8 by 4 target.
    AppendSpans(std::array{Vector2{-1e30f, -5}, Vector2{1e30f, -5}, Vector2{1e30f, 1e30f}, Vector2{-1e30f, 1e30f}}, 8,
                4, rects);
    EXPECT_EQ(rects, (std::vector<PixelRect>{{0, 0, 8, 4}}));
    rects.clear();
    // One corner that is not a number drops the whole polygon.
    AppendSpans(std::array{Vector2{0, 0}, Vector2{NAN, 0}, Vector2{4, 4}}, 8, 4, rects);
    EXPECT_TRUE(rects.empty());
}

}  // namespace
