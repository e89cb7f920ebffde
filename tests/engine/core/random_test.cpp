// Random draws: the rounding and cutting odds over many seeded draws, ranges, scripted sources, trees' sources.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"

namespace rk {
namespace {

// Checks the random helpers in two ways: by the share of each result over many seeded draws, and
// by exact results from a scripted source. The helpers take their source as an argument, so a test
// chooses between a seeded generator and a fixed list of values. Fixed seeds make the statistical
// tests repeat exactly from run to run. The last test checks which source a node gets from its
// tree.
constexpr int kDraws = 200000;

// Returns the share of each value that came up. A value that was not drawn has no entry, so the
// size of the map is the number of distinct results.
template <class Draw>
std::map<std::int64_t, double> frequencies(Draw draw) {
    std::map<std::int64_t, int> counts;
    for (int i = 0; i < kDraws; ++i) ++counts[draw()];
    std::map<std::int64_t, double> f;
    for (auto [v, c] : counts) f[v] = static_cast<double>(c) / kDraws;
    return f;
}

// About four standard deviations for these sample sizes.
constexpr double kTolerance = 0.005;

TEST(Random, RoundDrawGivesTheEndValuesHalfWeight) {
    SeededRandom src(1234);
    auto f = frequencies([&] { return roundDraw(src, 0, 4); });
    // The size is checked before any lookup, because reading a missing key with [] would add it.
    ASSERT_EQ(f.size(), 5u);
    // The draw is a real number from 0 to 4, rounded. Only [0, 0.5) gives 0, a share of 0.5 / 4 =
    // 0.125, while 1 takes [0.5, 1.5), a share of 0.25.
    EXPECT_NEAR(f[0], 0.125, kTolerance);
    EXPECT_NEAR(f[1], 0.25, kTolerance);  // "1 one time in four"
    EXPECT_NEAR(f[2], 0.25, kTolerance);
    EXPECT_NEAR(f[3], 0.25, kTolerance);
    EXPECT_NEAR(f[4], 0.125, kTolerance);
    auto g = frequencies([&] { return roundDraw(src, 0, 3); });
    EXPECT_NEAR(g[2], 1.0 / 3, kTolerance);  // "2 one time in three"
    EXPECT_NEAR(g[0], 1.0 / 6, kTolerance);
}

TEST(Random, CutDrawGivesZeroDoubleWeightAcrossZero) {
    SeededRandom src(99);
    auto f = frequencies([&] { return cutDraw(src, -3, 3); });
    ASSERT_EQ(f.size(), 5u) << "-3 and 3 need the exact end of the range";
    // Cutting towards zero sends everything between -1 and 1 to 0, which is 2 of the 6 units in
    // the range; -2 gets only the one unit from -3 to -2.
    EXPECT_NEAR(f[0], 2.0 / 6, kTolerance);
    for (std::int64_t v : {-2, -1, 1, 2}) EXPECT_NEAR(f[v], 1.0 / 6, kTolerance) << v;
    // Away from zero every value is equally likely.
    auto g = frequencies([&] { return cutDraw(src, 0, 4); });
    ASSERT_EQ(g.size(), 4u);
    for (std::int64_t v = 0; v < 4; ++v) EXPECT_NEAR(g[v], 0.25, kTolerance) << v;
}

TEST(Random, RandIntIsUniformAndIncludesBothEnds) {
    SeededRandom src(7);
    auto f = frequencies([&] { return randInt(src, -2, 2); });
    ASSERT_EQ(f.size(), 5u);
    for (auto [v, p] : f) EXPECT_NEAR(p, 0.2, kTolerance) << v;
    // A range of one value is valid and returns that value.
    EXPECT_EQ(randInt(src, 5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t v = randInt(src, 100000, 2147483647);
        ASSERT_GE(v, 100000);
        ASSERT_LE(v, 2147483647);
    }
    // This range holds 2^64 values, a count that does not fit in 64 bits. The result is ignored;
    // the call only has to return.
    const std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    const std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    (void)randInt(src, lo, hi);  // the full range needs no rejection loop
    EXPECT_GE(randInt(src, 9, 3), 3) << "bounds in either order";
}

TEST(Random, RealsStayInRangeAndChancesHoldTheirOdds) {
    SeededRandom src(5);
    int hits = 0;
    for (int i = 0; i < kDraws; ++i) {
        const double r = randReal(src, -1.5, 2.5);
        ASSERT_GE(r, -1.5);
        ASSERT_LE(r, 2.5);
        if (randChance(src, 0.3)) ++hits;
    }
    EXPECT_NEAR(static_cast<double>(hits) / kDraws, 0.3, kTolerance);
    // The ends are exact, not just likely: a chance of 0 fails on every draw here and a chance of
    // 1 succeeds on every one.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FALSE(randChance(src, 0));
        ASSERT_TRUE(randChance(src, 1));
    }
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
    SeededRandom a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.nextU64(), b.nextU64());
    a.seed(1);
    b.seed(1);
    EXPECT_EQ(randReal(a, 0, 1), randReal(b, 0, 1));
}

TEST(Random, ScriptedSourceDrivesTheDraws) {
    // The four values repeat in order, and each helper call below takes exactly one, so adding or
    // removing a call shifts all later results.
    ScriptedRandom script({0.0, 0.5, 0.124, 0.99});
    EXPECT_EQ(roundDraw(script, 0, 4), 0);
    EXPECT_EQ(roundDraw(script, 0, 4), 2);   // 2.0
    EXPECT_EQ(roundDraw(script, 0, 4), 0);   // 0.496
    EXPECT_EQ(roundDraw(script, 0, 4), 4);   // 3.96
    // The value is -3 + 6 * r before cutting: 0.124 gives -2.256, cut to -2, and 0.99 gives 2.94,
    // cut to 2.
    EXPECT_EQ(cutDraw(script, -3, 3), -3);   // -3.0
    EXPECT_EQ(cutDraw(script, -3, 3), 0);    // 0.0
    EXPECT_EQ(cutDraw(script, -3, 3), -2);   // -2.256
    EXPECT_EQ(cutDraw(script, -3, 3), 2);    // 2.94
    // Ten values over [0, 1): 0.124 * 10 = 1.24 gives 1, and 0.99 * 10 = 9.9 gives 9.
    EXPECT_EQ(randInt(script, 0, 9), 0);
    EXPECT_EQ(randInt(script, 0, 9), 5);
    EXPECT_EQ(randInt(script, 0, 9), 1);
    EXPECT_EQ(randInt(script, 0, 9), 9);
    EXPECT_TRUE(randChance(script, 0.1));    // 0.0 < 0.1
    EXPECT_FALSE(randChance(script, 0.5));   // 0.5 is not below 0.5
    EXPECT_EQ(script.drawsTaken(), 14u);
    // Values outside [0, 1) are clamped into it.
    ScriptedRandom wild({-1.0, 7.0});
    EXPECT_EQ(wild.nextReal01(), 0.0);
    // The upper end is excluded, so 7.0 becomes a value just below 1.
    EXPECT_LT(wild.nextReal01(), 1.0);
}

// Each tree owns its source: reseeding or scripting one leaves every other tree, and nodes outside a tree, alone.
TEST(Random, EachTreeOwnsItsSource) {
    SceneTree a, b;
    Node* inA = a.root()->addChild(std::make_unique<Node>("n"));
    Node* inB = b.root()->addChild(std::make_unique<Node>("n"));
    Node loose("loose");
    a.seedRandom(77);
    // Nodes get their source through the tree they are in, so reseeding the tree changes what
    // randomOf gives for this node.
    const double first = randReal(randomOf(*inA), 0, 1);
    a.seedRandom(77);
    EXPECT_EQ(randReal(randomOf(*inA), 0, 1), first) << "reseeding replays the stream";

    ScriptedRandom script({0.25});
    b.setRandomSource(&script);
    EXPECT_EQ(&randomOf(*inB), &script);
    EXPECT_EQ(&randomOf(*inA), &a.random()) << "scripting one tree leaves the other on its own";
    EXPECT_NE(&randomOf(loose), &script);
    EXPECT_NE(&randomOf(loose), &a.random());
    // The script was declared after the trees and is destroyed before them, so b lets go of it
    // here. b then has a source of its own again, not a's.
    b.setRandomSource(nullptr);
    EXPECT_NE(&b.random(), &script);
    EXPECT_NE(&b.random(), &a.random());
}

}  // namespace
}  // namespace rk
