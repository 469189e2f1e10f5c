// Stored preferences and the progress record inside them. The input is read twice: as the store
// file the game opens at start, and as the stored text of the progress record.
#include <cstdint>
#include <span>
#include <string>

#include "Engine/Assets/Preferences.h"
#include "Engine/Core/Log.h"
#include "Scripts/Game/GameSave.h"
#include "Scripts/Utils/Storage.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = Fuzz::ScratchFolder() / "data";
    // An unreadable store is moved aside; start every input from an empty folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    Fuzz::WriteFile(folder / Engine::Preferences::FileName, std::span(data, size));
    Engine::LogCapture quiet;
    Engine::Preferences::SetDataDirectory(folder);
    Utils::Storage::Read<Game::GameSave>();

    Engine::Preferences::Shared().SetString(Engine::TypeNameOf<Game::GameSave>(),
                                            std::string(reinterpret_cast<const char*>(data), size));
    Utils::Storage::Read<Game::GameSave>();
    return 0;
}
