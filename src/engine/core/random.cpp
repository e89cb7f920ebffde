// The random sources and the draw conventions.
#include "engine/core/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/convert.h"

namespace rk {
namespace {

// Saturating conversion of an already whole real.
std::int64_t wholeToInt(double x) {
    if (!(x == x)) return 0;  // NaN
    constexpr double lo = -9223372036854775808.0;
    constexpr double hi = 9223372036854775807.0;
    if (x <= lo) return std::numeric_limits<std::int64_t>::min();
    if (x >= hi) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(x);
}

}  // namespace

double SeededRandom::nextReal01() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

ScriptedRandom::ScriptedRandom(std::vector<double> reals) : reals_(std::move(reals)) {
    if (reals_.empty()) reals_.push_back(0.0);
    for (double& r : reals_) r = std::clamp(r, 0.0, std::nextafter(1.0, 0.0));
}

double ScriptedRandom::nextReal01() {
    const double r = reals_[next_];
    next_ = (next_ + 1) % reals_.size();
    ++taken_;
    return r;
}

std::uint64_t ScriptedRandom::nextU64() {
    // The top 53 bits carry the real exactly.
    return static_cast<std::uint64_t>(nextReal01() * 0x1.0p53) << 11;
}

std::uint64_t clockSeed() {
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

double randReal(RandomSource& src, double a, double b) { return a + (b - a) * src.nextReal01(); }

std::int64_t roundDraw(RandomSource& src, double a, double b) { return wholeToInt(roundHalfAway(randReal(src, a, b))); }

std::int64_t cutDraw(RandomSource& src, double a, double b) { return wholeToInt(cutTowardZero(randReal(src, a, b))); }

std::int64_t randInt(RandomSource& src, std::int64_t a, std::int64_t b) {
    if (a > b) std::swap(a, b);
    const std::uint64_t span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
    if (span == 0) return a;
    if (span == std::numeric_limits<std::uint64_t>::max()) return static_cast<std::int64_t>(src.nextU64());
    const std::uint64_t range = span + 1;
    // Divide the largest whole multiple of the range evenly and redraw above it: exactly uniform, and a draw
    // u = r * 2^64 maps to floor(r * range).
    const std::uint64_t bucket = std::numeric_limits<std::uint64_t>::max() / range +
                                 (std::numeric_limits<std::uint64_t>::max() % range == range - 1 ? 1 : 0);
    const std::uint64_t limit = bucket * range;  // wraps to 0 when the range divides 2^64
    for (;;) {
        const std::uint64_t u = src.nextU64();
        if (limit == 0 || u < limit) return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + u / bucket);
    }
}

bool randChance(RandomSource& src, double p) { return src.nextReal01() < p; }

}  // namespace rk
