// Random draws behind an injectable source: each scene tree owns a seeded one (see SceneTree::random), tests
// script their own.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace rk {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in [0, 1).
    virtual double nextReal01() = 0;
    // Uniform over all 64-bit values.
    virtual std::uint64_t nextU64() = 0;
};

// 64-bit Mersenne Twister; the same seed gives the same draws on every machine.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    double nextReal01() override;
    std::uint64_t nextU64() override { return engine_(); }

private:
    std::mt19937_64 engine_;
};

// Plays back the given reals in order and starts over at the end; nextU64 scales the same reals to 64 bits, so
// randInt(a, b) on a scripted r yields a + floor(r * (b - a + 1)). Values are clamped into [0, 1).
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> reals);
    double nextReal01() override;
    std::uint64_t nextU64() override;
    std::size_t drawsTaken() const { return taken_; }

private:
    std::vector<double> reals_;
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
};

// A seed taken from the high-resolution clock.
std::uint64_t clockSeed();

// Uniform real in [a, b].
double randReal(RandomSource& src, double a, double b);
// A uniform real in [a, b] rounded to the nearest whole number, halves away from zero: the two end values get
// half the weight of the values between.
std::int64_t roundDraw(RandomSource& src, double a, double b);
// A uniform real in [a, b] cut toward zero: values equally likely, except that across zero 0 gets double weight.
std::int64_t cutDraw(RandomSource& src, double a, double b);
// Uniform whole number in [a, b], both included (the bounds in either order).
std::int64_t randInt(RandomSource& src, std::int64_t a, std::int64_t b);
// True with probability p (never for p <= 0, always for p >= 1).
bool randChance(RandomSource& src, double p);

}  // namespace rk
