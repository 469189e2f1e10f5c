#include "MobileAds/NetworkCore.h"

namespace MobileAds::detail {

SdkThread::SdkThread() : thread([this] { Work(); }) {}

SdkThread::~SdkThread() {
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    wake.notify_all();
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

void SdkThread::Post(std::function<void()> work) {
    {
        std::lock_guard guard(lock);
        queue.push_back(std::move(work));
    }
    wake.notify_one();
}

void SdkThread::RunAndWait(std::function<void()> work) {
    if (IsCurrent()) {
        work();
        return;
    }
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    Post([&] {
        try {
            work();
        } catch (...) {
            LogCallbackError(std::current_exception());
        }
        std::lock_guard guard(doneLock);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock guard(doneLock);
    doneSignal.wait(guard, [&] { return done; });
}

bool SdkThread::IsCurrent() const { return std::this_thread::get_id() == id.load(std::memory_order_acquire); }

void SdkThread::Work() {
    id.store(std::this_thread::get_id(), std::memory_order_release);
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock guard(lock);
            wake.wait(guard, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            work = std::move(queue.front());
            queue.pop_front();
        }
        try {
            work();
        } catch (...) {
            LogCallbackError(std::current_exception());
        }
    }
}

}  // namespace MobileAds::detail
