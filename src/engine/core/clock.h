// Injectable clocks: monotonic ticks since start and wall-clock Unix seconds; game code reads time only through
// its scene tree's clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace rk {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic microseconds since the clock's start.
    virtual std::uint64_t ticksUsec() const = 0;
    std::uint64_t ticksMsec() const { return ticksUsec() / 1000; }
    // Wall-clock seconds since 1970-01-01 UTC.
    virtual std::int64_t unixTime() const = 0;
};

// The real clocks; ticks count from construction (the program's own, systemClock(), is made at program start).
class SystemClock : public Clock {
public:
    SystemClock() : start_(std::chrono::steady_clock::now()) {}
    std::uint64_t ticksUsec() const override;
    std::int64_t unixTime() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when told to, for tests and replays.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::uint64_t usec = 0, std::int64_t unixSeconds = 0) : usec_(usec), unix_(unixSeconds) {}
    std::uint64_t ticksUsec() const override { return usec_; }
    std::int64_t unixTime() const override { return unix_; }
    void setTicksUsec(std::uint64_t usec) { usec_ = usec; }
    void advanceUsec(std::uint64_t usec) { usec_ += usec; }
    void advanceMsec(std::uint64_t msec) { usec_ += msec * 1000; }
    void setUnixTime(std::int64_t seconds) { unix_ = seconds; }

private:
    std::uint64_t usec_;
    std::int64_t unix_;
};

// The program's system clock, started with the program; a scene tree reads it unless given its own
// (SceneTree::setClock).
const Clock& systemClock();

}  // namespace rk
