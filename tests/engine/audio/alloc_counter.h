// Counts operator new calls while a counter is alive (the replacement operators live in alloc_counter.cpp).
#pragma once

namespace rk::test {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    // Stops counting; the number of allocations seen.
    long stop();
};

}  // namespace rk::test
