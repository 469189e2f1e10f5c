#include "Scripts/Services/ActionQueue.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace Services::ActionQueue {

namespace {

// ---- Lanes ------------------------------------------------------------------------------------

struct Entry {
    std::uint64_t run = 0;
    std::function<void()> action;
};

// A lane is a list of chunks: its thread appends at the tail chunk, the main thread takes from the
// head chunk and hands a chunk back once it has taken all of it.
constexpr std::size_t CHUNK_ENTRIES = 256;

struct Chunk {
    Entry entries[CHUNK_ENTRIES];
    Chunk* next = nullptr;  // written before the first entry of the next chunk is published
};

// One thread's queue at a time (a lane left by an ending thread is taken over by the next new one).
// The counts, the producer's side and the main thread's side sit on cache lines of their own.
struct Lane {
    detail::LaneCounts counts;
    // The producer's.
    alignas(64) Chunk* tail;
    std::size_t tailIndex = 0;
    std::uint64_t written = 0;
    std::uint64_t run = 0;          // none yet: the counter starts at 1
    std::atomic<bool> left{false};  // its thread has ended: the lane waits for another
    // The main thread's.
    alignas(64) Chunk* head;
    std::size_t headIndex = 0;
    std::uint64_t limit = 0;  // the end of the running pass in this lane

    explicit Lane(Chunk* first) : tail(first), head(first) {}
};

// Runs come from here. A lane takes a new one only when the counter has moved past its own.
std::atomic<std::uint64_t> runCounter{1};

// Never destroyed: threads may still queue while the program ends.
struct Registry {
    std::mutex lock;  // guards adding and taking over lanes, and the spare chunks
    Lane* lanes[detail::MAX_LANES + 1] = {};  // and the shared one; counted in detail::laneCount
    std::vector<Chunk*> spareChunks;
    // The lane shared by threads without one of their own, and by threads that are ending.
    std::mutex sharedLock;
    Lane* shared = nullptr;
};

Registry& TheRegistry() {
    static Registry& registry = *new Registry;
    return registry;
}

// Taken chunks wait for the next lane that fills one, so that a steady stream of actions asks for no
// memory; beyond this many (2.5 MiB, a burst of 65,536 actions) they go back.
constexpr std::size_t SPARE_CHUNKS = 256;

Chunk* TakeChunk() {
    Registry& registry = TheRegistry();
    {
        std::lock_guard guard(registry.lock);
        if (!registry.spareChunks.empty()) {
            Chunk* chunk = registry.spareChunks.back();
            registry.spareChunks.pop_back();
            return chunk;
        }
    }
    return new Chunk;
}

void GiveChunk(Chunk* chunk) {
    chunk->next = nullptr;
    Registry& registry = TheRegistry();
    {
        std::lock_guard guard(registry.lock);
        if (registry.spareChunks.size() < SPARE_CHUNKS) {
            registry.spareChunks.push_back(chunk);
            return;
        }
    }
    delete chunk;
}

// Under the registry's lock: a new lane, visible to the main thread once it is counted.
Lane* AddLane(Registry& registry) {
    const int count = detail::laneCount.load(std::memory_order_relaxed);
    auto* lane = new Lane(new Chunk);
    registry.lanes[count] = lane;
    detail::laneCounts[count].store(&lane->counts, std::memory_order_relaxed);
    detail::laneCount.store(count + 1, std::memory_order_release);
    return lane;
}

// A lane whose thread has ended, or a new one; none when every lane is taken.
Lane* TakeLane() {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const int count = detail::laneCount.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        Lane* lane = registry.lanes[i];
        // Acquire: what the ended thread wrote to the lane is the new thread's to continue.
        if (lane != registry.shared && lane->left.load(std::memory_order_acquire)) {
            lane->left.store(false, std::memory_order_relaxed);
            return lane;
        }
    }
    const int own = count - (registry.shared != nullptr ? 1 : 0);
    return own < detail::MAX_LANES ? AddLane(registry) : nullptr;
}

Lane& SharedLane() {
    Registry& registry = TheRegistry();
    {
        std::lock_guard guard(registry.lock);
        if (registry.shared == nullptr) registry.shared = AddLane(registry);
    }
    return *registry.shared;
}

// The calling thread's lane. Trivially destroyed, so that a push from another thread-local's
// destructor as the thread ends still finds it (and goes to the shared lane).
struct ThreadLane {
    Lane* own;
    bool asked;   // a lane was asked for (own stays empty when none was left)
    bool ending;  // the lane was left: push to the shared lane from now on
};
constinit thread_local ThreadLane threadLane{};

struct LaneLeaving {
    ~LaneLeaving() {
        // Release: everything this thread wrote to the lane is there for whoever takes it over.
        if (threadLane.own) threadLane.own->left.store(true, std::memory_order_release);
        threadLane.own = nullptr;
        threadLane.ending = true;
    }
};

[[gnu::noinline]] void AskForLane() {
    static thread_local LaneLeaving leaving;
    threadLane.asked = true;
    threadLane.own = TakeLane();
}

// The producer's side: one lane, one producer at a time.
void Append(Lane& lane, std::function<void()>&& action) {
    // Whatever another lane appended before this call began carries a run at most the counter's
    // value seen here: renewing when the counter has moved keeps this action behind it.
    if (runCounter.load(std::memory_order_relaxed) != lane.run) [[unlikely]]
        lane.run = runCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    if (lane.tailIndex == CHUNK_ENTRIES) [[unlikely]] {
        Chunk* next = TakeChunk();
        lane.tail->next = next;
        lane.tail = next;
        lane.tailIndex = 0;
    }
    Entry& entry = lane.tail->entries[lane.tailIndex++];
    entry.run = lane.run;
    entry.action = std::move(action);
    lane.counts.published.store(++lane.written, std::memory_order_release);
}

// ---- The main thread's side -------------------------------------------------------------------

// The entry `ahead` places past the lane's head; it must be published.
Entry& EntryAt(Lane& lane, std::uint64_t ahead) {
    Chunk* chunk = lane.head;
    std::uint64_t index = lane.headIndex + ahead;
    for (; index >= CHUNK_ENTRIES; index -= CHUNK_ENTRIES) chunk = chunk->next;
    return chunk->entries[index];
}

// The head entry, once the chunk before it has been handed back.
Entry& Head(Lane& lane) {
    if (lane.headIndex == CHUNK_ENTRIES) {
        Chunk* done = lane.head;
        lane.head = done->next;
        lane.headIndex = 0;
        GiveChunk(done);
    }
    return lane.head->entries[lane.headIndex];
}

std::function<void()> TakeHead(Lane& lane) {
    std::function<void()> action;
    action.swap(Head(lane).action);
    ++lane.headIndex;
    ++lane.counts.taken;
    return action;
}

// The lanes counted so far; the count's acquire makes each lane's first chunk visible.
template <class Visit>
void ForEachLane(int count, Visit visit) {
    Registry& registry = TheRegistry();
    for (int i = 0; i < count; ++i) visit(*registry.lanes[i]);
}

std::uint64_t Published(const Lane& lane) { return lane.counts.published.load(std::memory_order_acquire); }

// Sets each lane's limit to what it had published when the pass began, and returns the run at
// which the pass stops. Reading the lanes one after another, an action seen in a later lane may
// follow one that an earlier lane published just after it was read. Read again, every such
// action shows: each lane's first action beyond its limit bounds the pass, so nothing runs ahead
// of an action that came first.
std::uint64_t BeginPass(int& count) {
    const int before = detail::laneCount.load(std::memory_order_acquire);
    ForEachLane(before, [](Lane& lane) { lane.limit = Published(lane); });
    count = detail::laneCount.load(std::memory_order_acquire);
    std::uint64_t end = std::numeric_limits<std::uint64_t>::max();
    int index = 0;
    ForEachLane(count, [&](Lane& lane) {
        const std::uint64_t taken = lane.counts.taken;
        if (index++ >= before) lane.limit = taken;  // added since: nothing of it in this pass
        if (Published(lane) > lane.limit) end = std::min(end, EntryAt(lane, lane.limit - taken).run);
    });
    return end;
}

// The lane whose next action has the lowest run below `end`, if any.
Lane* NextLane(int count, std::uint64_t end) {
    Lane* next = nullptr;
    std::uint64_t lowest = end;
    ForEachLane(count, [&](Lane& lane) {
        if (lane.counts.taken == lane.limit) return;
        const std::uint64_t run = Head(lane).run;
        if (run < lowest) {
            lowest = run;
            next = &lane;
        }
    });
    return next;
}

}  // namespace

void Push(std::function<void()>&& action) {
    if (!threadLane.asked && !threadLane.ending) [[unlikely]]
        AskForLane();
    if (threadLane.own) [[likely]]
        return Append(*threadLane.own, std::move(action));
    Registry& registry = TheRegistry();
    Lane& shared = SharedLane();
    std::lock_guard guard(registry.sharedLock);
    Append(shared, std::move(action));
}

void RunPass() {
    int count = 0;
    const std::uint64_t end = BeginPass(count);
    while (Lane* lane = NextLane(count, end)) {
        // A run's actions follow each other in its lane: take them without looking elsewhere.
        const std::uint64_t run = Head(*lane).run;
        do {
            // Taken out first, so that nothing the action does can destroy it while it runs.
            std::function<void()> action = TakeHead(*lane);
            action();
        } while (lane->counts.taken < lane->limit && Head(*lane).run == run);
    }
}

void DropAll() {
    ForEachLane(detail::laneCount.load(std::memory_order_acquire), [](Lane& lane) {
        const std::uint64_t published = Published(lane);
        while (lane.counts.taken < published) TakeHead(lane);
        lane.limit = lane.counts.taken;
    });
}

}  // namespace Services::ActionQueue
