#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Scripts/Services/Dispatcher.h"
#include "Tests/Services/ServicesTesting.h"
#include "Tests/Support/AllocationCount.h"

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Services::CoroutineTimer;
using namespace Services::Vantler::Core;

// Where in the frame something happened, as markers of the frame loop tell it.
struct When {
    int frame;
    std::string stage;
    friend bool operator==(const When&, const When&) = default;
    friend std::ostream& operator<<(std::ostream& os, const When& w) { return os << w.frame << ":" << w.stage; }
};

std::string stage;

struct StageMarker : Engine::Component {
    void FixedUpdate() override { stage = "fixed"; }
    void Update() override { stage = "updated"; }
};

When Now() { return {Engine::Time::FrameCount(), stage}; }

struct TimerTest : ServicesTesting::WorldWithDispatcher {
    // The marker comes before the timer, so the timer's Update (the drain) runs after the marker's.
    bool marked = Mark();
    CoroutineTimer& timer = CoroutineTimer::Instance();

    ~TimerTest() override { Engine::Time::SetTimeScale(1); }
    bool Mark() {
        world.renderStage = [] { stage = "rendered"; };
        stage = "before";
        Engine::GameObject::Create("Marker").AddComponent<StageMarker>();
        return true;
    }

    std::optional<When> ResolvedAt(const IPromise<>& promise, int frames, double seconds = 0.1) {
        std::optional<When> at;
        promise.Done([&] { at = Now(); });
        for (int i = 0; i < frames && !at; ++i) Frame(seconds);
        return at;
    }
};

// ---- The waits --------------------------------------------------------------------------------

struct WaitCase {
    const char* name;
    std::function<IPromise<>(CoroutineTimer&)> wait;
    float timeScale;
    When resolved;
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

// Requested before the first frame; frames of 0.1 s; fixed steps every 0.02 s of game time.
const WaitCase waitCases[] = {
    {"GameTime", [](CoroutineTimer& t) { return t.WaitFor(0.25f); }, 1, {4, "updated"}},
    {"GameTimeAtHalfSpeed", [](CoroutineTimer& t) { return t.WaitFor(0.22f); }, 0.5f, {6, "updated"}},
    {"RealTimeIgnoresTheScale", [](CoroutineTimer& t) { return t.WaitForUnscaled(0.22f); }, 0.5f, {4, "updated"}},
    {"NextFrameIsTheEndOfThisFrame", [](CoroutineTimer& t) { return t.WaitForNextFrame(); }, 1, {1, "rendered"}},
    {"FixedUpdateIsTheNextFixedStep", [](CoroutineTimer& t) { return t.WaitForFixedUpdate(); }, 1, {2, "fixed"}},
    {"UntilTheConditionHolds",
     [](CoroutineTimer& t) { return t.WaitUntil([] { return Engine::Time::FrameCount() >= 3; }); },
     1,
     {3, "updated"}},
    {"UntilAlreadyTrueResolvesWhenItStarts",
     [](CoroutineTimer& t) { return t.WaitUntil([] { return true; }); },
     1,
     {1, "updated"}},
    {"MainThreadAtTheNextDrain", [](CoroutineTimer& t) { return t.WaitForMainThread(); }, 1, {1, "updated"}},
};

class TimerWaits : public TimerTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TimerWaits, ResolveOnTheExpectedFrameAndStage) {
    const WaitCase& c = GetParam();
    Engine::Time::SetTimeScale(c.timeScale);
    IPromise<> promise = c.wait(timer);
    EXPECT_EQ(promise.CurrentState(), PromiseState::Pending) << "never inside the call";
    const std::optional<When> at = ResolvedAt(promise, 10);
    ASSERT_TRUE(at.has_value()) << "never resolved";
    EXPECT_EQ(*at, c.resolved);
}

INSTANTIATE_TEST_SUITE_P(Table, TimerWaits, ::testing::ValuesIn(waitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerTest, AWaitAskedForInsideAQueuedActionStartsInTheSameDrain) {
    IPromise<> inner;
    PromiseState stateOnReturn{};
    timer.WaitForMainThread().Done([&] {
        inner = timer.WaitUntil([] { return true; });
        stateOnReturn = inner.CurrentState();
    });
    Frame();
    ASSERT_TRUE(inner);
    EXPECT_EQ(stateOnReturn, PromiseState::Pending);
    EXPECT_EQ(inner.CurrentState(), PromiseState::Resolved) << "started and resolved in frame 1's drain";
}

TEST_F(TimerTest, WaitsAskedForDuringTheDrainRunAfterTheRestOfItInOrder) {
    std::string order;
    timer.WaitForMainThread([&] {
        order += 'a';
        timer.WaitForMainThread([&] { order += 'c'; });
        timer.WaitUntil([] { return true; }, [&] { order += 'd'; });
    });
    timer.WaitForMainThread([&] { order += 'b'; });
    Frame();
    EXPECT_EQ(order, "abcd");
}

TEST_F(TimerTest, WaitForAllRunsOneActionPerFrameAndResolvesAFrameAfterTheLast) {
    std::vector<int> ranIn;
    std::vector<std::string> progress;
    auto action = [&] { ranIn.push_back(Engine::Time::FrameCount()); };
    IPromise<> all = timer.WaitForAll({action, action, action});
    all.Progress([&](float p) {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%.9g", Engine::Time::FrameCount(), p);
        progress.emplace_back(text);
    });
    EXPECT_EQ(ResolvedAt(all, 10), (When{4, "updated"}));
    EXPECT_EQ(ranIn, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(progress, (std::vector<std::string>{"1:0.333333343", "2:0.666666687", "3:1"}));

    IPromise<> none = timer.WaitForAll({});
    bool reported = false;
    none.Progress([&](float) { reported = true; });
    EXPECT_EQ(ResolvedAt(none, 3), (When{5, "updated"})) << "in the step in which it starts";
    EXPECT_FALSE(reported);
}

TEST_F(TimerTest, EvaluateRisesFromZeroToOneByGameTime) {
    struct Case {
        const char* name;
        float duration;
        std::vector<std::pair<int, float>> calls;
        int resolvedIn;
    };
    const Case cases[] = {
        {"AtASteadyFrameTime",
         0.45f,
         {{1, 0.f}, {2, 0.222222f}, {3, 0.444444f}, {4, 0.666667f}, {5, 0.888889f}, {6, 1.f}},
         6},
        {"ZeroDuration", 0.f, {{1, 0.f}, {2, 1.f}}, 2},
        {"NegativeDurationEndsToo", -1.f, {{1, 0.f}, {2, 1.f}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int start = Engine::Time::FrameCount();
        std::vector<std::pair<int, float>> calls;
        IPromise<> evaluated =
            timer.Evaluate(c.duration, [&](float t) { calls.emplace_back(Engine::Time::FrameCount() - start, t); });
        const std::optional<When> at = ResolvedAt(evaluated, 10);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->frame - start, c.resolvedIn);
        ASSERT_EQ(calls.size(), c.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].first, c.calls[i].first) << "call " << i;
            EXPECT_NEAR(calls[i].second, c.calls[i].second, 1e-5) << "call " << i;
        }
        EXPECT_EQ(calls.front().second, 0.f);
        EXPECT_EQ(calls.back().second, 1.f);
    }
}

// ---- Cancel -----------------------------------------------------------------------------------

TEST_F(TimerTest, CancelBeforeTheStartIsTakenFromTheQueueChangesNothing) {
    IPromise<> wait = timer.WaitFor(0.15f);
    EXPECT_FALSE(timer.Cancel(wait));
    EXPECT_TRUE(ResolvedAt(wait, 5).has_value());
}

TEST_F(TimerTest, CancelOfAStartedWaitStopsItAndItsPromiseNeverSettles) {
    IPromise<> wait = timer.WaitFor(10);
    Frame();
    EXPECT_TRUE(timer.Cancel(wait));
    EXPECT_FALSE(timer.Cancel(wait)) << "cancelled before";
    Frames(3);
    Engine::Time::SetTimeScale(100);  // far past the wait's end
    Frames(3);
    EXPECT_EQ(wait.CurrentState(), PromiseState::Pending);
}

TEST_F(TimerTest, CancelAnswersForWaitsItStartedOnly) {
    IPromise<> ended = timer.WaitForNextFrame();
    IPromise<> hop = timer.WaitForMainThread();
    Frame();
    ASSERT_EQ(ended.CurrentState(), PromiseState::Resolved);
    EXPECT_TRUE(timer.Cancel(ended)) << "a routine that has ended";
    EXPECT_FALSE(timer.Cancel(hop)) << "no routine";
    EXPECT_FALSE(timer.Cancel(IPromise<>{})) << "no promise";
    EXPECT_FALSE(timer.Cancel(Promise<>::Create())) << "not a wait of this timer";
    Frame();  // the queued stop of the ended routine does nothing
}

// ---- Memory -----------------------------------------------------------------------------------

// The ads service asks for waits in frames of play: once one of its kind has run, a wait asks the
// heap for nothing, neither for its queued start nor for its record among the started routines.
TEST_F(TimerTest, AWaitAskedForInPlayAsksForNoMemory) {
    const WaitCase* const kinds[] = {&waitCases[0], &waitCases[2], &waitCases[3], &waitCases[4], &waitCases[7]};
    Frame();
    for (const WaitCase* kind : kinds) {
        SCOPED_TRACE(kind->name);
        ASSERT_TRUE(ResolvedAt(kind->wait(timer), 6).has_value());  // its routine's frame, once
        const long long before = TestSupport::ThreadAllocations();
        const IPromise<> wait = kind->wait(timer);
        EXPECT_TRUE(ResolvedAt(wait, 6).has_value());
        EXPECT_EQ(TestSupport::ThreadAllocations() - before, 0);
    }
}

// A continuation kept in its wait runs once, on the main loop, right after the promise resolves,
// and asking for it asks for no memory, though it holds a shared pointer and a callback.
TEST_F(TimerTest, AContinuationKeptInItsWaitRunsOnceAfterTheResolutionAndAsksForNoMemory) {
    using Continuation = CoroutineTimer::Continuation;
    struct Case {
        const char* name;
        std::function<IPromise<>(CoroutineTimer&, Continuation)> wait;
    };
    const Case cases[] = {
        {"NextFrame", [](CoroutineTimer& t, Continuation then) { return t.WaitForNextFrameThen(std::move(then)); }},
        {"RealTime", [](CoroutineTimer& t, Continuation then) { return t.WaitForUnscaledThen(0.15f, std::move(then)); }},
        {"MainThread", [](CoroutineTimer& t, Continuation then) { return t.WaitForMainThreadThen(std::move(then)); }},
    };
    Frame();
    const auto held = std::make_shared<std::vector<std::string>>();
    held->reserve(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ResolvedAt(c.wait(timer, [] {}), 6).has_value());  // let go: its promise is recycled
        held->clear();
        std::optional<When> ranAt;
        IPromise<> wait;
        std::function<void()> note = [&] {
            held->push_back(wait.CurrentState() == PromiseState::Resolved ? "after" : "before");
            ranAt = Now();
        };
        const long long before = TestSupport::ThreadAllocations();
        wait = c.wait(timer, [held, note = std::move(note)] { note(); });
        for (int i = 0; i < 6 && !ranAt; ++i) Frame();
        EXPECT_EQ(TestSupport::ThreadAllocations() - before, 0);
        ASSERT_TRUE(ranAt.has_value());
        EXPECT_EQ(*held, std::vector<std::string>{"after"});
        Frames(3);
        EXPECT_EQ(held->size(), 1u) << "once";
    }
}

// ---- Failures ---------------------------------------------------------------------------------

TEST_F(TimerTest, AFailingActionEndsTheDrainAndTheRestRunsNextFrame) {
    LogCapture log;
    std::vector<std::string> ran;
    timer.WaitForMainThread().Done([&] {
        ran.push_back("first");
        throw std::runtime_error("continuation failed");
    });
    IPromise<> second = timer.WaitForMainThread();
    second.Done([&] { ran.push_back("second in frame " + std::to_string(Engine::Time::FrameCount())); });
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_EQ(log.Texts(LogLevel::Exception), (std::vector<std::string>{"continuation failed"}));
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second in frame 2"}));
    Frame();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(TimerTest, AFailingRoutineIsEndedAndLoggedAndItsPromiseStaysPending) {
    struct Case {
        const char* name;
        std::function<IPromise<>(CoroutineTimer&)> wait;
    };
    const Case cases[] = {
        {"Condition",
         [](CoroutineTimer& t) {
             return t.WaitUntil([]() -> bool {
                 if (Engine::Time::FrameCount() >= 2) throw std::runtime_error("routine failed");
                 return false;
             });
         }},
        {"EvaluateCallback",
         [](CoroutineTimer& t) {
             return t.Evaluate(1, [](float v) {
                 if (v > 0) throw std::runtime_error("routine failed");
             });
         }},
        {"WaitForAllAction",
         [](CoroutineTimer& t) {
             return t.WaitForAll({[] {}, [] { throw std::runtime_error("routine failed"); }, [] {}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        IPromise<> wait = c.wait(timer);
        Frames(6);
        EXPECT_EQ(wait.CurrentState(), PromiseState::Pending);
        EXPECT_EQ(log.Texts(LogLevel::Exception), (std::vector<std::string>{"routine failed"}));
    }
}

// ---- Lifetime and the per-frame event ---------------------------------------------------------

TEST_F(TimerTest, OnUpdateIsRaisedOncePerFrameBeforeTheQueueDrains) {
    std::vector<std::string> order;
    timer.OnUpdate.Subscribe([&] { order.push_back("update " + std::to_string(Engine::Time::FrameCount())); });
    timer.WaitForMainThread().Done([&] { order.push_back("drain"); });
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"update 1", "drain", "update 2"}));
}

TEST_F(TimerTest, EndingTheSceneEndsTheTimerAndTheNextUseMakesANewOne) {
    EXPECT_EQ(CountRoots("CoroutineTimer"), 1);
    EXPECT_EQ(&CoroutineTimer::Instance(), &timer);
    IPromise<> running = timer.WaitFor(0.3f);
    Frame();
    IPromise<> queued = timer.WaitForMainThread();
    world.LoadScene("Next");
    EXPECT_EQ(CountRoots("CoroutineTimer"), 0);
    Frames(5);
    EXPECT_EQ(running.CurrentState(), PromiseState::Pending);
    EXPECT_EQ(queued.CurrentState(), PromiseState::Pending) << "the queue went with the timer";

    CoroutineTimer& next = CoroutineTimer::Instance();
    EXPECT_EQ(CountRoots("CoroutineTimer"), 1);
    const int frameBefore = Engine::Time::FrameCount();
    EXPECT_EQ(ResolvedAt(next.WaitForMainThread(), 2), (When{frameBefore + 1, stage}));
    EXPECT_EQ(queued.CurrentState(), PromiseState::Pending);
}

TEST_F(TimerTest, AContinuationMayEndTheSceneWhileTheQueueDrains) {
    timer.WaitForMainThread().Done([&] { world.LoadScene("Next"); });
    IPromise<> dropped = timer.WaitForMainThread();
    Frame();
    Frame();
    EXPECT_EQ(dropped.CurrentState(), PromiseState::Pending);
    EXPECT_EQ(CountRoots("CoroutineTimer"), 0);
    EXPECT_TRUE(ResolvedAt(CoroutineTimer::Instance().WaitForNextFrame(), 2).has_value());
}

// ---- Across threads ---------------------------------------------------------------------------

struct TimerConcurrent : TimerTest {};

TEST_F(TimerConcurrent, WaitsQueuedFromManyThreadsAllResolveOnTheMainLoopInOrder) {
    Frame();
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::vector<std::vector<int>> order(threads);  // written on the main thread only
    std::atomic<int> resolved{0};
    std::atomic<int> offMain{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t)
        producers.emplace_back([&, t] {
            CoroutineTimer& shared = CoroutineTimer::Instance();
            for (int i = 0; i < perThread; ++i) {
                shared.WaitForMainThread().Done([&, t, i] {
                    offMain += !Services::Dispatcher::IsOnMainThread();
                    order[t].push_back(i);
                    ++resolved;
                });
                shared.WaitForNextFrame().Done([&] {
                    offMain += !Services::Dispatcher::IsOnMainThread();
                    ++resolved;
                });
            }
        });
    // No frame runs until the producers are done, so every callback is subscribed before its wait
    // is over and runs on the main loop.
    for (std::thread& p : producers) p.join();
    for (int frame = 0; frame < 5 && resolved.load() < 2 * threads * perThread; ++frame) Frame();
    EXPECT_EQ(resolved.load(), 2 * threads * perThread);
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(order[t].size(), static_cast<std::size_t>(perThread));
        for (int i = 0; i < perThread; ++i) ASSERT_EQ(order[t][i], i);
    }
}

// Four threads ask for waits while frames run, so a wait may be over before its callback is
// subscribed: every callback still runs, once. One given with the wait runs on the main loop.
TEST_F(TimerConcurrent, WaitsSubscribedFromOtherThreadsWhileFramesRunAllCallBack) {
    using Callback = std::function<void()>;
    struct Case {
        const char* name;
        std::function<void(CoroutineTimer&, int i, Callback)> ask;
        bool onTheMainLoop;
    };
    const Case cases[] = {
        {"SubscribedAfterAsking",
         [](CoroutineTimer& t, int i, Callback callback) {
             const IPromise<> wait = i % 2 == 0 ? t.WaitForMainThread() : t.WaitForNextFrame();
             // Now and then the thread does something else first, so that the drain can come
             // between asking and subscribing.
             if (i % 4 < 2) std::this_thread::yield();
             wait.Done(std::move(callback));
         },
         false},
        {"GivenWithTheWait",
         [](CoroutineTimer& t, int i, Callback callback) {
             if (i % 2 == 0)
                 t.WaitForMainThread(std::move(callback));
             else
                 t.WaitForNextFrame(std::move(callback));
         },
         true},
        {"KeptInTheWait",
         [](CoroutineTimer& t, int i, Callback callback) {
             if (i % 3 == 0)
                 t.WaitForMainThreadThen(std::move(callback));
             else if (i % 3 == 1)
                 t.WaitForNextFrameThen(std::move(callback));
             else
                 t.WaitForUnscaledThen(0, std::move(callback));
         },
         true},
    };
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int threads = 4;
        constexpr int perThread = 5000;
        std::atomic<int> called{0};
        std::atomic<int> offMain{0};
        std::atomic<int> producing{threads};
        std::vector<std::thread> producers;
        for (int t = 0; t < threads; ++t)
            producers.emplace_back([&] {
                for (int i = 0; i < perThread; ++i)
                    c.ask(timer, i, [&] {
                        offMain += !Services::Dispatcher::IsOnMainThread();
                        ++called;
                    });
                --producing;
            });
        while (producing.load() > 0) Frame(0.01);
        for (std::thread& p : producers) p.join();
        Frames(2, 0.01);
        EXPECT_EQ(called.load(), threads * perThread) << threads * perThread - called.load() << " callbacks lost";
        if (c.onTheMainLoop) {
            EXPECT_EQ(offMain.load(), 0);
        }
    }
}

// A continuation may wait for another thread that asks for a wait meanwhile (game code handing
// work to the ad network's thread and waiting for its answer): the drain does not keep the queue
// to itself while it runs. The wait asked for by the other thread runs in the next drain.
TEST_F(TimerConcurrent, AContinuationMayWaitForAThreadThatAsksForAWait) {
    Frame();
    std::thread helper;
    std::optional<IPromise<>> askedByHelper;
    timer.WaitForMainThread().Done([&] {
        std::promise<IPromise<>> asked;
        std::future<IPromise<>> answer = asked.get_future();
        helper = std::thread([&, asked = std::move(asked)]() mutable { asked.set_value(timer.WaitForMainThread()); });
        if (answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready) askedByHelper = answer.get();
    });
    Frame();
    helper.join();  // (blocked helpers get through once the drain is over)
    ASSERT_TRUE(askedByHelper.has_value()) << "the other thread could not queue while the drain ran";
    EXPECT_EQ(askedByHelper->CurrentState(), PromiseState::Pending);
    Frame();
    EXPECT_EQ(askedByHelper->CurrentState(), PromiseState::Resolved);
}

TEST_F(TimerConcurrent, ProducersQueueWhileFramesDrain) {
    Frame();
    std::atomic<bool> stop{false};
    std::atomic<int> queued{0};
    std::mutex promisesLock;
    std::vector<IPromise<>> promises;
    std::thread producer([&] {
        while (!stop.load()) {
            IPromise<> p = CoroutineTimer::Instance().WaitForMainThread();
            std::lock_guard guard(promisesLock);
            promises.push_back(p);
            ++queued;
        }
    });
    while (queued.load() < 500) Frame(0.01);
    stop = true;
    producer.join();
    Frame();
    std::lock_guard guard(promisesLock);
    for (const IPromise<>& p : promises) ASSERT_EQ(p.CurrentState(), PromiseState::Resolved);
}

TEST_F(TimerConcurrent, OnUpdateSubscribedFromManyThreads) {
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) CoroutineTimer::Instance().OnUpdate.Subscribe([&] { ++calls; });
        });
    for (std::thread& t : threads) t.join();
    Frame();
    EXPECT_EQ(calls.load(), 100);
}

TEST(TimerConcurrentStartUp, AnotherThreadCannotMakeTheTimer) {
    Engine::World world;
    Services::Dispatcher::Initialize();
    world.Step(0.1);  // the main thread is known from here on
    std::optional<std::string> error;
    std::thread([&] {
        try {
            CoroutineTimer::Instance();
        } catch (const std::logic_error& e) {
            error = e.what();
        }
    }).join();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("only the main loop can make one"), std::string::npos);
}

}  // namespace
