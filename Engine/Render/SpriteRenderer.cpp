#include "Engine/Render/SpriteRenderer.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include <fmt/format.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Engine {
namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Content names its effects; a misspelt one draws plainly and says so once.
void WarnUnknownEffect(const std::string& effect) {
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(effect).second)
        Log::Warning(fmt::format("Material effect \"{0}\" is unknown; drawing with \"{1}\"", effect, Effects::Default));
}

}  // namespace

SpriteRect SpriteRect::Of(const Sprite& sprite) {
    const Vector2 size = sprite.WorldSize();
    const Vector2 pivot = sprite.Pivot();
    return {{-pivot.x * size.x, -pivot.y * size.y}, {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y}};
}

RendererMaterial::RendererMaterial(const RendererMaterial& other)
    : AssetPtr<Material>(other.owned && other ? std::make_shared<Material>(*other)
                                              : static_cast<const AssetPtr<Material>&>(other)),
      owned(other.owned) {}

Material& RendererMaterial::Own() {
    if (!owned) {
        *this = *this ? std::make_shared<Material>(**this) : std::make_shared<Material>();
        owned = true;
    }
    return **this;
}

void SpriteRenderer::Draw(DrawContext& context) const {
    const Sprite* image = sprite.get();
    Color tint = color;
    Vector2 uvScale{1, 1};
    Vector2 uvOffset{};
    float fade = 0;
    if (material) {
        const Material& m = *material;
        if (image == nullptr) image = m.GetTexture(MaterialProperties::MainTex).get();
        tint = Multiply(tint, m.GetColor(MaterialProperties::Color));
        uvScale = m.GetTextureScale(MaterialProperties::MainTex);
        uvOffset = m.GetTextureOffset(MaterialProperties::MainTex);
        if (m.Effect() == Effects::Fade)
            fade = std::clamp(m.GetFloat(MaterialProperties::FadeAmount), 0.0f, 1.0f);
        else if (!m.Effect().empty() && m.Effect() != Effects::Default)
            WarnUnknownEffect(m.Effect());
    }
    if (image == nullptr || tint.a <= 0) return;

    const SpriteRect rect = SpriteRect::Of(*image);
    const TargetPlacement place = context.Place(gameObject());
    // Texture coordinates in the material's sense (v up from the bottom), then flipped to the
    // image's rows, which run down from the top.
    auto corner = [&](float x, float y, float u, float v, Color c) {
        return DrawVertex{place(x, y), {u * uvScale.x + uvOffset.x, 1 - (v * uvScale.y + uvOffset.y)}, c};
    };
    auto quad = [&](Color c) {
        return std::array{corner(rect.min.x, rect.max.y, 0, 1, c), corner(rect.max.x, rect.max.y, 1, 1, c),
                          corner(rect.max.x, rect.min.y, 1, 0, c), corner(rect.min.x, rect.min.y, 0, 0, c)};
    };
    // The fill look: the pale silhouette below, the full colour over it at the filled share, so
    // the picture's inside never shows the background through it half-way.
    if (fade > 0) context.AddPolygon({image, TextureLook::Pale}, quad(tint), maskInteraction);
    if (fade < 1) {
        Color full = tint;
        full.a *= 1 - fade;
        context.AddPolygon({image, TextureLook::Normal}, quad(full), maskInteraction);
    }
}

}  // namespace Engine
