// The link from the input service's window events to the display and the tree, made once at start-up.
#pragma once

namespace rk {

class Display;
class InputService;
class SceneTree;

// The input service's window size starts at the display's window; from then on a resize keeps the display's
// letterbox in step, and closing the window or quitting asks the tree to quit after its frame. The link lasts
// as long as the display (and does nothing once the tree is gone); linking the same display again changes nothing.
void connectDisplayToInput(Display& display, InputService& input, SceneTree& tree);

}  // namespace rk
