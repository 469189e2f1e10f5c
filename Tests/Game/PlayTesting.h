#pragma once
// A world with the test game scene (camera, board, level point, controller), a synthetic touch
// screen, an audio system of its own, a scratch data directory and the fixture content of
// Fixtures/Play. Frames last 0.02 s unless a test says otherwise, so every frame has exactly one
// fixed step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Anim/AnimComponents.h"
#include "Engine/Assets/Preferences.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Audio/AudioComponents.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/Render/Screen.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/GameComponents.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/LevelView.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Utils/Pool.h"
#include "Tests/Assets/TestContent.h"
#include "Tests/Support/GameFixture.h"

namespace PlayTest {

using Game::Vector2Int;

inline std::filesystem::path PlayRoot() { return std::filesystem::path(__FILE__).parent_path() / "Fixtures" / "Play"; }

inline Engine::AssetPtr<Game::Token> Kind(const std::string& name) {
    auto kind = Engine::Resources::Load<Game::Token>("Tokens/" + name);
    if (!kind) throw std::runtime_error("no fixture token kind " + name);
    return kind;
}

// A layout drawn as text, top row first: R red, B blue, G green, S stone, '.' no token.
inline std::shared_ptr<Game::BoardConfiguration> Layout(const std::vector<std::string>& rowsTopFirst,
                                                        const std::vector<std::string>& possible = {"Red"}) {
    auto layout = std::make_shared<Game::BoardConfiguration>();
    layout->height = static_cast<int>(rowsTopFirst.size());
    layout->width = rowsTopFirst.empty() ? 0 : static_cast<int>(rowsTopFirst.front().size());
    for (const std::string& name : possible) layout->possibleTokens.push_back(Kind(name));
    for (int y = 0; y < layout->height; ++y) {
        const std::string& row = rowsTopFirst[static_cast<std::size_t>(layout->height - 1 - y)];
        for (int x = 0; x < layout->width; ++x) {
            Game::CellPosition cell;
            cell.position = {x, y};
            switch (row[static_cast<std::size_t>(x)]) {
                case 'R': cell.token = Kind("Red"); break;
                case 'B': cell.token = Kind("Blue"); break;
                case 'G': cell.token = Kind("Green"); break;
                case 'S': cell.token = Kind("Stone"); break;
                default: break;
            }
            layout->cells.push_back(cell);
        }
    }
    return layout;
}

// A level made in code around a layout; its picture is the fixture's "Level <number>".
inline Engine::AssetPtr<Game::Level> LevelWith(Engine::AssetPtr<Game::BoardConfiguration> layout, int number = 1) {
    auto level = std::make_shared<Game::Level>();
    level->number = number;
    level->board = std::move(layout);
    return level;
}

class GameScene : public TestSupport::GameFixture {
protected:
    static constexpr double Frame = 0.02;

    GameScene() : GameFixture({PlayRoot(), 20240611}) {}

    // Loads the scene and runs its first frame (Starts: the board takes its camera).
    void LoadGame() {
        ASSERT_TRUE(Engine::SceneManager::LoadScene("Scenes/Game"));
        manager = Engine::FindObjectOfType<Game::GameManager>();
        ASSERT_NE(manager, nullptr);
        board = manager->board.Get();
        ASSERT_NE(board, nullptr);
        Frames(1);
    }

    // Begins a level around the layout and lets its tokens settle.
    void Play(const std::vector<std::string>& rowsTopFirst, const std::vector<std::string>& possible = {"Red"},
              int pictureNumber = 1) {
        manager->Begin(LevelWith(Layout(rowsTopFirst, possible), pictureNumber));
        Settle();
    }

    void Frames(int count, double seconds = Frame) {
        for (int i = 0; i < count; ++i) world.Step(seconds);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / Frame + 0.5)); }
    // Steps until no chain is being collected and a fixed step has found nothing falling, then
    // lets the last fades end (at most ten seconds in all).
    int Settle() {
        int frames = 0;
        int resting = 0;
        while (resting < 2 && frames < 500) {
            Frames(1);
            ++frames;
            resting = board->HasFallingPieces() || board->IsApplyingSelection() ? 0 : resting + 1;
        }
        Seconds(0.5);
        return frames;
    }

    Engine::Vector2 ScreenAt(Engine::Vector2 cell) const {
        const Engine::Vector3 world3 =
            board->gameObject().TransformPoint({cell.x * board->cellSize.x, cell.y * board->cellSize.y, 0});
        const Engine::Vector3 screen = Engine::Camera::Main()->WorldToScreenPoint(world3);
        return {screen.x, screen.y};
    }
    // Puts the finger on a cell's centre (or moves it there), in board cells.
    void Touch(Engine::Vector2 cell) {
        if (fingerDown)
            input.Live().FingerMove(1, ScreenAt(cell));
        else
            input.Live().FingerDown(1, ScreenAt(cell));
        fingerDown = true;
    }
    void Touch(Vector2Int cell) { Touch(Engine::Vector2{static_cast<float>(cell.x), static_cast<float>(cell.y)}); }
    void Lift() {
        input.Live().FingerUp(1);
        fingerDown = false;
    }
    // Touches each cell for one frame (one fixed step), in order, keeping the finger down.
    void Drag(const std::vector<Vector2Int>& cells) {
        for (const Vector2Int& cell : cells) {
            Touch(cell);
            Frames(1);
        }
    }

    Game::TokenView& At(Vector2Int cell) const {
        Game::TokenView* token = board->TokenAt(cell);
        if (token == nullptr) throw std::runtime_error("no token in that cell");
        return *token;
    }
    std::vector<Vector2Int> ChainCells() const {
        std::vector<Vector2Int> cells;
        for (const auto& token : board->Selection()) cells.push_back(token->Position());
        return cells;
    }

    Game::GameManager* manager = nullptr;
    Game::Board* board = nullptr;
    bool fingerDown = false;
};

}  // namespace PlayTest
