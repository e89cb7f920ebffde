// The level scene's own node tree: the portal with player 1, the ropes, the HUD panels, the menus and end panels.
#include <string>

#include "engine/core/tween.h"

#include "game/level/main_game.h"

namespace game {
namespace {

Widget* add(rk::Node* parent, std::string_view name, bool visible = true, rk::Vec2 at = {}) {
    auto* w = parent->emplaceChild<Widget>(name);
    w->setVisible(visible);
    w->setPosition(at);
    return w;
}

rk::Timer* addTimer(rk::Node* parent, std::string_view name, double wait, bool oneShot,
                    rk::PauseMode mode = rk::PauseMode::Inherit) {
    auto* t = parent->emplaceChild<rk::Timer>(name);
    t->setWaitTime(wait);
    t->setOneShot(oneShot);
    t->setPauseMode(mode);
    return t;
}

// The weapon area of a HUD panel (one player: the panel itself; two players: its `cover`).
void addWeaponArea(rk::Node* area, bool onePlayerBoard) {
    add(area, "Health")->texture = "Graphics/healthbar.png";
    add(add(area, "WeaponChange"), "Weapon")->animation = "MaskGun";
    add(area, "WeaponLabel")->text = "Mask Gun";
    add(area, "AmmoLabel", false);
    Widget* board = add(area, "WeaponSelect", true, {330, 660});
    add(board, "square", true, {30, 36});
    if (onePlayerBoard) {
        for (const char* icon : {"w2", "w3", "w4", "w5", "w6", "w5legion", "w7", "w8", "w9", "w10", "w11"}) {
            add(board, icon, false);
        }
    }
    add(board, "w15", false);
    add(board, "w16", false);
    add(add(area, "WeaponSelect2", true, {330, 600}), "w25", false);
}

void addStatusIcons(rk::Node* area, bool withBanners) {
    double x = 1000;
    for (const char* icon : {"status-gasmask", "status-anon", "status-mittens", "status-disk", "status-map"}) {
        add(area, icon, false, {x, 30});
        x += 60;
    }
    if (withBanners) add(area, "status-banners", false, {x, 30});
    add(area, "pig", false, {1250, 100});
    add(area, "pig_flash", false, {1250, 100});
}

}  // namespace

void MainGame::buildLayout() {
    auto* gamePortal = emplaceChild<rk::Node2D>("GamePortal");
    portal_ = gamePortal->emplaceChild<rk::Node2D>("Portal");
    std::unique_ptr<LevelPlayer> p1 = scenes_.playerRes.instanceAs<LevelPlayer>();
    if (!p1) p1 = std::make_unique<LevelPlayer>();
    p1->setName("Player");
    portal_->addChild(std::move(p1));
    for (int i = 1; i <= 4; ++i) {
        add(portal_, "Rope" + std::to_string(i), false);
        portal_->emplaceChild<rk::Node2D>("Rope" + std::to_string(i) + "Target");
    }

    // One-player HUD (also every online game).
    Widget* hud = add(this, "HUD");
    addWeaponArea(hud, true);
    addStatusIcons(hud, true);
    add(add(hud, "exitcart", false), "sprite");
    add(hud, "text-emoji");
    add(hud, "text-chat");
    add(add(hud, "TimeLeft", false), "t1");
    add(hud, "laserstatus", false);
    add(hud, "pause");
    add(hud, "viewscores", false);
    add(hud, "Scores", false);

    // Two-player HUDs.
    for (int p = 1; p <= 2; ++p) {
        Widget* panel = add(this, "HUD" + std::to_string(p), false);
        Widget* cover = add(panel, "cover");
        addWeaponArea(cover, false);
        add(cover, "HealthLabel")->text = "P" + std::to_string(p);
        if (p == 1) addStatusIcons(cover, false);
        add(add(panel, "exitcart", false), "sprite");
        add(this, "HUD" + std::to_string(p) + "DEATH", false);
    }

    Widget* ui = add(this, "UI");
    add(ui, "JoystickLeft");
    add(ui, "JoystickRight");

    Widget* mapMenu = add(this, "MapMenu", false);
    add(add(mapMenu, "map"), "canvas");
    add(this, "ItemPause", false);
    add(this, "blackbackground", false);
    add(add(this, "chat", false), "to_all2");
    add(this, "Animations", false);

    Widget* pause = add(this, "PauseMenu", false);
    for (const char* control : {"Resume", "Help", "Map", "Viewscores", "HelpReal", "Quit"}) add(pause, control);

    Widget* help = add(this, "HelpMenu", false);
    for (int i = 1; i <= 12; ++i) {
        add(help, "Sprite" + std::to_string(i), i == 1);
        add(help, "Control" + std::to_string(i));
    }
    add(help, "square", true, {352, 120});
    add(help, "graphic");
    add(help, "graphic_flat", false);
    add(help, "flattext");
    add(add(help, "FullScreen", false), "Label");

    Widget* howTo = add(this, "RealHelpMenu", false);
    add(howTo, "anim1");
    add(howTo, "anim2");

    Widget* scores = add(this, "HighScores", false);
    add(scores, "stats");
    add(scores, "stats2");
    add(scores, "scoretitle");
    Widget* tp = add(scores, "TP", false);
    for (const char* n : {"stats", "stats2", "scoretitle1", "scoretitle2"}) add(tp, n);
    add(scores, "Resume");
    add(scores, "Submit");
    add(scores, "GlobalHighScores");

    add(add(this, "KeepPlaying", false), "scoretitle");
    add(this, "GameOver", false);
    add(this, "BrickBG", false);

    Widget* complete = add(this, "complete", false);
    add(complete, "Label");
    add(complete, "text");
    add(complete, "vibecat");
    add(complete, "newspaper", false);
    complete->emplaceChild<rk::Tween>("newspapertween")->setPauseMode(rk::PauseMode::Process);
    addTimer(complete, "CompleteTimer", 8, true);

    add(this, "FinalVideo", false)->setPauseMode(rk::PauseMode::Process);
    add(this, "Disconnected", false);

    // The tally runs while the game is paused; the reconnect must expire on a paused client.
    addTimer(this, "ScoreTimer", 0.1, true, rk::PauseMode::Process);
    addTimer(this, "ReconnectTimer", 11, true, rk::PauseMode::Process);
    addTimer(this, "FinalVideoTimer", 1.5, true, rk::PauseMode::Process);
    addTimer(this, "NextMapTimer", 5, true, rk::PauseMode::Process);
}

}  // namespace game
