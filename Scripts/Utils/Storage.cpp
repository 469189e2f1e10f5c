#include "Scripts/Utils/Storage.h"

#include <fmt/format.h>

#include "Engine/Assets/Preferences.h"
#include "Engine/Core/Log.h"

namespace Utils {

Engine::Event<const std::string&, const std::string&> Storage::OnWritten;

void Storage::WriteText(const std::string& key, std::string text) {
    Engine::Preferences& preferences = Engine::Preferences::Shared();
    preferences.SetString(key, text);
    // On disk moments later, off the frame; a failed save is logged by the store and the value
    // stays for the next one.
    preferences.SaveInBackground();
    OnWritten.Raise(key, text);
}

std::optional<std::string> Storage::ReadText(const std::string& key) {
    return Engine::Preferences::Shared().GetString(key);
}

void Storage::KeepUnreadable(const std::string& key, const std::string& text, const std::string& fault, bool partly) {
    Engine::Preferences& preferences = Engine::Preferences::Shared();
    // A start that read the same text before and saved nothing since finds it kept already.
    std::string aside = key + ".unreadable";
    for (int n = 1; preferences.HasKey(aside) && preferences.GetString(aside) != text; ++n)
        aside = fmt::format("{0}.unreadable.{1}", key, n);
    preferences.SetString(aside, text);
    Engine::Log::Error(fmt::format("Stored \"{0}\" could not be read{1} ({2}); kept its text as \"{3}\" and {4}", key,
                                   partly ? " in full" : "", fault, aside,
                                   partly ? "read the members that fit" : "started a new record"));
}

}  // namespace Utils
