// The units' grid and the view boxes around the players.
#include "game/enemies/unit_index.h"

#include "engine/physics/physics_world.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"

namespace game {

// Gives each indexed unit a slot number, which the grid stores as its item, and keeps that slot
// and its cell on the unit too. add() must come before update() or remove() has any effect, and a
// search sees a unit where its last update() put it. Apart from that, poll() rebuilds the boxes
// around the players and hands them to the physics world.
UnitIndex::UnitIndex(rk::SceneTree& tree) : tree_(tree) {}

rk::SpatialGrid::CellRange UnitIndex::cellOf(const Enemy& unit) const {
    const rk::Vec2 p = unit.position();
    return grid_.cellsOf(rk::Aabb{p, p});
}

namespace {
rk::Aabb pointBox(rk::Vec2 p) { return {p, p}; }
}  // namespace

void UnitIndex::add(Enemy& unit) {
    if (unit.indexed_) return;
    std::uint32_t slot;
    // Slots given back by remove() are reused first, so slots_ grows only when every slot is
    // taken.
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    const rk::SpatialGrid::CellRange cell = cellOf(unit);
    slots_[slot] = {&unit, cell};
    grid_.insert(slot, pointBox(unit.position()), cell);
    unit.indexSlot_ = slot;
    unit.indexCell_ = cell;
    unit.indexedAt_ = unit.position();
    unit.indexed_ = true;
}

void UnitIndex::remove(Enemy& unit) {
    if (!unit.indexed_) return;
    // The stored cell is used, not one worked out from the current position: the unit may have
    // moved since its last update(), and its entry is still under the old cell.
    grid_.remove(unit.indexSlot_, unit.indexCell_);
    // A null unit marks the slot as empty, which prefetchAfter() checks for before reading through
    // it.
    slots_[unit.indexSlot_] = {};
    free_.push_back(unit.indexSlot_);
    unit.indexed_ = false;
}

void UnitIndex::update(Enemy& unit) {
    if (!unit.indexed_ || unit.position() == unit.indexedAt_) return;
    unit.indexedAt_ = unit.position();
    unit.indexCell_ = grid_.move(unit.indexSlot_, pointBox(unit.indexedAt_), unit.indexCell_);
    // The cell is held twice, here and on the unit, so both copies have to change together.
    slots_[unit.indexSlot_].cell = unit.indexCell_;
}

namespace {
void prefetchBytes(const void* at, std::size_t bytes) {
    const char* p = static_cast<const char*>(at);
    for (std::size_t i = 0; i < bytes; i += 64) __builtin_prefetch(p + i);
}
}  // namespace

void UnitIndex::prefetchAfter(const Enemy& unit) const {
    // Two stages: the unit after next is fetched whole; the next one, already in cache, names its children.
    const std::size_t next = unit.indexSlot_ + 1;
    // For a unit in slot 4, slot 6 is fetched whole and slot 5 has its sprite, shape and animation
    // names fetched; near the end of slots_ either stage drops out.
    if (next + 1 < slots_.size()) {
        if (const Enemy* u = slots_[next + 1].unit) prefetchBytes(u, sizeof(Enemy));
    }
    if (next < slots_.size()) {
        if (const Enemy* u = slots_[next].unit) {
            __builtin_prefetch(u->animation_which.data());
            __builtin_prefetch(u->animation_which_old.data());
            if (u->sprite_) prefetchBytes(u->sprite_, sizeof(rk::AnimatedSprite));
            if (u->bodyShape_) prefetchBytes(u->bodyShape_, 256);
        }
    }
}

void UnitIndex::setLevel(MainGame* level) { level_ = level; }

void UnitIndex::poll() { setViewBoxes(); }

void UnitIndex::setViewBoxes() {
    MainGame* level = level_.get();
    // Without a level, the physics world keeps the boxes it was last given.
    if (!level) return;
    boxes_.clear();
    const rk::Vec2 half{kViewHalfWidth, kViewHalfHeight};
    // A player at (1000, 600) gets a box starting at (200, 100) with size 1600 by 1000.
    auto around = [&](rk::Vec2 at) { boxes_.push_back({at - half, half * 2}); };
    // A dedicated server's own player is hidden and counts for nothing.
    if (!level->headless()) {
        if (LevelPlayer* p1 = level->player1()) around(p1->globalPosition());
        if (level->TwoPlayerMode != 0) {
            if (LevelPlayer* p2 = level->player2()) around(p2->globalPosition());
        }
    }
    // On the host every remote player's surroundings count as on screen as well.
    if (level->connectionType() == 1) {
        // The records' positions are relative to the portal, so its global position is added to
        // bring them into the same space as the local players' boxes.
        const rk::Vec2 origin = level->portal() ? level->portal()->globalPosition() : rk::Vec2{};
        for (const PlayerRecordView& r : level->enemyLinks().playerRecords()) around(origin + r.position);
    }
    tree_.service<rk::PhysicsWorld>().setViewBoxes(boxes_);
}

}  // namespace game
