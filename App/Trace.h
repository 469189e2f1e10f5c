#pragma once
// The trace of a run ("--trace FILE"): JSON lines, one object per event, each beginning with the
// frame, the game time and the event's name, then the event's own members:
//
//   {"frame":412,"time":3.43,"event":"chain","kind":"Red","length":4}
//
// Events: phase, level_started, chain, reshuffle, hint, element_revealed, level_completed, save, ad,
// rate_prompt, open_url, and log for every warning, error and exception line. The trace listens
// instead of being called: the controller's phase and level start, the board's collected chains
// and reshuffles (a board built without a chain is reshuffled before its level_started), the
// hint's chain when it starts to pulse ("cells": [column, row] three times, the middle second), each
// picture's revealed elements, every stored write, the ads service's shows and banner switches
// (an "ad" event each: call, and placement or shown), the URL opener and the log. The rate prompt
// has no event of its own; its panel is read at the end of every frame.
//
// Time is game time, so one seeded headless command line gives the same file byte for byte.
// While a trace is open it takes the log: lines still reach standard error, once the trace has
// read them (before every event and at the end of every frame). The log's capture is read and then
// cleared, two steps, so a line another thread writes between them is lost. Main thread only.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Engine/Core/Application.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Log.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/Hint.h"
#include "Scripts/Game/RateUsPanel.h"
#include "Scripts/Services/AdmobAdsManager.h"

namespace App {

// A trace that cannot be written; the program exits with 1 and the message.
class TraceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Trace {
public:
    // Opens (and empties) the file, takes the log, the URL opener, stored writes and the ads
    // service's maker. Throws TraceError when the file cannot be opened.
    explicit Trace(const std::filesystem::path& file);
    // Gives everything back and closes the file.
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // The open trace, or nullptr: other run modes may add events of their own.
    static Trace* Current();

    // Once the first scene is loaded: follows its game controller, if it has one.
    void FollowGame();
    // After every frame: the log lines written since, and the rate prompt.
    void EndFrame();
    // Appends one event; the members follow frame, time and event in their order.
    void Write(std::string_view event);
    void Write(std::string_view event, nlohmann::ordered_json members);
    // Reads the last log lines and flushes the file. Throws TraceError when the file could not be
    // written.
    void Close();

private:
    void WriteLine(std::string_view event, nlohmann::ordered_json members);
    void ReadLog();
    void OnPhase(Game::GamePhase phase);
    void OnLevelStarted(const Game::Level& level);
    void OnChain(const Game::Token& kind, int length);
    void OnReshuffle();
    using Cells = std::array<Game::Vector2Int, 3>;
    void OnHint(const Cells& cells);
    void OnElementRevealed(const Game::LevelElement& element, bool last);
    void OnSaved(const std::string& key, const std::string& text);
    void OnAdCall(const Services::AdCall& call);
    void ReadRatePrompt();

    std::FILE* out = nullptr;
    std::filesystem::path path;
    bool dirty = false;
    bool failed = false;
    Engine::LogCapture log;
    Engine::Application::UrlHandler previousUrlHandler;
    Engine::Handle<Game::GameManager> manager;
    Engine::Handle<Game::Board> board;
    Engine::Handle<Game::RateUsPanel> ratePrompt;
    Engine::Handle<Game::Hint> hint;
    bool ratePromptShown = false;
};

}  // namespace App
