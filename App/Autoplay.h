#pragma once
// The autoplay bot ("--autoplay"): plays the game as a person on a phone would, through one
// finger on the live input and nothing else.
//
// Before every frame it looks at the screen as the last frame left it:
//   - a test ad over the game comes first: it looks at it for a moment and taps its close button
//     with a finger of its own (MobileAds::TestAdViewer), touching nothing else meanwhile;
//   - a button it can press (the rate prompt's "later" first, then a play or retry button) is
//     pressed once it has been in view, still, for a moment: a short press and release on its
//     centre, only where the button is the topmost thing under the finger;
//   - a level at rest (nothing falling, no chain being collected, every token shown where it
//     lies, the picture not yet complete) gets a chain: the finger goes down on the first token
//     and moves to each next one in a few even steps per cell, waits there until the board has
//     taken the whole chain, and lifts.
// The chain is the best one it finds on the board: like tokens, each next to the one before,
// scored by length times the kind's fill amount, searched depth first within a fixed budget. A
// diagonal step whose path would brush a third token of the same kind (which would join the
// chain, or cut it back) is left out, unless the finger is too thin to reach it.
//
// At a human pace (AutoplayPace::Human, for the difficulty report) it reacts more slowly to a board
// at rest, drags about 4 tokens a second, and takes the chain a person would see rather than the
// best one: the most valuable group of like tokens, walked greedily from one of its tokens to a
// like neighbour each time, never back.
//
// It keeps no clock of its own: waits are counted in game frames of real-time length (unscaled),
// so a headless run repeats exactly. It allocates nothing once running. Main thread only.
#include <array>
#include <cstdint>

#include "Engine/Core/Handle.h"
#include "Engine/Core/Math.h"
#include "Engine/Input/InputState.h"
#include "Engine/UI/Button.h"
#include "MobileAds/TestAdViewer.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/RateUsPanel.h"
#include "Scripts/Game/Token.h"
#include "Scripts/Game/UIManager.h"

namespace App {

enum class AutoplayPace { Quick, Human };

class Autoplay {
public:
    // The finger's id on the live input.
    static constexpr std::int64_t FingerId = 1;
    // Cells of the longest chain it plans.
    static constexpr int MaxChain = 128;

    explicit Autoplay(AutoplayPace pace = AutoplayPace::Quick);

    // Where a press on the button would land: its centre on the screen, when it is fully shown,
    // able to react and the topmost thing under that point.
    static bool PressableAt(const Engine::UI::Button* button, Engine::Vector2& centre);

    // Just before each frame: decides and moves the finger.
    void BeforeFrame(Engine::InputState& live);

    // Counts for a report: buttons pressed and chains dragged.
    int Presses() const { return presses; }
    int Chains() const { return chains; }

private:
    enum class Gesture { None, Tap, Drag };

    struct Cell {
        int x = 0, y = 0;
    };

    void Decide(Engine::InputState& live, double now);
    void ContinueTap(Engine::InputState& live, double now);
    void ContinueDrag(Engine::InputState& live, double now);
    // The button to press now, if one is in view; its centre in screen pixels.
    Engine::UI::Button* ButtonInView(Engine::Vector2& centre);
    bool BoardAtRest(const Game::Board& board) const;
    // Fills plan with the best chain on the board; false when there is none of three or more.
    bool PlanChain(const Game::Board& board);
    void Search(int at, int length, int& budget);
    // The human pace's chain through the group in queue[0, size): the longest greedy walk from
    // its tokens, within the budget.
    void WalkGreedily(int size, int& budget);
    // Makes path[0, length) the plan when it scores better than the best so far.
    void KeepIfBest(int length);
    bool MayStep(int from, int to) const;
    Engine::Vector2 ScreenOf(const Game::Board& board, Cell cell) const;

    AutoplayPace pace;
    double restSeconds;
    double secondsPerCell;
    Gesture gesture = Gesture::None;
    bool fingerDown = false;
    // Closes test ads that come up over the game, through their close button.
    MobileAds::TestAdViewer adViewer;

    // Where the buttons are: the panels and the rate prompt, looked for again while missing.
    Engine::Handle<Game::UIManager> panels;
    Engine::Handle<Game::RateUsPanel> ratePrompt;
    double searchedAt = -1;

    // Watching a button before pressing it.
    Engine::Handle<Engine::UI::Button> watched;
    Engine::Vector2 watchedCentre{};
    double watchedSince = 0;
    double quietUntil = 0;  // after a press, time for the screen to answer

    // A press.
    Engine::Vector2 tapAt{};
    double tapUntil = 0;

    // Waiting for the board to rest.
    bool resting = false;
    double restSince = 0;
    bool reportedStuck = false;

    // A chain: the cells and their screen points, and where the finger is along them.
    Engine::Handle<Game::Board> dragBoard;
    std::array<Cell, MaxChain> plan{};
    int planLength = 0;
    std::array<Engine::Vector2, MaxChain> planPoints{};
    int dragCell = 0;  // the cell the finger moves toward
    int dragStep = 0;  // steps taken toward it
    int stepsPerCell = 3;
    double holdUntil = 0;
    bool holding = false;

    // The board as the planner sees it: the kind in each visible cell (null for none, a stone or
    // an empty cell), and the search's working path.
    static constexpr int MaxCells = 1024;
    int columns = 0, rows = 0;
    std::array<const Game::Token*, MaxCells> kinds{};
    std::array<bool, MaxCells> onPath{};
    std::array<int, MaxChain> path{};
    std::array<int, MaxCells> component{};
    std::array<int, MaxCells> queue{};
    bool diagonalsSafe = true;
    int bestScore = 0;
    int bestLength = 0;
    int bestTarget = 0;  // the longest chain the group being searched allows
    int groupBest = 0;   // the longest chain found in that group
    int fill = 1;

    int presses = 0;
    int chains = 0;
};

}  // namespace App
