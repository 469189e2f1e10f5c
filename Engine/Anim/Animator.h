#pragma once
// Plays an AnimatorController on its object and the object's children: triggers and bool flags pick
// states, and each state's small keyframed clip moves scale, position, rotation and sprite alpha.
//
//   static const int BounceHash = Engine::Animator::StringToHash("Bounce");
//   animator->SetTrigger(BounceHash);       // the token bounces from its next frame on
//   animator->SetBool("FadeOut", true);     // fades and holds faded until the flag is false again
//
// Time: the animator advances in game time, once per frame in its Update. A parameter change is
// seen by the next Update, which takes at most one transition and shows the new state's first pose.
//
// Parameters that the controller does not declare, or calls with no controller, are ignored
// silently (GetBool then reads false), so game code may set flags that only some content uses.
//
// While inactive (object inactive or component disabled): bool flags are still stored, since the
// game sets them on pooled objects before they come back (a token reused after a fade clears
// "FadeOut" while it waits in its pool). Triggers are dropped: they stand for a moment of play, and
// a bounce fired at a hidden token must not play whenever the token is next shown.
// Each time it is enabled the animator starts over in the controller's default state, with no
// trigger set; when it is disabled it puts every property it was moving back to its rest value,
// so a pooled object comes back with its authored look.
//
// Properties the current state does not move are left alone: game code owns them (a dimmed
// token's alpha) until a state moves them. A target path that leads to no object is reported once
// per animator as a warning and its tracks do nothing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "Engine/Anim/AnimatorController.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/Render/SpriteRenderer.h"

namespace Engine {

class ReadContext;

class Animator : public Component {
public:
    AssetPtr<AnimatorController> controller;

    // The identity of a parameter name, the same for the whole run (and between runs).
    static constexpr int StringToHash(std::string_view name) { return AnimatorParameterHash(name); }

    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

    // The state playing now ("" without a controller) and its time in seconds.
    std::string_view CurrentState() const;
    float StateTime() const { return time; }

    static constexpr auto Describe() {
        return Engine::Describe<Animator>("Animator", Field("controller", &Animator::controller));
    }
    // Read from content (a template, which never plays): matches the controller at once, so its
    // copies are made with room for all they play and make none when first shown in play.
    void AfterRead(const ReadContext&) { Prepare(); }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    // One (target, channel) of the controller, as this animator's objects stand.
    struct SpriteRest {
        Handle<SpriteRenderer> sprite;
        float alpha = 1;
    };
    struct BindingState {
        Handle<GameObject> target;
        float rest = 0;
        std::vector<SpriteRest> sprites;  // Alpha only
        std::uint32_t usedAt = 0;
        bool moving = false;
        bool reported = false;
    };

    // Matches the parameter values and bindings to the controller, which content may swap.
    bool Prepare();
    int ParameterIndex(int id) const;
    void Enter(int state);
    void Apply();
    void Begin(std::size_t binding);
    // Room in each alpha track's sprite list for the sprites it would gather now, so that a state
    // beginning later allocates nothing.
    void ReserveSprites();
    void Write(std::size_t binding, float value);
    void Restore(std::size_t binding);
    void RestoreAll();

    // What the animator has made of its controller. A copy has the original's flags and starts over
    // like a newly enabled animator: triggers belong to the original's moment, and so do the tracks.
    struct Match {
        AssetPtr<AnimatorController> prepared;
        std::vector<std::uint8_t> values;  // per parameter: a trigger is set, a bool is true
        std::vector<BindingState> bindings;

        Match() = default;
        Match(const Match& other);
    };

    Match match;
    NotCopied<int> state;
    NotCopied<float> time;
    NotCopied<std::uint32_t> applyCount;
    NotCopied<bool> justEntered;
};

}  // namespace Engine
