/*
 * Runs routines from a table of records. Start moves a coroutine into a record, reusing a freed
 * one if it can, and runs its first step; Resume then either ends the routine or arms the record
 * with the wait its promise asks for. The frame loop's three passes walk the table and resume what
 * is due. Finish raises a record's generation, so a handle to an ended routine never reaches the
 * next one in that record. Records point at their owners directly, so an owner's routines must be
 * stopped before it is freed.
 */
#include "Engine/Core/RoutineScheduler.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"

namespace Engine {

// Time sums drift by a few ulps; a wait that is due this close to its end is over.
constexpr double WaitTolerance = 1e-7;

bool RoutineHandle::IsRunning() const {
    const World* world = World::CurrentOrNull();
    return world != nullptr && world->Routines().IsRunning(*this);
}

RoutineScheduler::RoutineScheduler(const TimeState& time, std::function<double()> realtime)
    : time(time), realtime(std::move(realtime)) {}

RoutineScheduler::~RoutineScheduler() {
    for (Record& record : records)
        if (record.coroutine) record.coroutine.destroy();
}

void RoutineScheduler::Reserve(std::size_t count) {
    // One more than asked for, because index 0 marks the empty handle and holds no routine.
    records.reserve(count + 1);
    freeRecords.reserve(records.capacity());
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component& owner) {
    std::uint32_t index;
    if (!freeRecords.empty()) {
        index = freeRecords.back();
        freeRecords.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records.size());
        records.push_back({});
        // Every record can be free at once: ending a routine never grows the free list.
        freeRecords.reserve(records.capacity());
    }
    Record& record = records[index];
    record.coroutine = routine.Release();
    record.owner = &owner;
    record.stopRequested = false;
    ++owner.routineCount;
    ++running;
    // Taken before the first step: if the routine ends in that step, Finish raises the generation
    // and the caller gets an empty handle.
    const RoutineHandle handle{index, record.generation};
    Resume(index);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

// A routine that has been asked to stop already reads as not running, though its frame lives until
// it suspends.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.index == 0 || handle.index >= records.size()) return false;
    const Record& record = records[handle.index];
    return record.generation == handle.generation && record.coroutine && !record.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Record& record = records[handle.index];
    // A routine that stops itself is still on the stack; it is ended when it suspends.
    if (record.resuming)
        record.stopRequested = true;
    else
        Finish(handle.index);
}

void RoutineScheduler::StopAll(const Component& owner) {
    // The owner's count spares a walk over the whole table when it has no routines.
    if (owner.routineCount == 0) return;
    for (std::uint32_t i = 1; i < records.size(); ++i)
        if (records[i].coroutine && records[i].owner == &owner) Stop({i, records[i].generation});
}

void RoutineScheduler::Resume(std::uint32_t index) {
    // Copied out of the table, since the step may move the records while the coroutine runs.
    Routine::Coroutine coroutine = records[index].coroutine;
    records[index].resuming = true;
    coroutine.resume();
    // The step may have started routines and grown the table: look the record up again.
    Record& record = records[index];
    record.resuming = false;
    auto& promise = coroutine.promise();
    // Tested before done(), because a routine that threw is also done and its error would
    // otherwise go unlogged.
    if (promise.error) {
        Log::Exception(promise.error);
        Finish(index);
    } else if (coroutine.done() || record.stopRequested) {
        Finish(index);
    } else {
        Arm(record);
    }
}

void RoutineScheduler::Arm(Record& record) {
    const auto& promise = record.coroutine.promise();
    record.wait = promise.wait;
    // Both marks are kept because the passes differ: waits for a later frame compare frames, while
    // fixed steps, which may run several times in a frame, compare passes.
    record.armedFrame = time.FrameCount();
    record.armedPass = pass;
    // Counted from the moment of suspending: 0.5 s begun at game time 2.0 is due at 2.5, and the
    // overrun of a late frame is not carried into the next wait.
    if (record.wait == WaitKind::GameTime) record.until = time.Time() + promise.seconds;
    if (record.wait == WaitKind::RealTime) record.until = realtime() + promise.seconds;
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Record& record = records[index];
    // The record is emptied and freed before the coroutine is destroyed, since destroying it runs
    // the destructors of the routine's locals, and those may call back into the scheduler.
    Routine::Coroutine coroutine = std::exchange(record.coroutine, {});
    --record.owner->routineCount;
    --running;
    record.owner = nullptr;
    record.wait = WaitKind::None;
    record.stopRequested = false;
    ++record.generation;
    freeRecords.push_back(index);
    coroutine.destroy();
}

bool RoutineScheduler::IsDue(Record& record, WaitKind passKind) {
    if (!record.coroutine || record.resuming || record.stopRequested) return false;
    // A wait armed while pass is 7 is due from pass 8 on, so an EndOfFrame begun during an update
    // still ends in the same frame.
    if (passKind != WaitKind::NextFrame) return record.wait == passKind && record.armedPass < pass;
    // The pass after Update also serves timed and condition waits; none of them may end in the
    // frame it began, even a wait of 0 seconds.
    if (record.armedFrame >= time.FrameCount()) return false;
    switch (record.wait) {
        case WaitKind::NextFrame: return true;
        case WaitKind::GameTime: return time.Time() + WaitTolerance >= record.until;
        case WaitKind::RealTime: return realtime() + WaitTolerance >= record.until;
        case WaitKind::Condition: {
            const auto& promise = record.coroutine.promise();
            return promise.condition(promise.conditionState);
        }
        default: return false;
    }
}

void RoutineScheduler::RunPass(WaitKind passKind) {
    ++pass;
    // Routines started during the pass are armed with this pass and wait for a later one.
    const auto count = static_cast<std::uint32_t>(records.size());
    // Routines resume in record order, which is not the order they were started in once freed
    // records are reused. Those that end during the pass are skipped, as their record holds no
    // coroutine.
    for (std::uint32_t i = 1; i < count; ++i) {
        bool due;
        try {
            due = IsDue(records[i], passKind);
        } catch (...) {
            Log::Exception(std::current_exception());  // a failing condition ends its routine
            Finish(i);
            continue;
        }
        if (due) Resume(i);
    }
}

void RoutineScheduler::ResumeFixedStep() { RunPass(WaitKind::NextFixedStep); }
void RoutineScheduler::ResumeAfterUpdate() { RunPass(WaitKind::NextFrame); }
void RoutineScheduler::ResumeEndOfFrame() { RunPass(WaitKind::EndOfFrame); }

}  // namespace Engine
