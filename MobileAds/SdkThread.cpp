/*
 * Runs a worker thread that takes work from a locked queue in order. Post adds work and returns,
 * while RunAndWait blocks until its piece has run. Exceptions from queued work are logged, so they
 * do not end the thread.
 */
#include "MobileAds/SdkThread.h"

#include "MobileAds/AdBase.h"

namespace MobileAds::detail {

SdkThread::SdkThread() : mailbox(std::make_shared<Mailbox>()), thread([box = mailbox] { Work(box); }) {}

SdkThread::~SdkThread() {
    std::deque<std::function<void()>> dropped;  // destroyed outside the lock: work may hold ads
    {
        std::lock_guard guard(mailbox->lock);
        mailbox->stopping = true;
        dropped.swap(mailbox->queue);
    }
    mailbox->wake.notify_all();
    if (IsCurrent())
        thread.detach();  // safe: the loop holds its own share of the mailbox
    else
        thread.join();
}

void SdkThread::Post(std::function<void()> work) {
    {
        std::lock_guard guard(mailbox->lock);
        mailbox->queue.push_back(std::move(work));
    }
    mailbox->wake.notify_one();
}

void SdkThread::RunAndWait(std::function<void()> work) {
    // Waiting here would block forever, as this thread is the one that would have to run the
    // queued work.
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
        // Signals while holding the lock, so the waiter cannot return and destroy doneSignal
        // before notify_one is finished.
        std::lock_guard guard(doneLock);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock guard(doneLock);
    doneSignal.wait(guard, [&] { return done; });
}

bool SdkThread::IsCurrent() const { return std::this_thread::get_id() == mailbox->id.load(std::memory_order_acquire); }

void SdkThread::Work(const std::shared_ptr<Mailbox>& box) {
    // Until this store the id matches no running thread, so IsCurrent is false everywhere.
    box->id.store(std::this_thread::get_id(), std::memory_order_release);
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock guard(box->lock);
            box->wake.wait(guard, [&] { return box->stopping || !box->queue.empty(); });
            if (box->stopping) return;
            work = std::move(box->queue.front());
            box->queue.pop_front();
        }
        try {
            work();
        } catch (...) {
            LogCallbackError(std::current_exception());
        }
    }
}

}  // namespace MobileAds::detail
