// The level scene's own node tree, laid out on the 1334 x 750 design screen: the world in its viewport, then the
// HUD panels, the menus and the end panels over it. Menu controls sit on the rectangles of their gamepad grids.
#include <memory>
#include <string>

#include "engine/assets/sprite_frames.h"
#include "engine/assets/texture.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/display.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_progress.h"
#include "engine/render/viewport_container.h"
#include "engine/video/video_player.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/rich_text_label.h"

#include "game/level/level_controls.h"
#include "game/level/main_game.h"
#include "game/level/map_panel.h"
#include "game/shell/joystick.h"
#include "game/story/end_dialogues.h"

namespace game {
namespace {

constexpr rk::Rect2 kScreen{0, 0, rk::kDesignWidth, rk::kDesignHeight};
const rk::Color kCursor = rk::Color::rgba8(255, 214, 40);

// Screen rectangles from the corners the gamepad grids give.
constexpr rk::Rect2 corners(double left, double top, double right, double bottom) {
    return {left, top, right - left, bottom - top};
}

template <class T>
T* shown(T* node, bool visible) {
    node->setVisible(visible);
    return node;
}

// A layout group: takes no presses itself, so the controls under it (and behind it) still do.
rk::Control* group(rk::Node* parent, std::string_view name, bool visible = true, const rk::Rect2& rect = kScreen) {
    auto* c = parent->emplaceChild<rk::Control>(name);
    c->setRect(rect);
    c->setMouseFilter(rk::MouseFilter::Ignore);
    return shown(c, visible);
}

// A framed backdrop: it takes the presses that land on it, so nothing behind an open panel is pressed.
rk::Panel* backdrop(rk::Node* parent, std::string_view name, const rk::Rect2& rect, bool visible = true) {
    auto* p = parent->emplaceChild<rk::Panel>(name);
    p->setRect(rect);
    p->setStyle({rk::Color::rgba8(18, 20, 28, 242), rk::Color::rgba8(150, 156, 180), 2.0});
    return shown(p, visible);
}

rk::Label* label(rk::Node* parent, std::string_view name, std::string_view text, const rk::Rect2& rect, int size,
                 rk::TextAlign align = rk::TextAlign::Left, bool visible = true) {
    auto* l = parent->emplaceChild<rk::Label>(name);
    l->setText(text);
    l->setRect(rect);
    l->setFontSize(size);
    l->setAlign(align);
    l->setMouseFilter(rk::MouseFilter::Ignore);
    return shown(l, visible);
}

CaptionButton* button(rk::Node* parent, std::string_view name, std::string_view caption, const rk::Rect2& rect,
                      int size = 24, bool visible = true) {
    return shown(parent->emplaceChild<CaptionButton>(name, caption, rect, size), visible);
}

rk::Sprite* picture(rk::Node* parent, std::string_view name, std::string_view texture, rk::Vec2 at,
                    double scale = 1, bool visible = true) {
    auto* s = parent->emplaceChild<rk::Sprite>(name);
    s->setTexture(texture);
    s->setPosition(at);
    s->setScale({scale, scale});
    return shown(s, visible);
}

rk::AnimatedSprite* animated(rk::Node* parent, std::string_view name, std::string_view frames,
                             std::string_view animation, rk::Vec2 at, double scale = 1, bool visible = true) {
    auto* a = parent->emplaceChild<rk::AnimatedSprite>(name);
    a->setFrames(frames);
    a->setAnimation(animation);
    a->setPosition(at);
    a->setScale({scale, scale});
    return shown(a, visible);
}

rk::Timer* addTimer(rk::Node* parent, std::string_view name, double wait, bool oneShot,
                    rk::PauseMode mode = rk::PauseMode::Inherit) {
    auto* t = parent->emplaceChild<rk::Timer>(name);
    t->setWaitTime(wait);
    t->setOneShot(oneShot);
    t->setPauseMode(mode);
    return t;
}

// Panels the player works while the game is paused.
template <class T>
T* keepsRunning(T* node) {
    node->setPauseMode(rk::PauseMode::Process);
    return node;
}

// The board icons of slots 2 to 10 and their pictures.
struct BoardIcon {
    const char* name;
    int slot;
    const char* texture;
};
constexpr BoardIcon kBoardIcons[] = {
    {"w2", 2, "Graphics/Items/item - triplecrossbow.png"}, {"w3", 3, "Graphics/Items/item - bricks.png"},
    {"w4", 4, "Graphics/Items/item - molotov.png"},        {"w5", 5, "Graphics/Items/item - antifashield.png"},
    {"w6", 5, "Graphics/Items/item - riotshield.png"},     {"w5legion", 5, "Graphics/Items/item - legionshield.png"},
    {"w7", 6, "Graphics/Items/item - bearmace.png"},       {"w9", 7, "Graphics/Items/megaphone.png"},
    {"w10", 8, "Graphics/graffiti/spraypaint.png"},        {"w11", 9, "Graphics/Items/item - soup.png"},
    {"w8", 10, "Graphics/Items/item - teargas.png"},       {"w15", 10, "Graphics/Items/item - tank.png"},
    {"w16", 10, "Graphics/Items/item - riottruck.png"},
};
constexpr double kSlot = 70;
constexpr double kBoardHeight = 64;

rk::Vec2 slotCentre(int slot) { return {kSlot * slot - kSlot / 2, 36}; }

// The weapon area of a HUD panel (one player: the panel itself; two players: its `cover`), from `origin`.
void addWeaponArea(rk::Node* area, rk::Vec2 origin, bool onePlayer, const std::string& healthUnder) {
    auto* health = area->emplaceChild<rk::TextureProgress>("Health");
    health->setPosition(origin);
    health->setScale({onePlayer ? 3.0 : 2.4, 2});
    health->setUnderTexture(rk::loadTexture(healthUnder));
    health->setProgressTexture(rk::loadTexture("Graphics/healthbar.png"));
    health->setValue(100);

    // The icon of the held weapon; in one-player mode also the touch button for the next weapon.
    const rk::Rect2 change{origin.x, origin.y + 36, 96, 84};
    rk::Control* weaponChange = nullptr;
    if (onePlayer) {
        weaponChange = button(area, "WeaponChange", "", change);
    } else {
        weaponChange = group(area, "WeaponChange", true, change);
    }
    animated(weaponChange, "Weapon", "weapons", "MaskGun", {48, 42}, 1.6);
    label(area, "WeaponLabel", "Mask Gun", {origin.x + 108, origin.y + 44, 260, 34}, 26);
    label(area, "AmmoLabel", "", {origin.x + 108, origin.y + 82, 260, 30}, 24, rk::TextAlign::Left, false);

    // One player: along the top edge, in the HUD's strip, clear of the narrator's box that rises from the foot of
    // the screen.
    const rk::Rect2 boardRect = onePlayer ? rk::Rect2{340, 6, 10 * kSlot, kBoardHeight}
                                          : rk::Rect2{origin.x, origin.y + 136, 10 * kSlot, kBoardHeight};
    // Two players see only the vehicle and flower-bomb icons, at a smaller size.
    const double boardScale = onePlayer ? 1.0 : 0.45;

    // Flower bombs: alone on the board's second row, under slot 10. Made before the board, so that the board's
    // cursor draws over it when it marks that cell.
    const rk::Rect2 second{boardRect.position.x + 9 * kSlot * boardScale, boardRect.position.y + 64 * boardScale,
                           kSlot, 72};
    rk::Control* row2 = onePlayer ? static_cast<rk::Control*>(button(area, "WeaponSelect2", "", second))
                                  : group(area, "WeaponSelect2", true, second);
    row2->setScale({boardScale, boardScale});
    picture(row2, "w25", "Graphics/Items/item - flowerbomb.png", {35, 36}, 1.1, false);

    rk::Control* board = nullptr;
    if (onePlayer) {
        auto* b = button(area, "WeaponSelect", "", boardRect);
        b->setCells(10);
        board = b;
        picture(board, "w1", "Graphics/Items/item - gun.png", slotCentre(1), 1.3);
    } else {
        board = group(area, "WeaponSelect", true, boardRect);
    }
    board->setScale({boardScale, boardScale});
    for (const BoardIcon& icon : kBoardIcons) {
        const std::string_view name = icon.name;
        if (!onePlayer && name != "w15" && name != "w16") continue;
        picture(board, name, icon.texture, slotCentre(icon.slot), 1.3, false);
    }
    board->emplaceChild<CursorBox>("square", rk::Vec2{66, 66}, kCursor)->setPosition({30, 36});
}

struct StatusIcon {
    const char* name;
    const char* texture;
};
constexpr StatusIcon kStatusIcons[] = {
    {"status-gasmask", "Graphics/Items/item - gasmask.png"}, {"status-anon", "Graphics/Items/item - anonmask.png"},
    {"status-mittens", "Graphics/Items/item - mittens.png"}, {"status-disk", "Graphics/Items/item - floppy.png"},
    {"status-map", "Graphics/Items/map.png"},               {"status-banners", "Graphics/Items/item - banner.png"},
};

// The status icons and the police pig; two players have no mask or banner icon.
void addStatusIcons(rk::Node* area, rk::Vec2 origin, double step, bool onePlayer, rk::Vec2 pigAt) {
    double x = origin.x;
    for (const StatusIcon& icon : kStatusIcons) {
        const std::string_view name = icon.name;
        if (!onePlayer && (name == "status-anon" || name == "status-banners")) continue;
        picture(area, name, icon.texture, {x, origin.y}, 1.2, false);
        x += step;
    }
    animated(area, "pig", "pig", "1", pigAt, 1.2, false);
    // The flash loops over the pig while riot police are out.
    rk::SpriteFramesRef flash = rk::loadSpriteFrames("pig_flash");
    flash->setLoop("flash", true);
    auto* overlay = animated(area, "pig_flash", "pig_flash", "flash", pigAt, 1.4, false);
    overlay->setFrames(flash);
    overlay->setModulate({1, 1, 1, 0.6});
}

// The exit button of a vehicle, with the vehicle's picture on it.
void addExitCart(rk::Node* panel, rk::Vec2 at) {
    auto* exit = button(panel, "exitcart", "", {at.x, at.y, 110, 90}, 20, false);
    label(exit, "caption", "EXIT", {0, 62, 110, 26}, 18, rk::TextAlign::Center);
    animated(exit, "sprite", "vehicles", "cart", {55, 36}, 1);
}

// The pause menu: the six controls on the rows of the gamepad menu "menu".
void addPauseMenu(rk::Node* level) {
    rk::Control* pause = keepsRunning(group(level, "PauseMenu", false));
    backdrop(pause, "frame", corners(50, 55, 265, 650));
    // One column of equal buttons, each centred on the row of its gamepad cell.
    static constexpr struct {
        const char* name;
        const char* caption;
        double top, bottom;  // the gamepad cell's rows
    } kRows[] = {{"Resume", "Resume", 69, 159},     {"Help", "Help", 158, 248},
                 {"Map", "Map", 258, 340},          {"Viewscores", "Scores", 357, 436},
                 {"HelpReal", "How to play", 463, 540}, {"Quit", "Quit", 569, 635}};
    for (const auto& row : kRows) {
        const double middle = (row.top + row.bottom) / 2;
        button(pause, row.name, row.caption, corners(77, middle - 36, 248, middle + 36), 24);
    }
}

// The help panel: the item grid of three columns of four cells (the grid "menu_help"), the page and full screen.
void addHelpMenu(rk::Node* level) {
    rk::Control* help = keepsRunning(group(level, "HelpMenu", false));
    backdrop(help, "frame", corners(280, 55, 1300, 700));
    static constexpr const char* kItems[12] = {
        "Graphics/Items/item - gun.png",       "Graphics/Items/item - triplecrossbow.png",
        "Graphics/Items/item - bricks.png",    "Graphics/Items/item - molotov.png",
        "Graphics/Items/item - antifashield.png", "Graphics/Items/item - bearmace.png",
        "Graphics/Items/megaphone.png",        "Graphics/graffiti/spraypaint.png",
        "Graphics/Items/item - soup.png",      "Graphics/Items/map.png",
        "Graphics/Items/item - gasmask.png",   "Graphics/Items/item - floppy.png",
    };
    static constexpr double kTops[4] = {70, 174, 278, 382};
    static constexpr double kBottoms[2][4] = {{170, 273, 376, 479}, {170, 274, 378, 482}};
    for (int page = 1; page <= 12; ++page) {
        const int col = (page - 1) / 4, row = (page - 1) % 4;
        const rk::Rect2 cell = corners(300 + 150 * col, kTops[row], 400 + 150 * col, kBottoms[col == 0 ? 0 : 1][row]);
        auto* control = button(help, "Control" + std::to_string(page), "", cell);
        control->setFaceless(true);
        picture(help, "Sprite" + std::to_string(page), kItems[page - 1], cell.position + cell.size * 0.5, 1.8,
                page == 1);
    }
    help->emplaceChild<CursorBox>("square", rk::Vec2{104, 104}, kCursor)->setPosition({352, 120});

    // The page: its picture (animated or still) and its text, right of the grid.
    auto* page = help->emplaceChild<rk::Node2D>("page");
    page->setPosition({1010, 230});
    page->setScale({0.3, 0.3});
    animated(page, "graphic", "helpweapons", "brick", {}, 10, false);
    shown(page->emplaceChild<rk::Sprite>("graphic_flat"), false);
    label(help, "flattext", "", {760, 400, 520, 160}, 24)->setAutowrap(true);

    auto* full = button(help, "FullScreen", "", corners(289, 577, 729, 678), 26, false);
    label(full, "Label", "Full Screen   Off", {0, 30, 440, 40}, 28, rk::TextAlign::Center);
}

// The how-to-play panel with its two animations.
void addHowToPlay(rk::Node* level) {
    rk::Control* howTo = keepsRunning(group(level, "RealHelpMenu", false));
    backdrop(howTo, "frame", corners(280, 55, 1300, 700));
    label(howTo, "title", "HOW TO PLAY", {280, 80, 1020, 50}, 40, rk::TextAlign::Center);
    label(howTo, "text",
          "Move with the left stick or the keys.\nAim with the right stick or the mouse.\nHold the action button "
          "to aim a throw,\nlet go to throw it.\nThe shoulder buttons or Enter\nchange the weapon.\nStart "
          "opens this menu.",
          {330, 160, 600, 360}, 24)->setAutowrap(true);
    animated(howTo, "anim1", "comrade", "walking_right", {1080, 260}, 3);
    animated(howTo, "anim2", "comrade", "throw", {1080, 480}, 3);
}

// The scoreboard: the one-player texts, the two-player block `TP` and the buttons of the grids "dead_viewscore"
// and "menu_viewscore" (placed by `layoutScoreboard`).
void addScoreboard(rk::Node* level) {
    // The backdrop behind a scoreboard that stands alone.
    auto* brick = keepsRunning(level->emplaceChild<rk::TextureRect>("BrickBG"));
    brick->setTexture(rk::loadTexture("Graphics/brickbackground.png"));
    brick->setExpand(true);
    brick->setRect(kScreen);
    brick->setMouseFilter(rk::MouseFilter::Stop);
    brick->hide();

    rk::Control* scores = keepsRunning(group(level, "HighScores", false));
    backdrop(scores, "frame", corners(265, 20, 1305, 700));
    label(scores, "scoretitle", "SCORE - 0", {300, 36, 700, 44}, 34);
    label(scores, "stats", "", {300, 92, 480, 480}, 20);
    label(scores, "stats2", "", {800, 92, 460, 480}, 20);
    rk::Control* tp = group(scores, "TP", false);
    label(tp, "scoretitle1", "P1 SCORE: 0", {300, 36, 460, 40}, 28);
    label(tp, "scoretitle2", "P2 SCORE: 0", {800, 36, 460, 40}, 28);
    label(tp, "stats", "", {300, 80, 480, 500}, 15);
    label(tp, "stats2", "", {800, 80, 480, 500}, 15);
    button(scores, "Resume", "Resume", corners(645, 583, 750, 686), 22, false);
    button(scores, "Submit", "Submit score", corners(275, 583, 690, 686), 28);
    button(scores, "GlobalHighScores", "All-time scores", corners(945, 583, 1250, 686), 26);
}

void addEndPanels(rk::Node* level) {
    rk::Control* keep = keepsRunning(group(level, "KeepPlaying", false));
    backdrop(keep, "frame", corners(420, 210, 1040, 490));
    label(keep, "scoretitle", "KEEP PLAYING THIS LEVEL?", corners(420, 236, 1040, 290), 34, rk::TextAlign::Center);
    button(keep, "Continue", "Yes", corners(479, 317, 663, 455), 34);
    button(keep, "Quit", "No", corners(781, 317, 976, 455), 34);

    rk::Control* over = keepsRunning(group(level, "GameOver", false));
    backdrop(over, "frame", corners(367, 180, 967, 560));
    label(over, "title", "GAME OVER", corners(367, 210, 967, 290), 60, rk::TextAlign::Center);
    label(over, "text", "The comrades will remember.", corners(367, 300, 967, 340), 26, rk::TextAlign::Center);
    button(over, "ReturnToTitle", "Title screen", corners(397, 420, 647, 520), 28);
    button(over, "GlobalHighScores", "Scores", corners(687, 420, 937, 520), 28);

    // The completion banner and, after it, the newspaper screen; a press anywhere goes on.
    rk::Control* complete = keepsRunning(group(level, "complete", false));
    auto* press = complete->emplaceChild<rk::Control>("Control");
    press->setRect(kScreen);
    label(complete, "Label", "", {0, 400, rk::kDesignWidth, 200}, 30, rk::TextAlign::Center);
    auto* banner = complete->emplaceChild<rk::RichTextLabel>("text");
    banner->setRect({0, 150, rk::kDesignWidth, 220});
    banner->setFontSize(72);
    banner->setFontColor(rk::Color::rgba8(255, 220, 60));
    banner->setMouseFilter(rk::MouseFilter::Ignore);
    picture(complete, "vibecat", "Graphics/vibecat.png", {667, 650}, 2);
    // One front page per level, added when its level first shows it.
    auto* paper = shown(complete->emplaceChild<rk::AnimatedSprite>("newspaper"), false);
    paper->setFrames(std::make_shared<rk::SpriteFrames>("newspaper"));
    paper->setPosition({667, 375});
    complete->emplaceChild<rk::Tween>("newspapertween");
    // The banner's clock stops while the game is paused.
    addTimer(complete, "CompleteTimer", 8, true, rk::PauseMode::Stop);
}

// The map panel: the map picture with the fog layer, player 1's pulsing marker and the flag markers over it.
void addMapPanel(rk::Node* level) {
    rk::Control* mapMenu = keepsRunning(group(level, "MapMenu", false));
    backdrop(mapMenu, "frame", corners(280, 55, 1300, 700));
    auto* map = animated(mapMenu, "map", "maps", "none", {790, 378}, 1);
    map->setFrames(std::make_shared<rk::SpriteFrames>("maps"));
    map->emplaceChild<FogCanvas>();
    for (int t = 1; t <= 4; ++t) {
        const std::string n = std::to_string(t);
        picture(map, "flag" + n, "Graphics/flags/flag" + n + ".png", {}, 0.5, false)->setCentered(false);
        picture(map, "fflag" + n, "Graphics/flags/fflag" + n + ".png", {}, 0.5, false)->setCentered(false);
    }
    picture(map, "hearticon", "Graphics/HUD/heart.png", {}, 2)->setCentered(false);
    map->emplaceChild<rk::Tween>("heart");
}

// The first-pickup hint: its animation, title and description, the dismiss area and the dimmer's tween.
void addItemPause(rk::Node* level) {
    rk::Panel* hint = keepsRunning(backdrop(level, "ItemPause", corners(367, 200, 967, 550), false));
    animated(hint, "video", "itemhints", "molotov", {300, 120}, 2.5);
    label(hint, "title", "", {0, 200, 600, 44}, 32, rk::TextAlign::Center);
    label(hint, "description", "", {20, 246, 560, 100}, 22, rk::TextAlign::Center)->setAutowrap(true);
    auto* dismiss = hint->emplaceChild<rk::Control>("unpause");
    dismiss->setRect({0, 0, 600, 350});
    hint->emplaceChild<rk::Tween>("tween");
}

// The final video: its card over a brick backdrop, and a close control.
void addFinalVideo(rk::Node* level) {
    rk::Control* panel = keepsRunning(group(level, "FinalVideo", false));
    auto* brick = panel->emplaceChild<rk::TextureRect>("BrickBG");
    brick->setTexture(rk::loadTexture("Graphics/brick background.png"));
    brick->setRect(kScreen);
    auto* video = brick->emplaceChild<rk::VideoPlayer>("VideoPlayer");
    video->setRect(kScreen);
    video->setStream("Videos/finalvideo.ogv");
    button(panel, "FinalVideoClose", "X", {1234, 20, 80, 80}, 36);
}

void addEndDialogues(rk::Node* level) {
    level->emplaceChild<EndControl>();
    level->emplaceChild<EndControl2>();
    level->emplaceChild<EndControl3>();
}

}  // namespace

void MainGame::buildLayout() {
    // The world, seen through player 1's camera.
    auto* gamePortal = emplaceChild<rk::ViewportContainer>("GamePortal");
    gamePortal->setSize(rk::kDesignSize);
    portal_ = gamePortal->emplaceChild<rk::Node2D>("Portal");
    // Without a player scene the level refuses to start (see `enterTree`).
    if (std::unique_ptr<LevelPlayer> p1 = scenes_.playerRes.instanceAs<LevelPlayer>()) {
        p1->setName("Player");
        portal_->addChild(std::move(p1));
    }
    for (int i = 1; i <= 4; ++i) {
        auto* rope = shown(portal_->emplaceChild<rk::Line2D>("Rope" + std::to_string(i)), false);
        rope->setWidth(4);
        rope->setDefaultColor(rk::Color::rgba8(200, 170, 90));
        // A grab point is a body that comrades bump into to take the rope (the player passes through it).
        auto* grab = portal_->emplaceChild<rk::StaticBody2D>("Rope" + std::to_string(i) + "Target");
        grab->emplaceChild<rk::CollisionShape2D>("CollisionShape2D")->setShape(rk::CircleShape{16});
    }

    // One-player HUD (also every online game).
    rk::Control* hud = group(this, "HUD");
    addWeaponArea(hud, {20, 20}, true, "Graphics/HUD/healthbarblack.png");
    // The status icons stand under the board's right end and the police pig.
    addStatusIcons(hud, {1076, 170}, 44, true, {1250, 100});
    addExitCart(hud, {20, 170});
    button(hud, "text-emoji", "Emoji", {1090, 670, 110, 60}, 22);
    button(hud, "text-chat", "Chat", {970, 670, 110, 60}, 22);
    // Under the weapon board.
    rk::Control* clock = group(hud, "TimeLeft", false, {592, 76, 150, 44});
    label(clock, "t1", "", {0, 0, 150, 44}, 34, rk::TextAlign::Center);
    auto* laser = picture(hud, "laserstatus", "Graphics/HUD/white1.png", {567, 124}, 1, false);
    laser->setCentered(false);
    button(hud, "pause", "Pause", {1210, 670, 110, 60}, 24);
    button(hud, "viewscores", "Scores", {1210, 600, 110, 60}, 22, false);
    label(hud, "Scores", "", {20, 300, 300, 120}, 22, rk::TextAlign::Left, false);

    // Two-player HUDs, one half of the screen each.
    for (int p = 1; p <= 2; ++p) {
        const std::string n = std::to_string(p);
        const double left = p == 1 ? 0 : 667;
        rk::Control* panel = group(this, "HUD" + n, false);
        rk::Control* cover = group(panel, "cover", true, {left, 0, 667, rk::kDesignHeight});
        addWeaponArea(cover, {64, 20}, false, "Graphics/HUD/healthbarblack.png");
        label(cover, "HealthLabel", "P" + n, {16, 12, 44, 36}, 26);
        if (p == 1) addStatusIcons(cover, {400, 30}, 50, false, {620, 100});
        addExitCart(panel, {left + 20, 240});
        rk::Panel* death = backdrop(this, "HUD" + n + "DEATH", {left + 167, 300, 333, 110}, false);
        death->setMouseFilter(rk::MouseFilter::Ignore);
        label(death, "text", "PLAYER " + n + " IS DOWN\nwaiting for a comrade", {0, 20, 333, 80}, 24,
              rk::TextAlign::Center);
    }

    rk::Control* ui = group(this, "UI");
    // Each stick takes its half of the screen; the base jumps under the finger that lands there.
    for (const bool right : {false, true}) {
        auto* stick = ui->emplaceChild<Joystick>(right ? "JoystickRight" : "JoystickLeft", rk::Vec2{200, 200},
                                                 rk::Vec2{right ? 387.0 : 80.0, 470});
        stick->setRect({right ? 667.0 : 0.0, 0, 667, rk::kDesignHeight});
        stick->joystick_mode = Joystick::JoystickMode::DYNAMIC;
        if (right) stick->dead_zone = 0.2;
    }

    addMapPanel(this);
    addItemPause(this);
    auto* dim = emplaceChild<rk::ColorRect>("blackbackground");
    dim->setRect(kScreen);
    dim->setColor({0, 0, 0, 0.6});
    dim->setMouseFilter(rk::MouseFilter::Ignore);
    dim->hide();
    rk::Panel* chat = backdrop(this, "chat", corners(317, 500, 1017, 660), false);
    button(chat, "to_all2", "Team", {560, 20, 120, 50}, 22);
    buildChatPanels(chat);
    shown(emplaceChild<rk::Node2D>("Animations"), false);

    addPauseMenu(this);
    addHelpMenu(this);
    addHowToPlay(this);
    addScoreboard(this);
    addEndPanels(this);

    addFinalVideo(this);
    rk::Panel* disconnected = keepsRunning(backdrop(this, "Disconnected", corners(420, 210, 1040, 490), false));
    label(disconnected, "text", "Disconnected", {0, 30, 620, 50}, 34, rk::TextAlign::Center);
    // The buttons stand on the cells of the gamepad menu "disconnected" (screen corners, panel-relative here).
    button(disconnected, "Reconnect", "Reconnect", corners(479 - 420, 317 - 210, 663 - 420, 455 - 210), 26);
    button(disconnected, "MainMenu", "Main menu", corners(781 - 420, 317 - 210, 976 - 420, 455 - 210), 26);
    addEndDialogues(this);

    // The tally runs while the game is paused; the reconnect must expire on a paused client.
    addTimer(this, "ScoreTimer", 0.1, true, rk::PauseMode::Process);
    addTimer(this, "ReconnectTimer", 11, true, rk::PauseMode::Process);
    addTimer(this, "FinalVideoTimer", 1.5, true, rk::PauseMode::Process);
    addTimer(this, "NextMapTimer", 5, true, rk::PauseMode::Process);
}

void MainGame::layoutScoreboard(bool standsAlone) {
    // Standing alone (game over, completion) the resume button joins the row and the grid moves 100 px left.
    const double dx = standsAlone ? -100 : 0;
    auto place = [this, dx](std::string_view path, rk::Rect2 rect) {
        if (auto* c = element<rk::Control>(path)) c->setRect({rect.position + rk::Vec2{dx, 0}, rect.size});
    };
    place("HighScores/frame", corners(265, 20, 1305, 700));
    place("HighScores/scoretitle", {300, 36, 700, 44});
    place("HighScores/stats", {300, 92, 480, 480});
    place("HighScores/stats2", {800, 92, 460, 480});
    place("HighScores/TP", kScreen);
    place("HighScores/Submit", corners(275, 583, 690, 686));
    place("HighScores/GlobalHighScores", corners(945, 583, 1250, 686));
}

// Every touch control reaches its handler through its `pressed` signal. A press made by code carries no event and
// counts as the gamepad's; the touch-only handlers ignore it.
void MainGame::connectControls() {
    using Handler = void (MainGame::*)(const rk::InputEvent*, std::string_view);
    auto marked = [this](std::string_view path, Handler handler) {
        if (auto* c = element<rk::Control>(path)) {
            c->pressed.connect(this, path, [this, handler](const rk::InputEvent* e) {
                (this->*handler)(e, e ? std::string_view{} : std::string_view{"gamepad"});
            });
        }
    };
    using TouchHandler = void (MainGame::*)(const rk::InputEvent*);
    auto touch = [this](std::string_view path, TouchHandler handler) {
        if (auto* c = element<rk::Control>(path)) {
            c->pressed.connect(this, path, [this, handler](const rk::InputEvent* e) { (this->*handler)(e); });
        }
    };

    touch("HUD/pause", &MainGame::_on_pause_pressed);
    touch("HUD/WeaponSelect", &MainGame::_on_WeaponSelect_pressed);
    touch("HUD/WeaponSelect2", &MainGame::_on_WeaponSelect2_pressed);
    touch("HUD/WeaponChange", &MainGame::_on_WeaponChange_pressed);
    marked("HUD/exitcart", &MainGame::_on_exitcart_pressed);
    marked("HUD1/exitcart", &MainGame::_on_exitcart_pressed);
    marked("HUD2/exitcart", &MainGame::_on_exitcart2_pressed);

    marked("PauseMenu/Resume", &MainGame::_on_Resume_pressed);
    marked("PauseMenu/Help", &MainGame::_on_Help_pressed);
    marked("PauseMenu/Map", &MainGame::_on_Map_pressed);
    marked("PauseMenu/Viewscores", &MainGame::_on_Viewscores_pressed);
    marked("HUD/viewscores", &MainGame::_on_Viewscores_pressed);
    marked("PauseMenu/HelpReal", &MainGame::_on_HelpReal_pressed);
    marked("PauseMenu/Quit", &MainGame::_on_Quit_pressed);
    for (int page = 1; page <= 12; ++page) {
        const std::string path = "HelpMenu/Control" + std::to_string(page);
        if (auto* c = element<rk::Control>(path)) {
            c->pressed.connect(this, path, [this, page](const rk::InputEvent* e) {
                _on_ControlN_pressed(page, e, e ? std::string_view{} : std::string_view{"gamepad"});
            });
        }
    }
    marked("HelpMenu/FullScreen", &MainGame::_on_FullScreen_pressed);

    marked("HighScores/Resume", &MainGame::_on_Resume_pressed);
    marked("HighScores/Submit", &MainGame::_on_Submit_pressed);
    marked("HighScores/GlobalHighScores", &MainGame::_on_GlobalHS_pressed);
    marked("KeepPlaying/Continue", &MainGame::_on_Continue_Playing);
    marked("KeepPlaying/Quit", &MainGame::_on_Quit_pressed);
    touch("GameOver/ReturnToTitle", &MainGame::_on_ReturnToTitle_pressed);
    touch("GameOver/GlobalHighScores", &MainGame::_on_GlobalHighScores_pressed);
    marked("Disconnected/Reconnect", &MainGame::_on_Disconnected_Reconnect);
    marked("Disconnected/MainMenu", &MainGame::_on_Disconnect_MainMenu);
    marked("FinalVideo/FinalVideoClose", &MainGame::_on_FinalVideoClose_pressed);
    if (auto* video = element<rk::VideoPlayer>("FinalVideo/BrickBG/VideoPlayer")) {
        video->finished.connect(this, "finished", [this] { _on_VideoPlayer_finished(); });
    }
    if (auto* dismiss = element<rk::Control>("ItemPause/unpause")) {
        dismiss->guiInput.connect(this, "unPause", [this](const rk::InputEvent& e) { unPause(&e); });
    }
    if (rk::Timer* t = timer("ReconnectTimer")) {
        t->timeout.connect(this, "reconnect", [this] { _on_ReconnectTimer_timeout(); });
    }
    if (auto* c = element<rk::Control>("complete/Control")) {
        c->pressed.connect(this, "complete/Control", [this](const rk::InputEvent* e) { _on_Control_pressed(e, !e); });
    }
}

}  // namespace game
