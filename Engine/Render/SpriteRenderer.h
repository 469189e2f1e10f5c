#pragma once
// Draws a sprite at its object: tinted, in draw order, masked, through a material.
//
// The image is placed by the sprite's size in world units and its pivot, then moved, rotated and
// scaled with the object. What the material changes:
//   effect "Sprites/Default" (or none): the image as it is;
//   effect "Sprites/Fade": the picture-fill look, by the float "_FadeAmount" from 1 (untouched: a
//     pale, desaturated silhouette of the image) to 0 (full colour), cross-fading in between;
//   colour "_Color": multiplies the renderer's colour;
//   texture "_MainTex": its offset and scale move the image's texture coordinates, and the image
//     wraps around, so a growing offset scrolls it for ever; its texture is drawn when the
//     renderer has no sprite of its own.
// Changing the shared material changes every renderer that uses it; OwnMaterial gives this
// renderer a copy of its own.
#include <string_view>

#include "Engine/Assets/Material.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Render/Renderer.h"

namespace Engine {

namespace Effects {
inline constexpr std::string_view Default = "Sprites/Default";
inline constexpr std::string_view Fade = "Sprites/Fade";
}  // namespace Effects

namespace MaterialProperties {
inline constexpr std::string_view FadeAmount = "_FadeAmount";
inline constexpr std::string_view MainTex = "_MainTex";
inline constexpr std::string_view Color = "_Color";
}  // namespace MaterialProperties

// A sprite's rectangle in its object's local space (world units, y up), around the pivot.
struct SpriteRect {
    Vector2 min;
    Vector2 max;
    static SpriteRect Of(const Sprite& sprite);
};

// The material a sprite renderer draws with: shared with every renderer that uses it until the
// renderer makes it its own (Own), after which a copy of the renderer owns a copy of it.
class RendererMaterial : public AssetPtr<Material> {
public:
    using AssetPtr<Material>::AssetPtr;
    using AssetPtr<Material>::operator=;
    RendererMaterial() = default;
    RendererMaterial(const RendererMaterial& other);
    RendererMaterial& operator=(const RendererMaterial&) = default;

    // The renderer's own copy, made on first use (from the shared material, or an empty
    // default-effect material).
    Material& Own();

private:
    bool owned = false;
};

class SpriteRenderer : public Renderer {
public:
    AssetPtr<Sprite> sprite;
    // Tint and alpha; multiplies the image.
    Color color = Color::White();
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    // Shared with every renderer that uses it; none draws with the default effect.
    RendererMaterial material;

    // This renderer's own copy of its material, made on first use (from the shared one, or an
    // empty default-effect material); later changes to it affect this renderer only.
    Material& OwnMaterial() { return material.Own(); }

    void Draw(DrawContext& context) const override;

    static constexpr auto Describe() {
        return Engine::Describe<SpriteRenderer>(
            "SpriteRenderer", Field("sprite", &SpriteRenderer::sprite), Field("color", &SpriteRenderer::color),
            Field("sortingOrder", &SpriteRenderer::sortingOrder),
            Field("maskInteraction", &SpriteRenderer::maskInteraction), Field("material", &SpriteRenderer::material));
    }
};

}  // namespace Engine
