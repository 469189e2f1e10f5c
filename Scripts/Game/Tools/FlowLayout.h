#pragma once
// Lines up the active children of its object in rows, left to right and then downwards from the
// top, each in a cell of cellSize with spacing between; every row holds as many cells as fit the
// object's width, and the block of cells is centred across it. The builder's board list and token
// palette get their entries at run time, so their places are worked out here.
//
// Children are placed every frame before they are drawn: each gets a RectTransform anchored and
// pivoted at the top left of the object's rectangle, sized to cellSize. Entries beyond the object's
// height still get places below it.
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Game::Tools {

class FlowLayout : public Engine::Component {
public:
    Engine::Vector2 cellSize{200, 60};
    Engine::Vector2 spacing{10, 10};

    // Places the children now; Update calls it every frame.
    void Arrange();

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<FlowLayout>("FlowLayout", Field("cellSize", &FlowLayout::cellSize),
                                            Field("spacing", &FlowLayout::spacing));
    }

protected:
    void Update() override { Arrange(); }
};

}  // namespace Game::Tools
