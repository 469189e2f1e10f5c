#include "Engine/Render/LineRenderer.h"

#include <algorithm>
#include <array>

#include "Engine/Core/GameObject.h"

namespace Engine {

void LineRenderer::Draw(DrawContext& context) const {
    if (positions.size() < 2 || width <= 0) return;
    std::vector<Vector2> points;
    points.reserve(positions.size());
    for (const Vector3& p : positions)
        points.push_back(context.WorldToTarget(useWorldSpace ? p : gameObject().TransformPoint(p)));
    float length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).Length();
    if (length <= 0) return;

    // The gradient changes slope only at its keys, so cutting the line there and blending between
    // the cuts draws it exactly.
    std::vector<float> keys;
    for (const GradientColorKey& key : colorGradient.ColorKeys()) keys.push_back(key.time);
    for (const GradientAlphaKey& key : colorGradient.AlphaKeys()) keys.push_back(key.time);
    std::sort(keys.begin(), keys.end());
    const bool fixed = colorGradient.Mode() == GradientMode::Fixed;
    const float halfWidth = width * context.PixelsPerUnit() * 0.5f;

    float walked = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector2 a = points[i - 1];
        const Vector2 b = points[i];
        const float segment = (b - a).Length();
        if (segment <= 0) continue;
        const Vector2 across = Vector2{-(b.y - a.y), b.x - a.x} * (halfWidth / segment);
        const float from = walked / length;
        const float to = (walked + segment) / length;
        walked += segment;

        std::vector<float> cuts{from};
        for (float key : keys)
            if (key > from && key < to) cuts.push_back(key);
        cuts.push_back(to);
        for (std::size_t c = 1; c < cuts.size(); ++c) {
            const float t0 = cuts[c - 1];
            const float t1 = cuts[c];
            const Vector2 p0 = a + (b - a) * ((t0 - from) / (to - from));
            const Vector2 p1 = a + (b - a) * ((t1 - from) / (to - from));
            const Color c0 = colorGradient.Evaluate(fixed ? (t0 + t1) * 0.5f : t0);
            const Color c1 = fixed ? c0 : colorGradient.Evaluate(t1);
            const std::array quad{DrawVertex{p0 + across, {}, c0}, DrawVertex{p1 + across, {}, c1},
                                  DrawVertex{p1 - across, {}, c1}, DrawVertex{p0 - across, {}, c0}};
            context.AddPolygon({}, quad);
        }
    }
}

}  // namespace Engine
