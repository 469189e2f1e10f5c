// The save writer: writes in the order handed over, a burst to one file written once, everything
// on disk after a flush or when the writer ends, and the same without a thread.
#include "Engine/Assets/SaveWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Assets/TestContent.h"

using namespace Engine;
using AssetsTest::ReadFile;
using AssetsTest::TempDir;
namespace fs = std::filesystem;

namespace {

// What one done saw: whose write it was, and what each file held at that moment.
struct Report {
    std::string write;
    bool written;
    std::string first, second;
};

// Collects the reports of the dones, from whatever thread they run on.
struct Reports {
    std::mutex mutex;
    std::vector<Report> reports;
    std::vector<std::thread::id> threads;

    SaveWriter::Done For(std::string write, fs::path first, fs::path second) {
        return [this, write = std::move(write), first = std::move(first), second = std::move(second)](
                   bool written, const std::string&) {
            Report report{write, written, Held(first), Held(second)};
            const std::lock_guard lock(mutex);
            reports.push_back(std::move(report));
            threads.push_back(std::this_thread::get_id());
        };
    }
    std::vector<std::string> Writes() {
        const std::lock_guard lock(mutex);
        std::vector<std::string> writes;
        for (const Report& report : reports) writes.push_back(report.write);
        return writes;
    }
    static std::string Held(const fs::path& file) { return fs::exists(file) ? ReadFile(file) : "-"; }
};

struct Modes : ::testing::TestWithParam<SaveWriter::Mode> {};

INSTANTIATE_TEST_SUITE_P(Both, Modes, ::testing::Values(SaveWriter::Mode::Background, SaveWriter::Mode::Synchronous),
                         [](const auto& info) {
                             return info.param == SaveWriter::Mode::Background ? "Background" : "Synchronous";
                         });

// Two files written in turn: every done comes in the order its write was handed over, and by then
// its file holds its text or a later one, never an earlier one.
TEST_P(Modes, ConcurrentWritesAreDoneInTheOrderHandedOver) {
    TempDir folder;
    const fs::path first = folder / "first.json", second = folder / "second.json";
    Reports reports;
    std::vector<std::string> handedOver;
    {
        SaveWriter writer(GetParam());
        for (int n = 0; n < 200; ++n) {
            const fs::path& file = n % 3 == 0 ? second : first;
            const std::string text = std::to_string(n);
            writer.Write(file, text, reports.For(text, first, second));
            handedOver.push_back(text);
        }
        writer.Flush();
        EXPECT_EQ(reports.Writes(), handedOver) << "every done ran, once, in order, by the time Flush returned";
    }
    EXPECT_EQ(ReadFile(first), "199");
    EXPECT_EQ(ReadFile(second), "198");
    for (const Report& report : reports.reports) {
        const int n = std::stoi(report.write);
        EXPECT_TRUE(report.written) << n;
        const std::string& held = n % 3 == 0 ? report.second : report.first;
        EXPECT_GE(std::stoi(held), n) << "write " << n << " was overtaken by an earlier one";
    }
    const bool onTheCaller = reports.threads.front() == std::this_thread::get_id();
    EXPECT_EQ(onTheCaller, GetParam() == SaveWriter::Mode::Synchronous) << "where the writes were made";
}

// The writer held up inside the first done while more saves come: those to one file in a row are
// written once, with the last text, and none overtakes a write to another file handed over before it.
TEST(ConcurrentSaveWriter, ARunOfWritesToOneFileIsWrittenOnceWithTheLastText) {
    TempDir folder;
    const fs::path first = folder / "first.json", second = folder / "second.json";
    Reports reports;
    std::mutex gate;
    std::condition_variable opened;
    bool open = false, holding = false;
    SaveWriter writer;
    writer.Write(first, "held", [&](bool, const std::string&) {
        std::unique_lock lock(gate);
        holding = true;
        opened.notify_one();
        opened.wait(lock, [&] { return open; });
    });
    {
        // Until the writer has taken "held", a1 would rightly join that write instead of waiting.
        std::unique_lock lock(gate);
        opened.wait(lock, [&] { return holding; });
    }
    for (const char* text : {"a1", "a2", "a3"}) writer.Write(first, text, reports.For(text, first, second));
    writer.Write(second, "b1", reports.For("b1", first, second));
    writer.Write(first, "a4", reports.For("a4", first, second));
    {
        const std::lock_guard lock(gate);
        open = true;
    }
    opened.notify_all();
    writer.Flush();

    ASSERT_EQ(reports.Writes(), (std::vector<std::string>{"a1", "a2", "a3", "b1", "a4"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reports.reports[i].first, "a3") << "a1 and a2 were never written alone";
    EXPECT_EQ(reports.reports[3].first, "a3") << "a4 did not overtake b1";
    EXPECT_EQ(reports.reports[3].second, "b1");
    EXPECT_EQ(reports.reports[4].first, "a4");
}

// Whatever is handed over before the writer ends is on disk when it has ended, and a write that
// cannot be made says why without holding up the ones after it.
TEST(ConcurrentSaveWriter, EndingWritesWhatWaitsAndAFailureStopsNothing) {
    TempDir folder;
    folder.Write("blocker", "a file where a folder should be");
    std::vector<std::string> failures;
    int done = 0;
    {
        SaveWriter writer;
        writer.Write(folder / "blocker/store.json", "lost", [&](bool written, const std::string& failure) {
            if (!written) failures.push_back(failure);
        });
        for (int n = 0; n < 50; ++n)
            writer.Write(folder / "store.json", std::to_string(n),
                         [&](bool written, const std::string&) { done += written; });
    }
    EXPECT_EQ(ReadFile(folder / "store.json"), "49");
    EXPECT_EQ(done, 50) << "a write replaced by a later one is done when that one is";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], ::testing::HasSubstr("blocker"));
}

}  // namespace
