#pragma once
// A keyframed curve: the easing of flights, fills and panel animations.
//
// Between two keys the value follows a cubic Hermite segment whose slopes are the first key's
// outTangent and the second key's inTangent (value per unit of time). An infinite tangent on
// either side makes the segment a step: it holds the first key's value. Before the first key and
// after the last the curve is clamped to their values; a curve without keys is 0 everywhere.
//
// As content (a .json asset or inline in a record):
//     {"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":2},{"time":1,"value":1}]}
// Keys are kept in order of time.
#include <span>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"

namespace Engine {

class ReadContext;

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    static constexpr auto Describe() {
        return Engine::Describe<Keyframe>("Keyframe", Field("time", &Keyframe::time), Field("value", &Keyframe::value),
                                          Field("inTangent", &Keyframe::inTangent),
                                          Field("outTangent", &Keyframe::outTangent));
    }
};

class AnimationCurve : public Asset {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // From (t0, v0) to (t1, v1) with flat ends: slow in, slow out.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    std::span<const Keyframe> Keys() const { return keys; }
    // Inserts the key at its place in time; returns its index.
    int AddKey(Keyframe key);

    void AfterRead(const ReadContext& context);
    static constexpr auto Describe() {
        return Engine::Describe<AnimationCurve>("AnimationCurve", Field("keys", &AnimationCurve::keys));
    }

private:
    std::vector<Keyframe> keys;
};

}  // namespace Engine
