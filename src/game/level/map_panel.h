// The map panel's geometry (where player 1's marker and the fog squares go on each level's map picture) and the
// fog layer that draws player 1's unexplored cells.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node_ref.h"
#include "engine/render/custom_draw.h"

namespace game {

class LevelPlayer;

// Where a level's fog is drawn, in the frame of the map picture `MapMenu/map`.
struct FogLayout {
    bool drawn = true;  // levels 15 and 20 have no fog
    rk::Vec2 origin{-350, -350};
    double stepX = 14, stepY = 14;
    bool large = false;  // `Graphics/black28.png` instead of `Graphics/black14.png`
};
FogLayout fogLayout(int level);

// The map picture's position of a level position (the marker's, before the -7 centring). Whole numbers are taken
// with halves away from zero, so the marker moves in whole cells or whole panel units as the level's map asks.
rk::Vec2 mapMarkerPosition(int level, rk::Vec2 at);
// The map picture's position of another player's dot, centring included, by the same rounding.
rk::Vec2 minimapDotPosition(int level, rk::Vec2 at);

// The fog layer `MapMenu/map/canvas`. It redraws on update() only; between redraws the renderer replays the
// recording, so an open map costs one batch per frame whatever the grid holds. Unbroken runs of fog down a column
// go out as one stretched square when the squares of that column touch.
class FogCanvas : public rk::CustomDraw {
public:
    FogCanvas() : rk::CustomDraw("canvas") {}

    // The grid to draw and the level whose layout applies; places the layer at the level's origin.
    void setSource(int level, const LevelPlayer* viewer);
    void draw(rk::Canvas& canvas) override;

    // Rectangles issued by the last draw.
    int squaresDrawn() const { return squares_; }

    // The fog rectangles of a grid laid out as `layout` (layer coordinates), appended to `out`. `grid` is indexed
    // [column][row]; only cells inside `columns` x `rows` count.
    static void fogRects(const std::vector<std::vector<std::uint8_t>>& grid, int columns, int rows,
                         const FogLayout& layout, rk::Vec2 square, std::vector<rk::Rect2>& out);

protected:
    std::string_view nameHint() const override { return "canvas"; }

private:
    FogLayout layout_{};
    rk::NodeRef<LevelPlayer> viewer_;
    std::vector<rk::Rect2> rects_;
    int squares_ = 0;
};

}  // namespace game
