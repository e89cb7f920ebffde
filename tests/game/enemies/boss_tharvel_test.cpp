// The Tharvel boss and its copies in a level scene stepped frame by frame: phases by health, the intro, growth,
// the split, roaming, the copies' strafes and flag swings, the summons and the flying screens.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/timer.h"
#include "engine/physics/area_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/boss_fixture.h"
#include "support/offline_parts.h"
#include "game/enemies/boss_rig.h"

namespace game::testing {
namespace {

// The health is set before the first frame is stepped, so the boss's first tick already picks its
// phase from it.
Enemy* tharvel(BossFixture& f, rk::Vec2 at, double health = 4000) {
    Enemy* e = f.spawn("EnemyQAnon", at);
    e->enemyHealth = health;
    f.aimAtPlayer(*e);
    return e;
}

// Each pair of cases straddles a limit: 3000, 2000 and 1000 already belong to the next phase,
// while one point more is still the previous one.
TEST(BossTharvel, ThePhaseFollowsHealth) {
    struct Case {
        double health;
        double phase;
    };
    for (const Case c : {Case{4000, 0}, Case{3001, 0}, Case{3000, 1}, Case{2001, 1}, Case{2000, 2}, Case{1001, 2},
                         Case{1000, 3}, Case{1, 3}}) {
        BossFixture f;
        Enemy* boss = tharvel(f, {1300, 740}, c.health);
        f.player1()->setPosition({1300, 1000});
        f.frames(1);
        EXPECT_EQ(boss->bannerHolder2Z, c.phase) << c.health;
        // Mode 999 has to hold through phases 0 to 2. Phase 3 is exempt, because the boss splits
        // there and stops being the roaming unit.
        EXPECT_EQ(boss->movementMode == 999 || c.phase == 3, true) << c.health;
    }
}

TEST(BossTharvel, TheIntroWaitsForAnApproachAndComesOnce) {
    BossFixture f(1, 1);
    Enemy* boss = tharvel(f, {1300, 740});
    // At 320 px the boss stays silent and at 300 it speaks, so the approach distance lies between
    // the two.
    f.player1()->setPosition({1300, 740 + 320});
    f.frames(3);
    EXPECT_TRUE(f.links.feed.empty());
    f.player1()->setPosition({1300, 740 + 300});
    f.frames(3);
    ASSERT_EQ(f.links.feed.size(), 1u);
    EXPECT_EQ(f.links.feed[0].rfind("quote:qanon//", 0), 0u);
    int qballs = 0;
    // The sum counts throws whose kind starts with "qball" and whose status is 3, so other objects
    // thrown in the same frames don't disturb it.
    for (const ThrownLaunch& t : f.links.thrown) qballs += t.kind.rfind("qball", 0) == 0 && t.status == 3;
    EXPECT_EQ(qballs, 3);
    EXPECT_EQ(f.events("cs").size(), 3u);
    EXPECT_EQ(f.events("qt").size(), 1u);  // the first flying screen
    // The player stays within reach for half a second more, which would bring a second quote if
    // the intro could repeat.
    f.frames(30);
    EXPECT_EQ(f.links.feed.size(), 1u);
    (void)boss;
}

TEST(BossTharvel, GrowthThenSplitIntoEightCopiesThatAreRegisteredAndPlacedInTheArena) {
    BossFixture f(1, 1);
    // A health of 1900 starts phase 2, the growth. The place near the right edge is chosen so that
    // copies thrown out to the right have to be clamped at x 1900.
    Enemy* boss = tharvel(f, {1850, 700}, 1900);
    f.player1()->setPosition({1850, 1000});
    f.frames(1);
    ASSERT_EQ(f.events("ba").size(), 1u);
    EXPECT_EQ(f.events("ba")[0]["t"], 0);
    // 130 frames are a little over two seconds, enough for the growth to finish. The collision
    // shape must change with the size, the big one on and the full one off.
    f.frames(130);
    EXPECT_NEAR(boss->sprite()->scale().x, 4, 1e-6);
    EXPECT_FALSE(boss->bossRig()->colBig->disabled());
    EXPECT_TRUE(boss->bossRig()->colFull->disabled());

    const std::uint64_t id = boss->instanceId();
    boss->enemyHealth = 900;
    f.frames(1);
    // The boss takes on the copies' type as it splits, so a lookup of kind 26 finds it too until
    // it has shrunk away. That makes nine, and the loop below has to skip it.
    EXPECT_EQ(boss->enemyType, 26);
    std::vector<Enemy*> copies = f.units(26);
    ASSERT_EQ(copies.size(), 9u);  // the eight copies and the shrinking boss
    int clampedRight = 0;
    for (Enemy* c : copies) {
        if (c == boss) continue;
        EXPECT_EQ(c->movementMode, 26);
        EXPECT_EQ(c->enemyHealth, 100);
        EXPECT_GE(c->position().x, 650);
        EXPECT_LE(c->position().x, 1900);
        // Clamping changes x alone, so the copy sent straight right ends at the edge on the boss's
        // own height. The margins allow for movement within the frame.
        if (c->position().x > 1890 && std::abs(c->position().y - boss->position().y) < 5) ++clampedRight;
    }
    EXPECT_EQ(clampedRight, 1);  // the copy at 0 degrees keeps its height
    EXPECT_EQ(f.events("ce").size() >= 8, true);
    // The "ba" event marks a change of body: t is 0 for the growth and 1 for the split.
    EXPECT_EQ(f.events("ba").back()["t"], 1);
    f.frames(125);
    EXPECT_FALSE(f.alive(id));
}

TEST(BossTharvel, TheEighthCopysDeathEndsTheFight) {
    BossFixture f(1, 1);
    // Just the id is kept, as the boss is freed when its shrinking ends, well before the copies
    // are shot.
    const std::uint64_t boss = tharvel(f, {1300, 740}, 900)->instanceId();
    f.player1()->setPosition({1300, 1000});
    f.frames(1);
    f.frames(130);  // the boss shrinks away
    ASSERT_FALSE(f.alive(boss));
    std::vector<Enemy*> copies = f.units(26);
    ASSERT_EQ(copies.size(), 8u);
    for (std::size_t k = 0; k < copies.size(); ++k) {
        // The level must still be open before each shot, the eighth included, so no earlier death
        // can have ended the fight.
        EXPECT_EQ(f.level->levelCompleted, 0) << k;
        copies[k]->enemyHealth = 1;
        copies[k]->gotShot("explode", {1, 0}, 1);
    }
    // The story entry counts down by one for each copy that dies and stands at -8 when the fight
    // is over.
    EXPECT_EQ(f.player1()->storyCompleted[5].value, -8);
    EXPECT_NE(f.level->levelCompleted, 0);
}

TEST(BossTharvel, OneBigHitSkipsTheGrowthAndShrinksFromFourTimesItsSize) {
    BossFixture f(1, 1);
    Enemy* boss = tharvel(f, {1300, 740}, 2500);
    f.player1()->setPosition({1300, 1000});
    f.frames(1);
    // From 2500 to 800 the health goes from phase 1 straight to phase 3, passing over the growth
    // phase. The one "ba" event therefore has t 1, and the shrinking starts from scale 4 although
    // the boss never grew.
    boss->enemyHealth = 800;
    f.frames(2);
    ASSERT_EQ(f.events("ba").size(), 1u);
    EXPECT_EQ(f.events("ba")[0]["t"], 1);
    EXPECT_GT(boss->sprite()->scale().x, 3.9);
    EXPECT_EQ(f.units(26).size(), 9u);
}

TEST(BossTharvel, CopiesWithOddAndEvenIdsStrafeToOppositeSides) {
    BossFixture f;
    f.player1()->setPosition({0, 0});
    auto copy = [&f](rk::Vec2 at) {
        // The copies share the boss's scene; type and mode 26 together make a spawned unit behave
        // as one.
        return f.spawn("EnemyQAnon", at, [](Enemy& u) { u.enemyType = 26, u.movementMode = 26; });
    };
    Enemy* a = copy({400, 0});
    // Ids are handed out in turn: one more object in between gives the next copy the other parity.
    const std::uint64_t next = f.level->portal()->emplaceChild<rk::Node>("Spacer")->instanceId() + 1;
    // If the id due next has the same parity as the first copy's, a second spacer uses it up. The
    // assertion after the spawn confirms the parities differ, without which the test would prove
    // nothing.
    if (next % 2 == a->instanceId() % 2) f.level->portal()->emplaceChild<rk::Node>("Spacer2");
    Enemy* b = copy({-400, 0});
    ASSERT_NE(a->instanceId() % 2, b->instanceId() % 2);
    // A clock of 1.6 puts both copies in the strafing part of their cycle, and 20 frames bring it
    // to about 1.93, before the flag swing.
    for (Enemy* e : {a, b}) f.aimAtPlayer(*e), e->bannerHolder2Z = 1.6;
    const rk::Vec2 startA = a->position(), startB = b->position();
    f.frames(20);
    // The side of the line toward the target each moved to: +90 degrees for the odd id, -90 for the even.
    auto side = [](const Enemy* e, rk::Vec2 from) { return (-from).cross(e->position() - from); };
    const double sa = side(a, startA), sb = side(b, startB);
    EXPECT_LT(sa * sb, 0);
    EXPECT_GT(a->instanceId() % 2 == 1 ? sa : sb, 0);
}

TEST(BossTharvel, ACopysFlagSwingHitsThePlayerAndItsCycleRestarts) {
    BossFixture f;
    Enemy* copy = f.spawn("EnemyQAnon", {-45, 0}, [](Enemy& u) { u.enemyType = 26, u.movementMode = 26; });
    copy->enemySpeed = 0;
    f.aimAtPlayer(*copy);
    // Five frames would add just 0.08 to 2.45, so a reading above 2.9 shows that the clock jumped
    // ahead when the swing began.
    copy->bannerHolder2Z = 2.45;
    f.frames(5);
    EXPECT_GT(copy->bannerHolder2Z, 2.9);
    EXPECT_TRUE(copy->bossRig()->flag->visible());
    EXPECT_TRUE(copy->animation_flip_h);  // it stands left of its target
    f.frames(45);
    int cars = 0;
    for (const auto& h : f.links.playerHits) cars += h.byWhat == "car" && h.attacker == copy->instanceId();
    // The player stays in reach for the whole swing, so a count of exactly one means the flag
    // doesn't hit again on later frames.
    EXPECT_EQ(cars, 1);
    EXPECT_FALSE(copy->bossRig()->flag->visible());
    EXPECT_TRUE(copy->bossRig()->flagSmall->disabled());
    f.frames(30);
    // After the swing the clock falls back below 1.5, to the part of the cycle before the strafe
    // and the next swing.
    EXPECT_LT(copy->bannerHolder2Z, 1.5);
}

TEST(BossTharvel, TouchingTheBossHurtsThePlayerAndItsContactAreaGrowsWithIt) {
    BossFixture f;
    Enemy* boss = tharvel(f, {38, 0});
    boss->enemySpeed = 0;
    f.frames(3);
    int cars = 0;
    for (const auto& h : f.links.playerHits) cars += h.byWhat == "car" && h.attacker == boss->instanceId();
    EXPECT_EQ(cars, 1);
    // Grown, it reaches a player 100 px away.
    f.player1()->setPosition({38, 100});
    f.frames(2);
    // The big contact area is switched on directly, which spares the test the drop in health and
    // the growth that normally lead to it.
    boss->flagtweenEnableBig();
    f.frames(2);
    cars = 0;
    for (const auto& h : f.links.playerHits) cars += h.byWhat == "car" && h.attacker == boss->instanceId();
    // The list still holds the first contact, so 2 means one new hit, made from 100 px away.
    EXPECT_EQ(cars, 2);
}

TEST(BossTharvel, TheFlagPushesAFriendlyUnitTowardTheBoss) {
    BossFixture f;
    Enemy* boss = tharvel(f, {0, 300});
    Enemy* comrade = f.spawn("NPC", {60, 300});
    f.frames(1);
    const double health = comrade->enemyHealth;
    boss->_on_flag_body_entered(comrade);
    EXPECT_LT(comrade->enemyHealth, health);
    // The comrade stands 60 px to the right of the boss, so a push toward him has a negative x.
    EXPECT_LT(comrade->setDirection.x, 0);
    const std::size_t hits = f.links.playerHits.size();
    auto avatarNode = std::make_unique<StandInPlayer>();
    avatarNode->setName("Player_5");
    LevelPlayer* avatar = f.level->portal()->addChild(std::move(avatarNode));
    // A node named Player_ and a number is another peer's avatar. The flag must not report a hit
    // on it here, so the list keeps its length.
    boss->_on_flag_body_entered(avatar);
    EXPECT_EQ(f.links.playerHits.size(), hits);
}

TEST(BossTharvel, TheHornSummonsTwoFollowersAndStopsTheRoaming) {
    BossFixture f(1, 1);
    Enemy* boss = tharvel(f, {1300, 740}, 2500);
    f.player1()->setPosition({1300, 1000});
    f.frames(1);
    std::vector<Enemy*> patriots = f.units(10);
    ASSERT_EQ(patriots.size(), 2u);
    for (Enemy* p : patriots) {
        EXPECT_EQ(p->isAppearing, 1);
        EXPECT_EQ(p->movementMode, 1);
        EXPECT_NEAR(p->position().distanceTo(boss->position()), 600, 1e-6);
    }
    ASSERT_EQ(f.events("ce").size(), 2u);
    EXPECT_EQ(f.events("ce")[0]["p"], 1);
    // The animation is set by hand, since the boss's roaming depends on what its sprite is
    // showing: it stands still during "horn" and walks again on the next frames.
    boss->sprite()->setAnimation("horn");
    const rk::Vec2 at = boss->position();
    f.frames(5);
    EXPECT_EQ(boss->position(), at);
    boss->sprite()->setAnimation("walking_right");
    f.frames(5);
    EXPECT_NE(boss->position(), at);
}

TEST(BossTharvel, InThePacingPhaseTheHornCallsRiotersAndFlagWalkers) {
    BossFixture f;
    Enemy* boss = tharvel(f, {1300, 740});
    // The player is 360 px away, farther than the distance at which the intro stays silent, so the
    // units found are the horn's doing.
    f.player1()->setPosition({1300, 1100});
    f.frames(1);
    int called = 0;
    for (int kind : {1, 3, 10}) {
        for (Enemy* e : f.units(kind)) {
            // Kind 10 belongs to the later phase's summons; at full health the two units called
            // must be of kinds 1 and 3.
            EXPECT_NE(kind, 10);
            EXPECT_NEAR(e->position().distanceTo(boss->position()), 600, 1e-6);
            ++called;
        }
    }
    EXPECT_EQ(called, 2);
    EXPECT_FALSE(boss->bossRig()->hornTimer->isStopped());
    // The lower bound is slightly under 8 so that a wait of 8 s still passes after part of it has
    // run.
    EXPECT_GE(boss->bossRig()->hornTimer->timeLeft(), 7.9);
    EXPECT_LE(boss->bossRig()->hornTimer->timeLeft(), 12);
}

TEST(BossTharvel, OnLevelEighteenItLeavesAtOnce) {
    BossFixture f(18);
    Enemy* boss = tharvel(f, {1300, 740});
    const std::uint64_t id = boss->instanceId();
    f.frames(2);
    EXPECT_FALSE(f.alive(id));
    EXPECT_TRUE(f.links.feed.empty());
}

TEST(BossTharvel, ScreensFromTheLeftEndAtThePlayersHeightAndStayWhenTheBossGoes) {
    BossFixture f;
    Enemy* boss = tharvel(f, {1300, 740});
    f.player1()->setPosition({500, 600});
    f.frames(1);
    rk::ScriptedRandom left{{0.33, 0.75, 0.5}};  // code 1, offset +200, a middle screen kind
    f.level->setRandom(&left);
    boss->_on_tvTimer_timeout();
    f.level->setRandom(&f.draws);
    rk::Node2D* screen = nullptr;
    // The timer handler returns nothing, so the new screen is found among the portal's children by
    // the start of its name.
    for (std::size_t k = 0; k < f.level->portal()->childCount(); ++k) {
        rk::Node* n = f.level->portal()->child(k);
        if (n->name().rfind("Window_", 0) == 0) screen = dynamic_cast<rk::Node2D*>(n);
    }
    ASSERT_NE(screen, nullptr);
    // The screen starts 4000 px left of the player, and the offset of 200 puts it at 600 + 200 =
    // 800.
    EXPECT_EQ(screen->position(), (rk::Vec2{500 - 4000, 800}));
    f.frames(60 * 15);
    // After 15 s the screen has come halfway in height, from 800 toward the player's 600.
    EXPECT_NEAR(screen->position().y, 700, 1);
    boss->delete_enemy();
    f.frames(1);
    const rk::Vec2 mid = screen->position();
    f.frames(120);
    ASSERT_TRUE(f.alive(screen->instanceId()));
    // The boss drives the flight, so once he is gone the screen must stay in the level and hang
    // where it was.
    EXPECT_EQ(screen->position(), mid);
    EXPECT_TRUE(f.net.events.empty());
}

TEST(BossTharvel, TheRoarThrowsAFanOfSixAndHoldsTheGlowPulseForTwoSeconds) {
    BossFixture f;
    Enemy* boss = tharvel(f, {1300.88, 740});
    f.player1()->setPosition({1300.88, 1000});
    // It swings at the centre, walks a second, and roars once it stands.
    int frame = 0;
    while (boss->bannerHolder1Z != 3 && frame < 200) f.frames(1), ++frame;
    // State 3 is the roar. The loop gives up after 200 frames, so this assertion also catches a
    // boss that doesn't reach it.
    ASSERT_EQ(boss->bannerHolder1Z, 3);
    EXPECT_NEAR(frame, 62, 2);
    EXPECT_TRUE(boss->bossRig()->glow2->visible());
    EXPECT_TRUE(boss->bossRig()->roarTimer->timeLeft() > 9.9);
    f.frames(30);
    int fan = 0;
    // The kind is compared whole, so the intro's "qball" objects are not taken for part of the
    // fan.
    for (const ThrownLaunch& t : f.links.thrown) fan += t.kind == "q";
    EXPECT_EQ(fan, 6);
    // Together with the 30 frames above this makes 108, or 1.8 s, so the glow must still be held.
    // The next 20 reach 2.13 s, just past the hold.
    f.frames(78);  // 1.8 s
    EXPECT_EQ(boss->bannerHolder1Z, 3);
    f.frames(20);
    // Either pulse state is accepted, as the test fixes just that the hold is over and that half a
    // second later the state has changed.
    EXPECT_TRUE(boss->bannerHolder1Z == 1 || boss->bannerHolder1Z == 2);
    EXPECT_FALSE(boss->bossRig()->glow2->visible());
    // The pulse alternates every half second from then on.
    const double state = boss->bannerHolder1Z;
    f.frames(30);
    EXPECT_NE(boss->bannerHolder1Z, state);
}

TEST(BossTharvel, OnAHostTheArenaHurlsItsObjectsWhenTheFirstJoinedPlayerComesNear) {
    for (double x : {1700.0, 1300.0}) {
        BossFixture f(1, 1);
        // Peer 1 is placed far off and the second record carries the tested distance, 700 or 300
        // px from the boss. The local player is 260 px away in both runs, so nothing hurled at
        // 1700 shows that he doesn't count.
        f.links.records = {PlayerRecordView{1, {3000, 3000}, 1, false}, PlayerRecordView{4, {x, 740}, 2, false}};
        auto* desk = f.level->portal()->emplaceChild<rk::Node2D>("Senate_desk");
        f.level->objSenate.add(desk->instanceId());
        Enemy* boss = tharvel(f, {1000, 740}, 2500);
        f.player1()->setPosition({1000, 1000});
        f.frames(2);
        const bool near = x == 1300;
        EXPECT_EQ(f.links.hurled.size(), near ? 1u : 0u) << x;
        EXPECT_EQ(f.player1()->storyCompleted[7].value, near ? 1 : 0) << x;
        // Hurling the objects also empties the group, so the same desk can't be set off again from
        // it.
        EXPECT_EQ(f.level->objSenate.empty(), near) << x;
        (void)boss;
    }
}

}  // namespace
}  // namespace game::testing
