// The tree ripper's stage and saw, and the dark boss's taunts.
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/machines_links.h"
#include "game/enemies/machines_rules.h"
#include "game/level/main_game.h"
#include "game/world/tree.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;
using namespace machines;

// The dark boss's taunts.
constexpr const char* kTaunts[11] = {
    "Taxes are theft.\nTheft is a business model.\nI am a business.",
    "Your rent is going up.\nCall it the freedom\nsurcharge.",
    "Healthcare is a privilege.\nSo is breathing.\nPremium tier only.",
    "I didn't lose the vote.\nThe voters lost\nmy trust.",
    "Trickle down is real.\nI trickle.\nYou are down.",
    "Unions? I prefer\nthe loneliness of\nat-will employment.",
    "I donated to both\nparties. Democracy\nis my subscription.",
    "The climate is fine.\nMy bunker has\nexcellent air.",
    "Free speech means\nI buy the\nmegaphone.",
    "Thoughts and prayers\nare fully\ntax-deductible.",
    "Law and order!\nI write the laws.\nYou take the orders.",
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The tree ripper.

void Enemy::ripperChoose() {
    // The nearest standing tree that is not a flower and was not given up on.
    rk::Node2D* best = nullptr;
    double bestD = 0;
    // Trees are held by id, so one that has been freed fails the lookup or the cast and is passed
    // over. The distance test is strict: of two equally near trees the first in the list wins.
    for (const InstanceId id : master_->objTrees) {
        bool givenUp = false;
        for (std::uint64_t g : ripperGivenUp) givenUp = givenUp || g == id;
        if (givenUp) continue;
        auto* node = dynamic_cast<rk::Node2D*>(rk::instanceFromId(id));
        auto* tree = dynamic_cast<Tree*>(node);
        if (!tree || tree->status < 0 || tree->isFlower()) continue;
        const double dd = position().distanceSquaredTo(node->position());
        if (!best || dd < bestD) best = node, bestD = dd;
    }
    if (!best) {
        // treeRipper has no branch for 160, so the ripper neither drives nor chooses again until
        // other code changes the mode.
        movementMode = 160;
        return;
    }
    ripperTree = best;
    movementMode = 159;
    ripperStuckAt = position();
    ripperStuckClock = 0;
}

// The errand runs as modes: 59 chooses, 159 drives to the tree, 161 saws, and stopCutting goes
// back to 59. The mode at entry is kept, so a call that drops its tree leaves the next choice to
// the following call.
void Enemy::treeRipper(double delta) {
    if (enemyType != 59 || isStunned != 0) return;
    const int startMode = movementMode;
    // The engine drones near its target.
    if (target() && distanceToPlayer < 80000 && audio_ && !audio_->playing()) {
        playOn(audio_, "Sounds/newsounds/ripper - engine.wav");
    }
    rk::Node2D* node = ripperTree.get();
    auto* tree = dynamic_cast<Tree*>(node);
    // Driving to the tree.
    if (movementMode == 159 && tree) {
        ripperStuckClock += delta;
        if (ripperStuckClock > 10) {
            // After each ten seconds of driving the ripper must be at least 100 px (10000 squared)
            // from its last checkpoint, or the tree joins the list that ripperChoose skips.
            if (position().distanceSquaredTo(ripperStuckAt) < 10000) {
                ripperGivenUp.push_back(node->instanceId());
                movementMode = 59;
            } else {
                ripperStuckAt = position();
            }
            ripperStuckClock = 0;
        }
        direction = (node->position() - position()).normalized() * enemySpeed;
        // Halved after the speed is applied: at speed 60 a straight climb gives 30, while sideways
        // motion keeps the full 60.
        direction.y *= 0.5;
        if (tree->status < 0) movementMode = 59;
        if (movementMode != 161 && tree->status >= 0 && position().distanceSquaredTo(node->position()) < 2500) {
            movementMode = 161;
            startCutting();
        }
    }
    // Sawing.
    if (movementMode == 161 && tree) {
        if (tree->status < 0) {
            stopCutting();
        } else if (onScreen(position())) {
            ripperChipClock += delta;
            if (ripperChipClock >= 0.15) {
                // Restarting at a random value below zero makes the bursts uneven: the next one
                // comes after 0.15 to 0.65 s.
                ripperChipClock = rk::randReal(random(), -0.5, 0);
                for (int i = 0; i < 2; ++i) {
                    const rk::Vec2 at{rk::randReal(random(), -25, 25), rk::randReal(random(), -25, 25)};
                    links().shard(*this, "tree", node->position() + at);
                }
            }
        }
    }
    // A tree that is gone ends the errand.
    if ((movementMode == 159 || movementMode == 161) && !tree) stopCutting();
    // Choosing, in a frame that began choosing.
    if (startMode == 59 && movementMode == 59 && master_) ripperChoose();
}

// Turns the arm for 0.7 s and then starts the tree's cut through endCutting; the ctimer brings the
// blade in earlier, at 0.3 s. Without an arm or its tween nothing is started.
void Enemy::startCutting() {
    if (!arm_ || !armTween_) return;
    armTween_->removeAll();
    const double angle = arm_->flipH() ? -90 : 90;
    if (rk::Node2D* tree = ripperTree.get()) {
        hostEvent(*this, Json{{"a", "rp"}, {"w", 1}, {"f", angle}, {"i", nameNumber()}, {"e", idOf(*tree)}});
    }
    armTween_->interpolateRotationDegrees(arm_, arm_->rotationDegrees(), angle, 0.7, rk::Transition::Quad, rk::Ease::Out);
    armTween_->interpolateCallback(this, 0.7, "cut", [this] { endCutting(); });
    armTween_->start();
    startTimer(ctimer_, 0.3);
    if (onScreen(position())) playOn(rip_, "Sounds/newsounds/ripper - saw.wav");
    arm_->setSpeedScale(3);
}

// Skips the choice and the drive. The tree is set first because the other overload reads it, and
// the blade timer later looks for mode 161.
void Enemy::startCutting(Tree& tree) {
    ripperTree = &tree;
    movementMode = 161;
    startCutting();
}

// The cut begins here, once the arm has swung. The tree is looked up again since it may have gone
// meanwhile. With the ripper at x 140, a tree at 100 gets -1 and one at 140 or beyond gets 1.
void Enemy::endCutting() {
    rk::Node2D* node = ripperTree.get();
    if (auto* tree = dynamic_cast<Tree*>(node)) tree->startCut(node->position().x < position().x ? -1 : 1);
}

void Enemy::stopCutting() {
    movementMode = 59;
    // A standing tree is no longer being sawn; a felled one is left to fall (stopping it would stand it up again).
    if (auto* tree = dynamic_cast<Tree*>(ripperTree.get()); tree && tree->status >= 0) {
        tree->stopCut();
        tree->status = 0;
    }
    hostEvent(*this, Json{{"a", "rp"}, {"w", 2}, {"i", nameNumber()}});
    if (arm_ && armTween_) {
        // This also drops a cut callback still waiting, so a saw stopped within its first 0.7 s
        // does not start cutting afterwards.
        armTween_->removeAll();
        armTween_->interpolateRotationDegrees(arm_, arm_->rotationDegrees(), 0, 0.7, rk::Transition::Quad, rk::Ease::Out);
        armTween_->start();
        arm_->setSpeedScale(1);
    }
    startTimer(ctimer_, 0.4);
    if (rip_) rip_->stop();
}

void Enemy::_on_ctimer_timeout() {
    // One timer serves start and stop: the mode at the moment it fires decides, so a cut called
    // off in the meantime leaves the blade disabled.
    if (blade_) blade_->setDisabled(movementMode != 161);
}

void Enemy::_on_bullet_body_entered(rk::Node* body) {
    if (!body || isStunned != 0 || !master_) return;
    if (connectionType() == 0 && master_->enteredPasswordReal == 1) return;
    const std::string& n = body->name();
    if (auto* player = dynamic_cast<LevelPlayer*>(body); player && (n == "Player" || n == "Player2")) {
        links().gotHit(*player, "punch", this);
        return;
    }
    if (Enemy* unit = asEnemy(body)) {
        const bool unitName = std::string_view(n).starts_with("Enemy") || std::string_view(n).starts_with("NPC");
        const int k = unit->enemyType;
        // Other rippers (59), riot trucks (55) and tanks (60) are spared, as is the ripper itself.
        if (unitName && unit != this && k != 59 && k != 55 && k != 60) unit->gotShot("punch", {}, attacker::kNoSource);
        return;
    }
    // A remote player's avatar on the host.
    if (std::string_view(n).starts_with("Player_")) {
        if (auto* s = dynamic_cast<Shootable*>(body)) s->gotShot("punch", {}, attacker::kNoSource);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The dark boss's taunts.

void Enemy::_on_Phrases_timeout() {
    if (phrases_) phrases_->start(rk::randReal(random(), 8, 12));
    // Drawn by rounding from 1 to 12: the first taunt at half weight, the last at one and a half.
    const auto k = std::min<std::int64_t>(rk::roundDraw(random(), 1, 12), 11);
    // The draw counts from 1 and the table from 0, so a 12, already lowered to 11, reads index 10,
    // the last taunt.
    links().feedAdd(*this, "quote", std::string("corvath//") + kTaunts[k - 1]);
}

}  // namespace game
