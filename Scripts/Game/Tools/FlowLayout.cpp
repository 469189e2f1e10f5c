/*
 * Computes a grid from the object's current width and writes a top-left anchored rectangle for
 * each child that takes part. Arrange gathers those children first, since their number limits the
 * columns, and then derives column and row from each child's index.
 */
#include "Scripts/Game/Tools/FlowLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/UI/RectTransform.h"

namespace Game::Tools {

void FlowLayout::Arrange() {
    using Engine::UI::RectTransform;
    std::vector<Engine::GameObject*> entries;
    for (int i = 0; i < gameObject().ChildCount(); ++i) {
        Engine::GameObject& child = gameObject().Child(i);
        // Skipped children take no cell, so the ones after them close the gap.
        if (child.ActiveSelf() && !child.IsDestroyed()) entries.push_back(&child);
    }
    if (entries.empty()) return;

    const float width = RectTransform::RectOf(gameObject()).Width();
    const Engine::Vector2 step = cellSize + spacing;
    // The last cell of a row needs no spacing after it, hence the extra spacing.x. With 200-wide
    // cells, spacing 10 and width 620, 630 / 210 gives 3 columns.
    const int fit = step.x > 0 ? static_cast<int>(std::floor((width + spacing.x) / step.x)) : 1;
    // A row narrower than one cell still gets a column, and a lone short row is centred by its own
    // entries. The clamp needs at least one entry, which the early return ensures.
    const int columns = std::clamp(fit, 1, static_cast<int>(entries.size()));
    const float used = static_cast<float>(columns) * step.x - spacing.x;
    const float left = std::max(0.0f, (width - used) * 0.5f);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        Engine::GameObject& entry = *entries[i];
        RectTransform* rect = entry.GetComponent<RectTransform>();
        if (rect == nullptr) rect = &entry.AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0, 1};
        rect->size = cellSize;
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // Rows go down, so y is negative: with 3 columns and the default sizes, entry 4 lands in
        // column 1, row 1, at y -70. The entry's own z is kept.
        const Engine::Vector3 at{left + static_cast<float>(column) * step.x, -static_cast<float>(row) * step.y,
                                 entry.LocalPosition().z};
        entry.SetLocalPosition(at);
    }
}

}  // namespace Game::Tools
