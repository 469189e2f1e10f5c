#include "Engine/Render/RenderStage.h"

#include <algorithm>
#include <utility>

#include "Engine/Core/FramePacer.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/Screen.h"

namespace Engine {

RenderStage::RenderStage(World& world, RenderBackend& backend, Frames frames)
    : world(world), backend(backend), mode(frames), previousStage(std::move(world.renderStage)) {
    Screen::SetSize(backend.Width(), backend.Height());
    world.renderStage = [this] { Render(); };
}

RenderStage::~RenderStage() { world.renderStage = std::move(previousStage); }

void RenderStage::ScreenshotAt(int frame, std::filesystem::path file) {
    screenshotFrame = frames + frame;
    screenshotFile = std::move(file);
    written = false;
}

void RenderStage::SetHidden(bool hide) {
    if (hidden && !hide) redraw = true;
    hidden = hide;
}

void RenderStage::Render() {
    ++frames;
    const bool screenshot = frames == screenshotFrame && !screenshotFile.empty();
    if (!WantsDrawing(screenshot)) return;
    const Color background =
        builder.Build({static_cast<float>(backend.Width()), static_cast<float>(backend.Height())}, list);
    // A drift is measured over an idle frame at most: what moves after a long still stretch is
    // judged by its own speed, not by how long nothing moved.
    const double now = world.RealtimeSinceStartup();
    const double elapsed = std::min(now - shownAt, 1.0 / FramePacer::IdleFrameRate);
    const FrameDifference difference =
        CompareFrames({shown, shownBackground}, {list, background}, DriftPixelsPerSecond * static_cast<float>(elapsed));
    change = difference.change;
    if (mode == Frames::Changed && !redraw && !screenshot && Unseen(difference, now - shownAt)) return;
    backend.Draw(list, background);
    if (screenshot) {
        written = backend.SavePng(screenshotFile);
        if (written) Log::Info("Screenshot written to " + screenshotFile.string());
    }
    backend.Present();
    ++drawn;
    redraw = false;
    shownBackground = background;
    shownAt = now;
    std::swap(list, shown);
}

// Nothing changed, or a drift too small to see yet; one held back too long is drawn anyway, so a
// drift that stops short of a pixel still reaches the screen.
bool RenderStage::Unseen(const FrameDifference& difference, double sinceShown) {
    if (difference.change == FrameChange::None) return true;
    return difference.change == FrameChange::Drift && difference.pixels < DriftVisiblePixels &&
           sinceShown < DriftPatience;
}

bool RenderStage::WantsDrawing(bool screenshot) {
    change = FrameChange::None;
    if (screenshot) return true;
    switch (mode) {
        case Frames::Every: return true;
        case Frames::Changed: return !hidden;
        case Frames::OnlyScreenshots: return false;
    }
    return false;
}

}  // namespace Engine
