// Gadgets among real units: the mask hiding the player (and its comrades) from the police, the pizza feeding the
// comrades around its eater, and the tea aura hitting the hostiles that walk into it.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/speech_bubble.h"
#include "game/player/mask_stealth.h"
#include "game/player/party_box.h"
#include "game/player/tea_aura.h"
#include "people_world.h"

namespace game {
namespace {

using people::PeopleWorld;

// A unit without a text box yields a null pointer, and dynamic_cast of null is null again. An
// empty result therefore also covers a unit that has not spoken.
std::string said(const Enemy* e) {
    auto* bubble = dynamic_cast<SpeechBubble*>(e->newTextBoxNode.get());
    return bubble ? bubble->talkText() : "";
}

TEST(MaskStealth, ThePoliceStopChasingAMaskedPlayerAndItsFollowersAreMaskedWithIt) {
    PeopleWorld w;
    Player& p = *w.p;
    Enemy* rioter = w.spawn("Enemy", {150, 0});
    Enemy* follower = w.spawn("NPC", {-200, 0}, [](Enemy& u) { u.movementMode = 5; });
    Enemy* waiting = w.spawn("NPC", {-200, 300}, [](Enemy& u) { u.movementMode = 1; });
    w.frames(1);
    // The AI tick is called by hand, so the rioter picks its target now and the 20 frames below
    // measure only the chase.
    rioter->_on_AITimer_timeout();
    ASSERT_EQ(rioter->enemyTargetting, -1) << "the player is its target";
    const double start = rioter->position().distanceTo(p.position());
    w.frames(20);
    const double chased = rioter->position().distanceTo(p.position());
    EXPECT_LT(chased, start - 10) << "unmasked, it closes in";

    startAnonMask(p);
    EXPECT_EQ(follower->isHidden, 1);
    EXPECT_DOUBLE_EQ(follower->modulate().a, 0.3);
    EXPECT_EQ(waiting->isHidden, 0) << "only comrades that follow";
    // The place is taken after the mask goes on, so the 2 px tolerance covers only movement during
    // the 30 masked frames.
    const rk::Vec2 at = rioter->position();
    w.frames(30);
    EXPECT_LT(rioter->position().distanceTo(at), 2) << "masked, the chaser stands";

    // The end unmasks the player and every hidden comrade, and the chase resumes.
    p.timer("MaskTimer")->start(0.01);
    w.frames(2);
    EXPECT_EQ(p.isHidden, 0);
    EXPECT_EQ(follower->isHidden, 0);
    EXPECT_DOUBLE_EQ(follower->modulate().a, 1);
}

TEST(PizzaSharing, LivingComradesWithinRangeAreFedAndTheFirstTwoSpeak) {
    PeopleWorld w;
    Player& p = *w.p;
    Enemy* near = w.spawn("NPC", {299, 0});
    Enemy* edge = w.spawn("NPC", {0, 300});
    Enemy* dying = w.spawn("NPC", {10, 10});
    Enemy* second = w.spawn("NPC", {-100, 0});
    Enemy* third = w.spawn("NPC", {-100, 50});
    Enemy* rioter = w.spawn("Enemy", {50, 0});
    w.frames(1);
    near->enemyHealth = 80;
    edge->enemyHealth = dying->enemyHealth = 20;
    // The unit keeps 20 health, so it is deathStatus and not an empty health value that must
    // exclude it from the meal.
    dying->deathStatus = 1;
    second->enemyHealth = third->enemyHealth = rioter->enemyHealth = 10;
    // Talk status is cleared so that a unit still busy with an earlier line cannot be mistaken for
    // one the pizza left silent.
    for (Enemy* e : {near, edge, dying, second, third}) e->talkStatus = 0;
    // Placed after their first frame, which may have walked them.
    near->setPosition({299, 0});
    edge->setPosition({0, 300});
    dying->setPosition({10, 10});
    second->setPosition({-100, 0});
    third->setPosition({-100, 50});
    p.setPosition({0, 0});
    doPizza(p);
    // A portion is worth 50: 80 + 50 stops at 100, while the two comrades at 10 reach 60.
    EXPECT_EQ(near->enemyHealth, 100) << "capped, not 130";
    EXPECT_EQ(edge->enemyHealth, 20) << "exactly 300 px away is out of range";
    EXPECT_EQ(dying->enemyHealth, 20);
    EXPECT_EQ(second->enemyHealth, 60);
    EXPECT_EQ(third->enemyHealth, 60);
    EXPECT_EQ(rioter->enemyHealth, 10);
    EXPECT_EQ(said(near), "Yum!!");
    EXPECT_EQ(said(second), "Feed the people!");
    // The third comrade was fed but both lines were already taken. Units that get no food here,
    // out of range or dying, must not use up a line, or the second comrade would stay silent.
    EXPECT_EQ(said(third), "");
    EXPECT_EQ(said(dying), "");
    EXPECT_TRUE(near->healthbar() && near->healthbar()->visible());
    EXPECT_FALSE(near->timer("HealthBarTimer")->isStopped());
}

TEST(PizzaSharing, InCaptureTheFlagTheOtherTeamSpeaksButGoesHungryAndTheHostTellsTheClients) {
    PeopleWorld w(kHost, 2);
    Player& p = *w.p;
    p.team = 1;
    Enemy* theirs = w.spawn("NPC", {100, 0});
    Enemy* ours = w.spawn("NPC", {-100, 0});
    w.frames(1);
    theirs->team = 2;
    ours->team = 1;
    theirs->enemyHealth = ours->enemyHealth = 40;
    theirs->talkStatus = ours->talkStatus = 0;
    theirs->setPosition({100, 0});
    ours->setPosition({-100, 0});
    p.setPosition({0, 0});
    // Anything sent while spawning or in the first frame is dropped, so the loop below sees only
    // what the pizza announces.
    w.net.events.clear();
    doPizza(p);
    EXPECT_EQ(theirs->enemyHealth, 40);
    // The other team's comrade gets no health but still takes the first line, which is why the fed
    // one speaks the second.
    EXPECT_EQ(said(theirs), "Yum!!");
    EXPECT_EQ(ours->enemyHealth, 90);
    EXPECT_EQ(said(ours), "Feed the people!");
    int fed = 0;
    for (const auto& e : w.net.events) {
        // Reading the key with a default lets events that lack "a" be skipped like those of
        // another kind.
        if (e.value("a", "") != "tw") continue;
        ++fed;
        EXPECT_EQ(e["i"], static_cast<std::int64_t>(ours->instanceId()));
        EXPECT_EQ(e["t"], "pizza");
    }
    EXPECT_EQ(fed, 1);
}

TEST(PizzaSharing, TheOtherPlayerHealsWhereverItIs) {
    PeopleWorld w(kOffline, 0, 2);
    ASSERT_NE(w.p2, nullptr);
    // This is far beyond the 300 px that limits comrades, yet the player still gains the same 50,
    // from 30 to 80.
    w.p2->setPosition({5000, 5000});
    w.p2->health = 30;
    doPizza(*w.p);
    EXPECT_EQ(w.p2->health, 80);
}

TEST(TeaAura, HostilesWalkingIntoTheAuraAreShotAndFriendsAreSpared) {
    PeopleWorld w;
    Player& p = *w.p;
    Enemy* rioter = w.spawn("Enemy", {200, 0});
    Enemy* comrade = w.spawn("NPC", {-200, 0}, [](Enemy& u) { u.movementMode = 1; });
    w.frames(1);
    startTeaAura(p);
    w.frames(2);
    // Both baselines are read with the aura already running and the units still 200 px away, so a
    // later loss comes from entering it.
    const double full = rioter->enemyHealth;
    const double friendFull = comrade->enemyHealth;
    // Each walks in.
    rioter->moveAndCollide({-170, 0});
    // The moves leave the two units 30 px from the player on opposite sides, so allegiance and not
    // distance explains the different outcome.
    comrade->moveAndCollide({170, 0});
    w.frames(2);
    EXPECT_LT(rioter->enemyHealth, full);
    EXPECT_EQ(rioter->lastShotByWhat, "bullet");
    EXPECT_EQ(comrade->enemyHealth, friendFull);
    int tea = 0;
    for (const std::string& s : w.shell.sounds) tea += s == "twistedtea";
    EXPECT_EQ(tea, 1) << "a body inside is hit once";
}

TEST(TeaAura, PlayerTwosAuraCreditsPlayerTwo) {
    PeopleWorld w(kOffline, 0, 2);
    ASSERT_NE(w.p2, nullptr);
    Enemy* rioter = w.spawn("Enemy", {900, 900}, [](Enemy& u) { u.enemyHealth = 1; });
    w.frames(1);
    w.p2->teaMode = true;
    // The handler is called directly, so the rioter's distance does not matter, and teaMode is set
    // by hand because the aura is never started here.
    _on_tea_body_entered(*w.p2, rioter);
    EXPECT_LE(rioter->enemyHealth, 0);
    // The sum accepts either counter but demands exactly one credit, so a kill counted in both
    // would fail as well.
    EXPECT_EQ(w.p2->statsTotalDead + w.p2->statsPigsOffed, 1) << "the kill is player 2's";
    EXPECT_EQ(w.p->statsTotalDead + w.p->statsPigsOffed, 0);
}

}  // namespace
}  // namespace game
