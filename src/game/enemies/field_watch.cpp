// Security cameras and police drones: the light spot that sweeps, locks on and zaps, the drone's approach, bob
// and drift, and the camera's blink, alarm tint and fall.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/polygon_2d.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"
#include "game/net/remote_objects.h"
#include "game/world/world_links.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Beyond every lock threshold: the watched player is out of reach.
constexpr double kOutOfReach = 1e12;
// The farthest the spot may stand from its owner, compared as a square.
constexpr double kSpotReach = 220;

// `loseAt` lies above `lockAt` so that a lock does not flicker at the edge. With 10000 and 14000,
// a spot 110 away from its target, 12100 squared, neither gains a lock nor loses one.
struct WatchKind {
    double lockAt;       // squared spot-to-target distance that locks on
    double loseAt;       // squared distance beyond which the lock is lost
    double spotFactor;   // sweep speed factor while locked
    rk::Vec2 searchScale;
    double searchWidth;  // cone half-width while searching
};

WatchKind watchKind(bool drone, bool host) {
    if (!drone) return {10000, 14000, 6, {4, 8}, 115};
    return {host ? 10000.0 : 14000.0, host ? 14000.0 : 20000.0, 1.5, {6, 12}, 170};
}

constexpr rk::Vec2 kLockedScale{3, 6};

// Any value outside 0 to 2 shares the last diagonal, so a heading is always returned.
rk::Vec2 diagonal(std::int64_t k) {
    switch (k) {
        case 0: return {-2, -1};
        case 1: return {-2, 1};
        case 2: return {2, -1};
        default: return {2, 1};
    }
}

// Null when the child is missing and also when it has another type; watchSetUp builds its own in
// both cases.
template <class T>
T* childOf(rk::Node& n, std::string_view name) {
    return dynamic_cast<T*>(n.findChild(name));
}

}  // namespace

// Uses children that already exist under the expected names and builds the others. The tweens are
// created here in any case, and spotStage uses them without a check, so this has to run before the
// stages.
void Enemy::watchSetUp() {
    spot_ = childOf<rk::AnimatedSprite>(*this, "Camera");
    if (!spot_) {
        spot_ = emplaceChild<rk::AnimatedSprite>("Camera");
        spot_->setFrames("camera_light");
        spot_->setAnimation("light");
        spot_->setScale(enemyType == 13 ? rk::Vec2{6, 12} : rk::Vec2{4, 8});
    }
    // The alarm tint alternates with the frames of the light animation, so it is driven by this
    // signal.
    spot_->frameChanged.connect(this, "spot", [this] { _on_Camera_frame_changed(); });
    cone_ = childOf<rk::Node2D>(*this, "Polygon2D");
    if (!cone_) {
        auto* cone = emplaceChild<rk::Polygon2D>("Polygon2D");
        // Point 0 stays at the owner while spotStage moves points 1 and 2 to the two sides of the
        // spot, so their order matters.
        const rk::Vec2 points[] = {{0, 0}, {85, 0}, {-85, 0}};
        cone->setPolygon(points);
        cone->setModulate({1, 1, 1, 0.4});
        cone_ = cone;
    }
    laser_ = childOf<rk::Node2D>(*this, "laser");
    if (!laser_) {
        auto* line = emplaceChild<rk::Line2D>("laser");
        line->setWidth(3);
        line->hide();
        laser_ = line;
    }
    laserTween_ = emplaceChild<rk::Tween>("lasertween");
    camTween_ = emplaceChild<rk::Tween>("CamTween");
    scaleTween_ = emplaceChild<rk::Tween>("ScaleTween");
    if (enemyType == 13) {
        hum_ = childOf<rk::Node>(*this, "audio");
        if (!hum_) {
            auto* player = emplaceChild<rk::AudioStreamPlayer>("audio");
            player->setStream("Sounds/drone.wav");
            hum_ = player;
        }
    }
}

rk::Vec2 Enemy::spotOffset() const { return spot_ ? spot_->position() : rk::Vec2{}; }

// A status of -5 keeps drift and spotStage from drawing a random heading at once, so drone and
// spot both set off along `toward`. Mode 18 is the one drift acts on.
void Enemy::launchDrone(rk::Vec2 toward) {
    enemyDroneMovedir = toward.normalized();
    enemyDroneStatus = -5;
    enemyCameraMovedir = enemyDroneMovedir;
    enemyCameraStatus = -5;
    movementMode = 18;
}

// ---------------------------------------------------------------------------------------------------------
// The stages.

void Enemy::wallCamera(double delta) {
    if (enemyType != 14 || !spot_) return;
    // Called first because it sets the target that spotStage follows.
    const double reach = watchTarget(false);
    // The mount keeps the spot on its side of the wall.
    rk::Vec2 off = spot_->position();
    // A spot exactly at the mount has no angle, so the last one is kept.
    if (off != rk::Vec2{}) deg = rk::angleDegrees(off);
    const std::string mount = support_ ? support_->animation() : std::string("box");
    if (mount == "right" || mount == "left") {
        const bool right = mount == "right";
        // Turns the spot's angle into the sprite's rotation: 45 degrees on a "right" mount gives
        // -5, and 135 on a "left" one gives 25.
        deg -= right ? 50 : 110;
        // A spot past the wall goes back to the edge and its heading is mirrored, so the sweep
        // bounces off.
        if (right ? off.x < 0 : off.x > 0) off.x = 0, enemyCameraMovedir.x = -enemyCameraMovedir.x;
        if (off.y < 0) off.y = 0, enemyCameraMovedir.y = -enemyCameraMovedir.y;
        // Stored before spotStage runs, which reads the position from the node again.
        spot_->setPosition(off);
        if (sprite_) sprite_->setRotationDegrees(deg);
    }
    spotStage(delta, reach, false);
}

// Covers the range from 40000 up, where droneStage stops approaching, so the figure has to match
// in both. The status drawn is not 0, which keeps the heading until something resets it.
void Enemy::drift(double delta) {
    if (movementMode != 18 || !(distanceToPlayer >= 40000)) return;
    if (enemyDroneStatus == 0) {
        enemyDroneMovedir = diagonal(rk::roundDraw(random(), 0, 3));
        enemyDroneStatus = rk::randReal(random(), -10, -2);
    }
    direction = enemyDroneMovedir * (delta * enemySpeed);
}

void Enemy::droneStage(double delta) {
    if (enemyType != 13 || !spot_) return;
    const double reach = watchTarget(true);
    // Approach.
    if (target() && distanceToPlayer < 40000) {
        if (auto* hum = dynamic_cast<rk::AudioStreamPlayer*>(hum_); hum && !hum->playing()) hum->play();
        // From 16000 down `direction` is left alone, so the drone does not press right onto its
        // target.
        if (distanceToPlayer > 16000 && !targetHidden()) direction = (targetPosition() - position()).normalized() * enemySpeed;
    }
    // The bob.
    if (bannerHolder1Z == 0) bannerHolder1Z = rk::randChance(random(), 0.5) ? 1 : -1;
    // `bannerHolder1Z` is the bob's counter: its sign is the direction and its size the progress.
    // It runs from 1 to past 80, jumps to -1 and runs the other way, which moves the picture by
    // about 8 each time.
    const double step = delta * enemySpeed;
    if (sprite_) {
        rk::Vec2 o = sprite_->offset();
        o.y += bannerHolder1Z > 0 ? 0.1 * step : -0.1 * step;
        sprite_->setOffset(o);
    }
    bannerHolder1Z += bannerHolder1Z > 0 ? step : -step;
    if (bannerHolder1Z > 80) bannerHolder1Z = -1;
    if (bannerHolder1Z < -80) bannerHolder1Z = 1;
    spotStage(delta, reach, true);
}

// Chooses the target and returns its squared distance from the light spot, not from the owner.
// Hidden targets yield kOutOfReach, which no lock threshold can meet.
double Enemy::watchTarget(bool drone) {
    const rk::Vec2 spotAt = position() + spotOffset();
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = playernode2();
    auto aimAt = [&](rk::Node2D* who, TargetType type, std::int64_t targetting) {
        theTarget = who;
        targetType = type;
        enemyTargetting = targetting;
    };
    if (master_->TwoPlayerMode != 0 && p1 && p2) {
        const double d1 = p1->position().distanceSquaredTo(spotAt);
        const double d2 = p2->position().distanceSquaredTo(spotAt);
        // Player 1 has to be strictly nearer and not hidden; otherwise player 2 is watched.
        if (d1 < d2 && p1->isHidden == 0) {
            aimAt(p1, TargetType::Player, -1);
            return d1;
        }
        aimAt(p2, TargetType::Player2, -3);
        return p2->isHidden != 0 ? kOutOfReach : d2;
    }
    if (connectionType() == 1) {
        // The starting value also limits the search to about 3162 units from the spot.
        double best = 9999999;
        bool found = false;
        EnemyLinks& links = this->links();
        for (const PlayerRecordView& r : links.playerRecords()) {
            const double d = r.position.distanceSquaredTo(spotAt);
            if (!(d < best)) continue;
            if (r.id == 1) {
                if (!p1 || p1->isDead != 0 || p1->isHidden != 0) continue;
                aimAt(p1, TargetType::Player, -1);
            } else {
                rk::Node2D* avatar = links.avatar(r.id);
                if (!avatar) continue;
                if (auto* a = dynamic_cast<RemoteAvatar*>(avatar); a && (a->isHidden != 0 || a->deathStatus != 0)) continue;
                aimAt(avatar, TargetType::NPC, static_cast<std::int64_t>(avatar->instanceId()));
            }
            // Lowered only after a record has passed the checks, so a hidden player close by does
            // not shut out a visible one farther off.
            best = d;
            found = true;
        }
        if (!found) {
            if (!p1) return kOutOfReach;
            aimAt(p1, TargetType::Player, -1);
            best = p1->isHidden != 0 ? kOutOfReach : p1->position().distanceSquaredTo(spotAt);
        }
        // Measured again from the target itself, whose position may differ from the one in its
        // record.
        if (drone && target() && !targetHidden()) best = targetPosition().distanceSquaredTo(spotAt);
        return best;
    }
    // Any other connection keeps the target already set and only measures it.
    if (!target() || targetHidden()) return kOutOfReach;
    return targetPosition().distanceSquaredTo(spotAt);
}

// `enemyCameraStatus` holds the state: 0 starts a sweep, a negative value is the time left in it,
// and a positive one means locked. Locking comes last, so the spot begins to follow on the next
// call.
void Enemy::spotStage(double delta, double reach, bool drone) {
    const bool host = connectionType() == 1;
    const WatchKind kind = watchKind(drone, host);
    const std::int64_t id = static_cast<std::int64_t>(instanceId());
    rk::Vec2 off = spot_->position();
    const rk::Vec2 spotAt = position() + off;
    // Start a sweep, search, or follow the locked target.
    if (enemyCameraStatus == 0) {
        if (!camTween_->isActive()) {
            if (drone) camTween_->removeAll();
            // Only the first fade is set up here; swapCameraRates then books each following one
            // itself.
            camTween_->interpolateAlpha(spot_, 1, 0.5, 1);
            camTween_->interpolateCallback(this, 1, "blink", [this] { swapCameraRates(); });
            camTween_->start();
        }
        enemyCameraStatus = rk::randReal(random(), -10, -2);
        enemyCameraMovedir = diagonal(rk::randInt(random(), 0, 3));
    } else if (enemyCameraStatus < 0) {
        // Zeroed throughout the search, so a zap needs more than two seconds of unbroken lock.
        bannerHolder2Z = 0;
        if (off.lengthSquared() > kSpotReach * kSpotReach) {
            enemyCameraMovedir = -enemyCameraMovedir;
            enemyCameraStatus *= 2;
        }
        enemyCameraStatus += delta;
        // The overshoot has to be cut off, because a positive value means locked: -0.01 plus a
        // `delta` of 0.016 would otherwise start following a target without a lock.
        if (enemyCameraStatus > 0) enemyCameraStatus = 0;
    }
    if (enemyCameraStatus > 0) {
        bannerHolder2Z += delta;
        if (bannerHolder2Z > 2) {
            bannerHolder2Z = 0;
            zap();
        }
        const rk::Vec2 toTarget = (targetPosition() - spotAt).normalized();
        // Within 40 units the spot rests, which avoids jitter around the target.
        if (reach < 1600) {
            enemyCameraMovedir = {};
        } else {
            enemyCameraMovedir = toTarget * kind.spotFactor;
            if (drone) direction = toTarget * enemySpeed;
        }
        const double lose = drone ? reach : targetPosition().distanceSquaredTo(spotAt);
        // While the scale tween runs the lock cannot be dropped, so shrinking and growing do not
        // cut into each other.
        if (!scaleTween_->isActive() && (lose > kind.loseAt || !target())) {
            enemyCameraStatus = 0;
            cone_->setModulate({1, 1, 1, 0.4});
            spot_->setModulate({1, 1, 1, 1});
            enemyCameraMovedir = {};
            spot_->stop();
            setSpotScale(kLockedScale, kind.searchScale);
            if (host) master_->network().appendEvent(Json{{"a", "da"}, {"t", 2}, {"i", id}});
            _on_Camera_frame_changed();
            camTween_->setSpeedScale(1);
        }
    }
    // Move the spot within its reach.
    off += enemyCameraMovedir * (delta * enemySpeed / 3);
    if (off.lengthSquared() > kSpotReach * kSpotReach) {
        off = off.normalized() * kSpotReach;
        // A sweep turns back at the rim, while a locked spot stays there and keeps aiming.
        if (enemyCameraStatus < 0) enemyCameraMovedir = -enemyCameraMovedir;
    }
    spot_->setPosition(off);
    // The cone.
    if (auto* cone = dynamic_cast<rk::Polygon2D*>(cone_)) {
        const double w = enemyCameraStatus < 0 ? kind.searchWidth : 85;
        if (cone->polygon().size() >= 3) {
            cone->setPoint(1, off + rk::Vec2{w, 0});
            cone->setPoint(2, off - rk::Vec2{w, 0});
        }
    }
    // Lock on.
    if (!scaleTween_->isActive() && reach < kind.lockAt && enemyCameraStatus != 1) {
        // Set before the frame handler is called, since that ignores any state not above 0 and the
        // first tint would be missed.
        enemyCameraStatus = 1;
        _on_Camera_frame_changed();
        spot_->play();
        setSpotScale(kind.searchScale, kLockedScale);
        // swapCameraRates also reads this value, and at 3 it picks the shorter fades.
        camTween_->setSpeedScale(3);
        if (host) master_->network().appendEvent(Json{{"a", "da"}, {"t", 1}, {"i", id}});
    }
}

// spotStage tests this tween before it locks or lets go, so its 0.16 seconds also space out those
// changes.
void Enemy::setSpotScale(rk::Vec2 from, rk::Vec2 to) {
    scaleTween_->removeAll();
    scaleTween_->interpolateScale(spot_, from, to, 0.16);
    scaleTween_->start();
}

void Enemy::zap() {
    rk::Node2D* t = target();
    if (!t) return;
    // Relative to the owner, because the laser is its child and starts at {0, 0}.
    const rk::Vec2 to = t->position() - position();
    if (connectionType() == 1) {
        master_->network().appendEvent(Json{{"a", "da"}, {"t", 3}, {"w", t->name()},
                                            {"i", static_cast<std::int64_t>(instanceId())},
                                            {"x", rk::wholeTowardZero(to.x)}, {"y", rk::wholeTowardZero(to.y)}});
    }
    WorldLinks world;
    world.bind(*this);
    world.startZap();
    if (onScreen(position())) playSound("laser");
    if (auto* line = dynamic_cast<rk::Line2D*>(laser_)) {
        const rk::Vec2 points[] = {{0, 0}, to};
        line->setPoints(points);
        line->show();
        laserTween_->removeAll();
        laserTween_->interpolateModulate(line, {1, 0, 0, 0}, {1, 1, 1, 1}, 0.16);
        // Held as a NodeRef because the target may be gone by the time the beam lands 0.16 seconds
        // later; zapLands accepts null.
        rk::NodeRef<rk::Node2D> aimed = t;
        laserTween_->interpolateCallback(this, 0.16, "zap", [this, aimed] { zapLands(aimed.get()); });
        laserTween_->start();
    } else {
        zapLands(t);
    }
}

// The hit and the beam are separate: without a target nothing is hit, but the line still fades out
// and hides.
void Enemy::zapLands(rk::Node2D* t) {
    if (t) {
        if (auto* lp = dynamic_cast<LevelPlayer*>(t); lp && (lp->name() == "Player" || lp->name() == "Player2")) {
            links().gotHit(*lp, "laser", this);
        } else if (auto* hit = dynamic_cast<Shootable*>(t)) {
            hit->gotShot("laser", (t->position() - position()).normalized(), static_cast<AttackerCode>(instanceId()));
        }
    }
    if (auto* line = dynamic_cast<rk::Line2D*>(laser_); line && laserTween_) {
        laserTween_->removeAll();
        laserTween_->interpolateModulate(line, {1, 1, 1, 1}, {1, 0, 0, 0}, 0.16);
        laserTween_->interpolateCallback(this, 0.16, "hide", [line] { line->hide(); });
        laserTween_->start();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The camera light's blink, alarm tint and fall.

void Enemy::swapCameraRates() {
    if (!spot_ || !camTween_) return;
    const double half = camTween_->speedScale() == 3 ? 0.25 : 0.5;
    // The current alpha tells which half comes next, with a tolerance because a tween may not end
    // on exactly 0.5.
    const bool dim = std::abs(spot_->modulate().a - 0.5) < 0.01;
    camTween_->removeAll();
    camTween_->interpolateAlpha(spot_, dim ? 0.5 : 1, dim ? 1 : 0.5, half);
    camTween_->interpolateCallback(this, half, "blink", [this] { swapCameraRates(); });
    camTween_->start();
}

void Enemy::_on_Camera_frame_changed() {
    if (!(enemyCameraStatus > 0) || !spot_) return;
    // The alpha is carried over because the blink is fading it; a fixed value would make the light
    // jump.
    const double a = spot_->modulate().a;
    if (spot_->frame() == 0) {
        spot_->setModulate({1, 0.4, 0.4, a});
        if (cone_) cone_->setModulate({1, 0.4, 0.4, 0.4});
    } else {
        if (cone_) cone_->setModulate({0.4, 0.4, 1, 0.4});
        spot_->setModulate({0.4, 0.4, 1, a});
    }
}

void Enemy::cameraDie() {
    EnemyLinks& links = this->links();
    // No support counts as not being a box, so the code after the early return can use `support_`
    // unchecked.
    const bool box = support_ && support_->animation() == "box";
    if (!box) {
        startTimer(flickerTimer_, 0.8);
        for (int i = 0; i < 20; ++i) links.shard(*this, "random", position() + rk::Vec2{0, 80});
        return;
    }
    if (sprite_) sprite_->setAnimation("none");
    startTimer(flickerTimer_, 0.35);
    // The blink has to go first, as the same tween now plays the fall and a pending callback would
    // clear it.
    if (camTween_) camTween_->removeAll();
    // Kept because the node itself moves down by 116, while the shards should burst from where the
    // camera hung.
    const rk::Vec2 was = position();
    setPosition(was + rk::Vec2{0, 116});
    support_->setPosition({support_->position().x, -50});
    support_->setOffset({support_->offset().x, -50});
    if (camTween_) {
        camTween_->interpolateRotationDegrees(support_, 0, 90, 0.5, rk::Transition::Bounce, rk::Ease::Out);
        camTween_->start();
    }
    for (int i = 0; i < 20; ++i) links.shard(*this, "random", was);
}

}  // namespace game
