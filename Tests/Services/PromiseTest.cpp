/*
 * Checks the untyped Promise<>: when callbacks run, how outcomes pass through Then, Channel, Race
 * and All, how promises are recycled, and how settling works across threads. A typical test
 * subscribes callbacks that write into locals, settles the promise and compares what ran, in which
 * order and what was logged. The pool behind IdleCount(), the ids and the shared resolved promise
 * outlive a single test, so pool checks compare with a count taken beforehand. Promise<> and
 * IPromise<> are handles to one promise, which goes back to the pool when the last of them lets
 * go. In the fixture tests, settling handed to the main thread takes effect in a Frame().
 */
#include "Scripts/Services/Promise.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Log.h"
#include "Tests/Services/ServicesTesting.h"

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using namespace Services::Vantler::Core;

// Rethrows to get at the exception behind the pointer. The pointer must not be null, as
// std::rethrow_exception requires; a type outside std::exception gives "?".
std::string What(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "?";
    }
}

// Each call makes a new exception object, so two results with the same text still compare unequal;
// the tests use this to tell the original exception from a copy or a later one.
std::exception_ptr Failure(const char* text) { return std::make_exception_ptr(std::runtime_error(text)); }

// Nine significant digits are enough to tell two different floats apart, so equal text means equal
// value: 1.0f / 3 gives "0.333333343".
std::string Text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

// ---- Subscribing and settling by state --------------------------------------------------------

enum class Op { Done, Catch, Always, Progress };
// The Then values subscribe on a pending promise and settle it afterwards; the After values settle
// first and subscribe to the outcome.
enum class Timing { ThenResolve, ThenReject, AfterResolve, AfterReject };

// One row of the table: calls is the number of callback runs expected once both steps are done,
// and PrintTo shows the row by name in test output.
struct SubscribeCase {
    const char* name;
    Op op;
    Timing timing;
    int calls;
    friend void PrintTo(const SubscribeCase& c, std::ostream* os) { *os << c.name; }
};

// Done, Catch and Always give the same count in either order. Progress differs, since no row
// reports any: subscribed before Resolve it stays silent, subscribed after it runs once with the
// last value, and on a rejected promise it does not run.
const SubscribeCase subscribeCases[] = {
    {"DoneThenResolve", Op::Done, Timing::ThenResolve, 1},
    {"DoneThenReject", Op::Done, Timing::ThenReject, 0},
    {"DoneAfterResolve", Op::Done, Timing::AfterResolve, 1},
    {"DoneAfterReject", Op::Done, Timing::AfterReject, 0},
    {"CatchThenResolve", Op::Catch, Timing::ThenResolve, 0},
    {"CatchThenReject", Op::Catch, Timing::ThenReject, 1},
    {"CatchAfterResolve", Op::Catch, Timing::AfterResolve, 0},
    {"CatchAfterReject", Op::Catch, Timing::AfterReject, 1},
    {"AlwaysThenResolve", Op::Always, Timing::ThenResolve, 1},
    {"AlwaysThenReject", Op::Always, Timing::ThenReject, 1},
    {"AlwaysAfterResolve", Op::Always, Timing::AfterResolve, 1},
    {"AlwaysAfterReject", Op::Always, Timing::AfterReject, 1},
    {"ProgressThenResolve", Op::Progress, Timing::ThenResolve, 0},
    {"ProgressAfterResolve", Op::Progress, Timing::AfterResolve, 1},
    {"ProgressAfterReject", Op::Progress, Timing::AfterReject, 0},
};

class PromiseSubscribe : public ::testing::TestWithParam<SubscribeCase> {};

TEST_P(PromiseSubscribe, RunsInsideTheSettlingCallOrAtOnce) {
    const SubscribeCase& c = GetParam();
    Promise<> promise = Promise<>::Create();
    const std::exception_ptr error = Failure("failed");
    int calls = 0;
    std::exception_ptr caught;
    // Subscribing and settling are kept as two lambdas so that both orders go through the same
    // code.
    auto subscribe = [&] {
        switch (c.op) {
            case Op::Done: promise.Done([&] { ++calls; }); break;
            case Op::Catch:
                promise.Catch([&](std::exception_ptr e) {
                    ++calls;
                    caught = e;
                });
                break;
            case Op::Always: promise.Always([&] { ++calls; }); break;
            case Op::Progress: promise.Progress([&](float) { ++calls; }); break;
        }
    };
    auto settle = [&] {
        if (c.timing == Timing::ThenResolve || c.timing == Timing::AfterResolve)
            promise.Resolve();
        else
            promise.Reject(error);
    };
    const bool subscribeFirst = c.timing == Timing::ThenResolve || c.timing == Timing::ThenReject;
    if (subscribeFirst) {
        subscribe();
        EXPECT_EQ(calls, 0) << "a pending promise runs nothing";
        settle();
    } else {
        settle();
        subscribe();
    }
    EXPECT_EQ(calls, c.calls);
    // Set by the Catch rows that ran; comparing the pointers shows that the exception was handed
    // on and not copied.
    if (caught) {
        EXPECT_EQ(caught, error) << "the exception object itself";
    }
    // Nothing runs a second time later.
    LogCapture log;
    // The promise is settled in every row by now, so this call logs an error, which the capture
    // takes, and must leave the count alone.
    promise.Resolve();
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Table, PromiseSubscribe, ::testing::ValuesIn(subscribeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// firstResolves picks the first outcome, again is the late attempt, and logged is the one error
// line it must produce, naming the state that was kept.
struct SettleAgainCase {
    const char* name;
    bool firstResolves;
    std::function<void(const Promise<>&)> again;
    const char* logged;
};

TEST(Promise, SettlesOnceAndLogsEveryLaterAttempt) {
    const SettleAgainCase cases[] = {
        {"ResolveResolved", true, [](const Promise<>& p) { p.Resolve(); },
         "Trying to resolve promise with state: Resolved"},
        {"RejectResolved", true, [](const Promise<>& p) { p.Reject(Failure("late")); },
         "Trying to reject promise with state: Resolved"},
        {"ProgressResolved", true, [](const Promise<>& p) { p.ReportProgress(0.5f); },
         "Trying to report progress on promise with state: Resolved"},
        {"ResolveRejected", false, [](const Promise<>& p) { p.Resolve(); },
         "Trying to resolve promise with state: Rejected"},
        {"RejectRejected", false, [](const Promise<>& p) { p.Reject(Failure("late")); },
         "Trying to reject promise with state: Rejected"},
        {"ProgressRejected", false, [](const Promise<>& p) { p.ReportProgress(0.5f); },
         "Trying to report progress on promise with state: Rejected"},
    };
    for (const SettleAgainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Promise<> promise = Promise<>::Create();
        int callbacks = 0;
        promise.Done([&] { ++callbacks; });
        promise.Catch([&](std::exception_ptr) { ++callbacks; });
        // Of the three callbacks one runs, Done or Catch. This one stays silent because nothing is
        // reported while the promise is pending, which makes the expected total 1.
        promise.Progress([&](float) { ++callbacks; });
        const std::exception_ptr first = Failure("first");
        if (c.firstResolves)
            promise.Resolve();
        else
            promise.Reject(first);
        // Starts after the first settling, so it holds just what the late attempt logs.
        LogCapture log;
        c.again(promise);
        EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{c.logged}));
        EXPECT_TRUE(log.Texts(LogLevel::Exception).empty()) << "the untyped promise does not log rejections";
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(promise.CurrentState(), c.firstResolves ? PromiseState::Resolved : PromiseState::Rejected);
        int caught = 0;
        // Adds 1 if the stored exception is the first one, 0 if the late one replaced it; on a
        // resolved promise the callback does not run at all.
        promise.Catch([&](std::exception_ptr e) { caught += e == first; });
        EXPECT_EQ(caught, c.firstResolves ? 0 : 1) << "the first exception stays";
    }
}

TEST(Promise, ProgressReachesSubscribersAndLateOnesGetTheLastValue) {
    Promise<> promise = Promise<>::Create();
    std::vector<float> first, second;
    promise.Progress([&](float v) { first.push_back(v); });
    promise.Progress([&](float v) { second.push_back(v); });
    promise.ReportProgress(0.5f);
    promise.ReportProgress(1.5f);  // not clamped
    EXPECT_EQ(first, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(second, first);
    promise.Resolve();
    // An optional tells "not called" from "called with 0", which matters for the promise below
    // that resolves without any report.
    std::optional<float> late;
    promise.Progress([&](float v) { late = v; });
    EXPECT_EQ(late, 1.5f);

    Promise<> silent = Promise<>::Create();
    silent.Resolve();
    late.reset();
    silent.Progress([&](float v) { late = v; });
    EXPECT_EQ(late, 0.0f);
}

TEST(Promise, AProgressCallbackMaySubscribeMoreAndSettleThePromise) {
    Promise<> promise = Promise<>::Create();
    std::string order;
    promise.Progress([&](float) {
        order += 'a';
        // True in both reports, because order is empty when each begins. In the first, the eight
        // new callbacks run after 's', giving "asbbbbbbbb". In the second, eight more are added,
        // but none of the sixteen runs.
        if (order.size() == 1)
            for (int i = 0; i < 8; ++i) promise.Progress([&](float) { order += 'b'; });  // grows the list
    });
    // On the value 2 this settles the promise while the report is still walking its list, so the
    // report has to stop here and not read on in a list that is gone.
    promise.Progress([&](float v) {
        order += 's';
        if (v > 1) promise.Resolve();  // drops the list under the run
    });
    promise.ReportProgress(1);
    EXPECT_EQ(order, "asbbbbbbbb") << "subscribed during the run: runs in this report";
    order.clear();
    promise.ReportProgress(2);
    EXPECT_EQ(order, "as");
    EXPECT_EQ(promise.CurrentState(), PromiseState::Resolved);
}

TEST(Promise, CallbacksRunInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
    Promise<> promise = Promise<>::Create();
    std::string order;
    // One callable under a name, so that it can be subscribed twice; subscriptions are not merged,
    // hence "aba".
    std::function<void()> a = [&] { order += 'a'; };
    promise.Done(a);
    promise.Done([&] { order += 'b'; });
    promise.Done(a);
    promise.Resolve();
    EXPECT_EQ(order, "aba");
}

TEST(Promise, ACallbackSeesTheSettledStateWhileTheListRuns) {
    LogCapture log;
    Promise<> promise = Promise<>::Create();
    std::string order;
    promise.Done([&] {
        order += '1';
        EXPECT_EQ(promise.CurrentState(), PromiseState::Resolved);
        promise.Done([&] { order += 'n'; });  // runs at once instead of growing the list
        promise.Resolve();                    // only an error line
    });
    promise.Done([&] { order += '2'; });
    promise.Resolve();
    // The nested Done runs its callback before returning, so 'n' lands between '1' and '2' and not
    // behind them.
    EXPECT_EQ(order, "1n2");
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"Trying to resolve promise with state: Resolved"}));
}

TEST(Promise, AThrowingCallbackStopsItsListAndReachesTheCaller) {
    struct Case {
        const char* name;
        // Wraps a plain callable to fit the callback type of each operation, so one loop can test
        // all three.
        std::function<void(const Promise<>&, std::function<void()>)> subscribe;
        std::function<void(const Promise<>&)> trigger;
        // The state is set before the callbacks run, so a throw does not undo it: Resolved or
        // Rejected stays. A progress report settles nothing and leaves Pending.
        PromiseState after;
    };
    const Case cases[] = {
        {"Resolve", [](const Promise<>& p, std::function<void()> f) { p.Done(f); },
         [](const Promise<>& p) { p.Resolve(); }, PromiseState::Resolved},
        {"Reject", [](const Promise<>& p, std::function<void()> f) { p.Catch([f](std::exception_ptr) { f(); }); },
         [](const Promise<>& p) { p.Reject(Failure("x")); }, PromiseState::Rejected},
        {"ReportProgress", [](const Promise<>& p, std::function<void()> f) { p.Progress([f](float) { f(); }); },
         [](const Promise<>& p) { p.ReportProgress(0.25f); }, PromiseState::Pending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Promise<> promise = Promise<>::Create();
        std::string ran;
        c.subscribe(promise, [&] { ran += '1'; });
        // The second of three throws: '1' and '2' are recorded, the third callback is skipped, and
        // the exception comes out of the triggering call.
        c.subscribe(promise, [&] {
            ran += '2';
            throw std::logic_error("callback failed");
        });
        c.subscribe(promise, [&] { ran += '3'; });
        EXPECT_THROW(c.trigger(promise), std::logic_error);
        EXPECT_EQ(ran, "12");
        EXPECT_EQ(promise.CurrentState(), c.after);
    }

    Promise<> settled = Promise<>::Create();
    settled.Resolve();
    // With the promise already settled the callback runs inside Done, so here it is the subscriber
    // that gets the exception.
    EXPECT_THROW(settled.Done([] { throw std::logic_error("at once"); }), std::logic_error);
}

// ---- Then and Channel -------------------------------------------------------------------------

TEST(PromiseThen, OnAResolvedPromiseTheNewOneIsResolvedOnReturn) {
    Promise<> source = Promise<>::Create();
    source.Resolve();
    int successes = 0;
    // The handler runs before Then returns, so the new promise has its outcome without another
    // step.
    IPromise<> next = source.Then([&] { ++successes; });
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(next.CurrentState(), PromiseState::Resolved);
}

TEST(PromiseThen, FollowsTheSourceRightAfterItsCallback) {
    Promise<> source = Promise<>::Create();
    std::string order;
    std::vector<float> progress;
    // The handler is subscribed on source and the other callbacks on next. Resolving source
    // therefore runs "success " first, then settles next, which adds "next"; progress passes
    // through the same link.
    IPromise<> next = source.Then([&] { order += "success "; });
    next.Done([&] { order += "next"; });
    next.Progress([&](float v) { progress.push_back(v); });
    source.ReportProgress(0.25f);
    EXPECT_EQ(next.CurrentState(), PromiseState::Pending);
    source.Resolve();
    EXPECT_EQ(order, "success next");
    EXPECT_EQ(progress, (std::vector<float>{0.25f}));
}

TEST(PromiseThen, RejectionPassesTheSameExceptionThroughOnError) {
    Promise<> source = Promise<>::Create();
    const std::exception_ptr error = Failure("lost");
    std::exception_ptr seen, passed;
    // The empty first argument stands for no success handler. The error handler only observes the
    // rejection: next is still rejected, with the same exception object.
    IPromise<> next = source.Then({}, [&](std::exception_ptr e) { seen = e; });
    next.Catch([&](std::exception_ptr e) { passed = e; });
    source.Reject(error);
    EXPECT_EQ(seen, error);
    EXPECT_EQ(passed, error);
    EXPECT_EQ(next.CurrentState(), PromiseState::Rejected);

    // Without handlers the outcome still passes.
    Promise<> plain = Promise<>::Create();
    IPromise<> follower = plain.Then();
    plain.Resolve();
    EXPECT_EQ(follower.CurrentState(), PromiseState::Resolved);
}

TEST(PromiseThen, AThrowingHandlerLeavesTheNewPromisePending) {
    Promise<> source = Promise<>::Create();
    IPromise<> next = source.Then([] { throw std::runtime_error("handler failed"); });
    // The exception leaves the handler before next would be settled and reaches whoever resolved
    // source, so next stays Pending and its subscribers hear nothing from this call.
    EXPECT_THROW(source.Resolve(), std::runtime_error);
    EXPECT_EQ(next.CurrentState(), PromiseState::Pending);
}

TEST(PromiseChannel, ForwardsOutcomeAndProgressAndReturnsTheSource) {
    for (bool resolves : {true, false}) {
        SCOPED_TRACE(resolves ? "resolves" : "rejects");
        Promise<> source = Promise<>::Create();
        Promise<> other = Promise<>::Create();
        std::vector<float> progress;
        std::exception_ptr forwarded;
        // Subscribed on other and not on source, so what arrives here has come through the
        // channel.
        other.Progress([&](float v) { progress.push_back(v); });
        other.Catch([&](std::exception_ptr e) { forwarded = e; });
        IPromise<> returned = source.Channel(other);
        // Equality of handles means the same promise: Channel hands back source itself, not a new
        // follower as Then does.
        EXPECT_TRUE(returned == source);
        source.ReportProgress(0.75f);
        const std::exception_ptr error = Failure("channelled");
        if (resolves)
            source.Resolve();
        else
            source.Reject(error);
        EXPECT_EQ(progress, (std::vector<float>{0.75f}));
        EXPECT_EQ(other.CurrentState(), resolves ? PromiseState::Resolved : PromiseState::Rejected);
        if (!resolves) {
            EXPECT_EQ(forwarded, error);
        }
    }
}

// ---- Race and All -----------------------------------------------------------------------------

TEST(PromiseRace, TheFirstInputToSettleDecides) {
    // Covers both races, so a line logged for a late outcome in either one would fail the last
    // check.
    LogCapture log;
    Promise<> a = Promise<>::Create(), b = Promise<>::Create();
    IPromise<> first = Promise<>::Race({a, b});
    b.Resolve();
    EXPECT_EQ(first.CurrentState(), PromiseState::Resolved);
    a.Reject(Failure("late"));
    EXPECT_EQ(first.CurrentState(), PromiseState::Resolved);

    Promise<> pending = Promise<>::Create();
    const std::exception_ptr error = Failure("no fill");
    // The pending promise comes first in the list but the rejected one decides: what counts is
    // being settled, not the position.
    std::vector<IPromise<>> inputs{pending, Promise<>::Rejected(error)};
    IPromise<> raced = Promise<>::Race(inputs);
    EXPECT_EQ(raced.CurrentState(), PromiseState::Rejected) << "rejected at once";
    std::exception_ptr seen;
    raced.Catch([&](std::exception_ptr e) { seen = e; });
    EXPECT_EQ(seen, error);
    pending.Resolve();
    EXPECT_EQ(raced.CurrentState(), PromiseState::Rejected);
    EXPECT_TRUE(log.Lines().empty()) << "later outcomes are dropped quietly";
}

TEST(PromiseRace, NoInputNeverSettles) {
    // With no input there is no outcome to take over, so code waiting on a race of an empty list
    // waits for good; All of an empty list is resolved instead.
    IPromise<> raced = Promise<>::Race(std::vector<IPromise<>>{});
    EXPECT_EQ(raced.CurrentState(), PromiseState::Pending);
}

TEST(PromiseAll, NoInputIsTheSharedResolvedPromise) {
    IPromise<> all = Promise<>::All(std::vector<IPromise<>>{});
    // Nothing to wait for counts as done, and the comparison shows that the shared promise is
    // returned instead of a new one.
    EXPECT_TRUE(all == Promise<>::Resolved());
    EXPECT_EQ(all.CurrentState(), PromiseState::Resolved);
}

TEST(PromiseAll, ReportsEachShareAndResolvesAfterTheLast) {
    Promise<> a = Promise<>::Create(), b = Promise<>::Create(), c = Promise<>::Create();
    std::vector<std::string> shares;
    // Declared before it is assigned because the progress action reads it. That works here since
    // a, b and c are still pending, so the action does not run until All has returned.
    IPromise<> all;
    std::vector<PromiseState> stateAtEachShare;
    all = Promise<>::All({a, b, c}, [&](float share) {
        shares.push_back(Text(share));
        stateAtEachShare.push_back(all.CurrentState());
    });
    b.Resolve();
    c.Resolve();
    EXPECT_EQ(all.CurrentState(), PromiseState::Pending);
    a.Resolve();
    // The inputs settle in the order b, c, a: a share is the number resolved so far divided by
    // three, whichever input it was.
    EXPECT_EQ(shares, (std::vector<std::string>{"0.333333343", "0.666666687", "1"}));
    EXPECT_EQ(stateAtEachShare.back(), PromiseState::Pending) << "resolves right after the last share";
    EXPECT_EQ(all.CurrentState(), PromiseState::Resolved);
}

TEST(PromiseAll, RejectsOnTheFirstRejectionAndKeepsCounting) {
    Promise<> a = Promise<>::Create(), b = Promise<>::Create(), c = Promise<>::Create();
    std::vector<float> shares;
    IPromise<> all = Promise<>::All({a, b, c}, [&](float share) { shares.push_back(share); });
    const std::exception_ptr error = Failure("second failed");
    std::exception_ptr seen;
    all.Catch([&](std::exception_ptr e) { seen = e; });
    a.Resolve();
    b.Reject(error);
    EXPECT_EQ(all.CurrentState(), PromiseState::Rejected);
    EXPECT_EQ(seen, error);
    c.Resolve();
    // a gives 1/3, the rejection of b adds no share but rejects the result, and c still gives 2/3
    // afterwards. The share 1 is not reached once an input has been rejected.
    EXPECT_EQ(shares, (std::vector<float>{1.0f / 3, 2.0f / 3}));
    EXPECT_EQ(all.CurrentState(), PromiseState::Rejected);
}

TEST(PromiseAll, SettledInputsCountBeforeItReturnsAndDuplicatesCountTwice) {
    Promise<> pending = Promise<>::Create();
    std::vector<float> shares;
    IPromise<> resolved = Promise<>::Resolved();
    // The same resolved promise stands first and last and is counted in both places, so 1/3 and
    // 2/3 are reported before All returns and the pending one completes the count.
    IPromise<> all = Promise<>::All({resolved, pending, resolved}, [&](float s) { shares.push_back(s); });
    EXPECT_EQ(shares, (std::vector<float>{1.0f / 3, 2.0f / 3}));
    pending.Resolve();
    EXPECT_EQ(all.CurrentState(), PromiseState::Resolved);

    IPromise<> allDone = Promise<>::All({Promise<>::Resolved(), Promise<>::Resolved()});
    EXPECT_EQ(allDone.CurrentState(), PromiseState::Resolved) << "settled before All returns";
}

TEST(PromiseAll, AnAllStartedWhileAnotherSubscribesLeavesTheOuterInputsSubscribed) {
    Promise<> b = Promise<>::Create(), c = Promise<>::Create();
    Promise<> x = Promise<>::Create(), y = Promise<>::Create();
    IPromise<> inner;
    std::vector<float> outerShares;
    // The resolved first input runs the progress action during the outer subscription loop.
    IPromise<> outer = Promise<>::All({Promise<>::Resolved(), b, c}, [&](float share) {
        outerShares.push_back(share);
        // Runs for the share of the resolved first input, before b and c are subscribed. If the
        // inner call disturbed the list the outer loop is walking, their shares would be missing
        // below.
        if (!inner) inner = Promise<>::All({x, y});
    });
    ASSERT_TRUE(inner);
    b.Resolve();
    c.Resolve();
    EXPECT_EQ(outerShares, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));
    EXPECT_EQ(outer.CurrentState(), PromiseState::Resolved);
    EXPECT_EQ(inner.CurrentState(), PromiseState::Pending);
    x.Resolve();
    y.Resolve();
    EXPECT_EQ(inner.CurrentState(), PromiseState::Resolved);
}

TEST(PromiseAll, TakesAnySequence) {
    std::vector<Promise<>> made{Promise<>::Create(), Promise<>::Create()};
    // The elements are Promise<> and not IPromise<>, so All has to accept a sequence of either
    // handle type.
    IPromise<> all = Promise<>::All(made);
    // A const handle can still settle its promise; const covers the handle, not the state behind
    // it.
    for (const Promise<>& p : made) p.Resolve();
    EXPECT_EQ(all.CurrentState(), PromiseState::Resolved);
}

// ---- Making promises --------------------------------------------------------------------------

TEST(PromiseMaking, ResolvedIsOneSharedResolvedPromise) {
    IPromise<> a = Promise<>::Resolved(), b = Promise<>::Resolved();
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Id(), b.Id());
    EXPECT_EQ(a.CurrentState(), PromiseState::Resolved);
    int runs = 0;
    a.Done([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

// Has no std::exception base, so What() would give just "?" for it; the test catches the type
// itself to read the code.
struct NotAStandardException {
    int code;
};

TEST(PromiseMaking, RejectedTakesAnyExceptionObject) {
    IPromise<> standard = Promise<>::Rejected(std::out_of_range("index"));
    IPromise<> custom = Promise<>::Rejected(NotAStandardException{7});
    std::string seen;
    standard.Catch([&](std::exception_ptr e) { seen = What(e); });
    EXPECT_EQ(seen, "index");
    std::optional<int> code;
    custom.Catch([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const NotAStandardException& thrown) {
            code = thrown.code;
        }
    });
    EXPECT_EQ(code, 7);
}

TEST(PromiseMaking, ARejectionWithoutAnExceptionStillCarriesOne) {
    Promise<> promise = Promise<>::Create();
    // A null pointer would be unusable for a Catch callback that rethrows it, so the promise puts
    // an exception with a fixed text in its place.
    promise.Reject(std::exception_ptr{});
    std::exception_ptr seen;
    promise.Catch([&](std::exception_ptr e) { seen = e; });
    // Asserted because What() needs a pointer that is not null.
    ASSERT_TRUE(seen);
    EXPECT_EQ(What(seen), "Promise rejected without an exception");
}

// A handle made by default (a field not yet given its promise) is asked for its id in release
// builds too: it logs the mistake and answers with an id no promise has.
TEST(PromiseMaking, AHandleToNoPromiseHasNoIdAndSaysSo) {
    LogCapture log;
    const IPromise<> untyped;
    const Promise<int> typed;
    EXPECT_EQ(untyped.Id(), IBasePromise::NO_ID);
    EXPECT_EQ(typed.Id(), IBasePromise::NO_ID);
    // One error line for each of the two Id() calls on empty handles, the untyped and the typed.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    EXPECT_NE(Promise<>::Create().Id(), IBasePromise::NO_ID);
    EXPECT_NE(Promise<int>::Resolved(3).Id(), IBasePromise::NO_ID);
}

// ---- Recycling --------------------------------------------------------------------------------

TEST(PromiseRecycling, TheLastReleaseReturnsAFreshPendingPromiseWithANewId) {
    std::set<int> ids;
    int oldCallbacks = 0;
    // Each temporary handle is gone at the end of its statement, so its promise is back in the
    // pool by the next turn. This leaves at least one idle promise, which keeps idle - 1 below
    // from wrapping around.
    for (int i = 0; i < 20; ++i) ids.insert(Promise<>::Create().Id());  // warm the pool
    const std::size_t idle = Promise<>::IdleCount();
    {
        Promise<> used = Promise<>::Create();
        ids.insert(used.Id());
        used.Done([&] { ++oldCallbacks; });
        used.Catch([&](std::exception_ptr) { ++oldCallbacks; });
        used.ReportProgress(0.5f);
        // A second handle to the same promise: copying takes nothing from the pool, and the
        // promise goes back once, when both handles end with the block.
        IPromise<> copy = used;
        EXPECT_EQ(Promise<>::IdleCount(), idle - 1);
    }
    EXPECT_EQ(Promise<>::IdleCount(), idle) << "back in the pool";
    Promise<> fresh = Promise<>::Create();
    EXPECT_EQ(Promise<>::IdleCount(), idle - 1) << "taken from the pool";
    EXPECT_EQ(fresh.CurrentState(), PromiseState::Pending);
    EXPECT_FALSE(ids.contains(fresh.Id())) << "ids never repeat";
    std::optional<float> progress;
    // Settles the recycled promise to show that its earlier life is gone: the old callbacks stay
    // silent, and a late progress subscriber gets 0 instead of the 0.5 reported then.
    fresh.Resolve();
    fresh.Progress([&](float v) { progress = v; });
    EXPECT_EQ(progress, 0.0f);
    EXPECT_EQ(oldCallbacks, 0);
}

TEST(PromiseRecycling, DisposeResetsInPlaceAndKeepsTheId) {
    Promise<> promise = Promise<>::Create();
    const int id = promise.Id();
    int calls = 0;
    promise.Done([&] { ++calls; });
    promise.Reject(Failure("x"));
    // Resets the state while the handle stays in use. Unlike a trip through the pool it keeps the
    // id, and the Done callback from before must not run on the Resolve below.
    promise.Dispose();
    EXPECT_EQ(promise.CurrentState(), PromiseState::Pending);
    EXPECT_EQ(promise.Id(), id);
    promise.Resolve();
    EXPECT_EQ(calls, 0);
}

TEST(PromiseRecycling, ACallbackMayDropTheLastHandleWhileTheListRuns) {
    // As an ad that clears the promise it is settling from one of its callbacks.
    const std::size_t idle = Promise<>::IdleCount();
    Promise<> showing = Promise<>::Create();
    std::string ran;
    showing.Done([&] {
        ran += '1';
        // Drops the last handle in the middle of Resolve(), while the promise's own list is being
        // run. The promise has to last until '2' and '3' have run as well.
        showing = Promise<>{};
    });
    showing.Done([&] { ran += '2'; });
    showing.Done([&] { ran += '3'; });
    showing.Resolve();
    EXPECT_EQ(ran, "123");
    EXPECT_FALSE(showing);
    // Create took an idle promise if there was one and made one otherwise; either way it is in the
    // pool now. With 5 idle before, 5 are idle again; with 0 before, there is 1.
    EXPECT_EQ(Promise<>::IdleCount(), std::max<std::size_t>(idle, 1)) << "recycled once the run is over";
}

TEST(PromiseRecycling, SettlingLetsGoOfTheCallbacksAndWhatTheyHold) {
    auto captured = std::make_shared<int>(0);
    Promise<> kept = Promise<>::Create();
    kept.Done([captured] {});
    kept.Catch([captured](std::exception_ptr) {});
    // The local pointer and the copies in the two callbacks make 3. Resolving drops both lists,
    // including the Catch callback that did not run, which leaves 1.
    EXPECT_EQ(captured.use_count(), 3);
    kept.Resolve();
    EXPECT_EQ(captured.use_count(), 1) << "the callbacks can never run again";

    // A callback that keeps its own promise does not keep it out of the pool for good.
    const std::size_t idle = Promise<>::IdleCount();
    {
        Promise<> self = Promise<>::Create();
        // The callback holds a handle to the promise that holds the callback. Settling breaks the
        // circle by dropping the callback; otherwise the count of handles would not reach zero.
        self.Done([self] {});
        self.Resolve();
    }
    EXPECT_EQ(Promise<>::IdleCount(), std::max<std::size_t>(idle, 1));
}

// As the typed table: a callback run at once that lets go of the last handle does not recycle the
// promise under itself, and nothing stays subscribed to it once it has gone back.
TEST(PromiseRecycling, ACallbackRunAtOnceMayDropTheLastHandle) {
    using Dropping = std::function<void()>;
    // One way of subscribing to a settled promise per row; resolved picks the outcome under which
    // that operation runs its callback at once.
    struct Case {
        const char* name;
        bool resolved;
        std::function<void(const Promise<>& promise, const Dropping& dropping)> subscribe;
    };
    const Case cases[] = {
        {"Done", true, [](const Promise<>& p, const Dropping& d) { p.Done(d); }},
        {"AlwaysResolved", true, [](const Promise<>& p, const Dropping& d) { p.Always(d); }},
        {"AlwaysRejected", false, [](const Promise<>& p, const Dropping& d) { p.Always(d); }},
        {"Catch", false, [](const Promise<>& p, const Dropping& d) { p.Catch([d](std::exception_ptr) { d(); }); }},
        {"Progress", true, [](const Promise<>& p, const Dropping& d) { p.Progress([d](float) { d(); }); }},
        {"Then", true, [](const Promise<>& p, const Dropping& d) { p.Then(d); }},
        {"Channel", true,
         [](const Promise<>& p, const Dropping& d) {
             // Channel takes a promise and not a callback, so the dropping action is hung on the
             // target and runs when the outcome is forwarded.
             Promise<> other = Promise<>::Create();
             other.Done(d);
             p.Channel(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Promise<> promise = Promise<>::Create();
        if (c.resolved)
            promise.Resolve();
        else
            promise.Reject(Failure("closed"));
        std::optional<std::size_t> idleOnEntry, idleAfterDrop;
        // Reads the pool before and after letting go of the last handle. Equal counts mean the
        // promise was not returned while its callback ran; the optionals stay empty if the
        // callback was not called.
        c.subscribe(promise, [&] {
            idleOnEntry = Promise<>::IdleCount();
            promise = Promise<>{};
            idleAfterDrop = Promise<>::IdleCount();
        });
        ASSERT_TRUE(idleOnEntry.has_value()) << "the callback ran at once";
        EXPECT_EQ(idleAfterDrop, idleOnEntry) << "recycled while its callback ran";
        // Takes promises from the pool and rejects them. A follower of Then or Channel still
        // subscribed to the recycled promise would be settled a second time here and log an error.
        for (int i = 0; i < 4; ++i) Promise<>::Create().Reject(Failure("later"));
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
    }
}

// ---- The main-thread hop ----------------------------------------------------------------------

struct PromiseHop : ServicesTesting::WorldWithDispatcher {};

TEST_F(PromiseHop, ResolveOnMainThreadWaitsForTheNextPassEvenOnTheMainThread) {
    Frame();
    Promise<> promise = Promise<>::Create();
    // Queues the settling even though this thread is the main one, unlike Reject with true, which
    // settles at once there.
    promise.ResolveOnMainThread();
    EXPECT_EQ(promise.CurrentState(), PromiseState::Pending);
    Frame();
    EXPECT_EQ(promise.CurrentState(), PromiseState::Resolved);
}

TEST_F(PromiseHop, RejectWaitsOnlyOffTheMainThread) {
    // Made before any Frame(): IsOnMainThread() is still false on this thread, so the rejection
    // takes the queue as it would from another thread.
    Promise<> beforeFirstPass = Promise<>::Create();
    beforeFirstPass.Reject(Failure("early"), true);
    EXPECT_EQ(beforeFirstPass.CurrentState(), PromiseState::Pending) << "the main thread is not known yet";
    Frame();
    EXPECT_EQ(beforeFirstPass.CurrentState(), PromiseState::Rejected);

    Promise<> onMain = Promise<>::Create();
    onMain.Reject(Failure("now"), true);
    EXPECT_EQ(onMain.CurrentState(), PromiseState::Rejected);
}

struct PromiseConcurrent : ServicesTesting::WorldWithDispatcher {};

TEST_F(PromiseConcurrent, RejectFromAnotherThreadLandsInTheNextPass) {
    Frame();
    Promise<> promise = Promise<>::Create();
    const std::exception_ptr error = Failure("from the network thread");
    std::exception_ptr seen;
    promise.Catch([&](std::exception_ptr e) {
        EXPECT_TRUE(Services::Dispatcher::IsOnMainThread());
        seen = e;
    });
    // Joined before the check, so Pending below means that the rejection is waiting in the queue,
    // not that the thread has yet to run.
    std::thread([&] { promise.Reject(error, true); }).join();
    EXPECT_EQ(promise.CurrentState(), PromiseState::Pending);
    Frame();
    EXPECT_EQ(promise.CurrentState(), PromiseState::Rejected);
    EXPECT_EQ(seen, error);
}

TEST_F(PromiseConcurrent, ResolveOnMainThreadFromManyThreadsSettlesOnceOnTheMainThread) {
    Frame();
    LogCapture log;
    Promise<> promise = Promise<>::Create();
    int runs = 0;
    promise.Done([&] { ++runs; });
    std::vector<std::thread> threads;
    // Each thread holds its own copy of the handle. The promise is still pending when the four
    // calls are made, so all of them are queued.
    for (int i = 0; i < 4; ++i) threads.emplace_back([promise] { promise.ResolveOnMainThread(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(promise.CurrentState(), PromiseState::Pending);
    Frame();
    EXPECT_EQ(runs, 1);
    // The first of the four queued calls settles the promise; the other three find it resolved and
    // log one error each.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);
}

TEST_F(PromiseConcurrent, RejectOfASettledPromiseIsRefusedOnTheCallingThread) {
    Frame();
    Promise<> promise = Promise<>::Create();
    promise.Resolve();
    LogCapture log;
    // No Frame() follows, so the expected line has to come from Reject() itself on this thread and
    // not from a queued action.
    std::thread([&] { promise.Reject(Failure("late"), true); }).join();
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"Trying to reject promise with state: Resolved"}));
}

TEST_F(PromiseConcurrent, HandlesAreMadeAndReleasedOnManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread appends to its own inner vector, so no lock
    // is needed.
    std::vector<std::vector<int>> ids(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < 500; ++i) {
                Promise<> promise = Promise<>::Create();
                ids[t].push_back(promise.Id());
                // Both handles end with each turn of the loop, so the promise is released on this
                // thread and can be handed out again in a later turn.
                IPromise<> shared = promise;
                promise.Resolve();
            }
        });
    for (std::thread& t : threads) t.join();
    std::set<int> all;
    for (const auto& list : ids) all.insert(list.begin(), list.end());
    // Four threads of 500 promises each; the set drops duplicates, so a repeated id would make it
    // smaller than 2000.
    EXPECT_EQ(all.size(), 2000u) << "every promise handed out has an id of its own";
}

// A callback moves the only handle of the promise it settles from to another thread, which copies
// and lets go of it without pause while the settling call ends: the promise stays alive and
// settled for as long as that thread holds it, however the two threads' steps fall.
TEST_F(PromiseConcurrent, AHandleMovedAwayWhileItsPromiseSettlesKeepsItAlive) {
    constexpr int rounds = 300;
    int intact = 0;
    // The outcome depends on how the two threads' steps interleave, so the scene is played 300
    // times and must hold in each round.
    for (int r = 0; r < rounds; ++r) {
        Promise<> settling = Promise<>::Create();
        const int id = settling.Id();
        std::atomic<bool> stop{false};
        std::atomic<bool> stillIntact{false};
        std::thread holder;
        settling.Done([&] {
            std::latch copying(1);
            // The handle moves into the thread's callable here, inside the callback, so settling
            // no longer holds the promise when Resolve() below returns; nothing after that may use
            // it.
            holder = std::thread([&, handle = IPromise<>(std::move(settling))] {
                copying.count_down();
                // Relaxed order is enough, as stop carries no data with it; the results are read
                // after the join.
                while (!stop.load(std::memory_order_relaxed)) {
                    const IPromise<> copy = handle;
                }
                // A promise recycled too early would show here as a changed id or a state other
                // than Resolved.
                stillIntact = handle.Id() == id && handle.CurrentState() == PromiseState::Resolved;
            });
            // Holds the callback until the other thread is running, so that its copying overlaps
            // the end of Resolve(); it also keeps the latch, a local of this callback, alive until
            // it has been counted down.
            copying.wait();
        });
        settling.Resolve();
        stop = true;
        // The thread uses id, stop and stillIntact by reference, so it has to end before this
        // round's locals do and before the result is read.
        holder.join();
        intact += stillIntact ? 1 : 0;
    }
    EXPECT_EQ(intact, rounds);
}

// Ids are handed out in blocks per thread: threads that recycle far more promises than a block
// holds, and short-lived threads that take a block and end, still never hand out an id twice.
TEST_F(PromiseConcurrent, IdsFromThreadsThatRecycleAndEndNeverRepeat) {
    constexpr int longLived = 4;
    constexpr int cycles = 3000;
    constexpr int shortLived = 20;
    std::vector<std::vector<int>> ids(longLived + shortLived);
    std::vector<std::thread> threads;
    for (int t = 0; t < longLived + shortLived; ++t)
        threads.emplace_back([&ids, t] {
            // Four threads make 3000 promises each and twenty make 5 each, 12100 ids in total.
            const int count = t < longLived ? cycles : 5;
            for (int i = 0; i < count; ++i) {
                Promise<> promise = Promise<>::Create();
                ids[t].push_back(promise.Id());
                promise.Resolve();
            }
        });
    for (std::thread& t : threads) t.join();
    std::set<int> all;
    std::size_t handedOut = 0;
    for (const auto& list : ids) {
        all.insert(list.begin(), list.end());
        handedOut += list.size();
    }
    // handedOut counts repeats and the set does not, so the two agree just when no id occurs
    // twice.
    EXPECT_EQ(all.size(), handedOut) << "an id was handed out twice";
}

// Each promise is shared by the main thread, which settles it and lets go, and four threads that
// subscribe once and let go, so it passes between having one holder and several while callbacks
// are added: every callback runs once, and the last holder, on whichever thread, recycles it.
TEST_F(PromiseConcurrent, PromisesSharedAndLetGoOnManyThreadsCallEverySubscriberOnce) {
    constexpr int count = 2000;
    constexpr int subscribers = 4;
    std::vector<Promise<>> settling;
    for (int i = 0; i < count; ++i) settling.push_back(Promise<>::Create());
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    // The handles are copied here on the main thread, before the loop below starts to let go, so
    // each subscriber thread begins with a full set.
    for (int t = 0; t < subscribers; ++t)
        threads.emplace_back([&calls, handles = std::vector<IPromise<>>(settling.begin(), settling.end())]() mutable {
            for (IPromise<>& handle : handles) {
                // May come before or after the main thread resolves this promise: the callback is
                // then kept for Resolve() or run at once, one call in either case.
                handle.Done([&calls] { calls.fetch_add(1, std::memory_order_relaxed); });
                // Lets go right after subscribing instead of at the end of the thread, so the
                // number of holders falls while others are still adding callbacks.
                handle = IPromise<>{};
            }
        });
    for (Promise<>& promise : settling) {
        promise.Resolve();
        promise = Promise<>{};
    }
    for (std::thread& t : threads) t.join();
    // By now every promise has been resolved and every subscription made, so the total is 2000
    // times 4, or 8000.
    EXPECT_EQ(calls.load(), count * subscribers);
}

// Let go on a thread that then ends (as a network thread dropping the promises it settled): every
// one comes back to the pool the other threads take from, beyond what that thread kept for itself.
TEST_F(PromiseConcurrent, PromisesLetGoOnAThreadThatEndsComeBackForEveryThread) {
    std::vector<Promise<>> made;
    std::set<int> ids;
    for (int i = 0; i < 40; ++i) {
        made.push_back(Promise<>::Create());
        ids.insert(made.back().Id());
    }
    // Counted while the 40 promises are still held, so they are not part of idle.
    const std::size_t idle = Promise<>::IdleCount();
    std::thread([&] {
        // Lets go of all 40 on this thread. The main thread is waiting in join() meanwhile, so
        // made needs no lock.
        made.clear();
        Promise<> again = Promise<>::Create();
        EXPECT_FALSE(ids.contains(again.Id())) << "a promise taken back on its thread has a new id";
    }).join();
    // The promise taken as again was given back when the thread's function ended, so it does not
    // change the sum: exactly the 40 have been added.
    EXPECT_EQ(Promise<>::IdleCount(), idle + 40);
    for (int i = 0; i < 40; ++i) {
        Promise<> taken = Promise<>::Create();
        EXPECT_EQ(taken.CurrentState(), PromiseState::Pending);
        EXPECT_FALSE(ids.contains(taken.Id()));
        // Keeps the handle, so the next turn has to take a different promise and the loop checks
        // 40 separate ones.
        made.push_back(std::move(taken));
    }
}

}  // namespace
