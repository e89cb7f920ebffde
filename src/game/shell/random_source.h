// The random draws the shell makes, behind an interface so tests can seed or script them
// (stand-in until the engine's random source lands).
#pragma once

#include <cstdint>
#include <random>

namespace game {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in [a, b].
    virtual double randReal(double a, double b) = 0;
};

// A uniform real in [a, b] rounded to the nearest whole number, halves away from zero: the two end values come
// half as often as each value between them.
int roundDraw(RandomSource& random, int a, int b);

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    double randReal(double a, double b) override;

private:
    std::mt19937_64 engine_;
};

}  // namespace game
