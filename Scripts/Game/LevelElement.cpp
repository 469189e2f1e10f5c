/*
 * Keeps one element's fill points and shows them as a fade on the artwork's own material.
 * LevelView starts Fill, which lowers health at once; Update then eases targetHP towards the new
 * fraction frame by frame and passes it through fillCurve to SetFade. Awake has to come before
 * Update, which reads the settings stored there.
 */
#include "Scripts/Game/LevelElement.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Anim/Animator.h"
#include "Engine/Assets/Material.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Scripts/Game/GameManager.h"

namespace Game {

const int LevelElement::Appear = Engine::Animator::StringToHash("Appear");
const int LevelElement::Celebrate1 = Engine::Animator::StringToHash("Celebrate");
const int LevelElement::Fadeout = Engine::Material::PropertyToID("_FadeAmount");

void LevelElement::Awake() {
    settings = GameManager::CurrentSettings();
    animator = gameObject().GetComponent<Engine::Animator>();
    health = maxHealth;
    Engine::GameObject* artwork = gameObject().FindChild("Root");
    hitPoint = gameObject().FindChild("hitPoint");
    // Without artwork fadeRenderer stays empty and SetFade does nothing, but health and hitPoint
    // are already set, so the element can still be filled.
    if (artwork == nullptr) {
        Engine::Log::Error("Root object not found on " + gameObject().Name());
        return;
    }
    if (!hitPoint)
        Engine::Log::Error(
            fmt::format("hitPoint object not found on {0}; tokens aim at the element itself", gameObject().Name()));
    targetHP = 1;
    fadeRenderer = ArtworkRenderer();
    SetFade(1);
}

Engine::SpriteRenderer* LevelElement::ArtworkRenderer() const {
    Engine::GameObject* artwork = gameObject().FindChild("Root");
    for (int i = 0; artwork != nullptr && i < artwork->ChildCount(); ++i)
        if (auto* found = artwork->Child(i).GetComponentInChildren<Engine::SpriteRenderer>(true)) return found;
    return nullptr;
}

void LevelElement::TakeMaterial() {
    // Searches afresh because fadeRenderer is set only in Awake, which may not have run yet.
    if (Engine::SpriteRenderer* renderer = ArtworkRenderer()) renderer->OwnMaterial();
}

Engine::GameObject* LevelElement::HitPoint() const {
    Engine::GameObject* point = hitPoint.Get();
    return point ? point : &gameObject();
}

void LevelElement::Update() {
    const float target = maxHealth != 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f;
    // The clamp stops a long frame from overshooting: at fillSpeed 3 a 0.5 s frame gives 1.5,
    // which would carry 1 past a target of 0.5 to 0.25.
    const float t = std::clamp(Engine::Time::DeltaTime() * settings->fillSpeed, 0.0f, 1.0f);
    targetHP = targetHP + (target - targetHP) * t;
    SetFade(settings->fillCurve.Evaluate(targetHP));
}

Engine::Routine LevelElement::Fill(int amount) {
    // Comes before the wait, so LevelView can read the new Health right after starting the
    // routine.
    health = std::max(health - amount, 0);
    co_await Engine::WaitForSeconds{0.5f};
}

Engine::Routine LevelElement::Reveal() {
    SetFade(0);
    if (animator) animator->SetTrigger(Appear);
    co_await Engine::WaitForSeconds{revealDuration};
}

void LevelElement::Celebrate() {
    if (animate && animator) animator->SetTrigger(Celebrate1);
}

void LevelElement::SetFade(float amount) {
    if (Engine::SpriteRenderer* renderer = fadeRenderer.Get()) renderer->OwnMaterial().SetFloat(Fadeout, amount);
}

}  // namespace Game
