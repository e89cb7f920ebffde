// The pause menu and the panels beside it: help pages, how to play, the map, the score views and quitting.
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"

#include "game/level/level_controls.h"
#include "game/level/level_objects.h"
#include "game/level/main_game.h"
#include "game/level/weapon_cycle.h"
#include "game/shell/gamepad_menu.h"

namespace game {
namespace {

// The page's pictures, held at a fraction of their scale so the help panel fits them.
constexpr std::string_view kHelpGraphic = "HelpMenu/page/graphic";
// `openHelpPage` shows one of these two nodes and hides the other, so a page never shows both.
constexpr std::string_view kHelpStill = "HelpMenu/page/graphic_flat";

// Each entry of `kPages` sets exactly one of `animation` and `picture`. `scale` is read for still
// pictures alone, which is why the animated entries carry 0.
struct HelpPage {
    rk::Vec2 cursor;
    const char* animation;  // on `graphic`, or null for a still picture
    const char* picture;    // on `graphic_flat`
    double scale;
    const char* text;
};

// The twelve pages of the help grid: three columns of four cells.
constexpr HelpPage kPages[12] = {
    {{352, 120}, nullptr, "Graphics/Items/item - gun.png", 15,
     "MASK GUN\nHands out masks to the unmasked.\nPublic health, delivered at speed."},
    {{352, 224}, nullptr, "Graphics/Items/item - triplecrossbow.png", 15,
     "TRIPLE CROSSBOW\nThree bolts at once,\nbecause one is never enough."},
    {{352, 328}, "brick", nullptr, 0,
     "BRICKS\nHold the action button to aim,\nlet go to throw.\n(Gamepad: hold and release R2.)"},
    {{352, 432}, "molotov", nullptr, 0, "MOLOTOV\nA bottle, a rag and\na strongly worded opinion."},
    {{500, 120}, "shield", nullptr, 0, "SHIELD\nHold the line.\nNobody gets through."},
    {{500, 224}, "mace", nullptr, 0, "BEAR MACE\nMade for bears.\nWorks on other predators too."},
    {{500, 328}, nullptr, "Graphics/Items/megaphone.png", 13,
     "MEGAPHONE\nOne shout and the comrades come running."},
    {{500, 432}, nullptr, "Graphics/graffiti/spraypaint.png", 13,
     "SPRAY PAINT\nRedecorate the city\none wall at a time."},
    {{652, 120}, nullptr, "Graphics/Items/item - soup.png", 10, "SOUP\nMutual aid, served hot."},
    {{652, 224}, nullptr, "Graphics/Items/map.png", 8, "MAP"},
    {{652, 328}, nullptr, "Graphics/Items/item - gasmask.png", 11,
     "GAS MASK\nBreathe easy while\nthe air turns to tear gas."},
    {{652, 432}, nullptr, "Graphics/Items/item - floppy.png", 12,
     "THE PIRATE'S DISK\nBring the pirate's disk\nto the radio station."},
};

// The page of a weapon code (0 for none).
int pageOfWeapon(int code) {
    // Codes and pages part ways after 5, because 5 and 6 share a page: 7 gives page 6, 9 gives 7
    // and 11 gives 9. Code 8 has no page.
    switch (code) {
        case 1: case 2: case 3: case 4: return code;
        case 5: case 6: return 5;
        case 7: return 6;
        case 9: return 7;
        case 10: return 8;
        case 11: return 9;
        default: return 0;
    }
}

}  // namespace

void MainGame::pauseOffline() {
    // Only an offline game stops; with a connection the level runs on behind the menu.
    if (network().connectionType() == 0 && tree()) tree()->setPaused(true);
}

void MainGame::unpause() {
    if (tree()) tree()->setPaused(false);
}

void MainGame::freeGamepadMenu() {
    // `queueFree` deletes later, so the reference is dropped at once; otherwise the outgoing menu
    // would still be found through `gamepadMenu`.
    if (rk::Node* menu = gamepadMenu.get()) menu->queueFree();
    gamepadMenu.reset();
    gamepadMenuName_.clear();
}

std::string MainGame::gamepadMenuName() const {
    rk::Node* menu = gamepadMenu.get();
    // A menu already queued for deletion counts as closed, even though the node still exists.
    if (!menu || menu->isQueuedForDeletion()) return {};
    // A `GamepadMenu` answers with its own `which`; the name remembered at opening serves other
    // kinds of node.
    if (auto* m = dynamic_cast<GamepadMenu*>(menu)) return m->which;
    return gamepadMenuName_;
}

void MainGame::openGamepadMenu(std::string_view name, bool releaseGuard, int whichGamepad, int button,
                               int isPushing) {
    // At most one gamepad menu is held at a time. The old one goes first, so if the scene yields
    // no instance, no menu is left open.
    freeGamepadMenu();
    std::unique_ptr<rk::Node> menu = scenes_.gamepadMenuRes.instance();
    if (!menu) return;
    if (auto* setup = dynamic_cast<GamepadMenuSetup*>(menu.get())) {
        // Set up before it joins the tree, so the menu already knows its name and guard when it
        // enters.
        setup->setMenu(name, releaseGuard, whichGamepad, button, isPushing);
    }
    // `showMenu` pauses the whole tree offline. Without this mode the menu would freeze with it
    // and couldn't take the input that closes it.
    menu->setPauseMode(rk::PauseMode::Process);
    gamepadMenu = addChildNode(std::move(menu));
    gamepadMenuName_ = name;
}

void MainGame::showOnlyPanel(std::string_view panel) {
    // Compares by content, so an empty name matches no panel and hides all four;
    // `_on_Viewscores_pressed` relies on that.
    for (const char* p : {"HelpMenu", "MapMenu", "HighScores", "RealHelpMenu"}) setShown(p, panel == p);
}

void MainGame::freeScoreScreens(bool results) {
    for (auto* ref : {&newSS, &newHS}) {
        if (rk::Node* n = ref->get()) n->queueFree();
        ref->reset();
    }
    // With `results` false the online results panel survives, which lets the score view see that
    // it is open and toggle it.
    if (!results) return;
    if (rk::Node* n = serverHighScores.get()) n->queueFree();
    serverHighScores.reset();
}

void MainGame::playHowToPlay(bool on) {
    for (const char* path : {"RealHelpMenu/anim1", "RealHelpMenu/anim2"}) {
        if (auto* a = element<rk::AnimatedSprite>(path)) {
            if (on) a->play();
            else a->stop();
        }
    }
}

void MainGame::stopHelpAnimations() {
    playHowToPlay(false);
    if (auto* g = element<rk::AnimatedSprite>(kHelpGraphic)) g->stop();
}

void MainGame::_on_pause_pressed(const rk::InputEvent* event) {
    // Needs a real pointer press: a null event is ignored here, while the menu handlers also
    // accept a call without an event through `other`.
    if (!event || !event->isPointerPress()) return;
    showMenu();
    showHelpMenu();
}

void MainGame::showMenu(int releasedPressedButton, int whichGamepad) {
    // The button that opened the menu is handed over as the guarded one, with the release guard
    // on.
    openGamepadMenu("menu", true, whichGamepad, releasedPressedButton, 0);
    pauseOffline();
    setShown("PauseMenu", true);
    playHowToPlay(true);
    joystickHide();
}

void MainGame::showHelpMenu() { _on_Help_pressed(nullptr, "gamepad"); }

void MainGame::openHelpPage(int page) {
    // Pages count from 1 and the table from 0, so page 12 reads `kPages[11]`. Anything outside 1
    // to 12 leaves the current page alone.
    if (page < 1 || page > 12) return;
    auto* item = element("HelpMenu/Sprite" + std::to_string(page));
    // A hidden cell can't be opened. `_on_Help_pressed` hides the cells of things player 1 doesn't
    // have, so visibility doubles as the ownership check.
    if (!item || !item->visible()) return;
    const HelpPage& p = kPages[page - 1];
    helpPage_ = page;
    if (auto* cursor = element<rk::Node2D>("HelpMenu/square")) cursor->setPosition(p.cursor);
    auto* graphic = element<rk::AnimatedSprite>(kHelpGraphic);
    auto* flat = element<rk::Sprite>(kHelpStill);
    if (p.animation) {
        if (graphic) {
            graphic->setAnimation(p.animation);
            graphic->show();
        }
        if (flat) flat->hide();
    } else {
        if (flat) {
            // The still pictures load when their page opens.
            flat->setTexture(p.picture);
            flat->setScale({p.scale, p.scale});
            flat->show();
        }
        if (graphic) graphic->hide();
    }
    if (auto* text = element<rk::Label>("HelpMenu/flattext")) text->setText(p.text);
}

void MainGame::_on_Help_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    if (auto* g = element<rk::AnimatedSprite>(kHelpGraphic)) g->play();
    if (LevelPlayer* p = player1()) {
        // The cells must be brought up to date before `openHelpPage` runs below, since it refuses
        // hidden ones. Cell 1 isn't touched here.
        setShown("HelpMenu/Sprite2", p->ammoCrossbow != 0);
        setShown("HelpMenu/Sprite3", p->ammoBricks != 0);
        setShown("HelpMenu/Sprite4", p->ammoMolotov != 0);
        setShown("HelpMenu/Sprite5", p->ammoAntifaShields != 0);
        setShown("HelpMenu/Sprite6", p->ammoMace != 0);
        setShown("HelpMenu/Sprite7", p->ammoMegaphones != 0);
        setShown("HelpMenu/Sprite8", p->ammoSpraypaint != 0);
        setShown("HelpMenu/Sprite9", p->ammoSoups != 0);
        setShown("HelpMenu/Sprite10", p->hasMap);
        setShown("HelpMenu/Sprite11", p->haveGasmask != 0);
        setShown("HelpMenu/Sprite12", p->hasDisk);
        // While the gas cannister is in hand, the page of the weapon held before it is used.
        const int code = p->weaponEquipped == kGasCannister ? p->previousWeapon : p->weaponEquipped;
        // A code without a page, such as 8, gives 0 and keeps the page shown last.
        if (int page = pageOfWeapon(code)) openHelpPage(page);
    }
    if (!isMobile) {
        setShown("HelpMenu/FullScreen", true);
        // Without a shell the label reads "Off".
        const bool full = shell() && shell()->isFullScreen();
        if (auto* label = element<rk::Label>("HelpMenu/FullScreen/Label")) {
            label->setText(full ? "Full Screen   On" : "Full Screen   Off");
        }
    }
    showOnlyPanel("HelpMenu");
    freeScoreScreens();
}

void MainGame::_on_ControlN_pressed(int page, const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    openHelpPage(page);
}

void MainGame::_on_FullScreen_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other) || !shell()) return;
    shell()->toggleFullScreen();
    // The state is read back after the toggle instead of being assumed to have flipped, so the
    // label and the mouse centre follow what the window really did.
    const bool full = shell()->isFullScreen();
    if (auto* label = element<rk::Label>("HelpMenu/FullScreen/Label")) {
        label->setText(full ? "Full Screen   On" : "Full Screen   Off");
    }
    // In full screen the centre is half the window, (960, 540) for 1920 x 1080; otherwise it is a
    // fixed point.
    const rk::Vec2 centre = full ? shell()->windowSize() * 0.5 : rk::Vec2{667, 375};
    setPlayerMouseCentre(centre.x, centre.y);
}

void MainGame::setPlayerMouseCentre(double x, double y) {
    for (LevelPlayer* p : {player1(), player2()}) {
        if (!p) continue;
        p->mouseCenterX = x;
        p->mouseCenterY = y;
    }
}

void MainGame::_on_HelpReal_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    showOnlyPanel("RealHelpMenu");
    playHowToPlay(true);
    freeScoreScreens();
}

void MainGame::_on_Map_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    // `showMap` places the markers and restarts the pulse but leaves the other panels as they are;
    // the next call hides those.
    showMap();
    showOnlyPanel("MapMenu");
    freeScoreScreens();
}

void MainGame::_on_Viewscores_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    showOnlyPanel({});
    if (LevelPlayer* p = player1()) p->waitingToClick = true;
    // Keeps the results panel, whose reference decides below between closing and opening.
    freeScoreScreens(false);
    NetworkLink& net = network();
    if (net.connectionType() != 0) {
        // The control toggles the results panel.
        if (rk::Node* open = serverHighScores.get()) {
            open->queueFree();
            serverHighScores.reset();
            // Returning here means that closing the panel sends no stats.
            return;
        }
        if (std::unique_ptr<rk::Node> panel = scenes_.serverHighScoresResource.instance()) {
            serverHighScores = addChildNode(std::move(panel));
        }
        if (net.connectionType() == 1) net.sendStats(-2);
        return;
    }
    // Offline the scoreboard belongs to the level itself: it is laid out, shown again after
    // `showOnlyPanel` hid it, and then filled.
    layoutScoreboard(false);
    setShown("HighScores", true);
    calculateHighScores();
}

void MainGame::_on_Quit_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    // The pause belongs to the tree, not to this level, so it would outlast the level and hold up
    // the main screen.
    unpause();
    setShown("PauseMenu", false);
    if (shell()) {
        shell()->save_config();
        shell()->mainScreen();
    }
    alreadyOnScreen = 0;
    // Deletion is deferred, so this handler can finish on a live object.
    queueFree();
}

}  // namespace game
