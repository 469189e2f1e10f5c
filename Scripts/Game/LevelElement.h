#pragma once
// One piece of a level picture: the fill points that arriving tokens use up, and the look that
// eases from untouched to filled. Its artwork stands under a child "Root"; a child "hitPoint"
// marks where tokens fly to.
//
// The element keeps its own state and display only; the picture (LevelView) decides which
// element is filled, when it is revealed and when it celebrates, and owns its routines.
#include "Engine/Anim/Animator.h"
#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Routine.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Scripts/Game/GameSettings.h"

namespace Game {

class LevelElement : public Engine::Component {
public:
    // Authored.
    bool animate = false;      // whether Celebrate plays its animation
    float revealDuration = 0;  // how long Reveal waits after starting the reveal animation
    int maxHealth = 100;
    int order = 0;  // lower is filled first

    static const int Appear;
    static const int Celebrate1;
    static const int Fadeout;  // the material property "_FadeAmount"

    // The fill points left; never below 0. maxHealth from set-up on.
    int Health() const { return health; }
    int Order() const { return order; }
    // The "hitPoint" child; an element without one aims at its own object (see Awake).
    Engine::GameObject* HitPoint() const;
    // The displayed fill fraction: 1 untouched, 0 full; follows Health / maxHealth.
    float TargetHP() const { return targetHP; }
    // The element's own copy of its artwork's material, or nullptr when it has none.
    Engine::SpriteRenderer* FadeRenderer() const { return fadeRenderer.Get(); }

    // Uses up fill points at once, then waits 0.5 s.
    Engine::Routine Fill(int amount);
    // Shows the element as complete and fires "Appear", then waits revealDuration.
    Engine::Routine Reveal();
    // Fires "Celebrate" when the element is animated.
    void Celebrate();
    // Takes the artwork's own material copy now, while the picture is built, so that the element
    // becoming the current one in play allocates nothing; set-up then finds it taken.
    void TakeMaterial();

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<LevelElement>("LevelElement", Field("animate", &LevelElement::animate),
                                              Field("revealDuration", &LevelElement::revealDuration),
                                              Field("maxHealth", &LevelElement::maxHealth),
                                              Field("order", &LevelElement::order));
    }

protected:
    void Awake() override;
    void Update() override;

private:
    void SetFade(float amount);
    // The first sprite under "Root", walking its direct children in order; nullptr without one.
    Engine::SpriteRenderer* ArtworkRenderer() const;

    int health = 0;
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::GameObject> hitPoint;
    // The sprite whose own material copy is this element's "mat".
    Engine::Handle<Engine::SpriteRenderer> fadeRenderer;
    Engine::AssetPtr<GameSettings> settings;
    float targetHP = 1;
};

}  // namespace Game
