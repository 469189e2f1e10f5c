// Linked into every test program: SDL's dummy video and audio drivers, unless the caller chose
// others, so tests never need a display or a sound card (without it SDL tries ALSA and fails).
#include <cstdlib>

namespace {

const bool dummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
