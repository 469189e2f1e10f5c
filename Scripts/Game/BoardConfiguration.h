#pragma once
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Scripts/Game/CellPosition.h"
#include "Scripts/Game/Token.h"

namespace Game {

// A board layout: its size, the kinds new tokens are drawn from and the tokens placed at the start.
struct BoardConfiguration : Engine::Asset {
    int width = 0;
    // Rows shown; the grid holds twice as many, the upper half for the tokens that drop in.
    int height = 0;
    std::vector<Engine::AssetPtr<Token>> possibleTokens;
    // Placed in list order when the board is built.
    std::vector<CellPosition> cells;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<BoardConfiguration>(
            "BoardConfiguration", Field("width", &BoardConfiguration::width),
            Field("height", &BoardConfiguration::height),
            Field("possibleTokens", &BoardConfiguration::possibleTokens), Field("cells", &BoardConfiguration::cells));
    }
};

}  // namespace Game
