// The system clock.
#include "engine/core/clock.h"

namespace rk {
namespace {

SystemClock& theSystemClock() {
    static SystemClock c;
    return c;
}
// Starts the system clock with the program rather than at its first reading.
[[maybe_unused]] const bool kClockStarted = (theSystemClock(), true);

}  // namespace

std::uint64_t SystemClock::ticksUsec() const {
    const auto d = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

std::int64_t SystemClock::unixTime() const {
    const auto d = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}

const Clock& systemClock() { return theSystemClock(); }

}  // namespace rk
