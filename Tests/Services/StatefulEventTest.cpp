/*
 * Checks the contract of an observable value: when its two listener lists fire, in what order, and
 * what equality, hash and text are derived from the value. A test usually builds an event,
 * subscribes handlers that record what they hear, sets values and compares the record. Sets go
 * through the concrete event, while the recording helper needs only the read-side interface.
 * Handlers capture locals by reference, so an event must not be set once those locals are gone.
 * The last tests subscribe from several threads and join them before checking totals.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Scripts/Services/AdmobAdsManager.h"

namespace {

using Services::IStatefulEvent;
using Services::StatefulEvent;
using Services::ValueDeltaHandler;
using Services::ValueHandler;

// Records what the two lists of an event hear.
template <class T>
struct Listener {
    // Filled in the order heard, so comparing the whole vector checks both the count and the order
    // of notifications.
    std::vector<T> values;
    std::vector<std::pair<T, T>> deltas;
    // Both handlers capture this and are never unsubscribed. The listener must therefore stay at
    // its address, neither copied nor moved, and the event must not be set after the listener is
    // destroyed. Declaring it after its event and setting nothing at scope end keeps to that.
    explicit Listener(IStatefulEvent<T>& event) {
        event.OnValueChanged().Subscribe([this](T v) { values.push_back(v); });
        event.OnValueChangedDelta().Subscribe([this](T before, T after) { deltas.emplace_back(before, after); });
    }
};

// Subscribing must not replay the current value: the listener joins an event already holding false
// and still hears nothing.
TEST(StatefulEvent, StartsWithItsValueAndHasToldNobody) {
    StatefulEvent<bool> shown(false);
    Listener<bool> listener(shown);
    EXPECT_FALSE(shown.Value());
    EXPECT_TRUE(listener.values.empty());
    EXPECT_TRUE(listener.deltas.empty());
}

// The second set changes nothing, yet must be heard as the delta true to true, so listeners cannot
// take a notification as proof of a change.
TEST(StatefulEvent, EverySetNotifiesEvenOfTheSameValue) {
    StatefulEvent<bool> shown(false);
    Listener<bool> listener(shown);
    shown.SetValue(true);
    shown.SetValue(true);
    EXPECT_EQ(listener.values, (std::vector<bool>{true, true}));
    EXPECT_EQ(listener.deltas, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
}

TEST(StatefulEvent, SetWithoutNotifyChangesTheValueQuietly) {
    StatefulEvent<int> level(1);
    Listener<int> listener(level);
    level.SetValueWithoutNotify(5);
    EXPECT_EQ(level.Value(), 5);
    EXPECT_TRUE(listener.values.empty());
    // The delta must start from the quietly stored 5, not from 1, the last value in place before
    // the silent set.
    level.SetValue(6);
    EXPECT_EQ(listener.deltas, (std::vector<std::pair<int, int>>{{5, 6}}));
}

TEST(StatefulEvent, SettingWithNoListenersOfItsOwnIsFine) {
    StatefulEvent<std::string> name("a");
    name.SetValue("b");
    EXPECT_EQ(name.Value(), "b");
}

// A nested set runs to its end inside the outer one. Setting 1 calls the value handler, which sets
// 2; that raises value 2 and delta 1->2 before the outer raise goes on to its own delta. The outer
// delta still says 0->1 although the event by then holds 2, so the pair must be kept per call, not
// reread.
TEST(StatefulEvent, HandlersSeeTheNewStateAndNestedSetsKeepTheOuterValues) {
    StatefulEvent<int> counter(0);
    std::vector<std::string> heard;
    counter.OnValueChanged().Subscribe([&](int v) {
        heard.push_back("value " + std::to_string(v) + " reads " + std::to_string(counter.Value()));
        if (v == 1) counter.SetValue(2);
    });
    counter.OnValueChangedDelta().Subscribe([&](int before, int after) {
        heard.push_back("delta " + std::to_string(before) + "->" + std::to_string(after));
    });
    counter.SetValue(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"value 1 reads 1", "value 2 reads 2", "delta 1->2", "delta 0->1"}));
    EXPECT_EQ(counter.Value(), 2);
}

void NeverSubscribed(int) {}

TEST(StatefulEvent, SubscribeTwiceHearTwiceAndUnsubscribeTheLastOccurrence) {
    StatefulEvent<int> value(0);
    std::string order;
    const ValueHandler<int> a = [&](int) { order += 'a'; };
    const ValueHandler<int> b = [&](int) { order += 'b'; };
    value.OnValueChanged().Subscribe(a);
    value.OnValueChanged().Subscribe(b);
    value.OnValueChanged().Subscribe(a);
    value.SetValue(1);
    EXPECT_EQ(order, "aba");
    // The list is a, b, a. Dropping the last a leaves "ab"; dropping the first would leave "ba",
    // so the order string tells the two apart.
    EXPECT_TRUE(value.OnValueChanged().Unsubscribe(a));
    order.clear();
    value.SetValue(2);
    EXPECT_EQ(order, "ab");
    EXPECT_FALSE(value.OnValueChanged().Unsubscribe(ValueHandler<int>(&NeverSubscribed)));
}

// A raise works on the handlers present when it began. The flag keeps the first handler from
// adding another on the second set, so exactly one late handler exists and late reaches 1.
TEST(StatefulEvent, AHandlerSubscribedDuringARaiseHearsFromTheNextSet) {
    StatefulEvent<int> value(0);
    int late = 0;
    bool added = false;
    value.OnValueChanged().Subscribe([&](int) {
        if (!added) {
            added = true;
            value.OnValueChanged().Subscribe([&](int) { ++late; });
        }
    });
    value.SetValue(1);
    EXPECT_EQ(late, 0);
    value.SetValue(2);
    EXPECT_EQ(late, 1);
}

// ---- Object operations ------------------------------------------------------------------------

struct Derived : StatefulEvent<int> {
    using StatefulEvent<int>::StatefulEvent;
};

TEST(StatefulEvent, EqualsOnlyAnEventOfTheSameTypeWithAnEqualValue) {
    StatefulEvent<int> three(3), alsoThree(3), four(4);
    StatefulEvent<long> longThree(3);
    Derived derivedThree(3);
    const IStatefulEvent<int>& viewOfThree = alsoThree;
    struct Case {
        const char* name;
        bool equal;
        bool expected;
    };
    // The comparisons run while this array is built; the loop below only checks the stored results
    // and names the failing row.
    const Case cases[] = {
        {"SameValue", three.Equals(alsoThree), true},
        {"OtherValue", three.Equals(four), false},
        {"DerivedClass", three.Equals(derivedThree), true},
        {"ThroughTheView", three.Equals(viewOfThree), true},
        {"PointerToOne", three.Equals(&alsoThree), true},
        {"NoObject", three.Equals(nullptr), false},
        {"NullPointer", three.Equals(static_cast<const StatefulEvent<int>*>(nullptr)), false},
        {"PlainValue", three.Equals(3), false},
        {"OtherType", three.Equals(longThree), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.equal, c.expected) << c.name;
    EXPECT_EQ(three.GetHashCode(), alsoThree.GetHashCode());
}

// The hash is the value's own hash minus 1937169414 in 32-bit wrapping arithmetic. For -1000000000
// the sum is -2937169414, below the int range; adding 2^32 gives 1357797882. A change to the
// offset breaks these expectations.
TEST(StatefulEvent, HashIsTheValuesHashPlusTheOffsetWrappingAround) {
    EXPECT_EQ(StatefulEvent<bool>(false).GetHashCode(), -1937169414);
    EXPECT_EQ(StatefulEvent<bool>(true).GetHashCode(), -1937169413);
    EXPECT_EQ(StatefulEvent<int>(1937169414).GetHashCode(), 0);
    EXPECT_EQ(StatefulEvent<int>(-1000000000).GetHashCode(), 1357797882) << "wraps around";
    EXPECT_EQ(StatefulEvent<int>(INT_MAX).GetHashCode(), INT_MAX - 1937169414);
    EXPECT_EQ(StatefulEvent<std::shared_ptr<int>>(nullptr).GetHashCode(), -1937169414) << "nothing held hashes as 0";
    EXPECT_EQ(StatefulEvent<std::optional<int>>(std::nullopt).GetHashCode(), -1937169414);
    EXPECT_EQ(std::hash<StatefulEvent<int>>{}(StatefulEvent<int>(1937169414)), 0u);
}

enum class BannerPosition { Top, Bottom };
// Being in the enum's own namespace lets an unqualified call inside a template find this by
// argument-dependent lookup. The views point at string literals, so they never dangle.
std::string_view ToString(BannerPosition p) { return p == BannerPosition::Top ? "Top" : "Bottom"; }

TEST(StatefulEvent, ToStringIsTheValuesText) {
    EXPECT_EQ(StatefulEvent<bool>(true).ToString(), "True");
    EXPECT_EQ(StatefulEvent<bool>(false).ToString(), "False");
    EXPECT_EQ(StatefulEvent<int>(-3).ToString(), "-3");
    EXPECT_EQ(StatefulEvent<float>(0.5f).ToString(), "0.5");
    EXPECT_EQ(StatefulEvent<std::string>("ready").ToString(), "ready");
    EXPECT_EQ(StatefulEvent<BannerPosition>(BannerPosition::Bottom).ToString(), "Bottom");
    // A held pointer prints what it points to, not its address; an empty one prints as empty text.
    EXPECT_EQ(StatefulEvent<std::shared_ptr<int>>(std::make_shared<int>(7)).ToString(), "7");
    EXPECT_EQ(StatefulEvent<std::shared_ptr<int>>(nullptr).ToString(), "") << "nothing held";
    EXPECT_EQ(StatefulEvent<const int*>(nullptr).ToString(), "");
}

TEST(StatefulEvent, WorksForReferenceLikeValues) {
    auto first = std::make_shared<std::string>("first");
    auto second = std::make_shared<std::string>("second");
    StatefulEvent<std::shared_ptr<std::string>> current(first);
    std::vector<std::pair<std::string, std::string>> deltas;
    current.OnValueChangedDelta().Subscribe(
        [&](std::shared_ptr<std::string> before, std::shared_ptr<std::string> after) {
            // Copies the strings out, so the deltas compare by content; the final check on current
            // compares the pointers themselves. Both pointers must be non-null here.
            deltas.emplace_back(*before, *after);
        });
    current.SetValue(second);
    EXPECT_EQ(deltas, (std::vector<std::pair<std::string, std::string>>{{"first", "second"}}));
    EXPECT_EQ(current.Value(), second);
}

// ---- Across threads ---------------------------------------------------------------------------

TEST(StatefulEventConcurrent, SubscriptionsFromManyThreadsAreNeverLost) {
    StatefulEvent<bool> shown(false);
    std::atomic<int> values{0}, deltas{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                shown.OnValueChanged().Subscribe([&](bool) { ++values; });
                shown.OnValueChangedDelta().Subscribe([&](bool, bool) { ++deltas; });
            }
        });
    // Joining first ensures every subscription is in before the single set: 4 threads times 50
    // rounds gives 200 handlers in each list.
    for (std::thread& t : threads) t.join();
    shown.SetValue(true);
    EXPECT_EQ(values.load(), 200);
    EXPECT_EQ(deltas.load(), 200);
}

TEST(StatefulEventConcurrent, ListenersComeAndGoWhileTheOwnerSets) {
    StatefulEvent<int> value(0);
    std::atomic<bool> stop{false};
    std::atomic<int> heard{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            while (!stop.load()) {
                // The returned handler is the key for removal. Each thread must find its own entry
                // even while the others change the list and the main thread raises it.
                const ValueHandler<int> h = value.OnValueChanged().Subscribe([&](int) { ++heard; });
                EXPECT_TRUE(value.OnValueChanged().Unsubscribe(h));
            }
        });
    // How many of these sets a short-lived handler hears depends on scheduling, so no count is
    // expected of heard here.
    for (int i = 1; i <= 2000; ++i) value.SetValue(i);
    stop = true;
    for (std::thread& t : threads) t.join();
    value.OnValueChanged().Subscribe([&](int) { heard = -1; });
    value.SetValue(0);
    EXPECT_EQ(heard.load(), -1) << "only the one left";
    EXPECT_EQ(value.Value(), 0);
}

}  // namespace
