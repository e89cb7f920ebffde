// Where a playing host's game puts players, on the real level files over ENet: the host's own respawn point at its
// death on level 6 in cooperative play (beyond the checkpoints, the fire wall's start point nearest the host well
// ahead of its fire front), and a joiner placed in the level-8 throne room, which resumes the boss fight.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "../net/net_fixture.h"

namespace game {
namespace {

using testing::Match;

TEST(HostRespawn, OnLevelSixTheFireStartPointNearestAheadOfTheFireFront) {
    struct Row {
        double fireX;
        bool fireStart;  // else the level's start point
    };
    for (const Row r : {Row{-1500, true}, Row{6000, true}, Row{1e6, false}}) {
        SCOPED_TRACE(r.fireX);
        Match m(Match::PlayingHost{6, 0});
        Player* p = m.host->player();
        MainGame* level = m.host->level();
        ASSERT_TRUE(p && level && level->startPosition);
        const rk::Vec2 at{6000, 3000};  // outside the checkpoint boxes
        p->setPosition(at);
        p->fireX = r.fireX;
        m.frame();
        std::optional<rk::Vec2> nearest;
        for (const rk::Vec2& f : m.host->net().fireStartPoints) {
            if (f.x <= r.fireX + 550) continue;
            if (!nearest || (f - at).lengthSquared() < (*nearest - at).lengthSquared()) nearest = f;
        }
        ASSERT_EQ(nearest.has_value(), r.fireStart);

        p->updateHealth(-1000);
        m.frame();
        ASSERT_NE(p->isDead, 0);
        m.stepFor(1.2);  // the death tick
        const rk::Vec2 point = p->connectionRespawnPosition;
        if (r.fireStart) {
            EXPECT_LE(std::abs(point.x - nearest->x), 40);
            EXPECT_LE(std::abs(point.y - nearest->y), 40);
            EXPECT_EQ(point.x, std::round(point.x)) << "a whole-number offset";
        } else {
            EXPECT_EQ(point, *level->startPosition);
        }
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ThroneRoomJoin, AClientPlacedInTheLevelEightThroneRoomResumesTheBossFight) {
    testing::Match m(testing::Match::PlayingHost{8, 0});
    ASSERT_TRUE(m.host->player());
    m.host->player()->storyCompleted[14].setValue(1);
    testing::Machine& c = m.join();
    Player* me = c.player();
    ASSERT_TRUE(me);
    EXPECT_LE(me->position().distanceTo({2800, 2400}), 60) << "the host placed the joiner in the throne room";
    auto* picture = dynamic_cast<rk::CanvasItem*>(c.level()->levelHandle.get());
    ASSERT_NE(picture, nullptr);
    m.stepFor(0.6);
    EXPECT_EQ(c.root->musicStream(), "Music/vostrelboss.ogg");
    EXPECT_NEAR(picture->modulate().g, 0.5, 1e-6) << "the level turns red over half a second";
    EXPECT_NEAR(picture->modulate().b, 0.5, 1e-6);
    EXPECT_NEAR(picture->modulate().r, 1, 1e-6);
}

}  // namespace
}  // namespace game
