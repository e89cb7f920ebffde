// The fixed rules: heat steps, the legion rhythm, zone edges, the destination tables and plain story text.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/story/story_rules.h"

namespace game {
namespace {

TEST(HeatSteps, RaiseAndCoolFollowTheirTables) {
    // Indexed by the heat before the step. Raising goes 0, 1, 3, 4 and then back to 3, so heat 2
    // is not reached by raising but by cooling from 4. Cooling leaves 2 where it is and takes 3 to
    // 1, then 0.
    const int raised[] = {1, 3, 4, 3, 4};
    const int cooled[] = {0, 0, 2, 1, 2};
    for (int s = 0; s <= 4; ++s) {
        EXPECT_EQ(raisedHeat(s), raised[s]) << s;
        EXPECT_EQ(cooledHeat(s), cooled[s]) << s;
    }
}

TEST(HeatSteps, AfterAPoliceDeathTheFirstCoolingIsTheThirdTickThenEverySecond) {
    int counter = 1;  // a police unit died
    std::vector<bool> cools;
    for (int tick = 0; tick < 7; ++tick) {
        const CoolingTick t = coolingTick(counter);
        // The returned counter has to be fed into the next call, since coolingTick keeps no state
        // of its own. Starting from 1, the ticks that cool are the third, fifth and seventh.
        counter = t.counter;
        cools.push_back(t.cool);
    }
    EXPECT_EQ(cools, (std::vector<bool>{false, false, true, false, true, false, true}));
}

struct LegionRun {
    double closing = 0, strike = 0, hold = 0;
};

// Times the first closing-in, the strike after it and the hold after that.
LegionRun timeLegion(int difficulty, double drawn) {
    rk::ScriptedRandom random{{drawn}};
    LegionState s;
    LegionRun r;
    const double dt = 1.0 / 60;
    int phase = 0;
    // The limit of 3600 frames, one minute, ends the loop even if the mode stops changing.
    for (int i = 0; i < 60 * 60 && phase < 4; ++i) {
        const int before = s.mode;
        advanceLegion(s, dt, difficulty, random);
        // Phase 0 is the opening hold, which is not timed. The frame that changes the mode only
        // moves the phase on, so each time comes out one frame (about 0.017 s) short, well within
        // the 0.05 s the tests allow.
        if (s.mode == before) {
            if (phase == 1) r.closing += dt;
            if (phase == 2) r.strike += dt;
            if (phase == 3) r.hold += dt;
        } else {
            ++phase;
        }
    }
    return r;
}

TEST(LegionCycle, ClosingEndsByTimeOrDistanceThenStrikesAndHolds) {
    // A long draw (5 s) is cut at about 3.5 s, when 40 px/s bring 210 px below 70 px.
    LegionRun longDraw = timeLegion(2, 0.999);
    EXPECT_NEAR(longDraw.closing, 3.5, 0.05);
    EXPECT_NEAR(longDraw.strike, 1.4, 0.05);
    EXPECT_NEAR(longDraw.hold, 4.0, 0.05);
    // At difficulty 3 the drawn time (1 to 3.5 s) ends it first; a short draw stays short.
    LegionRun hard = timeLegion(3, 0.0);
    // A draw of 0.0 gives the shortest closing, 1 s, long before the distance could end it. The
    // hold is also half as long as at difficulty 2.
    EXPECT_NEAR(hard.closing, 1.0, 0.05);
    EXPECT_NEAR(hard.hold, 2.0, 0.05);
}

TEST(LegionCycle, TheFirstHoldLastsSixSeconds) {
    rk::ScriptedRandom random{{0.5}};
    LegionState s;
    double t = 0;
    while (s.mode == 0 && t < 10) {
        advanceLegion(s, 1.0 / 60, 2, random);
        t += 1.0 / 60;
    }
    // The tolerance is just over one frame of 1/60 s, since the loop can only stop on a whole
    // frame.
    EXPECT_NEAR(t, 6.0, 0.02);
}

TEST(ZoneRect, BoundsAreStrictAndMissingOnesDoNotLimit) {
    // The order is low x, high x, low y, high y, not a corner and a size. (150, 60) is inside,
    // while (150, 80) lies on the high y edge and is out.
    const ZoneRect r{100, 200, 50, 80};
    struct Case {
        rk::Vec2 p;
        bool inside;
    } cases[] = {{{150, 60}, true},  {{100, 60}, false}, {{200, 60}, false},
                 {{150, 50}, false}, {{150, 80}, false}, {{100.01, 79.99}, true}};
    for (const Case& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    const ZoneRect open{6100, ZoneRect::kOpen, 6000, ZoneRect::kOpen};
    EXPECT_TRUE(open.contains({1e7, 1e7}));
    // An open side lifts only its own bound: x = 6100 is still the strict lower edge, so the point
    // is out however large y is.
    EXPECT_FALSE(open.contains({6100, 1e7}));
}

TEST(DoorTables, EachCodedDestinationHasItsTouchEvent) {
    struct Case {
        int level;
        rk::Vec2 d;
        DoorTouch event;
    } cases[] = {
        {8, {2800, 2400}, DoorTouch::DarkBoss},        {9, {5992, 11760}, DoorTouch::Showdown},
        {6, {1120, 5100}, DoorTouch::BramwickQuote},   {6, {4384, 9563}, DoorTouch::TowerPassage},
        {6, {4361, 7179}, DoorTouch::ShutTower},       {19, {4361, 7179}, DoorTouch::None},
        {6, {970, 8500}, DoorTouch::Rocket},           {6, {1017, 8489}, DoorTouch::Rocket},
        {2, {3360, 4464}, DoorTouch::LevelExit},       {3, {5000, 5200}, DoorTouch::LevelExit},
        {17, {7770, 3696}, DoorTouch::LevelExit},      {4, {123, 456}, DoorTouch::LevelExit},
        {1, {123, 456}, DoorTouch::None},              {6, {7915, 8120}, DoorTouch::None},
    };
    for (const Case& c : cases) {
        // The level counts as much as the point: (4361, 7179) is ShutTower on level 6 and None on
        // 19, and (123, 456) is LevelExit on level 4 but None on level 1.
        EXPECT_EQ(doorTouchEvent(c.level, c.d), c.event) << c.level << " (" << c.d.x << ", " << c.d.y << ")";
    }
}

TEST(DoorTables, EachCodedDestinationHasItsArrivalEvent) {
    struct Case {
        int level;
        rk::Vec2 d;
        DoorArrival event;
    } cases[] = {
        {1, {-1, 0}, DoorArrival::LevelEnd},
        {6, {7915, 8120}, DoorArrival::Tower},
        {19, {13153, 11487}, DoorArrival::Level19Final},
        {19, {11248, 10000}, DoorArrival::Level19Final},
        {19, {14924, 9972}, DoorArrival::Level19Final},
        {19, {4361, 7179}, DoorArrival::Level19Final},
        {6, {4361, 7179}, DoorArrival::None},
        {6, {1081, 7137}, DoorArrival::ZelvikMusic},
        {6, {970, 8500}, DoorArrival::Rocket},
        {6, {4384, 9563}, DoorArrival::TowerFloor},
        {18, {1351, 1600}, DoorArrival::Level18Complete},
        {18, {1351, 1610}, DoorArrival::Level18Complete},
        {5, {1351, 1600}, DoorArrival::None},
        {18, {1352, 1600}, DoorArrival::FinalFight},
        {5, {1352, 1610}, DoorArrival::FinalFight},
        {18, {1314, 884}, DoorArrival::FinalFightSide},
        {5, {1314, 884}, DoorArrival::FinalFightSide},
        {4, {1314, 884}, DoorArrival::None},
        {5, {9382, 1584}, DoorArrival::Roof},
        {1, {1000, 1000}, DoorArrival::None},
    };
    for (const Case& c : cases) {
        // One pixel can change the event, so points must not be rounded: on level 18, x = 1351
        // gives Level18Complete and x = 1352 gives FinalFight. The same door may also answer only
        // one of the two tables, as (7915, 8120) on level 6 has an arrival event but no touch
        // event.
        EXPECT_EQ(doorArrivalEvent(c.level, c.d), c.event) << c.level << " (" << c.d.x << ", " << c.d.y << ")";
    }
}

TEST(PlainStoryText, DropsControlCharactersKeepsLineBreaksAndCaps) {
    // The tab is dropped without a space in its place, so "the" and "line" join. The "!" also ends
    // the \x07 escape; a hex digit there would be read as part of it.
    EXPECT_EQ(plainStoryText("Hold\nthe\tline\x07!"), "Hold\ntheline!");
    EXPECT_EQ(plainStoryText(std::string(600, 'a')).size(), kStoryTextCap);
    // The cap counts characters, and never cuts one in half.
    std::string text;
    for (int i = 0; i < 600; ++i) text += "\xE2\x82\xAC";
    // Each character takes three bytes in UTF-8 and size() counts bytes, so a full text is three
    // times the cap. A cap on bytes would give only a third of that.
    EXPECT_EQ(plainStoryText(text).size(), kStoryTextCap * 3);
}

}  // namespace
}  // namespace game
