/*
 * Carries play from one level to the next: it picks a level, swaps the picture, rebuilds the board
 * and records the result. Awake loads and sorts the levels, sets up ads and reads the stored
 * progress, which StartGame needs for its choice. Begin then sets up the level and announces it
 * last. When the picture reports that it is revealed, CompleteLevel stores the new count and
 * changes the phase; the next level waits for another StartGame.
 */
#include "Scripts/Game/GameManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/World.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/LevelView.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Services/AdmobAdsManager.h"
#include "Scripts/Utils/Pool.h"
#include "Scripts/Utils/Storage.h"

namespace Game {

Engine::Handle<GameManager> GameManager::instance;
GameManager::AdsFactory GameManager::adsFactory;

namespace {
constexpr int TargetFrameRate = 120;
constexpr std::string_view InterstitialPlacement = "LevelCompleted";

const Engine::AssetPtr<GameSettings>& DefaultSettings() {
    // Made on first use and shared from then on, so code that reads settings needs no null check.
    static const Engine::AssetPtr<GameSettings> defaults = std::make_shared<const GameSettings>();
    return defaults;
}
}  // namespace

// The search runs only when no live controller is recorded, and its result is recorded for the
// next call. With no world there is nothing to search, and the answer is null.
GameManager* GameManager::Instance() {
    if (GameManager* recorded = instance.Get()) return recorded;
    if (Engine::World::CurrentOrNull() == nullptr) return nullptr;
    GameManager* found = Engine::FindObjectOfType<GameManager>();
    instance = found;
    return found;
}

Engine::AssetPtr<GameSettings> GameManager::CurrentSettings() {
    const GameManager* manager = Instance();
    return manager ? CurrentSettingsOf(*manager) : DefaultSettings();
}

Engine::AssetPtr<GameSettings> GameManager::CurrentSettingsOf(const GameManager& manager) {
    return manager.settings ? manager.settings : DefaultSettings();
}

// The factory is called in Awake, so installing one has no effect on a controller that is already
// set up.
void GameManager::SetAdsFactory(AdsFactory factory) { adsFactory = std::move(factory); }

namespace {
// The ads service as the controller uses it; neither call is waited for.
class AdmobLevelAds final : public ILevelAds {
public:
    void Init() override { service.Init(); }
    void ShowInterstitial(std::string_view placementId) override {
        service.ShowInterstitial(std::string(placementId)).Done([] {});
    }

private:
    Services::AdmobAdsManager service;
};
}  // namespace

GameManager::AdsFactory GameManager::AdmobAds() {
    return [] { return std::make_unique<AdmobLevelAds>(); };
}

void GameManager::Awake() {
    analyticsManager = gameObject().GetComponent<Services::AnalyticsManager>();
    if (!settings) Engine::Log::Error("GameManager has no settings; the defaults apply");
    Engine::Application::SetTargetFrameRate(TargetFrameRate);
    levels = Engine::Resources::LoadAll<Level>("Levels");
    // Progress counts positions in this sorted list, not level numbers, so gaps in the numbering
    // do no harm. Levels with equal numbers keep the order they were loaded in.
    std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a->number < b->number; });
    // Replaces whatever Instance() had recorded before.
    instance = this;
    if (board)
        board->OnSelectionApplied.Subscribe(Engine::Handler<>(this, &GameManager::OnSelectionApplied));
    else
        Engine::Log::Error("GameManager has no board");
    if (adsFactory) adsManager = adsFactory();
    if (adsManager) adsManager->Init();
    LoadSave();
}

void GameManager::OnDestroy() {
    // The board and the picture may outlive this controller for the rest of the frame.
    if (board) board->OnSelectionApplied.Unsubscribe(Engine::Handler<>(this, &GameManager::OnSelectionApplied));
    if (currentLevelView)
        currentLevelView->OnRevealed.Unsubscribe(Engine::Handler<>(this, &GameManager::LevelViewRevealed));
}

// Mobile systems may end a paused app without a quit call, so progress is stored here as well.
void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveGame();
}

void GameManager::OnApplicationQuit() { SaveGame(); }

void GameManager::LoadSave() { save = Utils::Storage::Read<GameSave>(); }

void GameManager::SaveGame() {
    if (storesProgress) Utils::Storage::Write(save);
}

// Needs a list that is not empty, which StartGame checks. With 10 levels, 3 completed gives
// position 3, the fourth level; with 10 or more completed, a shuffle start of 4 draws from
// positions 4 to 9.
int GameManager::ChooseLevelPosition() {
    const int count = static_cast<int>(levels.size());
    int position = save.levelsCompleted;
    if (position < 0) {
        Engine::Log::Error(
            fmt::format("Stored levelsCompleted {0} is below 0; playing from the first level", position));
        position = 0;
    } else if (position >= count) {
        int from = Settings().shuffleLevelStartingFromNumber;
        if (from < 0 || from >= count) {
            Engine::Log::Error(fmt::format(
                "shuffleLevelStartingFromNumber {0} is not a position of the {1} levels; drawing from all of them",
                from, count));
            from = 0;
        }
        position = Engine::Random::Range(from, count);
    }
    // In the editor the debug number overrides the choice above. It counts from 1, so 3 plays
    // position 2; 0 or less leaves the choice as it was.
    if (Engine::Application::IsEditor()) {
        const int debugNumber = Settings().debugLevelNumber;
        if (debugNumber > count)
            Engine::Log::Error(
                fmt::format("debugLevelNumber {0} is past the {1} levels; it is ignored", debugNumber, count));
        else if (debugNumber >= 1)
            position = debugNumber - 1;
    }
    return position;
}

void GameManager::StartGame() {
    // Comes before the check for an empty list, so a playtest level runs even when no levels were
    // loaded.
    if (onlyLevel) return Begin(onlyLevel);
    if (levels.empty()) {
        Engine::Log::Error("StartGame: there are no levels under \"Levels\"");
        return;
    }
    Begin(levels[static_cast<std::size_t>(ChooseLevelPosition())]);
}

void GameManager::Begin(const Engine::AssetPtr<Level>& level) {
    if (!level) throw std::invalid_argument("GameManager::Begin: no level");
    if (LevelView* old = currentLevelView.Get()) Engine::GameObject::Destroy(old->gameObject());
    // The session count starts at 0 on each launch and is not stored, so the first level of a
    // session begins without an ad, however far the player has come.
    if (levelsCompletedDuringSession >= 1 && level->number >= Settings().showAdsAfterLevelNumber && adsManager)
        adsManager->ShowInterstitial(InterstitialPlacement);
    // Tokens go back before the board is built, so the new board can draw on them.
    Quenlow::Utils::Pool<TokenView>::ReleaseAll();
    currentLevel = level;

    const auto view = currentLevel->View();
    Engine::GameObject& picture = Engine::GameObject::Instantiate(view->gameObject());
    currentLevelView = picture.GetComponent<LevelView>();
    if (levelPoint) picture.SetPosition(levelPoint->Position());
    currentLevelView->OnRevealed.Subscribe(Engine::Handler<>(this, &GameManager::LevelViewRevealed));

    // Set before the board is built and the event is raised, so code reached from either already
    // sees Playing.
    phase.Set(GamePhase::Playing);
    if (board) board->Build(level->board);
    // Has to follow Build, since the longest chain is asked of the board just built.
    ReserveForPlay();
    // Last, so that handlers find the new picture, level and board in place; GameLayout fits the
    // board in response.
    OnLevelStarted.Raise(*level);
}

// The busiest moment is the longest chain flying into the picture while the one before it still
// fills and fades: its routines, their frames and the fill effect's bursts are made room for here,
// so that play takes nothing from the heap.
void GameManager::ReserveForPlay() {
    LevelView* picture = currentLevelView.Get();
    if (!board || picture == nullptr) return;
    const int chain = board->LongestChain();
    Engine::RoutineFrames frames;
    board->ReserveForChain(frames, chain);
    // Twice the chain covers the two that overlap: a longest chain of 10 makes room for 20 tokens.
    picture->ReserveForTokens(frames, 2 * chain, board->minCellUsageDelay);
    Engine::RoutineScheduler& routines = Engine::World::Current().Routines();
    // Routines already running keep their places, so their number is added: 5 running and 30
    // expected reserve 35.
    routines.Reserve(static_cast<std::size_t>(routines.RunningCount()) + frames.Count());
}

// The raised count is stored before the phase changes, so the progress is already handed to
// storage when the level is declared complete.
void GameManager::CompleteLevel() {
    // A tampered count at the top of the range stays there rather than wrapping below 0.
    if (save.levelsCompleted < std::numeric_limits<int>::max()) ++save.levelsCompleted;
    SaveGame();
    phase.Set(GamePhase::LevelCompleted);
    ++levelsCompletedDuringSession;
}

}  // namespace Game
