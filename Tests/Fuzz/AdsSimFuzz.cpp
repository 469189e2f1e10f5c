// The simulated ad network's settings (--ads-sim FILE).
#include <cstdint>
#include <span>

#include "Engine/Assets/Errors.h"
#include "Engine/Core/Log.h"
#include "MobileAds/AdNetworkSettings.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto file = Fuzz::ScratchFolder() / "ads-sim.json";
    Fuzz::WriteFile(file, std::span(data, size));
    Engine::LogCapture quiet;
    try {
        MobileAds::AdNetworkSettings::ReadFile(file);
    } catch (const Engine::ContentError&) {
        // Refused with a message naming the file: the program exits with 1.
    }
    return 0;
}
