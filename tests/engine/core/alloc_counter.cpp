// Counting replacements of the global allocation functions for the core test program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace rk::testing_support {
std::atomic<long> gAllocations{0};
long allocationCount() { return gAllocations.load(); }
}  // namespace rk::testing_support

void* operator new(std::size_t n) {
    ++rk::testing_support::gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
