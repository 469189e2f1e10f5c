#include "Engine/Core/World.h"

#include <algorithm>

#include "Engine/Core/Check.h"
#include "Engine/Core/Guarded.h"

namespace Engine {

World::World(std::unique_ptr<Clock> ownClock)
    : clock(std::move(ownClock)), routines(time, [this] { return RealtimeSinceStartup(); }) {
    if (!clock) {
        auto manual = std::make_unique<ManualClock>();
        manualClock = manual.get();
        clock = std::move(manual);
    }
    startRealtime = lastFrameRealtime = clock->Now();
}

World::~World() {
    // OnDestroy handlers may make objects; walk a copy of the roots.
    std::vector<GameObject*> leaving;
    for (auto& root : roots) leaving.push_back(root.get());
    for (GameObject* root : leaving) GameObject::Destroy(*root);
    FreeDestroyed();
}

World& World::Current() {
    World* current = CurrentOrNull();
    if (ENGINE_CHECK(current != nullptr, "no world is running: construct an Engine::World first")) return *current;
    return Idle();
}

World* World::CurrentOrNull() { return CurrentInstance<World>::Get(); }

World& World::Idle() {
    // Never freed: objects of it may be referred to until the program ends.
    static World& idle = *[] {
        auto* world = new World;
        world->entry.End();
        return world;
    }();
    return idle;
}

GameObject& World::AddRoot(std::unique_ptr<GameObject> object) {
    roots.push_back(std::move(object));
    return *roots.back();
}

void World::Step(double frameSeconds) {
    if (manualClock) manualClock->Advance(frameSeconds);
    lastFrameRealtime = clock->Now();
    time.BeginFrame(frameSeconds);
    if (inputStage) inputStage();
    RunStarts();
    while (time.BeginFixedStep()) {
        ForEachActive([](Component& c) { c.FixedUpdate(); });
        routines.ResumeFixedStep();
        time.EndFixedStep();
        RunStarts();
    }
    ForEachActive([](Component& c) { c.Update(); });
    routines.ResumeAfterUpdate();
    if (renderStage) renderStage();
    routines.ResumeEndOfFrame();
    FreeDestroyed();
}

void World::RunFrame() {
    const double now = clock->Now();
    Step(std::max(0.0, now - lastFrameRealtime));
}

template <class Callback>
void World::ForEachActive(Callback&& callback) {
    // Added components land behind count and wait for the next pass.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *components[i];
        if (c.started && c.IsActiveAndEnabled()) detail::Guarded([&] { callback(c); });
    }
}

void World::Register(Component& component) {
    components.push_back(&component);
    // Every component may wait for its Start at once (a pool's copies taken out together in
    // play): the queues grow with the component list, when objects are made, not then.
    if (pendingStarts.capacity() < components.capacity()) {
        pendingStarts.reserve(components.capacity());
        startsRunning.reserve(components.capacity());
    }
}

void World::RunStarts() {
    while (!pendingStarts.empty()) {
        startsRunning.swap(pendingStarts);
        for (Component* c : startsRunning) {
            // A component disabled before its turn starts when it is next enabled.
            if (c->started || !c->IsActiveAndEnabled()) continue;
            c->started = true;
            detail::Guarded([&] { c->Start(); });
        }
        startsRunning.clear();
    }
}

void World::LoadScene(std::string name, const std::function<void()>& build) {
    // Destroying runs OnDestroy, which may make objects; walk a copy of the roots.
    std::vector<GameObject*> leaving;
    for (auto& root : roots)
        if (!root->keepOnLoad) leaving.push_back(root.get());
    for (GameObject* root : leaving) GameObject::Destroy(*root);
    sceneName = std::move(name);
    if (build) build();
}

void World::SendApplicationPause(bool paused) {
    ForEachActive([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::SendApplicationQuit() {
    ForEachActive([](Component& c) { c.OnApplicationQuit(); });
}

void World::FreeDestroyed() {
    if (destroyedObjects.empty() && destroyedComponents.empty()) return;
    auto isDestroyed = [](const Component* c) { return c->destroyed; };
    std::erase_if(components, isDestroyed);
    std::erase_if(pendingStarts, isDestroyed);
    // Detach first, free afterwards: a destroyed object inside another is freed with it.
    std::vector<std::unique_ptr<GameObject>> freed;
    for (GameObject* object : destroyedObjects) {
        bool insideDestroyed = false;
        for (GameObject* p = object->parent; p; p = p->parent) insideDestroyed |= p->destroyed;
        if (!insideDestroyed) freed.push_back(object->Detach());
    }
    destroyedObjects.clear();
    for (Component* component : destroyedComponents) {
        if (component->owner->destroyed) continue;  // goes with its object
        auto& list = component->owner->components;
        std::erase_if(list, [&](const auto& c) { return c.get() == component; });
    }
    destroyedComponents.clear();
    freed.clear();
}

}  // namespace Engine
