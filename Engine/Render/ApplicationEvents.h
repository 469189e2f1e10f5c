#pragma once
// What the platform tells the game about the application itself, and what the game hears of it.
//
// Minimising the window or sending the app to the background pauses the application; restoring
// it or bringing it back resumes it. Components hear OnApplicationPause(true) once when the
// application becomes paused and OnApplicationPause(false) once when it is no longer paused by
// anything, however many of these events come in between. Closing sends OnApplicationQuit once;
// the loop ends after it. Pausing and closing return once the game's saves are on disk
// (Preferences::Flush). Plain C++: the window translates SDL's events into these.
namespace Engine {

class World;

enum class PlatformEvent { Minimised, Restored, EnteredBackground, EnteredForeground, CloseRequested };

class ApplicationEvents {
public:
    explicit ApplicationEvents(World& world) : world(world) {}

    void Handle(PlatformEvent event);
    bool Paused() const { return minimised || inBackground; }
    bool Quitting() const { return quitting; }

private:
    World& world;
    bool minimised = false;
    bool inBackground = false;
    bool quitting = false;
};

}  // namespace Engine
