// Hashed uniform grid: cells appear on first use and keep their storage, so steady play allocates nothing.
#include "engine/physics/spatial_grid.h"

#include <algorithm>
#include <cmath>

namespace rk {
namespace {

constexpr double kCoordLimit = 1e9;  // cell coordinates stay far inside int32 even for wild positions

// Both halves go through uint32 so that a negative y can't sign-extend over the x half: (-1, 2)
// packs to 0xFFFFFFFF00000002.
std::uint64_t packKey(std::int32_t x, std::int32_t y) {
    return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}

// The table index is taken from the low bits of the key, and those hold y alone. Mixing folds x
// into them; without it, every cell of a row would start probing at the same slot.
std::uint64_t mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

}  // namespace

// The slot count must stay a power of two, because probing wraps with capacity - 1 as a mask. It
// starts at 256 and only ever doubles.
SpatialGrid::SpatialGrid(double cellSize) : cellSize_(cellSize), invCellSize_(1.0 / cellSize) { rehash(256); }

std::int32_t SpatialGrid::cellCoord(double v) const {
    // floor, not truncation, keeps cells the same width across zero: with 128 px cells, -1 falls
    // in cell -1 and not in cell 0.
    double c = std::floor(v * invCellSize_);
    // Written so that NaN lands on the lower limit.
    if (!(c > -kCoordLimit)) c = -kCoordLimit;
    if (!(c < kCoordLimit)) c = kCoordLimit;
    return static_cast<std::int32_t>(c);
}

// Both ends are inclusive, so a box whose max.x is exactly 128 on a 128 px grid also covers cell
// 1.
SpatialGrid::CellRange SpatialGrid::cellsOf(const Aabb& box) const {
    return {cellCoord(box.min.x), cellCoord(box.min.y), cellCoord(box.max.x), cellCoord(box.max.y), false};
}

SpatialGrid::CellRange SpatialGrid::rangeOf(const Aabb& box) const {
    CellRange r = cellsOf(box);
    // A range of 32 x 32 cells still goes in the grid, while 33 x 32 (1056) becomes oversize. The
    // -1 ends make loops over such a range run zero times.
    if (r.cellCount() > kMaxCells) return CellRange{0, 0, -1, -1, true};
    return r;
}

void SpatialGrid::rehash(std::size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& s : old) {
        if (s.cell < 0) continue;
        std::size_t mask = capacity - 1, h = mix(s.key) & mask;
        while (slots_[h].cell >= 0) h = (h + 1) & mask;
        // Only the slots are rehashed. The indices into cells_ that they carry stay valid.
        slots_[h] = s;
    }
}

std::int32_t SpatialGrid::findCell(std::int32_t x, std::int32_t y) const {
    if (inDense(x, y)) {
        return dense_[static_cast<std::size_t>((std::int64_t{y} - denseY0_) * denseW_ + (std::int64_t{x} - denseX0_))];
    }
    if (used_ == 0) return -1;
    const std::uint64_t key = packKey(x, y);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t h = mix(key) & mask;; h = (h + 1) & mask) {
        const Slot& s = slots_[h];
        // Slots are never emptied one by one, so the first free slot on the probe path proves the
        // key is absent.
        if (s.cell < 0) return -1;
        if (s.key == key) return s.cell;
    }
}

bool SpatialGrid::growDense(std::int32_t x, std::int32_t y) {
    // Once a cell went to the hash the index stops growing, so that no hashed cell ever falls inside it.
    if (used_ > 0) return false;
    std::int64_t x0 = x, y0 = y, x1 = x, y1 = y;
    if (denseW_ > 0) {
        x0 = std::min<std::int64_t>(x0, denseX0_);
        y0 = std::min<std::int64_t>(y0, denseY0_);
        x1 = std::max<std::int64_t>(x1, std::int64_t{denseX0_} + denseW_ - 1);
        y1 = std::max<std::int64_t>(y1, std::int64_t{denseY0_} + denseH_ - 1);
    }
    // Room to grow into, so that a level filling up rebuilds the index a few times only.
    const std::int64_t slackX = (x1 - x0) / 4 + 8, slackY = (y1 - y0) / 4 + 8;
    x0 -= slackX;
    y0 -= slackY;
    x1 += slackX;
    y1 += slackY;
    const std::int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    // Checked before any member changes, so a refusal leaves the old index usable and sends the
    // cell to the hash. A first cell at (0, 0) gives -8..8 on both axes, 17 x 17 entries.
    if (w * h > kMaxDenseCells) return false;
    std::vector<std::int32_t> old = std::move(dense_);
    const std::int32_t ox = denseX0_, oy = denseY0_, ow = denseW_, oh = denseH_;
    denseX0_ = static_cast<std::int32_t>(x0);
    denseY0_ = static_cast<std::int32_t>(y0);
    denseW_ = static_cast<std::int32_t>(w);
    denseH_ = static_cast<std::int32_t>(h);
    dense_.assign(static_cast<std::size_t>(w * h), -1);
    for (std::int32_t j = 0; j < oh; ++j) {
        for (std::int32_t i = 0; i < ow; ++i) {
            std::int32_t c = old[static_cast<std::size_t>(j) * ow + i];
            if (c >= 0) denseAt(ox + i, oy + j) = c;
        }
    }
    return true;
}

std::int32_t SpatialGrid::findOrAddCell(std::int32_t x, std::int32_t y) {
    std::int32_t found = findCell(x, y);
    if (found >= 0) return found;
    const auto cell = static_cast<std::int32_t>(cells_.size());
    cells_.emplace_back();
    // Room for a crowd when the cell first appears, so that crowding later allocates nothing.
    cells_.back().more.reserve(Cell::kInline);
    if (inDense(x, y) || growDense(x, y)) {
        denseAt(x, y) = cell;
        return cell;
    }
    // Keeps the table at most half full, so each probe loop meets a free slot and ends. With 256
    // slots, the 129th hashed cell doubles it.
    if ((used_ + 1) * 2 > slots_.size()) rehash(slots_.size() * 2);
    const std::uint64_t key = packKey(x, y);
    const std::size_t mask = slots_.size() - 1;
    std::size_t h = mix(key) & mask;
    while (slots_[h].cell >= 0) h = (h + 1) & mask;
    slots_[h] = Slot{key, cell};
    ++used_;
    return cell;
}

void SpatialGrid::addToCell(std::int32_t x, std::int32_t y, const Entry& e) {
    // findOrAddCell may grow cells_ and move its elements, so the reference is taken only after it
    // returns.
    Cell& cell = cells_[static_cast<std::size_t>(findOrAddCell(x, y))];
    if (cell.count < Cell::kInline) {
        cell.inl[cell.count] = e;
    } else {
        cell.more.push_back(e);
    }
    ++cell.count;
}

// Fills the gap with the last entry, so order within a cell isn't kept. With 9 entries the last is
// more[0], which is copied into the gap and popped. An absent cell or item changes nothing.
void SpatialGrid::removeFromCell(std::int32_t x, std::int32_t y, std::uint32_t item) {
    std::int32_t c = findCell(x, y);
    if (c < 0) return;
    Cell& cell = cells_[static_cast<std::size_t>(c)];
    for (std::uint32_t i = 0; i < cell.count; ++i) {
        if (cell.at(i).item != item) continue;
        cell.at(i) = cell.at(cell.count - 1);
        if (cell.count > Cell::kInline) cell.more.pop_back();
        --cell.count;
        return;
    }
}

void SpatialGrid::updateInCell(std::int32_t x, std::int32_t y, const Entry& e) {
    std::int32_t c = findCell(x, y);
    if (c < 0) return;
    Cell& cell = cells_[static_cast<std::size_t>(c)];
    for (std::uint32_t i = 0; i < cell.count; ++i) {
        if (cell.at(i).item == e.item) {
            cell.at(i).box = e.box;
            return;
        }
    }
}

// The caller must keep `range` and pass it to the later remove or move, since the grid doesn't
// record which cells an item is in. An empty range stores nothing.
void SpatialGrid::insert(std::uint32_t item, const Aabb& box, const CellRange& range) {
    const Entry e{item, toBox(box)};
    if (range.oversize) {
        oversize_.push_back(e);
        return;
    }
    for (std::int32_t y = range.y0; y <= range.y1; ++y) {
        for (std::int32_t x = range.x0; x <= range.x1; ++x) addToCell(x, y, e);
    }
}

void SpatialGrid::remove(std::uint32_t item, const CellRange& range) {
    if (range.oversize) {
        auto it = std::find_if(oversize_.begin(), oversize_.end(), [&](const Entry& e) { return e.item == item; });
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

// Going from columns 0..1 to 1..2 drops the item from column 0, rewrites its box in column 1 and
// adds it to column 2. The returned range must be the next call's `from`. An empty `from` makes
// this a plain insert.
SpatialGrid::CellRange SpatialGrid::move(std::uint32_t item, const Aabb& box, const CellRange& from) {
    const CellRange to = rangeOf(box);
    if (from.oversize || to.oversize) {
        remove(item, from);
        insert(item, box, to);
        return to;
    }
    const Entry e{item, toBox(box)};
    for (std::int32_t y = from.y0; y <= from.y1; ++y) {
        for (std::int32_t x = from.x0; x <= from.x1; ++x) {
            if (inRange(to, x, y)) {
                // The item stays in this cell, but queries test the stored copy of the box, so it
                // must be refreshed or they would filter by the old position.
                updateInCell(x, y, e);
            } else {
                removeFromCell(x, y, item);
            }
        }
    }
    for (std::int32_t y = to.y0; y <= to.y1; ++y) {
        for (std::int32_t x = to.x0; x <= to.x1; ++x) {
            if (!inRange(from, x, y)) addToCell(x, y, e);
        }
    }
    return to;
}

}  // namespace rk
