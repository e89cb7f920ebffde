// EnemyReplica's hits, deaths, blink and death timers, hit flash, zombification and the ends of its animations:
// the host decides all of these; the replica only shows them.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/level/feed.h"
#include "game/level/level_player.h"
#include "game/level/level_random.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/replicas/enemy_replica.h"
#include "game/net/network.h"
#include "game/replicas/replica_facing.h"
#include "game/world/bullet.h"
#include "game/world/shell.h"
#include "game/world/tree.h"
#include "game/world/world_links.h"

namespace game {
namespace {

bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Takes the result of findChild as it is: a dynamic_cast of null gives null, so a scene without
// that child is skipped.
void showNode(rk::Node* n, bool shown) {
    if (auto* c = dynamic_cast<rk::CanvasItem*>(n)) c->setVisible(shown);
}

// Changes the first match only, and returns the text unchanged when there is none, so callers need
// not test for the part beforehand.
std::string replaced(std::string s, std::string_view from, std::string_view to) {
    if (auto at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

// A health of 0 is the marker for "no value given", which makes the longer form subtract a fixed
// amount instead.
void EnemyReplica::gotShot(std::string_view byWhat, rk::Vec2 pushDir, AttackerCode byWho) {
    gotShot(byWhat, pushDir, byWho, 0);
}

// Only kind 100 struck by "brickreal" reacts; every other hit returns before anything changes. The
// push direction and the attacker are accepted but not used.
void EnemyReplica::gotShot(std::string_view byWhat, rk::Vec2, AttackerCode, double setHealth) {
    if (enemyType != 100 || byWhat != "brickreal") return;
    doTween("punch");
    if (setHealth != 0) {
        // A nonzero value replaces the health rather than being subtracted from it. The clamp
        // comes before the cast because converting a double outside the range of int is undefined.
        enemyHealth = static_cast<int>(std::clamp(setHealth, -1000.0, 100000.0));
    } else {
        enemyHealth = std::max(0, enemyHealth - 100);
    }
    // The lean grows as health drops: at 600 it is 44 - 43.99, almost upright, at 300 about 22
    // degrees, and at 0 the full 44.
    if (bannerType > 102) setRotationDegrees(44 - enemyHealth / 13.64);
}

// Sets only the first wait. _on_flickerTimer_timeout rearms the same timer with 0.1 on each run,
// so blinking goes on until flicker_ is stopped or the replica is gone.
void EnemyReplica::blinkAfter(double t) {
    if (flicker_) flicker_->start(t);
}

// The freeing itself is in _on_deathTimer_timeout, which spares the replica while isAppearing is 1
// or 2. Calling this again replaces the wait instead of adding a second one.
void EnemyReplica::freeAfter(double t) {
    if (death_) death_->start(t);
}

// The blast goes under the parent, not under the replica, so it can outlast it; sharing that
// parent is also why position() can be copied directly. The kShowOnly code marks it as a picture
// without an attacker of its own.
void EnemyReplica::deathBlast(int sizeCode) {
    rk::Node* port = parent();
    if (!port || !masternode_) return;
    std::unique_ptr<rk::Node> blast = masternode_->library().get("ExplosionBigger").instance();
    auto* b = dynamic_cast<rk::Node2D*>(blast.get());
    if (!b) return;
    b->setPosition(position());
    if (auto* setup = dynamic_cast<BiggerBlastSetup*>(blast.get())) setup->setBiggerBlast(sizeCode, attacker::kShowOnly);
    port->addChildNodeDeferred(std::move(blast));
}

// The offset function is called once for each piece, so every shard gets its own random draw. An
// empty kind leaves the shard as its scene made it.
void EnemyReplica::scatter(int n, std::string_view kind, const std::function<rk::Vec2(rk::RandomSource&)>& offset) {
    rk::Node* port = parent();
    if (!port || !masternode_ || !masternode_->library().has("shard")) return;
    const PreparedScene shard = masternode_->library().get("shard");
    rk::RandomSource& rnd = levelRandom(*this);
    for (int k = 0; k < n; ++k) {
        std::unique_ptr<rk::Node> piece = shard.instance();
        auto* at = dynamic_cast<rk::Node2D*>(piece.get());
        // A scene whose root is not a Node2D would fail the same way on each pass, so the whole
        // loop ends here; the unique_ptr releases the piece.
        if (!at) return;
        at->setPosition(position() + offset(rnd));
        if (auto* setup = dynamic_cast<ShardSetup*>(piece.get()); setup && !kind.empty()) setup->setShardKind(kind);
        port->addChildNodeDeferred(std::move(piece));
    }
}

// Works like deathBlast, but with a shift from the replica's position and a mirrored form, which
// lets callers place pairs of blasts to the left and right.
void EnemyReplica::bigBlast(rk::Vec2 offset, bool mirrored) {
    rk::Node* port = parent();
    if (!port || !masternode_) return;
    std::unique_ptr<rk::Node> blast = masternode_->library().get("ExplosionBig").instance();
    auto* b = dynamic_cast<rk::Node2D*>(blast.get());
    if (!b) return;
    b->setPosition(position() + offset);
    if (auto* setup = dynamic_cast<BlastSetup*>(blast.get())) setup->setBlast(mirrored, attacker::kShowOnly);
    port->addChildNodeDeferred(std::move(blast));
}

// The facing comes from the sprite's current animation name, so it is checked against the eight
// directions before it selects a texture. A name such as "left_dead" leaves no picture.
void EnemyReplica::wreckPicture(std::string_view facing) {
    static constexpr std::string_view kFacings[] = {"up",     "down",    "left",     "right",
                                                    "upleft", "upright", "downleft", "downright"};
    rk::Node* port = parent();
    if (!port || std::find(std::begin(kFacings), std::end(kFacings), facing) == std::end(kFacings)) return;
    auto picture = std::make_unique<rk::Sprite>();
    // The instance id in the name keeps several wrecks under one parent distinct.
    picture->setName("Wreck_" + std::to_string(picture->instanceId()));
    picture->setTexture(vehicleWreckTexture(enemyType, false, facing));
    picture->setPosition(position());
    port->addChildDeferred(std::move(picture));
}

void EnemyReplica::soundOnScreen(std::string_view code) const {
    if (network_) network_->playSoundOnScreen(code, position());
}

// Reached in two ways: directly from die() for a camera on a box, and for a wall camera from a
// tween callback 0.25 seconds into its drop. Only the box form tips over its support.
void EnemyReplica::cameraDie() {
    const auto below = [](rk::RandomSource&) { return rk::Vec2{0, 80}; };
    if (support_ && support_->animation() == "box") {
        if (sprite_) {
            sprite_->setAnimation("none");
            sprite_->setOffset({0, -116});
        }
        if (flicker_) {
            flicker_->timeout.connect(this, "camera", [this] { _on_flickerTimerCamera_timeout(); });
            flicker_->start(0.35);
        }
        if (!camTween_) camTween_ = emplaceChild<rk::Tween>("CamTween");
        // The tween may still hold steps from an earlier use; they are cleared so that they cannot
        // compete with the tipping.
        camTween_->stopAll();
        camTween_->removeAll();
        support_->setPosition({support_->position().x, -50});
        support_->setOffset({support_->offset().x, -50});
        camTween_->interpolateRotationDegrees(support_, 0, 90, 0.5, rk::Transition::Bounce, rk::Ease::Out);
        camTween_->start();
    } else {
        blinkAfter(0.8);
    }
    // Both forms shed 20 pieces 80 below the replica, the same distance that die() lets a wall
    // camera's sprite drop.
    scatter(20, "", below);
}

// Toggles the support instead of the body, since cameraDie has already set the body sprite to
// "none", and rearms itself for the next toggle.
void EnemyReplica::_on_flickerTimerCamera_timeout() {
    if (support_) support_->setVisible(!support_->visible());
    if (flicker_) flicker_->start(0.1);
}

// Each call uses up one of explodecount and books the next call 0.1 seconds later, so a count of
// 30 gives 30 blasts over about three seconds. At zero nothing more is booked and the chain ends.
void EnemyReplica::addexplode() {
    if (explodecount == 0) return;
    --explodecount;
    rk::after(*this, 0.1, this, [this] { addexplode(); });
    rk::RandomSource& rnd = levelRandom(*this);
    if (rk::randChance(rnd, 0.5)) {
        // The left blasts land at x from -300 to -100, the right ones from 100 to 300, both at y
        // from -120 to 100. Braced values are evaluated left to right, so x is drawn before y.
        bigBlast({-100 + rk::randReal(rnd, -200, 0), -100 + rk::randReal(rnd, -20, 200)}, true);
    } else {
        bigBlast({100 + rk::randReal(rnd, 0, 200), -100 + rk::randReal(rnd, -20, 200)}, false);
    }
}

void EnemyReplica::statueDown() {
    scatter(40, "rock", [](rk::RandomSource& r) { return rk::Vec2{rk::randReal(r, 0, 50), 0}; });
}

// Called when the stab animation of kind 57 ends. The angle must already be in throwAngle, which
// sets the flight direction, the starting point and the picture's rotation together.
void EnemyReplica::throwLance() {
    rk::Node* port = parent();
    if (!port || !masternode_) return;
    std::unique_ptr<Bullet> lance = masternode_->library().get("Bullet").instanceAs<Bullet>();
    if (!lance) {
        rk::logLine(name() + ": no projectile scene for its lance");
        return;
    }
    const rk::Vec2 u = rk::fromAngleDegrees(throwAngle);
    lance->whatType = Bullet::kLance;
    lance->theDirection = u * 500;
    // The shooter is recorded as an id, not a pointer, so the lance holds no reference to a
    // replica that may be freed during its flight.
    lance->whoShot = static_cast<std::int64_t>(instanceId());
    lance->setRotationDegrees(throwAngle);
    if (rk::Sprite* picture = lance->stillPicture()) {
        picture->setTexture("Graphics/lance.png");
        picture->setScale({1, 0.5});
    }
    lance->setPosition(globalPosition() + u * 50);
    port->addChild(std::move(lance));
    soundOnScreen("legion_throw");
}

void EnemyReplica::die(std::string_view byWhat) {
    // Read before the switch, because the branches change the animation and still need the old
    // name for the wreck's facing and for the "_dead" variant.
    const std::string anim = sprite_ ? sprite_->animation() : std::string();
    switch (enemyType) {
        case 60: case 55:
            deathStatus = 1;
            // The wreck stays where the vehicle died.
            if (rk::Node* port = parent(); port && masternode_) {
                std::unique_ptr<Shell> s = masternode_->library().get("Shell").instanceAs<Shell>();
                if (s) {
                    s->setPosition(position());
                    const std::string turret = shield_ ? shield_->animation() : std::string();
                    // Ownership passes to the parent here; addChild hands back a plain pointer,
                    // and the wreck is given its form only after it has been placed.
                    if (Shell* wreck = port->addChild(std::move(s))) {
                        if (enemyType == 60) wreck->becomeTank(turret, anim);
                        if (enemyType == 55) wreck->becomeRiotTruck(anim);
                    }
                }
            }
            if (sprite_) {
                sprite_->hide();
                sprite_->stop();
            }
            showNode(findChild("Hose"), false);
            if (shield_) shield_->hide();
            deathBlast(55);
            // These vehicles skip the death timer, as the wreck has already taken their place. The
            // steps after the switch still run on this object, so a carried sign is moved out
            // before the replica goes.
            queueFree();
            break;
        case 40:
            deathStatus = 1;
            wreckPicture(anim);
            if (sprite_) {
                sprite_->hide();
                sprite_->stop();
                sprite_->setAnimation(anim + "_dead");
            }
            deathBlast(50);
            freeAfter(0.5);
            break;
        case 41:
            if (network_) network_->playSoundOnScreen("explode", position());
            deathBlast(0);
            wreckPicture(anim);
            blinkAfter(0.8);
            deathStatus = 1;
            freeAfter(0.5);  // as the cart: nothing else would end its blink
            break;
        case 11:
            // With the blink starting at 0.8 and the end at 1.5, the dead picture stands still
            // first and then blinks for about 0.7 seconds.
            freeAfter(1.5);
            if (sprite_) sprite_->setAnimation(anim + "_dead");
            soundOnScreen("explode");
            deathBlast(0);
            blinkAfter(0.8);
            deathStatus = 1;
            break;
        case 13:
            deathStatus = 1;
            showNode(findChild("Camera"), false);
            showNode(findChild("cone"), false);
            freeAfter(4);
            soundOnScreen("windowbreak");
            break;
        case 14: {
            deathStatus = 1;
            showNode(findChild("Camera"), false);
            showNode(findChild("cone"), false);
            soundOnScreen("windowbreak");
            // A box camera breaks at once and needs only 1.25 seconds; the wall form below gets 2,
            // enough for its 0.75 second drop and the breaking that starts during it.
            if (support_ && support_->animation() == "box") {
                cameraDie();
                freeAfter(1.25);
                break;
            }
            // A wall camera drops off its wall and breaks on the way down.
            if (!camTween_) camTween_ = emplaceChild<rk::Tween>("CamTween");
            camTween_->stopAll();
            camTween_->removeAll();
            if (sprite_) {
                camTween_->interpolatePositionY(sprite_, 0, 80, 0.75, rk::Transition::Bounce, rk::Ease::Out);
            }
            camTween_->interpolateCallback(this, 0.25, "cameraDie", [this] { cameraDie(); });
            camTween_->start();
            freeAfter(2);
            break;
        }
        case 59: {
            if (audio_) audio_->stop();
            if (rip_) rip_->stop();
            freeAfter(1.5);
            if (sprite_) sprite_->setAnimation("right_dead");
            showNode(findChild("arm"), false);
            soundOnScreen("explode");
            deathBlast(59);
            blinkAfter(0.8);
            deathStatus = 1;
            // The tree is looked up by id and may already be gone; the cast then gives null and
            // there is no cut to stop.
            if (auto* tree = dynamic_cast<Tree*>(rk::instanceFromId(cutTree))) tree->stopCut();
            break;
        }
        case 100:
            bannerFall();
            break;
        case -2: case 4:
            if (umbrella_) umbrella_->hide();
            if (shield_) shield_->hide();
            // These two kinds only put away what they carry first; the rest of their death is the
            // common one, except that -2 makes no "chuddie" sound.
            [[fallthrough]];
        default:
            deathStatus = 1;
            if (sprite_) sprite_->setAnimation("crying");
            freeAfter(1.5);
            blinkAfter(0.8);
            if (enemyType != -2) soundOnScreen("chuddie");
            break;
    }
    // A carried sign falls where the replica died, named by its own id under the portal, and plays its death.
    if (holdingSign != 0) {
        auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(holdingSign));
        rk::Node* portal = masternode_ ? masternode_->portal() : nullptr;
        // The sign is moved only while it is still this replica's child, so one that has been
        // handed elsewhere in the meantime is left alone.
        if (sign && sign->parent() == this && portal) {
            // removeChild gives up ownership to the local pointer, which then goes to the portal.
            // The raw sign pointer stays valid throughout because the object itself is never
            // destroyed.
            std::unique_ptr<rk::Node> owned = removeChild(sign);
            sign->setPosition(position());
            sign->setName("signs" + std::to_string(sign->instanceId()));
            portal->addChildNode(std::move(owned));
            sign->setVisible(true);
            sign->die();
        }
        // Cleared even when no sign was found, so a second death does not look for the same id
        // again.
        holdingSign = 0;
    }
    if (byWhat == "explode") showNode(findChild("fire"), true);
    if (byWhat == "mask" && support_) {
        support_->show();
        // This value also makes _on_flickerTimer_timeout blink the support together with the body.
        lastShotByWhat = "mask";
    }
}

// Empties glow_ before adding the fall, which ends any running glow. Callers must therefore add
// their own steps and callbacks after this call, or they would be removed.
void EnemyReplica::dropSprite(rk::Node2D* what, double by) {
    if (!glow_ || !what) return;
    glow_->stopAll();
    glow_->removeAll();
    glow_->interpolatePosition(what, what->position(), what->position() + rk::Vec2{0, by}, 0.5,
                               rk::Transition::Bounce, rk::Ease::Out);
    glow_->interpolateRotationDegrees(what, 45, 90, 0.5, rk::Transition::Bounce, rk::Ease::Out);
    glow_->start();
}

void EnemyReplica::bannerFall() {
    const int k = bannerType;
    const std::string kind = std::to_string(k);
    // The sounds, shards and blasts belong to the first fall only: once the animation name
    // contains "fall", a repeated call skips them.
    if (sprite_ && !has(sprite_->animation(), "fall")) {
        sprite_->play(sprite_->animation() + "_fall");
        if (k == 100) {
            soundOnScreen("windowbreak");
            scatter(60, "random", [](rk::RandomSource& r) {
                const double s = rk::randReal(r, -175, 175);
                // The pieces lie along a slight slope: s = -175 gives y = -15, s = 0 gives about
                // -0.4, and s = 175 gives about 14.2.
                return rk::Vec2{s, (s + 175) / 12 - 15};
            });
        } else if (k == 102 || replica::isStatueKind(k)) {
            if (masternode_) {
                WorldLinks links;
                links.bind(*this);
                links.small_shake();
            }
            scatter(40, "rock", [](rk::RandomSource& r) { return rk::Vec2{rk::randReal(r, 0, 10), -50}; });
        } else if (k == 101) {
            soundOnScreen("windowbreak");
            soundOnScreen("explode");
            scatter(60, "random", [](rk::RandomSource& r) { return rk::Vec2{rk::randReal(r, -270, 270), 90}; });
            bigBlast({-100, 100}, true);
            bigBlast({100, 100}, false);
            // The budget must be set before addexplode runs, since a count of zero makes it return
            // at once.
            explodecount = 30;
            rk::after(*this, 0.1, this, [this] { addexplode(); });
        }
    }
    if (k == 102) {
        // Moves startGlow from pulsing to its closing steps: after the 0.5 second fall it waits
        // one second, then finishes the level, about 1.5 seconds in all.
        glowStatus = 2;
        dropSprite(this, 120);
        if (glow_) glow_->interpolateCallback(this, 0.5, "startGlow", [this] { startGlow(); });
        // The pulse may have been cut off at any brightness, so the sprite is put back to its
        // plain colour.
        if (sprite_) sprite_->setModulate({1, 1, 1, 1});
        // The head falls off at the first rope's end.
        auto* rope = masternode_ && masternode_->portal()
                         ? dynamic_cast<rk::Line2D*>(masternode_->portal()->findChild("Rope1"))
                         : nullptr;
        // Without a rope, or with one that has no points, there is no place to drop the head from,
        // and the fall goes on without it.
        if (rope && !rope->points().empty() && parent()) {
            auto head = std::make_unique<rk::Sprite>();
            head->setName("statuehead" + std::to_string(head->instanceId()));
            head->setTexture("Graphics/statue_head.png");
            const rk::Vec2 at = rope->toGlobal(rope->points().front());
            head->setPosition(at);
            head->setRotationDegrees(-30);
            head->setZIndex(zIndex());
            rk::Sprite* placed = parent()->addChild(std::move(head));
            // The head's fall shares glow_ with the body's, so it has to be added after dropSprite
            // has emptied the tween.
            if (placed && glow_) {
                glow_->interpolatePosition(placed, at, at + rk::Vec2{0, 160}, 0.5, rk::Transition::Bounce,
                                           rk::Ease::Out);
                glow_->start();
            }
        }
        soundOnScreen("windowbreak");
        soundOnScreen("explode");
    }
    if (replica::isStatueKind(k)) {
        dropSprite(this, k >= 110 ? 40 : 120);
        if (glow_) {
            glow_->interpolateCallback(this, 0.5, "statueDown", [this] { statueDown(); });
            glow_->start();
        }
        doTween("punch");
        soundOnScreen("windowbreak");
        soundOnScreen("explode");
    }
    if (k >= 100) {
        if (sprite_) sprite_->setZIndex(-500);
        setShape(kind + "COLLISION", false, true);
        const std::string own = name() + "bbb";
        // The extra body is a child named after the replica with "bbb" added, and its shape is
        // named by the banner number. Disabling is deferred so that the shape does not change in
        // the middle of the current step.
        if (rk::Node* body = findChild(own); body && (k == 102 || replica::isStatueKind(k))) {
            if (auto* s = dynamic_cast<rk::CollisionShape2D*>(body->findChild(kind))) s->setDisabledDeferred(true);
        }
    }
    // Kinds below 103 use a name made from the number alone, such as "101_fall", whatever
    // animation was showing; the others keep the one played above.
    if (k < 103 && sprite_) sprite_->setAnimation(kind + "_fall");
    deathStatus = 1;
}

// A small state machine in glowStatus: 0 and 1 alternate as the pulse, 2 starts the pause after
// the fall, 3 completes the level and 4 means finished. Each step books the next call itself.
void EnemyReplica::startGlow() {
    if (!glow_) return;
    switch (glowStatus) {
        case 4:
            return;
        case 3: {
            // Set before the work below, so a late callback finds state 4 and cannot complete the
            // level twice.
            glowStatus = 4;
            glow_->stopAll();
            if (!masternode_) return;
            if (LevelPlayer* me = masternode_->player1()) me->storyCompleted[5].setValue(1);
            masternode_->ropeHolder.fill(-1);
            statueDown();
            masternode_->completeLevel();
            // The statue's video plays on in the feed while the game is paused.
            if (Feed* feed = masternode_->feed.get()) {
                feed->add("video", "orvantis");
                feed->setPauseMode(rk::PauseMode::Process);
            }
            return;
        }
        case 2: {
            glowStatus = 3;
            auto* t = dynamic_cast<rk::Timer*>(findChild("HealthBarTimer"));
            // The timer is made when the scene lacks one. It calls back into this method, which by
            // then is in state 3.
            if (!t) {
                t = emplaceChild<rk::Timer>("HealthBarTimer");
                t->setOneShot(true);
            }
            t->timeout.connect(this, "glow", [this] { startGlow(); });
            t->start(1);
            return;
        }
        default: {
            const bool brighten = glowStatus == 0;
            glowStatus = brighten ? 1 : 0;
            // Returning here books no further callback, so the pulse stops, for instance once
            // attachedID is 11 or more.
            if (attachedID > 10 || !sprite_) return;
            const rk::Color dim{1, 1, 1, 1}, bright{5, 5, 5, 1};
            // Each half takes 0.4 seconds, so a full cycle of brightening to five times the colour
            // and back lasts 0.8.
            glow_->interpolateModulate(sprite_, brighten ? dim : bright, brighten ? bright : dim, 0.4,
                                       rk::Transition::Quad, rk::Ease::Out);
            glow_->interpolateCallback(this, 0.4, "startGlow", [this] { startGlow(); });
            glow_->start();
            return;
        }
    }
}

// The next pulse is booked inside the tween, so stopping it ends the cycle; the sprite keeps the
// tint it had at that moment.
void EnemyReplica::endGlow() {
    if (glow_) glow_->stopAll();
}

void EnemyReplica::_on_flickerTimer_timeout() {
    if (!sprite_) return;
    rk::Node* fire = findChild("fire");
    // The body sprite's visibility is the blink's only state; the carried parts are shown or
    // hidden to follow it.
    if (sprite_->visible()) {
        if (shield_ && (enemyType == -2 || enemyType == 4 || enemyType == 6 || enemyType == 7)) shield_->hide();
        if (umbrella_) umbrella_->hide();
        if (support_ && lastShotByWhat == "mask") support_->hide();
        sprite_->hide();
        if (enemyHealth < -500) showNode(fire, false);
        if (enemyType == 59) showNode(findChild("arm"), false);
    } else {
        sprite_->show();
        if (shield_ && (enemyType == -2 || enemyType == 4)) shield_->show();
        if (support_ && lastShotByWhat == "mask") support_->show();
        if (enemyHealth < -500 && enemyType != 100 && enemyType != -100) showNode(fire, true);
        if (isAppearing == 1 && enemyType == -2 && shield_) shield_->show();
        if (umbrella_) {
            // An umbrella takes precedence over a shield, so the shield that may have been shown
            // just above is hidden again.
            umbrella_->show();
            if (shield_) shield_->hide();
        }
    }
    if (flicker_) flicker_->start(0.1);
}

// The same timer ends three things: an appearance (isAppearing 1), a bite's waiting time (2) and,
// in all other cases, the replica's life. The first two only stop the blink and leave every part
// visible that should be.
void EnemyReplica::_on_deathTimer_timeout() {
    auto steady = [this] {
        if (flicker_) flicker_->stop();
        if (sprite_) sprite_->show();
        if (shield_ && !umbrella_ && (enemyType == -2 || enemyType == 4)) shield_->show();
        if (umbrella_) umbrella_->show();
    };
    if (isAppearing == 1) {
        isAppearing = 0;
        // The shape is enabled only in this case, when the appearance is over.
        if (shape_) shape_->setDisabled(false);
        steady();
        return;
    }
    if (isAppearing == 2) {
        steady();
        isAppearing = 0;
        return;
    }
    // The legion's dead leave their skulls.
    if ((enemyType == 56 || enemyType == 57) && parent()) {
        auto skull = std::make_unique<rk::Sprite>();
        skull->setTexture(enemyType == 56 ? "Graphics/skull - legion.png" : "Graphics/skull - leader.png");
        skull->setPosition(position() + rk::Vec2{1, 14});
        skull->setZIndex(-750);
        parent()->addChildDeferred(std::move(skull));
    }
    queueFree();
}

// "punch" starts at the flash colour and fades to the resting one in a single run. The other kinds
// go to the flash colour and come back through a callback. An unknown kind returns before a
// running flash is disturbed.
void EnemyReplica::doTween(std::string_view kind) {
    if (!tween1_ || !sprite_) return;
    if (kind == "punch" && enemyType == 50) kind = "pepperspray";
    rk::Color from{1, 1, 1, 1}, to{1, 1, 1, 1};
    double time = 0.2;
    if (kind == "pepperspray") {
        to = {8.5, 10, 1, 1};
    } else if (kind == "punch") {
        from = {10, 1, 1, 1};
    } else if (kind == "virus") {
        to = {1, 10, 1, 1};
    } else if (kind == "pizza") {
        to = {5, 5, 5, 1};
    } else if (kind == "banner") {
        to = {10, 10, 10, 1};
        time = 0.05;
    } else {
        return;
    }
    const bool punch = kind == "punch";
    // Kind 17 rests at a greener colour. The resting end is the target for a punch and the start
    // for the rest, so the replacement is made on that side.
    if (enemyType == 17) (punch ? to : from) = {1, 2, 1, 1};
    if (isHidden == 1) from.a = to.a = 0.5;
    // Kept in fields because the callback runs after this method has returned, when its locals no
    // longer exist.
    startColor = from;
    endColor = to;
    tweenTime = time;
    tween1_->stopAll();
    tween1_->removeAll();
    tween1_->interpolateModulate(sprite_, from, to, time, rk::Transition::Quad, rk::Ease::Out);
    if (!punch) {
        // The way back starts at 0.2 seconds for each of these kinds. "banner" reaches its colour
        // after 0.05, holds it for 0.15 and fades in another 0.05; the others take 0.2 each way.
        tween1_->interpolateCallback(this, 0.2, "theTweenFadeOut", [this] {
            tween1_->stopAll();
            tween1_->removeAll();
            tween1_->interpolateModulate(sprite_, endColor, startColor, tweenTime, rk::Transition::Quad, rk::Ease::Out);
            tween1_->start();
        });
    }
    tween1_->start();
}

void EnemyReplica::startZombification() {
    // Kinds whose scene has no BrickTimer get one: the turn must complete on every kind that can be bitten.
    auto* t = dynamic_cast<rk::Timer*>(findChild("BrickTimer"));
    if (!t) {
        t = emplaceChild<rk::Timer>("BrickTimer");
        t->setOneShot(true);
    }
    t->timeout.connect(this, "zombie", [this] { completeZombification(); });
    t->start(4);
    doTween("virus");
    blinkAfter(0.1);
    freeAfter(4);
    // Without this mark the death timer, set to the same four seconds as the turn, would free the
    // replica instead of letting it live on.
    isAppearing = 2;
}

void EnemyReplica::completeZombification() {
    enemyType = 1;
    enemyHealth = 100;
    if (sprite_) {
        sprite_->setFrames("velk_chuddette_animations");
        sprite_->setAnimation("walking_down");
    }
    deathStatus = 0;
    movementMode = 1;
    // The blink may have left the body hidden; one more toggle shows it and its parts again. This
    // has to come before flicker_ is stopped below, because the handler restarts that timer.
    if (sprite_ && !sprite_->visible()) _on_flickerTimer_timeout();
    doTween("pizza");
    if (death_) death_->stop();
    if (flicker_) flicker_->stop();
}

void EnemyReplica::_on_bodySprite_animation_finished() {
    if (!sprite_) return;
    const std::string a = sprite_->animation();
    if (enemyType == 61 && a == "spawn3") sprite_->setAnimation("walking");
    if (enemyType == 26) {
        if (has(a, "attack")) {
            sprite_->setAnimation("walking_right");
            showNode(findChild("flag"), false);
        } else if (has(a, "die")) {
            sprite_->stop();
            // Holds the last frame, so the body stays in its final pose.
            sprite_->setFrame(sprite_->frameCount() - 1);
        }
    }
    // The stab leads into a run: only the word inside the name changes, so whatever surrounds it,
    // such as a direction, is kept.
    if (enemyType == 56 && has(a, "stabbing")) {
        stabState = 2;
        sprite_->setAnimation(replaced(a, "stabbing", "stabrun"));
    }
    if (enemyType == 57 && has(a, "stab")) {
        sprite_->setAnimation(replaced(a, "stabbing", "walking"));
        stabState = 0;
        // The lance leaves when the stab animation ends, not when it begins.
        throwLance();
    }
    if (enemyType == 15) {
        if (has(a, "attack")) {
            sprite_->setSpeedScale(1);
            showNode(findChild("flag"), false);
            sprite_->setAnimation("walking_right");
            const LevelPlayer* me = masternode_ ? masternode_->player1() : nullptr;
            // Flipped when the player is to the left; with no player known the sprite stays
            // unflipped.
            sprite_->setFlipH(me && position().x > me->position().x);
        } else if (has(a, "roar") || has(a, "horn")) {
            sprite_->setAnimation("walking_down");
            sprite_->setSpeedScale(1);
        }
    }
    // Read again because the branches above may have changed the animation. Removing the suffix
    // turns a name like "walking_throwing" back into "walking".
    const std::string now = sprite_->animation();
    if (has(now, "_throwing")) {
        sprite_->setAnimation(replaced(now, "_throwing", ""));
        sprite_->setSpeedScale(1);
    }
}

}  // namespace game
