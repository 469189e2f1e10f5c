#pragma once
// A widget's rectangle inside its parent's, authored once for every screen size.
//
//   anchorMin, anchorMax  where the rectangle hangs in its parent's, as fractions of the parent
//                         (0,0 bottom left, 1,1 top right). Equal anchors pin a point; apart they
//                         stretch the rectangle with the parent.
//   size                  with equal anchors, the rectangle's size; with anchors apart, what is added
//                         to the span between them (negative to inset).
//   pivot                 the point of the rectangle, as fractions from its bottom left, that the
//                         object's position places and about which it scales and turns.
// The object's own local position moves the pivot away from the anchors' point (canvas units,
// x right, y up), and its local scale and rotation apply about the pivot: a panel grows from its
// centre when its scale goes up. An object under a canvas with no RectTransform fills its parent,
// with the pivot at the centre.
//
// Canvas units are the canvas's reference pixels (1080 across a portrait phone, see Canvas.h).
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {

struct Rect {
    Vector2 min;
    Vector2 max;

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vector2 Size() const { return max - min; }
    Vector2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vector2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    friend constexpr bool operator==(Rect, Rect) = default;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{100, 100};

    // The rectangle in the object's own units, relative to its pivot, as its canvas lays it out on
    // the current screen. An object under no canvas measures against a parent of no size.
    Rect GetRect() const;

    // The rectangle of any object: its RectTransform's, the canvas itself, or its parent's.
    static Rect RectOf(const GameObject& object);

    static constexpr auto Describe() {
        return Engine::Describe<RectTransform>("RectTransform", Field("anchorMin", &RectTransform::anchorMin),
                                               Field("anchorMax", &RectTransform::anchorMax),
                                               Field("pivot", &RectTransform::pivot),
                                               Field("size", &RectTransform::size));
    }
};

}  // namespace Engine::UI
