/*
 * Adds up the distance scrolled without its sign and applies the direction only when writing to
 * the material, so one Restart test serves both ways.
 */
#include "Scripts/Game/MaterialOffsetAnimation.h"

#include <cmath>

#include "Engine/Core/Time.h"
#include "Engine/Render/SpriteRenderer.h"

namespace Game {

const int MaterialOffsetAnimation::MainTex = Engine::Material::PropertyToID(Engine::MaterialProperties::MainTex);

void MaterialOffsetAnimation::Update() {
    offset += Engine::Time::DeltaTime() * std::abs(speed);
    if (offset > Restart) offset = 0;
    if (material) material->SetTextureOffset(MainTex, {speed >= 0 ? offset : -offset, 0});
}

}  // namespace Game
