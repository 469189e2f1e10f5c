#pragma once
// The sound card, through SDL: opens the default output and lets SDL's audio thread pull mixed
// buffers from an AudioSystem. The only audio file that knows SDL.
//
// Headless runs set SDL_AUDIODRIVER=dummy (SDL then discards the samples at the real rate) or open
// no device at all. When no device opens, the reason is logged and the game runs silent.
#include <cstdint>

#include "Engine/Audio/AudioSystem.h"

namespace Engine {

class SdlAudioDevice {
public:
    // `system` must outlive the device. Asks for 48 kHz stereo float; SDL may give another rate
    // or channel count, which the system is told.
    explicit SdlAudioDevice(AudioSystem& system);
    // Closes the device, waiting for a mix in progress to finish.
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool IsOpen() const { return device != 0; }

private:
    std::uint32_t device = 0;
    bool subsystemStarted = false;
};

}  // namespace Engine
