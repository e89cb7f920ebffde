// Target choice: the decision tick's candidates in registry order, the second and third choices, foe rules by
// kind and police status, players as candidates, aimers, ropes, the way back to a route, and the frame's
// target upkeep.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "game/enemies/enemy_fixture.h"

namespace game::testing {
namespace {

// Scripted draws for one tick: no shout, then the given values for the rest (the wake sound and the second
// choice, in that order).
rk::ScriptedRandom tickDraws(std::vector<double> rest) {
    rest.insert(rest.begin(), 0.5);
    return rk::ScriptedRandom(std::move(rest));
}

struct TargetFixture : EnemyFixture {
    using EnemyFixture::EnemyFixture;
    // The decider's tick under scripted draws.
    void tick(Enemy& e, std::vector<double> draws) {
        rk::ScriptedRandom r = tickDraws(std::move(draws));
        this->level->setRandom(&r);
        e._on_AITimer_timeout();
        this->level->setRandom(&this->draws);
    }
};

TEST(EnemyTargets, WithNoFoeNearAUnitTargetsPlayerOne) {
    TargetFixture f;
    f.player1()->setPosition({3000, 0});
    Enemy* far = f.spawn("Enemy", {0, 0});
    f.tick(*far, {0.5});
    EXPECT_EQ(far->enemyTargetting, -1);
    EXPECT_EQ(far->targetType, TargetType::Player);
    f.player1()->setPosition({500, 0});
    f.tick(*far, {0.5, 0.5});
    EXPECT_EQ(far->enemyTargetting, -1);
}

TEST(EnemyTargets, CandidatesAreTheLastImprovementsInRegistryOrder) {
    struct Row {
        const char* name;
        bool farFirst;
        double secondChoiceDraw;
        const char* expect;  // "near", "far" or "player"
    };
    // A rioter at 500 px from the player with comrades at 100 and 200 px.
    const Row rows[] = {
        {"far then near, keep", true, 0.5, "near"},
        {"far then near, second choice", true, 0.1, "far"},
        {"near then far, keep", false, 0.5, "near"},
        {"near then far, no third", false, 0.1, "player"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TargetFixture f;
        f.player1()->setPosition({0, 0});
        Enemy* rioter = f.spawn("Enemy", {500, 0});
        // Spawned near first; the registry order is then set apart from the order in which they were placed.
        Enemy* nearUnit = f.spawn("NPC", {600, 0});
        Enemy* farUnit = f.spawn("NPC", {700, 0});
        if (r.farFirst) {
            f.level->registry.remove(nearUnit->instanceId());
            f.level->registry.add(nearUnit->instanceId(), nearUnit->enemyType);
        }
        // Draws: the wake sound, the second-choice test, and its coin.
        f.tick(*rioter, {0.5, r.secondChoiceDraw, 0.2});
        const std::string expect = r.expect;
        if (expect == "player") {
            EXPECT_EQ(rioter->enemyTargetting, -1);
        } else {
            Enemy* want = expect == "near" ? nearUnit : farUnit;
            EXPECT_EQ(rioter->theTarget.get(), want);
            EXPECT_EQ(rioter->enemyTargetting, static_cast<std::int64_t>(want->instanceId()));
            EXPECT_EQ(rioter->targetType, TargetType::NPC);
        }
    }
}

// Units remember where their registry row was; a registry reordered between two ticks must still be read in
// its new order.
TEST(EnemyTargets, ARegistryReorderedBetweenTicksIsReadInItsNewOrder) {
    TargetFixture f;
    f.player1()->setPosition({0, 0});
    Enemy* rioter = f.spawn("Enemy", {500, 0});
    Enemy* nearUnit = f.spawn("NPC", {600, 0});
    Enemy* farUnit = f.spawn("NPC", {700, 0});
    // Near then far: the second choice has no third to fall back on.
    f.tick(*rioter, {0.5, 0.1, 0.2});
    EXPECT_EQ(rioter->enemyTargetting, -1);
    f.level->registry.remove(nearUnit->instanceId());
    f.level->registry.add(nearUnit->instanceId(), nearUnit->enemyType);
    // Far then near: the second choice is the far one.
    f.tick(*rioter, {0.5, 0.1, 0.2});
    EXPECT_EQ(rioter->theTarget.get(), farUnit);
    // A unit taken out of the registry is no candidate, though its old row is still in range.
    f.level->registry.remove(farUnit->instanceId());
    f.tick(*rioter, {0.5, 0.5});
    EXPECT_EQ(rioter->theTarget.get(), nearUnit);
}

TEST(EnemyTargets, ASingleCandidateIsKeptFiveTimesInSix) {
    TargetFixture f;
    Enemy* rioter = f.spawn("Enemy", {500, 0});
    Enemy* comrade = f.spawn("NPC", {600, 0});
    int kept = 0;
    const int ticks = 4000;
    for (int i = 0; i < ticks; ++i) {
        rioter->_on_AITimer_timeout();
        if (rioter->theTarget.get() == comrade) ++kept;
    }
    EXPECT_NEAR(static_cast<double>(kept) / ticks, 0.835, 0.025);
}

TEST(EnemyTargets, FoesDependOnKindAndPoliceStatus) {
    struct Row {
        const char* decider;
        const char* other;
        int policeStatus;
        bool foe;
        std::function<void(Enemy&)> setOther;
    };
    auto hidden = [](Enemy& u) { u.isHidden = 1; };
    auto asleep = [](Enemy& u) { u.enemyNPCActivated = false; };
    const Row rows[] = {
        {"EnemyCop", "NPC", 0, true, {}},
        {"EnemyCop", "NPC", 0, false, hidden},
        {"EnemyCop", "Enemy", 0, false, {}},
        {"EnemyCop", "Enemy", 2, true, {}},
        {"EnemyCop", "Enemy", 3, false, {}},
        {"EnemyCop", "Enemy", 4, true, {}},
        {"Enemy", "EnemyCop", 2, true, {}},
        {"Enemy", "EnemyCop", 1, false, {}},
        {"Enemy", "NPC", 0, true, {}},
        {"Enemy", "NPC", 0, false, asleep},
        {"Enemy", "NPC_Liberal", 0, true, {}},
        {"Enemy", "Enemy", 0, false, {}},
        {"NPC", "Enemy", 0, true, {}},
        {"NPC", "EnemyGator", 0, false, {}},
        {"NPC", "NPC_Liberal", 0, false, {}},
        {"NPC_Liberal", "Enemy", 0, true, {}},
        {"NPC_Liberal", "EnemyCop", 0, false, {}},
        {"EnemyBooger", "EnemyCop", 0, true, {}},
        {"EnemyBooger", "EnemyBikecop", 0, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.decider) + " sees " + r.other + " at police status " + std::to_string(r.policeStatus));
        TargetFixture f;
        f.player1()->policeStatus = r.policeStatus;
        Enemy* decider = f.spawn(r.decider, {500, 0});
        Enemy* other = f.spawn(r.other, {580, 0}, r.setOther);
        f.tick(*decider, {0.5, 0.5, 0.5});
        EXPECT_EQ(decider->theTarget.get() == other, r.foe);
    }
}

TEST(EnemyTargets, AZombiePatrolNeverPicksItselfOrAnotherZombie) {
    TargetFixture f;
    Enemy* z = f.spawn("NPC_Liberal_PeacePatrol", {500, 0}, [](Enemy& u) { u.isZombie = 1; });
    f.spawn("NPC_Liberal_PeacePatrol", {540, 0}, [](Enemy& u) { u.isZombie = 1; });
    Enemy* prey = f.spawn("NPC_Liberal", {560, 0});
    f.tick(*z, {0.5, 0.5, 0.5});
    EXPECT_EQ(z->theTarget.get(), prey);
    prey->isZombie = 1;
    f.tick(*z, {0.5, 0.5, 0.5});
    EXPECT_EQ(z->enemyTargetting, -1);
}

TEST(EnemyTargets, PlayersAreCandidatesForHostileKinds) {
    TargetFixture f;
    f.player1()->setPosition({0, 0});
    Enemy* rioter = f.spawn("Enemy", {150, 0});
    Enemy* comrade = f.spawn("NPC", {400, 0});  // 250 px from the rioter, farther than the player
    f.tick(*rioter, {0.5, 0.5, 0.5});
    EXPECT_EQ(rioter->enemyTargetting, -1);
    comrade->setPosition({200, 0});
    f.tick(*rioter, {0.5, 0.5, 0.5});
    EXPECT_EQ(rioter->theTarget.get(), comrade);
    // A dead player is no candidate, and the unit returns to the mode it started in.
    f.player1()->isDead = 1;
    comrade->setPosition({1000, 0});
    rioter->movementMode = 9;
    f.tick(*rioter, {0.5, 0.5, 0.5});
    EXPECT_EQ(rioter->movementMode, 1);
}

TEST(EnemyTargets, InTwoPlayerModeAimersTakeTheNearerPlayerAndHiddenPlayersAreSkipped) {
    TargetFixture f(3, 2, 2);
    ASSERT_NE(f.player2(), nullptr);
    f.player1()->setPosition({0, 0});
    f.player2()->setPosition({400, 0});
    Enemy* aimer = f.spawn("EnemyCamera", {200, 0});
    f.tick(*aimer, {});
    EXPECT_EQ(aimer->targetType, TargetType::Player);
    aimer->setPosition({250, 0});
    f.tick(*aimer, {});
    EXPECT_EQ(aimer->targetType, TargetType::Player2);

    Enemy* rioter = f.spawn("Enemy", {350, 0});
    f.player2()->isHidden = 1;
    f.tick(*rioter, {0.5, 0.5, 0.5});
    EXPECT_EQ(rioter->targetType, TargetType::Player);
}

TEST(EnemyTargets, ComradesOnLevelTwoGoForAFreeRopeUnlessAFoeIsNearer) {
    TargetFixture f(2, 2);
    auto* rope = dynamic_cast<rk::Node2D*>(f.level->portal()->findChild("Rope2Target"));
    ASSERT_NE(rope, nullptr);
    rope->setPosition({750, 0});
    Enemy* comrade = f.spawn("NPC", {500, 0});
    f.tick(*comrade, {0.5, 0.5});
    EXPECT_EQ(comrade->movementMode, 14);
    EXPECT_EQ(comrade->targetType, TargetType::Rope);
    EXPECT_EQ(comrade->theTarget.get(), rope);

    Enemy* other = f.spawn("NPC", {-500, 0});
    Enemy* rioter = f.spawn("Enemy", {-400, 0});
    f.tick(*other, {0.5, 0.5});
    EXPECT_EQ(other->theTarget.get(), rioter);
    EXPECT_NE(other->movementMode, 14);
}

TEST(EnemyTargets, AChaserFarFromEveryPlayerGoesBackToItsRoute) {
    TargetFixture f;
    f.level->paths.append("BEAT", "PATH_ABSOLUTE", {1, 2, {2000, 0}, 0, ""});
    f.level->paths.append("BEAT", "PATH_ABSOLUTE", {2, 1, {2500, 0}, 0, ""});
    f.player1()->setPosition({0, 0});
    Enemy* e = f.spawn("EnemyCop", {2400, 0}, [](Enemy& u) { u.pathIndexOld = "BEAT"; });
    ASSERT_EQ(e->movementMode, 1);
    f.tick(*e, {});
    EXPECT_EQ(e->movementMode, 4);
    EXPECT_EQ(e->oldMovementMode, 4);
    EXPECT_EQ(e->pathIndex, 0);
    EXPECT_EQ(e->pathNext, 1);
}

TEST(EnemyTargets, TheFrameReplacesALostTargetBeforeAnythingMoves) {
    TargetFixture f;
    Enemy* rioter = f.spawn("Enemy", {500, 0});
    Enemy* comrade = f.spawn("NPC", {600, 0});
    rioter->_on_AITimer_timeout();
    EnemyFixture::aim(*rioter, *comrade);
    const std::uint64_t comradeId = comrade->instanceId();
    comrade->delete_enemy();
    f.frames(1);  // freed at the end of this frame
    ASSERT_FALSE(f.alive(comradeId));
    f.frames(1);
    EXPECT_NE(rioter->enemyTargetting, static_cast<std::int64_t>(comradeId));
    EXPECT_EQ(rioter->targetType, TargetType::Player);
}

TEST(EnemyTargets, FarUnitsAreNeverConsidered) {
    // The search reads nearby cells only: a foe beyond 300 px is never a candidate, however many units there are.
    TargetFixture f;
    Enemy* rioter = f.spawn("Enemy", {500, 0});
    for (int i = 0; i < 200; ++i) f.spawn("NPC", {900.0 + (i % 20) * 30, -300.0 + (i / 20) * 60});
    f.tick(*rioter, {0.5, 0.5, 0.5});
    EXPECT_EQ(rioter->enemyTargetting, -1);
}

}  // namespace
}  // namespace game::testing
