// The ropes of level 2's statue from its shipped files: a comrade that walks into a free grab point takes that rope,
// its grab point goes dead while held, and every other free grab point is armed again.
#include <gtest/gtest.h>

#include "engine/core/node_ref.h"
#include "engine/physics/collision_shape_2d.h"
#include "real_level.h"

namespace game::testing {
namespace {

rk::CollisionShape2D* grabShape(RealLevel& r, int rope) {
    auto* grab = r.level->portal()->findChild("Rope" + std::to_string(rope) + "Target");
    for (std::size_t i = 0; grab && i < grab->childCount(); ++i) {
        if (auto* s = dynamic_cast<rk::CollisionShape2D*>(grab->child(i))) return s;
    }
    return nullptr;
}

TEST(StatueRopes, AGrabDisarmsItsOwnPointAndRearmsTheOtherFreeOnes) {
    RealLevel r(2);
    r.f.tree.frame(1.0 / 60);
    ASSERT_TRUE(r.level->orvantis.get());
    auto* grab = r.level->portal()->findChildAs<rk::Node2D>("Rope3Target");
    ASSERT_TRUE(grab && grabShape(r, 1) && grabShape(r, 3));
    // Rope 1's point was left dead though nobody holds it.
    grabShape(r, 1)->setDisabled(true);
    ASSERT_EQ(r.level->ropeHolder[0], -1);
    r.player()->setPosition(grab->position() + rk::Vec2{0, 250});
    rk::NodeRef<Enemy> comrade(r.spawn("NPC", grab->position() + rk::Vec2{60, 0}));
    comrade->movementMode = 14;
    comrade->theTarget = grab;
    comrade->targetType = TargetType::Rope;
    comrade->enemyTargetting = -2;
    ASSERT_TRUE(r.runUntil([&] { return comrade && comrade->movementMode == 13; }, 4)) << "it takes rope 3";
    r.f.tree.frame(1.0 / 60);
    EXPECT_EQ(r.level->ropeHolder[2], static_cast<std::int64_t>(comrade->instanceId()));
    EXPECT_TRUE(grabShape(r, 3)->disabled()) << "a held rope's point is dead";
    EXPECT_FALSE(grabShape(r, 1)->disabled()) << "a free rope's point is armed again";
    EXPECT_FALSE(grabShape(r, 2)->disabled());
}

}  // namespace
}  // namespace game::testing
