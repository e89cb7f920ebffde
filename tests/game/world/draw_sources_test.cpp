// Where world objects take their draws from: the level scene's source when it has one, else its tree's; two
// levels in two trees never share a source.
#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "engine/core/random.h"
#include "game/level/level_random.h"
#include "game/world/effects.h"

namespace game::testing {
namespace {

constexpr rk::Vec2 kAt{400, 300};

TEST(DrawSources, WorldObjectsDrawFromTheirLevelsSourceThenTheirTrees) {
    rk::ScriptedRandom levelDraws({0.5});
    rk::ScriptedRandom treeDraws({0.0});
    EffectsFixture scripted, seeded;
    scripted.level->setRandom(&levelDraws);
    scripted.tree.setRandomSource(&treeDraws);
    seeded.tree.seedRandom(9);

    // A shard's life is 0.2 + 0.2 r.
    Shard* fromLevel = scripted.add<Shard>("shard", kAt);
    EXPECT_DOUBLE_EQ(fromLevel->life(), 0.3);
    EXPECT_GT(levelDraws.drawsTaken(), 0u);
    EXPECT_EQ(treeDraws.drawsTaken(), 0u) << "the level's own source wins over its tree's";
    EXPECT_EQ(&levelRandom(*fromLevel), &levelDraws);

    scripted.level->setRandom(nullptr);
    Shard* fromTree = scripted.add<Shard>("shard", kAt);
    EXPECT_DOUBLE_EQ(fromTree->life(), 0.2);
    EXPECT_GT(treeDraws.drawsTaken(), 0u);

    // The other fixture's tree keeps its own seeded stream: the same seed replays the same shard.
    const std::size_t levelTaken = levelDraws.drawsTaken(), treeTaken = treeDraws.drawsTaken();
    const double first = seeded.add<Shard>("shard", kAt)->life();
    seeded.tree.seedRandom(9);
    EXPECT_DOUBLE_EQ(seeded.add<Shard>("shard", kAt)->life(), first);
    EXPECT_EQ(levelDraws.drawsTaken(), levelTaken);
    EXPECT_EQ(treeDraws.drawsTaken(), treeTaken);
}

}  // namespace
}  // namespace game::testing
