// Level 4's stages on a real dedicated server with real clients over ENet: each player keeps its own stage when
// another leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../net/net_fixture.h"
#include "game/enemies/enemy.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// The host's live hostile units of stage `stage` (their `storyStatus`).
int hostilesOfStage(Machine& host, int stage) {
    int n = 0;
    for (const RegistryEntry& e : host.level()->registry.entries()) {
        auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        n += u && !u->isQueuedForDeletion() && u->enemyType > 0 && u->storyStatus == std::to_string(stage);
    }
    return n;
}

TEST(LevelFourOnline, APlayerKeepsItsStageWhenTheOneListedBeforeItLeaves) {
    Match m(4);
    Machine& a = m.join();
    Machine& b = m.join();
    // B climbs to stage 3, step by step; A stays in stage 1 at the start.
    for (double y : {7400.0, 5900.0, 5000.0}) {
        ASSERT_TRUE(m.place(b, {2430, y}));
        m.stepFor(1.2);
    }
    ASSERT_GT(hostilesOfStage(*m.host, 3), 0) << "stage 3 is loaded for B";
    ASSERT_GT(hostilesOfStage(*m.host, 1), 0) << "stage 1 stays loaded for A";

    a.net().goOffline();
    ASSERT_TRUE(m.stepUntil([&] { return m.host->net().totalPlayers.size() == 1; }, 10)) << "A's record left";
    int fewestOfStage3 = hostilesOfStage(*m.host, 3), mostOfStage2 = 0;
    m.stepUntil(
        [&] {
            fewestOfStage3 = std::min(fewestOfStage3, hostilesOfStage(*m.host, 3));
            mostOfStage2 = std::max(mostOfStage2, hostilesOfStage(*m.host, 2));
            return false;
        },
        1.5);
    EXPECT_GT(fewestOfStage3, 0) << "B's stage is never emptied";
    EXPECT_EQ(mostOfStage2, 0) << "no stage between is loaded";
}

}  // namespace
}  // namespace game
