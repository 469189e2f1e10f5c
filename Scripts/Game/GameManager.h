#pragma once
// The one component that runs the game from level to level: the level list and the order of
// play, the phase, the stored progress, the current level and its picture, and the ads service.
//
// Other components reach it through Instance(), which finds it by a scene search when it has not
// recorded itself yet, so components set up before it still find it (its phase exists from
// construction, at MainMenu). Only the controller sets the phase; others see it read-only.
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/NotCopied.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/GamePhase.h"
#include "Scripts/Game/GameSave.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/Level.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "Scripts/Utils/IObservableValue.h"
#include "Scripts/Utils/Observable.h"

namespace Game {

// What the controller asks of the ads service. The service arrives with the advertising work and
// plugs in through GameManager::SetAdsFactory; until a factory is installed there is no service,
// and levels begin without an interstitial.
class ILevelAds {
public:
    virtual ~ILevelAds() = default;
    // Once, at the controller's set-up; the controller does not wait for it.
    virtual void Init() = 0;
    // A full-screen ad; the controller does not wait for it and sets the level up behind it.
    virtual void ShowInterstitial(std::string_view placementId) = 0;
};

class GameManager : public Engine::Component {
public:
    using AdsFactory = std::function<std::unique_ptr<ILevelAds>()>;

    // Authored.
    Engine::AssetPtr<GameSettings> settings;
    Engine::Handle<Board> board;
    Engine::Handle<Engine::GameObject> levelPoint;  // where every level picture is placed

    // Raised at the end of Begin with the level begun.
    Engine::NotCopied<Engine::Event<const Level&>> OnLevelStarted;

    // The recorded controller, else the scene's first active one (recorded from then on), else
    // nullptr.
    static GameManager* Instance();
    // The tuning record of the current controller; defaults when there is no controller or it
    // has none authored. Never null.
    static Engine::AssetPtr<GameSettings> CurrentSettings();
    // Installs the ads service maker that controllers call at their set-up; empty for none.
    static void SetAdsFactory(AdsFactory factory);
    // The maker of the game's ads service (AdmobAdsManager): Init at set-up, and the interstitial
    // between levels with a completion that does nothing. The program installs it.
    static AdsFactory AdmobAds();

    ILevelAds* Ads() const { return adsManager.get(); }
    // The analytics hook on this controller's own object, found at set-up; none when it has none.
    Services::AnalyticsManager* Analytics() const { return analyticsManager.Get(); }
    const GameSettings& Settings() const { return *CurrentSettingsOf(*this); }
    LevelView* CurrentLevelView() const { return currentLevelView.Get(); }
    const Engine::AssetPtr<Level>& CurrentLevel() const { return currentLevel; }
    // The live record: change its fields, then SaveGame.
    GameSave& Save() { return save; }
    Quenlow::Utils::IObservableValue<GamePhase>& Phase() { return phase; }
    const Quenlow::Utils::IObservableValue<GamePhase>& Phase() const { return phase; }
    // Every level, in ascending number.
    const std::vector<Engine::AssetPtr<Level>>& Levels() const { return levels; }
    int LevelsCompletedDuringSession() const { return levelsCompletedDuringSession; }

    void LoadSave();
    // Stores the record, unless storing is off (a playtest, whose progress is never kept).
    void SaveGame();
    void SetStoresProgress(bool stores) { storesProgress = stores; }
    // From now on StartGame plays this level, whatever the progress; none for the level list.
    void PlayOnly(Engine::AssetPtr<Level> level) { onlyLevel = std::move(level); }
    // Plays the levels in order once, then from shuffleLevelStartingFromNumber on at random.
    void StartGame();
    // Throws Engine::InvalidPathException "Level <number> not found" when the level has no
    // picture template; the old picture is gone and the tokens are back in their pools by then,
    // but the phase, the board and OnLevelStarted are untouched.
    void Begin(const Engine::AssetPtr<Level>& level);
    void CompleteLevel();

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<GameManager>("GameManager", Field("settings", &GameManager::settings),
                                             Field("board", &GameManager::board),
                                             Field("levelPoint", &GameManager::levelPoint));
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Makes room, once the level is built, for the busiest moment of its play.
    void ReserveForPlay();
    static Engine::AssetPtr<GameSettings> CurrentSettingsOf(const GameManager& manager);
    // The list position StartGame plays; never outside the list.
    int ChooseLevelPosition();
    void OnSelectionApplied() {}
    void LevelViewRevealed() { CompleteLevel(); }

    static Engine::Handle<GameManager> instance;
    static AdsFactory adsFactory;

    // A copy starts like a new controller.
    Engine::NotCopied<Quenlow::Utils::Observable<GamePhase>, GamePhase::MainMenu> phase;
    Engine::NotCopied<Engine::Handle<LevelView>> currentLevelView;
    Engine::NotCopied<Engine::AssetPtr<Level>> currentLevel;
    Engine::NotCopied<std::unique_ptr<ILevelAds>> adsManager;
    Engine::NotCopied<int> levelsCompletedDuringSession;
    // Kept for an analytics integration; the controller calls none of its operations.
    Engine::NotCopied<Engine::Handle<Services::AnalyticsManager>> analyticsManager;
    Engine::NotCopied<std::vector<Engine::AssetPtr<Level>>> levels;
    Engine::NotCopied<GameSave> save;
    // A playtest's: progress kept unstored, and the one level StartGame plays.
    Engine::NotCopied<bool, true> storesProgress;
    Engine::NotCopied<Engine::AssetPtr<Level>> onlyLevel;
};

}  // namespace Game
