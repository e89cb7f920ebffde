// GamepadMenu: a grid of hotspots laid over one touch menu screen, walked with the left stick; a button press
// calls the same handler a touch on the control under the cursor would call.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "game/level/level_objects.h"

namespace rk {
class Sprite;
}

namespace game {

class SceneLibrary;

// What the menu asks of the node it sits under. The title root, the level scene and the lobby are served by
// built-in adapters; any other owner (a test, a new screen) implements this itself.
class GamepadMenuOwner {
public:
    virtual ~GamepadMenuOwner() = default;
    // Calls the press handler `handler` ("_on_Resume_pressed", "callLevel3", "_on_Control7_pressed") with no
    // input event and the text "gamepad".
    virtual void gamepadPress(std::string_view handler) = 0;
    virtual int twoPlayerMode() const = 0;
    // Whether the owner's panel ("HighScores", "HelpMenu") is shown.
    virtual bool panelShown(std::string_view panel) const = 0;
    // The lobby's active tab (0 for an owner without tabs).
    virtual int whichSquare() const = 0;
};

class GamepadMenu : public rk::Node2D, public GamepadMenuSetup {
public:
    static constexpr int kCells = 10;
    static constexpr double kDeadZone = 0.2;
    static constexpr int kStartButton = 11;

    GamepadMenu();
    ~GamepadMenu() override;

    // --- set by the maker before the menu enters the tree ---
    std::string which = "mainmenu";
    int isPushing = 0;
    bool releaseSelect = false;
    int releasedPressedButton = kStartButton;
    int whichGamepad = 0;
    int howManyRows = 0;  // "online": server rows on show, 0 to 4
    std::string platform;  // the platform's name; the running one by default

    // --- state ---
    int currentX = 0, currentY = 0, maxX = 0, maxY = 0;
    bool isPointing = false, isPointing2 = false;
    int theZ = 1100;
    bool isMobile = false;
    bool isHotspot(int x, int y) const;
    rk::Rect2 cellRect(int x, int y) const;
    rk::Sprite& selection() const { return *selection_; }

    void switchMenu(std::string_view whichh, int defaultOptionX = 0, int defaultOptionY = 0);
    // y = -1 means row maxY.
    void switchTo(int x, int y);
    void redrawBox();
    void pushedButton();

    void setMenu(std::string_view menuName, bool releaseGuard, int pad, int button, int pushing) override;
    void enterTree() override;
    void exitTree() override;
    void process(double dt) override;

    struct Cell;
    struct Grid;
    struct Step {
        int x = 0, y = 0;
    };

protected:
    std::string_view nameHint() const override { return "GamePadMenu"; }

private:
    void frame();
    // True when the step ended the frame (a switch to another grid).
    bool transition(Step step);
    void move(Step step);
    void resume();
    void closeSoon();
    GamepadMenuOwner* owner() const { return owner_; }

    rk::Sprite* selection_ = nullptr;
    std::array<std::array<bool, kCells>, kCells> matrix_{};
    std::array<std::array<rk::Rect2, kCells>, kCells> matrixVectors_{};
    const Grid* grid_ = nullptr;
    std::unique_ptr<Grid> online_;
    std::unique_ptr<GamepadMenuOwner> adapter_;
    GamepadMenuOwner* owner_ = nullptr;
    bool closing_ = false;
};

// Registers the prepared scene "GamePadMenu".
void installGamepadMenu(SceneLibrary& library);

// Frees any menu `owner` holds as its child "GamePadMenu" and adds `menu` in its place; the menu runs while the
// tree is paused. Returns the menu added.
GamepadMenu* replaceGamepadMenu(rk::Node& owner, std::unique_ptr<GamepadMenu> menu);
// The live menu under `owner`, or null.
GamepadMenu* gamepadMenuOf(const rk::Node& owner);
// Switches `menu` when it is a live gamepad menu.
void switchGamepadMenu(rk::Node* menu, std::string_view which, int x = 0, int y = 0);

}  // namespace game
