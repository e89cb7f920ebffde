// Uniform grid over boxes: items are small integers kept in hashed cells, so queries touch only nearby cells.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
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
    std::int32_t cellCoord(double v) const;
    CellRange rangeOf(const Aabb& box) const;
    // The range of `box` without the oversize rule (for walking queries).
    CellRange cellsOf(const Aabb& box) const;

    // Each item is kept with a copy of its box (rounded outwards), so queries skip far items without reading
    // anything else.
    void insert(std::uint32_t item, const Aabb& box, const CellRange& range);
    void remove(std::uint32_t item, const CellRange& range);
    // Moves an item to a new box, touching only the cells that differ; returns the new range.
    CellRange move(std::uint32_t item, const Aabb& box, const CellRange& from);

    // Calls f(item) for items whose box overlaps `box`. An item spanning several cells is reported once per
    // cell, so callers filter repeats (a stamp per item serves).
    template <class F>
    void query(const Aabb& box, F&& f) const {
        const Box b = toBox(box);
        for (const Entry& e : oversize_) {
            if (e.box.overlaps(b)) f(e.item);
        }
        const CellRange r = cellsOf(box);
        for (std::int32_t y = r.y0; y <= r.y1; ++y) {
            for (std::int32_t x = r.x0; x <= r.x1; ++x) visitCell(x, y, b, f);
        }
    }
    // The items of one cell whose box overlaps `box` (oversize items are not included).
    template <class F>
    void queryCell(std::int32_t x, std::int32_t y, const Aabb& box, F&& f) const {
        visitCell(x, y, toBox(box), f);
    }
    template <class F>
    void queryOversize(const Aabb& box, F&& f) const {
        const Box b = toBox(box);
        for (const Entry& e : oversize_) {
            if (e.box.overlaps(b)) f(e.item);
        }
    }

private:
    struct Box {
        float x0, y0, x1, y1;
        bool overlaps(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    };
    struct Entry {
        std::uint32_t item;
        Box box;
    };
    // Small cells keep their entries inline, so a visit reads one or two cache lines.
    struct Cell {
        static constexpr std::uint32_t kInline = 8;
        std::uint32_t count = 0;
        std::array<Entry, kInline> inl;
        std::vector<Entry> more;
        Entry& at(std::uint32_t i) { return i < kInline ? inl[i] : more[i - kInline]; }
        const Entry& at(std::uint32_t i) const { return i < kInline ? inl[i] : more[i - kInline]; }
    };
    struct Slot {
        std::uint64_t key = 0;
        std::int32_t cell = -1;
    };

    // Outward rounding to float: a step of relative size 2^-23 covers the half-ulp error of the cast.
    static float roundDown(double v) {
        float f = static_cast<float>(v);
        return f > v ? f - std::max(std::abs(f) * 1.2e-7f, std::numeric_limits<float>::min()) : f;
    }
    static float roundUp(double v) {
        float f = static_cast<float>(v);
        return f < v ? f + std::max(std::abs(f) * 1.2e-7f, std::numeric_limits<float>::min()) : f;
    }
    static Box toBox(const Aabb& box) {
        return {roundDown(box.min.x), roundDown(box.min.y), roundUp(box.max.x), roundUp(box.max.y)};
    }

    template <class F>
    void visitCell(std::int32_t x, std::int32_t y, const Box& b, F& f) const {
        std::int32_t c = findCell(x, y);
        if (c < 0) return;
        const Cell& cell = cells_[static_cast<std::size_t>(c)];
        for (std::uint32_t i = 0; i < cell.count; ++i) {
            const Entry& e = cell.at(i);
            if (e.box.overlaps(b)) f(e.item);
        }
    }
    std::int32_t findCell(std::int32_t x, std::int32_t y) const;
    std::int32_t findOrAddCell(std::int32_t x, std::int32_t y);
    void addToCell(std::int32_t x, std::int32_t y, const Entry& e);
    void removeFromCell(std::int32_t x, std::int32_t y, std::uint32_t item);
    void updateInCell(std::int32_t x, std::int32_t y, const Entry& e);
    void rehash(std::size_t capacity);
    bool inDense(std::int32_t x, std::int32_t y) const {
        return x >= denseX0_ && y >= denseY0_ && std::int64_t{x} - denseX0_ < denseW_ && std::int64_t{y} - denseY0_ < denseH_;
    }
    std::int32_t& denseAt(std::int32_t x, std::int32_t y) {
        return dense_[static_cast<std::size_t>((std::int64_t{y} - denseY0_) * denseW_ + (std::int64_t{x} - denseX0_))];
    }
    bool growDense(std::int32_t x, std::int32_t y);
    static bool inRange(const CellRange& r, std::int32_t x, std::int32_t y) {
        return !r.oversize && x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
    }

    double cellSize_;
    double invCellSize_;
    // Cells around the level are indexed by a dense array, small enough to stay in cache; cells far outside it
    // go to an open-addressing hash. Either maps to cells_, whose cells are never dropped, so their storage is
    // reused.
    static constexpr std::int64_t kMaxDenseCells = std::int64_t{1} << 18;
    std::int32_t denseX0_ = 0, denseY0_ = 0, denseW_ = 0, denseH_ = 0;
    std::vector<std::int32_t> dense_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::vector<Cell> cells_;
    std::vector<Entry> oversize_;
};

}  // namespace rk
