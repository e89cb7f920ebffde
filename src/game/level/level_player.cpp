// The level player: its child sprites, fog grid and the routines the level scene calls.
#include "game/level/level_player.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/camera_2d.h"
#include "game/level/main_game.h"

namespace game {

// Builds the player's fixed child nodes, sizes its fog grid and moves its camera. The constructor
// creates children by name and the accessors look them up again by the same names, so a renamed
// child must change in both places. The kind set here is what asLevelPlayer tests before its
// static_cast.
LevelPlayer::LevelPlayer() : rk::KinematicBody2D("Player") {
    setGameKind(node_kind::kLevelPlayer);
    for (const char* sprite : {"MaskGun", "Shield", "SupportImage", "ArmPepperspray"}) {
        auto* s = emplaceChild<rk::Node2D>(sprite);
        s->setVisible(std::string_view(sprite) == "MaskGun");
    }
    // The level's view follows player 1 (player 2's holder is removed with its camera).
    emplaceChild<rk::Node2D>("CameraPosition")->emplaceChild<rk::Camera2D>("Camera2D")->makeCurrent();
    setFogGrid(50, 50, 160, 160);
}

// Clearing the kind stops asLevelPlayer from casting to a LevelPlayer whose part of the object is
// already gone while the base classes are torn down.
LevelPlayer::~LevelPlayer() { setGameKind(0); }

void LevelPlayer::setFogGrid(int rows, int cols, double ratioX, double ratioY) {
    maxRows = rows;
    maxCols = cols;
    mapRatioX = ratioX;
    mapRatioY = ratioY;
    // Replaces the old cells, so a second call also covers everything already revealed.
    matrix.assign(static_cast<std::size_t>(rows), std::vector<std::uint8_t>(static_cast<std::size_t>(cols), 0));
}

rk::Node2D* LevelPlayer::maskGun() const { return findChildAs<rk::Node2D>("MaskGun"); }
rk::Node2D* LevelPlayer::shield() const { return findChildAs<rk::Node2D>("Shield"); }
rk::Node2D* LevelPlayer::supportImage() const { return findChildAs<rk::Node2D>("SupportImage"); }
rk::Node2D* LevelPlayer::armPepperspray() const { return findChildAs<rk::Node2D>("ArmPepperspray"); }
rk::Node2D* LevelPlayer::cameraPosition() const { return findChildAs<rk::Node2D>("CameraPosition"); }

void LevelPlayer::snapCamera() {
    // The holder can be absent, as for player 2; the snap is still counted below.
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
