// The gamepad menu on a real scene tree with injected pads: walking every grid, pressing, the stick latches,
// the release guards, the start button, the level select's chord, the pause-menu steps and the lobby grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input_event.h"
#include "engine/input/input_service.h"
#include "engine/render/sprite.h"
#include "game/shell/gamepad_menu.h"

namespace game {
namespace {

// The frame length passed to every tree.frame call of the rig, so a test counts time in frames.
constexpr double kFrame = 1.0 / 60;

// An owner that records the handlers the menu calls.
class RecordingOwner : public rk::Node2D, public GamepadMenuOwner {
public:
    RecordingOwner() : rk::Node2D("Owner") {}
    // Handler names in call order, repeats included, so a test can check both which handler ran
    // and how often.
    std::vector<std::string> calls;
    int twoPlayers = 0;
    std::vector<std::string> shown;
    int square = 1;
    // Builds a string of its own from the view, so the record does not depend on how long the
    // caller's text lives.
    void gamepadPress(std::string_view h) override { calls.emplace_back(h); }
    int twoPlayerMode() const override { return twoPlayers; }
    // Exact name match against the list. With the list empty, every panel reads as hidden.
    bool panelShown(std::string_view p) const override {
        for (const auto& s : shown)
            if (s == p) return true;
        return false;
    }
    int whichSquare() const override { return square; }
};

// Member order matters: input and owner are initialised from tree, so tree has to stay declared
// above them. The tree owns the owner node, and the pointers here only refer to it.
struct Rig {
    rk::SceneTree tree;
    rk::InputService& input = rk::InputService::of(tree);
    RecordingOwner* owner = tree.root()->addChild(std::make_unique<RecordingOwner>());
    GamepadMenu* menu = nullptr;

    // The pads are plugged in and a frame is run before any menu opens, so the menu finds them
    // present when it is created. Zero pads gives a scene with no gamepad.
    explicit Rig(int pads = 1) {
        for (int i = 0; i < pads; ++i) input.injectPadAdded("pad");
        tree.frame(kFrame);
    }
    // Fills in the menu first and attaches it last, because the start cell and the row limit
    // depend on these values. Ownership passes to replaceGamepadMenu. A second call replaces the
    // first menu, so pointers from an earlier call must not be used again.
    GamepadMenu* open(std::string_view which, int rows = 0, int pushing = 0) {
        auto m = std::make_unique<GamepadMenu>();
        m->which = which;
        m->howManyRows = rows;
        m->isPushing = pushing;
        menu = replaceGamepadMenu(*owner, std::move(m));
        return menu;
    }
    void frame() { tree.frame(kFrame); }
    // One stick deflection and its return, on `pad`.
    void stick(char dir, int pad = 0) {
        // Letters become axis values, with negative y meaning up: 'E' gives (1, -1) and 'D' gives
        // (0, 1). An unknown letter gives (0, 0), which moves nothing.
        const double x = dir == 'L' ? -1 : dir == 'R' ? 1 : (dir == 'E' || dir == 'Q') ? (dir == 'E' ? 1 : -1) : 0;
        const double y = dir == 'U' || dir == 'E' || dir == 'Q' ? -1 : dir == 'D' ? 1 : 0;
        input.injectPadAxis(pad, rk::kPadLeftX, x);
        input.injectPadAxis(pad, rk::kPadLeftY, y);
        frame();
        // The return to zero needs a frame of its own. Without it the menu would still count the
        // stick as held, and the next letter of a walk would be ignored.
        input.injectPadAxis(pad, rk::kPadLeftX, 0);
        input.injectPadAxis(pad, rk::kPadLeftY, 0);
        frame();
    }
    // Moves: L R U D, E = up-right, Q = up-left.
    void walk(std::string_view moves) {
        // One cell step per letter, always on pad 0.
        for (char c : moves) stick(c);
    }
    // One frame with the button down and one with it up. The second lets the menu see the release,
    // so the next press counts as a new one.
    void press(int button = rk::kPadBottom, int pad = 0) {
        input.injectPadButton(pad, button, true);
        frame();
        input.injectPadButton(pad, button, false);
        frame();
    }
    // Asks the owner instead of testing the menu pointer, which is not cleared when a push frees
    // the menu.
    bool menuAlive() const { return gamepadMenuOf(*owner) != nullptr; }
};

// One row of the walking table: open the menu, apply the moves, compare the cell, then push once
// and compare the handler and the resulting grid.
struct WalkCase {
    const char* menu;
    // Passed on as howManyRows. The table gives it a value other than zero just for some "online"
    // rows.
    int rows;
    const char* moves;
    int x, y;
    const char* handler;  // "" when the push calls nothing
    const char* after;    // the grid after the push; "" when the menu is freed
};

TEST(GamepadMenu, EveryGridWalksAndPresses) {
    // Several rows walk past an edge on purpose: six downs in "first" stop at row 4, and ten in
    // "mainmenu" stop at row 8. "keepplaying" and "disconnected" start in column 1, so an empty
    // walk there already presses the right-hand cell. In "online" the tabs lie just below the
    // server rows: with 2 rows, "DDR" ends at (1, 2), and with 0 rows the tabs are row 0.
    const WalkCase cases[] = {
        {"first", 0, "DD", 0, 2, "_on_playonline_pressed", ""},
        {"first", 0, "DDDDDD", 0, 4, "_on_quit_pressed", "first"},
        {"first", 0, "", 0, 0, "_on_singleplayer_pressed", "mainmenu"},
        {"first", 0, "DDD", 0, 3, "_on_About_pressed", "mainmenu_about"},
        {"mainmenu_about", 0, "RD", 0, 0, "_on_AboutReturn_pressed", "first"},
        {"mainmenu", 0, "RDDD", 1, 3, "callLevel10", "mainmenu"},
        {"mainmenu", 0, "DDDDDDDDDD", 0, 8, "callLevel16", "mainmenu"},
        {"difficulty", 0, "RR", 2, 0, "callHard", ""},
        {"menu", 0, "DDDDD", 0, 5, "_on_Quit_pressed", "menu"},
        {"menu", 0, "", 0, 0, "_on_Resume_pressed", ""},
        {"menu_help", 0, "RRDD", 2, 2, "_on_Control11_pressed", "menu_help"},
        {"menu_help", 0, "RRE", 2, 1, "_on_Control10_pressed", "menu_help"},  // stepped back from the edge
        {"menu_help", 0, "DDDDDD", 0, 4, "_on_FullScreen_pressed", "menu_help"},
        {"menu_help", 0, "DDDDRRR", 2, 4, "_on_FullScreen_pressed", "menu_help"},
        {"menu_viewscore", 0, "R", 1, 0, "_on_GlobalHS_pressed", "menu"},
        {"menu_viewscore", 0, "", 0, 0, "_on_Submit_pressed", "menu_viewscore_submit"},
        {"menu_viewscore_2p", 0, "RD", 0, 0, "", "menu_viewscore_2p"},
        {"menu_viewscore_submit", 0, "", 0, 0, "newSS._on_Submit_pressed", "menu_viewscore_submit"},
        {"dead_viewscore", 0, "R", 1, 0, "_on_Resume_pressed", ""},
        {"dead_viewscore", 0, "RR", 2, 0, "_on_GlobalHS_pressed", "dead_global"},
        {"dead_viewscore", 0, "", 0, 0, "_on_Submit_pressed", "dead_submit"},
        {"levelcomplete_viewscore", 0, "R", 1, 0, "_on_Resume_pressed", "levelcomplete_keepplaying"},
        {"levelcomplete_viewscore_2p", 0, "R", 0, 0, "_on_Quit_pressed", ""},
        {"dead_viewscore_2p", 0, "L", 0, 0, "_on_Resume_pressed", ""},
        {"dead_submit", 0, "R", 1, 0, "newSS._on_Submit_pressed", "dead_submit"},
        {"levelcomplete_submit", 0, "", 0, 0, "newSS._on_Resume_pressed", "levelcomplete_viewscore"},
        {"levelcomplete_global", 0, "", 0, 0, "newHS._on_Resume_pressed", "levelcomplete_viewscore"},
        {"keepplaying", 0, "", 1, 0, "_on_Quit_pressed", ""},
        {"keepplaying", 0, "L", 0, 0, "_on_Continue_Playing", ""},
        {"levelcomplete_keepplaying", 0, "", 0, 0, "_on_Continue_Playing", ""},
        {"disconnected", 0, "", 1, 0, "_on_Disconnect_MainMenu", ""},
        {"disconnected", 0, "L", 0, 0, "_on_Disconnected_Reconnect", ""},
        {"online", 2, "D", 0, 1, "_on_join2_pressed", "online"},
        {"online", 2, "RDR", 0, 1, "_on_join2_pressed", "online"},  // server rows ignore left and right
        {"online", 2, "DDR", 1, 2, "_on_showlocal_pressed", "online"},
        {"online", 0, "RRRR", 4, 0, "_on_goback_pressed", ""},
        {"online", 4, "DDDDDRRR", 3, 4, "_on_hostgame_pressed", "online"},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + c.moves);
        // A new rig for each row, so no recorded call, cursor or held button carries over.
        Rig rig;
        GamepadMenu* m = rig.open(c.menu, c.rows);
        rig.walk(c.moves);
        // The cell is compared before the push, since the push may switch the grid or free the
        // menu that m points to.
        EXPECT_EQ(m->currentX, c.x);
        EXPECT_EQ(m->currentY, c.y);
        rig.press();
        if (*c.handler) {
            // An ASSERT, because front() on an empty vector is undefined. It leaves the whole
            // test, so the rows after a failing one are not run.
            ASSERT_FALSE(rig.owner->calls.empty());
            EXPECT_EQ(rig.owner->calls.front(), c.handler);
        } else {
            EXPECT_TRUE(rig.owner->calls.empty());
        }
        if (*c.after) {
            // m may be read only once the menu is known to exist. A switch of grid keeps the same
            // object and changes its which.
            ASSERT_TRUE(rig.menuAlive());
            EXPECT_EQ(m->which, c.after);
        } else {
            EXPECT_FALSE(rig.menuAlive());
        }
    }
}

TEST(GamepadMenu, TheAboutReturnLeavesTheCursorWhereTheHandlerPutIt) {
    Rig rig;
    GamepadMenu* m = rig.open("mainmenu_about");
    rig.press();
    EXPECT_EQ(m->which, "first");
    // Row 3 is the About entry of "first", the cell from which that page is entered.
    EXPECT_EQ(m->currentY, 3);  // the handler of a real title switches to (0, 0) again
}

TEST(GamepadMenu, TheBoxFitsTheCursorCell) {
    Rig rig;
    GamepadMenu* m = rig.open("menu");
    EXPECT_TRUE(m->selection().visible());
    EXPECT_EQ(m->selection().zIndex(), 2005);
    // One step down first, so the expected position belongs to row 1 and proves that the box
    // follows the cursor.
    rig.walk("D");
    EXPECT_EQ(m->selection().position(), (rk::Vec2{157, 203}));
    EXPECT_EQ(m->selection().scale(), (rk::Vec2{182.0 / 200, 90.0 / 100}));
    // This replaces the "menu" grid, so m is not used after this line. The title's box has a lower
    // z index than the pause menu's.
    EXPECT_EQ(rig.open("first")->selection().zIndex(), 1100);
}

TEST(GamepadMenu, HeldStickMovesOneCellUntilItComesBack) {
    Rig rig;
    GamepadMenu* m = rig.open("mainmenu");
    rig.input.injectPadAxis(0, rk::kPadLeftY, 0.9);
    // Ten frames at full tilt would move up to ten rows without the latch. The grid reaches down
    // to row 8, so its lower edge cannot be what stops the cursor at row 1.
    for (int i = 0; i < 10; ++i) rig.frame();
    EXPECT_EQ(m->currentY, 1);
    rig.input.injectPadAxis(0, rk::kPadLeftY, 0.15);  // inside the dead zone: the latch clears
    rig.frame();
    rig.input.injectPadAxis(0, rk::kPadLeftY, 0.9);
    rig.frame();
    EXPECT_EQ(m->currentY, 2);
    rig.input.injectPadAxis(0, rk::kPadLeftX, 0.5);  // still latched by the other axis
    rig.frame();
    EXPECT_EQ(m->currentX, 0);
}

TEST(GamepadMenu, ThirdPadPushesButNeverMoves) {
    Rig rig(3);
    GamepadMenu* m = rig.open("first");
    // The same deflection is tried on pad 2 and then on pad 1, so the pad's slot is the only
    // difference between staying and moving.
    rig.stick('D', 2);
    EXPECT_EQ(m->currentY, 0);
    rig.stick('D', 1);
    EXPECT_EQ(m->currentY, 1);
    // The cursor was left on row 1 by pad 1, so the push from pad 2 reaches the two-player entry.
    // It also shows that the top button pushes.
    rig.press(rk::kPadTop, 2);
    ASSERT_EQ(rig.owner->calls.size(), 1u);
    EXPECT_EQ(rig.owner->calls[0], "_on_twoplayer_pressed");
}

// Pads are read by their connected slots: after pads 0 and 1 are unplugged, the one left at slot 2 still
// presses, and a button still held on an unplugged pad reads as nothing.
TEST(GamepadMenu, OnlyConnectedPadsAreReadWhereverTheySit) {
    Rig rig(3);
    rig.open("first");
    rig.input.injectPadRemoved(0);
    rig.input.injectPadRemoved(1);
    // The removals are given a frame to take effect before the count is read.
    rig.frame();
    // The count is 1 while the remaining pad still sits in slot 2. Reading the slots from 0 up to
    // the count would look at slot 0 alone and miss it.
    ASSERT_EQ(rig.input.padCount(), 1);
    rig.press(rk::kPadBottom, 2);
    ASSERT_EQ(rig.owner->calls.size(), 1u);
    EXPECT_EQ(rig.owner->calls[0], "_on_singleplayer_pressed");
}

TEST(GamepadMenu, OnePressActsOnceHoweverManyButtonsTakePart) {
    Rig rig(2);
    GamepadMenu* m = rig.open("mainmenu");
    rig.input.injectPadButton(0, rk::kPadBottom, true);
    rig.frame();
    // The second button goes down before the first comes up, so at no frame in between are all
    // buttons released.
    rig.input.injectPadButton(1, rk::kPadRight, true);
    rig.frame();
    rig.input.injectPadButton(0, rk::kPadBottom, false);
    rig.frame();
    // A further frame with only pad 1 held, in which a wrongly cleared latch would show up as a
    // second call.
    rig.frame();
    EXPECT_EQ(rig.owner->calls.size(), 1u);
    rig.input.injectPadButton(1, rk::kPadRight, false);
    rig.frame();
    // Everything has been released for a frame by now, so this press is a new one and brings the
    // count to 2.
    rig.press();
    EXPECT_EQ(rig.owner->calls.size(), 2u);
    EXPECT_EQ(m->which, "mainmenu");
}

TEST(GamepadMenu, HeldButtonFromTheScreenBeforeActsOnlyAfterRelease) {
    Rig rig;
    rig.input.injectPadButton(0, rk::kPadBottom, true);
    rig.frame();
    // The last argument sets isPushing, which tells the new menu that a push is already under way.
    rig.open("keepplaying", 0, 1);
    for (int i = 0; i < 5; ++i) rig.frame();
    EXPECT_TRUE(rig.owner->calls.empty());
    rig.input.injectPadButton(0, rk::kPadBottom, false);
    // The menu has to see one frame with the button up before the next press can count.
    rig.frame();
    rig.press();
    EXPECT_EQ(rig.owner->calls.size(), 1u);
}

TEST(GamepadMenu, StartResumesThePauseMenusFromTheOpeningPadOnly) {
    struct Case {
        const char* menu;
        int pad;
        bool resumes;
    };
    // The rows vary the grid and the pad. "menu" resumes from pad 1 but not from pad 0, while
    // "menu_viewscore" and "keepplaying" ignore start even from pad 1.
    for (const Case c : {Case{"menu", 1, true}, Case{"menu", 0, false}, Case{"menu_help", 1, true},
                         Case{"menu_viewscore_submit", 1, true}, Case{"menu_viewscore", 1, false},
                         Case{"keepplaying", 1, false}}) {
        SCOPED_TRACE(std::string(c.menu) + " pad " + std::to_string(c.pad));
        Rig rig(2);
        // Built by hand because open() does not go through setMenu, which here receives the
        // opening pad and button.
        auto m = std::make_unique<GamepadMenu>();
        m->setMenu(c.menu, true, 1, rk::kPadStart, 0);
        rig.input.injectPadButton(1, rk::kPadStart, true);  // the press that opened the pause menu
        rig.frame();
        rig.menu = replaceGamepadMenu(*rig.owner, std::move(m));
        // Three frames with start still down: the press that opened the menu must not close it
        // again.
        for (int i = 0; i < 3; ++i) rig.frame();
        EXPECT_TRUE(rig.menuAlive()) << "the opening press still held";
        rig.input.injectPadButton(1, rk::kPadStart, false);
        rig.frame();
        rig.press(rk::kPadStart, c.pad);
        // Resuming frees the menu, so being alive is the opposite of resuming.
        EXPECT_EQ(rig.menuAlive(), !c.resumes);
        EXPECT_EQ(rig.owner->calls.size(), c.resumes ? 1u : 0u);
        if (c.resumes) {
            EXPECT_EQ(rig.owner->calls[0], "_on_Resume_pressed");
        }
    }
}

TEST(GamepadMenu, LevelSelectChordCallsTheHiddenControlWhileExactlyTwoAreHeld) {
    Rig rig;
    rig.open("mainmenu");
    rig.input.injectPadButton(0, rk::kPadLeftShoulder, true);
    rig.frame();
    EXPECT_TRUE(rig.owner->calls.empty());
    rig.input.injectPadButton(0, rk::kPadRightTrigger, true);
    // Two frames with both held give two calls: the chord repeats on each frame and is not latched
    // like a push.
    rig.frame();
    rig.frame();
    EXPECT_EQ(rig.owner->calls, (std::vector<std::string>{"cheatcode", "cheatcode"}));
    // A third held button ends the chord, so the count stays at 2.
    rig.input.injectPadButton(0, rk::kPadRightShoulder, true);
    rig.frame();
    EXPECT_EQ(rig.owner->calls.size(), 2u);
    // Elsewhere the shoulder buttons push.
    Rig other;
    other.open("first");
    other.press(rk::kPadLeftShoulder);
    EXPECT_EQ(other.owner->calls, (std::vector<std::string>{"_on_singleplayer_pressed"}));
}

TEST(GamepadMenu, PauseMenuStepsRightIntoTheShownPanel) {
    Rig rig;
    GamepadMenu* m = rig.open("menu");
    // No panel is listed as shown yet, so the step right has nowhere to go.
    rig.walk("R");
    EXPECT_EQ(m->which, "menu");
    rig.owner->shown = {"HelpMenu"};
    rig.walk("R");
    EXPECT_EQ(m->which, "menu_help");
    rig.walk("DDDDL");  // row 4 returns at once
    EXPECT_EQ(m->which, "menu");
    rig.owner->shown = {"HighScores"};
    // With two players the same HighScores panel leads to the 2p grid, whose push calls nothing.
    rig.owner->twoPlayers = 2;
    rig.walk("R");
    EXPECT_EQ(m->which, "menu_viewscore_2p");
    rig.press();
    EXPECT_TRUE(rig.owner->calls.empty());
    rig.walk("L");
    EXPECT_EQ(m->which, "menu");
    // Switched directly, so that the way back by the left step can be tested without a push.
    m->switchMenu("menu_viewscore_submit");
    rig.walk("L");
    EXPECT_EQ(m->which, "menu");
}

TEST(GamepadMenu, LobbyGridStartsOnTheLocalTabAndTabsKeepTheCursor) {
    Rig rig;
    // Set before open(), because the start cell is chosen from whichSquare when the menu is
    // created. Square 2 gives column 1 of the tab row, which is row 3 with three server rows.
    rig.owner->square = 2;
    GamepadMenu* m = rig.open("online", 3);
    EXPECT_EQ(m->currentX, 1);
    EXPECT_EQ(m->currentY, 3);
    rig.walk("U");  // no hotspot above a tab but the first: the step is taken back
    EXPECT_EQ(m->currentY, 3);
    // The first tab does allow the step up: left to column 0, then from row 3 to row 1.
    rig.walk("LUU");
    EXPECT_EQ(m->currentX, 0);
    EXPECT_EQ(m->currentY, 1);
    m->switchTo(3, -1);
    EXPECT_EQ(m->currentY, 3);
    rig.owner->square = 1;
    m = rig.open("online", 3);  // a rebuild goes back to the start cell
    EXPECT_EQ(m->currentX, 0);
    EXPECT_EQ(m->currentY, 0);
    m = rig.open("online", 9);  // a bad count is bounded
    // Nine rows are cut to four, so the tab row is row 4, as in the table's four-row case.
    EXPECT_EQ(m->maxY, 4);
}

TEST(GamepadMenu, NothingHappensWithoutAPadOrOnATouchDevice) {
    Rig rig(0);
    GamepadMenu* m = rig.open("first");
    // No pad was connected when the menu opened, so the box starts hidden.
    EXPECT_FALSE(m->selection().visible());
    rig.input.injectPadAdded("late");
    rig.frame();
    rig.walk("D");
    EXPECT_EQ(m->currentY, 1);  // works from now on, the box stays hidden
    EXPECT_FALSE(m->selection().visible());

    Rig phone;
    auto p = std::make_unique<GamepadMenu>();
    p->which = "first";
    // Set before the menu is attached. This rig does have a pad, so the platform alone is what
    // keeps the cursor and the push from working.
    p->platform = "Android";
    GamepadMenu* pm = replaceGamepadMenu(*phone.owner, std::move(p));
    phone.walk("D");
    phone.press();
    EXPECT_TRUE(pm->isMobile);
    EXPECT_EQ(pm->currentY, 0);
    EXPECT_TRUE(phone.owner->calls.empty());
}

}  // namespace
}  // namespace game
