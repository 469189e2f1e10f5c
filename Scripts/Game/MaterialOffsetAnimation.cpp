#include "Scripts/Game/MaterialOffsetAnimation.h"

#include <cmath>

#include "Engine/Core/Time.h"
#include "Engine/Render/SpriteRenderer.h"

namespace Game {

const int MaterialOffsetAnimation::MainTex = Engine::Material::PropertyToID(Engine::MaterialProperties::MainTex);

void MaterialOffsetAnimation::Update() {
    offset += Engine::Time::DeltaTime() * std::abs(speed);
    // The texture wraps at every whole width, so keeping only the fraction shows the same image:
    // restarting from 0 would make the pattern jump by that fraction.
    if (offset > Restart) offset -= std::floor(offset);
    if (material) material->SetTextureOffset(MainTex, {speed >= 0 ? offset : -offset, 0});
}

}  // namespace Game
