// How units look: walk animations by facing angle, the idle and throw suffixes, the commit, draw order around
// player 1, the held shield and gun, and every prepared kind entering a level and moving.
#include <gtest/gtest.h>

#include "engine/core/convert.h"
#include "engine/core/node_ref.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_fixture.h"

namespace game::testing {
namespace {

void still(Enemy& u) { u.movementMode = 0; }

// A unit chasing a bait placed at `deg` from it faces that way.
Enemy* chaseToward(EnemyFixture& f, std::string_view scene, double deg, double distance = 200) {
    Enemy* e = f.spawn(scene, {0, 0});
    Enemy* bait = f.spawn("NPC", rk::fromAngleDegrees(deg) * distance, still);
    EnemyFixture::aim(*e, *bait);
    return e;
}

TEST(EnemyLook, FourWayNamesByFacingAngle) {
    struct Row {
        const char* scene;
        double deg;
        const char* name;
        bool flipped;
    };
    const Row rows[] = {{"EnemyCop", 90, "walking_down", false},  {"EnemyCop", 120, "walking_down", false},
                        {"EnemyCop", 60, "walking_down", false},  {"EnemyCop", -120, "walking_up", false},
                        {"EnemyCop", -60, "walking_up", false},   {"EnemyCop", 170, "walking_right", false},
                        {"EnemyCop", 10, "walking_right", true},  {"EnemyCop", -170, "walking_right", false},
                        {"Enemy", 10, "walking_left", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.scene) + " " + std::to_string(r.deg));
        EnemyFixture f;
        f.player1()->setPosition({0, -450});
        Enemy* e = chaseToward(f, r.scene, r.deg);
        f.frames(1);
        EXPECT_EQ(e->sprite()->animation(), r.name);
        EXPECT_EQ(e->sprite()->flipH(), r.flipped);
    }
}

TEST(EnemyLook, AUnitThatStopsKeepsItsDirectionWithTheIdleSuffix) {
    // A riot cop within 173 px of what it chases stands and faces it.
    EnemyFixture f;
    f.player1()->setPosition({0, -450});
    Enemy* cop = chaseToward(f, "EnemyRiotCop", 90, 150);
    f.frames(2);
    EXPECT_EQ(cop->position(), rk::Vec2{});
    EXPECT_EQ(cop->sprite()->animation(), "walking_down_idle");
    Enemy* rioter = f.spawn("Enemy", {200, 0}, still);
    f.frames(2);
    EXPECT_EQ(rioter->sprite()->animation(), "walking_down_idle") << "a name never chosen starts facing down";
}

TEST(EnemyLook, AComradeWindingUpAThrowHoldsTheBrick) {
    EnemyFixture f;
    f.player1()->setPosition({0, 300});
    Enemy* comrade = f.spawn("NPC", {0, 0}, [](Enemy& u) { u.movementMode = 8; });
    Enemy* rioter = f.spawn("Enemy", {0, -200}, still);
    const rk::NodeRef<Enemy> rioterRef(rioter);
    EnemyFixture::aim(*comrade, *rioter);
    comrade->deg = -90;
    int frames = 0;
    while (comrade->enemyThrowStatus != -1 && frames < 30) f.frames(1), ++frames;
    ASSERT_EQ(comrade->enemyThrowStatus, -1);
    f.frames(1);
    EXPECT_EQ(comrade->sprite()->animation(), "walking_up_throwing");
    EXPECT_FALSE(comrade->sprite()->isPlaying());
    EXPECT_EQ(comrade->shieldSprite()->animation(), "brick");
    EXPECT_EQ(comrade->shieldSprite()->position(), (rk::Vec2{21, 6}));
    EXPECT_TRUE(comrade->shieldSprite()->visible());
    // The throw lands on the rioter (the projectile flies from the comrade to it).
    f.frames(150);
    EXPECT_TRUE(!rioterRef || rioterRef->enemyHealth < 50) << "hit, or hit and gone";
}

TEST(EnemyLook, DrawOrderFollowsTheHeightBelowPlayerOneWithinFourHundredPx) {
    struct Row {
        double y;
        int z;
    };
    const Row rows[] = {{100, 475}, {-100, 275}, {450, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        EnemyFixture f;
        f.player1()->setPosition({0, 0});
        Enemy* e = f.spawn("Enemy", {300, r.y}, still);
        f.frames(1);
        EXPECT_EQ(e->sprite()->zIndex(), r.z);
    }
    EnemyFixture f;
    Enemy* sitter = f.spawn("NPC", {300, 10}, [](Enemy& u) {
        still(u);
        u.isSitting = 7;
    });
    f.frames(1);
    EXPECT_EQ(sitter->sprite()->zIndex(), 490);
}

TEST(EnemyLook, HeldGunsAndShieldsTurnWithTheFacing) {
    struct Row {
        double deg;
        const char* gun;
        bool mirrored;
        double rotation;
    };
    const Row rows[] = {{23, "right", false, 23}, {23.5, "down_right", false, -21.5}, {-90, "up", true, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.deg);
        EnemyFixture f;
        f.player1()->setPosition({0, -450});
        Enemy* gunman = f.spawn("EnemyMilitia", {0, 0}, still);
        gunman->deg = r.deg;
        f.frames(1);
        EXPECT_EQ(gunman->shieldSprite()->animation(), r.gun);
        EXPECT_EQ(gunman->shieldSprite()->flipH(), r.mirrored);
        EXPECT_NEAR(gunman->shieldSprite()->rotationDegrees(), r.rotation, 1e-9);
    }
    // A riot cop at a guard post faces its post while the player is far, and turns its body with the shield.
    EnemyFixture f;
    f.player1()->setPosition({350, 0});
    Enemy* guard = f.spawn("EnemyRiotCop", {0, 0}, [](Enemy& u) {
        still(u);
        u.var6 = -5;
        u.var8 = 3;
    });
    f.frames(2);
    EXPECT_EQ(guard->shieldSprite()->animation(), "right");
    EXPECT_EQ(guard->sprite()->animation().rfind("walking_right", 0), 0u);
    EXPECT_TRUE(guard->sprite()->flipH());
}

TEST(EnemyKinds, EveryPreparedKindEntersALevelAndMoves) {
    // Every scene a level file can name is made, set up, and chases a target set in front of it for two seconds
    // (machines and cameras stand where their own stages are yet to come).
    static constexpr const char* kScenes[] = {
        "Enemy",          "EnemyProudBoy",  "EnemyFlagwaver", "EnemyRiotCop",      "EnemyCop",        "EnemyRiotCopGun",
        "EnemyMilitia",   "EnemyCopBoss",   "EnemyMurdek",    "EnemyPatriot",      "EnemyBoat",       "EnemyPelko",
        "EnemyDrone",     "EnemyCamera",    "EnemyQAnon",     "EnemyConfed",       "EnemyDroneQueen", "EnemyBooger",
        "EnemyGator",     "EnemyAgent",     "EnemyCart",      "EnemyCybersuck",    "EnemyLimo",       "EnemyBikecop",
        "EnemyVostrel",   "RiotTruck",      "EnemyLegion",    "EnemyLegionLeader", "EnemyCopDog",     "EnemyRipper",
        "EnemyTank",      "EnemyDarkcorvath", "EnemyBanner",  "NPC",               "Nurse",           "NPC_Liberal",
        "NPC_Liberal_PeacePatrol"};
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        EnemyFixture f(3, 2);
        f.player1()->setPosition({0, -480});
        Enemy* e = f.spawn(scene, {0, 0}, [](Enemy& u) { u.friendly = true; });
        ASSERT_TRUE(e->isInsideTree());
        Enemy* bait = f.spawn("NPC", {300, 0}, still);
        EnemyFixture::aim(*e, *bait);
        f.frames(120);
        ASSERT_TRUE(f.alive(e->instanceId()));
        const int t = e->enemyType;
        const bool ownStage = t == 14 || t == 55 || t == 60 || t == 59 || t == 100 || t == -100;
        if (!ownStage) {
            EXPECT_NE(e->position(), rk::Vec2{}) << "kind " << t;
        }
    }
}

}  // namespace
}  // namespace game::testing
