/*
 * Checks how work queued with RunOnMainThread reaches the main thread and in what order, how
 * RunAsync runs jobs on worker threads, and what start-up and destruction of the dispatcher leave
 * behind. The fixture tests queue callables, drive the passes by hand with Frame() or Frames(n),
 * and compare the counters, strings or vectors the callables wrote. Those callables hold
 * references to the test's locals, so the passes that run them belong inside the test body. Where
 * producers run beside the frames, the test joins them and then runs one more pass for whatever
 * was queued late.
 */
#include "Scripts/Services/Dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Tests/Services/ServicesTesting.h"

namespace {

using Engine::LogLevel;
using Services::Dispatcher;
using Services::Vantler::Core::Promise;

// Adds nothing but a suite name; world, Frame, Frames and CountRoots come from the base.
struct DispatcherTest : ServicesTesting::WorldWithDispatcher {};

TEST_F(DispatcherTest, QueuedActionRunsInTheNextPassNeverInsideTheCall) {
    Frame();  // the first pass takes the main thread
    ASSERT_TRUE(Dispatcher::IsOnMainThread());
    int runs = 0;
    Dispatcher::RunOnMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    Frame();
    EXPECT_EQ(runs, 1);
    // A pass without new work shows that running the action also took it off the queue.
    Frame();
    EXPECT_EQ(runs, 1);
}

TEST_F(DispatcherTest, ActionQueuedDuringAPassRunsInTheNextFrame) {
    std::vector<int> frames;
    Dispatcher::RunOnMainThread([&] {
        frames.push_back(Engine::Time::FrameCount());
        // Queued while the pass is still running: if the same pass picked it up, frames would hold
        // {1, 1} instead of {1, 2}.
        Dispatcher::RunOnMainThread([&] { frames.push_back(Engine::Time::FrameCount()); });
    });
    Frames(3);
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));
}

TEST_F(DispatcherTest, MainThreadIsKnownFromTheFirstPass) {
    EXPECT_FALSE(Dispatcher::IsOnMainThread()) << "before the first frame";
    Frame();
    EXPECT_TRUE(Dispatcher::IsOnMainThread());
}

TEST_F(DispatcherTest, FailingActionLeavesThePassAndTheRestRunsNextFrame) {
    struct Case {
        const char* name;
        std::function<void()> failing;
        const char* logged;
    };
    // Both rows fail inside the pass, not in the queueing call: an empty std::function throws
    // std::bad_function_call when it is invoked.
    const Case cases[] = {
        {"Throws", [] { throw std::runtime_error("action failed"); }, "action failed"},
        {"Empty", std::function<void()>{}, "bad_function_call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        std::string ran;
        Dispatcher::RunOnMainThread([&] { ran += '1'; });
        Dispatcher::RunOnMainThread(c.failing);
        Dispatcher::RunOnMainThread([&] { ran += '3'; });
        Frame();
        EXPECT_EQ(ran, "1");
        EXPECT_EQ(log.Texts(LogLevel::Exception), (std::vector<std::string>{c.logged}));
        // Queued after the failure: runs behind the kept ones.
        Dispatcher::RunOnMainThread([&] { ran += '4'; });
        // The first frame ran '1' and stopped at the failure, so the queue now holds '3' and then
        // '4', and this frame completes "134".
        Frame();
        EXPECT_EQ(ran, "134");
        Frame();
        EXPECT_EQ(ran, "134");
    }
}

TEST_F(DispatcherTest, OneObjectKeptAcrossScenes) {
    Dispatcher::Initialize();
    EXPECT_EQ(CountRoots("Dispatcher"), 1);
    world.LoadScene("Next");
    EXPECT_EQ(CountRoots("Dispatcher"), 1);
    int runs = 0;
    // Queued after the scene change, so it also shows that the surviving object still gets its
    // passes.
    Dispatcher::RunOnMainThread([&] { ++runs; });
    Frame();
    EXPECT_EQ(runs, 1);
}

TEST_F(DispatcherTest, DestroyedDispatcherRunsNothingAndKnowsNoMainThread) {
    Frame();
    int runs = 0;
    Dispatcher::RunOnMainThread([&] { ++runs; });
    for (int i = 0; i < world.RootCount(); ++i)
        if (world.Root(i).Name() == "Dispatcher") Engine::GameObject::Destroy(world.Root(i));
    // Asked before another frame runs: the answer turns false with Destroy itself, though the
    // Frame() above had made this thread the main one.
    EXPECT_FALSE(Dispatcher::IsOnMainThread());
    Frames(2);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(Dispatcher::IsOnMainThread());
    // A later dispatcher starts with an empty queue.
    Dispatcher::Initialize();
    // The action queued before Destroy still refers to runs; had it outlived the old dispatcher,
    // these frames would count it.
    Frames(2);
    EXPECT_EQ(runs, 0);
}

TEST_F(DispatcherTest, AnActionMayDestroyTheDispatcherAndThenThrow) {
    // Makes this thread the main thread first, so that the false answer at the end comes from the
    // destruction and not from a missing pass.
    Frame();
    Engine::LogCapture log;
    int later = 0;
    // Destroys the object whose pass is calling it and then throws, so the failure has to be
    // logged, exactly once, after the dispatcher's destruction was requested.
    Dispatcher::RunOnMainThread([&] {
        for (int i = 0; i < world.RootCount(); ++i)
            if (world.Root(i).Name() == "Dispatcher") Engine::GameObject::Destroy(world.Root(i));
        throw std::runtime_error("dispatcher gone");
    });
    Dispatcher::RunOnMainThread([&] { ++later; });
    Frames(2);
    EXPECT_EQ(later, 0) << "queued work went with the dispatcher";
    EXPECT_FALSE(Dispatcher::IsOnMainThread());
    EXPECT_EQ(log.Texts(LogLevel::Exception), (std::vector<std::string>{"dispatcher gone"}));
}

TEST(DispatcherStartUp, LoadHooksFillThePromisePoolAndMakeTheDispatcher) {
    Engine::World world;
    // IdleCount() is static, so promises left idle by earlier code are in it too; the check below
    // is therefore on growth, not on a fixed total.
    const std::size_t idle = Promise<>::IdleCount();
    Engine::LoadHooks::Run(Engine::LoadStage::BeforeFirstScene);
    EXPECT_GE(Promise<>::IdleCount(), idle + Promise<>::POOL_CAPACITY);
    int dispatchers = 0;
    for (int i = 0; i < world.RootCount(); ++i) dispatchers += world.Root(i).Name() == "Dispatcher";
    EXPECT_EQ(dispatchers, 1);
}

TEST(DispatcherStartUp, WithoutAWorldStartUpSaysWhatIsMissing) {
    // Without this precondition the Initialize() below could find a world to work in, and the
    // expected error line would not appear.
    ASSERT_EQ(Engine::World::CurrentOrNull(), nullptr);
    Engine::LogCapture log;
    Dispatcher::Initialize();
    // Exactly one line, asserted so that index 0 below is valid.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("make the world before"), std::string::npos);
}

// ---- Across threads ---------------------------------------------------------------------------

struct DispatcherConcurrent : ServicesTesting::WorldWithDispatcher {};

TEST_F(DispatcherConcurrent, ActionsFromTwoThreadsRunInTheOrderTheyWereAppended) {
    std::string ran;  // written only on the main thread
    // Each join ends one thread before the next call is made, which fixes the order of the three
    // calls and leaves "abc" as the one right answer.
    std::thread([&] { Dispatcher::RunOnMainThread([&] { ran += 'a'; }); }).join();
    std::thread([&] { Dispatcher::RunOnMainThread([&] { ran += 'b'; }); }).join();
    Dispatcher::RunOnMainThread([&] { ran += 'c'; });
    Frame();
    EXPECT_EQ(ran, "abc");
}

TEST_F(DispatcherConcurrent, ManyProducersWhileFramesRunLoseNothing) {
    constexpr int producers = 4;
    constexpr int perProducer = 2000;
    std::vector<std::vector<int>> seen(producers);  // written only on the main thread
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            // p and i are copied into the action, because it may run after the loop has moved on
            // or the thread has ended.
            for (int i = 0; i < perProducer; ++i) Dispatcher::RunOnMainThread([&seen, p, i] { seen[p].push_back(i); });
            finished.fetch_add(1);
        });
    while (finished.load() < producers) Frame(0.01);
    for (std::thread& t : threads) t.join();
    // A producer can queue its last actions and count itself finished after the loop's last pass
    // has read the queue; this pass runs them.
    Frame();
    for (int p = 0; p < producers; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(perProducer)) << "producer " << p;
        for (int i = 0; i < perProducer; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
    }
}

// A token passed from thread to thread, each queueing its turn's actions before handing it on,
// while frames run: every action queued after the hand-over runs after the actions before it, also
// when the threads' own queues are read at different moments of a pass.
TEST_F(DispatcherConcurrent, ActionsQueuedAfterAnotherThreadsCallRunAfterItsActions) {
    constexpr int threadCount = 4;
    constexpr int turns = 600;
    constexpr int perTurn = 3;  // turns of several actions cross the queues' chunks unevenly
    std::vector<int> seen;      // written only on the main thread
    std::atomic<int> turn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            // Thread t takes every fourth turn: thread 1 has turns 1, 5, 9 and so on up to 597.
            for (int mine = t; mine < turns; mine += threadCount) {
                while (turn.load(std::memory_order_acquire) != mine) std::this_thread::yield();
                // Values number the actions across all turns: turn 5 queues 15, 16 and 17, so in
                // the right order seen[i] equals i.
                for (int i = 0; i < perTurn; ++i)
                    Dispatcher::RunOnMainThread([&seen, value = mine * perTurn + i] { seen.push_back(value); });
                // The release store pairs with the acquire load above, so this turn's calls happen
                // before the next thread's; without that there would be no order between threads
                // to check.
                turn.store(mine + 1, std::memory_order_release);
            }
        });
    while (turn.load() < turns) Frame(0.01);
    for (std::thread& t : threads) t.join();
    Frame();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(turns * perTurn));
    for (int i = 0; i < turns * perTurn; ++i) ASSERT_EQ(seen[i], i) << "action " << i;
}

// More threads queueing at once than have queues of their own, threads that end and are followed
// by new ones, and a thread that queues from a thread-local's destructor as it ends: nothing is
// lost, each thread's actions keep their order, and joined threads' actions keep the join order.
TEST_F(DispatcherConcurrent, ThreadsThatComeAndGoAndCrowdLoseNothing) {
    constexpr int crowd = 80;
    constexpr int perThread = 40;
    std::vector<std::vector<int>> seen(crowd);  // written only on the main thread
    std::latch allQueued(crowd);
    std::vector<std::thread> threads;
    for (int t = 0; t < crowd; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) Dispatcher::RunOnMainThread([&seen, t, i] { seen[t].push_back(i); });
            allQueued.arrive_and_wait();  // every thread alive at once
        });
    for (std::thread& t : threads) t.join();
    Frame();
    for (int t = 0; t < crowd; ++t) ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(perThread)) << "thread " << t;
    for (int t = 0; t < crowd; ++t)
        for (int i = 0; i < perThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;

    struct QueuesAtExit {
        std::string* ran;
        ~QueuesAtExit() {
            // Copies the pointer itself into the action: this object is gone by the time a frame
            // runs it, so capturing this would dangle.
            Dispatcher::RunOnMainThread([ran = ran] { *ran += 'x'; });
        }
    };
    std::string ran;  // written only on the main thread
    // One thread at a time, joined before the next starts, gives the order "axbx" and so on; after
    // 'z' at t = 25 the letters start again at 'a'.
    for (int t = 0; t < 100; ++t) {
        const char name = static_cast<char>('a' + t % 26);
        std::thread([&ran, name] {
            // Built when the thread first reaches this line and destroyed as the thread ends,
            // after its function has queued the letter, so 'x' follows it.
            static thread_local QueuesAtExit atExit{nullptr};
            atExit.ran = &ran;
            Dispatcher::RunOnMainThread([&ran, name] { ran += name; });
        }).join();
    }
    Frame();
    std::string expected;
    for (int t = 0; t < 100; ++t) expected += {static_cast<char>('a' + t % 26), 'x'};
    EXPECT_EQ(ran, expected);
}

TEST_F(DispatcherConcurrent, WorkerThreadsAreNotTheMainThread) {
    Frame();
    std::promise<bool> onMain;
    // The job captures onMain by reference; get() below blocks until the job has set the value,
    // which keeps the local alive long enough.
    Dispatcher::RunAsync([&] { onMain.set_value(Dispatcher::IsOnMainThread()); });
    EXPECT_FALSE(onMain.get_future().get());
    EXPECT_TRUE(Dispatcher::IsOnMainThread());
}

TEST_F(DispatcherConcurrent, RunAsyncPassesItsStateAndHopsBack) {
    Frame();
    std::promise<void> queued;
    std::string result;  // main thread only
    // The job changes its state through a reference and copies the text into the action it queues,
    // since that action runs later on another thread.
    Dispatcher::RunAsync(
        [&](std::string& text) {
            text += " seen by a worker";
            Dispatcher::RunOnMainThread([&result, text] { result = text; });
            queued.set_value();
        },
        std::string("state"));
    // A Frame() before this point could run before the worker has queued its action and leave
    // result empty.
    queued.get_future().wait();
    Frame();
    EXPECT_EQ(result, "state seen by a worker");
}

TEST_F(DispatcherConcurrent, AFailingWorkerJobIsLoggedAndTheWorkersGoOn) {
    Engine::LogCapture log;
    std::latch done(2);
    Dispatcher::RunAsync([&] {
        // Counts down before throwing; the other way round the latch would stay at 1 and
        // done.wait() would block for good.
        done.count_down();
        throw std::runtime_error("worker job failed");
    });
    Dispatcher::RunAsync([&] { done.count_down(); });
    done.wait();
    // The log line is written after the failing job has counted down: wait for it.
    for (int i = 0; i < 1000 && log.Texts(LogLevel::Exception).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The polling above gives up after 1000 tries, so a missing log line fails this comparison
    // instead of hanging the test.
    EXPECT_EQ(log.Texts(LogLevel::Exception), (std::vector<std::string>{"worker job failed"}));
}

}  // namespace
