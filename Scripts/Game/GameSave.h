#pragma once
#include "Engine/Assets/Fields.h"

namespace Game {

// The stored progress. Its stored text is {"levelsCompleted":12,"rated":true}: keep the field names.
struct GameSave {
    // Over the whole life of the installation; also the list position of the next level.
    int levelsCompleted = 0;
    // A rated game never asks again.
    bool rated = false;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<GameSave>("GameSave", Field("levelsCompleted", &GameSave::levelsCompleted),
                                          Field("rated", &GameSave::rated));
    }
};

}  // namespace Game
