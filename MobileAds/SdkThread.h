#pragma once
// One SDK thread: runs what it is given, in order, for the network that owns it.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace MobileAds::detail {

// The thread's loop touches nothing but its mailbox, which it owns together with this handle. So
// the handle may go on any thread, the SDK thread itself included (a handler there that drops the
// last of its network): the loop never runs on in an object freed under it.
class SdkThread {
public:
    SdkThread();
    // Stops the thread: work not yet begun is dropped. Waits for it to end, unless called on the
    // thread itself, which then ends as soon as its current work returns.
    ~SdkThread();
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    void Post(std::function<void()> work);
    // Runs the work there and returns once it has run (at once, when called on this thread).
    void RunAndWait(std::function<void()> work);
    bool IsCurrent() const;

private:
    struct Mailbox {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        bool stopping = false;
        std::atomic<std::thread::id> id{};
    };
    static void Work(const std::shared_ptr<Mailbox>& mailbox);

    std::shared_ptr<Mailbox> mailbox;
    std::thread thread;
};

}  // namespace MobileAds::detail
