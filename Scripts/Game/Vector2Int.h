#pragma once
#include "Engine/Assets/Fields.h"

namespace Game {

// A grid cell: column x from 0 at the left, row y from 0 at the bottom.
struct Vector2Int {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(Vector2Int, Vector2Int) = default;
    static constexpr auto Describe() {
        return Engine::Describe<Vector2Int>("Vector2Int", Engine::Field("x", &Vector2Int::x),
                                            Engine::Field("y", &Vector2Int::y));
    }
};

}  // namespace Game
