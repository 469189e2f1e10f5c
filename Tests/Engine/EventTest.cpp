/*
 * Checks how Event<int> runs, removes and keeps its handlers, and when two Handler<int> values
 * count as equal. The single-threaded tests let handlers append letters to one global string, so a
 * whole call order is compared as text, and the fixture empties that string before each test.
 * Compile-time assertions cover what must not compile. The concurrency test counts in tallies
 * instead, because the string has no synchronization, and judges the final order with one more
 * raise after the threads are joined.
 */
#include "Engine/Core/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using Engine::Event;
using Engine::Handler;

std::string calls;  // what the handlers below append, in call order

void AppendA(int) { calls += 'a'; }
void AppendB(int) { calls += 'b'; }
void AppendC(int) { calls += 'c'; }

// Handlers hold a pointer to the widget, so a value left in last shows that the call reached this
// very object and not a copy.
struct Widget {
    char name;
    int last = 0;
    void OnValue(int value) {
        calls += name;
        last = value;
    }
    void OnOther(int) { calls += '!'; }
    void OnConst(int) const { calls += name; }
};

// Base is not the first base, so a Derived* and a Base* to one object differ in address.
struct Padding {
    long pad = 0;
};
struct Base {
    virtual ~Base() = default;
    virtual void OnValue(int) { calls += 'B'; }
};
struct Derived : Padding, Base {
    void OnValue(int) override { calls += 'D'; }
};

// Turns "does this call compile" into a bool, so the assertions below can also state that a call
// is rejected.
template <class E, class H>
concept CanUnsubscribe = requires(E& event, H handler) {
    event.Unsubscribe(handler);
};

// Stands for a lambda: a callable with no identity of its own.
struct AnyCallable {
    void operator()(int) const {}
};
static_assert(!std::is_copy_constructible_v<Event<int>> && !std::is_move_constructible_v<Event<int>>);
static_assert(std::is_nothrow_constructible_v<Handler<int>, void (*)(int)>);
static_assert(std::is_nothrow_constructible_v<Handler<int>, Widget*, void (Widget::*)(int)>);
static_assert(std::is_nothrow_constructible_v<Handler<int>, const Widget*, void (Widget::*)(int) const>);
// A handler on a const object must not be able to reach a member that could change it.
static_assert(!std::is_constructible_v<Handler<int>, const Widget*, void (Widget::*)(int)>);
static_assert(CanUnsubscribe<Event<int>, Handler<int>> && CanUnsubscribe<Event<int>, void (*)(int)>);
static_assert(!CanUnsubscribe<Event<int>, AnyCallable>, "a fresh lambda identity removes nothing");

class EventTest : public testing::Test {
protected:
    void SetUp() override { calls.clear(); }
};

TEST_F(EventTest, RaisesEveryKindOfHandlerInSubscriptionOrder) {
    Widget widget{'w'};
    const Widget constWidget{'k'};
    // The constructor takes the first handler, which is why five are counted after four Subscribe
    // calls.
    Event<int> event{Handler<int>(&AppendA)};
    event.Subscribe(Handler<int>(&widget, &Widget::OnValue));
    event.Subscribe([](int value) { calls += std::to_string(value); });
    event.Subscribe(&AppendB);
    event.Subscribe(Handler<int>(&constWidget, &Widget::OnConst));

    event.Raise(7);
    // The call operator must do the same as Raise: each pass gives a, w, the value, b, k.
    event(8);

    EXPECT_EQ(calls, "aw7bkaw8bk");
    EXPECT_EQ(widget.last, 8);
    EXPECT_EQ(event.Count(), 5u);

    Event<int> none;
    EXPECT_TRUE(none.Empty());
    none.Raise(1);
    EXPECT_FALSE(none.Unsubscribe(&AppendA));
}

// Equal handlers may be subscribed more than once, and one removal takes the one added last.
// "abac" minus "a" leaves "abc"; taking the first would leave "bac".
TEST_F(EventTest, UnsubscribeRemovesTheLastEqualHandler) {
    // a: a free function, b: a member delegate, both made anew at each use; c: a kept lambda.
    Widget widgetB{'b'};
    // Each handler made from a lambda has an identity of its own, so this one is kept and copied;
    // one made anew would match nothing to remove.
    const Handler<int> lambdaC([](int) { calls += 'c'; });
    auto handlerFor = [&](char letter) {
        if (letter == 'a') return Handler<int>(&AppendA);
        if (letter == 'b') return Handler<int>(&widgetB, &Widget::OnValue);
        return lambdaC;
    };
    struct Case {
        const char* subscribed;
        const char* removed;
        int removals;  // how many of the removals found a handler
        const char* remaining;
    } cases[] = {
        {"abac", "a", 1, "abc"},   {"aba", "a", 1, "ab"},   {"abcb", "b", 1, "abc"},
        {"cbcac", "c", 1, "cbca"}, {"abab", "aa", 2, "bb"}, {"aab", "aaa", 2, "b"},
        {"ab", "c", 0, "ab"},      {"", "a", 0, ""},        {"c", "c", 1, ""},
    };
    for (const Case& c : cases) {
        Event<int> event;
        for (const char* p = c.subscribed; *p; ++p) event.Subscribe(handlerFor(*p));
        int removals = 0;
        // Unsubscribe returns whether it found a handler, which adds 0 or 1. For "aab" minus "aaa"
        // the third attempt finds none, so the sum is 2.
        for (const char* p = c.removed; *p; ++p) removals += event.Unsubscribe(handlerFor(*p));
        calls.clear();
        event.Raise(0);
        EXPECT_EQ(removals, c.removals) << c.subscribed << " - " << c.removed;
        EXPECT_EQ(calls, c.remaining) << c.subscribed << " - " << c.removed;
        // Each handler left appends exactly one letter, so the length of the string is the number
        // of handlers.
        EXPECT_EQ(event.Count(), calls.size());
    }
}

TEST_F(EventTest, HandlersAreEqualWhenTheyCallTheSameThing) {
    Widget one{'1'}, two{'2'};
    Derived derived;
    // It captures nothing, so the unary plus in the table can turn it into a plain function
    // pointer.
    auto lambda = [](int) {};
    const Handler<int> kept(lambda);
    const Handler<int> copy = kept;
    struct Case {
        const char* what;
        Handler<int> a, b;
        bool equal;
    } cases[] = {
        {"one free function", &AppendA, &AppendA, true},
        {"two free functions", &AppendA, &AppendB, false},
        {"one object and member", {&one, &Widget::OnValue}, {&one, &Widget::OnValue}, true},
        {"two objects", {&one, &Widget::OnValue}, {&two, &Widget::OnValue}, false},
        {"two members", {&one, &Widget::OnValue}, {&one, &Widget::OnOther}, false},
        {"derived and base pointer", {&derived, &Base::OnValue}, {static_cast<Base*>(&derived), &Base::OnValue}, true},
        {"a lambda handler and its copy", kept, copy, true},
        {"two handlers from one lambda", Handler<int>(lambda), Handler<int>(lambda), false},
        {"a lambda and its function", Handler<int>(lambda), +lambda, false},
        {"free function and member", &AppendA, {&one, &Widget::OnValue}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Equality must hold with the sides swapped too, which matters where the two handlers are
        // of different kinds.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what;
    }

    // A handler built from the base's member still calls through the virtual function, so the
    // override's D is written and not B.
    Handler<int>(&derived, &Base::OnValue)(0);
    EXPECT_EQ(calls, "D");
}

// A raise runs the handlers that were there when it began. The first writes "src+" although c is
// removed on the way; the second adds "r+a", with the A subscribed during the first; the third
// adds "r+aa", as each + subscribes one more A.
TEST_F(EventTest, ChangesDuringARaiseShowFromTheNextRaise) {
    Event<int> event;
    // Removes itself and drops its own handle: only the raise's list keeps it alive after that.
    std::optional<Handler<int>> self;
    self = event.Subscribe([&event, &self, log = &calls](int) {
        event.Unsubscribe(*self);
        // After this the captures live on only through the list of the running raise, and the next
        // line reads log from them.
        self.reset();
        *log += 's';
    });
    event.Subscribe([&event](int) {
        calls += 'r';
        event.Unsubscribe(&AppendC);
    });
    event.Subscribe(&AppendC);
    event.Subscribe([&event](int) {
        calls += '+';
        event.Subscribe(&AppendA);
    });

    event.Raise(0);
    EXPECT_EQ(calls, "src+");
    event.Raise(0);
    EXPECT_EQ(calls, "src+r+a");
    event.Raise(0);
    EXPECT_EQ(calls, "src+r+ar+aa");
}

// The exception leaves Raise and skips B, but subscriptions stay as they were: three are still
// counted, and with the thrower gone the next raise gives "ab".
TEST_F(EventTest, AThrowingHandlerStopsTheOnesBehindIt) {
    Event<int> event;
    event.Subscribe(&AppendA);
    const Handler<int> thrower = event.Subscribe([](int) {
        calls += 't';
        throw std::runtime_error("broken handler");
    });
    event.Subscribe(&AppendB);

    EXPECT_THROW(event.Raise(0), std::runtime_error);
    EXPECT_EQ(calls, "at");
    EXPECT_EQ(event.Count(), 3u);

    EXPECT_TRUE(event.Unsubscribe(thrower));
    calls.clear();
    event.Raise(0);
    EXPECT_EQ(calls, "ab");
}

// While one thread raises, several threads subscribe and unsubscribe their own handlers and share
// one more. Afterwards exactly the expected handlers are left, each thread's in its own order.
constexpr int kCounting = 0;
// The phase travels as the event's argument, so the same handlers serve both the threaded raises
// and the final one.
constexpr int kRecording = 1;

struct Tally {
    std::atomic<int> hits{0};  // from the raises while the threads run
    int* next = nullptr;       // position counter of the final, recording raise
    int position = -1;
    int recorded = 0;
    // Relaxed order is enough for hits, since the total is read after the threads are joined. The
    // recording branch uses plain fields and must run with no other thread raising.
    void Hit(int phase) {
        if (phase == kCounting) {
            hits.fetch_add(1, std::memory_order_relaxed);
        } else {
            // The counter is shared by all tallies, so position is the handler's place in the
            // whole raise.
            position = (*next)++;
            ++recorded;
        }
    }
};

TEST(EventConcurrencyTest, ConcurrentChangesLoseNothingWhileRaising) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 240;
    constexpr int kChurn = 100;
    // For i = 0 the caller asks about -1; -1 % 3 is -1, so nothing before the first handler is
    // touched. The last index removed is 238, while 239 is being subscribed.
    auto removed = [](int i) { return i % 3 == 1; };  // removed when handler i + 1 is subscribed

    int next = 0;
    // Sized in full at once: an atomic member makes Tally immovable, and handlers keep pointers to
    // the elements.
    std::vector<Tally> tallies(kThreads * kPerThread + 2);
    for (Tally& tally : tallies) tally.next = &next;
    Tally& sentinel = tallies[kThreads * kPerThread];
    Tally& shared = tallies[kThreads * kPerThread + 1];
    Event<int> event{Handler<int>(&sentinel, &Tally::Hit)};
    const Handler<int> sharedHandler([&shared](int phase) { shared.Hit(phase); });

    std::atomic<int> failedRemovals{0};
    std::atomic<bool> done{false};
    // Six workers and the raiser wait for each other, so changes and raises overlap from the
    // start.
    std::latch start(kThreads + 1);
    int raises = 0;
    std::thread raiser([&] {
        start.arrive_and_wait();
        do {
            event.Raise(kCounting);
            ++raises;
        } while (!done.load());
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            Tally* own = &tallies[t * kPerThread];
            std::vector<Handler<int>> handlers;
            handlers.reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i) {
                // Alternates member delegates and lambdas, so both kinds of identity are removed
                // under contention.
                if (i % 2 == 0) {
                    handlers.emplace_back(&own[i], &Tally::Hit);
                } else {
                    handlers.emplace_back([tally = &own[i]](int phase) { tally->Hit(phase); });
                }
            }
            start.arrive_and_wait();
            for (int i = 0; i < kPerThread; ++i) {
                event.Subscribe(handlers[i]);
                if (removed(i - 1) && !event.Unsubscribe(handlers[i - 1])) ++failedRemovals;
                if (i < kChurn) {
                    event.Subscribe(sharedHandler);
                    // This may remove another thread's equal entry, but each thread adds before it
                    // removes, so one is there to find.
                    if (!event.Unsubscribe(sharedHandler)) ++failedRemovals;
                }
            }
            // Two added and one removed leaves one shared entry per thread, six in all.
            event.Subscribe(sharedHandler);
            event.Subscribe(sharedHandler);
            if (!event.Unsubscribe(sharedHandler)) ++failedRemovals;
        });
    }
    for (std::thread& worker : workers) worker.join();
    // Set after the workers are joined, so raising goes on through all their changes.
    done = true;
    raiser.join();

    EXPECT_EQ(failedRemovals.load(), 0);
    EXPECT_EQ(sentinel.hits.load(), raises) << "the first handler must be in every raise";

    event.Raise(kRecording);
    EXPECT_EQ(sentinel.position, 0);
    EXPECT_EQ(shared.recorded, kThreads);
    int kept = 0;
    for (int t = 0; t < kThreads; ++t) {
        int previous = -1;
        for (int i = 0; i < kPerThread; ++i) {
            const Tally& tally = tallies[t * kPerThread + i];
            if (removed(i)) {
                EXPECT_EQ(tally.recorded, 0) << "thread " << t << " handler " << i;
                continue;
            }
            ++kept;
            EXPECT_EQ(tally.recorded, 1) << "thread " << t << " handler " << i;
            // Threads may interleave, so order is compared within one thread only.
            EXPECT_GT(tally.position, previous) << "thread " << t << " handler " << i;
            previous = tally.position;
        }
    }
    // The sentinel, 6 * 160 kept handlers and 6 shared entries make 967.
    EXPECT_EQ(event.Count(), static_cast<std::size_t>(1 + kept + kThreads));
    EXPECT_EQ(next, 1 + kept + kThreads);
}

}  // namespace
