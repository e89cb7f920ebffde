// AllocCounter: counts the program's calls of the global operator new while it runs (no-allocation checks).
#pragma once

namespace rk::test {

// The replacement operators live beside this class. Every test program links them (they stand in the support
// library for the standard ones), but they count only while a counter runs, so a program that never makes one
// allocates as usual. Array forms count too; the aligned forms are not counted.
class AllocCounter {
public:
    AllocCounter();
    ~AllocCounter();
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    // Allocations since this counter started, on every thread.
    long count() const;
    // Stops counting and returns the count so far; later allocations are not counted.
    long stop();

private:
    long start_ = 0;
    long stopped_ = -1;
};

}  // namespace rk::test
