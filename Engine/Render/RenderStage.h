#pragma once
// Draws the world's frames: at the render stage of a frame it builds the draw list from the scene
// (FrameBuilder) and hands it to the backend, then shows it. A window draws every frame; a
// headless run draws only the frames it writes to files, so it rasterises nothing otherwise.
//
//   Engine::RenderStage stage(world, backend, Engine::RenderStage::Frames::OnlyScreenshots);
//   stage.ScreenshotAt(120, "out.png");
//   Engine::MainLoop::RunHeadless(world, 120, 1.0 / 60);
#include <filesystem>
#include <functional>

#include "Engine/Render/DrawList.h"
#include "Engine/Render/FrameBuilder.h"

namespace Engine {

class RenderBackend;
class World;

class RenderStage {
public:
    enum class Frames { Every, OnlyScreenshots };

    // Becomes the world's render stage until destroyed; sets Screen to the backend's size.
    RenderStage(World& world, RenderBackend& backend, Frames frames);
    ~RenderStage();
    RenderStage(const RenderStage&) = delete;
    RenderStage& operator=(const RenderStage&) = delete;

    // Writes the frame-th frame from now (1 is the next frame) to file as a PNG.
    void ScreenshotAt(int frame, std::filesystem::path file);
    // True once the screenshot has been written; false before, and when writing it failed.
    bool ScreenshotWritten() const { return written; }
    // Frames seen since the stage was installed, drawn or not.
    int FrameCount() const { return frames; }
    // What the last drawn frame drew.
    const DrawList& LastFrame() const { return list; }

private:
    void Render();

    World& world;
    RenderBackend& backend;
    Frames mode;
    std::function<void()> previousStage;
    FrameBuilder builder;
    DrawList list;
    int frames = 0;
    int screenshotFrame = 0;
    std::filesystem::path screenshotFile;
    bool written = false;
};

}  // namespace Engine
