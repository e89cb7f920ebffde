// GamepadMenu: the named hotspot grids of every menu screen, the stick and button reading, and the adapters
// that call the title root's, the level scene's and the lobby's press handlers.
#include "game/shell/gamepad_menu.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <span>
#include <string_view>

#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_event.h"
#include "engine/input/input_service.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/net/lobby.h"
#include "game/net/score_screen.h"
#include "game/shell/platform.h"
#include "game/shell/real_main.h"

namespace game {

// What a push does after the handler runs (or, with `switchFirst`, before it).
struct GamepadMenu::Cell {
    // Stay leaves grid and cursor alone, Switch loads the grid in `next`, Free queues the menu for
    // deletion, and Cursor moves the cursor to nextX, nextY within the same grid.
    enum class After : std::uint8_t { Stay, Switch, Free, Cursor };
    // Column and row in the grid. Both must be 0 to 9, because switchMenu() indexes its 10 by 10
    // tables with them unchecked.
    int x = 0, y = 0;
    rk::Rect2 rect;
    // A view, not a copy: the text must outlive the grid, which string literals do.
    std::string_view handler;  // "" calls nothing
    After after = After::Stay;
    std::string_view next;  // After::Switch: the grid; After::Cursor: unused
    // The cursor's place after Switch or Cursor. A target grid with fixedStart overrides it on
    // Switch.
    int nextX = 0, nextY = 0;
    // Read only together with After::Switch, and never set by cell(): the two return buttons that
    // need it set it afterwards.
    bool switchFirst = false;
};

// The bounds maxX and maxY are inclusive. The cells may leave gaps inside them, and a position
// without a cell is not a hotspot.
struct GamepadMenu::Grid {
    int maxX = 0, maxY = 0;
    // When set, startX and startY win over the position passed to switchMenu().
    bool fixedStart = false;
    int startX = 0, startY = 0;
    std::vector<Cell> cells;
};

namespace {

using Cell = GamepadMenu::Cell;
using Grid = GamepadMenu::Grid;
using After = Cell::After;

// The dotted names are plain keys, not paths that get looked up: LevelOwner compares against these
// constants and forwards to the panel held in newSS or newHS.
constexpr std::string_view kOwnerSubmit = "newSS._on_Submit_pressed";
constexpr std::string_view kOwnerSubmitBack = "newSS._on_Resume_pressed";
constexpr std::string_view kOwnerGlobalBack = "newHS._on_Resume_pressed";

// Turns edges into position and size: box(175, 583, 590, 686) gives position (175, 583) and size
// 415 by 103.
rk::Rect2 box(double l, double t, double r, double b) { return rk::Rect2{rk::Vec2{l, t}, rk::Vec2{r - l, b - t}}; }

Cell cell(int x, int y, rk::Rect2 r, std::string_view handler, After after = After::Stay, std::string_view next = {},
          int nx = 0, int ny = 0) {
    return Cell{x, y, r, handler, after, next, nx, ny, false};
}

// The handler names of the level select, by cell.
constexpr std::array<std::array<std::string_view, 2>, 9> kLevelCells{{
    {"callLevel1", "callLevel3"},
    {"callLevel2", "callLevel4"},
    {"callLevel6", "callLevel7"},
    {"callLevel8", "callLevel10"},
    {"callLevel12", "callLevel11"},
    {"callLevel13", "callLevel9"},
    {"callLevel14", "callLevel17"},
    {"callLevel15", "callLevel18"},
    {"callLevel16", "callLevel19"},
}};

// Ordered column by column, four to a column, to match the index 4 * x + y used when the help grid
// is built.
constexpr std::array<std::string_view, 12> kHelpPages{
    "_on_Control1_pressed", "_on_Control2_pressed", "_on_Control3_pressed",  "_on_Control4_pressed",
    "_on_Control5_pressed", "_on_Control6_pressed", "_on_Control7_pressed",  "_on_Control8_pressed",
    "_on_Control9_pressed", "_on_Control10_pressed", "_on_Control11_pressed", "_on_Control12_pressed"};

// The score grids of game over ("dead") and of a level's end ("levelcomplete").
void addScoreGrids(std::map<std::string, Grid, std::less<>>& g, bool dead) {
    const std::string_view view = dead ? "dead_viewscore" : "levelcomplete_viewscore";
    const std::string_view submit = dead ? "dead_submit" : "levelcomplete_submit";
    const std::string_view global = dead ? "dead_global" : "levelcomplete_global";
    Grid v{2, 0, true, 0, 0, {}};
    v.cells.push_back(cell(0, 0, box(175, 583, 590, 686), "_on_Submit_pressed", After::Switch, submit));
    // After a death Resume ends the menu; at a level's end the same button leads on to the
    // keep-playing choice.
    v.cells.push_back(dead ? cell(1, 0, box(645, 583, 750, 686), "_on_Resume_pressed", After::Free)
                           : cell(1, 0, box(645, 583, 750, 686), "_on_Resume_pressed", After::Switch,
                                  "levelcomplete_keepplaying"));
    v.cells.push_back(cell(2, 0, box(845, 583, 1150, 686), "_on_GlobalHS_pressed", After::Switch, global));
    g[std::string(view)] = std::move(v);

    Grid s{1, 0, false, 0, 0, {}};
    Cell back = cell(0, 0, box(435, 583, 625, 686), kOwnerSubmitBack, After::Switch, view);
    // The view grid is loaded before the handler runs, so a menu change made by the handler is not
    // overwritten afterwards.
    back.switchFirst = true;
    s.cells.push_back(back);
    // Submitting keeps this grid and puts the cursor on the back cell at 0, 0.
    s.cells.push_back(cell(1, 0, box(975, 170, 1190, 270), kOwnerSubmit, After::Cursor, {}, 0, 0));
    g[std::string(submit)] = std::move(s);

    Grid h{0, 0, true, 0, 0, {}};
    h.cells.push_back(cell(0, 0, box(573, 575, 680, 692), kOwnerGlobalBack, After::Switch, view));
    g[std::string(global)] = std::move(h);
}

// Two cells of one row: a keep-playing or reconnect choice and the quit to the title.
Grid twoChoices(rk::Rect2 a, std::string_view ha, rk::Rect2 b, std::string_view hb, bool startRight) {
    // `startRight` serves as fixedStart, with startX at 1. When false, the start column is ignored
    // and the arguments of switchMenu() decide, by default the left cell.
    Grid g{1, 0, startRight, 1, 0, {}};
    g.cells.push_back(cell(0, 0, a, ha, After::Free));
    g.cells.push_back(cell(1, 0, b, hb, After::Free));
    return g;
}

const std::map<std::string, Grid, std::less<>>& grids() {
    // Built once, on the first call, and never changed after that, so grid_ may keep a pointer
    // into it for as long as a menu lives.
    static const std::map<std::string, Grid, std::less<>> table = [] {
        std::map<std::string, Grid, std::less<>> g;

        Grid first{0, 4, true, 0, 0, {}};
        // Must be off: the About grid returns here at 0, 3, and a fixed start would force the
        // cursor to row 0.
        first.fixedStart = false;
        first.cells = {
            cell(0, 0, box(300, 283, 950, 372), "_on_singleplayer_pressed", After::Switch, "mainmenu"),
            cell(0, 1, box(300, 369, 950, 457), "_on_twoplayer_pressed", After::Switch, "mainmenu"),
            cell(0, 2, box(300, 457, 950, 540), "_on_playonline_pressed", After::Free),
            cell(0, 3, box(300, 544, 950, 621), "_on_About_pressed", After::Switch, "mainmenu_about"),
            cell(0, 4, box(300, 620, 950, 702), "_on_quit_pressed"),
        };
        g["first"] = std::move(first);

        Grid about{0, 0, false, 0, 0, {}};
        // Returns to row 3 of "first", the About row the player came from.
        Cell ret = cell(0, 0, box(373, 612, 953, 712), "_on_AboutReturn_pressed", After::Switch, "first", 0, 3);
        ret.switchFirst = true;
        about.cells.push_back(ret);
        g["mainmenu_about"] = std::move(about);

        static constexpr std::array<std::array<double, 4>, 9> kLeft{{{25, -4, 660, 113}, {25, 88, 660, 188},
            {25, 177, 660, 268}, {25, 253, 780, 365}, {25, 332, 640, 444}, {25, 410, 600, 520},
            {25, 501, 730, 611}, {25, 574, 640, 684}, {25, 655, 600, 757}}};
        static constexpr std::array<std::array<double, 4>, 9> kRight{{{726, -4, 1340, 113}, {726, 88, 1310, 188},
            {726, 177, 1320, 268}, {726, 253, 1330, 365}, {726, 332, 1300, 444}, {726, 410, 1300, 520},
            {726, 501, 1330, 611}, {726, 574, 1300, 684}, {726, 655, 1350, 757}}};
        Grid levels{1, 8, false, 0, 0, {}};
        for (int row = 0; row < 9; ++row) {
            const auto& l = kLeft[static_cast<std::size_t>(row)];
            const auto& r = kRight[static_cast<std::size_t>(row)];
            // Row 2, for example, gets callLevel6 on the left and callLevel7 on the right. Both
            // cells stay on this grid after the press.
            levels.cells.push_back(cell(0, row, box(l[0], l[1], l[2], l[3]), kLevelCells[row][0]));
            levels.cells.push_back(cell(1, row, box(r[0], r[1], r[2], r[3]), kLevelCells[row][1]));
        }
        g["mainmenu"] = std::move(levels);

        // No cell names this grid as its `next`, so it is reached by passing its name to setMenu()
        // or switchMenu().
        Grid difficulty{2, 0, false, 0, 0, {}};
        difficulty.cells = {
            cell(0, 0, box(90, 464, 357, 607), "callEasy", After::Free),
            cell(1, 0, box(437, 464, 719, 607), "callMedium", After::Free),
            cell(2, 0, box(747, 464, 1292, 607), "callHard", After::Free),
        };
        g["difficulty"] = std::move(difficulty);

        // Apart from Resume these cells stay on the grid. Once a press has brought up the score or
        // help panel, transition() enters that panel's grid on a step to the right.
        Grid menu{0, 5, false, 0, 0, {}};
        menu.cells = {
            cell(0, 0, box(77, 69, 178, 159), "_on_Resume_pressed", After::Free),
            cell(0, 1, box(66, 158, 248, 248), "_on_Help_pressed"),
            cell(0, 2, box(66, 258, 215, 340), "_on_Map_pressed"),
            cell(0, 3, box(66, 357, 248, 436), "_on_Viewscores_pressed"),
            cell(0, 4, box(66, 463, 202, 540), "_on_HelpReal_pressed"),
            cell(0, 5, box(66, 569, 202, 635), "_on_Quit_pressed"),
        };
        g["menu"] = std::move(menu);

        static constexpr std::array<double, 4> kTop{70, 174, 278, 382};
        static constexpr std::array<double, 4> kBottom0{170, 273, 376, 479};
        static constexpr std::array<double, 4> kBottom{170, 274, 378, 482};
        // Cells fill columns 0 to 2 and rows 0 to 4. The bounds reach one further, and move()
        // turns a step onto column 3 or row 5 back because no hotspot is there.
        Grid help{3, 5, false, 0, 0, {}};
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 4; ++y) {
                const std::size_t yi = static_cast<std::size_t>(y);
                const double bottom = x == 0 ? kBottom0[yi] : kBottom[yi];
                // For x = 1, y = 2 the box runs from 450 to 550 across and 278 to 378 down, and
                // index 6 selects "_on_Control7_pressed".
                help.cells.push_back(cell(x, y, box(300 + 150 * x, kTop[yi], 400 + 150 * x, bottom),
                                          kHelpPages[static_cast<std::size_t>(4 * x + y)]));
            }
            // One wide button entered three times with the same box, so a step down from row 3
            // reaches it from each column and a sideways step leaves the highlight where it was.
            help.cells.push_back(cell(x, 4, box(289, 577, 729, 678), "_on_FullScreen_pressed"));
        }
        g["menu_help"] = std::move(help);

        // No cell leads back by itself: transition() handles a step left from column 0.
        Grid viewscore{1, 0, false, 0, 0, {}};
        viewscore.cells = {
            cell(0, 0, box(275, 583, 690, 686), "_on_Submit_pressed", After::Switch, "menu_viewscore_submit"),
            cell(1, 0, box(945, 583, 1250, 686), "_on_GlobalHS_pressed", After::Switch, "menu", 0, 2),
        };
        g["menu_viewscore"] = std::move(viewscore);

        Grid viewscore2p{0, 0, false, 0, 0, {}};
        // A cell without a handler, placed off the screen: the cursor has a valid hotspot but the
        // highlight stays out of sight. A push does nothing, and a step left still returns to
        // "menu".
        viewscore2p.cells.push_back(cell(0, 0, box(-1000, -1000, -900, -900), {}));
        g["menu_viewscore_2p"] = std::move(viewscore2p);

        Grid viewSubmit{0, 0, false, 0, 0, {}};
        viewSubmit.cells.push_back(cell(0, 0, box(975, 170, 1190, 270), kOwnerSubmit));
        g["menu_viewscore_submit"] = std::move(viewSubmit);

        addScoreGrids(g, true);
        addScoreGrids(g, false);

        // switchMenu() picks this grid itself when "dead_viewscore" is asked for in two-player
        // mode.
        Grid dead2p{0, 0, false, 0, 0, {}};
        dead2p.cells.push_back(cell(0, 0, box(645, 583, 750, 686), "_on_Resume_pressed", After::Free));
        g["dead_viewscore_2p"] = std::move(dead2p);
        // switchMenu() does not substitute this name as it does for the death and pause score
        // grids, so it has to be requested in full.
        Grid complete2p{0, 0, false, 0, 0, {}};
        complete2p.cells.push_back(cell(0, 0, box(553, 583, 658, 686), "_on_Quit_pressed", After::Free));
        g["levelcomplete_viewscore_2p"] = std::move(complete2p);

        // The cursor starts on the right-hand quit cell here, while the level-complete version
        // below starts on the left unless told otherwise.
        g["keepplaying"] = twoChoices(box(479, 317, 663, 455), "_on_Continue_Playing", box(781, 317, 976, 455),
                                      "_on_Quit_pressed", true);
        g["levelcomplete_keepplaying"] = twoChoices(box(465, 300, 670, 460), "_on_Continue_Playing",
                                                    box(770, 300, 990, 460), "_on_Quit_pressed", false);
        g["disconnected"] = twoChoices(box(479, 317, 663, 455), "_on_Disconnected_Reconnect",
                                       box(781, 317, 976, 455), "_on_Disconnect_MainMenu", true);
        return g;
    }();
    return table;
}

// The lobby's grid: up to four server rows over the row of five tabs.
std::unique_ptr<Grid> onlineGrid(int rows, bool localTab) {
    static constexpr std::array<std::string_view, 4> kJoins{"_on_join1_pressed", "_on_join2_pressed",
                                                            "_on_join3_pressed", "_on_join4_pressed"};
    static constexpr std::array<double, 4> kTops{200, 275, 350, 425};
    static constexpr std::array<double, 4> kBottoms{300, 375, 450, 500};
    auto g = std::make_unique<Grid>();
    g->maxX = 4;
    g->maxY = rows;
    // `rows` must be 0 to 4, since the tables above have four entries; switchMenu() clamps it
    // before the call.
    for (int k = 0; k < rows; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        g->cells.push_back(cell(0, k, box(10, kTops[i], 1300, kBottoms[i]), kJoins[i]));
    }
    // The tabs sit in the row right after the servers: with three servers they are row 3, with
    // none they are row 0.
    g->cells.push_back(cell(0, rows, box(77, 623, 314, 686), "_on_showpublic_pressed"));
    g->cells.push_back(cell(1, rows, box(339, 623, 595, 686), "_on_showlocal_pressed"));
    g->cells.push_back(cell(2, rows, box(599, 623, 831, 686), "_on_joinip_pressed"));
    g->cells.push_back(cell(3, rows, box(851, 623, 1064, 686), "_on_hostgame_pressed"));
    // The one cell in this grid that ends the menu; the others leave it in place.
    g->cells.push_back(cell(4, rows, box(1095, 623, 1271, 686), "_on_goback_pressed", After::Free));
    g->fixedStart = true;
    // With the local tab active the cursor starts on that tab, at 1, rows. Otherwise it starts at
    // 0, 0, which is the first server or, with no servers, the public tab.
    g->startX = localTab ? 1 : 0;
    g->startY = localTab ? rows : 0;
    return g;
}

void unknownHandler(std::string_view owner, std::string_view handler) {
    rk::logLine("Gamepad menu: " + std::string(owner) + " has no handler " + std::string(handler));
}

// Parses the number in "<prefix><n><suffix>" (n from 1 to 99), or 0.
int numberIn(std::string_view s, std::string_view prefix, std::string_view suffix) {
    // The length test demands at least one character between prefix and suffix, and keeps the
    // subtraction below from wrapping around.
    if (!s.starts_with(prefix) || !s.ends_with(suffix) || s.size() <= prefix.size() + suffix.size()) return 0;
    const std::string_view digits = s.substr(prefix.size(), s.size() - prefix.size() - suffix.size());
    // Two digits at most, so a long run of digits is refused rather than overflowing:
    // "callLevel12" gives 12, "callLevel123" gives 0.
    if (digits.size() > 2) return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Whether the canvas item at `path` under `owner` is shown.
bool shownUnder(const rk::Node& owner, std::string_view path) {
    // A missing node or one that is not a canvas item becomes null in the cast and counts as not
    // shown.
    auto* item = dynamic_cast<const rk::CanvasItem*>(owner.getNodeOrNull(path));
    return item && item->visible();
}

// Turns the names in the grids into direct calls on the title root. It holds a bare reference, so
// the menu creates it on entering the tree and drops it on leaving.
class TitleOwner final : public GamepadMenuOwner {
public:
    explicit TitleOwner(REALMain& root) : root_(root) {}
    void gamepadPress(std::string_view h) override {
        if (h == "_on_singleplayer_pressed") root_._on_singleplayer_pressed();
        else if (h == "_on_twoplayer_pressed") root_._on_twoplayer_pressed();
        else if (h == "_on_playonline_pressed") root_._on_playonline_pressed();
        else if (h == "_on_About_pressed") root_._on_About_pressed();
        else if (h == "_on_AboutReturn_pressed") root_._on_AboutReturn_pressed();
        else if (h == "_on_quit_pressed") root_._on_quit_pressed();
        else if (h == "callEasy") root_.callEasy();
        else if (h == "callMedium") root_.callMedium();
        else if (h == "callHard") root_.callHard();
        else if (h == "cheatcode") root_.pressCheatCode();
        else if (int n = numberIn(h, "callLevel", ""); n > 0) root_.callLevel(n);
        else unknownHandler("the title", h);
    }
    int twoPlayerMode() const override { return root_.TwoPlayerMode; }
    bool panelShown(std::string_view panel) const override { return shownUnder(root_, panel); }
    int whichSquare() const override { return 0; }

private:
    REALMain& root_;
};

// Serves the pause, death and level-end grids. The level's own handlers get a null event and the
// text "gamepad"; the presses for the two score panels are passed on to the panel objects.
class LevelOwner final : public GamepadMenuOwner {
public:
    explicit LevelOwner(MainGame& level) : level_(level) {}
    void gamepadPress(std::string_view h) override {
        MainGame& g = level_;
        constexpr std::string_view pad = "gamepad";
        if (h == "_on_Resume_pressed") g._on_Resume_pressed(nullptr, pad);
        else if (h == "_on_Help_pressed") g._on_Help_pressed(nullptr, pad);
        else if (h == "_on_Map_pressed") g._on_Map_pressed(nullptr, pad);
        else if (h == "_on_Viewscores_pressed") g._on_Viewscores_pressed(nullptr, pad);
        else if (h == "_on_HelpReal_pressed") g._on_HelpReal_pressed(nullptr, pad);
        else if (h == "_on_Quit_pressed") g._on_Quit_pressed(nullptr, pad);
        else if (h == "_on_FullScreen_pressed") g._on_FullScreen_pressed(nullptr, pad);
        else if (h == "_on_Submit_pressed") g._on_Submit_pressed(nullptr, pad);
        else if (h == "_on_GlobalHS_pressed") g._on_GlobalHS_pressed(nullptr, pad);
        else if (h == "_on_Continue_Playing") g._on_Continue_Playing(nullptr, pad);
        else if (h == "_on_Disconnected_Reconnect") g._on_Disconnected_Reconnect(nullptr, pad);
        else if (h == "_on_Disconnect_MainMenu") g._on_Disconnect_MainMenu(nullptr, pad);
        else if (h == kOwnerSubmit || h == kOwnerSubmitBack) {
            // With no panel open, or one of another type, the press is dropped without a log line.
            if (auto* s = dynamic_cast<SubmitScore*>(g.newSS.get())) {
                if (h == kOwnerSubmit) s->_on_Submit_pressed();
                else s->_on_Resume_pressed();
            }
        } else if (h == kOwnerGlobalBack) {
            if (auto* s = dynamic_cast<ScorePanel*>(g.newHS.get())) s->_on_Resume_pressed();
        } else if (int n = numberIn(h, "_on_Control", "_pressed"); n >= 1 && n <= 12) {
            // The twelve help pages share one method that takes the page number; 0 or a number
            // above 12 ends up in the log.
            g._on_ControlN_pressed(n, nullptr, pad);
        } else {
            unknownHandler("the level", h);
        }
    }
    int twoPlayerMode() const override { return level_.TwoPlayerMode; }
    bool panelShown(std::string_view panel) const override { return shownUnder(level_, panel); }
    int whichSquare() const override { return 0; }

private:
    MainGame& level_;
};

class LobbyOwner final : public GamepadMenuOwner {
public:
    explicit LobbyOwner(ServerBrowser& lobby) : lobby_(lobby) {}
    // Several names differ from the method they reach: showlocal calls _on_lan_pressed and goback
    // calls _on_account_pressed. A join adds the scroll offset to the row, so with scrollpos 4 the
    // second row joins entry 5.
    void gamepadPress(std::string_view h) override {
        if (h == "_on_showpublic_pressed") lobby_._on_public_pressed();
        else if (h == "_on_showlocal_pressed") lobby_._on_lan_pressed();
        else if (h == "_on_joinip_pressed") lobby_._on_joinip_pressed();
        else if (h == "_on_hostgame_pressed") lobby_._on_host_pressed();
        else if (h == "_on_goback_pressed") lobby_._on_account_pressed();
        else if (int n = numberIn(h, "_on_join", "_pressed"); n >= 1 && n <= 4) lobby_.join(lobby_.scrollpos + n - 1);
        else unknownHandler("the lobby", h);
    }
    // Online play: one player on this machine.
    int twoPlayerMode() const override { return 0; }
    bool panelShown(std::string_view panel) const override { return shownUnder(lobby_, panel); }
    int whichSquare() const override { return lobby_.whichSquare; }

private:
    ServerBrowser& lobby_;
};

// The highlight box: a 200 by 100 frame, made on first draw.
rk::TextureRef selectionPicture() {
    // One picture shared by all menus. redrawBox() divides by its 200 by 100 size, so the two must
    // change together.
    static const rk::TextureRef picture = rk::Texture::lazy("gamepad_selection", 200, 100, [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return s;
        // The inside stays fully transparent so the control under the cursor shows through.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        const Uint32 edge = SDL_MapRGBA(s->format, 255, 214, 40, 230);
        // Four strips 6 pixels thick: top, bottom starting at 94, left, and right starting at 194.
        for (const SDL_Rect r : {SDL_Rect{0, 0, 200, 6}, SDL_Rect{0, 94, 200, 6}, SDL_Rect{0, 0, 6, 100},
                                 SDL_Rect{194, 0, 6, 100}}) {
            SDL_FillRect(s, &r, edge);
        }
        return s;
    });
    return picture;
}

// The grids in which Start closes the menu; in the others frame() ignores the button.
bool startResumes(std::string_view which) {
    return which == "menu" || which == "menu_help" || which == "menu_viewscore_submit";
}

}  // namespace

GamepadMenu::GamepadMenu() : rk::Node2D("GamePadMenu"), platform(platformName()) {
    auto box = std::make_unique<rk::Sprite>("selection");
    box->setTexture(selectionPicture());
    // redrawBox() positions the box by its centre, so the sprite must be centred.
    box->setCentered(true);
    box->hide();
    // The node tree owns the sprite from here on; selection_ is a plain pointer to that child.
    selection_ = addChild(std::move(box));
    // Keeps process() running while the tree is paused; without it the pause menu could not read
    // the pad.
    setPauseMode(rk::PauseMode::Process);
}

// Defined here because Grid is incomplete in the header, and destroying the unique_ptr to it needs
// the full type.
GamepadMenu::~GamepadMenu() = default;

// Just stores the settings. enterTree() loads the grid, so call this before the menu is added to
// the tree. Passing 1 for `pushing` makes a button that is still held count as already handled.
void GamepadMenu::setMenu(std::string_view menuName, bool releaseGuard, int pad, int button, int pushing) {
    which = menuName;
    releaseSelect = releaseGuard;
    whichGamepad = pad;
    releasedPressedButton = button;
    isPushing = pushing;
}

bool GamepadMenu::isHotspot(int x, int y) const {
    // Positions outside the table are plain misses, which lets move() test a step that has left
    // the grid.
    if (x < 0 || y < 0 || x >= kCells || y >= kCells) return false;
    return matrix_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

// Gives the stored box even where there is no hotspot: switchMenu() clears the hotspot flags but
// not the boxes, so ask isHotspot() first when that matters.
rk::Rect2 GamepadMenu::cellRect(int x, int y) const {
    if (x < 0 || y < 0 || x >= kCells || y >= kCells) return {};
    return matrixVectors_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

void GamepadMenu::enterTree() {
    rk::Node2D::enterTree();
    adapter_.reset();
    // A parent that implements the interface itself comes first; the adapters cover the three
    // known scene types. Under some other parent owner_ stays null: the cursor moves, but a push
    // calls no handler.
    owner_ = dynamic_cast<GamepadMenuOwner*>(parent());
    if (!owner_) {
        if (auto* root = dynamic_cast<REALMain*>(parent())) adapter_ = std::make_unique<TitleOwner>(*root);
        else if (auto* level = dynamic_cast<MainGame*>(parent())) adapter_ = std::make_unique<LevelOwner>(*level);
        else if (auto* lobby = dynamic_cast<ServerBrowser*>(parent())) adapter_ = std::make_unique<LobbyOwner>(*lobby);
        owner_ = adapter_.get();
    }
    // A copy, so that the view handed to switchMenu() does not point into `which` while that
    // method assigns it.
    const std::string start = which;
    // Must follow the owner lookup, because the choice of grid depends on the owner's two-player
    // mode and active tab.
    switchMenu(start);
    isMobile = !isDesktopPlatform(platform);
    // Decided by the grid the menu opened with; later switches keep the same depth.
    theZ = start == "menu" ? 2005 : 1100;
    if (!isMobile && tree() && rk::InputService::of(*tree()).padCount() > 0) selection_->show();
    selection_->setZIndex(theZ);
}

void GamepadMenu::exitTree() {
    // Cleared before the adapter goes, since owner_ may point at it.
    owner_ = nullptr;
    adapter_.reset();
    rk::Node2D::exitTree();
}

void GamepadMenu::switchMenu(std::string_view whichh, int defaultOptionX, int defaultOptionY) {
    // Copied first, since the view may refer to text that this method replaces, and the name may
    // need its two-player form.
    std::string name(whichh);
    if (owner_ && owner_->twoPlayerMode() != 0) {
        if (name == "dead_viewscore") name = "dead_viewscore_2p";
        else if (name == "menu_viewscore") name = "menu_viewscore_2p";
    }
    which = name;
    currentX = defaultOptionX;
    currentY = defaultOptionY;
    // Hotspots of the previous grid would otherwise stay reachable wherever the new grid has no
    // cell.
    for (auto& column : matrix_) column.fill(false);

    const Grid* g = nullptr;
    if (name == "online") {
        // Built anew on each switch from the current row count and tab, so after changing
        // howManyRows switch to "online" again. The old grid is freed here, which is why
        // pushedButton() works on a copy of its cell.
        online_ = onlineGrid(std::clamp(howManyRows, 0, 4), owner_ && owner_->whichSquare() == 2);
        g = online_.get();
    } else if (auto it = grids().find(name); it != grids().end()) {
        g = &it->second;
    } else {
        rk::logLine("Gamepad menu: no grid named " + name);
    }
    grid_ = g;
    if (g) {
        maxX = g->maxX;
        maxY = g->maxY;
        for (const Cell& c : g->cells) {
            matrix_[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)] = true;
            matrixVectors_[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)] = c.rect;
        }
        // Applied last, so it replaces the position given by the caller.
        if (g->fixedStart) {
            currentX = g->startX;
            currentY = g->startY;
        }
    } else {
        // An unknown name leaves a menu without hotspots: a push finds no grid and move() stays
        // put.
        maxX = maxY = 0;
    }
    redrawBox();
}

void GamepadMenu::switchTo(int x, int y) {
    // Clamped to the 10 by 10 table, not to the grid. On a position without a cell a push does
    // nothing, so callers should name a real hotspot.
    currentX = std::clamp(x, 0, kCells - 1);
    currentY = std::clamp(y == -1 ? maxY : y, 0, kCells - 1);
    redrawBox();
}

void GamepadMenu::redrawBox() {
    const rk::Rect2 r = cellRect(currentX, currentY);
    // Stretches the 200 by 100 frame over the cell: a 415 by 103 box gives scales 2.075 and 1.03,
    // and the centre lands at half its size from its corner.
    selection_->setScale(rk::Vec2{r.size.x / 200.0, r.size.y / 100.0});
    selection_->setPosition(r.position + r.size * 0.5);
}

void GamepadMenu::closeSoon() {
    // The node is merely queued for deletion, so this flag keeps process() from reading the pad
    // again until it is gone.
    closing_ = true;
    queueFree();
}

void GamepadMenu::resume() {
    // Sent whether or not the current grid has a Resume cell, so Start also works from the help
    // grid, which has none.
    if (owner_) owner_->gamepadPress("_on_Resume_pressed");
    closeSoon();
}

void GamepadMenu::pushedButton() {
    if (!grid_) return;
    // A search by position, since cells are stored in the order they were added and gaps are
    // allowed.
    const auto it = std::find_if(grid_->cells.begin(), grid_->cells.end(),
                                 [this](const Cell& c) { return c.x == currentX && c.y == currentY; });
    if (it == grid_->cells.end()) return;
    const Cell c = *it;  // the handler may rebuild this grid
    if (c.switchFirst && c.after == After::Switch) switchMenu(c.next, c.nextX, c.nextY);
    // The handler may switch or queue this menu for deletion but must not destroy it at once:
    // members are still used after the call returns.
    if (!c.handler.empty() && owner_) owner_->gamepadPress(c.handler);
    switch (c.after) {
        case After::Stay: break;
        case After::Switch:
            // Runs after the handler, so it replaces a grid the handler may have chosen.
            if (!c.switchFirst) switchMenu(c.next, c.nextX, c.nextY);
            break;
        case After::Free: closeSoon(); break;
        case After::Cursor: switchTo(c.nextX, c.nextY); break;
    }
}

void GamepadMenu::process(double) {
    if (closing_ || isMobile || !tree()) return;
    if (rk::InputService::of(*tree()).padCount() == 0) return;
    frame();
}

void GamepadMenu::frame() {
    const rk::InputService& input = rk::InputService::of(*tree());
    // Only connected pads are read: a lone pad may sit at any slot once others were unplugged.
    const std::span<const int> pads = input.connectedPads();
    // Taken before a push can change the grid, so the whole button pass follows one set of rules.
    const bool levelSelect = which == "mainmenu";
    bool push = false;
    int chord = 0;
    for (const int pad : pads) {
        for (int b = 0; b <= kStartButton; ++b) {
            const bool down = input.isPadButtonPressed(pad, b);
            // The button that opened the menu may still be down. Until it is seen released, it and
            // the other buttons are ignored; otherwise the opening press would also activate the
            // first cell.
            if (releaseSelect && pad == whichGamepad && b == releasedPressedButton) {
                if (!down) releaseSelect = false;
                continue;
            }
            if (!down || releaseSelect) continue;
            // Start never activates a cell. It resumes for the pad that opened the menu, and from
            // other pads it has no effect.
            if (b == kStartButton) {
                if (pad == whichGamepad && startResumes(which)) {
                    resume();
                    return;
                }
                continue;
            }
            // In the level select the shoulder and trigger buttons count towards the chord and do
            // not push. The range test relies on their ids lying side by side.
            if (levelSelect && b >= rk::kPadLeftShoulder && b <= rk::kPadRightTrigger) {
                ++chord;
                continue;
            }
            push = true;
        }
    }
    // Exactly two, counted over all connected pads: one, three or four held together do nothing.
    if (levelSelect && chord == 2 && owner_) owner_->gamepadPress("cheatcode");

    if (push) {
        // One press per hold: isPushing stays 1 until no button counts as pushed on any pad, so
        // pressing a second button while holding the first adds nothing.
        if (isPushing == 0) {
            isPushing = 1;
            pushedButton();
            // The menu is on its way out, so the stick must not move it any more.
            if (closing_) return;
        }
    } else {
        isPushing = 0;
    }

    // Both sticks write to this one step. If two tilt in the same frame, the later pad wins on an
    // axis they both use.
    Step step;
    for (const int pad : pads) {
        const double x = input.padAxis(pad, rk::kPadLeftX);
        const double y = input.padAxis(pad, rk::kPadLeftY);
        bool* latch = pad == 0 ? &isPointing : pad == 1 ? &isPointing2 : nullptr;
        // The latch gives one step per tilt: the stick must come back within 0.2 on both axes
        // before it counts again. At x = 0.1, y = 0.9 the step is straight down; at 0.5 on both
        // axes it is diagonal.
        if (std::abs(x) > kDeadZone || std::abs(y) > kDeadZone) {
            if (!latch || *latch) continue;
            *latch = true;
            if (y > kDeadZone) step.y = 1;
            else if (y < -kDeadZone) step.y = -1;
            if (x < -kDeadZone) step.x = -1;
            else if (x > kDeadZone) step.x = 1;
        } else if (latch) {
            *latch = false;
        }
    }
    if (step.x == 0 && step.y == 0) return;
    if (transition(step)) return;
    move(step);
}

bool GamepadMenu::transition(Step step) {
    const bool left = step.x < 0;
    // This grid has no way back among its cells, so a step left from column 0 serves as one.
    if (which == "menu_viewscore_submit" && left && currentX == 0) {
        switchMenu("menu");
        return true;
    }
    // Server rows have a cell only in column 0, so sideways steps are dropped. With three servers,
    // a step down from row 2 lands on the public tab at 0, 3.
    if (which == "online" && currentY < howManyRows) {
        currentX = 0;
        step.x = 0;
        // True here means the step is used up, although the grid has not changed.
        if (step.y == 0) return true;
        move(step);
        return true;
    }
    if ((which == "menu_viewscore" || which == "menu_viewscore_2p") && left && currentX == 0) {
        switchMenu("menu");
        return true;
    }
    // Row 4 is a single wide button, so a step left leaves from it in whichever column the cursor
    // is.
    if (which == "menu_help" && left && (currentX == 0 || currentY == 4)) {
        switchMenu("menu");
        return true;
    }
    // Scores are checked before help. With neither panel shown the step falls through to move(),
    // where maxX of 0 holds the cursor in its column.
    if (which == "menu" && step.x > 0 && owner_) {
        if (owner_->panelShown("HighScores")) {
            switchMenu("menu_viewscore");
            return true;
        }
        if (owner_->panelShown("HelpMenu")) {
            switchMenu("menu_help");
            return true;
        }
    }
    return false;
}

void GamepadMenu::move(Step step) {
    const int fromX = currentX, fromY = currentY;
    int x = std::clamp(currentX + step.x, 0, maxX);
    int y = std::clamp(currentY + step.y, 0, maxY);
    // No hotspot there, so undo the step: in "menu_help" a step right from 2, 1 tries 3, 1 and
    // comes back to 2, 1.
    if (!isHotspot(x, y)) {
        x -= step.x;
        y -= step.y;
    }
    // Taking the step back can leave the grid or land off a hotspot at a narrow edge: stay put then.
    if (!isHotspot(x, y)) {
        x = fromX;
        y = fromY;
    }
    currentX = x;
    currentY = y;
    redrawBox();
}

void installGamepadMenu(SceneLibrary& library) {
    // The library stores a factory, and each call of it makes a new menu with default settings.
    library.add("GamePadMenu", [] { return std::make_unique<GamepadMenu>(); });
}

GamepadMenu* gamepadMenuOf(const rk::Node& owner) {
    for (std::size_t i = 0; i < owner.childCount(); ++i) {
        auto* m = dynamic_cast<GamepadMenu*>(owner.child(i));
        // A menu queued for deletion can still be among the children, so it is passed over.
        if (m && !m->isQueuedForDeletion()) return m;
    }
    return nullptr;
}

GamepadMenu* replaceGamepadMenu(rk::Node& owner, std::unique_ptr<GamepadMenu> menu) {
    // Ends because queueFree() marks the old menu and gamepadMenuOf() then skips it.
    while (GamepadMenu* old = gamepadMenuOf(owner)) {
        old->setName("GamePadMenuFreed");  // the new menu takes the name at once
        old->queueFree();
    }
    // Ownership passes to `owner`. Settings must already be on the menu, because enterTree() reads
    // them as soon as it joins a live tree.
    return owner.addChild(std::move(menu));
}

void switchGamepadMenu(rk::Node* menu, std::string_view which, int x, int y) {
    // Null, another node type or a menu queued for deletion is ignored, so callers need not check
    // first.
    if (auto* m = dynamic_cast<GamepadMenu*>(menu); m && !m->isQueuedForDeletion()) m->switchMenu(which, x, y);
}

}  // namespace game
