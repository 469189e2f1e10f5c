#include "Scripts/Utils/Storage.h"

#include "Engine/Assets/Preferences.h"

namespace Utils {

Engine::Event<const std::string&, const std::string&> Storage::OnWritten;

void Storage::WriteText(const std::string& key, std::string text) {
    Engine::Preferences& preferences = Engine::Preferences::Shared();
    preferences.SetString(key, text);
    preferences.Save();  // a failed save is logged by the store; the value stays for the next one
    OnWritten.Raise(key, text);
}

std::optional<std::string> Storage::ReadText(const std::string& key) {
    return Engine::Preferences::Shared().GetString(key);
}

}  // namespace Utils
