// Comrades in the field: what keeps a comrade from starting a throw at the enemy it fights.
#include <gtest/gtest.h>

#include "game/enemies/enemy_fixture.h"

namespace game::testing {
namespace {

TEST(FieldComrades, BannersRopesAndTheStoryHoldKeepAComradeFromThrowing) {
    struct Row {
        const char* name;
        bool throws;
        void (*setUp)(EnemyFixture&, Enemy&);
    };
    const Row rows[] = {
        {"free", true, [](EnemyFixture&, Enemy&) {}},
        {"holding a banner", false, [](EnemyFixture&, Enemy& c) { c.holdingBanner = 1; }},
        {"aiming at a rope", false, [](EnemyFixture&, Enemy& c) { c.targetType = TargetType::Rope; }},
        {"story hold", false,
         [](EnemyFixture& f, Enemy&) { f.player1()->storyCompleted[19].setValue(1); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EnemyFixture f;
        f.player1()->setPosition({0, 0});
        Enemy* c = f.spawn("NPC", {60, 0}, [](Enemy& u) { u.movementMode = 5; });
        Enemy* rioter = f.spawn("Enemy", {250, 0}, [](Enemy& u) { u.movementMode = 0; });
        EnemyFixture::aim(*c, *rioter);
        r.setUp(f, *c);
        bool aimed = false;
        for (int i = 0; i < 30; ++i) {
            f.frames(1);
            aimed = aimed || c->enemyThrowStatus == -1;
        }
        EXPECT_EQ(aimed, r.throws);
    }
}

}  // namespace
}  // namespace game::testing
