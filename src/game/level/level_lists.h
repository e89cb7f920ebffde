// The level's tables of places: enemy routes, spawn portals and respawning items, one record per entry so that
// the values the scripts read side by side can never drift apart.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/level/object_registry.h"

namespace game {

// One point of a route: its level id, the id of the point that follows, its position, its jitter factor and
// its action list ("" none).
struct RoutePoint {
    LevelId pointID = 0;
    LevelId nextpointID = 0;
    rk::Vec2 point;
    int precise = 0;
    std::string actions;
};

// The route record `myPath`: a named list of points.
struct RoutePath {
    std::string pathname;
    std::string type;  // "PATH_ABSOLUTE" or "PATH_RELATIVE", from the first point of the name
    rk::Vec2 start;
    std::vector<RoutePoint> points;

    // The first point whose id is `id`.
    const RoutePoint* findPoint(LevelId id) const;
};

// `paths`: routes in the order in which their names were first read; followers keep a route's place here.
class RouteTable {
public:
    // Appends the point to the first route named `pathname`, or starts a new route of that name and type.
    // Returns the route's place.
    std::size_t append(std::string_view pathname, std::string_view type, RoutePoint point);
    // The place of the first route of that name.
    std::optional<std::size_t> find(std::string_view pathname) const;
    const RoutePath* byName(std::string_view pathname) const;
    std::size_t size() const { return routes_.size(); }
    bool empty() const { return routes_.empty(); }
    const RoutePath& operator[](std::size_t k) const { return routes_[k]; }
    RoutePath& operator[](std::size_t k) { return routes_[k]; }
    auto begin() const { return routes_.begin(); }
    auto end() const { return routes_.end(); }

private:
    std::vector<RoutePath> routes_;
};

// A spawn portal: its position (level offset added), five waiting slots and its team (0 for none).
struct Portal {
    static constexpr std::int64_t kFreeSlot = -1;
    rk::Vec2 position;
    std::array<std::int64_t, 5> ids{kFreeSlot, kFreeSlot, kFreeSlot, kFreeSlot, kFreeSlot};
    int team = 0;

    // The first free slot, if any.
    std::optional<std::size_t> freeSlot() const;
};

// `portals`, `portalids` and `portaltypes` as one table.
class PortalTable {
public:
    std::size_t add(rk::Vec2 position, int team);
    std::size_t size() const { return portals_.size(); }
    bool empty() const { return portals_.empty(); }
    Portal& operator[](std::size_t k) { return portals_[k]; }
    const Portal& operator[](std::size_t k) const { return portals_[k]; }
    auto begin() const { return portals_.begin(); }
    auto end() const { return portals_.end(); }
    auto begin() { return portals_.begin(); }
    auto end() { return portals_.end(); }
    // Frees the slot that holds `id`, wherever it is (the spawned object died). False when no slot holds it.
    bool release(InstanceId id);

private:
    std::vector<Portal> portals_;
};

// A pickup placed by a level file that comes back when its instance is gone.
struct RespawnItem {
    InstanceId id = 0;
    std::string itemtype;
    rk::Vec2 position;
};

}  // namespace game
