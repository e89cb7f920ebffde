// The gunmen's sight and muzzle flash on the shipped levels: a gunman sees and fires at a player on any side of it,
// level with it too (the sight ray ends at the player's body, below its origin); the shot shows stage "1" at the
// gun's mouth, then stage "2" fading out over 0.2 s, then the flash hides; the agent of level 19 also lowers its gun
// and walks on.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/node_ref.h"
#include "engine/render/animated_sprite.h"
#include "real_level.h"

namespace game::testing {
namespace {

Enemy* byLevelId(const MainGame& level, LevelId mapId) {
    for (const RegistryEntry& e : level.registry.entries()) {
        if (e.mapId != mapId) continue;
        if (Enemy* u = asEnemy(rk::instanceFromId(e.id)); u && !u->isQueuedForDeletion()) return u;
    }
    return nullptr;
}

// A ray to the player's origin passes beside its body for any unit more than about 38 degrees off straight below
// it, so such a unit never saw the player; each side here is a fresh level.
TEST(GunmanSight, AGunmanFiresAtAPlayerOnEverySide) {
    struct Case {
        int level;
        LevelId unit;
        int kind;
        std::vector<rk::Vec2> sides;  // the open sides of the unit's spot
    };
    const std::vector<Case> cases{
        {11, 110032, 7, {{240, 0}, {-240, 0}, {-170, -170}, {170, 170}}},
        {19, 190008, 35, {{240, 0}, {-240, 0}, {170, -170}, {-170, -170}, {0, -240}, {170, 170}}},
    };
    for (const Case& c : cases) {
        for (const rk::Vec2 side : c.sides) {
            SCOPED_TRACE("level " + std::to_string(c.level) + ", player at (" + std::to_string(side.x) + ", " +
                         std::to_string(side.y) + ") from the gunman");
            RealLevel r(c.level);
            r.f.tree.frame(1.0 / 60);
            rk::NodeRef<Enemy> gunman(byLevelId(*r.level, c.unit));
            ASSERT_TRUE(gunman);
            ASSERT_EQ(gunman->enemyType, c.kind);
            r.player()->setPosition(gunman->position() + side);
            auto* flash = gunman->findChildAs<rk::AnimatedSprite>("LaserFlash");
            ASSERT_NE(flash, nullptr);
            EXPECT_TRUE(r.runUntil([&] { return !gunman || flash->visible(); }, 10) && gunman) << "the gunman fires";
        }
    }
}

TEST(MuzzleFlash, AShotFlashesInTwoStagesAndTheSecondFadesOutBeforeItHides) {
    struct Case {
        int level;
        LevelId unit;
        int kind;
    };
    for (const Case c : {Case{11, 110032, 7}, Case{19, 190008, 35}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        RealLevel r(c.level);
        r.f.tree.frame(1.0 / 60);
        rk::NodeRef<Enemy> gunman(byLevelId(*r.level, c.unit));
        ASSERT_TRUE(gunman);
        ASSERT_EQ(gunman->enemyType, c.kind);
        Player* p = r.player();
        p->setPosition(gunman->position() + rk::Vec2{260, 0});
        auto* flash = gunman->findChildAs<rk::AnimatedSprite>("LaserFlash");
        ASSERT_NE(flash, nullptr);
        ASSERT_FALSE(flash->visible());
        ASSERT_TRUE(r.runUntil([&] { return !gunman || flash->visible(); }, 10)) << "the gunman fires";
        ASSERT_TRUE(gunman);
        EXPECT_EQ(flash->animation(), "1");
        EXPECT_NEAR(flash->position().length(), 110, 1e-6) << "at the gun's mouth";
        if (c.kind == 35) {
            EXPECT_NE(gunman->sprite()->animation().find("firing"), std::string::npos);
        }
        // Stage "2" fades; its first frames are seen opaque, its last nearly clear.
        double stageTwoFrom = -1, lowestAlpha = 2;
        double t = 0;
        while (gunman && flash->visible() && t < 3) {
            r.f.tree.frame(1.0 / 60);
            t += 1.0 / 60;
            if (!gunman || !flash->visible()) break;
            if (flash->animation() == "2") {
                if (stageTwoFrom < 0) stageTwoFrom = t;
                lowestAlpha = std::min(lowestAlpha, flash->modulate().a);
            }
        }
        ASSERT_TRUE(gunman);
        EXPECT_GT(stageTwoFrom, 0) << "stage 2 follows stage 1";
        EXPECT_FALSE(flash->visible()) << "the flash hides after stage 2";
        EXPECT_LT(lowestAlpha, 0.5) << "stage 2 fades out";
        if (c.kind == 35) {
            EXPECT_EQ(gunman->sprite()->animation().find("firing"), std::string::npos) << "the agent walks on";
            EXPECT_FALSE(gunman->findChildAs<rk::Node2D>("Shield")->visible()) << "and lowers its gun";
        }
    }
}

}  // namespace
}  // namespace game::testing
