// The level's own control kinds: captioned touch buttons and the box cursors of the weapon board and help grid.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node2d.h"
#include "engine/input/input_event.h"
#include "engine/ui/button.h"
#include "engine/ui/text_look.h"

namespace game {

// Whether a control handler acts: on a touch or mouse press, or when called with the text "gamepad" (the gamepad
// menus, other scripts, a press made by code).
inline bool actsOnPress(const rk::InputEvent* event, std::string_view other) {
    return other == "gamepad" || (event && event->isPointerPress());
}

// A picture stretched over the button with a caption on it. A placeholder picture is drawn as a dark framed face,
// so every button reads without artwork.
class CaptionButton : public rk::TextureButton, public rk::TextLook {
public:
    // `picture` is the game name of the button's face ("" for a caption on a bare face).
    CaptionButton(std::string_view name, std::string_view caption, const rk::Rect2& rect, int fontSize = 24,
                  std::string_view picture = "Graphics/UI/buttongrey.png");

    const std::string& caption() const { return caption_; }
    void setCaption(std::string_view caption) { caption_ = caption; }
    // Equal cells drawn across the face (the weapon board's slots); 0 or 1 draws none.
    void setCells(int cells) { cells_ = cells; }
    // Only the caption: no face and no frame (invisible hot spots such as the help grid's cells).
    void setFaceless(bool on) { faceless_ = on; }

    void draw(rk::Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "CaptionButton"; }

private:
    std::string caption_;
    int cells_ = 0;
    bool faceless_ = false;
};

// An outline box centred on its position (a cursor over a slot or a cell).
class CursorBox : public rk::Node2D {
public:
    CursorBox(std::string_view name, rk::Vec2 size, const rk::Color& color, double width = 3.0)
        : rk::Node2D(name), size_(size), color_(color), width_(width) {}

    rk::Vec2 size() const { return size_; }
    void draw(rk::Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "CursorBox"; }

private:
    rk::Vec2 size_;
    rk::Color color_;
    double width_;
};

}  // namespace game
