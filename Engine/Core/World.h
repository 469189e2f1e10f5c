#pragma once
// The running game: the scene's objects, the frame loop, time and routines.
//
// Frame order, pinned by tests:
//   1. time advances (game time by the frame's duration capped and scaled, real time by the clock);
//   2. input (the platform's stage);
//   3. pending Starts;
//   4. zero or more fixed steps, each: every FixedUpdate, then routines waiting for the fixed step,
//      then Starts of components made during that step;
//   5. every Update;
//   6. routines whose wait is over (next frame, game time, real time, conditions);
//   7. render (the platform's stage);
//   8. routines waiting for the end of the frame;
//   9. destroyed objects are freed.
// Components are called in the order they were added; a component added during a pass is first
// called in the next one.
//
// One world is current at a time (the one constructed last and still alive); the static services
// (Time, GameObject::Create, FindObjectOfType) use it. With none alive, Current logs an error and
// gives an idle world that never steps, so what is made then stays inert. Tests make a world per test and step it with
// chosen frame durations; the game makes one with the steady clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Clock.h"
#include "Engine/Core/CurrentInstance.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/RoutineScheduler.h"
#include "Engine/Core/Time.h"

namespace Engine {

class World {
public:
    // Without a clock the world keeps a manual one that Step advances.
    explicit World(std::unique_ptr<Clock> clock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // One frame of the given real duration (advancing the manual clock, if the world has one).
    void Step(double frameSeconds);
    // One frame lasting from the previous frame's start until now, by the world's clock.
    void RunFrame();

    // Platform stages; empty ones are skipped.
    std::function<void()> inputStage;
    std::function<void()> renderStage;

    // Destroys every object of the scene except those kept on load, then lets build fill the new one.
    void LoadScene(std::string name, const std::function<void()>& build = {});
    const std::string& SceneName() const { return sceneName; }

    int RootCount() const { return static_cast<int>(roots.size()); }
    GameObject& Root(int index) const { return *roots.at(static_cast<std::size_t>(index)); }
    // The first component of type T on an active object of the scene, parents first, roots in order.
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& root : roots)
            if (T* found = root->GetComponentInChildren<T>(false)) return found;
        return nullptr;
    }

    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    TimeState& GetTime() { return time; }
    const TimeState& GetTime() const { return time; }
    double RealtimeSinceStartup() const { return clock->Now() - startRealtime; }
    RoutineScheduler& Routines() { return routines; }
    const RoutineScheduler& Routines() const { return routines; }
    int ComponentCount() const { return static_cast<int>(components.size()); }

    // Frees what was destroyed; the loop does it at the end of every frame.
    void FreeDestroyed();

private:
    friend class GameObject;
    friend class Component;

    GameObject& AddRoot(std::unique_ptr<GameObject> object);
    void Register(Component& component);
    void QueueStart(Component& component) { pendingStarts.push_back(&component); }
    void QueueFree(GameObject& object) { destroyedObjects.push_back(&object); }
    void QueueFree(Component& component) { destroyedComponents.push_back(&component); }
    void RunStarts();
    // Where objects made with no world running go: a world that is never current and never
    // steps, so they stay inert instead of crashing the caller.
    static World& Idle();
    template <class Callback>
    void ForEachActive(Callback&& callback);

    std::unique_ptr<Clock> clock;
    ManualClock* manualClock = nullptr;
    double startRealtime;
    double lastFrameRealtime;
    TimeState time;
    RoutineScheduler routines;
    std::string sceneName;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<Component*> components;
    std::vector<Component*> pendingStarts;
    std::vector<Component*> startsRunning;
    std::vector<GameObject*> destroyedObjects;
    std::vector<Component*> destroyedComponents;
    // The last member: the world is current from the end of its members' construction until its
    // destructor has destroyed the scene (whose OnDestroy handlers still find it).
    CurrentInstance<World>::Entry entry{*this};
};

// The scene's first active component of type T, or nullptr.
template <class T>
T* FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
}

}  // namespace Engine
