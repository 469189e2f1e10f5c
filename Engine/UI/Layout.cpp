/*
 * Turns the object hierarchy into placements, from the top down: PlaceCanvas starts with the
 * canvas's full size, and PlaceChild derives each child's rectangle, transform and panel state
 * from its parent's finished placement. Nothing is kept between calls. CanvasOf and
 * PanelsInteractable instead answer for one object by climbing its parents.
 */
#include "Engine/UI/Layout.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/RectTransform.h"

namespace Engine::UI {

bool Affine2::Invert(Affine2& out) const {
    const float det = a * d - b * c;
    // A widget scaled to zero on an axis has no inverse. The negated test also turns away NaN, and
    // out is left untouched.
    if (!(std::abs(det) > 1e-12f)) return false;
    const float inv = 1 / det;
    out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    return true;
}

Affine2 Affine2::Place(Vector2 position, float degrees, Vector2 scale) {
    float cos = 1, sin = 0;
    // Most widgets never turn; skip the trigonometry for them.
    if (degrees != 0) {
        const float radians = degrees * 3.14159265358979f / 180.0f;
        cos = std::cos(radians);
        sin = std::sin(radians);
    }
    return {cos * scale.x, sin * scale.x, -sin * scale.y, cos * scale.y, position.x, position.y};
}

namespace detail {
namespace {

void ApplyPanel(const GameObject& object, Placement& placement) {
    const Panel* panel = object.GetComponent<Panel>();
    if (panel == nullptr || !panel->Enabled()) return;
    placement.alpha *= std::clamp(panel->alpha, 0.0f, 1.0f);
    placement.interactable = placement.interactable && panel->interactable;
    placement.blocksPointer = placement.blocksPointer && panel->blocksPointer;
}

Vector2 Scaled(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

Placement PlaceCanvas(const GameObject& canvasObject, Vector2 canvasSize) {
    Placement placement;
    placement.rect = {{0, 0}, canvasSize};
    ApplyPanel(canvasObject, placement);
    return placement;
}

Placement PlaceChild(const Placement& parent, const GameObject& child) {
    // Without a RectTransform an object fills its parent.
    Vector2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};
    if (const RectTransform* rect = child.GetComponent<RectTransform>()) {
        anchorMin = rect->anchorMin;
        anchorMax = rect->anchorMax;
        pivot = rect->pivot;
        sizeDelta = rect->size;
    }

    const Vector2 parentSize = parent.rect.Size();
    const Vector2 anchorLow = parent.rect.min + Scaled(parentSize, anchorMin);
    const Vector2 anchorSpan = Scaled(parentSize, anchorMax - anchorMin);
    const Vector2 size = anchorSpan + sizeDelta;
    // The pivot's place in the parent's units. In a 1080 wide canvas, anchors 0 and 1 with size
    // -40 and pivot 0.5 give a width of 1040 and a pivot at 540, so the rectangle runs from -520
    // to 520 about it and covers 20 to 1060.
    const Vector2 pivotPoint = anchorLow + Scaled(anchorSpan, pivot) + child.LocalPosition().XY();

    // Starting from the parent's copy carries its alpha and flags down; ApplyPanel can then only
    // lower or clear them.
    Placement placement = parent;
    placement.rect = {Scaled(size, Vector2{0, 0} - pivot), Scaled(size, Vector2{1, 1} - pivot)};
    placement.toCanvas = parent.toCanvas * Affine2::Place(pivotPoint, child.LocalRotation(), child.LocalScale().XY());
    ApplyPanel(child, placement);
    return placement;
}

const Canvas* CanvasOf(const GameObject& object) {
    for (const GameObject* at = &object; at != nullptr; at = at->Parent())
        if (const Canvas* canvas = at->GetComponent<Canvas>()) return canvas;
    return nullptr;
}

bool PanelsInteractable(const GameObject& object) {
    for (const GameObject* at = &object; at != nullptr; at = at->Parent()) {
        const Panel* panel = at->GetComponent<Panel>();
        if (panel != nullptr && panel->Enabled() && !panel->interactable) return false;
        // Checked after the panel, so a panel on the canvas object itself still counts, as in
        // PlaceCanvas.
        if (at->GetComponent<Canvas>() != nullptr) break;
    }
    return true;
}

}  // namespace detail
}  // namespace Engine::UI
