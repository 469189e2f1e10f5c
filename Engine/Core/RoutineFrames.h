#pragma once
// Routine frames made ahead, while a level is built, for the busiest moment its play can bring.
//
// Each routine added is built and never started (making a routine makes only its frame; its body
// does not run), and all are held until this ends. They hold their frames at once, so FramePool
// then keeps that many frames of each size on top of those already running: when play starts as
// many routines at once, none takes a frame from the heap.
#include <cstddef>
#include <utility>
#include <vector>

#include "Engine/Core/Routine.h"

namespace Engine {

class RoutineFrames {
public:
    explicit RoutineFrames(std::size_t expected = 0) { held.reserve(expected); }

    void Add(Routine routine) { held.push_back(std::move(routine)); }
    // How many were made: routines that may run at once beyond those running now.
    std::size_t Count() const { return held.size(); }

private:
    std::vector<Routine> held;
};

}  // namespace Engine
