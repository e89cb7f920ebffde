// The level player: its child sprites, fog grid and the routines the level scene calls.
#include "game/level/level_player.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/render/camera_2d.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/level/weapon_cycle.h"

namespace game {

LevelPlayer::LevelPlayer() : rk::KinematicBody2D("Player") {
    for (const char* sprite : {"MaskGun", "Shield", "SupportImage", "ArmPepperspray"}) {
        auto* s = emplaceChild<rk::Node2D>(sprite);
        s->setVisible(std::string_view(sprite) == "MaskGun");
    }
    // The level's view follows player 1 (player 2's holder is removed with its camera).
    emplaceChild<rk::Node2D>("CameraPosition")->emplaceChild<rk::Camera2D>("Camera2D")->makeCurrent();
    setFogGrid(50, 50, 160, 160);
}

void LevelPlayer::setFogGrid(int rows, int cols, double ratioX, double ratioY) {
    maxRows = rows;
    maxCols = cols;
    mapRatioX = ratioX;
    mapRatioY = ratioY;
    matrix.assign(static_cast<std::size_t>(rows), std::vector<std::uint8_t>(static_cast<std::size_t>(cols), 0));
}

rk::Node2D* LevelPlayer::maskGun() const { return findChildAs<rk::Node2D>("MaskGun"); }
rk::Node2D* LevelPlayer::shield() const { return findChildAs<rk::Node2D>("Shield"); }
rk::Node2D* LevelPlayer::supportImage() const { return findChildAs<rk::Node2D>("SupportImage"); }
rk::Node2D* LevelPlayer::armPepperspray() const { return findChildAs<rk::Node2D>("ArmPepperspray"); }
rk::Node2D* LevelPlayer::cameraPosition() const { return findChildAs<rk::Node2D>("CameraPosition"); }

void LevelPlayer::updateAmmo() {
    // The level scene sits three levels up: Portal, GamePortal, MainGame.
    auto* level = dynamic_cast<MainGame*>(ancestor(3));
    if (!level) return;
    const bool two = level->TwoPlayerMode != 0;
    rk::Label* label = level->ammoLabel(whichPlayer);
    int count = -1;
    int empty = -1;
    switch (weaponEquipped) {
        case kCrossbow: empty = ammoCrossbow; break;
        case kBrick: count = empty = ammoBricks; break;
        case kMolotov: count = empty = ammoMolotov; break;
        case kShield: empty = ammoAntifaShields; break;
        case kBearMace: count = empty = ammoMace; break;
        case kMegaphone: count = empty = ammoMegaphones; break;
        case kSpraypaint: count = empty = ammoSpraypaint; break;
        case kSoup: count = empty = ammoSoups; break;
        case kFlowerBombs: if (!two) count = ammoFlowers; break;
        default: break;
    }
    if (empty == 0) level->updateWeaponBoard();
    if (!label || count < 0) return;
    if (weaponEquipped == kBrick && hasWendal) {
        label->setText("Unlimited");
    } else {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", count);
        label->setText(std::string_view(digits, n > 0 ? static_cast<std::size_t>(n) : 0));
    }
}

void LevelPlayer::snapCamera() {
    if (rk::Node2D* holder = cameraPosition()) {
        holder->setPosition({});
        if (auto* camera = holder->findChildAs<rk::Camera2D>("Camera2D")) {
            camera->setPosition({});
            camera->snap();
        }
    }
    ++cameraSnaps_;
}

}  // namespace game
