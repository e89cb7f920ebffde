// CustomDraw: a node that draws with its own draw(Canvas&) override, redrawn only when update() asks for it;
// between requests the recorded drawing is replayed under the node's current transform and tint.
#pragma once

#include "engine/core/node2d.h"
#include "engine/render/canvas.h"

namespace rk {

class CustomDraw : public Node2D {
public:
    explicit CustomDraw(std::string_view name = {}) : Node2D(name) { addKind(kKindCustomDraw); }

    // Asks for draw() to run again at the next rendered frame.
    void update() { dirty_ = true; }
    bool needsRedraw() const { return dirty_; }

    // Renderer use: the recording replayed between redraws.
    CanvasRecording& recording() { return recording_; }
    void markDrawn() { dirty_ = false; }

protected:
    std::string_view nameHint() const override { return "CustomDraw"; }

private:
    CanvasRecording recording_;
    bool dirty_ = true;
};

}  // namespace rk
