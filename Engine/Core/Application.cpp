/*
 * Process-wide settings and load hooks live in two function-local statics, which the free
 * functions read and write directly. Each is built on first use, so code that runs during static
 * initialisation may call in before main. Calls from several threads need locking by the caller.
 */
#include "Engine/Core/Application.h"

#include <array>
#include <vector>

#include "Engine/Core/Log.h"

namespace Engine {

// The text after the switch covers a value cast from outside the enumerators.
std::string_view ToString(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Linux: return "Linux";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhone: return "IPhone";
        case RuntimePlatform::Windows: return "Windows";
        case RuntimePlatform::MacOS: return "MacOS";
        case RuntimePlatform::Web: return "Web";
    }
    return "?";
}

namespace {

#ifdef LINKPAINT_DEVELOPMENT
constexpr bool DevelopmentBuild = true;
#else
constexpr bool DevelopmentBuild = false;
#endif

constexpr RuntimePlatform NativePlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::Web;
#elif defined(_WIN32)
    return RuntimePlatform::Windows;
#elif defined(__APPLE__)
    return RuntimePlatform::MacOS;
#else
    return RuntimePlatform::Linux;
#endif
}

void LogUrl(std::string_view url) { Log::Info("OpenURL: " + std::string(url)); }

struct Settings {
    int targetFrameRate = -1;
    RuntimePlatform platform = NativePlatform();
    std::string identifier = "com.linkpaint.game";
    bool editor = DevelopmentBuild;
    // Never left empty: SetUrlHandler puts the default back when given an empty handler, so
    // OpenURL calls it without a test.
    Application::UrlHandler urlHandler = LogUrl;
    Application::FullScreenHandler fullScreenHandler;
};

Settings& Current() {
    static Settings settings;
    return settings;
}

// One list per LoadStage, indexed by its value; a further stage needs a larger array.
std::array<std::vector<void (*)()>, 2>& Hooks() {
    static std::array<std::vector<void (*)()>, 2> hooks;
    return hooks;
}

}  // namespace

namespace Application {
void SetTargetFrameRate(int framesPerSecond) { Current().targetFrameRate = framesPerSecond; }
int TargetFrameRate() { return Current().targetFrameRate; }
RuntimePlatform Platform() { return Current().platform; }
void SetPlatform(RuntimePlatform platform) { Current().platform = platform; }
const std::string& Identifier() { return Current().identifier; }
void SetIdentifier(std::string identifier) { Current().identifier = std::move(identifier); }
bool IsEditor() { return Current().editor; }
void SetEditor(bool editor) { Current().editor = editor; }
void OpenURL(std::string_view url) { Current().urlHandler(url); }

UrlHandler SetUrlHandler(UrlHandler handler) {
    // Moved out before the new one goes in, so the caller can hand it back later to undo the
    // change.
    UrlHandler old = std::move(Current().urlHandler);
    Current().urlHandler = handler ? std::move(handler) : UrlHandler(LogUrl);
    return old;
}

void ToggleFullScreen() {
    if (Current().fullScreenHandler) Current().fullScreenHandler();
}

FullScreenHandler SetFullScreenHandler(FullScreenHandler handler) {
    FullScreenHandler old = std::move(Current().fullScreenHandler);
    Current().fullScreenHandler = std::move(handler);
    return old;
}

// Drops installed handlers too, but leaves the load hooks in place.
void Reset() { Current() = Settings{}; }
}  // namespace Application

namespace LoadHooks {
void Add(LoadStage stage, void (*hook)()) { Hooks()[static_cast<std::size_t>(stage)].push_back(hook); }

// The list is kept, so a second run calls every hook again. A hook must not add to its own stage,
// as growing the vector would invalidate this loop's iterators.
void Run(LoadStage stage) {
    for (auto hook : Hooks()[static_cast<std::size_t>(stage)]) hook();
}

void RunAll() {
    Run(LoadStage::Earliest);
    Run(LoadStage::BeforeFirstScene);
}
}  // namespace LoadHooks

}  // namespace Engine
