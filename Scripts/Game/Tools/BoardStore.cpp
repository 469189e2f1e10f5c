/*
 * Keeps each board record as a JSON file named after it, in one folder under the resource root,
 * and decides which names are allowed. CheckName returns a message for the designer, empty when
 * the name passes, and Write repeats that check before FileOf makes a path of the name. Write does
 * not ask whether the name is taken, so a caller that must not replace a board calls FindStored
 * first.
 */
#include "Scripts/Game/Tools/BoardStore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include <fmt/format.h>

#include "Engine/Assets/AtomicFile.h"
#include "Engine/Assets/Json.h"
#include "Engine/Assets/Resources.h"
#include "Scripts/Game/Tools/ContentText.h"

namespace Game::Tools {
namespace fs = std::filesystem;

namespace {

// The cast matters: std::tolower is undefined for negative values other than EOF, and a plain char
// may be negative.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// No dot or slash passes, so a name cannot lead out of the folder.
bool IsPlainCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
           c == '_';
}

// Files by these names open a device instead on some systems, whatever follows the dot.
bool IsReservedDeviceName(std::string_view name) {
    static constexpr std::array reserved{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view word : reserved)
        if (EqualIgnoringCase(name, word)) return true;
    // "com1" is reserved here, but "COM0" and "COM10" are not.
    if (name.size() == 4 && name[3] >= '1' && name[3] <= '9')
        return EqualIgnoringCase(name.substr(0, 3), "COM") || EqualIgnoringCase(name.substr(0, 3), "LPT");
    return false;
}

}  // namespace

std::string BoardStore::CheckName(std::string_view name) {
    // Must come first, as front() and back() below are undefined on an empty view.
    if (name.empty()) return "Type a name for the board first";
    if (name.size() > static_cast<std::size_t>(MAX_NAME_LENGTH))
        return fmt::format("A board name has at most {0} characters", MAX_NAME_LENGTH);
    if (!std::all_of(name.begin(), name.end(), IsPlainCharacter))
        return "Use only letters, digits, spaces, - and _ in a name";
    if (name.front() == ' ' || name.back() == ' ') return "A board name cannot begin or end with a space";
    if (IsReservedDeviceName(name)) return fmt::format("\"{0}\" is reserved by some systems", name);
    return {};
}

fs::path BoardStore::FileOf(std::string_view name) {
    return Engine::Resources::Root() / FOLDER / (std::string(name) + ".json");
}

std::optional<std::string> BoardStore::FindStored(std::string_view name) {
    const fs::path folder = Engine::Resources::Root() / FOLDER;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    // An exact match wins over one that differs in case.
    if (fs::exists(FileOf(name), error)) return std::string(name);
    // If the exact test missed, "arena" still finds "Arena.json" and returns "Arena", the stored
    // spelling. A folder that cannot be read ends the search as not found.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".json") continue;
        const std::string stem = it->path().stem().string();
        if (EqualIgnoringCase(stem, name)) return stem;
    }
    return std::nullopt;
}

std::string BoardStore::ToText(const BoardConfiguration& record) { return ContentText::Of(Engine::ToJson(record)); }

bool BoardStore::Write(std::string_view name, const BoardConfiguration& record, std::string& failure) {
    if (const std::string problem = CheckName(name); !problem.empty()) {
        failure = problem;
        return false;
    }
    // The whole text is made before the file is touched, so a failed conversion leaves a stored
    // board as it was.
    std::string text;
    try {
        text = ToText(record);
    } catch (const std::invalid_argument& error) {
        failure = error.what();  // a token kind made in code has no resource path to refer to
        return false;
    }
    return Engine::WriteFileAtomically(FileOf(name), text, failure);
}

}  // namespace Game::Tools
