#pragma once
// The base of the components a canvas draws and hit-tests, and where each stands in a frame.
//
// A canvas walks its objects in hierarchy order, parents before children and siblings in order,
// so a later sibling draws over an earlier one; on each active object it asks every enabled
// widget to draw, in component order. The same walk finds the topmost widget under the pointer.
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {
class DrawContext;
}  // namespace Engine

namespace Engine::UI {

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 operator()(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    friend Affine2 operator*(const Affine2& m, const Affine2& n) {
        return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }
    // False for a map that squashes everything onto a line (a zero scale); out is then unchanged.
    bool Invert(Affine2& out) const;
    static Affine2 Place(Vector2 position, float degrees, Vector2 scale);
};

// Where a widget's object stands this frame.
struct Placement {
    Affine2 toCanvas;           // the object's units, around its pivot, to canvas units (y up)
    Rect rect;                  // the object's rectangle in its own units
    float alpha = 1;            // every enclosing panel's opacity, multiplied
    bool interactable = true;   // every enclosing panel lets its widgets react
    bool blocksPointer = true;  // every enclosing panel lets its widgets catch the pointer
};

class WidgetDrawContext {
public:
    WidgetDrawContext(DrawContext& target, float pixelsPerUnit, float targetHeight)
        : target(target), pixelsPerUnit(pixelsPerUnit), targetHeight(targetHeight) {}

    // Target pixels (y down) of a canvas point (y up).
    Vector2 ToTarget(Vector2 canvas) const {
        return {canvas.x * pixelsPerUnit, targetHeight - canvas.y * pixelsPerUnit};
    }
    // Target pixels per canvas unit.
    float PixelsPerUnit() const { return pixelsPerUnit; }
    DrawContext& Target() { return target; }

    const Placement* placement = nullptr;  // where the widget being drawn stands

private:
    DrawContext& target;
    float pixelsPerUnit;
    float targetHeight;
};

class Widget : public Component {
public:
    // Appends this widget's drawing at context.placement; called only while active and enabled.
    virtual void DrawWidget(WidgetDrawContext& context) const = 0;
    // Whether the widget's rectangle catches the pointer, hiding what lies under it.
    virtual bool CatchesPointer() const { return false; }

protected:
    Widget() = default;
    Widget(const Widget& other) = default;
};

}  // namespace Engine::UI
