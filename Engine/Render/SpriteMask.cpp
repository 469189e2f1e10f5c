/*
 * Finds a mask's four corners by passing its sprite's pivot-relative rectangle through the draw
 * context's placement.
 */
#include "Engine/Render/SpriteMask.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SpriteRenderer.h"

namespace Engine {

bool SpriteMask::Shape(const DrawContext& context, MaskShape& shape) const {
    // Leaves shape untouched.
    if (!sprite) return false;
    const SpriteRect rect = SpriteRect::Of(*sprite);
    const TargetPlacement place = context.Place(gameObject());
    // Clockwise from the top left with y up, as SpriteRenderer::Draw orders its quad.
    shape.corners = {place(rect.min.x, rect.max.y), place(rect.max.x, rect.max.y), place(rect.max.x, rect.min.y),
                     place(rect.min.x, rect.min.y)};
    return true;
}

}  // namespace Engine
