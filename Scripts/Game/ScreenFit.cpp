/*
 * Turns a screen size in pixels, a banner height and the content's sizes into a scale, a camera
 * and two centres. Compute clamps its inputs, works out both arrangements in full and keeps the
 * one with more pixels per unit. Each arrangement picks its scale first, because the camera's size
 * and position are derived from it.
 */
#include "Scripts/Game/ScreenFit.h"

#include <algorithm>

namespace Game::ScreenFit {

namespace {

float Safe(float value) { return value > 0 ? value : 1; }

Fit Stacked(Engine::Vector2 screen, float banner, const Content& c) {
    Fit fit;
    fit.arrangement = Arrangement::Stacked;
    const float top = c.authoredHeight / 2;
    const float height = c.title + c.picture.y + c.gap + c.board.y;
    // The tightest of three limits wins. A 1080x1920 screen with no banner and the default content
    // gives 1080/9 = 120, 1920/16 = 120 and 1920/14.6 = 131.5, so 120 pixels per unit.
    fit.pixelsPerUnit = Safe(std::min(
        {screen.x / Safe(c.minVisibleWidth), screen.y / Safe(c.authoredHeight), (screen.y - banner) / Safe(height)}));
    fit.orthographicSize = screen.y / (2 * fit.pixelsPerUnit);
    fit.pictureCentre = {0, top - c.title - c.picture.y / 2};
    fit.boardCentre = {0, top - height + c.board.y / 2};
    // The title must stay on the screen and the board above the banner; between the two, the
    // camera stays where the frame was authored.
    const float lowest = top - fit.orthographicSize;
    const float highest = top - height + fit.orthographicSize - banner / fit.pixelsPerUnit;
    // The lower bound is applied last, so the title wins if rounding puts highest below lowest.
    fit.camera = {0, std::max(lowest, std::min(0.0f, highest))};
    return fit;
}

Fit SideBySide(Engine::Vector2 screen, float banner, const Content& c) {
    Fit fit;
    fit.arrangement = Arrangement::SideBySide;
    const float width = c.picture.x + c.sideGap + c.board.x;
    const float pictureHeight = c.title + c.picture.y;
    const float height = std::max(pictureHeight, c.board.y);
    fit.pixelsPerUnit =
        Safe(std::min(screen.x / Safe(width + 2 * c.margin), (screen.y - banner) / Safe(height + 2 * c.margin)));
    fit.orthographicSize = screen.y / (2 * fit.pixelsPerUnit);
    fit.pictureCentre = {-width / 2 + c.picture.x / 2, -pictureHeight / 2 + c.picture.y / 2};
    fit.boardCentre = {width / 2 - c.board.x / 2, 0};
    // The content's middle in the middle of the screen above the banner.
    fit.camera = {0, -banner / (2 * fit.pixelsPerUnit)};
    return fit;
}

}  // namespace

Rect Fit::View() const {
    return {{camera.x - halfWidth, camera.y - orthographicSize}, {camera.x + halfWidth, camera.y + orthographicSize}};
}

Fit Compute(Engine::Vector2 screen, float bannerPixels, const Content& content) {
    screen = {std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)};
    const float banner = std::clamp(bannerPixels, 0.0f, screen.y / 2);
    const Fit stacked = Stacked(screen, banner, content);
    const Fit side = SideBySide(screen, banner, content);
    Fit fit = side.pixelsPerUnit > stacked.pixelsPerUnit ? side : stacked;
    // Neither arrangement sets halfWidth, so it is derived here from the scale that won.
    fit.halfWidth = screen.x / (2 * fit.pixelsPerUnit);
    return fit;
}

}  // namespace Game::ScreenFit
