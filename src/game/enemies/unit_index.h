// UnitIndex: a uniform grid over the level's units, so that target searches and nearness tests look at the
// units close to a point instead of the whole registry; it also keeps the physics world's view boxes on the
// players, which decide which units run.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/spatial_grid.h"

namespace game {

class Enemy;
class MainGame;

class UnitIndex : public rk::TreeService {
public:
    // Cells about the size of the widest search (300 px), so a search reads at most nine cells.
    static constexpr double kCellSize = 320.0;
    // Units on screen: within this of a player horizontally and vertically.
    static constexpr double kViewHalfWidth = 800.0;
    static constexpr double kViewHalfHeight = 500.0;

    explicit UnitIndex(rk::SceneTree& tree);

    static UnitIndex& of(rk::SceneTree& tree) { return tree.service<UnitIndex>(); }

    void add(Enemy& unit);
    void remove(Enemy& unit);
    // Moves the unit to the cell of its current position (cheap when it stays in its cell).
    void update(Enemy& unit);
    std::size_t size() const { return slots_.size() - free_.size(); }

    // Calls f(Enemy&) for every indexed unit whose position lies within `radius` of `center` (positions are
    // those of the level portal's space).
    template <class F>
    void forEachWithin(rk::Vec2 center, double radius, F&& f) const;

    // Starts fetching the memory of the units that run after `unit` (units run in about the order they were
    // added): on a large level each unit's frame would otherwise wait on memory for most of its fields.
    void prefetchAfter(const Enemy& unit) const;

    // The level whose players set the view boxes.
    void setLevel(MainGame* level);
    void poll() override;

private:
    struct Slot {
        Enemy* unit = nullptr;
        rk::SpatialGrid::CellRange cell;
    };
    rk::SpatialGrid::CellRange cellOf(const Enemy& unit) const;
    void setViewBoxes();

    rk::SceneTree& tree_;
    rk::SpatialGrid grid_{kCellSize};
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    rk::NodeRef<MainGame> level_;
    std::vector<rk::Rect2> boxes_;
};

}  // namespace game

#include "game/enemies/enemy.h"

namespace game {

template <class F>
void UnitIndex::forEachWithin(rk::Vec2 center, double radius, F&& f) const {
    // Units are points in one cell each; a moved unit's entry is refreshed before it is searched for.
    const rk::Aabb box{center - rk::Vec2{radius, radius}, center + rk::Vec2{radius, radius}};
    const double r2 = radius * radius;
    grid_.query(box, [&](std::uint32_t item) {
        Enemy* u = slots_[item].unit;
        if (u && u->position().distanceSquaredTo(center) <= r2) f(*u);
    });
}

}  // namespace game
