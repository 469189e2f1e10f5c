/*
 * Turns what happens in a run into lines of JSON. The constructor and FollowGame hang handlers on
 * the game's signals; the handlers pack their arguments into members and pass them to Write, which
 * drains the captured log and then has WriteLine add the line to the file. EndFrame picks up what
 * no signal reports and flushes. A write that fails is just remembered in failed, so a caller
 * learns of it from Close, which has to run before the destructor.
 */
#include "App/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/LevelElement.h"
#include "Scripts/Game/LevelView.h"
#include "Scripts/Utils/Storage.h"

namespace App {

namespace {

Trace* current = nullptr;

std::string_view PhaseName(Game::GamePhase phase) {
    switch (phase) {
        case Game::GamePhase::MainMenu: return "MainMenu";
        case Game::GamePhase::Playing: return "Playing";
        case Game::GamePhase::LevelCompleted: return "LevelCompleted";
        case Game::GamePhase::LevelFailed: return "LevelFailed";
    }
    return "?";
}

// Game time to the microsecond: short lines, and the same text in every run.
double TraceTime() {
    // Storage writes and ad calls can be traced while no world exists; such lines get time 0 and,
    // from TraceFrame, frame 0.
    if (Engine::World::CurrentOrNull() == nullptr) return 0;
    // 3.4300004 s becomes 3430000.4, rounds to 3430000 and is written as 3.43.
    return std::round(Engine::Time::TimeSinceStart() * 1e6) / 1e6;
}

int TraceFrame() { return Engine::World::CurrentOrNull() ? Engine::Time::FrameCount() : 0; }

}  // namespace

Trace::Trace(const std::filesystem::path& file) : path(file) {
    out = std::fopen(file.c_str(), "w");
    if (out == nullptr)
        throw TraceError(fmt::format("cannot write the trace \"{0}\": {1}", file.string(), std::strerror(errno)));
    current = this;
    previousUrlHandler = Engine::Application::SetUrlHandler([this](std::string_view url) {
        Write("open_url", {{"url", url}});
        // The opener that was set before still gets the URL, so tracing does not swallow it; the
        // destructor puts it back.
        if (previousUrlHandler) previousUrlHandler(url);
    });
    Utils::Storage::OnWritten.Subscribe(Engine::Handler<const std::string&, const std::string&>(this, &Trace::OnSaved));
    Services::AdmobAdsManager::OnAdCall().Subscribe(Engine::Handler<const Services::AdCall&>(this, &Trace::OnAdCall));
}

Trace::~Trace() {
    // These handlers hold this, so they must be gone before the object is. A null handle is
    // skipped, as when FollowGame found no game.
    if (Game::GameManager* game = manager.Get()) {
        game->Phase().Unsubscribe(Engine::Handler<Game::GamePhase>(this, &Trace::OnPhase));
        game->OnLevelStarted.Unsubscribe(Engine::Handler<const Game::Level&>(this, &Trace::OnLevelStarted));
        if (Game::LevelView* picture = game->CurrentLevelView())
            picture->OnElementRevealed.Unsubscribe(
                Engine::Handler<const Game::LevelElement&, bool>(this, &Trace::OnElementRevealed));
    }
    if (Game::Board* followed = board.Get()) {
        followed->OnChainCollected.Unsubscribe(Engine::Handler<const Game::Token&, int>(this, &Trace::OnChain));
        followed->OnReshuffled.Unsubscribe(Engine::Handler<>(this, &Trace::OnReshuffle));
    }
    if (Game::Hint* followed = hint.Get())
        followed->OnShown.Unsubscribe(Engine::Handler<const Cells&>(this, &Trace::OnHint));
    Services::AdmobAdsManager::OnAdCall().Unsubscribe(Engine::Handler<const Services::AdCall&>(this, &Trace::OnAdCall));
    Utils::Storage::OnWritten.Unsubscribe(
        Engine::Handler<const std::string&, const std::string&>(this, &Trace::OnSaved));
    Engine::Application::SetUrlHandler(std::move(previousUrlHandler));
    current = nullptr;
    if (out) {
        // Leftover log lines go through WriteLine, so they have to be read before the file is
        // closed.
        ReadLog();
        std::fclose(out);
    }
}

Trace* Trace::Current() { return current; }

void Trace::FollowGame() {
    Game::GameManager* game = Game::GameManager::Instance();
    if (game == nullptr) return;
    manager = game;
    game->Phase().Subscribe(Engine::Handler<Game::GamePhase>(this, &Trace::OnPhase), false);
    game->OnLevelStarted.Subscribe(Engine::Handler<const Game::Level&>(this, &Trace::OnLevelStarted));
    board = game->board;
    if (Game::Board* followed = board.Get()) {
        followed->OnChainCollected.Subscribe(Engine::Handler<const Game::Token&, int>(this, &Trace::OnChain));
        followed->OnReshuffled.Subscribe(Engine::Handler<>(this, &Trace::OnReshuffle));
    }
    if (Game::Hint* found = Engine::FindObjectOfType<Game::Hint>()) {
        hint = found;
        found->OnShown.Subscribe(Engine::Handler<const Cells&>(this, &Trace::OnHint));
    }
    ratePrompt = Engine::FindObjectOfType<Game::RateUsPanel>();
    // ratePromptShown starts as false, so a prompt already on screen is written at once instead of
    // at the end of the next frame.
    ReadRatePrompt();
}

void Trace::EndFrame() {
    ReadLog();
    ReadRatePrompt();
    if (dirty && out) {
        if (std::fflush(out) != 0) failed = true;
        dirty = false;
    }
}

void Trace::Write(std::string_view event) { Write(event, nlohmann::ordered_json::object()); }

void Trace::Write(std::string_view event, nlohmann::ordered_json members) {
    // Lines logged before this event come before it in the trace too.
    ReadLog();
    WriteLine(event, std::move(members));
}

// Flushes but leaves the file open for the destructor. Three signs are combined, since an earlier
// failed write or flush may be followed by a flush that succeeds.
void Trace::Close() {
    if (out == nullptr) return;
    ReadLog();
    const bool flushed = std::fflush(out) == 0;
    if (failed || !flushed || std::ferror(out))
        throw TraceError(fmt::format("could not write the trace \"{0}\"", path.string()));
}

void Trace::WriteLine(std::string_view event, nlohmann::ordered_json members) {
    if (out == nullptr) return;
    nlohmann::ordered_json line;
    line["frame"] = TraceFrame();
    line["time"] = TraceTime();
    line["event"] = event;
    // Insertion order is kept, so these land behind the three above. A member called frame, time
    // or event would replace that value in place rather than add a second one.
    for (auto& [name, value] : members.items()) line[name] = std::move(value);
    // Invalid UTF-8 in a log line is replaced rather than ending the run.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (std::fputs(text.c_str(), out) < 0 || std::fputc('\n', out) == EOF) failed = true;
    dirty = true;
}

// Works on a copy, so the capture can be cleared before the lines are written out. It calls
// WriteLine and not Write, which would call back into this method.
void Trace::ReadLog() {
    const std::vector<Engine::LogLine> lines = log.Lines();
    if (lines.empty()) return;
    log.Clear();
    for (const Engine::LogLine& line : lines) {
        const std::string_view level = Engine::ToString(line.level);
        std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(level.size()), level.data(), line.text.c_str());
        if (line.level != Engine::LogLevel::Info) WriteLine("log", {{"level", level}, {"message", line.text}});
    }
}

void Trace::OnPhase(Game::GamePhase phase) {
    // A completed level gives two lines, level_completed first and phase second; without a game to
    // ask, just the phase line.
    if (phase == Game::GamePhase::LevelCompleted) {
        if (Game::GameManager* game = manager.Get()) {
            const auto& level = game->CurrentLevel();
            Write("level_completed",
                  {{"number", level ? level->number : 0}, {"levelsCompleted", game->Save().levelsCompleted}});
        }
    }
    Write("phase", {{"phase", PhaseName(phase)}});
}

void Trace::OnLevelStarted(const Game::Level& level) {
    Game::GameManager* game = manager.Get();
    int position = -1;
    if (game) {
        const auto& levels = game->Levels();
        // Matched by address, not by number, so position is the zero-based index in Levels(): the
        // third entry gives 2. It stays -1 when the level is not in that list or there is no game
        // to ask.
        const auto found =
            std::find_if(levels.begin(), levels.end(), [&](const auto& entry) { return entry.get() == &level; });
        if (found != levels.end()) position = static_cast<int>(found - levels.begin());
    }
    Write("level_started", {{"number", level.number}, {"position", position}});
    // The old picture is gone by now; each new one is followed until it goes too.
    if (game)
        if (Game::LevelView* picture = game->CurrentLevelView())
            picture->OnElementRevealed.Subscribe(
                Engine::Handler<const Game::LevelElement&, bool>(this, &Trace::OnElementRevealed));
}

void Trace::OnChain(const Game::Token& kind, int length) {
    Write("chain", {{"kind", kind.Name()}, {"length", length}});
}

void Trace::OnReshuffle() { Write("reshuffle"); }

void Trace::OnHint(const Cells& cells) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // list is an array and the braces hold two numbers, so push_back adds a nested array: cells
    // (2,5), (3,5), (3,6) give [[2,5],[3,5],[3,6]].
    for (const Game::Vector2Int& cell : cells) list.push_back({cell.x, cell.y});
    Write("hint", {{"cells", std::move(list)}});
}

void Trace::OnElementRevealed(const Game::LevelElement& element, bool last) {
    Write("element_revealed", {{"order", element.Order()}, {"last", last}});
}

void Trace::OnSaved(const std::string& key, const std::string& text) { Write("save", {{"key", key}, {"value", text}}); }

void Trace::OnAdCall(const Services::AdCall& call) {
    nlohmann::ordered_json members{{"call", call.call}};
    // Both tests ask whether a value is present, not what it is: a shown of false is still
    // written, while an absent one leaves its key out.
    if (call.placement) members["placement"] = *call.placement;
    if (call.shown) members["shown"] = *call.shown;
    Write("ad", std::move(members));
}

// Writes on a change only. A panel visible from frame 10 to 14 gives shown true at 10 and false at
// 15. A missing prompt or panel counts as not shown, so one that vanishes while visible also gives
// the false line.
void Trace::ReadRatePrompt() {
    const Game::RateUsPanel* prompt = ratePrompt.Get();
    const Engine::UI::Panel* panel = prompt ? prompt->panel.Get() : nullptr;
    const bool shown = panel != nullptr && panel->gameObject().ActiveInHierarchy();
    if (shown == ratePromptShown) return;
    ratePromptShown = shown;
    Write("rate_prompt", {{"shown", shown}});
}

}  // namespace App
