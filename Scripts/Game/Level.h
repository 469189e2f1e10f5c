#pragma once
#include <memory>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Scripts/Game/BoardConfiguration.h"
#include "Scripts/Game/LevelView.h"

namespace Game {

struct Level : Engine::Asset {
    // Orders the level list and names the level's picture template.
    int number = 0;
    Engine::AssetPtr<BoardConfiguration> board;
    // Authored only.
    int attempts = 0;

    // The LevelView on the root of the template "Prefabs/Levels/Level <number>", loaded on every
    // call. Throws Engine::InvalidPathException "Level <number> not found" when there is none.
    // The pointer keeps the template alive.
    std::shared_ptr<const LevelView> View() const;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<Level>("Level", Field("number", &Level::number), Field("board", &Level::board),
                                       Field("attempts", &Level::attempts));
    }
};

}  // namespace Game
