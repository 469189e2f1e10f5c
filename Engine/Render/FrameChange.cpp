#include "Engine/Render/FrameChange.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace Engine {
namespace {

// std::ranges::equal is not in the browser's library.
template <class Range, class Same = std::equal_to<>>
bool Equal(const Range& a, const Range& b, Same same = {}) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

bool SameShapes(const DrawList& a, const DrawList& b) {
    return a.Vertices().size() == b.Vertices().size() && Equal(a.Indices(), b.Indices()) &&
           Equal(a.Commands(), b.Commands()) && Equal(a.Texts(), b.Texts());
}

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Pixels on screen per unit of texture coordinates in one triangle (the largest along its sides),
// so that a texture sliding under its shape is measured as the picture sees it. Triangles, not
// commands: the pieces of a wrapped texture each start again from 0.
float PixelsPerTextureUnit(const DrawVertex* corners[3]) {
    float scale = 0;
    for (int i = 0; i < 3; ++i) {
        const DrawVertex& a = *corners[i];
        const DrawVertex& b = *corners[(i + 1) % 3];
        const float along = Distance(a.uv, b.uv);
        // A texture squeezed to a point along a side: any slide of it counts as a change.
        if (!(along > 1e-6f)) return std::numeric_limits<float>::infinity();
        scale = std::max(scale, Distance(a.position, b.position) / along);
    }
    return scale;
}

// The largest move of a corner, or of a texel under its triangle, in one command; infinity for a
// change of colour, which no drift makes.
float LargestMove(const DrawList& shown, const DrawList& next, const DrawCommand& command) {
    float moved = 0;
    if (command.text >= 0) return moved;  // equal texts already
    for (std::uint32_t first = command.firstIndex; first + 2 < command.firstIndex + command.indexCount; first += 3) {
        const DrawVertex* before[3];
        const DrawVertex* after[3];
        for (std::uint32_t i = 0; i < 3; ++i) {
            const auto vertex = static_cast<std::size_t>(next.Indices()[first + i]);
            before[i] = &shown.Vertices()[vertex];
            after[i] = &next.Vertices()[vertex];
        }
        // Plain colour shows no slide.
        const float scale = command.texture.sprite ? PixelsPerTextureUnit(after) : 0;
        for (int i = 0; i < 3; ++i) {
            const DrawVertex& a = *before[i];
            const DrawVertex& b = *after[i];
            const float slide = Distance(a.uv, b.uv);
            const float along = Distance(a.position, b.position);
            const float under = slide > 0 ? slide * scale : 0;
            // NaN, from a broken corner, is no drift either.
            if (!(a.color == b.color) || std::isnan(along) || std::isnan(under))
                return std::numeric_limits<float>::infinity();
            moved = std::max({moved, along, under});
        }
    }
    return moved;
}

}  // namespace

FrameDifference CompareFrames(DrawnFrame shown, DrawnFrame next, float driftPixels) {
    if (!(shown.background == next.background) || !SameShapes(shown.list, next.list)) return {FrameChange::Change};
    const auto sameCorner = [](const DrawVertex& a, const DrawVertex& b) {
        return a.position == b.position && a.uv == b.uv && a.color == b.color;
    };
    if (Equal(shown.list.Vertices(), next.list.Vertices(), sameCorner)) return {FrameChange::None};
    FrameDifference difference{FrameChange::Drift};
    for (const DrawCommand& command : next.list.Commands()) {
        const float moved = LargestMove(shown.list, next.list, command);
        if (!(moved <= driftPixels)) return {FrameChange::Change, moved};
        difference.pixels = std::max(difference.pixels, moved);
    }
    return difference;
}

}  // namespace Engine
