// Counting replacements of the global allocation functions, active while an AllocCounter runs.
#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// A number rather than a flag, so counters may overlap: counting goes on until the last one stops.
std::atomic<int> gRunning{0};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (gRunning.load(std::memory_order_relaxed) > 0) gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace rk::test {

AllocCounter::AllocCounter() : start_(gAllocations.load()) { ++gRunning; }

AllocCounter::~AllocCounter() { stop(); }

// The total is never reset; a counter started at 40 reads 3 when it reaches 43.
long AllocCounter::count() const { return stopped_ >= 0 ? stopped_ : gAllocations.load() - start_; }

long AllocCounter::stop() {
    // Only the first stop lowers gRunning, so the destructor may follow an explicit stop().
    if (stopped_ < 0) {
        stopped_ = gAllocations.load() - start_;
        --gRunning;
    }
    return stopped_;
}

}  // namespace rk::test
