/*
 * Finds the keys around a time and blends them, once for colour and once for alpha. The search
 * needs keys in order of time, so the constructor that takes keys and AfterRead both end in
 * SortKeys. It also needs at least one key, so Evaluate skips it for an empty list.
 */
#include "Engine/Assets/Gradient.h"

#include <algorithm>
#include <cmath>

#include "Engine/Assets/Json.h"

namespace Engine {
namespace {

// The two keys around time (both the first or the last outside them) and the weight of the second.
template <class Key>
struct Between {
    const Key* from;
    const Key* to;
    float t;
};

template <class Key>
Between<Key> Locate(std::span<const Key> keys, float time, GradientMode mode) {
    if (time <= keys.front().time) return {&keys.front(), &keys.front(), 0};
    if (time >= keys.back().time) return {&keys.back(), &keys.back(), 0};
    // Both end cases have returned, so the key found is neither the first nor past the last, and
    // the one before it exists.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key* to = &*after;
    const Key* from = to - 1;
    if (mode == GradientMode::Fixed) return {to, to, 0};
    const float span = to->time - from->time;
    // Keys at 0.2 and 0.6 with time 0.3 give 0.25.
    return {from, to, span <= 0 ? 1.0f : (time - from->time) / span};
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

Gradient::Gradient() : colorKeys{{Color::White(), 0}, {Color::White(), 1}}, alphaKeys{{1, 0}, {1, 1}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, GradientMode mode)
    : mode(mode), colorKeys(std::move(colorKeys)), alphaKeys(std::move(alphaKeys)) {
    SortKeys();
}

void Gradient::SortKeys() {
    // Stable, so keys at one time keep their given order. Two keys at 0.5 make a hard step:
    // earlier times blend towards the first, and from 0.5 on the blend starts at the second.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

void Gradient::AfterRead(const ReadContext& context) {
    auto check = [&](float time, const char* list, std::size_t index) {
        // Written as a negated range test so that NaN fails too.
        if (!(time >= 0 && time <= 1))
            context.Fail(fmt::format("{0}[{1}].time must lie in 0..1, not {2}", list, index, time));
    };
    for (std::size_t i = 0; i < colorKeys.size(); ++i) check(colorKeys[i].time, "colorKeys", i);
    for (std::size_t i = 0; i < alphaKeys.size(); ++i) check(alphaKeys[i].time, "alphaKeys", i);
    SortKeys();
}

Color Gradient::Evaluate(float time) const {
    // NaN would pass both end tests in Locate and make its search run past the last key.
    time = std::isnan(time) ? 0 : std::clamp(time, 0.0f, 1.0f);
    Color result = Color::White();
    if (!colorKeys.empty()) {
        const auto [from, to, t] = Locate<GradientColorKey>(colorKeys, time, mode);
        result.r = Lerp(from->color.r, to->color.r, t);
        result.g = Lerp(from->color.g, to->color.g, t);
        result.b = Lerp(from->color.b, to->color.b, t);
    }
    if (!alphaKeys.empty()) {
        const auto [from, to, t] = Locate<GradientAlphaKey>(alphaKeys, time, mode);
        result.a = Lerp(from->alpha, to->alpha, t);
    }
    return result;
}

}  // namespace Engine
