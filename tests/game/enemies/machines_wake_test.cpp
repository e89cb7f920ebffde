// Waking up: the chat box check, wake sounds, one-time hints, the new mode by kind and the alert shout; and the
// dark boss's taunts to the news feed.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/timer.h"
#include "game/enemies/machines_fixture.h"
#include "support/quiet_story.h"

namespace game::testing {
namespace {

int count(const std::vector<std::string>& v, std::string_view s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// Each row gets its own fixture, so the two legion kinds, which share one key, both show the hint.
// Within a row the first awaken() stores the key among the markers and the second must not add it
// again. The chat check still runs for both units, as neither starts in mode 1.
TEST(MachinesWake, EachHintIsShownOnceAndItsKeyKept) {
    struct Row {
        const char* scene;
        const char* key;
        const char* hint;
        int mode;
    };
    const Row rows[] = {{"EnemyTank", "tankactive", "Watch out! A tank!", 60},
                        {"EnemyLegion", "legionvelk", "Legion VELKs? LMAO these\nLarpers have gone too far!\t", 56},
                        {"EnemyLegionLeader", "legionvelk", "Legion VELKs? LMAO these\nLarpers have gone too far!\t", 57},
                        {"EnemyCopDog", "copdog", "Watch out for the digi dogs!", 58},
                        {"RiotTruck", nullptr, nullptr, 55}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        MachineFixture f;
        Enemy* a = f.spawn(r.scene, {100, 0}, [](Enemy& u) { u.movementMode = 3; });
        Enemy* b = f.spawn(r.scene, {-100, 0}, [](Enemy& u) { u.movementMode = 3; });
        a->awaken();
        EXPECT_EQ(a->movementMode, r.mode);
        if (r.key) {
            // Compared to the last character, including the tab that ends the legion text.
            EXPECT_EQ(game::testing::lastChatBox(*f.player1()), r.hint);
            EXPECT_EQ(count(f.links.markers, r.key), 1);
        }
        b->awaken();
        EXPECT_EQ(b->movementMode, r.mode);
        if (r.key) {
            EXPECT_EQ(count(f.links.markers, r.key), 1) << "never shown twice";
        }
        EXPECT_EQ(f.machines.chatChecks, 2);
    }
}

// A sound name in a row must be played exactly once, while null asks that no marker be stored. Of
// the starting modes here only 1 skips the chat check; the bike cop in 44 makes it and then keeps
// its mode.
TEST(MachinesWake, AUnitAlreadyChasingSkipsTheChatBoxSoundAndDogHint) {
    struct Row {
        const char* scene;
        int mode;
        const char* sound;
        int newMode;
    };
    const Row rows[] = {{"RiotTruck", 3, "rt_awake", 55}, {"RiotTruck", 1, nullptr, 55},
                        {"EnemyCop", 3, "cop_attack", 1}, {"EnemyCop", 1, nullptr, 1},
                        {"EnemyCopDog", 1, nullptr, 58}, {"EnemyBikecop", 44, "", 44}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.scene) + " in " + std::to_string(r.mode));
        MachineFixture f;
        Enemy* e = f.spawn(r.scene, {100, 0}, [&](Enemy& u) { u.movementMode = r.mode; });
        // Drops whatever spawning played, so the count covers awaken() alone.
        f.shell.sounds.clear();
        e->awaken();
        EXPECT_EQ(e->movementMode, r.newMode);
        EXPECT_EQ(f.machines.chatChecks, r.mode == 1 ? 0 : 1);
        if (r.sound && *r.sound) {
            EXPECT_EQ(count(f.shell.sounds, r.sound), 1);
        }
        if (!r.sound) {
            EXPECT_TRUE(f.links.markers.empty()) << "no dog hint";
        }
    }
}

// The first row is the base case and each of the others changes one condition: no line to say at
// the same 300 px, or a line with the player 1300 px away.
TEST(MachinesWake, TheAlertShoutNeedsALineAndAPlayerNear) {
    struct Row {
        bool line;
        double playerX;
        bool shouts;
    };
    const Row rows[] = {{true, 300, true}, {false, 300, false}, {true, 1300, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.line) + " " + std::to_string(r.playerX));
        MachineFixture f;  // fixed draws: the rounded draw from 0 to 5 comes out 3
        f.player1()->setPosition({r.playerX, 0});
        Enemy* e = f.spawn("EnemyCop", {0, 0}, [&](Enemy& u) {
            u.movementMode = 3;
            if (!r.line) u.alertTexts = {""};
        });
        e->awaken();
        EXPECT_EQ(e->talkStatus == 1, r.shouts);
    }
}

// One scripted value serves both the choice of taunt and the next period. Spread over 1 to 12,
// 0.02 gives 1.22 and rounds to 1, 0.95 gives 11.45 and rounds to 11, and 0.99 gives 11.89 and
// rounds to 12, which shares its taunt with 11.
TEST(MachinesTaunts, TheDarkBossPostsATauntAndDrawsItsNextPeriod) {
    struct Row {
        double draw;
        int same;  // rows with the same number post the same taunt
    };
    // Rounded draws from 1 to 12: 11 and 12 give the last taunt.
    const Row rows[] = {{0.0, 1}, {0.02, 1}, {0.5, 2}, {0.95, 3}, {0.99, 3}};
    std::vector<std::pair<int, std::string>> posted;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.draw);
        rk::ScriptedRandom draws{{r.draw}};
        MachineFixture f;
        Enemy* boss = f.spawn("EnemyDarkcorvath", {400, 0});
        rk::Timer* phrases = boss->timer("Phrases");
        ASSERT_NE(phrases, nullptr);
        EXPECT_FALSE(phrases->isStopped());
        // Set only after the spawn, so the boss is built on the fixture's own draws; the feed is
        // then emptied to hold just the one post of the timeout.
        f.level->setRandom(&draws);
        f.links.feed.clear();
        boss->_on_Phrases_timeout();
        ASSERT_EQ(f.links.feed.size(), 1u);
        EXPECT_EQ(f.links.feed[0].rfind("quote:corvath//", 0), 0u);
        // The next period runs from 8 to 12 s with the draw: 0.5 gives 10 s.
        EXPECT_NEAR(phrases->timeLeft(), 8 + 4 * std::min(r.draw, 0.999999), 1e-3);
        posted.emplace_back(r.same, f.links.feed[0]);
        f.level->setRandom(&f.middle);
    }
    // Equal numbers must give equal texts and different numbers different ones, so a taunt can be
    // reworded without touching the rows.
    for (const auto& [a, textA] : posted) {
        for (const auto& [b, textB] : posted) EXPECT_EQ(a == b, textA == textB) << textA << " / " << textB;
    }
}

// Only posts with the taunt's prefix are counted, so others in the feed don't disturb the test.
// Exactly one is right at 10 s, since the next follows at least 8 s later.
TEST(MachinesTaunts, TheFirstTauntComesTenSecondsIn) {
    MachineFixture f;
    f.spawn("EnemyDarkcorvath", {400, 0}, [](Enemy& u) { u.processRegardless = 1; });
    f.links.feed.clear();
    f.run(9.9);
    EXPECT_TRUE(std::none_of(f.links.feed.begin(), f.links.feed.end(),
                             [](const std::string& s) { return s.rfind("quote:corvath//", 0) == 0; }));
    f.run(0.2);
    EXPECT_EQ(std::count_if(f.links.feed.begin(), f.links.feed.end(),
                            [](const std::string& s) { return s.rfind("quote:corvath//", 0) == 0; }),
              1);
}

}  // namespace
}  // namespace game::testing
