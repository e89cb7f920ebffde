// World effects of real enemies in level 1: a gunman's muzzle flash runs its two stages and the agent lowers its
// gun after it, and the screens the Tharvel boss sends flying blink out when hit instead of breaking in place.
#include <gtest/gtest.h>

#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "game/enemies/boss_rig.h"
#include "game/enemies/enemy.h"
#include "game/world/breakables.h"
#include "props_level.h"

namespace game::testing {
namespace {

Enemy* spawn(PropsLevel& L, std::string_view scene, int type, rk::Vec2 at) {
    std::unique_ptr<rk::Node> made = L.library.get(scene).instance();
    auto* character = dynamic_cast<LoadedCharacter*>(made.get());
    auto* e = dynamic_cast<Enemy*>(made.get());
    if (!character || !e) return nullptr;
    character->characterFields().enemyType = type;
    e->setPosition(at);
    e->setName("Enemy_" + std::to_string(e->instanceId()));
    L.level->registry.add(e->instanceId(), type);
    L.portal()->addChildNode(std::move(made));
    return e;
}

TEST(EnemyEffects, AMuzzleFlashFadesInItsSecondStageAndTheAgentLowersItsGun) {
    for (int type : {6, 35}) {
        PropsLevel L;
        Enemy* e = spawn(L, type == 35 ? "EnemyAgent" : "EnemyRiotCopGun", type, L.p->position() + rk::Vec2{2000, 0});
        ASSERT_NE(e, nullptr) << type;
        L.frames(1);
        auto* flash = dynamic_cast<rk::AnimatedSprite*>(e->findChild("LaserFlash"));
        ASSERT_NE(flash, nullptr);
        if (type == 35) {
            e->sprite()->setAnimation("firing_down");
            e->shieldSprite()->show();
        }
        flash->setModulate({7, 7, 1, 1});
        flash->show();
        flash->setAnimation("1");
        flash->play();
        int frame = 0;
        while (flash->animation() != "2" && frame < 60) L.frames(1), ++frame;
        ASSERT_EQ(flash->animation(), "2") << "stage one gives way to stage two";
        EXPECT_TRUE(flash->visible());
        L.seconds(0.1);
        EXPECT_LT(flash->modulate().a, 0.75) << "stage two fades";
        EXPECT_GT(flash->modulate().a, 0.25);
        EXPECT_DOUBLE_EQ(flash->modulate().r, 7) << "the tint stays";
        L.seconds(0.5);
        EXPECT_FALSE(flash->visible()) << type;
        if (type == 35) {
            EXPECT_FALSE(e->shieldSprite()->visible()) << "the agent's gun is put away";
            EXPECT_EQ(e->sprite()->animation(), "walking_down");
        }
    }
}

TEST(EnemyEffects, TheTharvelBossesFlyingScreenBlinksOutWhenHit) {
    PropsLevel L;
    Enemy* boss = spawn(L, "EnemyQAnon", 15, L.p->position() + rk::Vec2{800, 0});
    ASSERT_NE(boss, nullptr);
    L.frames(1);
    boss->_on_tvTimer_timeout();
    Window* screen = nullptr;
    for (Window* w : L.all<Window>()) {
        if (w->name().starts_with("Window_")) screen = w;
    }
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isFlyingScreen());
    L.seconds(1);
    const rk::Vec2 before = screen->position();
    L.frames(10);
    EXPECT_NE(screen->position(), before) << "it flies";
    const std::uint64_t id = screen->instanceId();
    screen->gotShot(attacker::kNoSource);
    L.seconds(1.2);
    EXPECT_FALSE(rk::isInstanceIdValid(id)) << "it blinks out about a second after the hit";
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST(EnemyEffects, TheLevelTwoStatueFallsLosingItsHeadAndItsRopesLieSlack) {
    PropsLevel L(0, 0, 0, 2, 2);
    auto* statue = dynamic_cast<Enemy*>(L.level->orvantis.get());
    ASSERT_NE(statue, nullptr) << "level 2 places the statue";
    EXPECT_EQ(statue->attachedID, 44) << "upright at the start";
    auto* head = dynamic_cast<rk::Node2D*>(statue->findChild("head"));
    ASSERT_NE(head, nullptr);
    auto* rope = L.portal()->findChildAs<rk::Line2D>("Rope1");
    ASSERT_NE(rope, nullptr);
    ASSERT_GT(rope->pointCount(), 0);
    const rk::Vec2 standingTop = rope->pointPosition(0);

    // Pulled down to a tilt below 10, it takes its last hit.
    statue->attachedID = 5;
    statue->enemyHealth = 1;
    const double headY = head->position().y;
    statue->gotShot("brick", {}, 0);
    L.seconds(0.7);
    EXPECT_NEAR(head->position().y, headY + 160, 1e-6) << "the head drops 160 px";
    ASSERT_GT(rope->pointCount(), 0);
    const rk::Vec2 lyingTop = L.portal()->toLocal(statue->globalPosition()) + rk::Vec2{145, 145};
    EXPECT_NEAR(rope->pointPosition(0).x, lyingTop.x, 1e-6);
    EXPECT_NEAR(rope->pointPosition(0).y, lyingTop.y, 1e-6);
    EXPECT_NE(rope->pointPosition(0), standingTop);
}

}  // namespace
}  // namespace game::testing
