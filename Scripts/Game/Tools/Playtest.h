#pragma once
// A playtest: the board on the builder's grid played in the game, saved or not, and the way back.
//
// The builder's Play calls Open, which keeps the session and loads the playtest scene (the game's
// scene with a Back button and this component). At start this component makes the controller play
// the session's board, with the picture of level pictureLevel, over and over, and keep its progress
// unstored: a playtest is no play. Back loads the builder again, which takes the session back
// (TakeReturned) and shows the grid as it was. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/UI/Button.h"
#include "Scripts/Game/BoardConfiguration.h"

namespace Game::Tools {

struct PlaytestSession {
    Engine::AssetPtr<BoardConfiguration> board;  // the grid as drawn
    std::string boardName;                       // the name field's text then
    int pictureLevel = 1;                        // whose picture the chains paint
};

class Playtest : public Engine::Component {
public:
    static constexpr std::string_view SCENE = "Scenes/Playtest";
    static constexpr std::string_view BUILDER_SCENE = "Scenes/BoardBuilder";

    // Authored.
    Engine::Handle<Engine::UI::Button> backButton;

    // Keeps the session and loads the playtest scene; false, with the session dropped, when the
    // scene could not load.
    static bool Open(PlaytestSession session);
    // The session being played, or the one the builder has not taken back yet.
    static const std::optional<PlaytestSession>& Current();
    // The session of a playtest left by Back, once; none at any other time.
    static std::optional<PlaytestSession> TakeReturned();

    // Back to the builder.
    void Back();

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<Playtest>("Playtest", Field("backButton", &Playtest::backButton));
    }

protected:
    void Start() override;
};

}  // namespace Game::Tools
