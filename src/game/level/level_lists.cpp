// Routes, portals and their lookups.
#include "game/level/level_lists.h"

namespace game {

// A linear scan; with duplicate ids the earliest point wins. The pointer aims into `points`, so
// appending to this route can invalidate it.
const RoutePoint* RoutePath::findPoint(LevelId id) const {
    for (const auto& p : points) {
        if (p.pointID == id) return &p;
    }
    return nullptr;
}

// A known name keeps its first type and ignores `type`. Starting a route can reallocate `routes_`,
// so hold the returned place across appends, not a pointer from `byName`; places stay valid
// because routes are only added at the end.
std::size_t RouteTable::append(std::string_view pathname, std::string_view type, RoutePoint point) {
    if (auto k = find(pathname)) {
        routes_[*k].points.push_back(std::move(point));
        return *k;
    }
    RoutePath route;
    route.pathname = pathname;
    route.type = type;
    route.points.push_back(std::move(point));
    routes_.push_back(std::move(route));
    return routes_.size() - 1;
}

std::optional<std::size_t> RouteTable::find(std::string_view pathname) const {
    for (std::size_t k = 0; k < routes_.size(); ++k) {
        if (routes_[k].pathname == pathname) return k;
    }
    return std::nullopt;
}

const RoutePath* RouteTable::byName(std::string_view pathname) const {
    auto k = find(pathname);
    return k ? &routes_[*k] : nullptr;
}

std::optional<std::size_t> Portal::freeSlot() const {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == kFreeSlot) return i;
    }
    return std::nullopt;
}

std::size_t PortalTable::add(rk::Vec2 position, int team) {
    Portal p;
    p.position = position;
    p.team = team;
    portals_.push_back(p);
    return portals_.size() - 1;
}

bool PortalTable::release(InstanceId id) {
    const auto wanted = static_cast<std::int64_t>(id);
    for (auto& p : portals_) {
        for (auto& slot : p.ids) {
            // The search stops at the first match, so an id held in two slots frees one of them
            // per call.
            if (slot == wanted) {
                slot = Portal::kFreeSlot;
                return true;
            }
        }
    }
    return false;
}

}  // namespace game
