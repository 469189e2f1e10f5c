#pragma once
// Board records kept as files in the resources folder "Boards", where the game and the builder's
// list find them by name: "Boards/Board 7" is <resources root>/Boards/Board 7.json.
//
// The name a designer types becomes a file name, so only plain names are accepted: ASCII letters,
// digits, spaces, '-' and '_', 1 to MAX_NAME_LENGTH characters, not beginning or ending with a
// space, and none of the device names some systems reserve ("CON", "NUL", "COM1", ...). Such a name
// cannot hold a folder separator, "..", a leading dot or anything else that would change where the
// file goes. Main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/Game/BoardConfiguration.h"

namespace Game::Tools {

class BoardStore {
public:
    BoardStore() = delete;

    static constexpr std::string_view FOLDER = "Boards";
    static constexpr int MAX_NAME_LENGTH = 64;

    // Empty when name is a plain board name; otherwise a short reason for the designer.
    static std::string CheckName(std::string_view name);

    // The file of the board of that name under the current resources root.
    static std::filesystem::path FileOf(std::string_view name);

    // The stored board whose name equals name ignoring ASCII case, or none. Names that differ only
    // in case are one file on some systems, so the builder treats them as one name.
    static std::optional<std::string> FindStored(std::string_view name);

    // The record as its file holds it, laid out as the content tool lays out its boards: one cell
    // a line, so that a change to a board reads as a small change to its file.
    static std::string ToText(const BoardConfiguration& record);

    // Writes the record as the board of that name (which must pass CheckName), atomically: an
    // interrupted save leaves the old file or the new one. False, with failure set, when it could not.
    static bool Write(std::string_view name, const BoardConfiguration& record, std::string& failure);
};

}  // namespace Game::Tools
