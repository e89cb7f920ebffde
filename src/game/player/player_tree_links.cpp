// The player's links over the real level scene, the root and the network node.
#include "game/player/player_tree_links.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/main_game_loader.h"
#include "game/net/network.h"
#include "game/player/player_health.h"
#include "game/player/player.h"
#include "game/shell/joystick.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"

namespace game {
namespace {

// Gives the player its PlayerLevel interface over a MainGame. Most calls pass straight to the
// scene's own field or method, and the others look up a HUD, menu or touch stick node by path on
// each call. Nothing is cached, so a node that is absent or of another type gives a neutral
// result: null, false, an idle stick or no action. The object keeps only a reference, so the
// MainGame must outlive it.
class MainGameLevel final : public PlayerLevel {
public:
    explicit MainGameLevel(MainGame& g) : g_(g) {}

    int whatLevel() const override { return g_.whatLevel; }
    int TwoPlayerMode() const override { return g_.TwoPlayerMode; }
    int difficultyRating() const override { return g_.difficultyRating; }
    bool isMobile() const override { return g_.isMobile; }
    // Null when the level's node is not a Player, so the result has to be tested before use.
    Player* playernode() const override { return dynamic_cast<Player*>(g_.player1()); }
    Player* playernode2() const override { return dynamic_cast<Player*>(g_.player2()); }
    rk::Node2D* portal() const override { return g_.portal(); }
    int enteredPasswordReal() const override { return g_.enteredPasswordReal; }
    void setEnteredPasswordReal(int on) override { g_.enteredPasswordReal = on; }

    TouchStick touchStick(TouchSide side) const override {
        const Joystick* j = stick(side);
        // An absent stick reads as a default TouchStick, so the caller needs no separate test for
        // levels without touch controls.
        return j ? TouchStick{j->is_working, j->output} : TouchStick{};
    }
    void setTouchDeadZone(TouchSide side, double deadZone) override {
        if (Joystick* j = stick(side)) j->dead_zone = deadZone;
    }

    void updateHUD() override { g_.updateHUD(); }
    void weaponShift(int dir, int whichPlayer) override { g_.weaponShift(dir, whichPlayer); }
    void exitVehicle(int whichPlayer) override {
        // Leaving by gamepad runs the on-screen button's own handler, so both ways share one path.
        // A number other than 2 counts as the first player.
        if (whichPlayer == 2) {
            g_._on_exitcart2_pressed(nullptr, "gamepad");
        } else {
            g_._on_exitcart_pressed(nullptr, "gamepad");
        }
    }
    void hideExitVehicleButton(int) override {
        if (rk::CanvasItem* w = quiet("HUD/exitcart")) w->hide();
    }
    void showExitVehicleButton(int whichPlayer, std::string_view icon, double scale, bool ownHalf) override {
        // Without ownHalf both players share the button in HUD; with it, player 2 uses HUD2 and
        // player 1 uses HUD1.
        const char* button = !ownHalf ? "HUD/exitcart" : whichPlayer == 2 ? "HUD2/exitcart" : "HUD1/exitcart";
        rk::CanvasItem* w = quiet(button);
        if (!w) return;
        w->show();
        // The button is shown even when it has no "sprite" child; only the icon and scale are then
        // left as they are.
        if (auto* sprite = w->findChildAs<rk::AnimatedSprite>("sprite")) {
            sprite->setAnimation(icon);
            sprite->setScale({scale, scale});
        }
    }
    void setLaserIndicatorRed() override {
        // quiet() returns a CanvasItem, so a second cast is needed to reach setTexture(); a node
        // of another type is left alone.
        if (auto* w = dynamic_cast<rk::Sprite*>(quiet("HUD/laserstatus"))) {
            w->setTexture("Graphics/laserstatus_red.png");
        }
    }

    void showMenu(int closeButton, int gamepad) override { g_.showMenu(closeButton, gamepad); }
    void showMap() override { g_.showMap(); }
    void showHelpMenu() override { g_.showHelpMenu(); }
    void joystickHide() override { g_.joystickHide(); }
    bool mapMenuVisible() const override {
        const rk::CanvasItem* w = quiet("MapMenu");
        // A level without the menu counts as one whose menu is closed.
        return w && w->visible();
    }
    void updateHeartPosition() override { g_.updateHeartPosition(); }
    void redrawFog() override { g_.redrawFog(); }
    void setMapAnimation(std::string_view animation) override {
        if (auto* w = dynamic_cast<rk::AnimatedSprite*>(quiet("MapMenu/map"))) w->setAnimation(animation);
    }
    bool emojiPanelVisible() const override {
        const rk::CanvasItem* w = quiet("chat");
        return w && w->visible();
    }
    bool chatEntryVisible() const override {
        const rk::CanvasItem* w = quiet("chattext");
        return w && w->visible();
    }
    // The keys "t" and "enter" run the chat button's and the send button's own handlers.
    void toggleChatEntry() override { g_._on_textchat_pressed(nullptr, "gamepad"); }
    void sendChatEntry() override { g_._on_send_text_pressed(nullptr, "gamepad"); }
    void feedAdd(std::string_view kind, std::string_view text) override {
        // The feed is optional; without one the text goes to the log, so it is not lost.
        if (Feed* f = g_.feed.get()) {
            f->add(kind, text);
        } else {
            rk::logLine("Feed " + std::string(kind) + " without a feed: " + std::string(text));
        }
    }

    void completeLevel() override { g_.completeLevel(); }
    void _on_CompleteTimer_timeout() override { g_._on_CompleteTimer_timeout(); }
    rk::CanvasItem* blackbackground() const override { return quiet("blackbackground"); }
    void loadXML(std::string_view file, bool alsoAdd) override { g_.loadXML(file, alsoAdd); }
    std::unique_ptr<rk::Node> instance(std::string_view scene) const override {
        // Each call builds a new node that belongs to the caller, who must add it to the tree or
        // let it be freed.
        return g_.library().get(scene).instance();
    }
    void itemPause(std::string_view kind) override { g_.itemPause(kind); }
    void newMessage(std::string_view text) override {
        // LevelMessages is a separate interface that a MainGame may or may not implement, so it is
        // asked for at run time and the log is the fallback.
        if (auto* messages = dynamic_cast<LevelMessages*>(&g_)) {
            messages->newMessage(text);
        } else {
            rk::logLine(std::string(text));
        }
    }
    rk::CanvasItem* levelPicture() const override { return dynamic_cast<rk::CanvasItem*>(g_.levelHandle.get()); }
    void forEachCharacter(const std::function<void(std::uint64_t, int)>& visit) const override {
        // By index: a visit may take an entry out of the registry.
        for (std::size_t k = 0; k < g_.registry.size(); ++k) {
            // Copied, because a reference into the registry could dangle once a visit changes it.
            // The size is read again on each pass for the same reason.
            const RegistryEntry e = g_.registry[k];
            visit(e.id, e.enemyType);
        }
    }
    // The id alone finds the portal's unit, so the first argument is ignored.
    void crossOutPortalUnit(int, std::uint64_t id) override { g_.portals.release(id); }
    std::int64_t theBoss() const override {
        // The level's one boss record, which the network node reads and writes too.
        const auto* records = g_.findChildAs<LoaderRecords>("LoaderRecords");
        // Both a missing record node and a stored 0 are reported as -1, so callers have one value
        // to test for no boss.
        return records && records->theBoss != 0 ? static_cast<std::int64_t>(records->theBoss) : -1;
    }

private:
    // Const, yet it returns a Joystick that can be changed, because g_ is a reference; the reader
    // and the dead zone setter can both use it.
    Joystick* stick(TouchSide side) const {
        const char* path = side == TouchSide::Left ? "UI/JoystickLeft" : "UI/JoystickRight";
        return dynamic_cast<Joystick*>(g_.getNodeOrNull(path));
    }
    // Null when the path leads nowhere or to a node that is not a CanvasItem.
    rk::CanvasItem* quiet(std::string_view path) const {
        return dynamic_cast<rk::CanvasItem*>(g_.getNodeOrNull(path));
    }

    MainGame& g_;
};

}  // namespace

// The caller owns the view and must drop it before the level goes away.
std::unique_ptr<PlayerLevel> levelViewOf(MainGame& level) { return std::make_unique<MainGameLevel>(level); }

}  // namespace game
