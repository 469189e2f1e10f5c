#pragma once
// What the game asks of the platform: frame rate, platform, identity, URLs, the development switch,
// and the hooks that run when the program loads, before the first scene.
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class RuntimePlatform { Linux, Android, IPhone, Windows, MacOS, Web };

std::string_view ToString(RuntimePlatform platform);

namespace Application {

// A wish: the window loop paces frames to it; -1 means as fast as the display allows.
void SetTargetFrameRate(int framesPerSecond);
int TargetFrameRate();

RuntimePlatform Platform();
void SetPlatform(RuntimePlatform platform);  // the command line and tests may pretend

// The store identifier of the game, a setting ("--app-id").
const std::string& Identifier();
void SetIdentifier(std::string identifier);

// True in development runs (a development build or "--dev"): authoring-only switches apply.
bool IsEditor();
void SetEditor(bool editor);

// Opens a URL through the installed handler. The desktop handler logs the URL and opens nothing.
void OpenURL(std::string_view url);
using UrlHandler = std::function<void(std::string_view)>;
// Replaces the handler and returns the previous one; an empty handler restores the default.
UrlHandler SetUrlHandler(UrlHandler handler);

// Switches the window between its own size and the whole screen, through the installed handler
// (the window installs one); without a window it does nothing.
void ToggleFullScreen();
using FullScreenHandler = std::function<void()>;
// Replaces the handler and returns the previous one; an empty handler does nothing.
FullScreenHandler SetFullScreenHandler(FullScreenHandler handler);

// Restores every setting above to its start-up value.
void Reset();

}  // namespace Application

// Code that must run when the program loads, before any scene: the earliest stage first, then the
// stage just before the first scene. Within a stage hooks run in the order they were added.
enum class LoadStage { Earliest, BeforeFirstScene };

namespace LoadHooks {
void Add(LoadStage stage, void (*hook)());
void Run(LoadStage stage);
// Runs both stages in order, for programs whose world already exists.
void RunAll();
}  // namespace LoadHooks

}  // namespace Engine
