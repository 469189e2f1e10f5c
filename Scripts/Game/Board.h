#pragma once
// The board: the tokens of the current level in a grid of columns and rows, their shared
// accelerating fall, the player's chain and the collection of a released chain.
//
// Two clocks. Every fixed step the board turns the pointer into the chain (ProcessTouchingCells)
// and then lets its tokens fall on their simulated positions (ProcessGravity); every frame the shown
// positions move toward the simulated ones at 8 units per second (Interpolate).
//
// Never stuck: when the tokens come to rest during play with no chain of three among them, the
// board reshuffles them (ReshuffleSeconds of gliding to their new cells, the pointer ignored
// meanwhile) so that a chain exists; stones and empty cells stay as they are. A board is built
// with a chain the same way, at once. A board whose cells can hold no chain is left as it is.
//
// Coordinates are the board object's local space: column x at x * cellSize.x, row y at
// y * cellSize.y, row 0 at the bottom. Each column has 2 * height rows; the rows from height up
// receive the tokens that replace collected ones.
//
// Grid: a cell holds the token last placed into it, and a token records its cell in Position.
// Place is the one operation that fills cells and it clears the token's old cell first, so a cell
// that holds a token is always the cell that token records; a reshuffle clears every cell it
// changes before it fills them, to the same end. (The reverse need not hold: a token
// that was placed over keeps recording the cell it lost.) GetTokenBelow relies on that.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Assets/AnimationCurve.h"
#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/RoutineFrames.h"
#include "Engine/Physics/CircleCollider2D.h"
#include "Engine/Render/Camera.h"
#include "Scripts/Game/BoardChains.h"
#include "Scripts/Game/BoardConfiguration.h"
#include "Scripts/Game/Token.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Game/Vector2Int.h"

namespace Game {

// The arithmetic of the board, shared by the board and its tests.
namespace BoardRules {
// A token's fall in one fixed step: dt * speed, never below 0 and never more than half a cell.
float FallStep(float dt, float speed, float cellHeight);
// A coordinate in cells, rounded to the nearest whole cell with ties to even (4.5 -> 4, 5.5 -> 6),
// then kept within 0 .. count - 1.
int CellIndex(float coordinate, float cellLength, int count);
// The row where a collected token's replacement enters: above the board, keeping the chain's shape.
int ReplacementRow(int height, int row, int lowestRow);
// The gap after the next dispatched token.
float NextUsageDelay(float delay, float decrease, float minimum);
// The pitch of a chain's note for the chain's length after the join.
float ChainPitch(int chainLength);
}  // namespace BoardRules

class Board : public Engine::Component {
public:
    static constexpr int MinSelectionCount = 3;
    static constexpr float ReshuffleSeconds = 0.4f;  // the glide of reshuffled tokens

    // Raised when a collected chain has been fully applied; IsApplyingSelection is false by then.
    Engine::NotCopied<Engine::Event<>> OnSelectionApplied;
    // Raised when a released chain starts its collection, with the chain's kind and length; the
    // chain is still whole then. Observers only (traces); the game itself does not listen.
    Engine::NotCopied<Engine::Event<const Token&, int>> OnChainCollected;
    // Raised when the tokens have been reshuffled into new cells, at a build too. Observers only.
    Engine::NotCopied<Engine::Event<>> OnReshuffled;

    // Authored, with the defaults of a new board.
    float cellUsageDelay = 0.1f;                       // first gap between two collected tokens leaving
    float cellUsageDelayDecrease = 0.1f;               // each later gap is this much shorter...
    float minCellUsageDelay = 0.1f;                    // ...but never shorter than this
    float maxFallSpeed = 5;                            // local units per second
    float fallAcceleration = 10;                       // growth of the acceleration, units per second cubed
    float startAcceleration = 10;                      // the acceleration a fall resumes with after a collection
    Engine::AnimationCurve tokenMoveToHeroCurve;       // position easing of the flight to the picture
    Engine::AnimationCurve tokenMoveToHeroScaleCurve;  // scale of a token during that flight
    float tokenMoveToHeroDuration = 0.5f;              // seconds; must be positive
    float touchRadius = 0.5f;                          // the pointer probe, world units
    Engine::Vector2 cellSize{1, 1};                    // distance between cell centres; positive

    // Not authored: answers GetTokenBelow for gravity by the literal whole-column scan instead of
    // the walk down from the token. Both give the same answers; tests and benchmarks compare them.
    bool useColumnScan = false;

    bool IsApplyingSelection() const { return isApplyingSelection; }
    // The longest chain the built board allows: every token of its visible rows.
    int LongestChain() const { return columns * (rows / 2); }
    // Makes ready, while a level is built, the frames of collecting `chain` tokens: the collection,
    // and each token's flight and fade.
    void ReserveForChain(Engine::RoutineFrames& frames, int chain);
    // The chain, in the order of touching; the last entry is its end.
    const std::vector<Engine::Handle<TokenView>>& Selection() const { return selection; }
    // Every token standing on the board, static ones included, in the order they were added.
    const std::vector<Engine::Handle<TokenView>>& Tokens() const { return tokens; }
    const Engine::AssetPtr<BoardConfiguration>& CurrentConfiguration() const { return currentConfiguration; }
    int Columns() const { return columns; }
    int Rows() const { return rows; }
    // The token a cell holds, or nullptr (also for a cell outside the grid).
    TokenView* TokenAt(Vector2Int cell) const;
    float CurrentFallSpeed() const { return currentFallSpeed; }
    float CurrentAcceleration() const { return currentAcceleration; }
    bool HasFallingPieces() const { return hasFallingPieces; }
    // True while reshuffled tokens glide to their new cells.
    bool IsReshuffling() const { return !glides.empty(); }
    // The kinds in the visible rows as the chain rules see them: stones and empty cells as none.
    // The visible rows as the chain rules see them, written into a picture kept from check to
    // check, so the check at every rest allocates nothing.
    const BoardChains::Kinds& VisibleKinds();
    Engine::NotCopied<BoardChains::Kinds> visibleKinds;

    // Clears the board and builds the layout's tokens. The caller has already returned every
    // token view to its pool. A collection still running ends by itself: it finds the chain empty.
    // A layout without a playable size (BoardConfiguration::HasPlayableSize) is refused with one
    // error naming its file, and the board stays empty.
    void Build(Engine::AssetPtr<BoardConfiguration> configuration);

    // The nearest token below `from` in the column dir columns to its right, by recorded rows: of
    // the tokens recorded lower, the one recorded highest. False, with none, for a column outside
    // the board and for a token in row 0; otherwise true, whether or not a token was found.
    bool GetTokenBelow(const TokenView& from, int dir, TokenView*& tokenBelow) const;
    // The same answer by scanning the whole column, lowest cell first.
    bool GetTokenBelowByScan(const TokenView& from, int dir, TokenView*& tokenBelow) const;

    // The kind of the next new token. Kinds come in runs of 1 to maxSequenceSize tokens (exactly 1
    // for 0 or 1); a run's kind is drawn uniformly from the layout's possible tokens, so the next
    // run may draw the same kind again. The collection draws one per collected token, in chain order.
    const Engine::AssetPtr<Token>& GetRandomToken();
    // How many tokens of the current run have been drawn after its first.
    int SameTokenSequence() const { return sameTokenSequence; }

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<Board>(
            "Board", Field("cellUsageDelay", &Board::cellUsageDelay),
            Field("cellUsageDelayDecrease", &Board::cellUsageDelayDecrease),
            Field("minCellUsageDelay", &Board::minCellUsageDelay), Field("maxFallSpeed", &Board::maxFallSpeed),
            Field("fallAcceleration", &Board::fallAcceleration), Field("startAcceleration", &Board::startAcceleration),
            Field("tokenMoveToHeroCurve", &Board::tokenMoveToHeroCurve),
            Field("tokenMoveToHeroScaleCurve", &Board::tokenMoveToHeroScaleCurve),
            Field("tokenMoveToHeroDuration", &Board::tokenMoveToHeroDuration),
            Field("touchRadius", &Board::touchRadius), Field("cellSize", &Board::cellSize));
    }

protected:
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    // The cells of the column dir columns right of `from`, or nullptr where the search has no
    // answer (a column off the board, or `from` in row 0).
    const Engine::Handle<TokenView>* ColumnBelow(const TokenView& from, int dir) const;

    // Grid and tokens.
    TokenView& CreateToken(const Engine::AssetPtr<Token>& config, Vector2Int position);
    void Place(TokenView& token, Vector2Int point);
    Engine::Handle<TokenView>& Cell(Vector2Int cell);
    void RemoveFromTokens(const TokenView& token);
    void ProcessGravity();
    void Interpolate();

    // Reshuffle.
    void CheckForChain();
    void Reshuffle(bool glide);
    void Glide();

    // Selection.
    void ProcessTouchingCells();
    bool IsTouchingBoard() const;
    Engine::Vector2 GetWorldPointerPosition();
    // Tells one drag from the next: a new touch or a new press of the button.
    std::uint32_t CurrentDrag() const;
    // Walks the probe from the last point probed through the pointer positions it has not reached
    // yet, ending at the pointer, in steps of at most half a cell width, so a fast drag skips no
    // cell. One token joins per fixed step: the walk stops where a second one would, and goes on
    // from there in the next step.
    void WalkTo(Engine::Vector2 pointer);
    enum class ProbeResult { Nothing, Joined, WouldJoin };
    // One probe at a point. With mayJoin false a token that qualifies is left alone (WouldJoin).
    ProbeResult Probe(Engine::Vector2 point, bool mayJoin);
    static bool IsAdjacent(const TokenView& cell1, const TokenView& cell2);
    // Hand-offs. Drops a chain the player still holds (never one being collected) and undims the
    // board: the level has ended under it.
    void DropHeldChain();
    // A touch the board cannot take now: the token under it gets a nudge, once per token a drag.
    void AnswerIgnoredTouch();
    void SetCurrentToken(const Token* token);
    void ClearSelection();

    // Collection.
    Engine::Routine ApplySelection();
    Engine::Routine MoveTokenToLevel(Engine::Handle<TokenView> token);
    void RemoveFromSelection(const Engine::Handle<TokenView>& token);

    // What the board gathers while it plays. A copy starts empty: a live board's tokens, chain,
    // flights and pointer walk are its own.
    Engine::NotCopied<bool> isApplyingSelection;
    Engine::NotCopied<std::vector<Engine::Handle<TokenView>>> selection;
    Engine::NotCopied<std::vector<Engine::Handle<TokenView>>> selectionBuffer;
    Engine::NotCopied<std::array<Engine::CircleCollider2D*, 8>> colliderBuffer;
    Engine::NotCopied<Engine::Handle<Engine::Camera>> cam;
    Engine::NotCopied<Engine::Vector2> lastPointer;
    // The walk of the probe: the last point probed, the pointer positions still ahead of it (oldest
    // first), during which drag, and whether it counts. A walk starts at the pointer when a drag
    // begins and after steps that ignored the pointer, since the tokens under an old path may
    // have moved since.
    static constexpr int MaxWaypoints = 16;
    Engine::NotCopied<Engine::Vector2> prevPointer;
    Engine::NotCopied<std::array<Engine::Vector2, MaxWaypoints>> waypoints;
    Engine::NotCopied<int> waypointCount;
    Engine::NotCopied<std::uint32_t> walkDrag;
    Engine::NotCopied<bool> walking;
    // The token last nudged during this drag.
    Engine::NotCopied<Engine::Handle<TokenView>> nudged;
    Engine::NotCopied<Engine::Handle<TokenView>> previouslyTouchedToken;
    Engine::NotCopied<Engine::AssetPtr<BoardConfiguration>> currentConfiguration;
    Engine::NotCopied<std::vector<Engine::Handle<TokenView>>> tokens;
    Engine::NotCopied<std::vector<Engine::Handle<TokenView>>> grid;  // column-major: columns * rows cells
    Engine::NotCopied<int> columns;
    Engine::NotCopied<int> rows;
    Engine::NotCopied<float> currentFallSpeed;
    Engine::NotCopied<float> currentAcceleration;
    Engine::NotCopied<bool> hasFallingPieces;
    Engine::NotCopied<Engine::AssetPtr<Token>> lastDroppedToken;
    Engine::NotCopied<int> sameTokenSequence;
    Engine::NotCopied<int> currentSequenceSize;
    // The board comes to rest with tokens moved: look for a chain once it has.
    Engine::NotCopied<bool> chainCheckDue;
    Engine::NotCopied<bool> reportedNoRoom;
    // Reshuffled tokens and the shown positions their glides started from.
    Engine::NotCopied<std::vector<std::pair<Engine::Handle<TokenView>, Engine::Vector3>>> glides;
    Engine::NotCopied<float> glideElapsed;
    Engine::NotCopied<Engine::Handle<Engine::AudioSource>> audioSource;
    // Counts builds, so that a collection and its flights notice that the board was rebuilt under
    // them: its tokens then went back to their pools, and some may be on the new board already.
    Engine::NotCopied<std::uint32_t> buildCount;
};

}  // namespace Game
