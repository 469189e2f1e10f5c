#pragma once
// Draws the world's frames: at the render stage of a frame it builds the draw list from the scene
// (FrameBuilder) and hands it to the backend, then shows it. A window draws only the frames whose
// picture differs from the one on screen (and none while hidden); a headless run draws only the
// frames it writes to files, so it rasterises nothing otherwise.
//
//   Engine::RenderStage stage(world, backend, Engine::RenderStage::Frames::OnlyScreenshots);
//   stage.ScreenshotAt(120, "out.png");
//   Engine::MainLoop::RunHeadless(world, 120, 1.0 / 60);
#include <filesystem>
#include <functional>

#include "Engine/Render/DrawList.h"
#include "Engine/Render/FrameBuilder.h"
#include "Engine/Render/FrameChange.h"

namespace Engine {

class RenderBackend;
class World;

class RenderStage {
public:
    enum class Frames { Every, Changed, OnlyScreenshots };
    // How far a picture may slide in a second and still be a drift (FrameChange): slow enough
    // that, drawn at an idle window's rate, it moves under two pixels a frame. The start panel's
    // background creeps 5 pixels a second at 540x960, 10 at 1080x1920.
    static constexpr float DriftPixelsPerSecond = 16;
    // A drift is drawn once it has moved this far from the picture on screen, or after this long.
    static constexpr float DriftVisiblePixels = 1;
    static constexpr double DriftPatience = 0.5;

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
    // Frames drawn and shown since the stage was installed.
    int DrawnCount() const { return drawn; }
    // What the last drawn frame drew.
    const DrawList& LastFrame() const { return shown; }
    // How the last frame seen differed from the picture on screen then (None while hidden).
    FrameChange LastChange() const { return change; }

    // The window lost its picture (uncovered, resized): the next frame is drawn whatever it shows.
    void Redraw() { redraw = true; }
    // While hidden nothing is built or drawn; shown again, the next frame is drawn.
    void SetHidden(bool hide);

private:
    void Render();
    bool WantsDrawing(bool screenshot);
    static bool Unseen(const FrameDifference& difference, double sinceShown);

    World& world;
    RenderBackend& backend;
    Frames mode;
    std::function<void()> previousStage;
    FrameBuilder builder;
    DrawList list;
    DrawList shown;
    Color shownBackground;
    double shownAt = 0;
    FrameChange change = FrameChange::None;
    bool redraw = true;
    bool hidden = false;
    int frames = 0;
    int drawn = 0;
    int screenshotFrame = 0;
    std::filesystem::path screenshotFile;
    bool written = false;
};

}  // namespace Engine
