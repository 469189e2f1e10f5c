/*
 * Drives a token's look through one stay outside the pool. Awake records the authored draw order
 * and scales, SetUp applies a kind's colours and picture, and the selection, nudge and pulse calls
 * change the look while the token is in play. FadeOut ends the stay by releasing the token to its
 * pool, and Reuse undoes what the earlier stay changed. A new visual change here therefore needs
 * its counterpart in Reuse.
 */
#include "Scripts/Game/TokenView.h"

#include <cmath>
#include <numbers>

#include "Engine/Anim/Animator.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Scripts/Utils/Pool.h"
#include "Scripts/Utils/Utils.h"

namespace Game {

const int TokenView::BounceHash = Engine::Animator::StringToHash("Bounce");
const int TokenView::FadeOutHash = Engine::Animator::StringToHash("FadeOut");

namespace {
// Pools of an earlier run must not leak into this one; this file is linked wherever tokens are.
struct PoolDisposalStartup {
    // The constructor of the object below registers the hook during static initialisation, so no
    // other code has to call it.
    PoolDisposalStartup() { Engine::LoadHooks::Add(Engine::LoadStage::Earliest, &PoolDisposal::DisposeAll); }
};
const PoolDisposalStartup startup;

void SetAlpha(Engine::SpriteRenderer* renderer, float alpha) {
    if (renderer) renderer->color.a = alpha;
}
}  // namespace

// Must run before anything alters the sorting order or the scales, since Reuse and SetPulse take
// the values read here as the authored ones.
void TokenView::Awake() {
    animator = gameObject().GetComponent<Engine::Animator>();
    if (sprite) {
        defaultSortingOrder = sprite->sortingOrder;
        spriteScale = sprite->gameObject().LocalScale();
    }
    defaultScale = gameObject().LocalScale();
    root = gameObject().FindChild("Root");
}

void TokenView::SetUp(const Engine::AssetPtr<Token>& token) {
    config = token;
    if (!token) return;
    if (connectionLine) connectionLine->colorGradient = token->color;
    if (selectionSprite) {
        // A gradient without colour keys leaves the highlight white.
        const auto keys = token->color.ColorKeys();
        selectionSprite->color = keys.empty() ? Engine::Color::White() : keys.front().color;
    }
    if (!token->randomSprites.empty() && sprite)
        sprite->sprite = Quenlow::Core::Utils::Utils::Random(token->randomSprites);
}

void TokenView::SetHalfHidden(bool isHidden) {
    const float alpha = isHidden ? 0.5f : 1.0f;
    SetAlpha(sprite.Get(), alpha);
    SetAlpha(selectionSprite.Get(), alpha);
}

void TokenView::SetSelected(bool selected) {
    isSelected = selected;
    if (selectionSprite) selectionSprite->SetEnabled(selected);
    if (!selected && connectionLine) connectionLine->SetEnabled(false);
}

void TokenView::ConnectTo(Engine::Vector3 point) {
    if (!connectionLine) return;
    connectionLine->SetEnabled(true);
    linePositions = {gameObject().Position(), point};
    connectionLine->SetPositions(linePositions);
}

void TokenView::SetPulse(float factor) {
    // Multiplies the authored scale and not the current one, so repeated calls do not add up: 1.1
    // twice is still 1.1.
    if (sprite) sprite->gameObject().SetLocalScale({spriteScale.x * factor, spriteScale.y * factor, spriteScale.z});
}

void TokenView::Bounce(float& duration) {
    duration = bounceDuration;
    if (animator) animator->SetTrigger(BounceHash);
}

void TokenView::Nudge() {
    if (nudging || !root) return;
    StartRoutine(NudgeRoutine());
}

// Two and a half swings that die away, on the picture's root only: the token's own position is
// the board's, and the bounce and the fade animate the root's scale and alpha, not its place.
Engine::Routine TokenView::NudgeRoutine() {
    nudging = true;
    float elapsed = 0;
    while (elapsed < nudgeDuration && root) {
        const float t = elapsed / nudgeDuration;
        // The sine's argument runs to 5 pi, which is two and a half periods, while 1 - t shrinks
        // the swing. With the default distance, t = 0.1 gives 0.07 * 0.9 * sin(pi / 2) = 0.063.
        const float swing = nudgeDistance * (1 - t) * std::sin(t * 5 * std::numbers::pi_v<float>);
        root->SetLocalPosition({swing, 0, 0});
        co_await Engine::NextFrame{};
        elapsed += Engine::Time::DeltaTime();
    }
    // The last swing drawn is short of t = 1, so the root is put back exactly.
    if (root) root->SetLocalPosition(Engine::Vector3{});
    nudging = false;
}

void TokenView::DisableMask() {
    if (sprite) {
        sprite->maskInteraction = Engine::SpriteMaskInteraction::None;
        // Counted from the default and not the current order, so a second call adds nothing.
        sprite->sortingOrder = defaultSortingOrder + 1;
    }
    if (selectionSprite) selectionSprite->maskInteraction = Engine::SpriteMaskInteraction::None;
}

void TokenView::FadeOut() { StartRoutine(FadeOutRoutine()); }

Engine::Routine TokenView::FadeOutRoutine() {
    if (animator) animator->SetBool(FadeOutHash, true);
    co_await Engine::WaitForSeconds{fadeDuration};
    Quenlow::Utils::Pool<TokenView>::Release(*this);
}

void TokenView::Reuse() {
    if (selectionSprite) selectionSprite->maskInteraction = Engine::SpriteMaskInteraction::VisibleOutsideMask;
    if (sprite) {
        sprite->maskInteraction = Engine::SpriteMaskInteraction::VisibleOutsideMask;
        sprite->sortingOrder = defaultSortingOrder;
    }
    SetSelected(false);
    SetHalfHidden(false);
    if (animator) animator->SetBool(FadeOutHash, false);
    SetAlpha(sprite.Get(), 1);
    SetAlpha(selectionSprite.Get(), 1);
    if (connectionLine) connectionLine->SetEnabled(false);
    if (root) {
        root->SetLocalScale(Engine::Vector3::One());
        root->SetLocalPosition(Engine::Vector3{});
    }
    // A nudge stopped by deactivation never reaches its last line, and a flag left set would make
    // Nudge refuse from then on.
    nudging = false;
    SetPulse(1);
    gameObject().SetLocalScale(defaultScale);
    onBoard = false;
}

void PoolDisposal::DisposeAll() { Quenlow::Utils::Pool<TokenView>::Dispose(); }

void PoolDisposal::ReleaseAll() { Quenlow::Utils::Pool<TokenView>::ReleaseAll(); }

}  // namespace Game
