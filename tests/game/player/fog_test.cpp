// The minimap fog reveal: the 7 x 5 outline and its centre, the grid's edges, narrow grids, and the walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/player/fog_reveal.h"
#include "player_fixture.h"

namespace game {
namespace {

using Grid = std::vector<std::vector<std::uint8_t>>;
using testing::PlayerFixture;

Grid grid(int columns, int rows) {
    return Grid(static_cast<std::size_t>(columns), std::vector<std::uint8_t>(static_cast<std::size_t>(rows), 0));
}

int revealed(const Grid& g) {
    int n = 0;
    for (const auto& c : g) {
        for (auto v : c) n += v;
    }
    return n;
}

TEST(FogReveal, OutlineAndCentreInsideTheGrid) {
    Grid g = grid(50, 50);
    revealFogAround(g, 50, 50, 10, 10);
    EXPECT_EQ(revealed(g), 21);  // 20 outline cells and the centre
    EXPECT_EQ(g[7][8], 1);
    EXPECT_EQ(g[13][12], 1);
    EXPECT_EQ(g[10][10], 1);
    EXPECT_EQ(g[11][11], 0) << "the inside of the outline stays as it was";
}

TEST(FogReveal, EdgesAndNarrowGrids) {
    struct Case {
        int columns, rows;  // maxRows, maxCols
        int tx, ty;
        int cells;
    };
    const Case cases[] = {
        {50, 50, 1, 1, 7},    // index 0 never revealed: 4 on the lower row, 2 on the right column, the centre
        {50, 50, 0, 0, 4},    // centre on index 0: only the far corner pieces
        {50, 50, 49, 49, 6},  // the last cell: only the upper and left pieces, not the centre
        {50, 50, 48, 48, 9},  // its outline crosses the edge; the centre is still inside
        {50, 10, 20, 9, 11},  // level 11's ten rows: the lower band is off the grid, and so is the centre
        {42, 27, 41, 20, 11},  // level 5's 42 columns: nothing past them, the last column's centre neither
        {50, 50, -20, 80, 0},  // far off the map
    };
    for (const Case& c : cases) {
        Grid g = grid(c.columns, c.rows);
        revealFogAround(g, c.columns, c.rows, c.tx, c.ty);
        EXPECT_EQ(revealed(g), c.cells) << c.tx << "," << c.ty << " on " << c.columns << "x" << c.rows;
        for (const auto& column : g) EXPECT_EQ(column.size(), static_cast<std::size_t>(c.rows));
        for (int j = 0; j < c.rows; ++j) EXPECT_EQ(g[0][static_cast<std::size_t>(j)], 0);
        for (const auto& column : g) EXPECT_EQ(column[0], 0);
    }
}

TEST(FogReveal, WalkingOneCellAtATimeAndTheOpenMapRedraws) {
    PlayerFixture f;
    f.level.level = 11;  // 480 x 300 px cells
    Player* p = f.add(1, {480 * 10, 300 * 5});
    f.frames();
    EXPECT_EQ(p->maxRows, 50);
    EXPECT_EQ(p->maxCols, 10);
    EXPECT_EQ(p->tileX, 10);
    const int first = [&] {
        int n = 0;
        for (const auto& c : p->matrix) {
            for (auto v : c) n += v;
        }
        return n;
    }();
    EXPECT_EQ(first, 21);
    f.frames(5);
    EXPECT_EQ(f.level.count("redrawFog"), 0) << "the same cell reveals nothing";
    f.level.mapOpen = true;
    p->setPosition({480 * 11 + 10, 300 * 5});
    f.frames();
    EXPECT_EQ(p->tileX, 11);
    EXPECT_EQ(p->oldTileX, 11);
    EXPECT_EQ(f.level.count("redrawFog"), 1);
    EXPECT_EQ(p->matrix[14][3], 1) << "the leading edge";
}

}  // namespace
}  // namespace game
