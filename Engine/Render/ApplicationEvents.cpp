#include "Engine/Render/ApplicationEvents.h"

#include "Engine/Core/World.h"

namespace Engine {

void ApplicationEvents::Handle(PlatformEvent event) {
    if (quitting) return;
    const bool wasPaused = Paused();
    switch (event) {
        case PlatformEvent::Minimised: minimised = true; break;
        case PlatformEvent::Restored: minimised = false; break;
        case PlatformEvent::EnteredBackground: inBackground = true; break;
        case PlatformEvent::EnteredForeground: inBackground = false; break;
        case PlatformEvent::CloseRequested:
            quitting = true;
            world.SendApplicationQuit();
            return;
    }
    if (Paused() != wasPaused) world.SendApplicationPause(Paused());
}

}  // namespace Engine
