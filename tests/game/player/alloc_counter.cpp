// Counting replacements of the global allocation functions for the player's test program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace game::testing {
std::atomic<long> gAllocations{0};
long allocationCount() { return gAllocations.load(); }
}  // namespace game::testing

void* operator new(std::size_t n) {
    ++game::testing::gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
