// Hashed uniform grid: cells appear on first use and keep their storage, so steady play allocates nothing.
#include "engine/physics/spatial_grid.h"

#include <algorithm>
#include <cmath>

namespace rk {
namespace {

constexpr double kCoordLimit = 1e9;  // cell coordinates stay far inside int32 even for wild positions

std::uint64_t packKey(std::int32_t x, std::int32_t y) {
    return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}

std::uint64_t mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

}  // namespace

SpatialGrid::SpatialGrid(double cellSize) : cellSize_(cellSize), invCellSize_(1.0 / cellSize) { rehash(256); }

std::int32_t SpatialGrid::cellCoord(double v) const {
    double c = std::floor(v * invCellSize_);
    // Written so that NaN lands on the lower limit.
    if (!(c > -kCoordLimit)) c = -kCoordLimit;
    if (!(c < kCoordLimit)) c = kCoordLimit;
    return static_cast<std::int32_t>(c);
}

SpatialGrid::CellRange SpatialGrid::cellsOf(const Aabb& box) const {
    return {cellCoord(box.min.x), cellCoord(box.min.y), cellCoord(box.max.x), cellCoord(box.max.y), false};
}

SpatialGrid::CellRange SpatialGrid::rangeOf(const Aabb& box) const {
    CellRange r = cellsOf(box);
    if (r.cellCount() > kMaxCells) return CellRange{0, 0, -1, -1, true};
    return r;
}

void SpatialGrid::rehash(std::size_t capacity) {
    std::vector<std::uint64_t> oldKeys = std::move(keys_);
    std::vector<std::int32_t> oldSlots = std::move(slots_);
    keys_.assign(capacity, 0);
    slots_.assign(capacity, -1);
    for (std::size_t i = 0; i < oldSlots.size(); ++i) {
        if (oldSlots[i] < 0) continue;
        std::size_t mask = capacity - 1, h = mix(oldKeys[i]) & mask;
        while (slots_[h] >= 0) h = (h + 1) & mask;
        keys_[h] = oldKeys[i];
        slots_[h] = oldSlots[i];
    }
}

std::int32_t SpatialGrid::findCell(std::int32_t x, std::int32_t y) const {
    std::uint64_t key = packKey(x, y);
    std::size_t mask = slots_.size() - 1, h = mix(key) & mask;
    while (slots_[h] >= 0) {
        if (keys_[h] == key) return slots_[h];
        h = (h + 1) & mask;
    }
    return -1;
}

std::int32_t SpatialGrid::findOrAddCell(std::int32_t x, std::int32_t y) {
    std::int32_t found = findCell(x, y);
    if (found >= 0) return found;
    if ((used_ + 1) * 2 > slots_.size()) rehash(slots_.size() * 2);
    std::uint64_t key = packKey(x, y);
    std::size_t mask = slots_.size() - 1, h = mix(key) & mask;
    while (slots_[h] >= 0) h = (h + 1) & mask;
    keys_[h] = key;
    slots_[h] = static_cast<std::int32_t>(cells_.size());
    cells_.emplace_back();
    ++used_;
    return slots_[h];
}

void SpatialGrid::addToCell(std::int32_t x, std::int32_t y, std::uint32_t item) {
    cells_[static_cast<std::size_t>(findOrAddCell(x, y))].push_back(item);
}

void SpatialGrid::removeFromCell(std::int32_t x, std::int32_t y, std::uint32_t item) {
    std::int32_t c = findCell(x, y);
    if (c < 0) return;
    auto& cell = cells_[static_cast<std::size_t>(c)];
    auto it = std::find(cell.begin(), cell.end(), item);
    if (it == cell.end()) return;
    *it = cell.back();
    cell.pop_back();
}

void SpatialGrid::insert(std::uint32_t item, const CellRange& range) {
    if (range.oversize) {
        oversize_.push_back(item);
        return;
    }
    for (std::int32_t y = range.y0; y <= range.y1; ++y) {
        for (std::int32_t x = range.x0; x <= range.x1; ++x) addToCell(x, y, item);
    }
}

void SpatialGrid::remove(std::uint32_t item, const CellRange& range) {
    if (range.oversize) {
        auto it = std::find(oversize_.begin(), oversize_.end(), item);
        if (it != oversize_.end()) {
            *it = oversize_.back();
            oversize_.pop_back();
        }
        return;
    }
    for (std::int32_t y = range.y0; y <= range.y1; ++y) {
        for (std::int32_t x = range.x0; x <= range.x1; ++x) removeFromCell(x, y, item);
    }
}

void SpatialGrid::move(std::uint32_t item, const CellRange& from, const CellRange& to) {
    if (from == to) return;
    if (from.oversize || to.oversize) {
        remove(item, from);
        insert(item, to);
        return;
    }
    for (std::int32_t y = from.y0; y <= from.y1; ++y) {
        for (std::int32_t x = from.x0; x <= from.x1; ++x) {
            if (!inRange(to, x, y)) removeFromCell(x, y, item);
        }
    }
    for (std::int32_t y = to.y0; y <= to.y1; ++y) {
        for (std::int32_t x = to.x0; x <= to.x1; ++x) {
            if (!inRange(from, x, y)) addToCell(x, y, item);
        }
    }
}

}  // namespace rk
