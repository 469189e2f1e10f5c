/*
 * Makes AudioSource known to the component registry through one explicit call.
 */
#include "Engine/Audio/AudioComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Audio/AudioSource.h"

namespace Engine {

void RegisterAudioComponents() { ComponentRegistry::Register<AudioSource>(); }

}  // namespace Engine
