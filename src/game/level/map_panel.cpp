// Map marker and fog geometry per level, and the fog layer's drawing.
#include "game/level/map_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/texture.h"
#include "engine/render/canvas.h"
#include "game/level/level_player.h"

namespace game {
namespace {

// Level 5's drawn cell, the player's `canvasRatioX` and `canvasRatioY` on that level.
constexpr double kLevel5CellX = 28, kLevel5CellY = 33;

// Both axes work alike: the level position is divided by `div`, rounded to a whole number,
// multiplied by `cell` and shifted by `offset`.
struct MarkerRow {
    double divX, divY;
    double cellX, cellY;  // 1 where the marker moves by panel units
    rk::Vec2 offset;
};

// Level 5 has no case of its own and takes the default row, whose cells are the same 28 by 33 as
// its fog steps; levels 15, 20 and unlisted numbers land there too.
MarkerRow markerRow(int level) {
    switch (level) {
        case 1: case 2: case 3: return {160, 160, 14, 14, {-335, -335}};
        case 4: return {17.1, 15.42, 1, 1, {-200, -350}};
        case 6: return {14.286, 14.286, 1, 1, {-345, -345}};
        case 7: return {5.71, 5.71, 1, 1, {-345, -345}};
        case 8: return {10.5, 11.5, 1, 1, {-245, -345}};
        case 9: return {18, 18, 1, 1, {-257, -345}};
        case 10: return {8.77, 8.85, 1, 1, {-511, -217}};
        case 11: return {23.95, 23.51, 1, 1, {-490, -95}};
        case 12: return {9.8, 9.8, 1, 1, {-340, -345}};
        case 13: return {19.7, 19.85, 1, 1, {-490, -293}};
        case 14: return {23.1, 23.2, 1, 1, {-340, -176}};
        case 16: return {22.86, 21.14, 1, 1, {-340, -252}};
        case 17: return {10.2858, 10.33, 1, 1, {-340, -252}};
        case 18: return {14.28, 14.28, 1, 1, {-340, -200}};
        case 19: return {23, 17.13, 1, 1, {-290, -310.5}};
        // The divisor 332 (level 5's cell is 322 units tall) is what the map pictures are drawn to.
        default: return {223, 332, 28, 33, {-572, -330}};
    }
}

}  // namespace

// Each row gives, in order, whether fog is drawn, the layer's origin, the column and row steps,
// and whether the large square is used. The steps are independent of the square's size, so
// neighbouring squares may overlap or leave gaps.
FogLayout fogLayout(int level) {
    switch (level) {
        case 1: case 2: case 3: case 6: case 7: case 12: return {true, {-350, -350}, 14, 14, false};
        case 4: return {true, {-210, -350}, 8.4, 14, false};
        case 5: return {true, {-586, -350}, kLevel5CellX, kLevel5CellY, true};
        case 8: return {true, {-254, -350}, 10.08, 14, false};
        case 9: return {true, {-268, -350}, 10.62, 13.8, false};
        case 10: return {true, {-520, -222}, 20.3, 26.5, true};
        case 11: return {true, {-500, -97}, 20, 17.2, true};
        case 13: return {true, {-500, -300}, 12.4, 11.6, true};
        case 14: return {true, {-350, -184}, 8.8, 7.25, false};
        case 16: case 19: return {true, {-350, -266.5}, 8.7, 10.65, false};
        case 17: return {true, {-350, -254}, 14, 10.28, false};
        case 18: return {true, {-350, -212}, 17.03, 16.03, true};
        default: return {false, {}, 0, 0, false};  // 15, 20 and anything else: no fog
    }
}

// On level 1, (400, 240) gives 2.5 and 1.5, which round to 3 and 2; times 14 and less 335 that is
// (-293, -307).
rk::Vec2 mapMarkerPosition(int level, rk::Vec2 at) {
    const MarkerRow r = markerRow(level);
    // std::round takes halves away from zero.
    return rk::Vec2{r.cellX * std::round(at.x / r.divX), r.cellY * std::round(at.y / r.divY)} + r.offset;
}

// For levels 1 to 7 this is `mapMarkerPosition` less 7 on both axes: (400, 240) on level 1 gives
// (-300, -314).
rk::Vec2 minimapDotPosition(int level, rk::Vec2 at) {
    // Unlike `MarkerRow`, the three x values come first and then the three y values, so rows can't
    // be copied between the two tables unchanged.
    struct Row {
        double cellX, divX, offX, cellY, divY, offY;
    };
    const Row r = [level]() -> Row {
        switch (level) {
            case 1: case 2: case 3: return {14, 160, -335, 14, 160, -335};
            case 4: return {1, 17.1, -200, 1, 15.42, -350};
            case 6: return {1, 14.286, -345, 1, 14.286, -345};
            case 7: return {1, 5.71, -345, 1, 5.71, -345};
            default: return {28, 223, -572, 33, 332, -330};
        }
    }();
    return {-7 + r.cellX * std::round(at.x / r.divX) + r.offX, -7 + r.cellY * std::round(at.y / r.divY) + r.offY};
}

// The layout has to be replaced before the position is taken from it. `update()` comes last and
// asks for the redraw; a later change to the viewer's grid needs another `update()` to show.
void FogCanvas::setSource(int level, const LevelPlayer* viewer) {
    layout_ = fogLayout(level);
    viewer_ = viewer;
    setPosition(layout_.origin);
    update();
}

// A cell of 0 is fog and any other value is explored. With step and square both 14 high, a column
// of 0, 0, 1, 0 gives one rectangle at 0 of height 28 and one at 42 of height 14.
void FogCanvas::fogRects(const std::vector<std::vector<std::uint8_t>>& grid, int columns, int rows,
                         const FogLayout& layout, rk::Vec2 square, std::vector<rk::Rect2>& out) {
    // The smaller of the stated and the real size wins, here and per column below, so a short or
    // ragged grid is never read past its end and an empty one yields nothing.
    const int cols = std::min(columns, static_cast<int>(grid.size()));
    // Squares that overlap or touch down a column merge; with gaps between rows each cell stands alone.
    const bool merge = layout.stepY <= square.y;
    for (int x = 0; x < cols; ++x) {
        const std::vector<std::uint8_t>& column = grid[static_cast<std::size_t>(x)];
        const int n = std::min(rows, static_cast<int>(column.size()));
        const double left = x * layout.stepX;
        int y = 0;
        while (y < n) {
            if (column[static_cast<std::size_t>(y)] != 0) {
                ++y;
                continue;
            }
            // `end` is one past the run's last fog cell. Without merging it stays at `y + 1`, one
            // rectangle per cell.
            int end = y + 1;
            if (merge) {
                while (end < n && column[static_cast<std::size_t>(end)] == 0) ++end;
            }
            const double top = y * layout.stepY;
            // The last cell counts with the square's full height, not the step: three cells at
            // step 10 with a square of 14 end at 2 * 10 + 14 = 34.
            const double bottom = (end - 1) * layout.stepY + square.y;
            out.push_back({left, top, square.x, bottom - top});
            y = end;
        }
    }
}

void FogCanvas::draw(rk::Canvas& canvas) {
    // Reset before the early return, so a draw without fog or viewer reports 0 squares.
    squares_ = 0;
    const LevelPlayer* p = viewer_.get();
    if (!layout_.drawn || !p) return;
    const rk::TextureRef square = rk::loadTexture(layout_.large ? "Graphics/black28.png" : "Graphics/black14.png");
    // `fogRects` appends, so rectangles of the previous draw must go first; as a member, the
    // vector can reuse its storage.
    rects_.clear();
    // `maxRows` bounds the grid's outer index and `maxCols` the inner one, matching the
    // [column][row] order that `fogRects` expects.
    fogRects(p->matrix, p->maxRows, p->maxCols, layout_, square->size(), rects_);
    for (const rk::Rect2& r : rects_) canvas.drawTextureRect(*square, r);
    squares_ = static_cast<int>(rects_.size());
}

}  // namespace game
