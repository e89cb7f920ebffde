// The minimap fog reveals: the walking outline of a 7 x 5-cell rectangle around the player's cell, then the cell
// itself; and the block a door lifts around its arrival cell.
#pragma once

#include <cmath>
#include <cstddef>

namespace game {

// The cell of a level point: x / ratioX and y / ratioY, rounded half away from zero.
inline int fogCell(double v, double ratio) { return ratio != 0 ? static_cast<int>(std::lround(v / ratio)) : 0; }

// `m[i][j]`: i the column (below maxRows), j the row (below maxCols); 1 is revealed. Cells on index 0 are
// never revealed by walking; writes also stay inside the matrix's real sizes.
template <class Matrix>
void revealFogAround(Matrix& m, int maxRows, int maxCols, int tx, int ty) {
    auto put = [&](int i, int j, int iEnd, int jEnd) {
        if (i <= 0 || i >= iEnd || j <= 0 || j >= jEnd) return;
        if (static_cast<std::size_t>(i) >= m.size()) return;
        auto& column = m[static_cast<std::size_t>(i)];
        if (static_cast<std::size_t>(j) >= column.size()) return;
        column[static_cast<std::size_t>(j)] = 1;
    };
    for (int dx = -3; dx <= 3; ++dx) {
        put(tx + dx, ty - 2, maxRows, maxCols);
        put(tx + dx, ty + 2, maxRows, maxCols);
    }
    for (int dy = -2; dy <= 2; ++dy) {
        put(tx - 3, ty + dy, maxRows, maxCols);
        put(tx + 3, ty + dy, maxRows, maxCols);
    }
    put(tx, ty, maxRows - 1, maxCols - 1);
}

// A door's arrival: the filled block from 3 cells left to 2 right and 2 up to 1 down of the cell, within the grid.
template <class Matrix>
void liftFogBlock(Matrix& m, int maxRows, int maxCols, int tx, int ty) {
    for (int i = tx - 3; i <= tx + 2; ++i) {
        for (int j = ty - 2; j <= ty + 1; ++j) {
            if (i < 0 || i >= maxRows || j < 0 || j >= maxCols || static_cast<std::size_t>(i) >= m.size()) continue;
            auto& column = m[static_cast<std::size_t>(i)];
            if (static_cast<std::size_t>(j) < column.size()) column[static_cast<std::size_t>(j)] = 1;
        }
    }
}

}  // namespace game
