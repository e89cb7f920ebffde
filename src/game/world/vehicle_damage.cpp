// Car: hits, the flower-bomb freeze, torching with its blast, credit and police heat, and removal.
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "game/level/main_game.h"
#include "game/player/contact_reads.h"
#include "game/player/player.h"
#include "game/world/prop_support.h"
#include "game/world/vehicle_prop.h"

namespace game {

namespace {

// Health starts at 100 and a vehicle counts as burnt only below 0, so one explosion is enough (100
// - 181 = -81) while ordinary hits take three: 50, 0, then -50.
constexpr int kExplodeDamage = 181;
constexpr int kHitDamage = 50;

}  // namespace

void Car::gotShot(std::string_view byWhat, bool shouldSend, AttackerCode byWho) {
    // A burnt vehicle ignores further hits, so torch() runs at most once and its credit and heat
    // are not counted twice.
    if (burnt()) return;
    const NetRole role = links_.role();
    if (byWhat == hit::kExplode) {
        health -= kExplodeDamage;
    } else if (byWhat == hit::kFlowerbomb) {
        // The stun makes process() return early, so the vehicle stands still from here on, yet
        // later hits still lower its health and can burn it.
        isStunned = 1;
        if (role != NetRole::Client) deathTimer_->start(kDeathTime);
        sprite_->setModulate({3, 3.8, 1.5, 1});
        sprite_->stop();
    } else {
        health -= kHitDamage;
    }
    // Taken after the damage, so the message carries the result of this hit and not the state
    // before it.
    const int dead = burnt() ? 1 : 0;
    if (shouldSend) {
        if (role == NetRole::Client) {
            requestHost(links_, *this, "Car_", "h_c", {{"b", std::string(byWhat)}, {"d", dead}});
        } else if (role == NetRole::Host) {
            links_.appendEvent(
                {{"a", "hc"}, {"i", instanceId()}, {"b", std::string(byWhat)}, {"d", dead}, {"w", byWho}});
        }
    }
    if (burnt()) {
        // Only the machine whose player did it credits the burn: a client its own hits (the host's word on
        // another's comes unsent), the host all but a client's (credited to that client's record).
        const bool ownHit = role == NetRole::Offline  ? true
                            : role == NetRole::Client ? shouldSend
                                                      : !attacker::isClientPeerId(byWho) && !attacker::isClientThrow(byWho);
        torch(ownHit);
    } else {
        flash({10, 10, 10, 1});
        links_.playSoundOnScreen("shieldhit", position());
    }
    // A frozen vehicle skips the flash, whose second half would tween the freeze tint back to
    // white.
    if (isStunned != 0) return;
    tween_->interpolateModulate(sprite_, restColour_, flashColour_, 0.05, rk::Transition::Quad, rk::Ease::Out);
    tween_->interpolateCallback(this, 0.05, "flashBack", [this] {
        tween_->interpolateModulate(sprite_, flashColour_, restColour_, 0.05, rk::Transition::Quad, rk::Ease::Out);
        tween_->start();
    });
    tween_->start();
}

// Only stores the colours; the tween in gotShot() reads them afterwards, so this has to run first.
void Car::flash(const rk::Color& to) {
    restColour_ = {1, 1, 1, 1};
    flashColour_ = to;
}

void Car::torch(bool creditHere) {
    const NetRole role = links_.role();
    // A client starts no timer of its own: the host's timer ends in deleteIt(), which announces
    // the removal.
    if (role != NetRole::Client) deathTimer_->start(kDeathTime);
    if (carType == 26 || carType == 28) disableCollision(true);
    links_.small_shake();
    links_.playSoundOnScreen("carexplode", position());
    links_.illegal(position());
    LevelPlayer* p1 = links_.player(1);
    if (creditHere && !links_.twoPlayerMode() && p1) {
        if (isVostrelVehicle()) {
            ++p1->statsVostrelCarsTorched;
        } else {
            ++p1->statsNonVostrelCarsTorched;
        }
    }
    // Heat does not depend on creditHere. A status with no further step, such as 3, comes back
    // unchanged and leaves the HUD and the timer alone.
    if ((carType == 8 || carType == 9) && p1) {
        const int raised = raisedPoliceStatus(p1->policeStatus);
        if (raised != p1->policeStatus) {
            p1->policeStatus = raised;
            if (links_.level()) links_.level()->updateHUD();
            if (auto* player = dynamic_cast<Player*>(p1)) {
                if (rk::Timer* pig = player->timer("PigTimer")) pig->start();
            }
        }
    }
    sprite_->setAnimation(burntAnimation(sprite_->animation()));
    sprite_->play();
    sticker_->hide();
    flash({10, 1, 1, 1});
    // The jump: up in 0.35 s, and from 0.05 s a bounce back down over the same time.
    const double base = startoffsety;
    // Kind 8 has a base of 10, so its sprite goes from 10 to -10 and back. The two halves overlap
    // in time, and each runs on its own tween.
    jumpTween_->interpolatePositionY(sprite_, base, base - 20, 0.35, rk::Transition::Expo, rk::Ease::Out);
    tween_->interpolatePositionY(sprite_, base - 20, base, 0.35, rk::Transition::Bounce, rk::Ease::Out, 0.05);
    jumpTween_->start();
    // Needed here because gotShot() returns before its own start() when the vehicle is frozen.
    tween_->start();
    if (MainGame* level = links_.level()) {
        std::unique_ptr<rk::Node> blast = level->library().get("ExplosionBigger").instance();
        if (auto* n2 = dynamic_cast<rk::Node2D*>(blast.get())) n2->setPosition(position());
        const AttackerCode code = role == NetRole::Client ? attacker::kOwnOnClient
                                  : role == NetRole::Host ? attacker::kHostPlayer
                                                          : attacker::kSinglePlayer;
        // Kind and attacker code are set before the blast enters the tree. Without a portal the
        // unique_ptr destroys it unused.
        if (auto* setup = dynamic_cast<BiggerBlastSetup*>(blast.get())) setup->setBiggerBlast(carType, code);
        if (blast && links_.portal()) links_.portal()->addChildNodeDeferred(std::move(blast));
    }
}

void Car::deleteIt() {
    if (links_.role() == NetRole::Host) {
        // The record goes as well as the node, under the same instance id that the hit and removal
        // events carry.
        dropRecord(links_.level(), LateJoinList::totalCars, static_cast<std::int64_t>(instanceId()));
        links_.appendEvent({{"a", "cx"}, {"i", instanceId()}});
    }
    queueFree();
}

}  // namespace game
