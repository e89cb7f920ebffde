// Level 9, the colosseum, from its real files: the ten timed waves, the escape chat at the seventh, a door that
// forestalls it, and the stadium showdown that brings the two bosses.
#include "arena_fixture.h"

namespace game {
namespace {

using testing::ArenaRun;

constexpr std::string_view kEscape = "Escape from the colosseum!";

// Live rioters of phase file `k` (ids 91000 + 100 k onwards).
std::size_t phase(const ArenaRun& r, int k) { return r.fromIds(91000 + 100 * k, 91099 + 100 * k).size(); }

TEST(LevelNineFiles, PassTheValidator) { EXPECT_EQ(testing::validatorProblems(9), ""); }

TEST(LevelNineWaves, TenWavesTenSecondsApartPhaseFiveFirstThenOneToNineAndTheEscapeChatAtTheSeventh) {
    ArenaRun r(9);
    r.run(9.9);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(phase(r, k), 0u);
    r.run(0.2);
    const std::size_t five = phase(r, 5);
    EXPECT_GT(five, 0u) << "the first wave is phase 5";
    // The first phase-5 wave falls, so its ids are free again for the second.
    for (testing::CapitolUnit* u : r.fromIds(91500, 91599)) {
        r.level->registry.remove(u->instanceId());
        u->queueFree();
    }
    r.run(0.1);
    // Ticks 2 to 10 bring phases 1 to 9.
    for (int k = 1; k <= 9; ++k) {
        r.run(10);
        EXPECT_GT(phase(r, k), 0u) << "phase " << k;
        if (k == 6) {
            EXPECT_EQ(r.chat(), kEscape);
            EXPECT_EQ(r.story->storySlot(18), 1);
        }
    }
    EXPECT_EQ(phase(r, 5), five) << "phase 5 comes twice";
    EXPECT_EQ(r.story->romeCounter, 10);
    r.run(10);
    EXPECT_EQ(r.story->romeCounter, 11);
    EXPECT_TRUE(r.player->LevelTimer->isStopped()) << "the eleventh tick ends the waves";
    std::size_t total = 0;
    for (int k = 1; k <= 9; ++k) total += phase(r, k);
    r.run(30);
    EXPECT_EQ(r.story->romeCounter, 11);
    std::size_t after = 0;
    for (int k = 1; k <= 9; ++k) after += phase(r, k);
    EXPECT_EQ(after, total) << "no further file";
}

TEST(LevelNineWaves, ADoorTouchedBeforeTheSeventhWaveForestallsTheEscapeChat) {
    ArenaRun r(9);
    r.run(0.5);
    // The escape tunnel's door stands due south of the start, on the arena's south edge.
    r.walkSouth({4500, 5480}, 2);
    EXPECT_EQ(r.story->storySlot(18), 1) << "a door touched on level 9";
    EXPECT_GT(r.player->position().y, 6000) << "and walked through to the far side";
    r.run(70);
    EXPECT_GE(r.story->romeCounter, 7);
    EXPECT_NE(r.chat(), kEscape);
}

TEST(LevelNineWaves, AClientCountsButLoadsNothingAndShowsNoChat) {
    ArenaRun r(9, kClient, 1);
    for (int i = 0; i < 11; ++i) r.story->doRome();
    r.run(0.1);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(phase(r, k), 0u);
    EXPECT_EQ(r.story->storySlot(18), 0);
}

TEST(LevelNineShowdown, TheStadiumGateBringsBothBossesOnce) {
    ArenaRun r(9);
    r.run(0.5);
    r.walkSouth({5992, 10220}, 1.5);
    EXPECT_EQ(r.story->storySlot(31), 1);
    EXPECT_GT(r.player->position().y, 11700) << "in the stadium";
    const auto bosses = r.fromIds(99001, 99002);
    ASSERT_EQ(bosses.size(), 2u);
    EXPECT_EQ(bosses[0]->c.enemyType + bosses[1]->c.enemyType, 50 + 61);
    // Both fall; the gate touched again brings nobody back.
    for (testing::CapitolUnit* b : bosses) {
        r.level->registry.remove(b->instanceId());
        b->queueFree();
    }
    r.walkSouth({5992, 10220}, 1.5);
    EXPECT_TRUE(r.fromIds(99001, 99002).empty());
}

}  // namespace
}  // namespace game
