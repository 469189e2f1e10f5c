#pragma once
// A line through a few points (two for a chain link), of one width, coloured by a gradient along
// its length: the gradient's start at the first point, its end at the last.
#include <span>
#include <vector>

#include "Engine/Assets/Gradient.h"
#include "Engine/Render/Renderer.h"

namespace Engine {

class LineRenderer : public Renderer {
public:
    // In world space, or in the object's local space when useWorldSpace is false.
    std::vector<Vector3> positions{Vector3{}, Vector3{}};
    // World units across the line.
    float width = 0.1f;
    Gradient colorGradient;
    bool useWorldSpace = true;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPosition(int index, Vector3 position) { positions.at(static_cast<std::size_t>(index)) = position; }
    void SetPositions(std::span<const Vector3> points) { positions.assign(points.begin(), points.end()); }

    void Draw(DrawContext& context) const override;

    static constexpr auto Describe() {
        return Engine::Describe<LineRenderer>(
            "LineRenderer", Field("positions", &LineRenderer::positions), Field("width", &LineRenderer::width),
            Field("colorGradient", &LineRenderer::colorGradient), Field("useWorldSpace", &LineRenderer::useWorldSpace),
            Field("sortingOrder", &LineRenderer::sortingOrder));
    }
};

}  // namespace Engine
