/*
 * Folds window and background events into one paused state, and tells the world and flushes
 * preferences when that state changes or the application closes.
 */
#include "Engine/Render/ApplicationEvents.h"

#include "Engine/Assets/Preferences.h"
#include "Engine/Core/World.h"

namespace Engine {

void ApplicationEvents::Handle(PlatformEvent event) {
    if (quitting) return;
    // Minimised, then EnteredBackground, sends one pause; Restored alone then sends nothing, as
    // inBackground still holds it paused.
    const bool wasPaused = Paused();
    switch (event) {
        case PlatformEvent::Minimised: minimised = true; break;
        case PlatformEvent::Restored: minimised = false; break;
        case PlatformEvent::EnteredBackground: inBackground = true; break;
        case PlatformEvent::EnteredForeground: inBackground = false; break;
        case PlatformEvent::CloseRequested:
            quitting = true;
            world.SendApplicationQuit();
            // Flushed after the quit call, so preferences set by its handlers are written too.
            Preferences::Flush();
            return;
    }
    if (Paused() == wasPaused) return;
    world.SendApplicationPause(Paused());
    if (Paused()) Preferences::Flush();  // a paused app may be ended without another word
}

}  // namespace Engine
