// A scene tree drawn by the renderer into an offscreen software surface, one frame at a time.
#pragma once

#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "support/picture_support.h"

namespace rk::test {

struct RenderFixture {
    SceneTree tree;
    std::unique_ptr<Display> display = offscreenDisplay();
    Renderer renderer{*display};
    Color clear{0, 0, 0};

    // Steps the tree one frame and draws it, leaving the frame open so its pixels can be read.
    void step(double dt = 1.0 / 60.0) {
        if (open_) display->endFrame();
        tree.frame(dt);
        display->beginFrame(clear);
        renderer.drawTree(tree, display->canvas());
        open_ = true;
    }
    Rgba pixel(int x, int y) {
        Frame f(*display);
        return f.at(x, y);
    }
    ~RenderFixture() {
        if (open_) display->endFrame();
    }

private:
    bool open_ = false;
};

}  // namespace rk::test
