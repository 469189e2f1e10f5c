/*
 * Opens an SDL window with its renderer and input, and routes SDL's events to the rest of the
 * engine. Every event taken from the queue goes through State::Handle, which offers it to the
 * input translator first, then treats size changes, lost pictures and application events.
 * ApplicationEvents holds the paused and quitting flags that steer PumpEvents. The constructor
 * builds in dependency order, and State's destructor undoes as much as was built.
 */
#include "Engine/Render/Window.h"

#include <SDL.h>

#include <cmath>
#include <string_view>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <fmt/format.h>

#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/SdlInput.h"
#include "Engine/Render/ApplicationEvents.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/Screen.h"

namespace Engine {
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool BlocksWhilePaused = false;
#else
// Elsewhere PumpEvents may hold the thread until the game resumes or quits.
constexpr bool BlocksWhilePaused = true;
#endif

// The application events among SDL's; false for the others.
bool ToPlatformEvent(const SDL_Event& event, PlatformEvent& out) {
    // Both the "will" and the "did" event of a background or foreground change map to the same
    // value, so one change can be reported twice. When the result is false, out is left unwritten.
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: out = PlatformEvent::CloseRequested; return true;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: out = PlatformEvent::EnteredBackground; return true;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: out = PlatformEvent::EnteredForeground; return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: out = PlatformEvent::CloseRequested; return true;
                // Not hidden and shown: SDL hides and shows a window while it swaps renderers.
                case SDL_WINDOWEVENT_MINIMIZED: out = PlatformEvent::Minimised; return true;
                case SDL_WINDOWEVENT_RESTORED: out = PlatformEvent::Restored; return true;
                default: return false;
            }
        default: return false;
    }
}

// What the window shows may be gone after these, so the next frame is drawn even if unchanged.
bool LosesPicture(std::uint8_t windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: return true;
        default: return false;
    }
}

}  // namespace

// Owns everything behind the window. It also cleans up when Window's constructor throws halfway,
// since the state member is already complete by then; hence the checks on window and videoStarted.
struct Window::State {
    explicit State(World& world) : events(world) {}
    ~State() {
        // The installed handler holds a pointer to this State, so it has to be replaced before the
        // State goes.
        Application::SetFullScreenHandler(std::move(previousFullScreen));
#ifdef __EMSCRIPTEN__
        emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
#endif
        // The renderer draws into the window, so it is released first, and the window before the
        // video subsystem.
        backend.reset();
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Window units and pixels differ on dense displays: a 540x960 window at double density has
    // 1080x1920 pixels. Needs the backend to exist.
    ScreenSize Sizes() const {
        ScreenSize size;
        SDL_GetWindowSize(window, &size.windowWidth, &size.windowHeight);
        size.pixelWidth = backend->Width();
        size.pixelHeight = backend->Height();
        return size;
    }
    void Resized() {
        const ScreenSize size = Sizes();
        Screen::SetSize(size.pixelWidth, size.pixelHeight);
        if (input) input->SetScreen(size);
    }
    void Handle(const SDL_Event& event) {
        // An event the input translator claims goes no further.
        if (input && input->Handle(event)) return;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized();
        // Not exclusive with the lines around it: a restored window both loses its picture and
        // sends Restored below.
        if (event.type == SDL_WINDOWEVENT && LosesPicture(event.window.event)) lostPicture = true;
        PlatformEvent platformEvent;
        if (ToPlatformEvent(event, platformEvent)) events.Handle(platformEvent);
    }

#ifdef __EMSCRIPTEN__
    // A hidden tab gets no animation frames, so the pump would hear of it only once shown again:
    // the page's own event pauses the game (and saves) at once, and stops its frames until shown.
    static EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* change, void* self) {
        auto& state = *static_cast<State*>(self);
        if (change->hidden) {
            // Handled before the loop is paused, because no frame will run afterwards to do it; on
            // return the loop is resumed first.
            state.events.Handle(PlatformEvent::Minimised);
            emscripten_pause_main_loop();
        } else {
            emscripten_resume_main_loop();
            state.events.Handle(PlatformEvent::Restored);
        }
        return false;
    }
    void FollowVisibility() { emscripten_set_visibilitychange_callback(this, false, VisibilityChanged); }
#endif

    // Desktop full screen keeps the display's mode, so switching is quick and the size follows.
    void ToggleFullScreen() const {
        // SDL's desktop full-screen value includes the plain full-screen bit, so either kind
        // counts as full here.
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::Warning(fmt::format("The window could not change to {0}: {1}", full ? "a window" : "full screen",
                                     SDL_GetError()));
    }

    ApplicationEvents events;
    // Starts true so that the first frame is drawn.
    bool lostPicture = true;
    Application::FullScreenHandler previousFullScreen;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<SdlInput> input;
};

Window::Window(World& world, WindowOptions options) : state(std::make_unique<State>(world)) {
    // Hints come before the video start, as SDL reads some of them only while initialising.
    SdlInput::SetHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw RenderError(fmt::format("No display for a window: {0}", SDL_GetError()));
    // Set at once, so that a throw from any later step still shuts the video subsystem down.
    state->videoStarted = true;
    // Without a display SDL falls back to drivers that show nothing; a window nobody can see or
    // close is no window. Tests ask for the dummy driver by name, which is fine.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // The fallback is refused only when the environment names no driver; a driver asked for by
    // name is accepted.
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && (driver == "offscreen" || driver == "dummy"))
        throw RenderError("No display for a window");
    state->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (state->window == nullptr) throw RenderError(fmt::format("The window could not be made: {0}", SDL_GetError()));
    // The order matters from here: Sizes asks the backend for pixels, the input translator is
    // built from those sizes, and Resized then passes them to Screen.
    state->backend = RenderBackend::ForWindow(state->window);
    state->input = std::make_unique<SdlInput>(Input::Live(), state->Sizes());
    state->input->DetectTouchDevice();
    state->Resized();
    // Capturing the raw pointer works because State stays at one heap address, and its destructor
    // puts the previous handler back.
    state->previousFullScreen = Application::SetFullScreenHandler([self = state.get()] { self->ToggleFullScreen(); });
#ifdef __EMSCRIPTEN__
    state->FollowVisibility();
#endif
    Log::Info(fmt::format("Window {0}x{1} on the {2} display, drawn by the {3} renderer", Screen::Width(),
                          Screen::Height(), SDL_GetCurrentVideoDriver(), state->backend->Name()));
}

Window::~Window() = default;

RenderBackend& Window::Backend() { return *state->backend; }

SDL_Window* Window::Native() const { return state->window; }

// Drains the queue, then, where blocking is allowed, stays here while the game is paused. Quitting
// is tested before each poll, so events queued behind a close are not handled.
bool Window::PumpEvents() {
    SDL_Event event;
    while (!state->events.Quitting() && SDL_PollEvent(&event)) state->Handle(event);
    // Waiting in the browser would freeze the tab; its frames stop while it is hidden instead.
    if (!BlocksWhilePaused) return !state->events.Quitting();
    // The wait ends after 250 ms even without an event, so the paused and quitting flags are
    // looked at again about four times a second.
    while (state->events.Paused() && !state->events.Quitting())
        if (SDL_WaitEventTimeout(&event, 250)) state->Handle(event);
    return !state->events.Quitting();
}

bool Window::Paused() const { return state->events.Paused(); }

bool Window::WaitForEvent(double seconds) {
    // Rounded up so that a short positive wait does not become a mere poll: 0.0004 s gives 1 ms,
    // not 0. Zero or negative seconds only poll.
    const int milliseconds = static_cast<int>(std::ceil(seconds * 1000));
    SDL_Event event;
    const bool arrived = milliseconds > 0 ? SDL_WaitEventTimeout(&event, milliseconds) : SDL_PollEvent(&event);
    if (!arrived) return false;
    state->Handle(event);
    return true;
}

// Reading clears the flag, so a caller that takes it has to draw the frame.
bool Window::TakeLostPicture() { return std::exchange(state->lostPicture, false); }

bool Window::Hidden() const {
    return (SDL_GetWindowFlags(state->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

// Takes the same path as the window's close event, without going through SDL's queue.
void Window::Close() { state->events.Handle(PlatformEvent::CloseRequested); }

int Window::DisplayFrameRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(state->window);
    // SDL reports a refresh rate of 0 when it is unknown, which falls through to 60 as a failed
    // query does.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

}  // namespace Engine
