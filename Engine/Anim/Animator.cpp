/*
 * Turns parameter values and elapsed time into poses on an object and its children. Prepare lays
 * out one value per controller parameter and one binding per animated target and channel, and the
 * other methods index both by the prepared controller's numbering, so it has to succeed first.
 * Each Update advances the clock, may change state, then has Apply evaluate the state's curves. A
 * binding passes through Begin, which records the rest value, Write, which combines that rest with
 * the curve, and Restore, which puts the rest back.
 */
#include "Engine/Anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/SpriteRenderer.h"

namespace Engine {
namespace {

// Walks one child name per step: "Body/Face" finds "Body", then "Face" below it. An empty path
// gives the starting object itself, and the first name without a child ends the walk with null.
GameObject* FindPath(GameObject& from, std::string_view path) {
    GameObject* at = &from;
    while (at != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

// The sprites on target and below it, in a list kept for the whole run (main thread only), so
// that gathering them when a state begins allocates nothing once it has grown.
const std::vector<SpriteRenderer*>& SpritesUnder(const GameObject& target) {
    // Every call refills this one list, so a caller must finish with the returned reference before
    // calling again.
    static std::vector<SpriteRenderer*> found;
    found.clear();
    target.GetComponentsInChildren(found, true);
    return found;
}

}  // namespace

Animator::Match::Match(const Match& other) : prepared(other.prepared), values(other.values) {
    if (!prepared) return;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (prepared->parameters[i].type == AnimatorParameterType::Trigger) values[i] = 0;
    // Fresh bindings rather than copied ones: the original's point at its own objects and hold its
    // rest values, and the copy has to gather its own in Begin.
    bindings.resize(prepared->Bindings().size());
}

// Does its work only when the controller differs from the one last matched, so callers can run it
// freely on every use. False means there is no controller and nothing may be indexed.
bool Animator::Prepare() {
    if (match.prepared == controller) return match.prepared != nullptr;
    // Must come before match.prepared changes, because Restore looks up each binding's channel in
    // the old controller.
    RestoreAll();
    std::vector<std::uint8_t> next;
    // Nothing to carry over from a first match: fill the list in place, in the room it has.
    if (!match.prepared) {
        // Emptying match.values is harmless here: with nothing prepared, ParameterIndex answers -1
        // below and the old values are not read.
        next.swap(match.values);
        next.clear();
    }
    if (controller) {
        for (const AnimatorParameter& parameter : controller->parameters) {
            // Only a bool takes its declared start value; a trigger starts unset whatever the
            // parameter says.
            std::uint8_t value = parameter.type == AnimatorParameterType::Bool && parameter.value;
            // A flag of the same name keeps what the game set under the previous controller.
            if (const int old = ParameterIndex(StringToHash(parameter.name));
                old >= 0 && parameter.type == AnimatorParameterType::Bool &&
                match.prepared->parameters[static_cast<std::size_t>(old)].type == AnimatorParameterType::Bool)
                value = match.values[static_cast<std::size_t>(old)];
            next.push_back(value);
        }
    }
    match.values = std::move(next);
    match.prepared = controller;
    match.bindings.assign(match.prepared ? match.prepared->Bindings().size() : 0, BindingState{});
    // Without a controller the 0 names no state, which is why CurrentState checks match.prepared
    // before indexing.
    state = match.prepared ? match.prepared->DefaultStateIndex() : 0;
    time = 0;
    justEntered = true;
    return match.prepared != nullptr;
}

int Animator::ParameterIndex(int id) const { return match.prepared ? match.prepared->FindParameter(id) : -1; }

// The value is a flag, not a count: two calls before the next Update fire one transition. It stays
// set until a transition uses it, ResetTrigger clears it or the animator is disabled or enabled.
void Animator::SetTrigger(int id) {
    if (!IsActiveAndEnabled() || !Prepare()) return;
    const int index = ParameterIndex(id);
    if (index >= 0 &&
        match.prepared->parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Trigger)
        match.values[static_cast<std::size_t>(index)] = 1;
}

void Animator::ResetTrigger(int id) {
    if (!Prepare()) return;
    const int index = ParameterIndex(id);
    if (index >= 0 &&
        match.prepared->parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Trigger)
        match.values[static_cast<std::size_t>(index)] = 0;
}

void Animator::SetBool(int id, bool value) {
    if (!Prepare()) return;
    const int index = ParameterIndex(id);
    if (index >= 0 && match.prepared->parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Bool)
        match.values[static_cast<std::size_t>(index)] = value;
}

bool Animator::GetBool(int id) const {
    // Before the first use the flags are the controller's start values.
    if (match.prepared != controller) {
        if (!controller) return false;
        const int index = controller->FindParameter(id);
        if (index < 0) return false;
        const AnimatorParameter& parameter = controller->parameters[static_cast<std::size_t>(index)];
        if (parameter.type != AnimatorParameterType::Bool) return false;
        // Being const, this cannot call Prepare, so it applies the same carry-over rule: a bool of
        // the same name in the previous controller wins over the new start value. The answer is
        // therefore the same before and after the swap is taken up.
        if (match.prepared) {
            const int old = match.prepared->FindParameter(id);
            if (old >= 0 &&
                match.prepared->parameters[static_cast<std::size_t>(old)].type == AnimatorParameterType::Bool)
                return match.values[static_cast<std::size_t>(old)] != 0;
        }
        return parameter.value;
    }
    const int index = ParameterIndex(id);
    return index >= 0 &&
           match.prepared->parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Bool &&
           match.values[static_cast<std::size_t>(index)] != 0;
}

std::string_view Animator::CurrentState() const {
    if (!match.prepared) return {};
    return match.prepared->states[static_cast<std::size_t>(state)].name;
}

void Animator::OnEnable() {
    if (!Prepare()) return;
    // A pooled object is first enabled when its pool makes it; later enables find the room there.
    ReserveSprites();
    for (std::size_t i = 0; i < match.values.size(); ++i)
        if (match.prepared->parameters[i].type == AnimatorParameterType::Trigger) match.values[i] = 0;
    // Prepare resets the state only when the controller has changed, so an ordinary re-enable has
    // to start over here.
    Enter(match.prepared->DefaultStateIndex());
    justEntered = true;
}

void Animator::OnDisable() {
    RestoreAll();
    // The loop goes by the prepared controller, not the assigned one, since the values are laid
    // out for it; with none prepared it does not run.
    for (std::size_t i = 0; match.prepared && i < match.values.size(); ++i)
        if (match.prepared->parameters[i].type == AnimatorParameterType::Trigger) match.values[i] = 0;
}

// Leaves the bindings alone, so that Apply can keep those the new state also moves and restore the
// rest. Time past the old state's end is dropped: leaving a 0.5 s state at 0.52 s starts the next
// at 0, not 0.02.
void Animator::Enter(int index) {
    state = index;
    time = 0;
}

void Animator::Update() {
    if (!Prepare()) return;
    const AnimatorController& c = *match.prepared;
    // The first Update after a start adds no time, so the pose at time 0 is shown.
    if (!justEntered) time += Time::DeltaTime();
    justEntered = false;

    const AnimatorState& playing = c.states[static_cast<std::size_t>(state)];
    const int next = c.Compiled(state).next;
    // The timed move comes first, so the transitions below are tested against the state it led to.
    if (!playing.loop && next >= 0 && time >= playing.duration) Enter(next);

    // List order is priority: the first transition that holds is taken and ends the search.
    for (const AnimatorController::CompiledTransition& transition : c.CompiledTransitions()) {
        if (transition.from >= 0 && transition.from != state) continue;
        // A transition from any state back into the current one needs a trigger; otherwise a flag
        // left true would restart the state on every frame.
        if (transition.from < 0 && transition.to == state && !transition.waitsForTrigger) continue;
        const bool holds = std::all_of(transition.conditions.begin(), transition.conditions.end(), [&](const auto& k) {
            const bool set = match.values[static_cast<std::size_t>(k.parameter)] != 0;
            return k.trigger ? set : set == k.value;
        });
        if (!holds) continue;
        // Triggers are used up only once the whole transition holds. One whose companion flag is
        // still false stays set and can fire in a later Update.
        for (const auto& k : transition.conditions)
            if (k.trigger) match.values[static_cast<std::size_t>(k.parameter)] = 0;
        // This frame shows the new state's first pose; its time runs from the next frame.
        Enter(transition.to);
        break;
    }
    Apply();
}

void Animator::Apply() {
    const AnimatorController& c = *match.prepared;
    const AnimatorState& playing = c.states[static_cast<std::size_t>(state)];
    float at = time;
    // A loop wraps, so 5 s into a 2 s state reads the curves at 1 s; other states hold their last
    // pose. The duration test keeps fmod from dividing by zero, which would give NaN.
    if (playing.loop && playing.duration > 0)
        at = std::fmod(at, playing.duration);
    else
        at = std::min(at, playing.duration);

    // Stamps this pass, so that bindings the current state did not touch can be told apart below
    // without clearing a mark on each first.
    ++applyCount;
    for (const AnimatorController::CompiledTrack& track : c.Compiled(state).tracks) {
        const auto index = static_cast<std::size_t>(track.binding);
        BindingState& binding = match.bindings[index];
        // A binding already moving keeps its first rest value across states. Taking it again in
        // mid-bounce, say at scale 1.2 over a rest of 1, would make 1.2 the new rest and the
        // object would drift.
        if (!binding.moving) Begin(index);
        binding.usedAt = applyCount;
        Write(index, playing.tracks[static_cast<std::size_t>(track.track)].curve.Evaluate(at));
    }
    for (std::size_t i = 0; i < match.bindings.size(); ++i)
        if (match.bindings[i].moving && match.bindings[i].usedAt != applyCount) Restore(i);
}

void Animator::Begin(std::size_t index) {
    const AnimatorController::Binding& key = match.prepared->Bindings()[index];
    BindingState& binding = match.bindings[index];
    // Set even if the path leads nowhere, so the search is not repeated each frame; Write then
    // does nothing for the null target.
    binding.moving = true;
    GameObject* target = FindPath(gameObject(), key.target);
    binding.target = target;
    binding.sprites.clear();
    if (target == nullptr) {
        if (!binding.reported)
            Log::Warning(fmt::format("Animator on \"{0}\": no object \"{1}\" for controller \"{2}\"",
                                     gameObject().Name(), key.target, match.prepared->Name()));
        // Once per path: the other channels of the same target would only repeat it.
        for (std::size_t i = 0; i < match.bindings.size(); ++i)
            if (match.prepared->Bindings()[i].target == key.target) match.bindings[i].reported = true;
        return;
    }
    switch (key.channel) {
        case AnimatedChannel::ScaleX: binding.rest = target->LocalScale().x; break;
        case AnimatedChannel::ScaleY: binding.rest = target->LocalScale().y; break;
        case AnimatedChannel::PositionX: binding.rest = target->LocalPosition().x; break;
        case AnimatedChannel::PositionY: binding.rest = target->LocalPosition().y; break;
        case AnimatedChannel::Rotation: binding.rest = target->LocalRotation(); break;
        case AnimatedChannel::Alpha:
            // Each sprite keeps its own alpha, so differently dimmed sprites fade in proportion.
            // Sprites added below the target after this point are not faded until the binding
            // begins again.
            for (SpriteRenderer* sprite : SpritesUnder(*target)) binding.sprites.push_back({sprite, sprite->color.a});
            break;
    }
}

void Animator::ReserveSprites() {
    for (std::size_t i = 0; i < match.bindings.size(); ++i) {
        const AnimatorController::Binding& key = match.prepared->Bindings()[i];
        if (key.channel != AnimatedChannel::Alpha) continue;
        // A path that finds nothing is passed over quietly; Begin gives the warning if a state
        // comes to use it.
        if (const GameObject* target = FindPath(gameObject(), key.target))
            match.bindings[i].sprites.reserve(SpritesUnder(*target).size());
    }
}

// Scale and alpha curves multiply the rest value, while position and rotation curves add to it:
// rest scale 0.5 with value 1.2 gives 0.6, rest position 3 with value 0.25 gives 3.25. Vectors are
// read back first so that the other axes keep what they currently hold.
void Animator::Write(std::size_t index, float value) {
    BindingState& binding = match.bindings[index];
    GameObject* target = binding.target.Get();
    if (target == nullptr) return;
    switch (match.prepared->Bindings()[index].channel) {
        case AnimatedChannel::ScaleX: {
            Vector3 scale = target->LocalScale();
            scale.x = binding.rest * value;
            target->SetLocalScale(scale);
            break;
        }
        case AnimatedChannel::ScaleY: {
            Vector3 scale = target->LocalScale();
            scale.y = binding.rest * value;
            target->SetLocalScale(scale);
            break;
        }
        case AnimatedChannel::PositionX: {
            Vector3 position = target->LocalPosition();
            position.x = binding.rest + value;
            target->SetLocalPosition(position);
            break;
        }
        case AnimatedChannel::PositionY: {
            Vector3 position = target->LocalPosition();
            position.y = binding.rest + value;
            target->SetLocalPosition(position);
            break;
        }
        case AnimatedChannel::Rotation: target->SetLocalRotation(binding.rest + value); break;
        case AnimatedChannel::Alpha:
            for (const SpriteRest& rest : binding.sprites)
                if (SpriteRenderer* sprite = rest.sprite.Get())
                    sprite->color.a = std::clamp(rest.alpha * value, 0.0f, 1.0f);
            break;
    }
}

void Animator::Restore(std::size_t index) {
    BindingState& binding = match.bindings[index];
    binding.moving = false;
    // Alpha is put back directly, since Write would clamp a rest value outside 0 to 1.
    if (match.prepared->Bindings()[index].channel == AnimatedChannel::Alpha) {
        for (const SpriteRest& rest : binding.sprites)
            if (SpriteRenderer* sprite = rest.sprite.Get()) sprite->color.a = rest.alpha;
        binding.sprites.clear();
    } else {
        const bool scale = match.prepared->Bindings()[index].channel == AnimatedChannel::ScaleX ||
                           match.prepared->Bindings()[index].channel == AnimatedChannel::ScaleY;
        // Writes the value that changes nothing, 1 for a factor and 0 for an offset, which leaves
        // exactly the rest.
        Write(index, scale ? 1.0f : 0.0f);
    }
    // Cleared last because Write still needs the target; the next Begin searches for the path
    // afresh.
    binding.target = nullptr;
}

// Relies on match.prepared still being the controller the bindings were made for.
void Animator::RestoreAll() {
    if (!match.prepared) return;
    for (std::size_t i = 0; i < match.bindings.size(); ++i)
        if (match.bindings[i].moving) Restore(i);
}

}  // namespace Engine
