// The settings panel on the game scene: the gear opens it, its switches change the sound and the
// music and are kept under their own key across runs, keys work on a desktop, buttons click.
#include <gtest/gtest.h>

#include "Engine/Audio/AudioSource.h"
#include "Scripts/Game/SettingsPanel.h"
#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

// Plays the loaded game scene through taps and key presses and reads the outcome from the panel,
// the button labels, the audio system and the stored preferences. Load finds the panel and the
// music source that the tests look at, so each test begins with it or with LoadAndPlay, which also
// leaves the start panel. Half-second waits let a panel finish opening or closing before the next
// step. Button names are appended straight to this path, so it has to end in a slash.
constexpr const char* Main = "Interface/Settings Panel/Card/Main/";

class SettingsOnTheGame : public GameWorld {
protected:
    // ASSERT_NE returns from the function when it fails, so this has to return void. The restart
    // test calls it a second time, which points both fields at the newly loaded scene's objects.
    void Load() {
        LoadGame();
        settings = Engine::FindObjectOfType<Game::SettingsPanel>();
        ASSERT_NE(settings, nullptr);
        music = Find("Music").GetComponent<Engine::AudioSource>();
    }
    // The gear is on the play screen; the start panel covers it.
    void LoadAndPlay() {
        Load();
        Tap("Interface/Start Panel/Card/Play Button");
        Seconds(0.5);
    }
    // Gives the stored text as it is, so a comparison covers the exact JSON, the order of its
    // fields included.
    static std::optional<std::string> Stored(const std::string& key) {
        return Engine::Preferences::Shared().GetString(key);
    }
    std::string Label(const std::string& button) const {
        return Find(std::string(Main) + button + "/Label").GetComponent<Engine::UI::Label>()->text;
    }
    // The key is written to the live state and the frame that follows lets the game read it.
    void Press(Engine::Key key) {
        input.Live().KeyDown(key);
        Frames(1);
    }
    // The voices of the interface's own source: the click sounds.
    int Clicks() const {
        // Counts the voices of this one source that are still sounding, so the music is left out
        // and a click that has ended no longer counts.
        return audio.PlayingCount(Find("Interface").GetComponent<Engine::AudioSource>()->GetInstanceID());
    }

    Game::SettingsPanel* settings = nullptr;
    Engine::AudioSource* music = nullptr;
};

TEST_F(SettingsOnTheGame, TheSwitchesSurviveARestartUnderTheirOwnKeyAndNeverTouchTheProgress) {
    // Progress is stored before the first load, so there is a record that a careless write of the
    // options could damage.
    StoreProgress(4, true);
    const std::optional<std::string> progress = Stored("GameSave");
    LoadAndPlay();
    EXPECT_EQ(Label("Sound Button"), "Sound: on");
    EXPECT_TRUE(music->IsPlaying()) << "the music plays from the start";
    Tap("Interface/Gear Button");
    Seconds(0.5);
    ASSERT_TRUE(settings->IsOpen());
    Tap(std::string(Main) + "Sound Button");
    Tap(std::string(Main) + "Music Button");
    EXPECT_EQ(Label("Sound Button"), "Sound: off");
    EXPECT_EQ(Label("Music Button"), "Music: off");
    EXPECT_TRUE(audio.EffectsMuted());
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(Stored("GameOptions"), R"({"sound":false,"music":false})");
    EXPECT_EQ(Stored("GameSave"), progress) << "the progress record is not touched";

    // The next run reads them back.
    Engine::Preferences::SetDataDirectory(dataDirectory.Path());
    // Clears the mute left by the first run, so that the muted state seen after Load can only come
    // from the stored options.
    audio.SetEffectsMuted(false);
    Load();
    EXPECT_EQ(Label("Sound Button"), "Sound: off");
    EXPECT_EQ(Label("Music Button"), "Music: off");
    EXPECT_TRUE(audio.EffectsMuted());
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(manager->Save().levelsCompleted, 4);
}

TEST_F(SettingsOnTheGame, EscapeOpensAndClosesMSwitchesTheSoundAndF11TheFullScreen) {
    int fullScreens = 0;
    // Counts the requests for full screen, so the test needs no real window to switch.
    Engine::Application::SetFullScreenHandler([&] { ++fullScreens; });
    // The start panel is still up here: the keys have to work without play having begun.
    Load();
    Press(Engine::Key::Escape);
    Seconds(0.5);
    EXPECT_TRUE(settings->IsOpen());
    EXPECT_TRUE(Active("Interface/Settings Panel"));
    Press(Engine::Key::Escape);
    Seconds(0.5);
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_FALSE(Active("Interface/Settings Panel")) << "gone once it has faded";
    Press(Engine::Key::M);
    EXPECT_TRUE(audio.EffectsMuted());
    // Read right after the key's single frame, so the switch must be stored at once and not when
    // the panel closes. The music keeps its own value.
    EXPECT_EQ(Stored("GameOptions"), R"({"sound":false,"music":true})");
    Press(Engine::Key::M);
    EXPECT_FALSE(audio.EffectsMuted());
    Press(Engine::Key::F11);
    Press(Engine::Key::F11);
    EXPECT_EQ(fullScreens, 2);
}

TEST_F(SettingsOnTheGame, TheHowToPlayPageOpensAndClosesAndThePanelOpensOnItsFirstPage) {
    LoadAndPlay();
    Tap("Interface/Gear Button");
    Seconds(0.5);
    Tap(std::string(Main) + "How To Play Button");
    EXPECT_TRUE(Active("Interface/Settings Panel/Card/How To Play"));
    EXPECT_FALSE(Active("Interface/Settings Panel/Card/Main"));
    Tap("Interface/Settings Panel/Card/How To Play/Back Button");
    EXPECT_FALSE(Active("Interface/Settings Panel/Card/How To Play"));
    // Closes the panel from the inner page this time, so that the next opening shows whether it
    // goes back to the first one.
    Tap(std::string(Main) + "How To Play Button");
    Press(Engine::Key::Escape);
    Seconds(0.5);
    Press(Engine::Key::Escape);
    EXPECT_TRUE(Active("Interface/Settings Panel/Card/Main"));
    EXPECT_FALSE(Active("Interface/Settings Panel/Card/How To Play"));
}

TEST_F(SettingsOnTheGame, ButtonsClickUnlessTheSoundIsOff) {
    Load();
    EXPECT_EQ(Clicks(), 0);
    Tap("Interface/Start Panel/Card/Play Button");
    EXPECT_EQ(Clicks(), 1) << "a phase panel's button clicks";
    Seconds(0.5);
    Tap("Interface/Gear Button");
    EXPECT_EQ(Clicks(), 2) << "the gear clicks";
    Seconds(0.5);
    // The count reaches 3 only because the two earlier clicks are still sounding, so these checks
    // rely on click sounds that outlast the waits between the taps.
    Tap(std::string(Main) + "Close Button");
    EXPECT_EQ(Clicks(), 3) << "so does a button on the panel";
    Seconds(0.5);
    Press(Engine::Key::M);
    // With the count down to zero here, the zero after the next tap proves that no new click
    // began.
    EXPECT_EQ(Clicks(), 0) << "switching the sound off stops what sounds";
    Tap("Interface/Gear Button");
    EXPECT_EQ(Clicks(), 0) << "with the sound off nothing clicks";
}

TEST_F(SettingsOnTheGame, ADragUnderTheOpenPanelDrawsNoChainAndTheBoardPlaysOnOnceItCloses) {
    Load();
    Tap("Interface/Start Panel/Card/Play Button");
    Seconds(1);
    WaitForRest();
    // The same chain is dragged twice, with the panel open and then closed, so only the panel can
    // account for the different outcome.
    const auto chain = LongestChain();
    ASSERT_GE(chain.size(), 3u);
    settings->SetOpen(true);
    Seconds(0.5);
    DragThrough(chain);
    // The selection is read before Lift, while the drag is still going on.
    EXPECT_TRUE(TheBoard().Selection().empty()) << "the panel keeps the drag";
    Lift();
    settings->SetOpen(false);
    Seconds(0.5);
    DragThrough(chain);
    EXPECT_EQ(TheBoard().Selection().size(), chain.size());
    Lift();
}

}  // namespace
}  // namespace GameUITest
