#pragma once
// What an Animator plays: parameters, states that each play one small clip, and the transitions
// between them. A JSON asset shared by every animator that names it; read-only once loaded.
//
//   {"parameters":[{"name":"Bounce","type":"Trigger"},{"name":"FadeOut","type":"Bool"}],
//    "defaultState":"Idle",
//    "states":[
//      {"name":"Idle"},
//      {"name":"Bounce","duration":0.5,"next":"Idle",
//       "tracks":[{"target":"Root","property":"Scale","curve":{"keys":[{"time":0,"value":1},
//                 {"time":0.15,"value":1.3},{"time":0.5,"value":1}]}}]},
//      {"name":"Fade","duration":0.5,
//       "tracks":[{"target":"Root","property":"Alpha","curve":{"keys":[...]}}]}],
//    "transitions":[
//      {"from":"*","to":"Fade","conditions":[{"parameter":"FadeOut","value":true}]},
//      {"from":"Fade","to":"Idle","conditions":[{"parameter":"FadeOut","value":false}]},
//      {"from":"Idle","to":"Bounce","conditions":[{"parameter":"Bounce"}]}]}
//
// Parameters: a Trigger is set by SetTrigger and stays set until a transition that names it is
// taken (which consumes it) or it is reset; a Bool holds its value (`value` is the start value).
//
// States: `duration` seconds of game time. Each track moves one property of the object at `target`
// (child names below the animator's object, "Root/Star"; "" is the object itself) by its curve,
// evaluated at the state's time in seconds. A `loop` state wraps around; any other state, once its
// time reaches `duration`, goes to `next` if it names a state and otherwise holds its last pose.
// `defaultState` (the first state when empty) is where an animator starts each time it is enabled.
//
// Properties are relative to the rest value, the value the property had when a state began moving
// it, so one clip suits objects of any size, place and colour:
//   Scale, ScaleX, ScaleY   multiply the local scale (Scale: x and y alike);
//   PositionX, PositionY    are added to the local position, in the parent's units;
//   Rotation                is added to the local rotation, in degrees counter-clockwise;
//   Alpha                   multiplies the colour alpha of every sprite renderer on the target and
//                           below it (the result is kept within 0..1).
// A property that the next state does not move goes back to its rest value.
//
// Transitions are checked in listed order and the first whose conditions all hold is taken, at most
// one per frame. `from` is a state's name or "*" for any state. A condition names a parameter: a
// Trigger must be set, a Bool must equal `value` (true when left out). Every transition needs a
// condition; a clip's end is `next`. An any-state transition does not lead into the state already
// playing unless it waits for a trigger: a flag that stays true must not restart its clip every
// frame, while a trigger fired again replays it.
//
// Bad content (an unknown state or parameter, a trigger waited for as false, two tracks on
// one property of one target, a negative duration) fails the load with the file and the field.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Assets/AnimationCurve.h"
#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"

namespace Engine {

class ReadContext;

enum class AnimatorParameterType { Trigger, Bool };

template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr std::array values{std::pair{"Trigger", AnimatorParameterType::Trigger},
                                       std::pair{"Bool", AnimatorParameterType::Bool}};
};

enum class AnimatedProperty { Scale, ScaleX, ScaleY, PositionX, PositionY, Rotation, Alpha };

template <>
struct EnumNames<AnimatedProperty> {
    static constexpr std::array values{
        std::pair{"Scale", AnimatedProperty::Scale},         std::pair{"ScaleX", AnimatedProperty::ScaleX},
        std::pair{"ScaleY", AnimatedProperty::ScaleY},       std::pair{"PositionX", AnimatedProperty::PositionX},
        std::pair{"PositionY", AnimatedProperty::PositionY}, std::pair{"Rotation", AnimatedProperty::Rotation},
        std::pair{"Alpha", AnimatedProperty::Alpha}};
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool value = false;

    static constexpr auto Describe() {
        return Engine::Describe<AnimatorParameter>("AnimatorParameter", Field("name", &AnimatorParameter::name),
                                                   Field("type", &AnimatorParameter::type),
                                                   Field("value", &AnimatorParameter::value));
    }
};

struct AnimationTrack {
    std::string target;
    AnimatedProperty property = AnimatedProperty::Scale;
    AnimationCurve curve;

    static constexpr auto Describe() {
        return Engine::Describe<AnimationTrack>("AnimationTrack", Field("target", &AnimationTrack::target),
                                                Field("property", &AnimationTrack::property),
                                                Field("curve", &AnimationTrack::curve));
    }
};

struct AnimatorState {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::string next;
    std::vector<AnimationTrack> tracks;

    static constexpr auto Describe() {
        return Engine::Describe<AnimatorState>("AnimatorState", Field("name", &AnimatorState::name),
                                               Field("duration", &AnimatorState::duration),
                                               Field("loop", &AnimatorState::loop), Field("next", &AnimatorState::next),
                                               Field("tracks", &AnimatorState::tracks));
    }
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;

    static constexpr auto Describe() {
        return Engine::Describe<AnimatorCondition>("AnimatorCondition",
                                                   Field("parameter", &AnimatorCondition::parameter),
                                                   Field("value", &AnimatorCondition::value));
    }
};

struct AnimatorTransition {
    std::string from = "*";
    std::string to;
    std::vector<AnimatorCondition> conditions;

    static constexpr auto Describe() {
        return Engine::Describe<AnimatorTransition>("AnimatorTransition", Field("from", &AnimatorTransition::from),
                                                    Field("to", &AnimatorTransition::to),
                                                    Field("conditions", &AnimatorTransition::conditions));
    }
};

// A parameter's identity: FNV-1a of its name, the same in every run and computable at compile time.
constexpr int AnimatorParameterHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// One animated number of one object. Scale tracks move two channels.
enum class AnimatedChannel { ScaleX, ScaleY, PositionX, PositionY, Rotation, Alpha };

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // The controller in the form the animator runs, filled in by AfterRead: names resolved to
    // indices, each distinct (target, channel) pair a binding the animator keeps a rest value for.
    struct Binding {
        std::string target;
        AnimatedChannel channel;
    };
    struct CompiledTrack {
        int binding;
        int track;  // index into the state's tracks, for the curve
    };
    struct CompiledState {
        std::vector<CompiledTrack> tracks;
        int next = -1;
    };
    struct CompiledCondition {
        int parameter;
        bool value;
        bool trigger;
    };
    struct CompiledTransition {
        int from = -1;  // -1: any state
        int to = 0;
        bool waitsForTrigger = false;
        std::vector<CompiledCondition> conditions;
    };

    int DefaultStateIndex() const { return defaultIndex; }
    // Parameter index by hash (Animator::StringToHash), or -1.
    int FindParameter(int hash) const;
    int FindState(std::string_view name) const;
    const std::vector<Binding>& Bindings() const { return bindings; }
    const CompiledState& Compiled(int state) const { return compiledStates[static_cast<std::size_t>(state)]; }
    const std::vector<CompiledTransition>& CompiledTransitions() const { return compiledTransitions; }

    // Checks the content and compiles it; a fault fails through the context, naming the field.
    void AfterRead(const ReadContext& context);

    static constexpr auto Describe() {
        return Engine::Describe<AnimatorController>(
            "AnimatorController", Field("parameters", &AnimatorController::parameters),
            Field("defaultState", &AnimatorController::defaultState), Field("states", &AnimatorController::states),
            Field("transitions", &AnimatorController::transitions));
    }

private:
    std::vector<int> parameterHashes;
    int defaultIndex = 0;
    std::vector<Binding> bindings;
    std::vector<CompiledState> compiledStates;
    std::vector<CompiledTransition> compiledTransitions;
};

}  // namespace Engine
