#pragma once
// The world's table of running routines and the passes of the frame that resume them.
// Game code starts and stops routines through Component; only the world drives the passes.
#include <cstddef>
#include <functional>
#include <vector>

#include "Engine/Core/Routine.h"

namespace Engine {

class Component;
class TimeState;

class RoutineScheduler {
public:
    RoutineScheduler(const TimeState& time, std::function<double()> realtime);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once; the handle is empty when the routine ended in that step.
    RoutineHandle Start(Routine routine, Component& owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    int RunningCount() const { return running; }
    // Room for `count` routines running at once, so that starting and ending them takes nothing
    // from the heap: made when a level is built, for the busiest moment its play can bring.
    void Reserve(std::size_t count);

    void ResumeFixedStep();
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();

private:
    struct Record {
        Routine::Coroutine coroutine;
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        WaitKind wait = WaitKind::None;
        double until = 0;
        int armedFrame = 0;
        std::uint64_t armedPass = 0;
        bool resuming = false;
        bool stopRequested = false;
    };

    bool IsDue(Record& record, WaitKind pass);
    void Resume(std::uint32_t index);
    void Arm(Record& record);
    void Finish(std::uint32_t index);
    void RunPass(WaitKind pass);

    const TimeState& time;
    std::function<double()> realtime;
    std::vector<Record> records{Record{}};  // index 0 stays empty so that an empty handle is null
    std::vector<std::uint32_t> freeRecords;
    std::uint64_t pass = 0;
    int running = 0;
};

}  // namespace Engine
