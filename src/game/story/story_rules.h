// The fixed rules and tables of the level scripting: police heat steps, the legion cycle, zone rectangles and
// rows, cut-scenes and the destination-coded door events. Plain data and pure functions, read by LevelStory.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace rk {
class RandomSource;
}

namespace game {

inline constexpr int kStorySlots = 48;
inline constexpr double kZonePeriod = 0.4;  // `connectionLevelTimerMax`
inline constexpr double kPolicePeriod = 90;  // the police timer's period

// Story text as plain text: control characters other than line breaks removed, at most 512 characters.
inline constexpr std::size_t kStoryTextCap = 512;
std::string plainStoryText(std::string_view text);

// --- police heat (`policeStatus` 0 to 4) ---
// A raise: 0 to 1, 1 to 3, 2 to 4; 3 and 4 stay.
int raisedHeat(int status);
// A cooling step: 3 to 1, 4 to 2, 1 to 0; 0 and 2 stay.
int cooledHeat(int status);
// One tick of `policeStatusCounter`: 0 becomes -1, 1 becomes 0, -1 becomes 0 and the heat cools.
struct CoolingTick {
    int counter = 0;
    bool cool = false;
};
CoolingTick coolingTick(int counter);

// --- legion advance cycle (fields of the level scene) ---
struct LegionState {
    int mode = 0;           // `legionMode`: 0 hold, 1 closing in, 2 strike
    double timer = 0;       // `legionTimer`
    double next = 6;        // `legionNextTimer`
    double distance = 210;  // `legionDistance`
};
// One step of the cycle; a switch made by one mode's step is seen by the next in the same call.
void advanceLegion(LegionState& s, double delta, int difficultyRating, rk::RandomSource& random);

// --- zone triggers ---
// An open rectangle in level pixels (y down); a missing bound does not limit.
struct ZoneRect {
    static constexpr double kOpen = std::numeric_limits<double>::infinity();
    double xMin = -kOpen, xMax = kOpen, yMin = -kOpen, yMax = kOpen;
    constexpr bool contains(rk::Vec2 p) const { return xMin < p.x && p.x < xMax && yMin < p.y && p.y < yMax; }
};

enum class ZoneAction : std::uint8_t { Stage, Chat, CutScene };
struct ZoneStep {
    ZoneAction action;
    std::string_view what;  // stage file, narrator text or cut-scene name
};
struct ZoneRow {
    int level;
    int slot;
    int need;  // the value the slot must have
    int set;   // the value it is set to
    ZoneRect rect;
    std::array<ZoneStep, 3> steps;
    int stepCount;
    bool onClockOffline;  // offline the row waits for the zone clock too
};
// The rows of a level in the order the pass tests them (empty for a level without rows).
std::span<const ZoneRow> zoneRows(int level);
// The rows of levels 16, 19 and 20 (final_waves.cpp).
std::span<const ZoneRow> finaleZoneRows(int level);

// --- cut-scenes ---
struct CutScene {
    std::string_view name;
    std::optional<rk::Vec2> point;  // none: the point the caller gives
    double returnAfter;             // seconds from the start until the swing back
    bool marker;                    // an arrow marker of kind 3 at the point
    int markerId;
};
inline constexpr double kCutSceneSwing = 0.7;  // `camSpeed`
const CutScene* findCutScene(std::string_view name);

// --- doors ---
// What a destination does when a player touches its door, before any transition.
enum class DoorTouch : std::uint8_t {
    None,           // an ordinary transition
    DarkBoss,       // (2800, 2400): the throne scene
    Showdown,       // (5992, 11760): the level-9 showdown
    BramwickQuote,  // (1120, 5100)
    TowerPassage,   // (4384, 9563): walked through while slot 9 is 1
    ShutTower,      // (4361, 7179) on level 6: shut until slot 15 is 2
    Rocket,         // (970, 8500) or (1017, 8489): shut until slot 9 is 1
    LevelExit,      // (3360, 4464), (5000, 5200), (7770, 3696) and every door of level 4
};
DoorTouch doorTouchEvent(int level, rk::Vec2 destination);

// What a destination does once the screen is black.
enum class DoorArrival : std::uint8_t {
    None,
    LevelEnd,          // x -1
    Tower,             // (7915, 8120)
    Level19Final,      // the four final-scene doors of level 19
    ZelvikMusic,       // (1081, 7137)
    Rocket,            // (970, 8500) or (1017, 8489)
    TowerFloor,        // (4384, 9563)
    Level18Complete,   // (1351, 1600) or (1351, 1610) on level 18
    FinalFight,        // (1352, 1600) or (1352, 1610) on levels 5 and 18
    FinalFightSide,    // (1314, 884) on levels 5 and 18
    Roof,              // (9382, 1584)
};
DoorArrival doorArrivalEvent(int level, rk::Vec2 destination);
// Destinations are recognised by their exact point, read as whole numbers.
bool isPoint(rk::Vec2 p, int x, int y);

}  // namespace game
