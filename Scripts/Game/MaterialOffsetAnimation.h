#pragma once
// Slides the main texture of one material sideways for ever: the scrolling background. The
// material is shared, so every surface drawn with it scrolls together.
#include "Engine/Assets/Fields.h"
#include "Engine/Assets/Material.h"
#include "Engine/Core/Component.h"

namespace Game {

class MaterialOffsetAnimation : public Engine::Component {
public:
    // Authored.
    float speed = 1;  // texture widths per second; the sign gives the direction
    Engine::AssetPtr<Engine::Material> material;

    // The material property "_MainTex", looked up once for every instance.
    static const int MainTex;
    // Past this distance the offset starts again from 0, so it never grows large enough to lose
    // precision. The pattern jumps by the fraction of a width it had reached; after a thousand
    // widths of a slow background nobody sees it.
    static constexpr float Restart = 1000;

    // The distance scrolled so far, 0 or more.
    float Offset() const { return offset; }

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<MaterialOffsetAnimation>("MaterialOffsetAnimation",
                                                         Field("speed", &MaterialOffsetAnimation::speed),
                                                         Field("material", &MaterialOffsetAnimation::material));
    }

protected:
    void Update() override;

private:
    float offset = 0;
};

}  // namespace Game
