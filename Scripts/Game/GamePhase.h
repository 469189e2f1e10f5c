#pragma once
#include <cstdint>

namespace Game {

// Where the run is. LevelFailed is entered by no operation of the game; the panels still follow it.
enum class GamePhase : std::int32_t {
    MainMenu = 0,
    Playing = 1,
    LevelCompleted = 2,
    LevelFailed = 3,
};

}  // namespace Game
