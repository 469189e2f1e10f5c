/*
 * Checks how convex polygons are cut: by a four-cornered mask, where texture coordinates cross
 * whole numbers, and into triangles that fit a raster target. Each test cuts a shape whose area
 * and texture mapping are known beforehand. It then checks that the areas of the pieces add up to
 * the expected whole, so that a lost or doubled part shows, and that the corners made by a cut
 * still follow the mapping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "Engine/Render/Clipping.h"

using namespace Engine;

namespace {

// A 10x10 square from (0, 0), texture coordinates 0..1 across it, red at its top left.
ConvexPolygon Square(Vector2 uvFrom = {0, 0}, Vector2 uvTo = {1, 1}) {
    // The corners run top left, top right, bottom right, bottom left, with y pointing down. Both
    // left corners are red and both right ones blue, so red at any point is 1 - x / 10.
    const std::array corners{
        DrawVertex{{0, 0}, {uvFrom.x, uvFrom.y}, {1, 0, 0, 1}}, DrawVertex{{10, 0}, {uvTo.x, uvFrom.y}, {0, 0, 1, 1}},
        DrawVertex{{10, 10}, {uvTo.x, uvTo.y}, {0, 0, 1, 1}}, DrawVertex{{0, 10}, {uvFrom.x, uvTo.y}, {1, 0, 0, 1}}};
    return ConvexPolygon(corners);
}

MaskShape Rectangle(float left, float top, float right, float bottom) {
    return {{Vector2{left, top}, Vector2{right, top}, Vector2{right, bottom}, Vector2{left, bottom}}};
}

// The corners lie half * sqrt(2) from the centre, starting at the given angle, so half is half a
// side. At 0 degrees they lie on the axes; at 45 degrees the sides are parallel to them.
MaskShape Rotated(Vector2 centre, float half, float degrees) {
    const float a = degrees * 3.14159265f / 180;
    MaskShape shape;
    for (int i = 0; i < 4; ++i) {
        const float corner = a + static_cast<float>(i) * 3.14159265f / 2;
        shape.corners[static_cast<std::size_t>(i)] = {centre.x + half * std::cos(corner) * 1.41421356f,
                                                      centre.y + half * std::sin(corner) * 1.41421356f};
    }
    return shape;
}

// Absolute areas keep pieces wound in opposite directions from cancelling each other.
float Area(const std::vector<ConvexPolygon>& pieces) {
    float sum = 0;
    for (const ConvexPolygon& piece : pieces) sum += std::abs(piece.Area());
    return sum;
}

TEST(SpriteMaskCutting, InsideAndOutsidePartsTogetherCoverTheWholeExactlyOnce) {
    struct Case {
        const char* name;
        MaskShape mask;
        float insideArea;
    };
    // The areas are the overlap with the 10x10 square: the mask over the top half gives 10 * 5 =
    // 50. The last mask has its corners at 2 and -2 on both axes, so only its quarter from (0, 0)
    // to (2, 2) lies on the square, an area of 4.
    const Case cases[] = {
        {"covering the top half", Rectangle(-5, -5, 15, 5), 50},
        {"inside the square", Rectangle(2, 2, 6, 6), 16},
        {"beside the square", Rectangle(20, 0, 30, 10), 0},
        {"over all of it", Rectangle(-1, -1, 11, 11), 100},
        {"wound the other way", {{Vector2{2, 6}, Vector2{6, 6}, Vector2{6, 2}, Vector2{2, 2}}}, 16},
        {"turned 45 degrees at a corner", Rotated({0, 0}, 2, 45), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ConvexPolygon> outside;
        const ConvexPolygon inside = SplitByMask(Square(), c.mask, outside);
        EXPECT_NEAR(std::abs(inside.Area()), c.insideArea, 1e-3f);
        EXPECT_NEAR(Area(outside), 100 - c.insideArea, 1e-3f);
        // The limit leaves room for one outside piece for each of the mask's four edges.
        EXPECT_LE(outside.size(), 4u);
    }
}

TEST(SpriteMaskCutting, CutCornersCarryInterpolatedTextureAndColour) {
    std::vector<ConvexPolygon> outside;
    // The mask covers x from 5 on, so the inside is the right half. Its two cut corners lie at x
    // 5, where both u and red must be 0.5.
    const ConvexPolygon inside = SplitByMask(Square(), Rectangle(5, -1, 11, 11), outside);
    ASSERT_EQ(inside.Count(), 4);
    for (const DrawVertex& v : inside.Corners()) {
        // Position, texture coordinate and colour stay in step along the cut.
        EXPECT_NEAR(v.uv.x, v.position.x / 10, 1e-5f);
        EXPECT_NEAR(v.color.r, 1 - v.position.x / 10, 1e-5f);
        EXPECT_GE(v.position.x, 5 - 1e-4f);
    }
}

TEST(SpriteMaskCutting, AFlatMaskCoversNothing) {
    std::vector<ConvexPolygon> outside;
    // Top and bottom are both 5, so the mask has no area, and the whole square must come back as
    // outside.
    const ConvexPolygon inside = SplitByMask(Square(), Rectangle(2, 5, 8, 5), outside);
    EXPECT_TRUE(inside.IsEmpty());
    EXPECT_NEAR(Area(outside), 100, 1e-3f);
}

TEST(TextureWrap, PiecesStayWithinOneCopyOfTheTextureAndCoverTheWhole) {
    struct Case {
        const char* name;
        Vector2 uvFrom, uvTo;
        std::size_t pieces;
    };
    // The count is the number of texture copies the range touches, across times down: 0.25 to 1.25
    // touches two, and three by two gives six. Ending exactly on a whole number, as 0 to 1 does,
    // must not add an empty piece.
    const Case cases[] = {
        {"inside the texture", {0, 0}, {1, 1}, 1},
        {"scrolled a quarter", {0.25f, 0}, {1.25f, 1}, 2},
        {"scrolled far, one copy", {1000.2f, 0}, {1000.7f, 1}, 1},
        {"scrolled backwards", {-0.5f, 0}, {0.5f, 1}, 2},
        {"tiled three by two", {0, 0}, {3, 2}, 6},
        {"scrolled both ways", {0.5f, 0.5f}, {1.5f, 1.5f}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ConvexPolygon> pieces;
        SplitAtTextureWrap(Square(c.uvFrom, c.uvTo), pieces);
        EXPECT_EQ(pieces.size(), c.pieces);
        EXPECT_NEAR(Area(pieces), 100, 1e-2f);
        for (const ConvexPolygon& piece : pieces)
            for (const DrawVertex& v : piece.Corners()) {
                // The coordinates come back moved by whole numbers into 0..1. The margin allows
                // for rounding: near 1000 neighbouring floats are about 0.00006 apart.
                EXPECT_GE(v.uv.x, -1e-3f);
                EXPECT_LE(v.uv.x, 1 + 1e-3f);
                EXPECT_GE(v.uv.y, -1e-3f);
                EXPECT_LE(v.uv.y, 1 + 1e-3f);
            }
    }
}

TEST(TextureWrap, TheSeamSitsWhereTheTextureCoordinateCrossesAWholeNumber) {
    std::vector<ConvexPolygon> pieces;
    SplitAtTextureWrap(Square({0.25f, 0}, {1.25f, 1}), pieces);
    ASSERT_EQ(pieces.size(), 2u);
    // u reaches 1 three quarters of the way across: the first piece runs up to there and ends at
    // the texture's right edge, the second starts there from its left edge.
    for (const DrawVertex& v : pieces[0].Corners()) {
        EXPECT_LE(v.position.x, 7.5f + 1e-3f);
        EXPECT_NEAR(v.uv.x, 0.25f + v.position.x / 10, 1e-4f);
    }
    for (const DrawVertex& v : pieces[1].Corners()) {
        EXPECT_GE(v.position.x, 7.5f - 1e-3f);
        // Here u is 0.25 + x / 10 less the one whole copy already passed, so it runs from 0 at x
        // 7.5 to 0.25 at x 10.
        EXPECT_NEAR(v.uv.x, v.position.x / 10 - 0.75f, 1e-4f);
    }
}

}  // namespace

namespace {

// A triangle whose texture coordinate is an affine map of its position (u across, v down, both
// over 4096 pixels from (offset, offset)), so any piece of it can be checked against the whole.
std::array<DrawVertex, 3> MappedTriangle(Vector2 a, Vector2 b, Vector2 c, float offset = 0) {
    // The offset lets a triangle at negative positions have a mapping that starts at 0: with
    // offset -2000, x -2000 gets u 0 and x 50 gets 2050 / 4096, about 0.5.
    const auto at = [offset](Vector2 p) {
        return DrawVertex{p, {(p.x - offset) / 4096, (p.y - offset) / 4096}, Color::White()};
    };
    return {at(a), at(b), at(c)};
}

float TrianglesArea(const std::vector<DrawVertex>& triangles) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        sum += std::abs(ConvexPolygon(std::span(triangles).subspan(i, 3)).Area());
    return sum;
}

TEST(RasterizerFitting, EveryPieceIsOneTheRasterizerTakesAndTogetherTheyCoverWhatIsOnTheTarget) {
    constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector2 target, texture;
        std::array<DrawVertex, 3> triangle;
        std::size_t triangles;  // 0: any number
        float area;             // of the part on the target
    };
    // A triangle wholly on the target counts with its own area, 90 * 90 / 2 = 4050 for the first.
    // One that covers the whole 100x100 target counts with the target's 10000, however far it
    // reaches.
    const Case cases[] = {
        {"a small triangle goes as it is",
         {540, 960},
         {4096, 4096},
         MappedTriangle({10, 10}, {100, 10}, {10, 100}),
         1,
         4050},
        {"half a 4096-texel image over a whole frame",
         {540, 960},
         {4096, 4096},
         MappedTriangle({0, 0}, {540, 0}, {0, 960}),
         0,
         259200},
        {"half of a 512-texel image over a 4150-pixel frame",
         {4150, 4150},
         {512, 512},
         MappedTriangle({0, 0}, {4150, 0}, {4150, 4150}),
         0,
         8611250},
        {"a triangle reaching far beyond the frame is cut to it",
         {100, 100},
         {0, 0},
         MappedTriangle({-1e9f, -10}, {1e9f, -10}, {0, 1e9f}),
         0,
         10000},
        {"a turned image far larger than the frame",
         {100, 100},
         {4096, 4096},
         MappedTriangle({-2000, 50}, {50, -2000}, {2100, 2100}, -2000),
         0,
         10000},
        {"no pixels at all where a corner is not a number",
         {100, 100},
         {0, 0},
         MappedTriangle({0, 0}, {Nan, 0}, {0, 100}),
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RasterTarget target{c.target, c.texture};
        // The third corner is named v because c is already the case.
        const auto& [a, b, v] = c.triangle;
        std::vector<DrawVertex> triangles;
        FitForRasterizer(a, b, v, target, triangles);
        ASSERT_EQ(triangles.size() % 3, 0u);
        // Where the shape has to be cut, the number of pieces is left open, and only their fit and
        // their total area are checked.
        if (c.triangles != 0) {
            EXPECT_EQ(triangles.size() / 3, c.triangles);
        }
        // The relative part of the tolerance serves the large areas, about 861 for 8611250. The
        // fixed part keeps the expected area of 0 from demanding an exact match.
        EXPECT_NEAR(TrianglesArea(triangles), c.area, c.area * 1e-4f + 1e-2f);
        // Undoes the mapping at the first corner: with u = (x - offset) / 4096, offset is x - u *
        // 4096. As 4096 is a power of two this is exact even at x -1e9, which gives 0. The same
        // offset serves y.
        const float offset = c.triangle[0].position.x - c.triangle[0].uv.x * 4096;
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            // The pieces are judged against the very target they were cut for, since what fits
            // depends on it.
            EXPECT_TRUE(RasterizerTakes(triangles[i], triangles[i + 1], triangles[i + 2], target))
                << "triangle " << i / 3;
            for (std::size_t k = i; k < i + 3; ++k) {
                const DrawVertex& corner = triangles[k];
                // Every cut corner still maps to the image as the whole triangle did.
                EXPECT_NEAR(corner.uv.x, (corner.position.x - offset) / 4096, 1e-3f);
                EXPECT_NEAR(corner.uv.y, (corner.position.y - offset) / 4096, 1e-3f);
            }
        }
    }
}

// Pieces of a scrolled rectangle are rectangles whose neighbours meet on the very same floats:
// what lets the software renderer copy each straight instead of rasterising it.
TEST(TextureWrap, PiecesOfARectangleAreRectanglesThatMeetExactly) {
    struct Case {
        const char* name;
        Vector2 topLeft, bottomRight;  // positions
        Vector2 uvFrom, uvTo;
    };
    // Most of these numbers have no exact float, so a seam worked out separately for the pieces on
    // its two sides could differ in the last bit.
    const Case cases[] = {
        {"scrolled a third", {0, 0}, {10, 10}, {1.0f / 3, 0}, {4.0f / 3, 1}},
        {"a screen-wide tile scrolled backwards", {-0.37f, -120}, {540.37f, 960}, {-119.99998f, 0.1f}, {-116.3f, 7.7f}},
        {"scrolled both ways, off-centre", {3.3f, 7.1f}, {97.9f, 61.3f}, {0.61f, 0.29f}, {2.87f, 3.13f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array corners{
            DrawVertex{c.topLeft, c.uvFrom}, DrawVertex{{c.bottomRight.x, c.topLeft.y}, {c.uvTo.x, c.uvFrom.y}},
            DrawVertex{c.bottomRight, c.uvTo}, DrawVertex{{c.topLeft.x, c.bottomRight.y}, {c.uvFrom.x, c.uvTo.y}}};
        std::vector<ConvexPolygon> pieces;
        SplitAtTextureWrap(ConvexPolygon(corners), pieces);
        // With a single piece every side would be an outer one, and the checks on meeting sides
        // would pass without testing anything.
        ASSERT_GT(pieces.size(), 1u);
        std::vector<float> lefts, rights, tops, bottoms;
        for (const ConvexPolygon& piece : pieces) {
            ASSERT_EQ(piece.Count(), 4);
            std::vector<float> px, py;
            for (const DrawVertex& v : piece.Corners()) px.push_back(v.position.x), py.push_back(v.position.y);
            // Once sorted, a rectangle's four xs form two equal pairs, such as 0, 0, 6.67, 6.67.
            // The comparison is exact, so a side slanted by one float step fails.
            std::sort(px.begin(), px.end());
            std::sort(py.begin(), py.end());
            // Two distinct xs and two distinct ys: an axis-aligned rectangle.
            EXPECT_EQ(px[0], px[1]);
            EXPECT_EQ(px[2], px[3]);
            EXPECT_EQ(py[0], py[1]);
            EXPECT_EQ(py[2], py[3]);
            lefts.push_back(px[0]), rights.push_back(px[3]), tops.push_back(py[0]), bottoms.push_back(py[3]);
        }
        // Every side is the whole's own or meets a neighbour's, bit for bit.
        const auto meets = [](const std::vector<float>& sides, const std::vector<float>& others, float outer) {
            // A side passes if it equals the outer edge or an opposite side of some piece. Both
            // comparisons use ==, so being merely close is not enough.
            for (const float side : sides)
                if (side != outer && std::find(others.begin(), others.end(), side) == others.end()) return false;
            return true;
        };
        EXPECT_TRUE(meets(rights, lefts, c.bottomRight.x));
        EXPECT_TRUE(meets(lefts, rights, c.topLeft.x));
        EXPECT_TRUE(meets(bottoms, tops, c.bottomRight.y));
        EXPECT_TRUE(meets(tops, bottoms, c.topLeft.y));
        // The screen-wide tile has an area near 584000, where floats are 0.0625 apart, so summing
        // its many pieces needs this wide a margin.
        EXPECT_NEAR(Area(pieces), (c.bottomRight.x - c.topLeft.x) * (c.bottomRight.y - c.topLeft.y), 0.5f);
    }
}

}  // namespace
