#include "Engine/UI/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Engine/Render/Renderer.h"

namespace Engine::UI {
namespace {

constexpr int MaxCornerSegments = 12;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void Image::DrawWidget(WidgetDrawContext& context) const {
    const Placement& placement = *context.placement;
    Color tint = Multiply(color, stateTint);
    tint.a *= placement.alpha;
    const Rect rect = placement.rect;
    if (tint.a <= 0 || !(rect.Width() > 0) || !(rect.Height() > 0)) return;

    // The outline in the widget's own units, corner by corner counter-clockwise from the bottom
    // left; rounded corners are arcs of a few segments, more for larger radii on screen.
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(rect.Width(), rect.Height()) * 0.5f);
    const float pixelRadius =
        radius * context.PixelsPerUnit() *
        std::sqrt(std::abs(placement.toCanvas.a * placement.toCanvas.d - placement.toCanvas.b * placement.toCanvas.c));
    const int segments = pixelRadius < 1 ? 0 : std::clamp(static_cast<int>(pixelRadius / 3), 2, MaxCornerSegments);

    std::array<DrawVertex, 4 * (MaxCornerSegments + 1)> corners;
    std::size_t count = 0;
    auto add = [&](float x, float y) {
        const float u = (x - rect.min.x) / rect.Width();
        const float v = (y - rect.min.y) / rect.Height();
        corners[count++] = {context.ToTarget(placement.toCanvas({x, y})), {u, 1 - v}, tint};
    };
    const std::array<Vector2, 4> centres{
        Vector2{rect.min.x + radius, rect.min.y + radius}, Vector2{rect.max.x - radius, rect.min.y + radius},
        Vector2{rect.max.x - radius, rect.max.y - radius}, Vector2{rect.min.x + radius, rect.max.y - radius}};
    for (int corner = 0; corner < 4; ++corner) {
        if (segments == 0) {
            add(centres[corner].x, centres[corner].y);
            continue;
        }
        const float start = (180.0f + 90.0f * corner) * 3.14159265f / 180.0f;
        for (int s = 0; s <= segments; ++s) {
            const float angle = start + (3.14159265f / 2) * static_cast<float>(s) / static_cast<float>(segments);
            add(centres[corner].x + radius * std::cos(angle), centres[corner].y + radius * std::sin(angle));
        }
    }
    // Straight into the list: a widget is never masked and its texture never wraps, and a rounded
    // outline has more corners than the renderer's clipping polygons hold.
    context.Target().List().AddPolygon({sprite.get()}, std::span<const DrawVertex>(corners.data(), count));
}

}  // namespace Engine::UI
