#pragma once
// The real game scene (Assets/Resources/Scenes/Game) in a world of its own: a synthetic pointer,
// an audio system that mixes nothing, a scratch data directory, and helpers that find a widget on
// the screen and click it as a player would. Frames last 1/120 s unless a test says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Anim/AnimComponents.h"
#include "Engine/Assets/Preferences.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Audio/AudioComponents.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/Render/RenderStage.h"
#include "Engine/Render/Screen.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/UIComponents.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/GameComponents.h"
#include "Scripts/Game/GameLayout.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/RateUsPanel.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Game/UIManager.h"
#include "Scripts/Utils/Pool.h"
#include "Scripts/Utils/Storage.h"
#include "Tests/Assets/TestContent.h"
#include "Tests/Support/GameFixture.h"

namespace GameUITest {

inline std::filesystem::path ContentRoot() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" / "Resources";
}

inline std::string Name(Game::GamePhase phase) {
    switch (phase) {
        case Game::GamePhase::MainMenu: return "MainMenu";
        case Game::GamePhase::Playing: return "Playing";
        case Game::GamePhase::LevelCompleted: return "LevelCompleted";
        case Game::GamePhase::LevelFailed: return "LevelFailed";
    }
    return "?";
}

// A world with the game's own content; LoadGame puts the game scene in it.
class GameWorld : public TestSupport::GameFixture {
protected:
    static constexpr double Frame = 1.0 / 120;

    explicit GameWorld(int width = 540, int height = 960) : GameFixture({ContentRoot(), 7, width, height}) {}

    // Stores a progress record before the scene loads, as an earlier run would have.
    void StoreProgress(int levelsCompleted, bool rated) {
        Utils::Storage::Write(Game::GameSave{levelsCompleted, rated});
    }

    void LoadGame() {
        ASSERT_TRUE(Engine::SceneManager::LoadScene("Scenes/Game"));
        manager = Engine::FindObjectOfType<Game::GameManager>();
        ui = Engine::FindObjectOfType<Game::UIManager>();
        rate = Engine::FindObjectOfType<Game::RateUsPanel>();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(rate, nullptr);
        Frames(1);
    }

    void Frames(int count, double seconds = Frame) {
        for (int i = 0; i < count; ++i) {
            world.Step(seconds);
            if (watchCells && TwoTokensShareACell()) ++sharedCellFrames;
        }
    }
    // Whether two tokens on the board record the same cell, which the board must never let happen.
    bool TwoTokensShareACell() const {
        const auto& tokens = manager->board->Tokens();
        for (std::size_t a = 0; a < tokens.size(); ++a)
            for (std::size_t b = a + 1; b < tokens.size(); ++b)
                if (tokens[a] && tokens[b] && tokens[a]->Position() == tokens[b]->Position()) return true;
        return false;
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / Frame + 0.5)); }

    // An object of the scene by its path from a root ("Interface/Start Panel/Card/Play Button").
    static Engine::GameObject& Find(const std::string& path) {
        const auto slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        Engine::World& w = Engine::World::Current();
        for (int i = 0; i < w.RootCount(); ++i) {
            Engine::GameObject* object = &w.Root(i);
            if (object->Name() != rootName) continue;
            std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
            while (object && !rest.empty()) {
                const auto next = rest.find('/');
                object = object->FindChild(rest.substr(0, next));
                rest = next == std::string::npos ? "" : rest.substr(next + 1);
            }
            if (object) return *object;
        }
        throw std::runtime_error("no object " + path);
    }

    // The centre of a widget on the screen, in pixels from the bottom left as the pointer reports.
    static Engine::Vector2 ScreenCentre(const Engine::GameObject& widget) {
        std::vector<const Engine::GameObject*> chain;
        for (const Engine::GameObject* o = &widget; o != nullptr; o = o->Parent()) chain.insert(chain.begin(), o);
        const auto* canvas = chain.front()->GetComponent<Engine::UI::Canvas>();
        if (canvas == nullptr) throw std::runtime_error("the widget is not on a canvas root");
        Engine::UI::Placement placement = Engine::UI::detail::PlaceCanvas(*chain.front(), canvas->Size());
        for (std::size_t i = 1; i < chain.size(); ++i) placement = Engine::UI::detail::PlaceChild(placement, *chain[i]);
        return placement.toCanvas(placement.rect.Center()) * canvas->ScaleFactor();
    }

    // A tap with a finger: down for a frame, then up.
    void Tap(const Engine::GameObject& widget) {
        const Engine::Vector2 at = ScreenCentre(widget);
        input.Live().FingerDown(1, at);
        Frames(1);
        input.Live().FingerUp(1);
        Frames(1);
    }
    void Tap(const std::string& path) { Tap(Find(path)); }

    static bool Active(const std::string& path) { return Find(path).ActiveInHierarchy(); }

    Game::Board& TheBoard() const { return *manager->board.Get(); }

    // The centre of a board cell on the screen.
    Engine::Vector2 CellOnScreen(Game::Vector2Int cell) const {
        const Game::Board& board = TheBoard();
        const Engine::Vector3 world3 = board.gameObject().TransformPoint(
            {static_cast<float>(cell.x) * board.cellSize.x, static_cast<float>(cell.y) * board.cellSize.y, 0});
        const Engine::Vector3 screen = Engine::Camera::Main()->WorldToScreenPoint(world3);
        return {screen.x, screen.y};
    }

    bool BoardAtRest() const {
        const Game::Board& board = TheBoard();
        return !board.HasFallingPieces() && !board.IsApplyingSelection();
    }
    // Steps until the board has been at rest for a few fixed steps (at most ten seconds): right
    // after a collection ends, the fall has not started yet.
    void WaitForRest() {
        int resting = 0;
        for (int i = 0; i < 1200 && resting < 8; ++i) {
            Frames(1);
            resting = BoardAtRest() ? resting + 1 : 0;
        }
    }

    // The longest chain of like, touching tokens that starts at a cell, by a short depth-first walk.
    std::vector<Game::Vector2Int> LongestChainFrom(Game::Vector2Int start, std::size_t limit) const {
        const Game::Board& board = TheBoard();
        std::vector<Game::Vector2Int> best, path{start};
        const Game::TokenView* first = board.TokenAt(start);
        if (first == nullptr || !first->Config() || first->Config()->isStatic) return best;
        const auto visit = [&](const auto& self) -> void {
            if (path.size() > best.size()) best = path;
            if (best.size() >= limit) return;
            const Game::Vector2Int end = path.back();
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const Game::Vector2Int next{end.x + dx, end.y + dy};
                    if (next.y >= board.Rows() / 2 || std::find(path.begin(), path.end(), next) != path.end()) continue;
                    const Game::TokenView* token = board.TokenAt(next);
                    if (token == nullptr || token->Config() != first->Config()) continue;
                    path.push_back(next);
                    self(self);
                    path.pop_back();
                }
        };
        visit(visit);
        return best;
    }
    std::vector<Game::Vector2Int> LongestChain(std::size_t limit = 7) const {
        std::vector<Game::Vector2Int> best;
        const Game::Board& board = TheBoard();
        for (int x = 0; x < board.Columns(); ++x)
            for (int y = 0; y < board.Rows() / 2; ++y) {
                auto chain = LongestChainFrom({x, y}, limit);
                if (chain.size() > best.size()) best = std::move(chain);
            }
        return best;
    }

    // Puts a finger on the chain's first cell and drags it through the others, a few frames each.
    void DragThrough(const std::vector<Game::Vector2Int>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i == 0)
                input.Live().FingerDown(1, CellOnScreen(cells[i]));
            else
                input.Live().FingerMove(1, CellOnScreen(cells[i]));
            Frames(4);
        }
    }
    void Lift() {
        input.Live().FingerUp(1);
        Frames(2);
    }
    // Plays the longest chain there is; false when the board offers none.
    bool PlayChain() {
        WaitForRest();
        const auto chain = LongestChain();
        if (chain.size() < static_cast<std::size_t>(Game::Board::MinSelectionCount)) return false;
        DragThrough(chain);
        lastChain = static_cast<int>(TheBoard().Selection().size());
        Lift();
        return true;
    }
    // Plays chains until the level is complete and its panel is up; the number of chains played.
    int PlayUntilComplete(int maxChains = 200) {
        int chains = 0;
        while (manager->Phase().Value() == Game::GamePhase::Playing && chains < maxChains &&
               !manager->CurrentLevelView()->Revealed() && PlayChain()) {
            ++chains;
            collected += lastChain;
        }
        Seconds(4);
        return chains;
    }

    // Writes the next frame to a PNG file, drawn as a player's screen would show it.
    void Screenshot(const std::filesystem::path& file) {
        auto backend = Engine::RenderBackend::Offscreen(Engine::Screen::Width(), Engine::Screen::Height());
        Engine::RenderStage stage(world, *backend, Engine::RenderStage::Frames::OnlyScreenshots);
        stage.ScreenshotAt(1, file);
        Frames(1);
        ASSERT_TRUE(stage.ScreenshotWritten()) << file;
    }

    Game::GameManager* manager = nullptr;
    Game::UIManager* ui = nullptr;
    Game::RateUsPanel* rate = nullptr;
    bool watchCells = false;  // count the frames at which two tokens share a cell
    int sharedCellFrames = 0;
    int lastChain = 0;  // the length of the chain PlayChain released last
    int collected = 0;  // tokens of the chains PlayUntilComplete released
};

}  // namespace GameUITest
