/*
 * Enabling, disabling and destroying each change a flag and call SyncActivity, which compares the
 * wanted state with what was already delivered and runs the callbacks that are due, wrapped in
 * Guarded. Routines are handed to the world's scheduler with this component as their owner.
 */
#include "Engine/Core/Component.h"

#include <fmt/format.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Guarded.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

namespace Engine {

using detail::Guarded;

World* Component::GetWorld() const { return owner ? owner->world : nullptr; }

bool Component::IsActiveAndEnabled() const {
    return enabled && !destroyed && owner && owner->ActiveInHierarchy() && owner->world;
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    SyncActivity();
}

void Component::SyncActivity() {
    World* world = GetWorld();
    if (world == nullptr || owner == nullptr) return;  // templates run nothing
    if (!awoken && !destroyed && owner->ActiveInHierarchy()) {
        // Set before the call, so that an Awake which calls SetEnabled cannot run Awake again.
        awoken = true;
        Guarded([&] { Awake(); });
    }
    // Awake or the callbacks below may change the activity again; each step reads it afresh.
    const bool shouldRun = IsActiveAndEnabled();
    if (shouldRun && !enableDelivered) {
        enableDelivered = true;
        if (!started) world->QueueStart(*this);
        Guarded([&] { OnEnable(); });
    } else if (!shouldRun && enableDelivered) {
        enableDelivered = false;
        Guarded([&] { OnDisable(); });
    }
    // Disabling the component alone leaves its routines running.
    if (destroyed || !owner->ActiveInHierarchy()) world->Routines().StopAll(*this);
}

void Component::BeginDestroy() {
    // The flag makes IsActiveAndEnabled false, so SyncActivity delivers OnDisable if an OnEnable
    // is still unmatched.
    destroyed = true;
    SyncActivity();
}

void Component::EndDestroy() {
    if (awoken) Guarded([&] { OnDestroy(); });
    MarkDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World* world = GetWorld();
    // A disabled component may start a routine as long as its object is active.
    if (world == nullptr || destroyed || !owner->ActiveInHierarchy()) {
        Log::Error(fmt::format("Routine not started: the object \"{0}\" is inactive", owner ? owner->Name() : ""));
        return {};
    }
    return world->Routines().Start(std::move(routine), *this);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (World* world = GetWorld()) world->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (World* world = GetWorld()) world->Routines().StopAll(*this);
}

}  // namespace Engine
