// Replacement global operator new/delete that count allocations for the no-allocation checks.
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Replaces the program-wide allocation operators with malloc-based ones that add to a shared
// counter only while `gCounting` is set.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    // `malloc(0)` may return null, which would look like a failure here, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace rk::test {

AllocationCount::AllocationCount() {
    // Reset before counting starts, so earlier totals don't carry over.
    gAllocations = 0;
    gCounting = true;
}
AllocationCount::~AllocationCount() { gCounting = false; }
long AllocationCount::stop() {
    gCounting = false;
    return gAllocations.load();
}

}  // namespace rk::test
