#pragma once
// Runs an action once after a delay, in game time or in real time, on a "Timer" object that is
// made on demand. Every call waits on its own; nothing merges or cancels delays. The timer belongs
// to the scene: a scene change drops the delays still waiting, and the next delay makes a new one.
#include <functional>

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Routine.h"

namespace Quenlow::Core::Utils {

class TimerUtils : public Engine::Component {
public:
    // Returns at once; callback runs once, after delay seconds of game time (scaled, stops while
    // the game is paused). It never runs inside this call, even for a delay of 0. An empty or
    // throwing callback is logged when its turn comes; other delays go on.
    static void Delay(float delay, std::function<void()> callback);
    // The same in real time: the time scale does not matter.
    static void DelayRealtime(float delay, std::function<void()> callback);

private:
    static TimerUtils& Instance();
    // Forgets the timer; a load hook runs it at start-up, before any scene.
    static void Init();
    friend struct TimerUtilsStartup;

    // Static, so a routine holds nothing of the timer but its frame.
    static Engine::Routine DelayCoroutine(float delay, std::function<void()> callback);
    static Engine::Routine DelayRealtimeCoroutine(float delay, std::function<void()> callback);

    static Engine::Handle<TimerUtils> instance;
};

}  // namespace Quenlow::Core::Utils
