#pragma once
// The level records under "Levels" as the builder sees them: which levels play a board, and setting
// the board a level plays. A level keeps its file and its other members; only "board" changes, and
// the file is written as the content tool writes it, atomically. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace Game::Tools {

class LevelStore {
public:
    LevelStore() = delete;

    static constexpr std::string_view FOLDER = "Levels";

    // The numbers of the levels whose board is "Boards/<boardName>", ascending.
    static std::vector<int> LevelsUsing(std::string_view boardName);

    // Makes level `number` play the stored board of that name (a plain name, BoardStore). False, with
    // failure set for the designer, when there is no such level or board or the write failed.
    static bool PlaceBoard(int number, std::string_view boardName, std::string& failure);
};

}  // namespace Game::Tools
