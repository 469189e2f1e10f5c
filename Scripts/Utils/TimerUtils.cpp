#include "Scripts/Utils/TimerUtils.h"

#include <utility>

#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"

namespace Quenlow::Core::Utils {

Engine::Handle<TimerUtils> TimerUtils::instance;

// Registers Init at the earliest load stage. It lives in this file, next to Delay, so every
// program that can start a delay links it.
struct TimerUtilsStartup {
    TimerUtilsStartup() { Engine::LoadHooks::Add(Engine::LoadStage::Earliest, &TimerUtils::Init); }
};
namespace {
const TimerUtilsStartup startup;
}

void TimerUtils::Delay(float delay, std::function<void()> callback) {
    TimerUtils& timer = Instance();
    timer.StartRoutine(DelayCoroutine(delay, std::move(callback)));
}

void TimerUtils::DelayRealtime(float delay, std::function<void()> callback) {
    TimerUtils& timer = Instance();
    timer.StartRoutine(DelayRealtimeCoroutine(delay, std::move(callback)));
}

TimerUtils& TimerUtils::Instance() {
    // The handle reads empty once the timer's object is destroyed (a scene change, say).
    if (!instance) instance = Engine::GameObject::Create("Timer").AddComponent<TimerUtils>();
    return *instance;
}

void TimerUtils::Init() { instance = nullptr; }

// The wait comes first, so the callback never runs inside Delay. An empty callback throws here,
// after the wait, and the engine logs it and ends this routine only.
Engine::Routine TimerUtils::DelayCoroutine(float delay, std::function<void()> callback) {
    co_await Engine::WaitForSeconds{delay};
    callback();
}

Engine::Routine TimerUtils::DelayRealtimeCoroutine(float delay, std::function<void()> callback) {
    co_await Engine::WaitForSecondsRealtime{delay};
    callback();
}

}  // namespace Quenlow::Core::Utils
