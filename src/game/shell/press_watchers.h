// Click and wait: one-shot watchers that let a waiting screen be dismissed with the keyboard or a gamepad.
#pragma once

#include "engine/core/node.h"
#include "game/shell/press_logic.h"

namespace rk {
class InputService;
}

namespace game {

// What a screen that creates a Click offers it.
class ClickParent {
public:
    virtual ~ClickParent() = default;
    // 0 for the keyboard, else the gamepad button number.
    virtual void clickedButton(int button) = 0;
    virtual bool isMobileScreen() const = 0;
};

// What a screen that creates a wait offers it.
class WaitParent {
public:
    virtual ~WaitParent() = default;
    virtual void waitPressed() = 0;
};

// What the watchers read of gamepad 0 this frame.
PadSnapshot padSnapshot(const rk::InputService& input);

class Click : public rk::Node {
public:
    Click() : rk::Node("Click") {}

    // Set by the creator when the press that opened the screen may still be held.
    bool isCurrentlyPushing = false;

    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Click"; }

private:
    ClickLogic logic_;
};

// Runs while the game is paused only when its parent lets it (the tutorial popup sets that up).
class wait : public rk::Node {  // NOLINT(readability-identifier-naming): the script's own name
public:
    wait() : rk::Node("wait") {}

    bool isMobile = false;
    bool alreadyPressed = false;

    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "wait"; }

private:
    WaitLogic logic_;
};

}  // namespace game
