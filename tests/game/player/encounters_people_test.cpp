// Contacts with people in a real level scene: recruiting comrades (alone, in two-player mode, masked, online),
// bystanders pushed and talking, the level-1 story bystander's alarm in the real level 1, and ramming enemies
// with each vehicle, and what the enemies' blows cost the player.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_links.h"
#include "game/net/network.h"
#include "game/player/player_health.h"
#include "level_one_world.h"
#include "people_world.h"

namespace game {
namespace {

using people::PeopleWorld;

// Only the collider is filled in, so the tests can hand a contact straight to the handlers without
// moving two bodies into each other. Where the units stand still matters, because the push
// direction follows from their positions.
rk::KinematicCollision touch(rk::Node* body) {
    rk::KinematicCollision c;
    c.collider = body;
    return c;
}

TEST(ComradeContacts, WalkingIntoAWaitingComradeRecruitsItOnceAndThenPassesThrough) {
    PeopleWorld w;
    Player& p = *w.p;
    p.setPosition({0, -14});
    Enemy* c = w.waitingComrade({60, 0});
    c->showTriangle();
    w.frames(1);
    w.pad.hold(Act::Right);
    w.frames(30);
    EXPECT_TRUE(c->enemyNPCActivated);
    EXPECT_EQ(c->teamleader, 1);
    EXPECT_EQ(c->team, p.team);
    EXPECT_EQ(c->protectInstance.get(), &p);
    EXPECT_EQ(c->movementMode, 5) << "offline a touched comrade follows its leader";
    EXPECT_FALSE(c->triangle() && c->triangle()->visible());
    EXPECT_TRUE(p.hasCollisionExceptionWith(c));
    int recruits = 0;
    // Right stays held through all 30 frames, so a contact that recruited again on each touch
    // would play the pickup sound more than once. Counting the sounds tells one recruit from
    // several, which the flags above cannot.
    for (const std::string& s : w.shell.sounds) recruits += s == "get_item";
    EXPECT_EQ(recruits, 1);
    w.frames(30);
    // The comrade waited at x = 60, so a player beyond 90 has gone well past the place where it
    // would have been blocked without the collision exception.
    EXPECT_GT(p.position().x, 90) << "the player walks through its own comrade";
    EXPECT_EQ(c->theTarget.get(), &p);
}

TEST(ComradeContacts, PlayerTwosRecruitIsItsOwnAndADownedPartnerGetsItsTakeoverTick) {
    PeopleWorld w(0, 0, 2);
    ASSERT_NE(w.p2, nullptr);
    Enemy* c = w.waitingComrade({500, 500});
    w.p->isDead = kOut;
    // The timer is stopped by hand so that finding it running afterwards can only come from the
    // contact.
    w.p->timer("TimerCoffee")->stop();
    // The handler is called directly with player 2, so the comrade's place at (500, 500) plays no
    // part and no frame runs. That is also why the timer below must still have its whole second
    // left.
    npcContact(*w.p2, *c, touch(c));
    EXPECT_EQ(c->protectID, 2);
    EXPECT_EQ(c->protectInstance.get(), w.p2);
    EXPECT_TRUE(w.p->hasCollisionExceptionWith(c)) << "player 1 passes through player 2's comrade";
    EXPECT_FALSE(w.p->timer("TimerCoffee")->isStopped());
    EXPECT_NEAR(w.p->timer("TimerCoffee")->timeLeft(), 1, 1e-9);
}

TEST(ComradeContacts, AMaskedHostRecruitsAHiddenComradeAndAnnouncesIt) {
    PeopleWorld w(kHost);
    w.p->team = 2;
    w.p->isHidden = 1;
    Enemy* c = w.waitingComrade({500, 500});
    npcContact(*w.p, *c, touch(c));
    EXPECT_EQ(c->isHidden, 1);
    // Recruiting sets two things on one colour: red, green and blue come from the team table,
    // while alpha stays at the mask's 0.3. Writing the whole team colour over modulate would make
    // a hidden comrade opaque.
    EXPECT_DOUBLE_EQ(c->modulate().a, 0.3) << "the team tint keeps the mask's opacity";
    EXPECT_DOUBLE_EQ(c->modulate().r, Network::colorTeam[2].r);
    EXPECT_DOUBLE_EQ(c->modulate().g, Network::colorTeam[2].g);
    EXPECT_DOUBLE_EQ(c->modulate().b, Network::colorTeam[2].b);
    EXPECT_EQ(c->team, 2);
    EXPECT_EQ(c->movementMode, 5);
    const auto id = static_cast<std::int64_t>(c->instanceId());
    bool mg = false, ct = false;
    // Each matching event overwrites its flag, so the last "mg" and the last "ct" decide. A later
    // event of the same kind for another unit would turn the flag false again.
    for (const auto& e : w.net.events) {
        if (e["a"] == "mg") mg = e["w"] == id;
        if (e["a"] == "ct") ct = e["i"] == id && e["t"] == 2;
    }
    EXPECT_TRUE(mg);
    EXPECT_TRUE(ct);
}

TEST(ComradeContacts, InCaptureTheFlagAnEnemyTeamsComradeBlocks) {
    PeopleWorld w(kHost, 2);
    w.p->team = 1;
    // The team is set while spawning, so both units already belong to a side at the contact. One
    // touch each then shows that only the matching team gets the collision exception, and neither
    // touch may send a "ct" event.
    Enemy* theirs = w.spawn("NPC", {500, 500}, [](Enemy& u) { u.team = 2; });
    Enemy* ours = w.spawn("NPC", {500, 600}, [](Enemy& u) { u.team = 1; });
    npcContact(*w.p, *theirs, touch(theirs));
    npcContact(*w.p, *ours, touch(ours));
    EXPECT_FALSE(w.p->hasCollisionExceptionWith(theirs));
    EXPECT_TRUE(w.p->hasCollisionExceptionWith(ours));
    EXPECT_EQ(w.eventCount("ct"), 0) << "already recruited: no new recruit";
}

TEST(ComradeContacts, AHostCarryingLootTellsTheClientsOfTheHandOverButAGasMaskIsNoLoot) {
    PeopleWorld w(kHost);
    Player& p = *w.p;
    Enemy* station = w.spawn("NPC", {500, 500}, [](Enemy& u) { u.movementMode = 10; });
    w.frames(1);
    // Mode 10 is set a second time so that the contact sees a station whatever the frame before
    // did to the mode. Events are cleared next, so that the counts below cover the contacts alone.
    station->movementMode = 10;
    w.net.events.clear();
    p.haveGasmask = 1;
    // This first contact carries nothing but the gas mask and must stay silent. The second one
    // adds real loot, so the single "ma" event counted after it belongs to the second contact.
    npcContact(p, *station, touch(station));
    EXPECT_EQ(w.eventCount("ma"), 0);
    p.ammoSoups = 1;
    p.haveDiapers = 2;
    p.haveCash = 3;
    npcContact(p, *station, touch(station));
    ASSERT_EQ(w.eventCount("ma"), 1);
    for (const auto& e : w.net.events) {
        if (e["a"] == "ma") {
            EXPECT_EQ(e["i"], station->instanceId());
            EXPECT_EQ(e["w"], "1,2,0,0,0,0,3,2,0");
        }
    }
    EXPECT_EQ(p.ammoSoups, 0) << "the station takes the soup first";
    EXPECT_EQ(p.statsSoupsDelivered, 1);
    EXPECT_EQ(station->doingMutualAid, 1) << "the hand-over goes on piece by piece";
    // At 60 frames a second this is 2 s, while six pieces need about 1.2 s. The hand-over
    // therefore has time to finish and to set doingMutualAid back to 0.
    w.frames(120);  // six pieces 0.2 s apart
    EXPECT_EQ(p.haveDiapers + p.haveCash, 0);
    EXPECT_EQ(station->doingMutualAid, 0);
    EXPECT_NE(station->teamleader, 1) << "a station is not recruited";
}

TEST(BystanderContacts, ABystanderIsPushedAsideSpeaksItsLineAndTurnsToThePlayer) {
    PeopleWorld w;
    Enemy* liberal = w.spawn("NPC", {100, 0}, [](Enemy& u) {
        u.enemyType = -4;
        u.talkText = "Please stay calm";
    });
    Enemy* sitter = w.spawn("NPC", {-100, 0}, [](Enemy& u) { u.isSitting = 77; });
    npcContact(*w.p, *liberal, touch(liberal));
    // The unit stands to the player's right, so the push runs along positive x, away from the
    // player.
    EXPECT_EQ(liberal->setDirection, (rk::Vec2{500, 0}));
    EXPECT_EQ(liberal->talkStatus, 1);
    EXPECT_EQ(liberal->targetType, TargetType::Player);
    // Minus one stands for the player here, the same value the mask test expects from a rioter
    // that chases the player.
    EXPECT_EQ(liberal->enemyTargetting, -1);
    npcContact(*w.p, *sitter, touch(sitter));
    EXPECT_TRUE(w.p->hasCollisionExceptionWith(sitter));
    EXPECT_EQ(sitter->setDirection, rk::Vec2{}) << "one perched in a tree is only passed";
}

// The real level 1 with its units.
struct RealLevelOne : testing::LevelOneWorld {
    RealLevelOne() : LevelOneWorld(true, 1) {}
};

TEST(ComradeContacts, WalkingIntoTheRealLevelOnesHarassedComradeRecruitsItAndRaisesTheAlarm) {
    RealLevelOne L;
    ASSERT_NE(L.p, nullptr);
    Enemy* c = L.byLevelId(10029);
    ASSERT_NE(c, nullptr) << "the comrade the police harass in the south-east lot";
    EXPECT_FALSE(c->enemyNPCActivated);
    // The size is taken before the contact, so units that the alarm brings in show up as growth.
    const std::size_t before = L.level->registry.size();
    L.p->setPosition(c->position() + rk::Vec2{-60, -14});
    // The bound equals the frame limit passed in, so a walk that uses up its 120 frames without
    // recruiting fails here.
    EXPECT_LT(L.walkUntil(Act::Right, 120, [&] { return c->enemyNPCActivated; }), 120);
    EXPECT_EQ(c->teamleader, 1);
    EXPECT_TRUE(L.p->hasCollisionExceptionWith(c));
    EXPECT_EQ(L.p->policeStatus, 1);
    EXPECT_EQ(L.p->storyCompleted[11].value, 1);
    L.frames(1);
    EXPECT_GT(L.level->registry.size(), before) << "the second stage of the level arrives";
}

TEST(BystanderContacts, TheLevelOneStoryBystanderRaisesTheAlarmOnceInTheRealLevel) {
    RealLevelOne L;
    Player* p = L.p;
    ASSERT_NE(p, nullptr);
    Enemy* bystander = L.byLevelId(10029);
    ASSERT_NE(bystander, nullptr) << "the level file's story comrade";
    EXPECT_EQ(bystander->storyStatus, "1");
    const std::size_t before = L.level->registry.size();
    // Each starting status has its own result: 0 becomes 1, 1 becomes 3 and 2 becomes 4. The same
    // bystander serves all three passes.
    for (int status : {0, 1, 2}) {
        p->policeStatus = status;
        // The story flag is what makes the alarm a one-time event. It has to go back to 0 on each
        // pass, or the first contact of the second and third pass would leave the status alone.
        p->storyCompleted[11].setValue(0);
        npcContact(*p, *bystander, touch(bystander));
        EXPECT_EQ(p->policeStatus, status == 0 ? 1 : status == 1 ? 3 : 4);
        EXPECT_EQ(p->storyCompleted[11].value, 1);
        // The flag is now 1, so this repeated touch must not raise the status again, for example
        // from 1 to 3.
        npcContact(*p, *bystander, touch(bystander));
        EXPECT_EQ(p->policeStatus, status == 0 ? 1 : status == 1 ? 3 : 4) << "once per level";
    }
    EXPECT_GT(L.level->registry.size(), before) << "the second stage of the level arrives";
}

TEST(VehicleRamming, EachVehicleAgainstAnEnemy) {
    PeopleWorld w;
    Player& p = *w.p;
    Enemy* cop = w.spawn("EnemyRiotCop", {40, 0});
    const double full = cop->enemyHealth;

    // On foot nothing happens.
    enemyContact(p, *cop, touch(cop));
    EXPECT_EQ(cop->enemyHealth, full);
    // A golf cart hits and shoves while the contact lasts.
    p.boardVehicle(kGolfCart, "right");
    enemyContact(p, *cop, touch(cop));
    EXPECT_LT(cop->enemyHealth, full);
    EXPECT_EQ(cop->setDirection, (rk::Vec2{200, 0}));
    // Without an exception the cop stays solid to the cart, so later contacts can hit it again.
    // The tank below does the opposite and adds the exception with its hit.
    EXPECT_FALSE(p.hasCollisionExceptionWith(cop));
    // A bike shoves without hurting.
    Enemy* other = w.spawn("Enemy", {0, 40});
    const double otherFull = other->enemyHealth;
    // Only the vehicle kind is swapped, and the player stays aboard from the earlier boarding.
    // Since the bike leaves the health untouched, otherFull still serves as the baseline for the
    // tank.
    p.isCart = kBike;
    enemyContact(p, *other, touch(other));
    EXPECT_EQ(other->enemyHealth, otherFull);
    EXPECT_EQ(other->setDirection, (rk::Vec2{0, 200}));
    // A tank hits once and drives through.
    p.isCart = kTank;
    enemyContact(p, *other, touch(other));
    EXPECT_LT(other->enemyHealth, otherFull);
    EXPECT_TRUE(p.hasCollisionExceptionWith(other));
}

TEST(VehicleRamming, OfflineWithTwoPlayersARamKillIsTheDriversOwn) {
    // Both passes run the same ram with the roles swapped, so credit that always went to player 1
    // would fail for driver 2.
    for (const int driver : {1, 2}) {
        SCOPED_TRACE(driver);
        PeopleWorld w(kOffline, 0, 1);
        ASSERT_NE(w.p2, nullptr);
        Player& d = driver == 2 ? *w.p2 : *w.p;
        Player& other = driver == 2 ? *w.p : *w.p2;
        Enemy* cop = w.spawn("EnemyCop", d.position() + rk::Vec2{40, 0});
        // With 1 health left the first ram kills, and the two frames after it give the death time
        // to be counted.
        cop->enemyHealth = 1;
        d.boardVehicle(kGolfCart, "right");
        enemyContact(d, *cop, touch(cop));
        w.frames(2);
        EXPECT_EQ(d.statsTotalDead, 1);
        EXPECT_EQ(d.statsPigsOffed, 1) << "a full credit, not the partial one of an unknown attacker";
        EXPECT_EQ(other.statsTotalDead, 0);
    }
}

TEST(VehicleRamming, AnEnemyTankIsRammedOnlyHeadOnAndNeverShoved) {
    PeopleWorld w;
    Player& p = *w.p;
    Enemy* tank = w.spawn("EnemyTank", {100, 0});
    w.frames(1);
    const double full = tank->enemyHealth;
    p.boardVehicle(kGolfCart, "left");
    p.gunRotation = 180;  // facing away
    enemyContact(p, *tank, touch(tank));
    EXPECT_EQ(tank->lastShotByWhat, "");
    // Nothing but gunRotation changes between the two contacts, and the cart was boarded to the
    // left. The tank stands to the right, so the angle of 0 is what makes the second contact
    // head-on.
    p.gunRotation = 0;
    enemyContact(p, *tank, touch(tank));
    EXPECT_EQ(tank->lastShotByWhat, "car") << "its own damage model decides what a cart does to it";
    EXPECT_EQ(tank->enemyHealth, full);
    EXPECT_EQ(tank->setDirection, rk::Vec2{});
}

TEST(EnemyBlows, ARealRiotersPunchCostsTheRealPlayerTwenty) {
    PeopleWorld w;
    // Locals are destroyed in reverse order, so a plain local declared after w would be gone while
    // w, which was given its address, still existed. Being static, it outlives the world.
    static PlayerHealth health;
    w.p->setLife(&health);
    health.attach(*w.p);
    w.spawn("Enemy", {30, 0});
    // The rioter has to approach and strike by itself, so the loop waits for the first loss of
    // health and gives up after 180 frames, about 3 s.
    int frames = 0;
    while (w.p->health == 100 && frames < 180) w.frames(1), ++frames;
    ASSERT_LT(frames, 180) << "the rioter lands a blow";
    EXPECT_EQ(w.p->health, 80);
    EXPECT_EQ(w.shell.sounds.back(), "hurt");
    EXPECT_FALSE(w.p->PushTimer->isStopped()) << "the blow pushes";
}

TEST(EnemyBlows, EachKindTheEnemiesPassCostsWhatItShould) {
    struct Case {
        const char* kind;
        double health;
        bool pushed;
    };
    // Three patterns are covered: 20 damage with a push, a push without damage for "riottruck" and
    // "watercannon", and neither for "shield".
    const Case cases[] = {{"punch", 80, true},  {"1776", 80, true},        {"car", 80, true},
                          {"shield", 100, false}, {"riottruck", 100, true}, {"watercannon", 100, true}};
    for (const Case& k : cases) {
        // A new world for each kind keeps a running push from one case out of the next, where it
        // could make a blow be ignored. The static PlayerHealth is one object shared by all the
        // cases.
        PeopleWorld w;
        static PlayerHealth health;
        w.p->setLife(&health);
        Enemy* attacker = w.spawn("Enemy", {40, 0});
        attacker->links().gotHit(*w.p, k.kind, attacker);
        EXPECT_EQ(w.p->health, k.health) << k.kind;
        EXPECT_EQ(!w.p->PushTimer->isStopped(), k.pushed) << k.kind;
    }
    // A second charge while the first one's push runs is ignored.
    PeopleWorld w;
    static PlayerHealth health;
    w.p->setLife(&health);
    Enemy* patriot = w.spawn("EnemyPatriot", {40, 0});
    patriot->links().gotHit(*w.p, "1776", patriot);
    // No frame passes between the two calls, so the first push is still running. The player ends
    // at 80, where two counted blows would give 60.
    patriot->links().gotHit(*w.p, "1776", patriot);
    EXPECT_EQ(w.p->health, 80);
}

}  // namespace
}  // namespace game
