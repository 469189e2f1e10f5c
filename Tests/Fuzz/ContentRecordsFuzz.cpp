// Content records through the field reader: the input is loaded as every record type the game
// reads, and as a sprite's metadata; references in it load the shipped assets they name.
#include <cstdint>
#include <span>

#include "Engine/Anim/AnimatorController.h"
#include "Engine/Assets/AnimationCurve.h"
#include "Engine/Assets/Gradient.h"
#include "Engine/Assets/Json.h"
#include "Engine/Assets/Material.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Core/Log.h"
#include "Scripts/Game/BoardConfiguration.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/Level.h"
#include "Scripts/Game/Token.h"
#include "Scripts/Services/AdmobAdsManager.h"
#include "Scripts/Services/AdmobConfig.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span bytes(data, size);
    Engine::LogCapture quiet;
    const Engine::AssetFile record = Fuzz::ContentFile(bytes, ".json");
    Fuzz::LoadAs<Game::Level>(record);
    Fuzz::LoadAs<Game::BoardConfiguration>(record);
    Fuzz::LoadAs<Game::Token>(record);
    Fuzz::LoadAs<Game::GameSettings>(record);
    Fuzz::LoadAs<Services::AdmobConfig>(record);
    Fuzz::LoadAs<Services::AdmobTestConfig>(record);
    Fuzz::LoadAs<Engine::AnimatorController>(record);
    Fuzz::LoadAs<Engine::Material>(record);
    Fuzz::LoadAs<Engine::Gradient>(record);
    Fuzz::LoadAs<Engine::AnimationCurve>(record);
    // A sprite's metadata, beside a real image.
    static const Engine::AssetFile sprite = [] {
        const auto image = Engine::Resources::Root() / "Demo/Dot.png";
        auto file = Fuzz::ContentFile({}, ".png");
        std::filesystem::copy_file(image, file.file, std::filesystem::copy_options::overwrite_existing);
        return file;
    }();
    Fuzz::WriteFile(sprite.file.string() + ".meta", bytes);
    Fuzz::LoadAs<Engine::Sprite>(sprite);
    return 0;
}
