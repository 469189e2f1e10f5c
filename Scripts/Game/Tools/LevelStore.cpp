/*
 * Links levels to boards through the board's resource path, which both functions build with
 * BoardPath. LevelsUsing compares that path with the one each loaded level refers to. PlaceBoard
 * checks the name, the stored board and the level in that order, and only then writes the level's
 * file and drops the cached resources.
 */
#include "Scripts/Game/Tools/LevelStore.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "Engine/Assets/AtomicFile.h"
#include "Engine/Assets/Json.h"
#include "Engine/Assets/Resources.h"
#include "Scripts/Game/Level.h"
#include "Scripts/Game/Tools/BoardStore.h"
#include "Scripts/Game/Tools/ContentText.h"

namespace Game::Tools {
namespace {

std::string BoardPath(std::string_view boardName) {
    return std::string(BoardStore::FOLDER) + "/" + std::string(boardName);
}

}  // namespace

std::vector<int> LevelStore::LevelsUsing(std::string_view boardName) {
    std::vector<int> numbers;
    const std::string path = BoardPath(boardName);
    // A level with no board is passed over. The path comparison is case-sensitive, and the numbers
    // are sorted afterwards because load order need not follow them.
    for (const auto& level : Engine::Resources::LoadAll<Level>(FOLDER))
        if (level->board && level->board->Path() == path) numbers.push_back(level->number);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool LevelStore::PlaceBoard(int number, std::string_view boardName, std::string& failure) {
    if (std::string problem = BoardStore::CheckName(boardName); !problem.empty()) {
        failure = std::move(problem);
        return false;
    }
    // FindStored ignores case, so comparing its answer with the exact name refuses two cases at
    // once: no such board, and one stored in other letter case. With "Board 7" stored, "board 7"
    // is refused here.
    if (BoardStore::FindStored(boardName) != std::string(boardName)) {
        failure = fmt::format("Save \"{0}\" before placing it", boardName);
        return false;
    }
    const auto levels = Engine::Resources::LoadAll<Level>(FOLDER);
    const auto level =
        std::find_if(levels.begin(), levels.end(), [number](const auto& l) { return l->number == number; });
    if (level == levels.end()) {
        failure = fmt::format("There is no level {0}", number);
        return false;
    }
    // The whole loaded level is turned into a record and one member replaced, so the others are
    // written back with the values they had.
    Engine::OrderedJson record = Engine::ToJson(**level);
    record["board"] = BoardPath(boardName);
    const std::filesystem::path file = Engine::Resources::Root() / ((*level)->Path() + ".json");
    // A failed write returns before the unload, so the loaded resources stay as they were.
    if (!Engine::WriteFileAtomically(file, ContentText::Of(record), failure)) return false;
    // The game and the list must read the new record, not the cached one.
    Engine::Resources::UnloadAll();
    return true;
}

}  // namespace Game::Tools
