#include "App/Autoplay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"
#include "Engine/Physics/CircleCollider2D.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Canvas.h"
// The button's place on the screen, computed the way the canvas lays it out.
#include "Engine/UI/Layout.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/LevelView.h"

namespace App {

namespace {

// A person's pace, in seconds of real-time length.
constexpr double LookSeconds = 0.3;      // a button in view and still before it is pressed
constexpr double TapSeconds = 0.06;      // finger down on a button
constexpr double QuietSeconds = 0.4;     // after a press, for the screen to answer
constexpr double RestSeconds = 0.1;      // a board at rest before a chain is chosen
constexpr double StuckRetrySeconds = 1;  // a board with no chain is looked at again after this
constexpr double SearchSeconds = 1;      // the panels and the prompt, while missing, are looked for again
// The finger stays on the first token until the board has probed it there, since a drag's probe
// walk begins wherever the finger is at the first fixed step.
constexpr double FirstCellSeconds = 1.5 * Engine::TimeState::FixedStep;
constexpr double MinSecondsPerCell = 1.5 * Engine::TimeState::FixedStep;
constexpr int MinStepsPerCell = 3;
// A person's reaction to a board at rest and pace along a chain, for the human pace.
constexpr double HumanReactionSeconds = 0.6;
constexpr double HumanSecondsPerCell = 0.25;
constexpr double HoldSeconds = 0.3;  // at the last token, at most, for the board to take the chain
constexpr int SearchBudget = 20000;  // steps of the chain search per board
constexpr float StillPixels = 0.5f;
constexpr float FullyShown = 0.99f;

constexpr int Neighbours[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// The button a press at a screen point is for: the topmost widget there, or the button it is part of.
const Engine::UI::Button* ButtonAt(Engine::Vector2 screen) {
    const Engine::UI::Widget* top = Engine::UI::Canvas::WidgetAt(screen);
    for (const Engine::GameObject* at = top ? &top->gameObject() : nullptr; at != nullptr; at = at->Parent())
        if (const auto* button = at->GetComponent<Engine::UI::Button>(); button && button->Enabled()) return button;
    return nullptr;
}

}  // namespace

bool Autoplay::PressableAt(const Engine::UI::Button* button, Engine::Vector2& centre) {
    if (button == nullptr || !button->Enabled() || !button->gameObject().ActiveInHierarchy() ||
        !button->IsInteractable())
        return false;
    const Engine::UI::Canvas* canvas = Engine::UI::detail::CanvasOf(button->gameObject());
    if (canvas == nullptr) return false;
    std::array<const Engine::GameObject*, 64> chain{};
    std::size_t depth = 0;
    for (const Engine::GameObject* at = &button->gameObject(); at != &canvas->gameObject(); at = at->Parent()) {
        if (at == nullptr || depth == chain.size()) return false;
        chain[depth++] = at;
    }
    Engine::UI::Placement placement = Engine::UI::detail::PlaceCanvas(canvas->gameObject(), canvas->Size());
    while (depth > 0) placement = Engine::UI::detail::PlaceChild(placement, *chain[--depth]);
    if (placement.alpha < FullyShown) return false;
    centre = placement.toCanvas(placement.rect.Center()) * canvas->ScaleFactor();
    return ButtonAt(centre) == button;
}

Autoplay::Autoplay(AutoplayPace pace)
    : pace(pace),
      restSeconds(pace == AutoplayPace::Human ? HumanReactionSeconds : RestSeconds),
      secondsPerCell(pace == AutoplayPace::Human ? HumanSecondsPerCell : MinSecondsPerCell) {}

void Autoplay::BeforeFrame(Engine::InputState& live) {
    if (Engine::World::CurrentOrNull() == nullptr) return;
    // A phone: the game reads the finger, not the mouse.
    if (!live.TouchSupported()) live.SetTouchSupported(true);
    // A test ad over the game comes first: a look at it, then its close button. The ad holds the
    // pointer, so a finger still on the game when it comes up is lifted: the game never sees it
    // again, and the close button answers only a touch that is the first on the screen. The viewer
    // never taps in the frame it first sees an ad, so this finger is up before its tap.
    if (adViewer.Update()) {
        if (fingerDown) {
            live.FingerUp(FingerId);
            fingerDown = false;
            gesture = Gesture::None;
        }
        return;
    }
    const double now = Engine::Time::UnscaledTimeSinceStart();
    switch (gesture) {
        case Gesture::Tap: ContinueTap(live, now); break;
        case Gesture::Drag: ContinueDrag(live, now); break;
        case Gesture::None: Decide(live, now); break;
    }
}

void Autoplay::Decide(Engine::InputState& live, double now) {
    if (now < quietUntil) return;
    Engine::Vector2 centre;
    if (Engine::UI::Button* button = ButtonInView(centre)) {
        resting = false;
        if (watched.Get() != button || (centre - watchedCentre).Length() > StillPixels) {
            watched = button;
            watchedCentre = centre;
            watchedSince = now;
            return;
        }
        if (now - watchedSince < LookSeconds) return;
        watched = nullptr;
        live.FingerDown(FingerId, centre);
        fingerDown = true;
        gesture = Gesture::Tap;
        tapAt = centre;
        tapUntil = now + TapSeconds;
        ++presses;
        return;
    }
    watched = nullptr;

    Game::GameManager* game = Game::GameManager::Instance();
    Game::Board* board = game ? game->board.Get() : nullptr;
    const Game::LevelView* picture = game ? game->CurrentLevelView() : nullptr;
    if (board == nullptr || game->Phase().Value() != Game::GamePhase::Playing || picture == nullptr ||
        picture->Revealed() || !BoardAtRest(*board)) {
        resting = false;
        return;
    }
    if (!resting) {
        resting = true;
        restSince = now;
        return;
    }
    if (now - restSince < restSeconds) return;
    if (!PlanChain(*board)) {
        if (!reportedStuck)
            Engine::Log::Warning("Autoplay: no chain of three like tokens on the board; waiting for one");
        reportedStuck = true;
        restSince = now + StuckRetrySeconds;
        return;
    }
    reportedStuck = false;
    resting = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(planLength); ++i) planPoints[i] = ScreenOf(*board, plan[i]);
    const double frame = std::max<double>(Engine::Time::UnscaledDeltaTime(), 1e-4);
    stepsPerCell = std::max(MinStepsPerCell, static_cast<int>(std::ceil(secondsPerCell / frame)));
    dragBoard = board;
    live.FingerDown(FingerId, planPoints[0]);
    fingerDown = true;
    gesture = Gesture::Drag;
    dragCell = 1;
    dragStep = 0;
    holding = false;
    holdUntil = now + FirstCellSeconds;  // the wait on the first token
    ++chains;
}

void Autoplay::ContinueTap(Engine::InputState& live, double now) {
    if (now < tapUntil) return;
    live.FingerUp(FingerId);
    fingerDown = false;
    gesture = Gesture::None;
    quietUntil = now + QuietSeconds;
}

void Autoplay::ContinueDrag(Engine::InputState& live, double now) {
    const Game::Board* board = dragBoard.Get();
    const Game::GameManager* game = Game::GameManager::Instance();
    const bool playing = board && game && game->Phase().Value() == Game::GamePhase::Playing;
    const auto lift = [&] {
        live.FingerUp(FingerId);
        fingerDown = false;
        gesture = Gesture::None;
        quietUntil = now;
    };
    if (!playing) {
        lift();
        return;
    }
    if (dragCell == 1 && dragStep == 0 && now < holdUntil) return;
    if (!holding) {
        ++dragStep;
        const Engine::Vector2 from = planPoints[static_cast<std::size_t>(dragCell - 1)];
        const Engine::Vector2 to = planPoints[static_cast<std::size_t>(dragCell)];
        const float part = static_cast<float>(dragStep) / static_cast<float>(stepsPerCell);
        live.FingerMove(FingerId, dragStep >= stepsPerCell ? to : from + (to - from) * part);
        if (dragStep >= stepsPerCell) {
            ++dragCell;
            dragStep = 0;
            if (dragCell >= planLength) {
                holding = true;
                holdUntil = now + HoldSeconds;
            }
        }
        return;
    }
    if (static_cast<int>(board->Selection().size()) >= planLength || now >= holdUntil) lift();
}

Engine::UI::Button* Autoplay::ButtonInView(Engine::Vector2& centre) {
    // A scene search is a walk of every object: not every frame.
    const double now = Engine::Time::UnscaledTimeSinceStart();
    if ((!panels || !ratePrompt) && (searchedAt < 0 || now - searchedAt >= SearchSeconds)) {
        searchedAt = now;
        if (!panels) panels = Engine::FindObjectOfType<Game::UIManager>();
        if (!ratePrompt) ratePrompt = Engine::FindObjectOfType<Game::RateUsPanel>();
    }
    // The rate prompt covers the level-complete panel: its "later" comes first.
    if (const Game::RateUsPanel* prompt = ratePrompt.Get())
        if (PressableAt(prompt->laterButton.Get(), centre)) return prompt->laterButton.Get();
    if (const Game::UIManager* ui = panels.Get()) {
        for (const auto& play : ui->playButtons)
            if (PressableAt(play.Get(), centre)) return play.Get();
        if (PressableAt(ui->retryButton.Get(), centre)) return ui->retryButton.Get();
    }
    return nullptr;
}

bool Autoplay::BoardAtRest(const Game::Board& board) const {
    if (board.IsApplyingSelection() || board.HasFallingPieces() || board.IsReshuffling() || !board.Selection().empty())
        return false;
    for (const auto& handle : board.Tokens()) {
        const Game::TokenView* token = handle.Get();
        if (token != nullptr && !(token->gameObject().LocalPosition() == token->ComputedPosition())) return false;
    }
    return !board.Tokens().empty();
}

Engine::Vector2 Autoplay::ScreenOf(const Game::Board& board, Cell cell) const {
    const Engine::Vector3 world = board.gameObject().TransformPoint(
        {board.cellSize.x * static_cast<float>(cell.x), board.cellSize.y * static_cast<float>(cell.y), 0});
    const Engine::Camera* camera = Engine::Camera::Main();
    if (camera == nullptr) return {};
    const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

bool Autoplay::PlanChain(const Game::Board& board) {
    columns = board.Columns();
    rows = board.Rows() / 2;  // the rows above wait for new tokens, hidden
    if (columns <= 0 || rows <= 0) return false;
    if (columns * rows > MaxCells) {
        rows = MaxCells / columns;
        if (rows == 0) return false;
    }
    float reach = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const int index = y * columns + x;
            const Game::TokenView* token = board.TokenAt({x, y});
            const Game::Token* kind = token && token->IsOnBoard() && token->Config() ? token->Config().get() : nullptr;
            kinds[static_cast<std::size_t>(index)] = kind && !kind->isStatic ? kind : nullptr;
            onPath[static_cast<std::size_t>(index)] = false;
            component[static_cast<std::size_t>(index)] = -1;
            if (token != nullptr)
                if (const auto* collider = token->gameObject().GetComponent<Engine::CircleCollider2D>())
                    reach = std::max(reach, collider->WorldRadius());
        }
    // A diagonal step passes half a cell diagonal from the two cells beside it.
    const Engine::Vector3 scale = board.gameObject().LossyScale();
    const float cellX = std::abs(board.cellSize.x * scale.x);
    const float cellY = std::abs(board.cellSize.y * scale.y);
    reach += board.touchRadius;
    diagonalsSafe = reach < 0.5f * std::sqrt(cellX * cellX + cellY * cellY) * 0.95f;

    // Groups of like tokens, each searched for its best chain; a group that cannot beat the best
    // found so far is skipped.
    bestScore = 0;
    bestLength = 0;
    int budget = SearchBudget;
    const int cells = columns * rows;
    for (int seed = 0; seed < cells && budget > 0; ++seed) {
        if (kinds[static_cast<std::size_t>(seed)] == nullptr || component[static_cast<std::size_t>(seed)] >= 0)
            continue;
        int size = 0;
        queue[static_cast<std::size_t>(size++)] = seed;
        component[static_cast<std::size_t>(seed)] = seed;
        for (int head = 0; head < size; ++head) {
            const int at = queue[static_cast<std::size_t>(head)];
            for (const auto& d : Neighbours) {
                const int nx = at % columns + d[0], ny = at / columns + d[1];
                if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) continue;
                const int n = ny * columns + nx;
                if (component[static_cast<std::size_t>(n)] >= 0 ||
                    kinds[static_cast<std::size_t>(n)] != kinds[static_cast<std::size_t>(seed)])
                    continue;
                component[static_cast<std::size_t>(n)] = seed;
                queue[static_cast<std::size_t>(size++)] = n;
            }
        }
        fill = std::max(kinds[static_cast<std::size_t>(seed)]->fillAmount, 1);
        bestTarget = std::min(size, MaxChain);
        if (size < Game::Board::MinSelectionCount || bestTarget * fill <= bestScore) continue;
        groupBest = 0;
        if (pace == AutoplayPace::Human) {
            WalkGreedily(size, budget);
            continue;
        }
        for (int i = 0; i < size && budget > 0 && groupBest != bestTarget; ++i)
            Search(queue[static_cast<std::size_t>(i)], 1, budget);
    }
    if (bestLength < Game::Board::MinSelectionCount) return false;
    planLength = bestLength;
    return true;
}

void Autoplay::Search(int at, int length, int& budget) {
    path[static_cast<std::size_t>(length - 1)] = at;
    onPath[static_cast<std::size_t>(at)] = true;
    groupBest = std::max(groupBest, length);
    KeepIfBest(length);
    if (length < MaxChain) {
        for (const auto& d : Neighbours) {
            if (budget <= 0 || groupBest == bestTarget) break;
            const int nx = at % columns + d[0], ny = at / columns + d[1];
            if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) continue;
            const int n = ny * columns + nx;
            if (onPath[static_cast<std::size_t>(n)] ||
                kinds[static_cast<std::size_t>(n)] != kinds[static_cast<std::size_t>(at)] || !MayStep(at, n))
                continue;
            --budget;
            Search(n, length + 1, budget);
        }
    }
    onPath[static_cast<std::size_t>(at)] = false;
}

void Autoplay::WalkGreedily(int size, int& budget) {
    for (int start = 0; start < size && budget > 0 && groupBest != bestTarget; ++start) {
        int length = 0;
        int at = queue[static_cast<std::size_t>(start)];
        while (at >= 0 && length < MaxChain) {
            path[static_cast<std::size_t>(length++)] = at;
            onPath[static_cast<std::size_t>(at)] = true;
            int next = -1;
            for (const auto& d : Neighbours) {
                const int nx = at % columns + d[0], ny = at / columns + d[1];
                if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) continue;
                const int n = ny * columns + nx;
                --budget;
                if (!onPath[static_cast<std::size_t>(n)] &&
                    kinds[static_cast<std::size_t>(n)] == kinds[static_cast<std::size_t>(at)] && MayStep(at, n)) {
                    next = n;
                    break;
                }
            }
            at = next;
        }
        for (int i = 0; i < length; ++i) onPath[static_cast<std::size_t>(path[static_cast<std::size_t>(i)])] = false;
        groupBest = std::max(groupBest, length);
        KeepIfBest(length);
    }
}

void Autoplay::KeepIfBest(int length) {
    if (length * fill <= bestScore) return;
    bestScore = length * fill;
    bestLength = length;
    for (int i = 0; i < length; ++i) {
        const int cell = path[static_cast<std::size_t>(i)];
        plan[static_cast<std::size_t>(i)] = {cell % columns, cell / columns};
    }
}

bool Autoplay::MayStep(int from, int to) const {
    const int fx = from % columns, fy = from / columns, tx = to % columns, ty = to / columns;
    if (fx == tx || fy == ty || diagonalsSafe) return true;
    // The two cells beside a diagonal: a like token there would join the chain, or cut it back.
    const Game::Token* kind = kinds[static_cast<std::size_t>(from)];
    return kinds[static_cast<std::size_t>(fy * columns + tx)] != kind &&
           kinds[static_cast<std::size_t>(ty * columns + fx)] != kind;
}

}  // namespace App
