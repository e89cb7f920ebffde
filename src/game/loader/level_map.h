// A level's map: ground areas, solid walls and buildings, and decoration, read from a small JSON file of
// rectangles and convex polygons, and turned into drawn nodes (and collision) under the level scene.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace rk {
class Node;
class Node2D;
}  // namespace rk

namespace game {

struct MapShape {
    std::string kind;   // "road", "park", "building", "wall", "tent", ...
    std::string label;  // drawn on the shape when not empty
    std::vector<rk::Vec2> points;  // convex, clockwise or not; a rectangle has four

    // Strictly inside (the border does not count).
    bool contains(rk::Vec2 p) const;
    rk::Rect2 bounds() const;
};

struct LevelMap {
    std::string name;
    rk::Vec2 size{};
    std::string ground;
    std::vector<MapShape> areas;   // drawn below everything, no collision
    std::vector<MapShape> solids;  // collision and drawn
    std::vector<MapShape> decor;   // drawn above the ground, no collision

    // The first solid holding `p`, or null.
    const MapShape* solidAt(rk::Vec2 p) const;
};

inline constexpr std::size_t kMaxMapShapes = 4096;
inline constexpr std::size_t kMaxPolygonPoints = 16;

// Parses a map; false with the reasons in `errors` (each naming the section and index). Never throws.
bool parseLevelMap(std::string_view text, LevelMap& out, std::vector<std::string>& errors);
// "level<N>map.json" in the level folder; false (with a console line) when missing or malformed.
bool loadLevelMap(int level, LevelMap& out);
// The same for a map file of another name in the level folder (the pieces of a level built from several).
bool loadLevelMap(const std::string& name, LevelMap& out);
std::string levelMapFileName(int level);

// Adds the map under `parent` as a node "Map": ground, areas, solids and decoration drawn as polygons at the
// lowest draw orders, so every object stands above them. Returns the map node.
rk::Node2D* buildLevelMap(const LevelMap& map, rk::Node& parent);
// The same map node, unattached: each solid is a static body with its convex shape and its drawn polygon.
std::unique_ptr<rk::Node2D> makeLevelMapNode(const LevelMap& map);

}  // namespace game
