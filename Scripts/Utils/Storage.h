#pragma once
// Keeps a plain record across runs of the game: its fields as one JSON object in the stored
// preferences, under the record type's name unless a key is given.
//
//     Utils::Storage::Write(Game::GameSave{12, true});   // "GameSave" -> {"levelsCompleted":12,"rated":true}
//     auto save = Utils::Storage::Read<Game::GameSave>();
//
// Every write is flushed to disk at once. Reading never fails: nothing stored, text that is not a
// JSON object, or a member that does not fit its field gives a new record with the defaults; the
// bad text stays stored until the next write replaces it. Main thread only.
#include <optional>
#include <string>

#include "Engine/Assets/Fields.h"
#include "Engine/Assets/Json.h"
#include "Engine/Core/Event.h"

namespace Utils {

class Storage {
public:
    // Raised after every write with the key and the stored text; observers only (traces).
    static Engine::Event<const std::string&, const std::string&> OnWritten;

    template <Engine::Described T>
    static void Write(const T& save, const std::optional<std::string>& key = std::nullopt) {
        WriteText(key ? *key : std::string(Engine::TypeNameOf<T>()), Engine::ToJsonText(save));
    }

    template <Engine::Described T>
    static T Read(const std::optional<std::string>& key = std::nullopt) {
        const std::optional<std::string> text = ReadText(key ? *key : std::string(Engine::TypeNameOf<T>()));
        if (!text) return T{};
        try {
            return Engine::FromJsonText<T>(*text);
        } catch (...) {
            return T{};
        }
    }

private:
    static void WriteText(const std::string& key, std::string text);
    static std::optional<std::string> ReadText(const std::string& key);
};

}  // namespace Utils
