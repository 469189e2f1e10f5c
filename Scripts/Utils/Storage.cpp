#include "Scripts/Utils/Storage.h"

#include "Engine/Assets/Preferences.h"

namespace Utils {

void Storage::WriteText(const std::string& key, std::string text) {
    Engine::Preferences& preferences = Engine::Preferences::Shared();
    preferences.SetString(key, std::move(text));
    preferences.Save();  // a failed save is logged by the store; the value stays for the next one
}

std::optional<std::string> Storage::ReadText(const std::string& key) {
    return Engine::Preferences::Shared().GetString(key);
}

}  // namespace Utils
