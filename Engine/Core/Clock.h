#pragma once
// Where real time comes from. The window loop reads the steady clock; tests and headless runs use
// a manual clock that advances only when a frame is stepped, so their real-time waits repeat exactly.
#include <chrono>

namespace Engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since some fixed point; never goes backwards.
    virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
public:
    double Now() const override { return now; }
    void Advance(double seconds) { now += seconds; }

private:
    double now = 0;
};

}  // namespace Engine
