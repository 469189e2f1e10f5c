#pragma once
// A piece of behaviour or data attached to a game object.
//
// Lifecycle, all on the main thread, never on an inactive object:
//   Awake      once, when the object is first active in the hierarchy (at once for an active object,
//              else when it is first activated);
//   OnEnable   each time the component becomes active and enabled (right after Awake the first time);
//   Start      once, before the component's first FixedUpdate or Update;
//   FixedUpdate / Update   every fixed step / every frame while active and enabled;
//   OnDisable  each time it stops being active and enabled (before OnDestroy when destroyed);
//   OnDestroy  once, when destroyed, if Awake ran;
//   OnApplicationPause(bool), OnApplicationQuit   from the platform, to active components.
// An error thrown by a callback is logged and the frame goes on.
//
// Components are copied with their object (GameObject::Instantiate), so a component type must be
// copy-constructible; references to other objects are kept as Handles so that a copy's internal
// references point into the copy.
#include "Engine/Core/Handle.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Engine {

class GameObject;
class World;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner; }
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy and not destroyed.
    bool IsActiveAndEnabled() const;

    // Runs the routine's first step now; the routine then belongs to this component. A routine
    // cannot start on an inactive object: that is logged and the routine is dropped.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    Component() = default;
    // A copy starts detached: the new owner attaches it and runs its lifecycle.
    Component(const Component& other) : Object(other), enabled(other.enabled) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;
    using CloneFunction = Component* (*)(const Component&);

    // Brings the callbacks in line with the current activity: Awake, OnEnable or OnDisable.
    void SyncActivity();
    // Destroying goes in two steps so that a whole hierarchy is disabled before anything in it
    // hears OnDestroy: first OnDisable as due and routines stopped, then OnDestroy and empty handles.
    void BeginDestroy();
    void EndDestroy();
    World* GetWorld() const;

    GameObject* owner = nullptr;
    CloneFunction clone = nullptr;
    int routineCount = 0;
    bool enabled = true;
    bool awoken = false;
    bool enableDelivered = false;
    bool started = false;
    bool destroyed = false;
};

}  // namespace Engine
