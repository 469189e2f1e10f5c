/*
 * Runs a board on which the player drags a chain through neighbouring tokens of one kind. Each
 * fixed step reads the pointer first, then moves the simulated positions and the grid; each frame
 * only brings the drawn objects closer to them. Releasing a long enough chain starts a routine
 * that swaps its tokens for new ones above the board and sends the old ones to the picture one
 * after another. While that routine runs, isApplyingSelection holds back both touches and gravity.
 * Build replaces all of this at once, and the routines compare buildCount after waiting to notice
 * it.
 */
#include "Scripts/Game/Board.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Engine/Assets/Prefab.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/CircleCollider2D.h"
#include "Engine/Physics/Physics2D.h"
#include "Engine/Render/Camera.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/LevelView.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Utils/Pool.h"
#include "Scripts/Utils/Utils.h"

namespace Game {

namespace {
constexpr float DisplaySpeed = 8;  // local units per second
// A probe walk longer than this many half cells is a pointer far off the board; it finds nothing
// worth the probes.
constexpr float MaxWalkSteps = 4096;

// The template's TokenView, which names the kind's pool; nullptr for a kind that cannot make tokens.
const TokenView* TemplateOf(const Token& kind) {
    return kind.prefab ? kind.prefab->Root().GetComponent<TokenView>() : nullptr;
}
// Makes the token views that the replacements of chains will take, now and not in play. With
// several kinds on the board, one kind's tokens on it and in flight stay within a board's worth;
// kinds that share a template need that for each, and no template needs more than a full board
// and a chain as long as the board in flight.
void ReserveTokenViews(const BoardConfiguration& layout, int cells) {
    std::vector<std::pair<const TokenView*, std::vector<const Token*>>> templates;
    for (const auto& kind : layout.possibleTokens) {
        const TokenView* prefab = kind ? TemplateOf(*kind) : nullptr;
        if (prefab == nullptr) continue;
        // Kinds are grouped by template because a pool belongs to a template. The second search
        // counts a kind once even if the layout lists it several times, so duplicates don't raise
        // the reserve.
        auto found = std::find_if(templates.begin(), templates.end(), [&](const auto& t) { return t.first == prefab; });
        if (found == templates.end()) found = templates.insert(templates.end(), {prefab, {}});
        if (std::find(found->second.begin(), found->second.end(), kind.get()) == found->second.end())
            found->second.push_back(kind.get());
    }
    // For 42 visible cells, a template used by one kind gets 42 views, and one shared by two or
    // more kinds gets 84.
    for (const auto& [prefab, kinds] : templates)
        Quenlow::Utils::Pool<TokenView>::Reserve(*prefab,
                                                 cells * static_cast<int>(std::min<std::size_t>(kinds.size(), 2)));
}
}  // namespace

namespace BoardRules {

// The half-cell cap means one fall lowers the rounded row by at most one, even after a long step.
// With cells 1 high, dt 0.02 and speed 5 give 0.1, while dt 0.2 would give 1.0 and is cut to 0.5.
float FallStep(float dt, float speed, float cellHeight) { return std::min(std::max(dt * speed, 0.0f), cellHeight / 2); }

int CellIndex(float coordinate, float cellLength, int count) {
    // rint rounds in the current mode, which is to nearest with ties to even.
    const float cell = std::rint(coordinate / cellLength);
    // The upper bound is applied while the value is still a float, because converting a float too
    // large for int is undefined. A count of 0 gives index 0, so the result is a valid index only
    // when there is at least one cell.
    const float last = static_cast<float>(std::max(count - 1, 0));
    if (!(cell > 0)) return 0;  // also NaN
    return static_cast<int>(std::min(cell, last));
}

// With height 8 and a chain whose lowest token is in row 2, that token's replacement enters at row
// 8 and the one for row 4 at row 10. For a chain within the visible rows the result stays below 2
// * height, the number of rows in the grid.
int ReplacementRow(int height, int row, int lowestRow) { return height + row - lowestRow; }

// Starting at 0.3 with a decrease and minimum of 0.1, the gaps run 0.3, 0.2, 0.1, 0.1.
float NextUsageDelay(float delay, float decrease, float minimum) { return std::max(minimum, delay - decrease); }

// A first token gives 0.6, a third 0.8, and from 25 tokens on the pitch stays at 3.
float ChainPitch(int chainLength) { return std::min(static_cast<float>(chainLength) / 10 + 0.5f, 3.0f); }

}  // namespace BoardRules

void Board::Start() {
    audioSource = gameObject().GetComponent<Engine::AudioSource>();
    cam = Engine::Camera::Main();
    // The negated comparison also catches NaN. Neither check in Start stops the board: WalkTo
    // falls back to single probes when the cell width isn't positive, and a flight with a bad
    // duration goes to its end in one step.
    if (!(cellSize.x > 0 && cellSize.y > 0))
        Engine::Log::Error(fmt::format("Board \"{0}\": cellSize ({1}, {2}) must be positive in both directions",
                                       gameObject().Name(), cellSize.x, cellSize.y));
    if (!(tokenMoveToHeroDuration > 0))
        Engine::Log::Error(
            fmt::format("Board \"{0}\": tokenMoveToHeroDuration {1} must be positive; flights end at once",
                        gameObject().Name(), tokenMoveToHeroDuration));
}

// The order matters: the pointer is judged by the hasFallingPieces left from the previous step,
// and the chain check comes after gravity has moved tokens between cells.
void Board::FixedUpdate() {
    ProcessTouchingCells();
    ProcessGravity();
    CheckForChain();
}

void Board::Update() {
    Interpolate();
    Glide();
}

// ---- Grid and tokens ---------------------------------------------------------------------------

TokenView* Board::TokenAt(Vector2Int cell) const {
    if (cell.x < 0 || cell.x >= columns || cell.y < 0 || cell.y >= rows) return nullptr;
    return grid[static_cast<std::size_t>(cell.x) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(cell.y)]
        .Get();
}

// Callers write through the returned reference, so a cell outside the grid throws here, where
// TokenAt answers nullptr. The index is column-major: with 16 rows, cell (2, 3) is entry 2 * 16 +
// 3 = 35.
Engine::Handle<TokenView>& Board::Cell(Vector2Int cell) {
    if (cell.x < 0 || cell.x >= columns || cell.y < 0 || cell.y >= rows)
        throw std::out_of_range(
            fmt::format("Board: cell ({0}, {1}) is outside the {2} x {3} grid", cell.x, cell.y, columns, rows));
    return grid[static_cast<std::size_t>(cell.x) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(cell.y)];
}

// All play state is reset before the layout is examined, so a refused layout leaves an empty board
// and not remains of the last one. isApplyingSelection is deliberately absent from the reset: a
// collection still running lowers it itself once it finds the selection empty, and until then
// touches and gravity stay held.
void Board::Build(Engine::AssetPtr<BoardConfiguration> configuration) {
    ++buildCount;
    currentSequenceSize = 0;
    lastDroppedToken = nullptr;
    sameTokenSequence = 0;
    currentFallSpeed = 0;
    currentAcceleration = 0;
    hasFallingPieces = false;
    currentConfiguration = std::move(configuration);
    // Probe accepts only views marked as on the board, so the old ones lose that mark before the
    // list that knows them is cleared.
    for (const auto& token : tokens)
        if (token) token->SetOnBoard(false);
    tokens.clear();
    selection.clear();
    previouslyTouchedToken = nullptr;
    walking = false;
    nudged = nullptr;
    glides.clear();
    reportedNoRoom = false;
    chainCheckDue = true;

    const BoardConfiguration* layout = currentConfiguration.get();
    if (layout == nullptr) {
        Engine::Log::Error(fmt::format("Board \"{0}\": the level has no board layout", gameObject().Name()));
        columns = rows = 0;
        grid.clear();
        return;
    }
    if (!layout->HasPlayableSize()) {
        Engine::Log::Error(fmt::format(
            "Board layout \"{0}\" is {1}x{2}: a side must be {3} to {4}; the board stays empty", layout->DisplayName(),
            layout->width, layout->height, BoardConfiguration::MIN_SIDE, BoardConfiguration::MAX_SIDE));
        columns = rows = 0;
        grid.clear();
        return;
    }
    columns = layout->width;
    rows = layout->height * 2;
    grid.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), {});
    tokens.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    // A chain is never longer than the board holds tokens: drawing and collecting one allocates nothing.
    selection.reserve(tokens.capacity());
    selectionBuffer.reserve(tokens.capacity());
    if (layout->possibleTokens.empty())
        Engine::Log::Error(
            fmt::format("Board layout \"{0}\" lists no possible tokens; a collected chain cannot be "
                        "replaced",
                        layout->Name()));
    for (const auto& kind : layout->possibleTokens)
        if (!kind || !TemplateOf(*kind))
            Engine::Log::Error(
                fmt::format("Board layout \"{0}\" lists a possible token without a token template", layout->Name()));
    // Entries without a token leave their cell empty. An entry whose kind has no template, or
    // whose position is outside the grid, makes CreateToken throw out of Build.
    for (const CellPosition& entry : layout->cells)
        if (entry.token) CreateToken(entry.token, entry.position);
    ReserveTokenViews(*layout, columns * layout->height);
    // Judged where the layout puts the tokens: a layout whose tokens fall first is judged again
    // once they rest.
    if (!BoardChains::HasChain(VisibleKinds())) Reshuffle(false);
}

// The kind is checked before a view is taken from the pool, so a bad kind costs no view.
// ApplySelection catches the exception for each replacement; Build lets it through.
TokenView& Board::CreateToken(const Engine::AssetPtr<Token>& config, Vector2Int position) {
    const TokenView* prefab = config ? TemplateOf(*config) : nullptr;
    if (prefab == nullptr)
        throw std::invalid_argument(fmt::format("Board: the token kind \"{0}\" has no template with a TokenView",
                                                config ? config->Name() : std::string("(none)")));
    TokenView& token = Quenlow::Utils::Pool<TokenView>::GetFromPool(*prefab);
    // Keeping the local transform, not the world one: a token is drawn in board units, so every
    // token of the board has the board's size, whatever scale the board had when the token was
    // made or gets later when the layout fits it to the screen.
    token.gameObject().SetParent(&gameObject(), false);
    Engine::Vector3 computed{cellSize.x * static_cast<float>(position.x), cellSize.y * static_cast<float>(position.y),
                             0};
    // A movable token starts slightly above its cell, so the first gravity step finds it higher
    // than its resting place and reports falling pieces. With cells 1 high, row 3 starts at 3.1,
    // which still rounds to row 3.
    if (!config->isStatic) computed.y += 0.1f;
    token.SetComputedPosition(computed);
    // A view from the pool may still record a cell from its earlier use. Place empties the
    // recorded cell, so the new position must be recorded first, or another token's cell could be
    // cleared.
    token.SetPosition(position);
    token.gameObject().SetLocalPosition(computed);
    token.SetUp(config);
    token.SetOnBoard(true);
    tokens.emplace_back(token);
    Place(token, position);
    return token;
}

void Board::Place(TokenView& token, Vector2Int point) {
    Engine::Handle<TokenView>& target = Cell(point);  // checked before anything changes
    // The old cell is emptied before the target is filled. CreateToken calls this with both being
    // the same cell, and the reverse order would erase the token just placed.
    Cell(token.Position()) = nullptr;
    token.SetPosition(point);
    target = token;
}

// Erasing in place keeps the remaining tokens in the order they were added, which Tokens()
// promises. A token that isn't listed is ignored.
void Board::RemoveFromTokens(const TokenView& token) {
    const auto found = std::find_if(tokens.begin(), tokens.end(), [&](const auto& t) { return t.Get() == &token; });
    if (found != tokens.end()) tokens.erase(found);
}

// The result points at row 0 of the column, with `rows` handles following it. It points into the
// grid's storage, so it must not be kept across a Build.
const Engine::Handle<TokenView>* Board::ColumnBelow(const TokenView& from, int dir) const {
    const Vector2Int at = from.Position();
    const int column = at.x + dir;
    if (column < 0 || at.y == 0 || column >= columns) return nullptr;
    return grid.data() + static_cast<std::size_t>(column) * rows;
}

bool Board::GetTokenBelow(const TokenView& from, int dir, TokenView*& tokenBelow) const {
    tokenBelow = nullptr;
    const Engine::Handle<TokenView>* cells = ColumnBelow(from, dir);
    if (cells == nullptr) return false;
    const Vector2Int at = from.Position();
    // A token in a cell records that cell's row, so the nearest lower recorded row is the first
    // occupied cell on the way down.
    for (int row = std::min<int>(at.y, rows) - 1; row >= 0; --row) {
        TokenView* candidate = cells[row].Get();
        if (candidate != nullptr && candidate != &from) {
            tokenBelow = candidate;
            break;
        }
    }
    return true;
}

bool Board::GetTokenBelowByScan(const TokenView& from, int dir, TokenView*& tokenBelow) const {
    tokenBelow = nullptr;
    const Engine::Handle<TokenView>* cells = ColumnBelow(from, dir);
    if (cells == nullptr) return false;
    const Vector2Int at = from.Position();
    int best = std::numeric_limits<int>::max();
    for (int row = 0; row < rows; ++row) {
        TokenView* candidate = cells[row].Get();
        if (candidate == nullptr || candidate == &from) continue;
        // Distance is measured by the recorded row, not by the cell index. From row 5, tokens
        // recorded in rows 1 and 3 give 4 and then 2, so the one in row 3 is the answer.
        const int d = at.y - candidate->Position().y;
        if (d > 0 && d < best) {
            tokenBelow = candidate;
            best = d;
        }
    }
    return true;
}

const Engine::AssetPtr<Token>& Board::GetRandomToken() {
    // The counter holds repeats, not tokens: a drawn size of 2 returns the first token, then two
    // more as the counter goes to 1 and 2, which makes a run of three. The returned reference is
    // to lastDroppedToken itself, so the next new draw changes what it refers to.
    if (sameTokenSequence < currentSequenceSize && lastDroppedToken) {
        ++sameTokenSequence;
        return lastDroppedToken;
    }
    sameTokenSequence = 0;
    if (!currentConfiguration) throw std::out_of_range("Board: there is no layout to draw a token kind from");
    lastDroppedToken = Quenlow::Core::Utils::Utils::Random(currentConfiguration->possibleTokens);
    currentSequenceSize = Engine::Random::Range(0, GameManager::CurrentSettings()->maxSequenceSize);
    return lastDroppedToken;
}

void Board::ProcessGravity() {
    // Holding the speed at zero keeps the replacements above the board until the collection is
    // over. The fall then starts with startAcceleration already in place, unlike the fall after a
    // build, which begins from zero acceleration.
    if (isApplyingSelection) {
        currentFallSpeed = 0;
        currentAcceleration = startAcceleration;
        return;
    }
    const float dt = Engine::Time::DeltaTime();
    currentAcceleration += dt * fallAcceleration;
    // All tokens share this one speed. With the default values and dt 0.02, the first steps after
    // a collection raise the acceleration to 10.2 and 10.4 and the speed to 0.204 and 0.412. The
    // upper limit is kept at or above zero because std::clamp needs its bounds in order.
    currentFallSpeed = std::clamp(currentFallSpeed + dt * currentAcceleration, 0.0f, std::max(maxFallSpeed, 0.0f));
    hasFallingPieces = false;
    for (const auto& handle : tokens) {
        TokenView* token = handle.Get();
        if (token == nullptr || !token->Config() || token->Config()->isStatic) continue;
        TokenView* below = nullptr;
        if (useColumnScan)
            GetTokenBelowByScan(*token, 0, below);
        else
            GetTokenBelow(*token, 0, below);
        // A token rests one cell above whatever is below it, stones included, or at height 0 when
        // the column beneath is empty.
        const float rest = below ? below->ComputedPosition().y + cellSize.y : 0.0f;
        const Engine::Vector3 position = token->ComputedPosition();
        float speed = 0;
        if (position.y > rest) {
            speed = currentFallSpeed;
            hasFallingPieces = true;
        }
        // The cell comes from the height the token stops at: from the unclamped one, a token that
        // lands on a falling neighbour could round into that neighbour's row and then fall through it.
        const float y = std::max(position.y - BoardRules::FallStep(dt, speed, cellSize.y), rest);
        const Vector2Int cell{BoardRules::CellIndex(position.x, cellSize.x, columns),
                              BoardRules::CellIndex(y, cellSize.y, rows)};
        if (cell != token->Position()) Place(*token, cell);
        // Only the simulated position changes here; Interpolate moves the drawn object after it.
        token->SetComputedPosition({position.x, y, position.z});
    }
}

void Board::Interpolate() {
    const float reach = DisplaySpeed * Engine::Time::DeltaTime();
    for (const auto& handle : tokens) {
        TokenView* token = handle.Get();
        if (token == nullptr) continue;
        Engine::GameObject& object = token->gameObject();
        const Engine::Vector3 shown = object.LocalPosition();
        const Engine::Vector3 gap = token->ComputedPosition() - shown;
        const float distance = gap.Length();
        // A gap within this frame's reach is closed exactly, which avoids overshooting and
        // dividing by zero. Otherwise the object moves by exactly the reach: at 1/60 second that
        // is about 0.133 units, a third of a 0.4 gap.
        if (distance <= reach || distance == 0)
            object.SetLocalPosition(token->ComputedPosition());
        else
            object.SetLocalPosition(shown + gap * (reach / distance));
    }
}

// ---- Selection ---------------------------------------------------------------------------------

bool Board::IsTouchingBoard() const {
    // A finger or button anywhere on the screen counts, even off the board. Which token lies under
    // it, if any, is decided later by Probe.
    if (Engine::Input::TouchSupported()) return Engine::Input::TouchCount() > 0;
    return Engine::Input::GetMouseButton(0);
}

Engine::Vector2 Board::GetWorldPointerPosition() {
    Engine::Vector2 screen;
    if (Engine::Input::TouchSupported()) {
        if (Engine::Input::TouchCount() == 0) return lastPointer;
        screen = Engine::Input::GetTouch(0).position;
    } else {
        screen = Engine::Input::MousePosition();
    }
    // The camera is looked up again whenever the handle has lost it. Without a camera, or without
    // a finger, the last known position is returned, so callers get a usable point.
    if (!cam) cam = Engine::Camera::Main();
    if (!cam) return lastPointer;
    const Engine::Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    lastPointer = {world.x, world.y};
    return lastPointer;
}

std::uint32_t Board::CurrentDrag() const {
    const Engine::InputState& input = Engine::InputSystem::Current().Frame();
    if (input.TouchSupported()) return input.FingerCount() > 0 ? input.FingerAt(0).serial : 0;
    return input.Mouse(Engine::MouseButton::Left).presses;
}

bool Board::IsAdjacent(const TokenView& cell1, const TokenView& cell2) {
    const Vector2Int a = cell1.Position();
    const Vector2Int b = cell2.Position();
    // Diagonal neighbours count: (2, 3) touches (3, 4) but not (2, 5). The recorded cells are
    // compared, not the drawn positions, which may lag behind.
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

void Board::SetCurrentToken(const Token* token) {
    for (const auto& handle : tokens) {
        TokenView* view = handle.Get();
        if (view == nullptr) continue;
        view->SetHalfHidden(token != nullptr && view->Config().get() != token);
    }
}

// The selection and previouslyTouchedToken must be emptied together, because Probe takes a missing
// previous token as the start of a new chain and dims the other kinds then.
void Board::ClearSelection() {
    SetCurrentToken(nullptr);
    for (const auto& handle : selection)
        if (TokenView* token = handle.Get()) token->SetSelected(false);
    selection.clear();
    previouslyTouchedToken = nullptr;
}

void Board::ProcessTouchingCells() {
    const GameManager* manager = GameManager::Instance();
    const bool playing = manager != nullptr && manager->Phase().Value() == GamePhase::Playing;
    if (!playing) DropHeldChain();
    if (isApplyingSelection || hasFallingPieces || IsReshuffling() || !playing) {
        walking = false;
        if (playing) AnswerIgnoredTouch();
        return;
    }
    if (IsTouchingBoard()) {
        const Engine::Vector2 pointer = GetWorldPointerPosition();
        const std::uint32_t drag = CurrentDrag();
        // If the finger lifts and lands again between two fixed steps, no untouched step is seen
        // and walking stays true. The changed drag number then restarts the walk, so the probe
        // doesn't cross the board between the two places.
        if (!walking || drag != walkDrag) {
            walking = true;
            walkDrag = drag;
            waypointCount = 0;
            prevPointer = pointer;
        }
        WalkTo(pointer);
        return;
    }
    walking = false;
    nudged = nullptr;
    // This runs on every untouched step, not just at the release. Once ApplySelection has raised
    // isApplyingSelection, the earlier return keeps the same chain from being collected twice. A
    // shorter chain is simply deselected.
    if (static_cast<int>(selection.size()) >= MinSelectionCount)
        StartRoutine(ApplySelection());
    else
        ClearSelection();
}

void Board::WalkTo(Engine::Vector2 pointer) {
    if (waypointCount == MaxWaypoints) {
        // Far behind a finger that keeps moving: forget the oldest bend of its path.
        std::shift_left(waypoints.begin(), waypoints.end(), 1);
        --waypointCount;
    }
    waypoints[static_cast<std::size_t>(waypointCount++)] = pointer;

    const float halfCell = cellSize.x / 2;
    bool joined = false;
    while (waypointCount > 0) {
        const Engine::Vector2 from = prevPointer;
        const Engine::Vector2 path = waypoints[0] - from;
        // With cells 1 wide, a path of 1.8 gives ceil(3.6) = 4 steps of 0.45 each.
        const float stepCount = halfCell > 0 ? std::ceil(path.Length() / halfCell) : 1.0f;
        // A jump too long to walk (or a point that has not moved) is one probe at its end.
        const int steps = stepCount >= 1 && stepCount <= MaxWalkSteps ? static_cast<int>(stepCount) : 1;
        for (int i = 1; i <= steps; ++i) {
            const Engine::Vector2 point =
                i == steps ? waypoints[0] : from + path * (static_cast<float>(i) / static_cast<float>(steps));
            // Only a join uses up this step's allowance. Taking the end of the chain back reports
            // Nothing, so the walk can shorten the chain and still add a token in the same step.
            const ProbeResult result = Probe(point, !joined);
            // Returning before prevPointer is updated keeps both the last finished point and the
            // waypoint, so the next fixed step walks on from there and meets this token again.
            if (result == ProbeResult::WouldJoin) return;
            prevPointer = point;
            joined = joined || result == ProbeResult::Joined;
        }
        std::shift_left(waypoints.begin(), waypoints.begin() + waypointCount, 1);
        --waypointCount;
    }
}

Board::ProbeResult Board::Probe(Engine::Vector2 point, bool mayJoin) {
    const int found = Engine::Physics2D::OverlapCircle(point, touchRadius, colliderBuffer);
    for (int i = 0; i < found; ++i) {
        TokenView* token = colliderBuffer[static_cast<std::size_t>(i)]->gameObject().GetComponent<TokenView>();
        // A collected token fading at the picture keeps its collider but has left the board.
        if (token == nullptr || !token->IsOnBoard() || !token->Config()) continue;
        if (token->Config()->isStatic) continue;
        if (token->IsSelected()) {
            // Moving back onto the last token but one removes the end: in a chain A, B, C,
            // touching B drops C. Touching A or C changes nothing. The loop then goes on, since
            // another collider in the circle may still qualify.
            if (selection.size() >= 2 && selection[selection.size() - 2].Get() == token) {
                if (TokenView* last = selection.back().Get()) last->SetSelected(false);
                selection.pop_back();
                previouslyTouchedToken = token;
            }
            continue;
        }
        if (!selection.empty()) {
            const TokenView* last = selection.back().Get();
            if (last == nullptr || token->Config() != last->Config() || !IsAdjacent(*token, *last)) continue;
        }
        // All conditions are checked before this point and the joining starts after it, so
        // WouldJoin leaves the token untouched for the next step.
        if (!mayJoin) return ProbeResult::WouldJoin;
        TokenView* previous = previouslyTouchedToken.Get();
        if (previous == nullptr) SetCurrentToken(token->Config().get());
        if (previous != nullptr) token->ConnectTo(previous->gameObject().Position());
        float bounce = 0;
        token->Bounce(bounce);
        token->SetSelected(true);
        previouslyTouchedToken = token;
        selection.emplace_back(*token);
        if (Engine::AudioSource* source = audioSource.Get()) {
            // The token is already in the selection, so its note counts it: the third token plays
            // at pitch 0.8. The pitch is set before the sound starts.
            source->pitch = BoardRules::ChainPitch(static_cast<int>(selection.size()));
            if (token->Config()->collectSound) source->PlayOneShot(*token->Config()->collectSound);
        }
        return ProbeResult::Joined;
    }
    return ProbeResult::Nothing;
}

// ---- Collection --------------------------------------------------------------------------------

Engine::Routine Board::ApplySelection() {
    // Up to the first co_await, the whole chain is swapped for its replacements in one go, so no
    // other step sees a half-emptied board. Then the tokens are sent off with gaps between them,
    // and finally the routine waits for the selection to empty.
    previouslyTouchedToken = nullptr;
    isApplyingSelection = true;
    if (const TokenView* first = selection.empty() ? nullptr : selection.front().Get(); first && first->Config())
        OnChainCollected.Raise(*first->Config(), static_cast<int>(selection.size()));
    const std::uint32_t build = buildCount;
    // The lowest row of the whole chain must be known before the first replacement is made,
    // because each entry row is measured from it.
    int lowest = std::numeric_limits<int>::max();
    for (const auto& handle : selection)
        if (const TokenView* token = handle.Get()) lowest = std::min(lowest, token->Position().y);
    // Flights erase their tokens from the selection while this routine is still sending others, so
    // the loops go over a copy. Its storage was reserved in Build.
    selectionBuffer.assign(selection.begin(), selection.end());
    for (const auto& handle : selectionBuffer) {
        TokenView* token = handle.Get();
        if (token == nullptr) continue;
        token->DisableMask();
        token->SetSelected(false);
        Cell(token->Position()) = nullptr;
        RemoveFromTokens(*token);
        token->SetOnBoard(false);
        const Vector2Int at = token->Position();
        try {
            const Engine::AssetPtr<Token>& kind = GetRandomToken();
            CreateToken(kind, {at.x, BoardRules::ReplacementRow(currentConfiguration->height, at.y, lowest)});
        } catch (const std::exception& error) {
            // A layout that cannot make new tokens (Build has said so): the column stays one short
            // instead of the board freezing in the middle of a collection.
            Engine::Log::Exception(error);
        }
    }

    float delay = cellUsageDelay;
    for (const auto& handle : selectionBuffer) {
        // Rebuilt meanwhile: the tokens not yet sent went back to their pools with the old board.
        if (buildCount != build) break;
        // A flight isn't awaited, so several can be in the air together; only the delay separates
        // their starts.
        if (handle) StartRoutine(MoveTokenToLevel(handle));
        co_await Engine::WaitForSeconds{delay};
        delay = BoardRules::NextUsageDelay(delay, cellUsageDelayDecrease, minCellUsageDelay);
    }
    while (!selection.empty()) co_await Engine::NextFrame{};
    // The selection is empty here, whether the flights took their tokens out or Build cleared it.
    // The flag is lowered before the event, so listeners find the board free, and the chain check
    // is due because the replacements have changed the kinds.
    isApplyingSelection = false;
    chainCheckDue = true;
    OnSelectionApplied.Raise();
}

Engine::Routine Board::MoveTokenToLevel(Engine::Handle<TokenView> token) {
    const GameManager* manager = GameManager::Instance();
    Engine::Handle<LevelView> picture = manager ? manager->CurrentLevelView() : nullptr;
    if (!token) {
        RemoveFromSelection(token);
        co_return;
    }
    if (!picture) {
        // Nowhere to fly: the token fades where it stands and lets the collection end.
        token->FadeOut();
        RemoveFromSelection(token);
        co_return;
    }
    if (picture->Revealed()) {
        token->StartRoutine(token->FadeOutRoutine());
        co_return;
    }
    const std::uint32_t build = buildCount;
    // Start and target are read once, so the flight keeps its line even if the picture's next
    // target point changes while the token is under way.
    const Engine::Vector3 target = picture->CurrentTokenTargetPoint();
    const Engine::Vector3 start = token->gameObject().Position();
    const float duration = tokenMoveToHeroDuration;
    float time = 0;
    while (true) {
        // Time runs as a fraction of the duration: at 0.5 seconds, a frame of 0.02 adds 0.04, so
        // the flight takes about 25 frames.
        time = duration > 0 ? time + Engine::Time::DeltaTime() / duration : 1.0f;
        // The position curve is clamped, so the token never leaves the line between start and
        // target even if the curve overshoots. The scale curve is used as it is.
        const float e = std::clamp(tokenMoveToHeroCurve.Evaluate(time), 0.0f, 1.0f);
        token->gameObject().SetPosition(start + (target - start) * e);
        const float scale = tokenMoveToHeroScaleCurve.Evaluate(time);
        token->gameObject().SetLocalScale({scale, scale, scale});
        co_await Engine::NextFrame{};
        // This must be the first check after the wait. The view may already serve the new board,
        // so even a valid handle must not be moved, faded or removed from a selection here.
        if (buildCount != build) co_return;  // the token went back to its pool with the old board
        if (!token) {
            RemoveFromSelection(token);
            co_return;
        }
        if (!picture) {
            // The picture went away without a new board: the token ends here instead.
            if (token->IsInUse() && token->gameObject().ActiveInHierarchy()) token->FadeOut();
            RemoveFromSelection(token);
            co_return;
        }
        if (time >= 1) break;
    }
    // The curve need not end at exactly 1, so the landing sets the target itself.
    token->gameObject().SetPosition(target);
    // The picture receives the token before it leaves the selection, so the collection can't
    // report its end while this token is still undelivered.
    picture->AddToken(*token);
    RemoveFromSelection(token);
}

void Board::RemoveFromSelection(const Engine::Handle<TokenView>& token) {
    // Slots are compared, not tokens, because callers also pass handles whose token is gone. A
    // missing entry is normal after Build has cleared the selection.
    const auto found = std::find_if(selection.begin(), selection.end(),
                                    [&](const auto& entry) { return entry.Slot() == token.Slot(); });
    if (found != selection.end()) selection.erase(found);
}

}  // namespace Game
