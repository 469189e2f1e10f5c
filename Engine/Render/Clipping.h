#pragma once
// Convex polygons of draw vertices cut along straight lines: how sprite masks hide parts of what
// they cover, how a scrolling texture wraps around, and how a triangle too large for the software
// rasteriser becomes pieces it can draw. Cutting interpolates every vertex
// attribute (position, texture coordinate, colour) linearly, so the pieces draw exactly the
// pixels of the whole.
//
// Geometry instead of a stencil: SDL's software renderer has no stencil and no blend mode that
// could multiply a layer's alpha, and cutting costs a few multiplications per corner.
#include <array>
#include <span>
#include <vector>

#include "Engine/Render/DrawList.h"

namespace Engine {

class ConvexPolygon {
public:
    // A quad cut by the texture's wrap lines and then by the four sides of a mask stays far below.
    static constexpr int Capacity = 32;

    ConvexPolygon() = default;
    explicit ConvexPolygon(std::span<const DrawVertex> corners);

    void Add(const DrawVertex& corner);
    std::span<const DrawVertex> Corners() const { return {corners.data(), static_cast<std::size_t>(count)}; }
    int Count() const { return count; }
    // Less than a triangle, or too thin to cover any pixel.
    bool IsEmpty() const;
    // Signed, in the units of the positions; positive when the corners run clockwise on screen.
    float Area() const;

    // The part where distance(corner) >= 0; distance must be affine in the corner's attributes.
    template <class Distance>
    ConvexPolygon Clip(Distance&& distance) const {
        ConvexPolygon kept;
        if (count == 0) return kept;
        const DrawVertex* previous = &corners[static_cast<std::size_t>(count - 1)];
        float previousDistance = distance(*previous);
        for (int i = 0; i < count; ++i) {
            const DrawVertex& corner = corners[static_cast<std::size_t>(i)];
            const float d = distance(corner);
            if ((d >= 0) != (previousDistance >= 0))
                kept.Add(Lerp(*previous, corner, previousDistance / (previousDistance - d)));
            if (d >= 0) kept.Add(corner);
            previous = &corner;
            previousDistance = d;
        }
        return kept;
    }

    static DrawVertex Lerp(const DrawVertex& a, const DrawVertex& b, float t);

private:
    std::array<DrawVertex, Capacity> corners;
    int count = 0;
};

// The area a sprite mask covers, as a convex quad in target pixels.
struct MaskShape {
    std::array<Vector2, 4> corners;
};

// Returns the part of polygon inside mask and appends the parts outside it to outside (at most
// one per side of the mask; pieces that cover nothing are left out).
ConvexPolygon SplitByMask(const ConvexPolygon& polygon, const MaskShape& mask, std::vector<ConvexPolygon>& outside);

// Cuts a polygon whose texture coordinates leave 0..1 into pieces that each lie within one copy
// of the texture, shifted back into 0..1, and appends them to pieces. A polygon inside 0..1 is
// appended whole. A texture repeated absurdly often is clamped to 64 copies each way.
void SplitAtTextureWrap(const ConvexPolygon& polygon, std::vector<ConvexPolygon>& pieces);

// SDL's software rasteriser draws a triangle in 32-bit integers, on whole pixels with one bit below
// the pixel: the products of the triangle's extents must fit them, and with a texture so must its
// doubled area times a texel coordinate, or it reads far outside the texture and crashes (a sprite
// of 4096 texels does at about 360 pixels across; a 512-texel one across a 4150-pixel frame). A
// triangle reaching further beyond the target than the target's own size is cut to it as well, so
// that no stretched copy makes a scratch image of its size.
struct RasterTarget {
    Vector2 size;         // the target's pixels
    Vector2 textureSize;  // the texture's texels; 0 x 0 for solid colour
};

// Whether the rasteriser draws triangle abc as it is. Texture coordinates count as clamped to 0..1,
// as the backend hands them on.
bool RasterizerTakes(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const RasterTarget& target);

// Appends triangle abc to triangles (three vertices each) when the rasteriser takes it; otherwise
// the part of it on the target, halved until the rasteriser takes every piece. A triangle with a
// position that is no finite number is left out: it has no pixels to draw.
void FitForRasterizer(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const RasterTarget& target,
                      std::vector<DrawVertex>& triangles);

}  // namespace Engine
