/*
 * Checks a loaded controller and compiles it from names to indices, so that playback can work from
 * tables instead of comparing strings. AfterRead does the work in a fixed order: parameters first,
 * because transition conditions look them up by hash, then states with their tracks, then the
 * default state, then transitions. The two Find methods serve both this pass and later callers,
 * with -1 as "not found". Problems go to Fail on a context whose entered scopes spell out the
 * field, and the code after each check relies on that check having passed.
 */
#include "Engine/Anim/AnimatorController.h"

#include <cmath>

#include <fmt/format.h>

#include "Engine/Assets/Json.h"

namespace Engine {
namespace {

// Matches the default of AnimatorTransition::from, so a transition that leaves out "from" applies
// to any state.
constexpr std::string_view AnyState = "*";

// Splits a property into the single numbers it moves, so that overlaps show up: Scale and ScaleX
// on one target share the ScaleX channel. Clearing out first lets the caller reuse one buffer for
// all tracks.
void Channels(AnimatedProperty property, std::vector<AnimatedChannel>& out) {
    out.clear();
    switch (property) {
        case AnimatedProperty::Scale:
            out.push_back(AnimatedChannel::ScaleX);
            out.push_back(AnimatedChannel::ScaleY);
            break;
        case AnimatedProperty::ScaleX: out.push_back(AnimatedChannel::ScaleX); break;
        case AnimatedProperty::ScaleY: out.push_back(AnimatedChannel::ScaleY); break;
        case AnimatedProperty::PositionX: out.push_back(AnimatedChannel::PositionX); break;
        case AnimatedProperty::PositionY: out.push_back(AnimatedChannel::PositionY); break;
        case AnimatedProperty::Rotation: out.push_back(AnimatedChannel::Rotation); break;
        case AnimatedProperty::Alpha: out.push_back(AnimatedChannel::Alpha); break;
    }
}

}  // namespace

// The position in parameterHashes is also the index into parameters, since AfterRead appends one
// hash per parameter in order. During that loop the search sees only the parameters before the
// current one.
int AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < parameterHashes.size(); ++i)
        if (parameterHashes[i] == hash) return static_cast<int>(i);
    return -1;
}

// Returns the lowest matching index, which the duplicate check in AfterRead depends on.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimatorController::AfterRead(const ReadContext& context) {
    // The context is const but its field path is how messages name the place; a copy can walk.
    ReadContext at = context;
    // Everything derived is emptied first, so a second read of the same object does not append to
    // old results or resolve against old hashes.
    parameterHashes.clear();
    bindings.clear();
    compiledStates.clear();
    compiledTransitions.clear();

    {
        auto scope = at.Enter("parameters");
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            auto item = at.Enter(fmt::format("[{0}]", i));
            const std::string& name = parameters[i].name;
            if (name.empty()) at.Fail("a parameter needs a name");
            const int hash = AnimatorParameterHash(name);
            // The hash is not stored yet, so a hit is always an earlier parameter. Two different
            // names can share a 32-bit hash, and since lookups go by hash alone, that is refused
            // as firmly as a repeated name.
            if (const int other = FindParameter(hash); other >= 0)
                at.Fail(parameters[static_cast<std::size_t>(other)].name == name
                            ? fmt::format("parameter \"{0}\" is declared twice", name)
                            : fmt::format("parameters \"{0}\" and \"{1}\" have the same identity; rename one",
                                          parameters[static_cast<std::size_t>(other)].name, name));
            if (parameters[i].type == AnimatorParameterType::Trigger && parameters[i].value)
                at.Fail(fmt::format("trigger \"{0}\" cannot start set", name));
            parameterHashes.push_back(hash);
        }
    }

    {
        auto scope = at.Enter("states");
        if (states.empty()) at.Fail("a controller needs at least one state");
        for (std::size_t i = 0; i < states.size(); ++i) {
            auto item = at.Enter(fmt::format("[{0}]", i));
            const AnimatorState& state = states[i];
            // A state called "*" could not be told apart from the any-state marker in a
            // transition's "from".
            if (state.name.empty() || state.name == AnyState)
                at.Fail(fmt::format("a state needs a name other than \"{0}\"", AnyState));
            // The first match must be the state itself. With Idle, Bounce, Idle the check at index
            // 2 finds 0 and fails.
            if (FindState(state.name) != static_cast<int>(i))
                at.Fail(fmt::format("state \"{0}\" is declared twice", state.name));
        }
        std::vector<AnimatedChannel> channels;
        // A second pass, because "next" may name a state listed later; by now every name is known
        // to be present and unique.
        for (std::size_t i = 0; i < states.size(); ++i) {
            auto item = at.Enter(fmt::format("[{0}]", i));
            const AnimatorState& state = states[i];
            // The finite test is needed beside the sign test: NaN < 0 is false, so NaN would pass
            // the latter.
            if (!std::isfinite(state.duration) || state.duration < 0)
                at.Fail("duration must be a number of seconds, 0 or more");
            CompiledState compiled;
            // An empty "next" leaves compiled.next at -1, meaning no follower. An unknown name
            // gives -1 as well, so it has to fail here or it would pass for that case.
            if (!state.next.empty()) {
                auto field = at.Enter("next");
                compiled.next = FindState(state.next);
                if (compiled.next < 0) at.Fail(fmt::format("there is no state \"{0}\"", state.next));
            }
            auto tracksScope = at.Enter("tracks");
            for (std::size_t t = 0; t < state.tracks.size(); ++t) {
                auto trackScope = at.Enter(fmt::format("[{0}]", t));
                const AnimationTrack& track = state.tracks[t];
                Channels(track.property, channels);
                for (const AnimatedChannel channel : channels) {
                    int binding = -1;
                    // Bindings are shared by all states: a target and channel already seen in an
                    // earlier state keeps its index. If one state scales "Root" by Scale, it gets
                    // bindings 0 (ScaleX) and 1 (ScaleY), and another state's ScaleX track on
                    // "Root" reuses 0.
                    for (std::size_t b = 0; b < bindings.size(); ++b)
                        if (bindings[b].target == track.target && bindings[b].channel == channel)
                            binding = static_cast<int>(b);
                    if (binding < 0) {
                        binding = static_cast<int>(bindings.size());
                        bindings.push_back({track.target, channel});
                    }
                    // Compares within this state only. Different states may move the same binding,
                    // but two tracks of one state would compete for it.
                    for (const CompiledTrack& earlier : compiled.tracks)
                        if (earlier.binding == binding)
                            at.Fail(fmt::format(
                                "\"{0}\" is moved twice on \"{1}\"",
                                EnumNames<AnimatedProperty>::values[static_cast<std::size_t>(track.property)].first,
                                track.target));
                    // Stores the track's index rather than its curve. A Scale track yields two
                    // entries with the same t, so both channels read one curve.
                    compiled.tracks.push_back({binding, static_cast<int>(t)});
                }
            }
            // Appended in the order of states, which is what lets Compiled take a state index.
            compiledStates.push_back(std::move(compiled));
        }
    }

    // Index 0 is valid here because an empty state list has already failed.
    defaultIndex = 0;
    if (!defaultState.empty()) {
        auto scope = at.Enter("defaultState");
        defaultIndex = FindState(defaultState);
        if (defaultIndex < 0) at.Fail(fmt::format("there is no state \"{0}\"", defaultState));
    }

    auto scope = at.Enter("transitions");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        auto item = at.Enter(fmt::format("[{0}]", i));
        const AnimatorTransition& transition = transitions[i];
        CompiledTransition compiled;
        // For "*" the compiled from keeps its initial -1, the any-state value; a misspelt name
        // must therefore fail instead of keeping the -1 from FindState.
        if (transition.from != AnyState) {
            auto field = at.Enter("from");
            compiled.from = FindState(transition.from);
            if (compiled.from < 0) at.Fail(fmt::format("there is no state \"{0}\"", transition.from));
        }
        {
            auto field = at.Enter("to");
            compiled.to = FindState(transition.to);
            if (compiled.to < 0) at.Fail(fmt::format("there is no state \"{0}\"", transition.to));
        }
        // With no conditions, "all conditions hold" would be true at once.
        if (transition.conditions.empty())
            at.Fail("a transition needs a condition (a state's \"next\" follows the end of its clip)");
        auto conditions = at.Enter("conditions");
        for (std::size_t c = 0; c < transition.conditions.size(); ++c) {
            auto conditionScope = at.Enter(fmt::format("[{0}]", c));
            const AnimatorCondition& condition = transition.conditions[c];
            const int parameter = FindParameter(AnimatorParameterHash(condition.parameter));
            // The name is compared too, since an undeclared name may hash to the same value as a
            // declared parameter.
            if (parameter < 0 || parameters[static_cast<std::size_t>(parameter)].name != condition.parameter)
                at.Fail(fmt::format("there is no parameter \"{0}\"", condition.parameter));
            const bool trigger = parameters[static_cast<std::size_t>(parameter)].type == AnimatorParameterType::Trigger;
            if (trigger && !condition.value)
                at.Fail(
                    fmt::format("\"{0}\" is a trigger: it can only be waited for, not be false", condition.parameter));
            // One trigger among the conditions is enough to set this for the whole transition.
            compiled.waitsForTrigger = compiled.waitsForTrigger || trigger;
            compiled.conditions.push_back({parameter, condition.value, trigger});
        }
        // Keeps the listed order, which decides which transition wins when several could be taken.
        compiledTransitions.push_back(std::move(compiled));
    }
}

}  // namespace Engine
