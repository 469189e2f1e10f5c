/*
 * Exercises promises that carry a value: subscribing before and after settling, racing, waiting
 * for several, recycling, and settling from another thread. Most tests hold a Promise handle,
 * collect what its callbacks receive in local variables, and compare the collection with the
 * expected list, so a missing, repeated or misordered call shows up. Tests that reject a promise
 * open a LogCapture, because a rejection is logged when it happens, and some of them read the log
 * back. Pools and the id counter outlive a single test, so the recycling tests measure against a
 * starting count or use a type of their own. The concurrent tests run on a fixture with a
 * dispatcher, whose Frame() delivers what worker threads have handed over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Log.h"
#include "Scripts/Services/Promise.h"
#include "Tests/Services/ServicesTesting.h"

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using namespace Services::Vantler::Core;

// Shaped like the outcome of a rewarded ad: the default value is the first one.
enum class ShowResult { Success, Skipped, Failed };

// The text comes back as the logged line, and the returned pointer can be compared later to show
// that a callback got this very exception object.
std::exception_ptr Failure(const char* text) { return std::make_exception_ptr(std::runtime_error(text)); }

TEST(TypedPromise, DonePassesTheValueWhetherSubscribedBeforeOrAfter) {
    Promise<int> promise = Promise<int>::Create();
    std::vector<int> seen;
    promise.Done([&](int v) { seen.push_back(v); });
    promise.Resolve(42);
    // The promise is already resolved, so this callback runs inside Done. It adds one, so 43 after
    // 42 tells the late call apart from a repeat of the first.
    promise.Done([&](int v) { seen.push_back(v + 1); });
    EXPECT_EQ(seen, (std::vector<int>{42, 43}));
}

TEST(TypedPromise, EveryResolvedCallGivesAPromiseOfItsOwn) {
    IPromise<int> a = Promise<int>::Resolved(1);
    IPromise<int> b = Promise<int>::Resolved(1);
    // Equality of handles is about identity, not value: both hold 1 and still differ. The untyped
    // Resolved() is shared instead, as the empty All below shows.
    EXPECT_FALSE(a == b);
    EXPECT_NE(a.Id(), b.Id());
    EXPECT_EQ(a.CurrentState(), PromiseState::Resolved);
}

TEST(TypedPromise, AlwaysPassesTheResultOrTheDefaultValue) {
    LogCapture log;  // the rejections below are logged
    struct Case {
        const char* name;
        bool subscribeFirst;
        bool resolves;
        ShowResult expected;
    };
    // The resolved rows use Skipped, which is not the enum's zero value, so a result lost on the
    // way would turn up as Success and fail. The rejected rows expect Success because Always then
    // passes ShowResult{}.
    const Case cases[] = {
        {"PendingThenResolved", true, true, ShowResult::Skipped},
        {"AlreadyResolved", false, true, ShowResult::Skipped},
        {"PendingThenRejected", true, false, ShowResult::Success},
        {"AlreadyRejected", false, false, ShowResult::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Promise<ShowResult> promise = Promise<ShowResult>::Create();
        std::vector<ShowResult> seen;
        // Both steps are lambdas so that each row can run them in either order. The callback must
        // run once whichever comes first: at settling if it was already subscribed, inside Always
        // if it was not.
        auto subscribe = [&] { promise.Always([&](ShowResult r) { seen.push_back(r); }); };
        auto settle = [&] {
            if (c.resolves)
                promise.Resolve(ShowResult::Skipped);
            else
                promise.Reject(Failure("closed"));
        };
        if (c.subscribeFirst) {
            subscribe();
            settle();
        } else {
            settle();
            subscribe();
        }
        EXPECT_EQ(seen, (std::vector<ShowResult>{c.expected}));
    }
}

TEST(TypedPromise, SettlesOnceWithItsOwnWordingOfTheProgressError) {
    struct Case {
        const char* name;
        bool firstResolves;
        // The second attempt, made on a promise that has settled. It takes the handle by const
        // reference: settling changes the shared promise, not the handle.
        std::function<void(const Promise<int>&)> again;
        const char* logged;
    };
    // The state named in each message is the one the promise already has, not the one asked for.
    // The progress wording has no colon before the state, while the other two do, and the
    // comparison is exact.
    const Case cases[] = {
        {"ResolveResolved", true, [](const Promise<int>& p) { p.Resolve(2); },
         "Trying to resolve promise with state: Resolved"},
        {"RejectResolved", true, [](const Promise<int>& p) { p.Reject(Failure("late")); },
         "Trying to reject promise with state: Resolved"},
        {"ProgressResolved", true, [](const Promise<int>& p) { p.ReportProgress(0.5f); },
         "Trying to report progress on promise with state Resolved"},
        {"ResolveRejected", false, [](const Promise<int>& p) { p.Resolve(2); },
         "Trying to resolve promise with state: Rejected"},
        {"ProgressRejected", false, [](const Promise<int>& p) { p.ReportProgress(0.5f); },
         "Trying to report progress on promise with state Rejected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Promise<int> promise = Promise<int>::Create();
        std::vector<int> values;
        promise.Done([&](int v) { values.push_back(v); });
        if (c.firstResolves)
            promise.Resolve(1);
        else
            promise.Reject(Failure("first"));
        // A first rejection is logged at the Exception level. Clearing here leaves only what the
        // second attempt writes, so the emptiness check below is about the refused call alone.
        log.Clear();
        c.again(promise);
        EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{c.logged}));
        EXPECT_TRUE(log.Texts(LogLevel::Exception).empty()) << "a refused rejection is not logged as one";
        // Done was subscribed before the first settle. After Resolve(1) a refused Resolve(2) must
        // leave the list at {1}, and after a rejection the list must stay empty.
        EXPECT_EQ(values, c.firstResolves ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST(TypedPromise, ARejectionIsLoggedOnceWhenItHappens) {
    LogCapture log;
    Promise<int> promise = Promise<int>::Create();
    promise.Reject(Failure("no fill"));
    // Rejected takes the exception itself rather than a pointer to it, and logs on creation just
    // as Reject does, though nobody has subscribed to either promise.
    IPromise<int> rejected = Promise<int>::Rejected(std::out_of_range("slot"));
    EXPECT_EQ(log.Texts(LogLevel::Exception), (std::vector<std::string>{"no fill", "slot"}));
    EXPECT_EQ(rejected.CurrentState(), PromiseState::Rejected);
}

TEST(TypedPromise, ProgressReachesSubscribersAndLateOnesGetTheLastValue) {
    Promise<int> promise = Promise<int>::Create();
    std::vector<float> seen;
    promise.Progress([&](float v) { seen.push_back(v); });
    promise.ReportProgress(0.25f);
    promise.Resolve(0);
    promise.Progress([&](float v) { seen.push_back(v); });
    // The first 0.25 arrives with the report, the second when the late subscriber joins. Resolving
    // adds no report of its own, or a third entry would stand between them.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.25f}));
}

TEST(TypedPromise, ThenGivesAnUntypedPromiseAfterTheValueIsHandled) {
    Promise<std::string> source = Promise<std::string>::Create();
    std::string order;
    // The value stops at this callback: the promise that Then returns carries none, so its Done
    // takes no argument. It resolves after the callback has run, which the order of the two words
    // proves.
    IPromise<> next = source.Then([&](const std::string& v) { order += v + " "; });
    next.Done([&] { order += "next"; });
    source.Resolve("value");
    EXPECT_EQ(order, "value next");

    LogCapture log;
    Promise<std::string> failing = Promise<std::string>::Create();
    const std::exception_ptr error = Failure("failed");
    std::exception_ptr seen;
    // The empty first argument leaves out the value handler. Handling the error here does not turn
    // it into success: the returned promise is rejected as well.
    IPromise<> after = failing.Then({}, [&](std::exception_ptr e) { seen = e; });
    failing.Reject(error);
    EXPECT_EQ(seen, error);
    EXPECT_EQ(after.CurrentState(), PromiseState::Rejected);
}

TEST(TypedPromise, ChannelPassesTheValueAndReturnsTheSource) {
    Promise<int> source = Promise<int>::Create();
    Promise<int> other = Promise<int>::Create();
    std::optional<int> value;
    std::vector<float> progress;
    other.Done([&](int v) { value = v; });
    other.Progress([&](float v) { progress.push_back(v); });
    // Channel returns the source, not the target, so a chain of calls goes on with the promise it
    // started from. Progress, value and error all travel from source to other.
    IPromise<int> returned = source.Channel(other);
    EXPECT_TRUE(returned == source);
    source.ReportProgress(0.5f);
    source.Resolve(9);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(progress, (std::vector<float>{0.5f}));

    LogCapture log;
    Promise<int> failing = Promise<int>::Create();
    Promise<int> target = Promise<int>::Create();
    failing.Channel(target);
    const std::exception_ptr error = Failure("channelled");
    std::exception_ptr seen;
    target.Catch([&](std::exception_ptr e) { seen = e; });
    failing.Reject(error);
    // Comparing exception pointers checks that both refer to the same exception object, so the
    // error is passed along and not rebuilt from its text.
    EXPECT_EQ(seen, error);
}

TEST(TypedPromise, ResultsMayBePointersAndSmartPointers) {
    LogCapture log;
    struct Ad {
        std::string unit;
    };
    auto ad = std::make_shared<Ad>(Ad{"banner"});
    Promise<std::shared_ptr<Ad>> loaded = Promise<std::shared_ptr<Ad>>::Create();
    std::string unit;
    loaded.Done([&](const std::shared_ptr<Ad>& a) { unit = a->unit; });
    loaded.Resolve(ad);
    EXPECT_EQ(unit, "banner");

    Promise<const Ad*> none = Promise<const Ad*>::Create();
    // Starts at a real address on purpose: only a callback that ran and passed the default can
    // leave null here.
    const Ad* seen = ad.get();
    none.Always([&](const Ad* a) { seen = a; });
    none.Reject(Failure("gone"));
    EXPECT_EQ(seen, nullptr) << "the default value of a pointer";
}

// ---- Combinators over typed promises ----------------------------------------------------------

TEST(TypedPromiseRace, TakesTheValueOfTheFirstToSettle) {
    Promise<int> pending = Promise<int>::Create();
    // The settled input stands second, so the race goes to whichever has settled and not to the
    // first in the list. The result is known before Race returns.
    std::vector<IPromise<int>> inputs{pending, Promise<int>::Resolved(5)};
    IPromise<int> first = Promise<int>::Race(inputs);
    std::optional<int> value;
    first.Done([&](int v) { value = v; });
    EXPECT_EQ(value, 5) << "resolved at once";
    pending.Resolve(6);
    EXPECT_EQ(value, 5);

    LogCapture log;
    Promise<int> a = Promise<int>::Create(), b = Promise<int>::Create();
    IPromise<int> raced = Promise<int>::Race({a, b});
    // A rejection settles the race too. The later a.Resolve(1) comes second and cannot turn the
    // outcome into success.
    b.Reject(Failure("b failed"));
    a.Resolve(1);
    EXPECT_EQ(raced.CurrentState(), PromiseState::Rejected);
}

TEST(TypedPromiseRace, TheUntypedRaceDropsTheValue) {
    Promise<std::string> a = Promise<std::string>::Create(), b = Promise<std::string>::Create();
    IPromise<> raced = Promise<>::Race(std::vector<IPromise<std::string>>{a, b});
    int done = 0;
    raced.Done([&] { ++done; });
    a.Resolve("first");
    b.Resolve("second");
    EXPECT_EQ(done, 1);
    // A race with no input has nothing to settle it and stays pending, unlike All, which resolves
    // at once. The type is spelled out because an empty list gives nothing to deduce it from.
    EXPECT_EQ(Promise<>::Race<int>({}).CurrentState(), PromiseState::Pending);
}

TEST(TypedPromiseAll, NoInputIsTheSharedUntypedResolvedPromise) {
    IPromise<> all = Promise<>::All(std::vector<IPromise<int>>{});
    EXPECT_TRUE(all == Promise<>::Resolved());
}

TEST(TypedPromiseAll, ReportsHalfThenAllAndResolvesAfterTheSecond) {
    Promise<int> a = Promise<int>::Create(), b = Promise<int>::Create();
    // Declared before the call so that the progress callback can read its state by reference. This
    // works because both inputs are still pending: the callback first runs after the assignment.
    IPromise<> all;
    std::vector<float> shares;
    std::vector<PromiseState> states;
    all = Promise<>::All<int>({a, b}, [&](float share) {
        shares.push_back(share);
        states.push_back(all.CurrentState());
    });
    a.Resolve(1);
    b.Resolve(2);
    // One of two inputs gives 1/2 = 0.5 and both give 2/2 = 1. The state is still Pending at the
    // report of 1, so the last progress comes before the resolution.
    EXPECT_EQ(shares, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(states, (std::vector<PromiseState>{PromiseState::Pending, PromiseState::Pending}));
    EXPECT_EQ(all.CurrentState(), PromiseState::Resolved);

    LogCapture log;
    Promise<int> ok = Promise<int>::Create(), bad = Promise<int>::Create();
    // Takes a vector of Promise as well as one of IPromise. One failure rejects the whole, and the
    // success that follows does not change that.
    IPromise<> failed = Promise<>::All(std::vector<Promise<int>>{ok, bad});
    bad.Reject(Failure("bad"));
    ok.Resolve(3);
    EXPECT_EQ(failed.CurrentState(), PromiseState::Rejected);
}

// ---- Pools and ids ----------------------------------------------------------------------------

TEST(TypedPromiseRecycling, ARecycledPromiseHoldsTheDefaultValueAndANewId) {
    LogCapture log;
    std::set<int> ids;
    // Earlier tests in the same run may have left idle string promises behind, so the pool's size
    // is measured rather than assumed to be zero.
    const std::size_t idle = Promise<std::string>::IdleCount();
    {
        Promise<std::string> used = Promise<std::string>::Create();
        ids.insert(used.Id());
        used.Catch([](std::exception_ptr) { FAIL() << "an old callback ran"; });  // the fresh one rejects
        used.Resolve("kept?");
    }
    // With an empty pool, Create makes one promise and the scope's end hands it back, giving 1.
    // With 3 idle, one is taken and returned, giving 3 again.
    EXPECT_EQ(Promise<std::string>::IdleCount(), std::max<std::size_t>(idle, 1));
    Promise<std::string> fresh = Promise<std::string>::Create();
    EXPECT_FALSE(ids.contains(fresh.Id()));
    EXPECT_EQ(fresh.CurrentState(), PromiseState::Pending);
    std::optional<std::string> result;
    fresh.Always([&](const std::string& r) { result = r; });
    fresh.Reject(Failure("x"));
    EXPECT_EQ(result, "") << "the result went back to its default value";
}

TEST(TypedPromiseRecycling, DisposeAlsoResetsTheResult) {
    Promise<int> promise = Promise<int>::Create();
    promise.Resolve(7);
    // The handle stays usable after Dispose: the promise is pending again, so the rejection below
    // is accepted. Always then reports 0, where a kept result would give 7.
    promise.Dispose();
    EXPECT_EQ(promise.CurrentState(), PromiseState::Pending);
    LogCapture log;
    std::optional<int> result;
    promise.Reject(Failure("x"));
    promise.Always([&](int r) { result = r; });
    EXPECT_EQ(result, 0);
}

TEST(TypedPromiseRecycling, EachResultTypeHasItsOwnPoolAndAllShareOneIdCounter) {
    // A type local to this test, so no other code can have put promises into its pool and the
    // count starts at exactly zero.
    struct Unique {};
    ASSERT_EQ(Promise<Unique>::IdleCount(), 0u) << "nothing is made ahead for typed promises";
    std::set<int> ids;
    // Keeps all nine promises (three rounds of three types) out of their pools. Without it each
    // round would hand its Unique promise back for the next to reuse, and the last check would
    // find 1, not 3.
    std::vector<IBasePromise> held;
    for (int i = 0; i < 3; ++i) {
        Promise<> untyped = Promise<>::Create();
        Promise<Unique> typed = Promise<Unique>::Create();
        Promise<double> other = Promise<double>::Create();
        for (const IBasePromise& p : {IBasePromise(untyped), IBasePromise(typed), IBasePromise(other)}) {
            ids.insert(p.Id());
            held.push_back(p);
        }
    }
    EXPECT_EQ(ids.size(), 9u);
    held.clear();
    EXPECT_EQ(Promise<Unique>::IdleCount(), 3u);
}

// A callback run at once on a settled promise may let go of the last handle (as an ad that clears
// the show it is told about): the promise stays out of its pool, value and all, until the callback
// has returned, and nothing is subscribed to it once it has gone back.
TEST(TypedPromiseRecycling, ACallbackRunAtOnceMayDropTheLastHandle) {
    using Show = Promise<std::string>;
    using Seen = std::function<void(const std::string&)>;
    struct Case {
        const char* name;
        bool resolved;
        // The handle comes by reference so that the test's own variable stays the last one. A copy
        // held here would keep the promise alive and the drop would prove nothing.
        std::function<void(const Show& show, const Seen& dropping)> subscribe;
        const char* seen;  // what the callback reads after letting go
    };
    // Catch and Progress callbacks get no value from the promise, so their wrappers pass a
    // literal, and those rows are about the pool counts. In the others the string comes through
    // the promise or its channel.
    const Case cases[] = {
        {"Done", true, [](const Show& s, const Seen& d) { s.Done(d); }, "painted"},
        {"AlwaysResolved", true, [](const Show& s, const Seen& d) { s.Always(d); }, "painted"},
        {"AlwaysRejected", false, [](const Show& s, const Seen& d) { s.Always(d); }, ""},
        {"Catch", false, [](const Show& s, const Seen& d) { s.Catch([d](std::exception_ptr) { d(""); }); }, ""},
        {"Progress", true, [](const Show& s, const Seen& d) { s.Progress([d](float) { d(""); }); }, ""},
        {"Then", true, [](const Show& s, const Seen& d) { s.Then(d); }, "painted"},
        {"Channel", true,
         [](const Show& s, const Seen& d) {
             // The drop happens one step further on: settling this second promise runs the
             // callback while the source is still inside Channel.
             Show other = Show::Create();
             other.Done(d);
             s.Channel(other);
         },
         "painted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Show show = Show::Create();
        if (c.resolved)
            show.Resolve("painted");
        else
            show.Reject(Failure("closed"));
        std::size_t idleOnEntry = 0, idleAfterDrop = 0;
        std::optional<std::string> seen;
        c.subscribe(show, [&](const std::string& value) {
            idleOnEntry = Show::IdleCount();
            // Lets go of the promise whose callback is running. If it went back to the pool now,
            // the second count would be one higher and the value read two lines on could already
            // be reset.
            show = Show{};
            idleAfterDrop = Show::IdleCount();
            seen = value;
        });
        ASSERT_TRUE(seen.has_value()) << "the callback ran at once";
        EXPECT_EQ(idleAfterDrop, idleOnEntry) << "recycled while its callback ran";
        EXPECT_EQ(*seen, c.seen);
        // Whatever took the recycled promise settles it without meeting an old subscription.
        for (int i = 0; i < 4; ++i) Show::Create().Reject(Failure("later"));
        // Rejections are logged at the Exception level, so the four above leave this list empty. A
        // refused second settle would appear here.
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
    }
}

// ---- The main-thread hop ----------------------------------------------------------------------

struct TypedPromiseConcurrent : ServicesTesting::WorldWithDispatcher {};

TEST_F(TypedPromiseConcurrent, ResolveFromAnotherThreadDeliversTheValueInTheNextPass) {
    Frame();
    Promise<std::string> promise = Promise<std::string>::Create();
    std::optional<std::string> value;
    promise.Done([&](const std::string& v) {
        EXPECT_TRUE(Services::Dispatcher::IsOnMainThread());
        value = v;
    });
    // The second argument asks for delivery on the main thread. Joining first means the call has
    // returned, so finding the promise still Pending is not a matter of timing.
    std::thread([&] { promise.Resolve("from the network", true); }).join();
    EXPECT_EQ(promise.CurrentState(), PromiseState::Pending);
    Frame();
    EXPECT_EQ(value, "from the network");
}

TEST_F(TypedPromiseConcurrent, SettlingASettledPromiseFromAnotherThreadIsRefusedInTheNextPass) {
    Frame();
    Promise<int> promise = Promise<int>::Create();
    promise.Resolve(1);
    LogCapture log;
    std::thread([&] {
        // The worker thread gets no answer about the settled state; the check is made when the
        // pass carries the calls out. Both messages then come in the order of the calls.
        promise.Resolve(2, true);
        promise.Reject(Failure("late"), true);
    }).join();
    EXPECT_TRUE(log.Lines().empty()) << "returns quietly on the calling thread";
    Frame();
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"Trying to resolve promise with state: Resolved",
                                                                    "Trying to reject promise with state: Resolved"}));
    EXPECT_TRUE(log.Texts(LogLevel::Exception).empty());
}

TEST_F(TypedPromiseConcurrent, ADeferredRejectionIsLoggedWhenItHappensOnTheMainThread) {
    Frame();
    LogCapture log;
    Promise<int> promise = Promise<int>::Create();
    std::thread([&] { promise.Reject(Failure("ad failed to show"), true); }).join();
    // Nothing is logged yet, because the rejection counts as happening when the next pass applies
    // it, not when the worker asks for it.
    EXPECT_TRUE(log.Lines().empty());
    Frame();
    EXPECT_EQ(log.Texts(LogLevel::Exception), (std::vector<std::string>{"ad failed to show"}));
    EXPECT_EQ(promise.CurrentState(), PromiseState::Rejected);
}

TEST_F(TypedPromiseConcurrent, TypedPoolsOfSeveralTypesAreUsedFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 300; ++i) {
                // Threads 0 and 2 use the int pool, 1 and 3 the string and untyped pools, so each
                // typed pool has two threads competing for it while the shared id counter serves
                // all four.
                if (t % 2 == 0) {
                    Promise<int> p = Promise<int>::Create();
                    // A second handle to the same promise, so that two releases end each round and
                    // only the last may hand it back.
                    IPromise<int> copy = p;
                    p.Resolve(i);
                } else {
                    Promise<std::string> p = Promise<std::string>::Create();
                    Promise<> untyped = Promise<>::Create();
                    p.Resolve("x");
                }
            }
        });
    for (std::thread& t : threads) t.join();
    // How many promises get made depends on how the threads overlap, so only a lower bound holds.
    // The counts are read after the joins, when no worker can change them.
    EXPECT_GE(Promise<int>::IdleCount(), 1u);
    EXPECT_GE(Promise<std::string>::IdleCount(), 1u);
}

}  // namespace
