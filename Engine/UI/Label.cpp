/*
 * Draws the text as one line through the shared DrawLine, with the colour's alpha scaled by the
 * placement's.
 */
#include "Engine/UI/Label.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/Renderer.h"
#include "Engine/UI/TextDrawing.h"

namespace Engine::UI {

void Label::DrawWidget(WidgetDrawContext& context) const {
    Color tint = color;
    tint.a *= context.placement->alpha;
    detail::DrawLine(context, text, fontSize, tint, alignment, 0);
}

}  // namespace Engine::UI
