// The level scripting's fixed rules and tables.
#include "game/story/story_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "game/story/story_texts.h"

namespace game {

// Holds the story's rules as plain functions and constant tables, with no state of their own. The
// heat and cooling functions turn one value into the next, and the caller stores the result;
// advanceLegion instead changes the state handed to it. Zones and cut scenes are looked up by
// level or name and returned as views into static tables, so callers own nothing. Door events are
// chosen by matching destination points in a fixed order, where an earlier match wins.
std::string plainStoryText(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), kStoryTextCap));
    std::size_t characters = 0;
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would be dropped as control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\n') || c == 0x7f) continue;
        // A byte that does not continue a UTF-8 sequence starts a new character.
        if ((c & 0xC0) != 0x80 && ++characters > kStoryTextCap) break;
        // The cap counts characters, not bytes, and the break comes before a new character's first
        // byte, so no UTF-8 sequence is cut in half. Tabs and carriage returns are dropped, line
        // feeds kept.
        out += ch;
    }
    return out;
}

// Two separate ladders: 0, 1, 3 and 2, 4. At 3 and 4 the heat is at the top and comes back
// unchanged.
int raisedHeat(int status) {
    switch (status) {
        case 0: return 1;
        case 1: return 3;
        case 2: return 4;
        default: return status;
    }
}

// Steps back down the same ladders: 3 to 1 to 0, and 4 to 2, where it stays.
int cooledHeat(int status) {
    switch (status) {
        case 3: return 1;
        case 4: return 2;
        case 1: return 0;
        default: return status;
    }
}

// Cools on every second tick once it is running. From 1 the counter goes to 0, then -1, then 0
// with cooling, then -1 again, so the first cooling comes on the third tick.
CoolingTick coolingTick(int counter) {
    if (counter == 0) return {-1, false};
    if (counter == 1) return {0, false};
    return {0, true};
}

// Cycles through modes 0, 1 and 2. The tests are separate ifs, so the call that enters mode 1 also
// takes its first step closer, while the reset timer keeps mode 2 from ending in the call that
// starts it.
void advanceLegion(LegionState& s, double delta, int difficultyRating, rk::RandomSource& random) {
    s.timer += delta;
    if (s.mode == 0 && s.timer > s.next) {
        s.mode = 1;
        s.timer = 0;
        s.next = rk::randReal(random, 1, difficultyRating == 3 ? 3.5 : 5);
    }
    if (s.mode == 1) {
        s.distance -= 40 * delta;
        // From 210 down to 70 at 40 per second takes about 3.5 s. On difficulty 3 the drawn time
        // is at most about that long; otherwise it can reach 5 s and the distance ends the
        // approach first.
        if (s.timer > s.next || s.distance < 70) {
            s.mode = 2;
            s.timer = 0;
            s.next = 1.4;
            s.distance = 210;
        }
    }
    if (s.mode == 2 && s.timer > 1.4) {
        s.mode = 0;
        s.timer = 0;
        s.next = rk::randReal(random, 2, 4);
    }
}

namespace {

// A row names level, slot, the slot's value before and after, the rectangle as x range then y
// range, and the actions. The number behind the actions matches how many are filled in, so keep
// both in step when adding one.
constexpr ZoneRow kLevel1Rows[] = {
    {1, 5, 0, 1, {6100, ZoneRect::kOpen, 6000, ZoneRect::kOpen},
     {{{ZoneAction::Chat, story_text::level1HarassComrade}, {ZoneAction::CutScene, "harass_comrade"}, {}}},
     2, false},
};

// Negated it opens a lower side: the jail zone of level 2 reaches from there to x 1980 and y 1720.
constexpr double kOpen = ZoneRect::kOpen;

// On the host every row is tested for one record before the next record.
constexpr ZoneRow kLevel2Rows[] = {
    {2, 7, 0, 1, {-kOpen, 1980, -kOpen, 1720},
     {{{ZoneAction::Chat, story_text::level2Jail}, {ZoneAction::CutScene, "jail"}, {}}}, 2, false},
    {2, 1, 0, 1, {2192, 2964, 4040, 4359},
     {{{ZoneAction::Stage, "level2zombietown.xml"}, {ZoneAction::Chat, story_text::level2ZombieTown}, {}}}, 2, false},
    {2, 0, 0, 1, {5300, 6700, -kOpen, 1250},
     {{{ZoneAction::Chat, story_text::level2Statue}, {ZoneAction::CutScene, "orvantis"}, {}}}, 2, false},
};

// Slot 7 counts the two steps of the strike; the second rectangle lies inside the first.
constexpr ZoneRow kLevel3Rows[] = {
    {3, 7, 0, 1, {6000, kOpen, 6000, kOpen},
     {{{ZoneAction::Stage, "level3strike.xml"}, {ZoneAction::Chat, story_text::level3Strike},
       {ZoneAction::CutScene, "strike"}}},
     3, false},
    {3, 7, 1, 2, {6648, 7000, 6324, kOpen},
     {{{ZoneAction::Chat, story_text::level3AttackStrike}, {ZoneAction::Stage, "level3attackstrike.xml"}, {}}}, 2,
     false},
};

// Levels 12 and 14: district zones, tested on the zone clock in every role.
constexpr ZoneRow kLevel12Rows[] = {
    {12, 13, 0, 1, {3289, 3621, 2164, 2680}, {{{ZoneAction::Stage, "level10cops.xml"}, {}, {}}}, 1, true},
    {12, 25, 0, 1, {2803, 2970, 2200, 2441}, {{{ZoneAction::Chat, story_text::level12Money}, {}, {}}}, 1, true},
    {12, 26, 0, 1, {2237, 4008, 5428, 6303}, {{{ZoneAction::Chat, story_text::level12Bunker}, {}, {}}}, 1, true},
    {12, 27, 0, 1, {3800, 4082, 2131, 2715}, {{{ZoneAction::Chat, story_text::level12Guards}, {}, {}}}, 1, true},
    {12, 28, 0, 1, {5731, 5956, 5641, 6694}, {{{ZoneAction::Chat, story_text::level12FreeThem}, {}, {}}}, 1, true},
};

constexpr ZoneRow kLevel14Rows[] = {
    {14, 31, 0, 1, {4190, 5900, 6555, 7570},
     {{{ZoneAction::Stage, "level14citycouncil.xml"}, {ZoneAction::Chat, story_text::level14CityCouncil}, {}}}, 2,
     true},
    {14, 32, 0, 1, {1852, 4816, 1300, 3156},
     {{{ZoneAction::Stage, "level14hollywood.xml"}, {ZoneAction::Chat, story_text::level14Hollywood}, {}}}, 2, true},
};

// Entries with nullopt have no fixed point, so a reader has to test for one before using it.
constexpr CutScene kCutScenes[] = {
    {"corvath", rk::Vec2{3500, 1275}, 3.5, false, 0},
    {"qanonfinal", std::nullopt, 7.3, false, 0},
    {"murdek", std::nullopt, 1.7, false, 0},
    {"dronequeen", std::nullopt, 1.7, false, 0},
    {"zelvik", rk::Vec2{1168, 6232}, 1.7, false, 0},
    {"strike", rk::Vec2{6909, 6416}, 1.6, true, 0},
    {"jail", rk::Vec2{1115, 1323}, 1.8, false, 0},
    {"golf", rk::Vec2{6590, 1826}, 1.8, true, 0},
    {"hospital", rk::Vec2{5560, 1206}, 1.9, true, 0},
    {"orvantis", rk::Vec2{5985, 738}, 1.5, false, 0},
    {"harass_comrade", rk::Vec2{6724, 6332}, 1.5, true, 2},
};

}  // namespace

// A level without rows gets an empty span, which callers can loop over without a special case.
std::span<const ZoneRow> zoneRows(int level) {
    switch (level) {
        case 1: return kLevel1Rows;
        case 2: return kLevel2Rows;
        case 3: return kLevel3Rows;
        case 12: return kLevel12Rows;
        case 14: return kLevel14Rows;
        case 16:
        case 19:
        case 20: return finaleZoneRows(level);
        default: return {};
    }
}

// Returns null for an unknown name.
const CutScene* findCutScene(std::string_view name) {
    for (const CutScene& c : kCutScenes) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// Rounding allows for inexact coordinates: 2799.6 matches 2800, but 2799.4 does not.
bool isPoint(rk::Vec2 p, int x, int y) { return std::lround(p.x) == x && std::lround(p.y) == y; }

DoorTouch doorTouchEvent(int level, rk::Vec2 d) {
    if (isPoint(d, 2800, 2400)) return DoorTouch::DarkBoss;
    if (isPoint(d, 5992, 11760)) return DoorTouch::Showdown;
    if (isPoint(d, 1120, 5100)) return DoorTouch::BramwickQuote;
    if (isPoint(d, 4384, 9563)) return DoorTouch::TowerPassage;
    // The level-19 final door shares this point; there it is an ordinary door with a scene at its far side.
    if (isPoint(d, 4361, 7179) && level != 19) return DoorTouch::ShutTower;
    if (isPoint(d, 970, 8500) || isPoint(d, 1017, 8489)) return DoorTouch::Rocket;
    // The level 4 test comes last, so the points above keep their own events there and other doors
    // of level 4 become exits.
    if (isPoint(d, 3360, 4464) || isPoint(d, 5000, 5200) || isPoint(d, 7770, 3696) || level == 4) {
        return DoorTouch::LevelExit;
    }
    return DoorTouch::None;
}

DoorArrival doorArrivalEvent(int level, rk::Vec2 d) {
    // Tested first and on x alone, so (-1, 300) ends the level whatever y is.
    if (std::lround(d.x) == -1) return DoorArrival::LevelEnd;
    if (isPoint(d, 7915, 8120)) return DoorArrival::Tower;
    if (isPoint(d, 13153, 11487) || isPoint(d, 11248, 10000) || isPoint(d, 14924, 9972)) {
        return DoorArrival::Level19Final;
    }
    if (isPoint(d, 4361, 7179) && level == 19) return DoorArrival::Level19Final;
    if (isPoint(d, 1081, 7137)) return DoorArrival::ZelvikMusic;
    // This point and the next also appear in doorTouchEvent, so one door can have an event at the
    // touch and another on arrival; change both together.
    if (isPoint(d, 970, 8500) || isPoint(d, 1017, 8489)) return DoorArrival::Rocket;
    if (isPoint(d, 4384, 9563)) return DoorArrival::TowerFloor;
    // One pixel separates the outcomes on level 18: x 1351 completes the level and x 1352 starts
    // the final fight. Level 5 knows only the second.
    if (level == 18 && (isPoint(d, 1351, 1600) || isPoint(d, 1351, 1610))) return DoorArrival::Level18Complete;
    if ((level == 5 || level == 18) && (isPoint(d, 1352, 1600) || isPoint(d, 1352, 1610))) {
        return DoorArrival::FinalFight;
    }
    if ((level == 5 || level == 18) && isPoint(d, 1314, 884)) return DoorArrival::FinalFightSide;
    if (isPoint(d, 9382, 1584)) return DoorArrival::Roof;
    return DoorArrival::None;
}

}  // namespace game
