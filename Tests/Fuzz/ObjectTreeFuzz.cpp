// Prefabs and scenes through the object-tree reader, with every
// component type of the game registered as the program registers them.
#include <cstdint>
#include <span>

#include "App/Components.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Core/Log.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    App::RegisterComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::LogCapture quiet;
    const Engine::AssetFile file = Fuzz::ContentFile(std::span(data, size), ".json");
    Fuzz::LoadAs<Engine::Prefab>(file);
    Fuzz::LoadAs<Engine::Scene>(file);
    return 0;
}
