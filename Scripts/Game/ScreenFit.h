#pragma once
// Where the picture and the board go on a screen of any shape, and what the camera shows.
//
// Two arrangements: stacked (the picture over the board, the authored portrait frame) and side by
// side (the picture left of the board). The one whose content comes out larger on the screen wins,
// so phones held upright stack and landscape windows and tabs put the two side by side. A strip at
// the bottom of the screen is kept for the banner: nothing that takes a touch lies under it.
//
// Stacked keeps the authored frame: the picture's title band at the top of a frame authoredHeight
// tall and minVisibleWidth across, the camera at the origin whenever the frame and the banner fit,
// and raised (or lowered) only as far as the banner or the top of the content needs.
#include "Engine/Core/Math.h"

namespace Game::ScreenFit {

// The content, in world units, as authored.
struct Content {
    Engine::Vector2 picture{8, 6};      // the picture's card
    float title = 0.75f;                // band above the card for the level's name
    Engine::Vector2 board{8.6f, 7.6f};  // the area the board is fitted into
    float gap = 0.25f;                  // between the card and the board's area, stacked
    float sideGap = 0.5f;               // the same, side by side
    float margin = 0.3f;                // around the content, side by side
    float minVisibleWidth = 9;          // stacked: the camera shows at least this across...
    float authoredHeight = 16;          // ...and this tall, centred on the origin
};

enum class Arrangement { Stacked, SideBySide };

struct Rect {
    Engine::Vector2 min, max;
    bool Overlaps(const Rect& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
};

struct Fit {
    Arrangement arrangement = Arrangement::Stacked;
    float pixelsPerUnit = 1;
    float orthographicSize = 1;     // half the height the camera shows
    float halfWidth = 1;            // half the width it shows
    Engine::Vector2 camera;         // the camera's centre
    Engine::Vector2 pictureCentre;  // the card's centre
    Engine::Vector2 boardCentre;    // the board area's centre
    Rect View() const;              // what the camera shows, in world units
};

Fit Compute(Engine::Vector2 screenPixels, float bannerPixels, const Content& content);

}  // namespace Game::ScreenFit
