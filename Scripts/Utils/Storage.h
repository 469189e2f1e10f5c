#pragma once
// Keeps a plain record across runs of the game: its fields as one JSON object in the stored
// preferences, under the record type's name unless a key is given.
//
//     Utils::Storage::Write(Game::GameSave{12, true});   // "GameSave" -> {"levelsCompleted":12,"rated":true}
//     auto save = Utils::Storage::Read<Game::GameSave>();
//
// Every write is handed to the store's writer at once and is on disk moments later, off the frame;
// pausing and quitting wait until it is (Engine::Preferences::Flush). Reading never fails: nothing
// stored gives a new record with the defaults; text that is not a JSON object gives one too, and a
// member that does not fit its field keeps that field's default while the other members are read.
// Either way nothing is lost: the stored text is kept as it was under "<key>.unreadable" (or
// ".unreadable.1", ... when that holds other text), where the next write saves it, and one error
// line says so. Main thread only.
#include <optional>
#include <string>

#include "Engine/Assets/Fields.h"
#include "Engine/Assets/Json.h"
#include "Engine/Core/Event.h"

namespace Utils {

class Storage {
public:
    // Raised after every write with the key and the stored text, when the write is handed over (in
    // the frame of the save, so traces repeat), not when it reaches the disk; observers only.
    static Engine::Event<const std::string&, const std::string&> OnWritten;

    template <Engine::Described T>
    static void Write(const T& save, const std::optional<std::string>& key = std::nullopt) {
        WriteText(key ? *key : std::string(Engine::TypeNameOf<T>()), Engine::ToJsonText(save));
    }

    template <Engine::Described T>
    static T Read(const std::optional<std::string>& key = std::nullopt) {
        const std::string name = key ? *key : std::string(Engine::TypeNameOf<T>());
        const std::optional<std::string> text = ReadText(name);
        if (!text) return T{};
        T record{};
        try {
            Engine::ReadContext context;
            const std::string fault = Engine::ReadFieldsThatFit(Engine::ParseJson(*text), record, context);
            if (!fault.empty()) KeepUnreadable(name, *text, fault, true);
        } catch (const std::exception& error) {
            record = T{};
            KeepUnreadable(name, *text, error.what(), false);
        }
        return record;
    }

private:
    static void WriteText(const std::string& key, std::string text);
    static std::optional<std::string> ReadText(const std::string& key);
    // Keeps text that did not read (in full, or at all when not partly) beside key, and says so.
    static void KeepUnreadable(const std::string& key, const std::string& text, const std::string& fault, bool partly);
};

}  // namespace Utils
