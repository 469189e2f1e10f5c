/*
 * Checks engine services that keep their state behind static calls: the log, the random stream,
 * application settings and load hooks. Log tests put a LogCapture in scope first and read back
 * what was logged while it was alive. That static state outlives a test, so the Application tests
 * call Reset to return to the defaults and to drop any handler they installed.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"

using namespace Engine;

namespace {

TEST(Log, CaptureKeepsLevelsAndOrderAcrossThreads) {
    LogCapture log;
    Log::Info("one");
    // Joined before the next call, so the warning from the other thread is certain to be the
    // second line and lines[1] below is well defined.
    std::thread([] { Log::Warning("from the ad thread"); }).join();
    Log::Error("Pool is full");
    // An exception derived from std::exception is logged with its what() text. The thrown int
    // after it has none and is logged as "unknown exception".
    Log::Exception(std::make_exception_ptr(std::out_of_range("index")));
    Log::Exception(std::make_exception_ptr(42));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "from the ad thread");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Pool is full"));
    EXPECT_EQ(log.Texts(LogLevel::Exception), (std::vector<std::string>{"index", "unknown exception"}));
}

TEST(Log, InnermostCaptureReceivesTheLines) {
    LogCapture outer;
    {
        // The inner capture takes the lines only while its block lasts. Afterwards the outer one
        // receives again, and the check below shows that "inner" was not passed on to it.
        LogCapture inner;
        Log::Info("inner");
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    Log::Info("outer");
    EXPECT_EQ(outer.Texts(LogLevel::Info), std::vector<std::string>{"outer"});
}

TEST(Random, SeededStreamsRepeatAndRangesHoldTheirEnds) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<std::size_t>(i)]);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Whole-number ranges leave out the maximum, so 10 to 30 gives the 20 values 10 to 29. The
        // float range below may return both of its ends.
        const int v = Random::Range(10, 30);
        ASSERT_GE(v, 10);
        ASSERT_LT(v, 30) << "the maximum is excluded";
        seen.insert(v);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // With 2000 draws over 20 values, a missing value means the range is wrong, not bad luck.
    EXPECT_EQ(seen.size(), 20u);
    // An empty or reversed range gives back its first argument instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
    EXPECT_EQ(Random::Range(0, 1), 0);
}

TEST(Application, UrlHandlerIsReplaceableAndTheDefaultOnlyLogs) {
    Application::Reset();
    LogCapture log;
    Application::OpenURL("market://details?id=com.linkpaint.game");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OpenURL: market://details?id=com.linkpaint.game"));

    std::vector<std::string> opened;
    // The handler refers to the local vector, so it must be gone before the test returns; the
    // Reset at the end sees to that. The view is copied into a string before it is kept.
    Application::SetUrlHandler([&](std::string_view url) { opened.emplace_back(url); });
    Application::OpenURL("https://example.invalid/");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/"});
    Application::Reset();
}

TEST(Application, SettingsCanBeOverriddenAndReset) {
    Application::SetTargetFrameRate(120);
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetEditor(true);
    Application::SetIdentifier("com.example.other");
    EXPECT_EQ(Application::TargetFrameRate(), 120);
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
    EXPECT_TRUE(Application::IsEditor());
    EXPECT_EQ(Application::Identifier(), "com.example.other");
    Application::Reset();
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Linux);
}

// At namespace scope, so the hooks can write to it without capturing anything.
std::vector<std::string> hookOrder;

TEST(LoadHooks, EarliestStageRunsBeforeTheFirstSceneStage) {
    LoadHooks::Add(LoadStage::BeforeFirstScene, [] { hookOrder.push_back("promise pool"); });
    LoadHooks::Add(LoadStage::Earliest, [] { hookOrder.push_back("timer reset"); });
    LoadHooks::Add(LoadStage::BeforeFirstScene, [] { hookOrder.push_back("dispatcher"); });
    LoadHooks::Add(LoadStage::Earliest, [] { hookOrder.push_back("pool reset"); });
    hookOrder.clear();
    LoadHooks::RunAll();
    // The hooks were added with the stages mixed. The run groups them by stage and keeps the order
    // of adding within each one.
    EXPECT_EQ(hookOrder, (std::vector<std::string>{"timer reset", "pool reset", "promise pool", "dispatcher"}));
}

}  // namespace
