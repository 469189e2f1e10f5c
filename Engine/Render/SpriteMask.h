#pragma once
// Marks an area of the scene that sprites can be shown only inside of, or only outside of
// (SpriteRenderer::maskInteraction). The mask itself is never drawn.
//
// The masked area is the rectangle of the mask's sprite, placed like a sprite renderer would draw
// it (pivot, position, rotation, scale); the image's transparency does not shape it. Every active,
// enabled mask of the scene applies to every renderer that interacts with masks.
#include "Engine/Assets/Sprite.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Clipping.h"

namespace Engine {

class DrawContext;

class SpriteMask : public Component {
public:
    AssetPtr<Sprite> sprite;

    // The covered area in the context's target pixels; false without a sprite.
    bool Shape(const DrawContext& context, MaskShape& shape) const;

    static constexpr auto Describe() {
        return Engine::Describe<SpriteMask>("SpriteMask", Field("sprite", &SpriteMask::sprite));
    }
};

}  // namespace Engine
