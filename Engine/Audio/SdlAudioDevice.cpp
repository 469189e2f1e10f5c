#include "Engine/Audio/SdlAudioDevice.h"

#include <SDL.h>
#include <string>

#include "Engine/Core/Log.h"

namespace Engine {
namespace {

// About 10 ms at 48 kHz: short enough that a chain's notes follow the finger.
constexpr Uint16 BufferFrames = 512;

void Pull(void* userdata, Uint8* stream, int length) {
    auto* system = static_cast<AudioSystem*>(userdata);
    system->Render({reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)});
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(AudioSystem& system) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no sound, SDL audio did not start: ") + SDL_GetError());
        return;
    }
    subsystemStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = Pull;
    wanted.userdata = &system;
    SDL_AudioSpec obtained{};
    // The sample format stays float (SDL converts if the card wants another); rate and channels
    // may change, and the mixer follows them.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        Log::Warning(std::string("Audio: no sound, the output device did not open: ") + SDL_GetError());
        return;
    }
    system.SetFormat({obtained.freq, obtained.channels});
    SDL_PauseAudioDevice(device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device != 0) SDL_CloseAudioDevice(device);
    if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace Engine
