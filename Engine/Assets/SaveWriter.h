#pragma once
// Durable whole-file writes off the caller's thread, so that storing progress never holds up a frame.
//
// Write hands over the whole text of a file and returns at once; one writer thread writes the files
// with WriteFileAtomically, in the order they were handed over. A text handed over while the write
// before it, to the same file, still waits replaces that write: a burst of saves costs one write.
// Only the last waiting write is ever replaced, so no write overtakes one handed over before it,
// and a kill at any moment leaves every file holding one of the texts handed over, never one older
// than a write already reported done.
//
// A write's done runs on the writer thread once its text, or a later text of the same file that
// replaced it, is on disk (true) or could not be written (false, with what went wrong). Flush
// waits until every write handed over so far is done; the destructor writes what waits, then ends
// the thread.
//
// Without threads (ThreadsAvailable is false, or the thread cannot be started) every write is made
// at once on the caller's thread, and done runs before Write returns.
//
// Write and Flush may be called from any thread but never from a done, which runs on the writer.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine {

class SaveWriter {
public:
    // The one switch for platforms that run without threads (the browser build).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool ThreadsAvailable = false;
#else
    static constexpr bool ThreadsAvailable = true;
#endif

    using Done = std::function<void(bool written, const std::string& failure)>;
    enum class Mode { Background, Synchronous };

    explicit SaveWriter(Mode mode = ThreadsAvailable ? Mode::Background : Mode::Synchronous) : mode(mode) {}
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    ~SaveWriter();

    void Write(std::filesystem::path file, std::string text, Done done = {});
    void Flush();

private:
    struct Job {
        std::filesystem::path file;
        std::string text;
        std::vector<Done> done;
        std::uint64_t through = 0;  // the number of the last write this job carries
    };

    static void Perform(Job& job);
    // Starts the writer thread on the first write; false when it cannot be started.
    bool Started();
    void Run();

    Mode mode;
    std::mutex mutex;
    std::condition_variable wake;      // a job waits, or the writer should end
    std::condition_variable progress;  // more writes are done
    std::deque<Job> waiting;
    std::uint64_t handedOver = 0;  // writes handed over so far, and of those
    std::uint64_t finished = 0;    // the ones done, which are always the first ones
    bool stopping = false;
    std::thread thread;  // last: started once the members it reads exist
};

}  // namespace Engine
