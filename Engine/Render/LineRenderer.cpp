/*
 * Draws a line as separate quads, at least one for each segment that has length. A first pass
 * measures the whole line on the target; a second turns the distance walked into gradient time
 * from 0 to 1 and cuts each segment at the gradient's keys. Neighbouring segments are not joined
 * at their corners.
 */
#include "Engine/Render/LineRenderer.h"

#include <algorithm>
#include <array>

#include "Engine/Core/GameObject.h"

namespace Engine {
namespace {

// The first key time after t (the gradient keeps its keys in order), or past the end.
template <class Keys>
float NextKeyAfter(const Keys& keys, float t) {
    // Strictly after t: a key at t itself would leave Draw's loop standing still.
    for (const auto& key : keys)
        if (key.time > t) return key.time;
    // Beyond the line's end at 1, so the std::min in Draw settles on another bound.
    return 2;
}

}  // namespace

void LineRenderer::Draw(DrawContext& context) const {
    if (positions.size() < 2 || width <= 0) return;
    auto point = [&](std::size_t i) {
        return context.WorldToTarget(useWorldSpace ? positions[i] : gameObject().TransformPoint(positions[i]));
    };
    float length = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) length += (point(i) - point(i - 1)).Length();
    if (length <= 0) return;

    const bool fixed = colorGradient.Mode() == GradientMode::Fixed;
    const float halfWidth = width * context.PixelsPerUnit() * 0.5f;
    float walked = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const Vector2 a = point(i - 1);
        const Vector2 b = point(i);
        const float segment = (b - a).Length();
        // A repeated point would divide by zero below.
        if (segment <= 0) continue;
        // Perpendicular to the segment and half the width long: from (0,0) to (10,0) with
        // halfWidth 2 it is (0,2).
        const Vector2 across = Vector2{-(b.y - a.y), b.x - a.x} * (halfWidth / segment);
        const float from = walked / length;
        const float to = (walked + segment) / length;
        walked += segment;
        auto at = [&](float t) { return a + (b - a) * ((t - from) / (to - from)); };
        // The gradient bends only at its keys, so cutting the line there and blending between
        // the cuts draws it exactly.
        for (float t0 = from; t0 < to;) {
            // A segment from 0 to 0.5 with a key at 0.3 gives two quads, 0 to 0.3 and 0.3 to 0.5.
            const float t1 = std::min(
                {to, NextKeyAfter(colorGradient.ColorKeys(), t0), NextKeyAfter(colorGradient.AlphaKeys(), t0)});
            // In Fixed mode the colour is read midway between cuts, clear of the keys where it
            // jumps, and fills the quad evenly.
            const Color c0 = colorGradient.Evaluate(fixed ? (t0 + t1) * 0.5f : t0);
            const Color c1 = fixed ? c0 : colorGradient.Evaluate(t1);
            const Vector2 p0 = at(t0), p1 = at(t1);
            const std::array quad{DrawVertex{p0 + across, {}, c0}, DrawVertex{p1 + across, {}, c1},
                                  DrawVertex{p1 - across, {}, c1}, DrawVertex{p0 - across, {}, c0}};
            context.AddPolygon({}, quad);
            t0 = t1;
        }
    }
}

}  // namespace Engine
