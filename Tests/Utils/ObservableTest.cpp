/*
 * Checks a value that tells its subscribers when it changes, first by compile-time assertions and
 * then by tests. Recorders subscribe through handlers, Set drives the calls, and the recorded
 * lists show which values arrived and in what order. Set stores the new value before it calls
 * anyone, which the tests on nested and throwing handlers depend on. Handler counts include one
 * do-nothing handler that is there from the start, so an observable without subscribers counts 1.
 */
#include "Scripts/Utils/Observable.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

using Engine::Handler;
using Quenlow::Utils::IObservableValue;
using Quenlow::Utils::Observable;

// MainMenu has to stay first: a default-made observable starts at the zero value, and a test
// expects that to be MainMenu.
enum class GamePhase { MainMenu, Playing, LevelCompleted, LevelFailed };

// A scoped enum has no stream output of its own, so the names an observable prints for a phase
// come from here.
std::string_view ToString(GamePhase phase) {
    switch (phase) {
        case GamePhase::MainMenu: return "MainMenu";
        case GamePhase::Playing: return "Playing";
        case GamePhase::LevelCompleted: return "LevelCompleted";
        case GamePhase::LevelFailed: return "LevelFailed";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new phase is left out of the switch.
    return "?";
}

// Has equality and stream output but no ToString, so printing an observable of it must go through
// the stream operator.
struct Cell {
    int column, row;
    bool operator==(const Cell&) const = default;
    friend std::ostream& operator<<(std::ostream& out, Cell c) { return out << c.column << ',' << c.row; }
};

// Records every value it is called with.
template <class T>
struct Recorder {
    std::vector<T> seen;
    void OnValue(T value) { seen.push_back(value); }
    // The handler is bound to this recorder's address and method, so handlers made separately from
    // one recorder compare equal. The recorder must stay in place while it is subscribed.
    Handler<T> Handle() { return Handler<T>(this, &Recorder::OnValue); }
};

// Asks only whether the comparison compiles, which lets a forbidden one be asserted without
// breaking the build.
template <class O, class U>
concept ComparableWith = requires(const O& observable, const U& other) {
    observable == other;
};
template <class O, class F>
concept CanUnsubscribe = requires(O& observable, F f) {
    observable.Unsubscribe(f);
};

// Stands for a lambda: a callable with no identity of its own.
struct AnyCallable {
    void operator()(int) const {}
};
static_assert(!std::is_copy_constructible_v<Observable<int>>);
static_assert(std::is_convertible_v<const Observable<int>&, int>);
// An observable converts to its value, so comparing two of them could otherwise compile by
// converting both sides.
static_assert(!ComparableWith<Observable<int>, Observable<int>>, "value or identity: say which");
// A bare callable could never be matched to an earlier subscription, so passing one must fail to
// compile rather than quietly remove nothing.
static_assert(CanUnsubscribe<Observable<int>, Handler<int>> && !CanUnsubscribe<Observable<int>, AnyCallable>);
static_assert(CanUnsubscribe<IObservableValue<int>, Handler<int>> &&
              !CanUnsubscribe<IObservableValue<int>, AnyCallable>);

TEST(ObservableTest, SetCallsEveryHandlerOnceOnlyWhenTheValueChanges) {
    struct Case {
        int start;
        std::vector<int> sets;
        std::vector<int> calls;
    } cases[] = {
        {0, {0}, {}},
        {0, {5}, {5}},
        {3, {3, 4, 4, 3, 3}, {4, 3}},
        {-1, {0, 0, -1}, {0, -1}},
    };
    // In the third row, from 3: the first 3 is no change, 4 calls, the second 4 does not, 3 calls,
    // and the last 3 does not, giving {4, 3}.
    for (const Case& c : cases) {
        Observable<int> score(c.start);
        Recorder<int> first, second;
        score.Subscribe(first.Handle(), false);
        score.Subscribe(second.Handle(), false);
        for (int value : c.sets) score.Set(value);
        EXPECT_EQ(first.seen, c.calls) << "from " << c.start;
        EXPECT_EQ(second.seen, c.calls) << "from " << c.start;
        EXPECT_EQ(score.Value(), c.sets.back());
    }

    Observable<GamePhase> phase(GamePhase::MainMenu);
    Recorder<GamePhase> phases;
    phase.Subscribe(phases.Handle(), false);
    for (GamePhase p : {GamePhase::Playing, GamePhase::Playing, GamePhase::LevelFailed}) phase.Set(p);
    EXPECT_EQ(phases.seen, (std::vector{GamePhase::Playing, GamePhase::LevelFailed}));
}

TEST(ObservableTest, SubscribeCallsAtOnceOnlyWhenAskedTo) {
    Observable<int> moves(12);
    IObservableValue<int>& view = moves;
    Recorder<int> now, later, direct;
    view.Subscribe(now.Handle(), true);
    view.Subscribe(later.Handle(), false);
    // Subscribing on OnChange directly offers no immediate call, so this recorder first hears of
    // 11.
    moves.OnChange.Subscribe(direct.Handle());
    EXPECT_EQ(now.seen, std::vector{12});
    EXPECT_TRUE(later.seen.empty());
    EXPECT_TRUE(direct.seen.empty());

    moves.Set(11);
    EXPECT_EQ(now.seen, (std::vector{12, 11}));
    EXPECT_EQ(later.seen, std::vector{11});
    EXPECT_EQ(direct.seen, std::vector{11});
}

TEST(ObservableTest, EachSubscriptionIsOneCallAndOneUnsubscribe) {
    Observable<int> score;
    Recorder<int> twice;
    const Handler<int> handler = twice.Handle();
    score.Subscribe(handler, false);
    // Asking for the immediate call records the starting 0, and only for this second subscription.
    score.Subscribe(handler, true);
    const Handler<int> lambda = score.Subscribe([&twice](int value) { twice.seen.push_back(-value); }, false);
    EXPECT_EQ(score.OnChange.Count(), 4u) << "the do-nothing handler, two subscriptions and the lambda";

    score.Set(1);
    // A handler built anew matches by object and method, and one call removes just one of the two
    // equal subscriptions.
    EXPECT_TRUE(score.Unsubscribe(Handler<int>(&twice, &Recorder<int>::OnValue)));
    score.Set(2);
    EXPECT_TRUE(score.Unsubscribe(handler));
    EXPECT_TRUE(score.Unsubscribe(lambda));
    EXPECT_FALSE(score.Unsubscribe(handler));
    score.Set(3);
    // 0 came on subscribing; Set(1) reached both copies and the lambda (1, 1, -1); Set(2) reached
    // one copy and the lambda (2, -2); Set(3) reached nobody.
    EXPECT_EQ(twice.seen, (std::vector{0, 1, 1, -1, 2, -2}));
    EXPECT_EQ(score.OnChange.Count(), 1u);
}

TEST(ObservableTest, HandlersSeeTheNewValueAlreadyStored) {
    Observable<int> coins(0);
    std::vector<int> stored;
    coins.Subscribe(
        [&](int value) {
            stored.push_back(coins.Value());
            // The nested Set calls this handler again with 99, which is not above 99, so the
            // recursion ends there.
            if (value > 99) coins.Set(99);  // a cap applied by an earlier handler
        },
        false);
    Recorder<int> later;
    coins.Subscribe(later.Handle(), false);

    coins.Set(120);
    EXPECT_EQ(stored, (std::vector{120, 99}));
    // The nested Set reached it first; the outer one still hands over the value it stored.
    EXPECT_EQ(later.seen, (std::vector{99, 120}));
    // The last call the later recorder got carried 120, yet the stored value is 99. A handler that
    // needs the current state must read Value() instead of trusting its argument.
    EXPECT_EQ(coins.Value(), 99);
}

TEST(ObservableTest, EqualsAValueButOnlyItselfAmongObservables) {
    Observable<int> score(5), other(5);
    EXPECT_TRUE(score.Equals(5));
    EXPECT_FALSE(score.Equals(6));
    // Both hold 5, but Equals between observables compares identity.
    EXPECT_FALSE(score.Equals(other));
    EXPECT_TRUE(score.Equals(score));
    EXPECT_TRUE(score == 5);
    EXPECT_TRUE(5 == score);
    EXPECT_FALSE(score == 6);
    EXPECT_EQ(score.GetHashCode(), std::hash<int>{}(5));
    // The hash follows the value, so it can change after a Set, and two observables that are not
    // Equal may share it.
    EXPECT_EQ(std::hash<Observable<int>>{}(score), std::hash<int>{}(5));
}

TEST(ObservableTest, ConvertsAndPrintsItsValue) {
    Observable<GamePhase> phase(GamePhase::Playing);
    const GamePhase current = phase;
    EXPECT_EQ(current, GamePhase::Playing);
    EXPECT_EQ(phase.ToString(), "Playing");

    EXPECT_EQ(Observable<int>(-42).ToString(), "-42");
    // Plain stream output would give 1 for a bool.
    EXPECT_EQ(Observable<bool>(true).ToString(), "true");
    EXPECT_EQ(Observable<std::string>("Level 3").ToString(), "Level 3");
    EXPECT_EQ(Observable<Cell>(Cell{2, 7}).ToString(), "2,7");
}

TEST(ObservableTest, StartsAtZeroWithTheDoNothingHandlerFirst) {
    Observable<int> score;
    Observable<GamePhase> phase;
    Observable<std::string> name;
    EXPECT_EQ(score.Value(), 0);
    EXPECT_EQ(phase.Value(), GamePhase::MainMenu);
    EXPECT_EQ(name.Value(), "");
    EXPECT_EQ(score.OnChange.Count(), 1u);
    EXPECT_EQ(Observable<int>(7).OnChange.Count(), 1u);
    // An empty lambda is not the built-in do-nothing handler, so nothing is found to remove.
    EXPECT_FALSE(score.Unsubscribe(Handler<int>([](int) {})));
    score.Set(1);
    EXPECT_EQ(score.Value(), 1);
}

TEST(ObservableTest, AThrowingHandlerLeavesTheNewValueAndStopsTheRest) {
    Observable<GamePhase> phase;
    Recorder<GamePhase> before, after;
    phase.Subscribe(before.Handle(), false);
    phase.Subscribe([](GamePhase) { throw std::runtime_error("broken screen"); }, false);
    phase.Subscribe(after.Handle(), false);

    // Handlers run in subscription order and the exception leaves Set at the second, so the third
    // is not called. The value is not rolled back, so setting the same phase again would count as
    // no change and still not reach it.
    EXPECT_THROW(phase.Set(GamePhase::LevelCompleted), std::runtime_error);
    EXPECT_EQ(phase.Value(), GamePhase::LevelCompleted);
    EXPECT_EQ(before.seen, std::vector{GamePhase::LevelCompleted});
    EXPECT_TRUE(after.seen.empty());
}

}  // namespace
