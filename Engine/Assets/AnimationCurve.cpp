/*
 * Builds, sorts and samples keyframed curves. Every way of filling keys leaves them in ascending
 * time, and Evaluate depends on that for its end clamps and its binary search.
 */
#include "Engine/Assets/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "Engine/Assets/Json.h"

namespace Engine {

// The parameter hides the member and has been moved from, hence this->keys. The stable sort leaves
// keys of equal time in the order given.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {
    std::stable_sort(this->keys.begin(), this->keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope becomes 0. From (0, 0) to (2, 1) it is 0.5.
    const float slope = t1 == t0 ? 0 : (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe key) {
    // Finds the first key strictly later, so a key with an existing time goes after those already
    // there.
    const auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                                     [](float time, const Keyframe& k) { return time < k.time; });
    const auto inserted = keys.insert(at, key);
    return static_cast<int>(inserted - keys.begin());
}

// Sorting comes after the check, so the index in a message is the key's place in the content, and
// NaN times never reach the comparison. Tangents are not checked, as infinite ones mark steps.
void AnimationCurve::AfterRead(const ReadContext& context) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!std::isfinite(keys[i].time) || !std::isfinite(keys[i].value))
            context.Fail(fmt::format("key {0} needs a finite time and value", i));
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // NaN compares false with everything, so it would slip past both clamps and the search would
    // return end().
    if (std::isnan(time)) return keys.front().value;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after time; the segment is [next - 1, next].
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // The clamps above ensure a key on either side. Where inner keys share a time, sampling
    // exactly there starts from the last of them, which makes a jump.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Must precede the blend, where an infinite tangent would give infinity or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    // Tangents are slopes per unit of time while t runs from 0 to 1, so span rescales them.
    // EaseInOut(0, 0, 2, 10) at 0.5 has t = 0.25 and h01 = 0.15625, giving 1.5625.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace Engine
