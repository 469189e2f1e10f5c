/*
 * Callers queue whole-file writes under one mutex, and a single thread, started by the first
 * background write, takes them off the front and writes them with the mutex released. Two counters
 * join the sides: Write numbers every queued request in handedOver, and Run raises finished to the
 * number its completed job carries, which is what Flush waits for.
 */
#include "Engine/Assets/SaveWriter.h"

#include <system_error>

#include "Engine/Assets/AtomicFile.h"

namespace Engine {

SaveWriter::~SaveWriter() {
    {
        // Set under the mutex, so that Run cannot test its wait condition, miss this change and
        // then sleep through the notify.
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
}

void SaveWriter::Write(std::filesystem::path file, std::string text, Done done) {
    std::unique_lock lock(mutex);
    if (mode == Mode::Synchronous || !Started()) {
        lock.unlock();
        Job job{std::move(file), std::move(text), {}};
        if (done) job.done.push_back(std::move(done));
        Perform(job);
        return;
    }
    // Run pops a job before writing it, so a text being written is never swapped here.
    if (!waiting.empty() && waiting.back().file == file) {
        waiting.back().text = std::move(text);  // the newer text holds everything the older one did
    } else {
        waiting.push_back({std::move(file), std::move(text), {}});
    }
    if (done) waiting.back().done.push_back(std::move(done));
    // If writes 1 to 3 merge into one job, it carries 3: finished jumps from 0 to 3, and a Flush
    // waiting for 2 wakes as well.
    waiting.back().through = ++handedOver;
    lock.unlock();
    wake.notify_one();
}

void SaveWriter::Flush() {
    std::unique_lock lock(mutex);
    const std::uint64_t target = handedOver;
    progress.wait(lock, [&] { return finished >= target; });
}

void SaveWriter::Perform(Job& job) {
    std::string failure;
    const bool written = WriteFileAtomically(job.file, job.text, failure);
    for (const Done& done : job.done) done(written, failure);
}

bool SaveWriter::Started() {
    if (thread.joinable()) return true;
    try {
        thread = std::thread([this] { Run(); });
        return true;
    } catch (const std::system_error&) {
        mode = Mode::Synchronous;  // no thread to be had: every save is made at once instead
        return false;
    }
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return !waiting.empty() || stopping; });
        if (waiting.empty()) return;  // stopping, and everything handed over is written
        Job job = std::move(waiting.front());
        waiting.pop_front();
        lock.unlock();
        Perform(job);
        lock.lock();
        finished = job.through;
        progress.notify_all();
    }
}

}  // namespace Engine
