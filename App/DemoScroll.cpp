/*
 * Moves a material's texture offset a little each frame, by frame time and speed.
 */
#include "App/DemoScroll.h"

#include <cmath>

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/UI/UIComponents.h"

namespace Demo {

void DemoScroll::Update() {
    if (!material) return;
    Engine::Vector2 offset = material->GetTextureOffset(Engine::MaterialProperties::MainTex);
    // The remainder keeps the offset under one texture width, so it never grows: 0.98 + 0.05
    // becomes 0.03.
    offset.x = std::fmod(offset.x + Engine::Time::DeltaTime() * speed, 1.0f);
    material->SetTextureOffset(Engine::MaterialProperties::MainTex, offset);
}

void RegisterComponents() {
    Engine::ComponentRegistry::Register<DemoScroll>();
    // The demo's panel and button.
    Engine::UI::RegisterUIComponents();
}

}  // namespace Demo
