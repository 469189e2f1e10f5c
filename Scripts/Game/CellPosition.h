#pragma once
#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Scripts/Game/Token.h"
#include "Scripts/Game/Vector2Int.h"

namespace Game {

// A token placed on a board when it is built; a cell without a kind stays empty.
struct CellPosition {
    Engine::AssetPtr<Token> token;
    // Inside the grid: 0 <= x < width, 0 <= y < 2 * height.
    Vector2Int position;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<CellPosition>("CellPosition", Field("token", &CellPosition::token),
                                              Field("position", &CellPosition::position));
    }
};

}  // namespace Game
