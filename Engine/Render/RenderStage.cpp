#include "Engine/Render/RenderStage.h"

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

void RenderStage::Render() {
    ++frames;
    const bool screenshot = frames == screenshotFrame && !screenshotFile.empty();
    if (mode == Frames::OnlyScreenshots && !screenshot) return;
    const Color background =
        builder.Build({static_cast<float>(backend.Width()), static_cast<float>(backend.Height())}, list);
    backend.Draw(list, background);
    if (screenshot) {
        written = backend.SavePng(screenshotFile);
        if (written) Log::Info("Screenshot written to " + screenshotFile.string());
    }
    backend.Present();
}

}  // namespace Engine
