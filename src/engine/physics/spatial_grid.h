// Uniform grid over boxes: items are small integers kept in hashed cells, so queries touch only nearby cells.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/geometry.h"

namespace rk {

class SpatialGrid {
public:
    // Cells an item covers; an item wider than kMaxCells cells lives in a list every query visits.
    struct CellRange {
        std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool oversize = false;
        bool empty() const { return !oversize && (x1 < x0 || y1 < y0); }
        bool operator==(const CellRange&) const = default;
        std::int64_t cellCount() const {
            return empty() ? 0 : (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1);
        }
    };

    static constexpr std::int64_t kMaxCells = 1024;

    explicit SpatialGrid(double cellSize);

    double cellSize() const { return cellSize_; }
    CellRange rangeOf(const Aabb& box) const;
    // The range of `box` without the oversize rule (for walking queries).
    CellRange cellsOf(const Aabb& box) const;

    void insert(std::uint32_t item, const CellRange& range);
    void remove(std::uint32_t item, const CellRange& range);
    // Moves an item between ranges, touching only the cells that differ.
    void move(std::uint32_t item, const CellRange& from, const CellRange& to);

    // Calls f(item) for every item in the cells of `range` and in the oversize list; an item that spans several
    // cells is reported once per cell, so callers filter repeats (a stamp per item serves).
    template <class F>
    void forEach(const CellRange& range, F&& f) const {
        for (std::uint32_t item : oversize_) f(item);
        if (range.empty()) return;
        for (std::int32_t y = range.y0; y <= range.y1; ++y) {
            for (std::int32_t x = range.x0; x <= range.x1; ++x) {
                std::int32_t c = findCell(x, y);
                if (c < 0) continue;
                for (std::uint32_t item : cells_[static_cast<std::size_t>(c)]) f(item);
            }
        }
    }
    template <class F>
    void forEachInCell(std::int32_t x, std::int32_t y, F&& f) const {
        std::int32_t c = findCell(x, y);
        if (c < 0) return;
        for (std::uint32_t item : cells_[static_cast<std::size_t>(c)]) f(item);
    }
    const std::vector<std::uint32_t>& oversizeItems() const { return oversize_; }
    std::int32_t cellCoord(double v) const;

private:
    std::int32_t findCell(std::int32_t x, std::int32_t y) const;
    std::int32_t findOrAddCell(std::int32_t x, std::int32_t y);
    void addToCell(std::int32_t x, std::int32_t y, std::uint32_t item);
    void removeFromCell(std::int32_t x, std::int32_t y, std::uint32_t item);
    void rehash(std::size_t capacity);
    static bool inRange(const CellRange& r, std::int32_t x, std::int32_t y) {
        return !r.oversize && x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
    }

    double cellSize_;
    double invCellSize_;
    // Open addressing: key -> index into cells_; cells are never dropped, so their storage is reused.
    std::vector<std::uint64_t> keys_;
    std::vector<std::int32_t> slots_;
    std::size_t used_ = 0;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> oversize_;
};

}  // namespace rk
