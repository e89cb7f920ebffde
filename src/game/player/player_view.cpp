// How the player moves and is seen: the fog reveal, the camera lead, the stun stop, the facing and walk pose, the
// push after a hit and the megaphone pose.
#include <algorithm>

#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/camera_2d.h"
#include "engine/render/sprite.h"
#include "game/player/fog_reveal.h"
#include "game/player/player.h"
#include "game/player/player_angles.h"
#include "game/player/vehicle_drive.h"

namespace game {

void Player::fogReveal() {
    tileX = fogCell(position().x, mapRatioX);
    tileY = fogCell(position().y, mapRatioY);
    // Everything below runs only when the player enters another fog cell, including the story's
    // fires on levels 6 and 15. The old cell is stored after the reveal, so a cell is handled once
    // per entry.
    if (tileX == oldTileX && tileY == oldTileY) return;
    const int lvl = level().whatLevel();
    if (lvl == 6 || lvl == 15) story().doFires(*this);
    revealFogAround(matrix, maxRows, maxCols, tileX, tileY);
    oldTileX = tileX;
    oldTileY = tileY;
    if (level().mapMenuVisible()) level().redrawFog();
}

void Player::cameraLead() {
    rk::Node2D* holder = cameraPosition();
    if (!twoPlayers()) {
        if (isDead != 0) {
            if (holder) holder->setPosition({});
            velocity = {};
        } else if (holder) {
            if (isCart == 0) {
                holder->setPosition(velocity * 70);
            } else {
                // In a vehicle the lead follows the heading, up to 100 px at a lastVelocity as
                // long as `speed`; at half of that it is 50 px. `speed` must not be zero here.
                holder->setPosition(unitAt(cartDeg) * (100 * (lastVelocity.length() / speed)));
            }
        }
        return;
    }
    // Two players: only player 1 has the camera, which shows both.
    if (whichPlayer == 2 || !holder) return;
    Player* two = level().playernode2();
    const bool twoAlive = two && two->isDead == 0;
    if (isDead == 0 && !twoAlive) {
        holder->setPosition(velocity * 90);
    } else if (isDead != 0 && twoAlive) {
        // The holder's position is relative to player 1, so player 1's own position is subtracted
        // to put the view on player 2.
        holder->setPosition(two->position() - position() + two->velocity.normalized() * 90);
    } else if (isDead == 0 && twoAlive) {
        // The midpoint, again relative to player 1: with the players at x 100 and 300 it is 200,
        // which makes the offset 100. If both are dead, the holder stays where it was.
        holder->setPosition((position() + two->position()) * 0.5 - position());
    }
}

void Player::stun() {
    velocity = {};
    // With two players the camera is shared, so one player's stun must not recentre it.
    if (twoPlayers()) return;
    if (rk::Node2D* holder = cameraPosition()) holder->setPosition({});
    if (rk::Camera2D* cam = camera()) cam->setPosition({});
}

void Player::facing() {
    // The arms follow the walk unless firing; a throw held on the gamepad keeps facing the reticle.
    if (isFiring == 0) {
        gunRotation = velocity.angleDegrees();
        if (throwOverride == -1 && wasGamepadPressed && isReticleThrow(weaponEquipped)) {
            gunRotation = weaponTarget->position().angleDegrees();
        }
    }
    WalkPose pose;
    if (mousePressed == 1) {
        deg = velocity.angleDegrees();
        pose = stickWalkPose(deg);
    } else {
        // Keys give a direction only, so it is cut to length 1 and a diagonal is no faster than a
        // straight walk. The stick branch keeps its length, and with it a slower walk.
        velocity = velocity.normalized();
        deg = velocity.angleDegrees();
        pose = keyWalkPose(velocity.x, velocity.y);
    }
    legs_animation = pose.legs;
    legs_flip_h = pose.flipped;
    head_animation = pose.head;
    head_flip_h = pose.flipped;
    // Scaled only after the pose is chosen, because keyWalkPose is given the unit direction. The
    // velocity must come in unscaled on each call, or the stick's speed would be multiplied again.
    velocity *= speed;
    lastVelocity = velocity;
}

// Twice the walking speed, however long setDirection is.
void Player::push() { velocity = setDirection.normalized() * (2 * speed); }

void Player::megaphonePose() {
    // The swing stops at 80 degrees and is mirrored by side: a megaphoneRotation of 95 gives 80
    // when aiming left and -80 when aiming right. Exactly 90 or -90 counts as right.
    const double swing = std::min(megaphoneRotation, 80.0);
    if (gunRotation > 90 || gunRotation < -90) {
        SupportImage->setPosition({-15, -10});
        SupportImage->setFlipH(false);
        SupportImage->setRotationDegrees(swing);
    } else {
        SupportImage->setPosition({15, -10});
        SupportImage->setFlipH(true);
        SupportImage->setRotationDegrees(-swing);
    }
}

}  // namespace game
