#pragma once
// One token on the board: its picture, its selection highlight, the line to its predecessor in a
// chain, its animations, and where the board keeps it.
//
// Token views come from the pool of their kind's template (Pool<TokenView>) and go back there at
// the end of their fade; the board borrows them. Reuse (run by the pool on every hand-out) brings a
// returning token back to its neutral look: masked, default draw order, unselected, opaque, line
// hidden, "FadeOut" cleared, authored size, no shake, no pulse.
#include <array>

#include "Engine/Anim/Animator.h"
#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/Core/Routine.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Scripts/Game/Token.h"
#include "Scripts/Game/Vector2Int.h"
#include "Scripts/Utils/IPooled.h"

namespace Game {

class TokenView : public Engine::Component, public Quenlow::Utils::IPooled {
public:
    // Authored on the template.
    Engine::Handle<Engine::SpriteRenderer> sprite;
    Engine::Handle<Engine::SpriteRenderer> selectionSprite;
    Engine::Handle<Engine::LineRenderer> connectionLine;
    float fadeDuration = 0.5f;    // seconds of game time from FadeOut to the pool
    float bounceDuration = 0.5f;  // what Bounce reports
    float nudgeDuration = 0.24f;  // seconds of game time
    float nudgeDistance = 0.07f;  // the shake's widest swing, in the token's own units

    static const int BounceHash;
    static const int FadeOutHash;

    // The board's simulated position, in its local space; the shown position follows it.
    Engine::Vector3 ComputedPosition() const { return computedPosition; }
    void SetComputedPosition(Engine::Vector3 value) { computedPosition = value; }
    // The grid cell the board keeps the token in.
    Vector2Int Position() const { return position; }
    void SetPosition(Vector2Int value) { position = value; }
    const Engine::AssetPtr<Token>& Config() const { return config; }
    bool IsSelected() const { return isSelected; }
    void SetIsSelected(bool value) { isSelected = value; }
    // True from the board's CreateToken until the token leaves the board (collected, or the
    // board rebuilt); a collected token still fading at the picture is no longer on the board.
    bool IsOnBoard() const { return onBoard; }
    void SetOnBoard(bool value) { onBoard = value; }

    // Gives the token its kind and look; the board calls it right after taking it from the pool.
    void SetUp(const Engine::AssetPtr<Token>& token);
    // Alpha 0.5 on the picture and the highlight, or 1; their colours stay.
    void SetHalfHidden(bool isHidden);
    // Shows or hides the highlight; hiding also hides the line.
    void SetSelected(bool selected);
    // Draws the line from this token to a world point; the points stay until the next call.
    void ConnectTo(Engine::Vector3 point);
    // Grows the picture by this factor over its authored size (1: as authored), for the hint's
    // pulse; the token itself, and so its collider, keeps its size.
    void SetPulse(float factor);
    // Fires "Bounce"; duration receives bounceDuration.
    void Bounce(float& duration);
    // A small sideways shake of the token's picture, nudgeDuration long, that changes nothing
    // else: a touch the board cannot take now (a chain is being collected, tokens fall) is still
    // felt. A nudge already under way goes on rather than starting again.
    void Nudge();
    bool IsNudging() const { return nudging; }
    // Frees the token from sprite masks and draws it one step above its usual order: it leaves
    // the board for the picture.
    void DisableMask();
    // Starts FadeOutRoutine on the token itself.
    void FadeOut();
    // Sets "FadeOut", waits fadeDuration and returns the token to its pool. Deactivation (the
    // pool's, or the controller's release of every token) stops it, so no token returns twice.
    Engine::Routine FadeOutRoutine();

    // IPooled
    int PrefabId() const override { return prefabId; }
    void SetPrefabId(int id) override { prefabId = id; }
    bool IsInUse() const override { return inUse; }
    void SetInUse(bool value) override { inUse = value; }
    void Reuse() override;
    void Init() override {}
    void OnCleanUp() override {}
    // Both the pool's and the engine's: nothing to clean up.
    void OnDestroy() override {}

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<TokenView>(
            "TokenView", Field("sprite", &TokenView::sprite), Field("selectionSprite", &TokenView::selectionSprite),
            Field("connectionLine", &TokenView::connectionLine), Field("fadeDuration", &TokenView::fadeDuration),
            Field("bounceDuration", &TokenView::bounceDuration), Field("nudgeDuration", &TokenView::nudgeDuration),
            Field("nudgeDistance", &TokenView::nudgeDistance));
    }

protected:
    void Awake() override;

private:
    Engine::Routine NudgeRoutine();

    Engine::Vector3 computedPosition{};
    Vector2Int position{};
    Engine::AssetPtr<Token> config;
    Engine::Handle<Engine::Animator> animator;
    std::array<Engine::Vector3, 2> linePositions{};
    int defaultSortingOrder = 0;
    // The token's own authored scale: the flight to the picture shrinks the token object, and a
    // reused token must not keep the size it arrived with.
    Engine::Vector3 defaultScale = Engine::Vector3::One();
    Engine::Vector3 spriteScale = Engine::Vector3::One();  // the picture's authored size
    Engine::Handle<Engine::GameObject> root;
    // A copy of a live token belongs to no pool and no board, and is neither selected nor shaking:
    // its nudge routine stays with the original.
    Engine::NotCopied<int> prefabId;
    Engine::NotCopied<bool> inUse;
    Engine::NotCopied<bool> isSelected;
    Engine::NotCopied<bool> onBoard;
    Engine::NotCopied<bool> nudging;
};

// The two entry points of the token-view pools.
class PoolDisposal {
public:
    PoolDisposal() = delete;
    // Forgets every token-view pool; runs by itself when the program loads, before any scene.
    static void DisposeAll();
    static void ReleaseAll();
};

}  // namespace Game
