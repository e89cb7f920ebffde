// Police heat: who a crime alerts and the one shout, the heat on the police timer's 90 s step, and the vans and
// foot cops the timer sends.
#include <gtest/gtest.h>

#include "story_fixture.h"

namespace game {
namespace {

using testing::FakeCar;
using testing::FakeUnit;
using testing::StoryFixture;

constexpr rk::Vec2 kPlayer{1000, 1000};

struct PoliceFixture : StoryFixture {
    // The player is placed after the level opens, so the distances in the tests below can be
    // written as offsets from kPlayer. Role 0 is offline, 1 the host and 2 a client.
    explicit PoliceFixture(int role = 0) {
        open(1, role);
        p1().body().setPosition(kPlayer);
    }
    FakeUnit& cop(rk::Vec2 at, int type = 5) { return unit(type, at, true); }
    int heat() { return p1().policeStatus(); }
    // The police timer's ticks, each 90 s of frames.
    void ticks(int n) { run(n * kPolicePeriod + 0.1, false); }
};

TEST(Illegal, AlertsThePoliceWithin346PxOfTheCrimeAndSkipsRoutesAndGuards) {
    PoliceFixture s;
    // 340 and 350 px lie on either side of the 346 px limit. The other units stand well inside it,
    // so only their type and mode decide what happens to them.
    FakeUnit& near = s.cop(kPlayer + rk::Vec2{340, 0});
    FakeUnit& far = s.cop(kPlayer + rk::Vec2{350, 0});
    FakeUnit& walker = s.cop(kPlayer + rk::Vec2{0, 10});
    walker.mode = 3;
    FakeUnit& guard = s.cop(kPlayer + rk::Vec2{0, 20});
    guard.mode = 11;
    // Type -5 is the exception to the route rule: in mode 3, like `walker`, it is still alerted
    // and leaves its route for mode 1.
    FakeUnit& patrol = s.cop(kPlayer + rk::Vec2{0, 30}, -5);
    patrol.mode = 3;
    // Type 42 does not take mode 1 when alerted: it ends in mode 42, and one already in mode 43
    // keeps that.
    FakeUnit& bike = s.cop(kPlayer + rk::Vec2{0, 40}, 42);
    FakeUnit& chasingBike = s.cop(kPlayer + rk::Vec2{0, 50}, 42);
    chasingBike.mode = 43;

    s.story->illegal();

    EXPECT_EQ(near.police, 1);
    EXPECT_EQ(near.target, "Player");
    EXPECT_EQ(near.theTarget, &s.p1().body());
    EXPECT_EQ(near.targetting, -1);
    EXPECT_EQ(near.mode, 1);
    EXPECT_EQ(near.aiTicks, 1);
    EXPECT_EQ(far.police, 0);
    EXPECT_EQ(walker.police, 0);
    EXPECT_EQ(guard.police, 0);
    EXPECT_EQ(patrol.police, 1) << "a peace patrol on its route is alerted";
    EXPECT_EQ(patrol.mode, 1);
    EXPECT_EQ(bike.mode, 42);
    EXPECT_EQ(chasingBike.mode, 43);
    EXPECT_EQ(s.heat(), 0) << "a crime alone does not raise the heat";

    // Already alerted against the player: left alone.
    s.story->illegal();
    EXPECT_EQ(near.aiTicks, 1);
}

TEST(Illegal, GivesOneShoutPerCrimeAndTheAttackSoundWhenTheLastUnitIsOnScreen) {
    // The seed may change which of the three texts is shouted, but not how many shouts there are
    // or who gives them. Twenty seeds check that the count does not hang on one lucky draw.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        PoliceFixture s;
        s.random.seed(seed);
        FakeUnit* cops[] = {&s.cop(kPlayer + rk::Vec2{10, 0}), &s.cop(kPlayer + rk::Vec2{20, 0}),
                            &s.cop(kPlayer + rk::Vec2{30, 0})};
        s.story->illegal(kPlayer);
        std::size_t shouts = 0;
        for (FakeUnit* c : cops) {
            shouts += c->bubbles.size();
            for (const std::string& b : c->bubbles) {
                EXPECT_TRUE(b == "HEY!! YOU!!" || b == "STOP RIGHT THERE!!" || b == "POLICE! FREEZE!") << b;
            }
        }
        EXPECT_EQ(shouts, 1u) << seed;
        EXPECT_EQ(cops[0]->bubbles.size(), 1u) << "the first alerted unit shouts";
        EXPECT_EQ(s.f.shell.sounds, (std::vector<std::string>{"cop_attack"}));
    }
}

TEST(Illegal, APoliceDogAlwaysBarksAndAFarLastUnitSilencesTheAttack) {
    PoliceFixture s;
    FakeUnit& cop = s.cop(kPlayer);
    FakeUnit& dog = s.cop(kPlayer + rk::Vec2{5, 0}, 58);
    // The order of creation matters here. The sound depends on the last unit of the list, even
    // though this one is too far away to be alerted, so creating it earlier would leave the dog
    // last, on screen, and the sound would play.
    s.cop(kPlayer + rk::Vec2{5000, 0});  // last of the list, off screen
    s.story->illegal();
    EXPECT_EQ(cop.bubbles.size(), 1u);
    EXPECT_TRUE(dog.bubbles.empty()) << "one shout per crime";
    EXPECT_TRUE(s.f.shell.sounds.empty());

    PoliceFixture d;
    FakeUnit& dogFirst = d.cop(kPlayer, 58);
    d.story->illegal();
    EXPECT_EQ(dogFirst.bubbles, (std::vector<std::string>{"#STOP#"}));
}

TEST(Illegal, TheFirstAlertedPeacePatrolBringsTheHintOnce) {
    PoliceFixture s;
    FakeUnit& patrol = s.cop(kPlayer, -5);
    s.story->illegal();
    ASSERT_EQ(patrol.bubbles.size(), 1u);
    EXPECT_EQ(s.f.shell.sounds, (std::vector<std::string>{"text"})) << "the hint, and no attack sound";
    // Both fields are reset so that the patrol counts as not yet alerted. Otherwise the second
    // crime would pass it over, and the unchanged sound count would say nothing about the hint
    // coming only once.
    patrol.police = 0;
    patrol.target.clear();
    s.story->illegal();
    EXPECT_EQ(s.f.shell.sounds.size(), 1u);
}

TEST(PoliceTimer, APoliceDeathAtHeatZeroHoldsTheHeatTwoTicksAndCoolsAtTheThird) {
    PoliceFixture s;
    s.story->raisePoliceStatus();
    // Set after the heat is raised, so the count starts from a police death whatever raising did
    // to it. From 1, the first two ticks hold and the third cools heat 1 to 0.
    s.story->policeStatusCounter = 1;
    EXPECT_EQ(s.heat(), 1);
    s.ticks(1);
    EXPECT_EQ(s.heat(), 1);
    s.ticks(1);
    EXPECT_EQ(s.heat(), 1);
    s.ticks(1);
    EXPECT_EQ(s.heat(), 0);
}

TEST(PoliceTimer, HeatFourCoolsToTwoAndStays) {
    PoliceFixture s;
    s.p1().setPoliceStatus(4);
    // The heat was set directly and not raised, so the test starts the timer itself. The first
    // tick holds 4, the second cools it to 2, and 2 is a resting point because cooledHeat(2) is 2
    // again.
    s.story->PigTimer().start(kPolicePeriod);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        s.ticks(1);
        seen.push_back(s.heat());
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 2, 2, 2, 2, 2}));
}

TEST(PoliceTimer, HighAlertHoldsTheHeatAtThree) {
    PoliceFixture s;
    s.p1().setPoliceStatus(1);
    // The first tick already lifts heat 1 to 3. Four ticks are enough to include a cooling one,
    // which would otherwise take 3 down to 1.
    s.f.level->player1()->highAlert = 2;
    s.story->PigTimer().start(kPolicePeriod);
    for (int i = 0; i < 4; ++i) {
        s.ticks(1);
        EXPECT_EQ(s.heat(), 3) << i;
    }
}

TEST(PoliceTimer, HardDifficultySendsARiotVanAndFourFootCopsFromTheSpawnNearestTheAim) {
    PoliceFixture s;
    s.level->difficultyRating = 3;
    // Distances count from the aim point (1500, 1000), not from the player. The first van point is
    // nearest at 300 px but in view, so (2000, 1000) at 500 px beats (300, 1000) at 1200 px. For
    // the cops (2100, 900) at about 608 px beats (1000, 300) at about 860 px, though the latter is
    // nearer to the player.
    s.level->spawnCopCar = {{1200, 1000}, {300, 1000}, {2000, 1000}};  // the first lies in view
    s.level->spawnCop = {{1000, 300}, {2100, 900}};
    s.standIn(1).setGunRotation(0);  // aiming right, at (1500, 1000)
    s.story->raisePoliceStatus();
    s.ticks(1);

    auto vans = s.under<FakeCar>("Car_");
    ASSERT_EQ(vans.size(), 1u);
    EXPECT_EQ(vans[0]->position(), rk::Vec2(2000, 1000));
    EXPECT_EQ(vans[0]->carType, 8);
    EXPECT_EQ(vans[0]->isMover, "drop_riotcops");
    EXPECT_EQ(vans[0]->isVostrel, "true");
    EXPECT_EQ(vans[0]->moveDirection, 1);
    EXPECT_EQ(vans[0]->name(), "Car_" + std::to_string(vans[0]->instanceId()));

    auto cops = s.under<FakeUnit>("Enemy_");
    ASSERT_EQ(cops.size(), 4u);
    for (FakeUnit* c : cops) {
        EXPECT_TRUE(c->type == 5 || c->type == 6);
        EXPECT_EQ(c->mode, 1);
        EXPECT_EQ(c->spawned, 1);
        // An offset of 40 px on both axes is about 56.6 px long, so 60 px covers the corners of
        // the scatter.
        EXPECT_LE((c->position() - rk::Vec2{2100, 900}).length(), 40 * 1.5);
        EXPECT_TRUE(s.level->registry.contains(c->instanceId()));
        EXPECT_TRUE(s.level->objPoliceID.contains(c->instanceId()));
        EXPECT_EQ(c->name(), "Enemy_" + std::to_string(c->instanceId()));
    }
    EXPECT_EQ(s.level->enemyCounter, 4);
}

TEST(PoliceTimer, KeepsANearVanReplacesOneThatIsFarAndCullsFarCopsOffline) {
    PoliceFixture s;
    s.level->spawnCopCar = {{2000, 1000}};
    s.story->raisePoliceStatus();
    s.ticks(1);
    FakeCar* first = s.under<FakeCar>("Car_").at(0);
    // The id is kept because the van is freed later, when the pointer may no longer be used. The
    // same goes for farId below.
    const auto firstId = first->instanceId();
    EXPECT_EQ(first->carType, 9);
    EXPECT_EQ(first->isMover, "drop_cops");
    first->setPosition(kPlayer + rk::Vec2{790, 0});
    s.story->raisePoliceStatus();  // heat 3: the timer goes on
    s.ticks(1);
    EXPECT_EQ(s.under<FakeCar>("Car_").size(), 1u) << "a van within view stays";

    // 790 px kept the van and 801 px gives it up, so the limit lies between them. A cop must also
    // have `spawned` set to be removed: sentFar at 1201 px goes, while placedFar stays although it
    // is farther away.
    first->setPosition(kPlayer + rk::Vec2{801, 0});
    FakeUnit& sentFar = s.cop(kPlayer + rk::Vec2{1201, 0});
    sentFar.spawned = 1;
    FakeUnit& placedFar = s.cop(kPlayer + rk::Vec2{1300, 0});
    const auto farId = sentFar.instanceId();
    // Set again so that this tick surely runs at heat 3, whatever the tick before did to it. Heat
    // 3 is what turns the new van from type 9 into type 8.
    s.p1().setPoliceStatus(3);
    s.ticks(1);
    auto vans = s.under<FakeCar>("Car_");
    ASSERT_EQ(vans.size(), 1u);
    EXPECT_FALSE(rk::isInstanceIdValid(firstId));
    EXPECT_EQ(vans[0]->carType, 8) << "heat 3 brings the riot van";
    EXPECT_FALSE(rk::isInstanceIdValid(farId));
    EXPECT_FALSE(s.level->objPoliceID.contains(farId));
    EXPECT_FALSE(s.level->registry.contains(farId));
    EXPECT_EQ(placedFar.death, 0) << "cops of the level file stay";
}

TEST(PoliceTimer, TheHostJudgesSpawnsFromTheMeanOfItsPlayersAndAnnouncesThem) {
    PoliceFixture s(1);
    s.net.records = {{0, 1000}, {2000, 1000}};  // mean (1000, 1000)
    s.level->spawnCopCar = {{3000, 1000}};
    s.level->spawnCop = {{1000, 2000}};
    s.story->raisePoliceStatus();
    ASSERT_EQ(s.net.eventsOf("ps").size(), 1u);
    EXPECT_EQ(s.net.eventsOf("ps")[0]["w"], 1);
    s.ticks(1);

    const auto cc = s.net.eventsOf("cc");
    ASSERT_EQ(cc.size(), 1u);
    // Comparing the dumped text also fixes the order of the keys, which a comparison by key would
    // not. The id is made at run time, so it is taken from the event itself.
    EXPECT_EQ(cc[0].dump(), nlohmann::ordered_json({{"a", "cc"}, {"f", ""}, {"e", "true"}, {"m", "drop_cops"},
                                                    {"i", cc[0]["i"]}, {"x", 3000}, {"y", 1000}, {"t", 9}})
                                .dump());
    EXPECT_EQ(s.net.movingCars, (std::vector<std::uint64_t>{cc[0]["i"].get<std::uint64_t>()}));
    const auto ce = s.net.eventsOf("ce");
    // Two foot cops come at heat 1 here, against four in the test at difficulty 3.
    ASSERT_EQ(ce.size(), 2u);
    EXPECT_EQ(ce[0]["t"], 5);
    EXPECT_EQ(ce[0]["s"], 0);

    // With nobody joined no reference point: nothing comes.
    s.p1().setPoliceStatus(4);
    s.net.records.clear();
    s.net.events.clear();
    s.ticks(1);
    EXPECT_TRUE(s.net.eventsOf("cc").empty());
    EXPECT_TRUE(s.net.eventsOf("ce").empty());
}

TEST(PoliceTimer, ALevelWithoutSpawnPointsGetsNoPolice) {
    PoliceFixture s;
    s.story->raisePoliceStatus();
    s.ticks(2);
    EXPECT_TRUE(s.under<FakeCar>("Car_").empty());
    EXPECT_TRUE(s.under<FakeUnit>("Enemy_").empty());
}

TEST(PoliceTimer, RunsNowhereButOfflineAndOnTheHost) {
    PoliceFixture s(2);
    s.p1().setPoliceStatus(3);
    s.level->spawnCopCar = {{3000, 1000}};
    // The handler is called directly, so it is the client role and not an idle timer that keeps
    // the van away, even with heat and a spawn point at hand.
    s.story->_on_PigTimer_timeout();
    s.story->raisePoliceStatus();
    EXPECT_EQ(s.heat(), 3);
    s.f.tree.frame(1.0 / 60);
    EXPECT_TRUE(s.under<FakeCar>("Car_").empty());
}

}  // namespace
}  // namespace game
