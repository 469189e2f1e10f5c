/*
 * Turns a font size in canvas units into a whole pixel size and a vertical middle, then hands the
 * line to the target's draw list. DrawLine starts from PlaceText, so a caller that draws beside
 * the text gets the same place from either. The text is not measured here: alignment rests on the
 * anchor point and the pivot given to AddText.
 */
#include "Engine/UI/TextDrawing.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/DrawList.h"
#include "Engine/Render/Renderer.h"

namespace Engine::UI::detail {
namespace {

// Below a couple of pixels a line is a smudge; the renderer's fonts stop at 512 pixels.
constexpr int MinimumPixels = 2;
constexpr int MaximumPixels = 512;

float PivotOf(TextAlignment alignment) {
    return alignment == TextAlignment::Left ? 0.0f : alignment == TextAlignment::Right ? 1.0f : 0.5f;
}

}  // namespace

TextPlace PlaceText(const WidgetDrawContext& context, float fontSize) {
    const Placement& placement = *context.placement;
    const Affine2& m = placement.toCanvas;
    // The length of the mapped x axis, which rotation leaves alone: a scale of 2 at 1.5 pixels per
    // unit gives 3, so unitsPerPixel becomes 1/3.
    const float across = std::hypot(m.a, m.b) * context.PixelsPerUnit();
    const float up = std::hypot(m.c, m.d) * context.PixelsPerUnit();
    TextPlace place;
    const float pixels = fontSize * up;
    // The negated comparisons also catch NaN, and a zero width never reaches the division below.
    if (!(pixels >= MinimumPixels) || !(across > 0)) return place;
    place.pixelSize = static_cast<int>(std::lround(std::min(pixels, static_cast<float>(MaximumPixels))));
    place.unitsPerPixel = 1 / across;
    place.middle = placement.rect.Center().y;
    return place;
}

TextPlace DrawLine(WidgetDrawContext& context, std::string_view text, float fontSize, Color color,
                   TextAlignment alignment, float inset) {
    const TextPlace place = PlaceText(context, fontSize);
    // The place is returned even when nothing is drawn, because an empty field still needs it for
    // its caret.
    if (place.pixelSize == 0 || text.empty() || color.a <= 0) return place;
    const Placement& placement = *context.placement;
    const Rect& rect = placement.rect;
    const float start = alignment == TextAlignment::Left    ? rect.min.x + inset
                        : alignment == TextAlignment::Right ? rect.max.x - inset
                                                            : rect.Center().x;
    // The renderer places the line by its own measure; the pivot keeps the alignment exact.
    const Affine2& m = placement.toCanvas;
    const float degrees = std::atan2(m.b, m.a) * 180.0f / 3.14159265f;
    context.Target().List().AddText(
        text, {{}, place.pixelSize, color, context.ToTarget(m({start, place.middle})), {PivotOf(alignment), 0.5f}, degrees});
    return place;
}

}  // namespace Engine::UI::detail
