#pragma once

namespace Engine {

// Registers the audio components (AudioSource) with the component registry, so prefabs and scenes
// can name them. The program calls it once at start-up, before it loads content; calling it again
// is harmless.
void RegisterAudioComponents();

}  // namespace Engine
