#include "Engine/Render/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/GameObject.h"

namespace Engine {

void TextLabel::Draw(DrawContext& context) const {
    if (text.empty() || color.a <= 0) return;
    const GameObject& object = gameObject();
    const float pixels = fontSize * std::abs(object.LossyScale().y) * context.PixelsPerUnit();
    // Below a couple of pixels a line is a smudge; above a few hundred it is a mistake.
    if (!(pixels >= 2)) return;
    const float pivotX = alignment == TextAlignment::Left ? 0.0f : alignment == TextAlignment::Right ? 1.0f : 0.5f;
    context.List().AddText(text, {{},
                                  static_cast<int>(std::lround(std::min(pixels, 512.0f))),
                                  color,
                                  context.WorldToTarget(object.Position()),
                                  {pivotX, 0.5f},
                                  object.Rotation()});
}

}  // namespace Engine
