// Walkable space of a level: a grid of player positions over its solids at the player's body size, flooded from
// a point, and what a flood from each start point of a level file reaches (doors, exits, story zones, and the
// places the level's map declares sealed until its story opens them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <cmath>
#include <vector>

#include "engine/core/math.h"

namespace game::reach {

// The player's body circle, and where it sits from the player's position.
inline constexpr double kBodyRadius = 11;
inline constexpr rk::Vec2 kBodyOffset{0, 14};
inline constexpr double kCellSize = 10;
// A door is touched when the body comes this close to its box: a cell's width, so the open cell next to the
// positions the door's box blocks counts.
inline constexpr double kTouchGap = kCellSize + 1;
// Nothing stops a player at a map's edge: the flood runs this far beyond it, so a wall that ends at the edge can be
// walked round.
inline constexpr double kBeyondEdge = 200;

// A door the flood passes through: touching `box` moves the player to `to`.
struct Link {
    rk::Rect2 box;
    rk::Vec2 to;
};

class WalkGrid {
public:
    // Player positions from (0, 0) to `size`, or inside `area`; outside it nothing is walkable.
    explicit WalkGrid(rk::Vec2 size, double cell = kCellSize);
    explicit WalkGrid(const rk::Rect2& area, double cell = kCellSize);

    // Marks every position where the body would overlap the shape.
    void blockPolygon(std::span<const rk::Vec2> points);  // convex, either winding
    void blockCircle(rk::Vec2 centre, double radius);

    // Floods from `from` (a player position) through `links`. False when no open position lies within 30 px.
    bool flood(rk::Vec2 from, std::span<const Link> links = {});

    // After a flood: the position, or one within a cell of it, was reached.
    bool reached(rk::Vec2 position) const;
    // A reached body comes within kTouchGap of `box`.
    bool touches(const rk::Rect2& box) const;
    // A reached position lies strictly inside `r`; `xMin` .. `yMax` may be infinite.
    bool reachedInside(double xMin, double xMax, double yMin, double yMax) const;


private:
    bool inGrid(int cx, int cy) const { return cx >= 0 && cy >= 0 && cx < w_ && cy < h_; }
    std::size_t at(int cx, int cy) const { return static_cast<std::size_t>(cy) * static_cast<std::size_t>(w_) + cx; }
    rk::Vec2 centre(int cx, int cy) const { return origin_ + rk::Vec2{(cx + 0.5) * cell_, (cy + 0.5) * cell_}; }
    int cellX(double x) const { return static_cast<int>(std::floor((x - origin_.x) / cell_)); }
    int cellY(double y) const { return static_cast<int>(std::floor((y - origin_.y) / cell_)); }
    // The cells whose body touches `box`, in grid order.
    std::vector<std::size_t> touchingCells(const rk::Rect2& box) const;

    rk::Vec2 origin_;
    double cell_;
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> blocked_;
    std::vector<std::uint8_t> reached_;
};

// --- a level's files ---

struct LevelDoor {
    long id = 0;
    rk::Vec2 at;
    rk::Vec2 to;      // x -1: the level's exit
    bool exit = false;  // ends the level
    rk::Rect2 box() const { return {at - rk::Vec2{40, 40}, {80, 80}}; }
};

// A place the level's map declares out of reach until its story opens it: a door by id or a rectangle.
struct Sealed {
    std::string what;
    long door = 0;  // 0: `rect`
    rk::Rect2 rect;
};

struct StoryZone {
    std::string what;  // "slot N"
    double xMin, xMax, yMin, yMax;
};

struct LevelLayout {
    int level = 0;
    rk::Vec2 size;
    std::vector<std::vector<rk::Vec2>> solids;
    std::vector<std::pair<std::string, rk::Vec2>> starts;  // "STARTPOSITION", "STARTPOSITION1", ...
    std::vector<LevelDoor> doors;
    std::vector<Sealed> sealed;
    std::vector<StoryZone> zones;
};

// Reads level<N>map.json (solids and its "sealed" list) and level<N>.xml (start points and doors) from `folder`,
// and the level's story zone rectangles. False with the reasons in `problems`. The map's list reads
//   "sealed": [{"what": "the hangar exit", "door": 60047}, {"what": "the hangar", "rect": [x, y, w, h]}]
// naming a door of the level file by id, or a rectangle no player position may lie inside.
bool readLevelLayout(const std::filesystem::path& folder, int level, LevelLayout& out,
                     std::vector<std::string>& problems);
// The map's solids (and shut doors, as walls) on a grid reaching kBeyondEdge past the map's edges.
WalkGrid mapGrid(const LevelLayout& layout);

struct StartReach {
    std::string start;
    rk::Vec2 at;
    bool placed = false;  // an open position lies at the start point
    std::vector<long> doors;         // doors touched (exits included)
    std::vector<long> exits;
    std::vector<std::string> zones;  // story zones entered, each named once
    std::vector<std::string> sealedReached;
};

// Floods from every start point with every door shut and no story begun.
std::vector<StartReach> reachFromStarts(const LevelLayout& layout);

}  // namespace game::reach
