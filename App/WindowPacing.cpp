/*
 * Gathers signs of activity from input, routines, audio and the render stage and lets the pacer
 * turn them into a frame rate; the loop reaches this through the two functions Pacing returns,
 * which is why the object must outlive them.
 */
#include "App/WindowPacing.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/RenderStage.h"
#include "Engine/Render/Window.h"

namespace App {

WindowPacing::WindowPacing(Engine::World& world, Engine::Window& window, Engine::RenderStage& stage)
    : world(world), window(window), stage(stage), soundsStarted(Engine::AudioSystem::Current().StartedCount()) {}

void WindowPacing::BeforeFrame() {
    stage.SetHidden(window.Hidden() || window.Paused());
    if (window.TakeLostPicture()) stage.Redraw();
}

Engine::MainLoop::Pacing WindowPacing::Pacing() {
    return {[this](int requested) { return Rate(requested); },
            [this](double seconds) { return window.WaitForEvent(seconds); }};
}

int WindowPacing::Rate(int requested) {
    const std::uint64_t sounds = Engine::AudioSystem::Current().StartedCount();
    Engine::FrameActivity activity;
    activity.pointerDown = Engine::Input::Live().PointerDown();
    activity.routinesRunning = world.Routines().RunningCount() > 0;
    // A new sound shows as a difference from the count kept at the last call: 7 then 9 is a start,
    // 9 then 9 is not.
    activity.soundStarted = sounds != soundsStarted;
    activity.pictureChanged = stage.LastChange() == Engine::FrameChange::Change;
    soundsStarted = sounds;
    return pacer.Rate(activity, requested, world.RealtimeSinceStartup());
}

}  // namespace App
