// The enemy's small services: hit flashes, pushes, speech bubbles, the death and flicker timers, the
// zombifications, the stuck check, removal, waking, markers, health bars, ropes and banner falls.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/machines_links.h"
#include "game/enemies/speech_bubble.h"
#include "game/level/main_game.h"
#include "game/player/player.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Kinds that show their shield (or gun) again when a stun or an appearance ends.
bool showsShield(int t) { return t == -2 || t == 4 || t == 6 || t == 7 || t == 29 || t == 30; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Hit flash, push-back and speech bubble.

void Enemy::doTween(std::string_view whichTween) {
    // The kind picks start colour, end colour and duration, which are stored in members because
    // theTweenFadeOut reads them later to run the flash backwards. A kind that matches no branch
    // keeps the colours of the previous flash.
    std::string_view kind = whichTween;
    // Kind 60 flashes its shield sprite on a separate tween, up in 0.05 s and back through
    // shieldtween_End in 0.04 s. The requested kind is then replaced by "banner", so the body
    // flashes white as well, whatever hit it.
    if (enemyType == 60 && shield_ && shieldTween_) {
        shieldTween_->removeAll();
        shieldTween_->interpolateModulate(shield_, {1, 1, 1, 1}, {10, 10, 10, 1}, 0.05);
        shieldTween_->interpolateCallback(this, 0.05, "end", [this] { shieldtween_End(); });
        shieldTween_->start();
        kind = "banner";
    }
    if (enemyType == 50 && kind == "punch") kind = "pepperspray";

    const rk::Color white{1, 1, 1, 1};
    if (kind == "punch") {
        // A punch runs the other way from the rest: it jumps to red and fades to white in one
        // step. The red value of 10 also marks it as a punch for theTweenFadeOut, so no other kind
        // may start with that value.
        startColor = {10, 1, 1, 1}, endColor = white, tweenTime = 0.2;
    } else if (kind == "pepperspray") {
        startColor = white, endColor = {8.5, 10, 1, 1}, tweenTime = 0.2;
    } else if (kind == "virus") {
        startColor = white, endColor = {1, 10, 1, 1}, tweenTime = 0.2;
    } else if (kind == "pizza") {
        startColor = white, endColor = {5, 5, 5, 1}, tweenTime = 0.2;
    } else if (kind == "banner") {
        startColor = white, endColor = {10, 10, 10, 1}, tweenTime = 0.05;
    }
    // The resting colour of kind 17 is {1, 2, 1, 1} and not white. It therefore replaces the end
    // of a punch and the start of the other flashes, so both finish on that tint.
    if (enemyType == 17) {
        if (kind == "punch") {
            endColor = {1, 2, 1, 1};
        } else {
            startColor = {1, 2, 1, 1};
        }
    }
    // A hidden unit keeps its alpha at 0.3 through the whole flash; with the alpha of 1 set above,
    // a hit would reveal it.
    if (isHidden == 1) startColor.a = endColor.a = 0.3;
    if (!sprite_) return;
    ensureTween1();
    // Earlier steps are dropped first, so a new hit replaces a flash still running, including its
    // pending fade-out.
    tween1->removeAll();
    tween1->interpolateModulate(sprite_, startColor, endColor, tweenTime, rk::Transition::Quad, rk::Ease::Out);
    // The fade back is called at 0.2 s whatever the duration. A "banner" flash peaks after 0.05 s,
    // holds until 0.2 s and takes another 0.05 s to return; "virus" peaks just as the fade begins.
    if (kind != "punch") tween1->interpolateCallback(this, 0.2, "fadeOut", [this] { theTweenFadeOut(); });
    tween1->start();
}

void Enemy::theTweenFadeOut() {
    // A red start of 10 means a punch, which has already ended on the resting colour; running it
    // backwards would turn the unit red again.
    if (startColor.r == 10 || !tween1 || !sprite_) return;
    tween1->removeAll();
    tween1->interpolateModulate(sprite_, endColor, startColor, tweenTime, rk::Transition::Quad, rk::Ease::Out);
    tween1->start();
}

void Enemy::shieldtween_End() {
    if (!shieldTween_ || !shield_) return;
    shieldTween_->removeAll();
    shieldTween_->interpolateModulate(shield_, {10, 10, 10, 1}, {1, 1, 1, 1}, 0.04);
    shieldTween_->start();
}

// A push borrows the death timer: when it runs out with no stun, appearance or death pending,
// _on_deathTimer_timeout clears the direction and the push ends. The kinds listed first ignore
// pushes, and their timer is left alone.
void Enemy::pushBack(rk::Vec2 dirr, double howLong, double newPushRate) {
    if (enemyType == 55 || enemyType == 60 || enemy::isBanner(enemyType) || enemyType == 59 || enemyType == 42) return;
    pushRate = newPushRate;
    setDirection = dirr;
    startTimer(deathTimer_, howLong);
}

void Enemy::newTextBox(std::string_view whatToSay) {
    // A new line is shown only while talkStatus is 0, so it can't replace one already up. The
    // network event below doesn't depend on this test and goes out even if no bubble was shown
    // here.
    if (talkStatus == 0 && isInsideTree()) {
        if (auto* bubble = dynamic_cast<SpeechBubble*>(newTextBoxNode.get())) {
            bubble->say(whatToSay);
            talkStatus = 1;
        }
    }
    if (connectionType() == 1) {
        master_->network().appendEvent(
            Json{{"a", "tx"}, {"i", static_cast<std::int64_t>(instanceId())}, {"t", std::string(whatToSay)}});
    }
}

// ---------------------------------------------------------------------------------------------------------
// Death, stun and appearance timers.

void Enemy::_on_deathTimer_timeout() {
    // An umbrella takes the place of the shield: if the unit has one, only the umbrella is shown,
    // and the shield stays as it is.
    auto showGuard = [&] {
        if (!showsShield(enemyType)) return;
        if (Node2D* u = umbrella.get()) {
            u->show();
        } else if (shield_) {
            shield_->show();
        }
    };
    // One timer serves stun, appearance, death and push, so the state fields decide what ran out.
    // They are tested in that order and just one is handled per timeout; a unit that is both
    // stunned and appearing has its stun ended and stays appearing.
    if (isStunned != 0) {
        isStunned = 0;
        // The flicker may stop in its hidden half, so the sprite has to be shown explicitly after
        // the timer is stopped.
        if (flickerTimer_) flickerTimer_->stop();
        if (sprite_) sprite_->show();
        showGuard();
        setDirection = {};
        // The flower bomb's stun took the body's collision; its end gives it back.
        if (flowerCollisionOff_ && bodyShape_) bodyShape_->setDisabledDeferred(false);
        flowerCollisionOff_ = false;
        return;
    }
    if (isAppearing != 0) {
        isAppearing = 0;
        if (bodyShape_) bodyShape_->setDisabled(false);
        if (sprite_) sprite_->show();
        if (flickerTimer_) flickerTimer_->stop();
        showGuard();
        return;
    }
    if (deathStatus > 0) {
        const bool bitten = lastShotByWhat == "bite", liberal = lastShotByWhat == "liberalbite";
        if (enemy::isBystander(enemyType) && (bitten || liberal)) {
            // The change takes 3 seconds on the brick timer. Testing that it is stopped keeps a
            // second timeout from restarting the wait or connecting the handler again.
            if (brickTimer_ && brickTimer_->isStopped()) {
                blueZombie_ = liberal;
                // This unit's previous handler is removed first, so the brick timer's usual action
                // doesn't run along with the change.
                brickTimer_->timeout.disconnect(this);
                brickTimer_->timeout.connect(this, "zombify", [this] {
                    if (blueZombie_) {
                        completeBlueZombification();
                    } else {
                        completeZombification();
                    }
                });
                brickTimer_->start(3);
            }
            setDirection = {};
            doTween("virus");
            return;
        }
        // Kind 13 isn't removed here when its death timer ends; it stays in the tree until
        // delete_enemy is called from elsewhere.
        if (enemyType != 13) delete_enemy();
        return;
    }
    setDirection = {};
    // Reached when only a push has ended. An id of -1 means there is no boss; otherwise collisions
    // between the boss and this unit are turned on again. The cast gives null for an id that no
    // longer names a physics body.
    const std::int64_t boss = links().theBoss();
    if (boss != -1) {
        if (auto* b = dynamic_cast<rk::PhysicsBody2D*>(rk::instanceFromId(static_cast<std::uint64_t>(boss)))) {
            b->removeCollisionExceptionWith(this);
        }
    }
}

void Enemy::_on_flickerTimer_timeout() {
    const bool masked = lastShotByWhat == "mask";
    Node2D* u = umbrella.get();
    // The sprite's own visibility is the flicker state: a visible unit is hidden and a hidden one
    // is shown. completeZombification relies on this when it calls the handler once to bring back
    // a hidden sprite.
    if (sprite_ && sprite_->visible()) {
        if ((enemyType == -2 || enemyType == 4 || enemyType == 30)) {
            if (shield_) shield_->hide();
            if (u) u->hide();
        }
        if (masked && support_) support_->hide();
        sprite_->hide();
        if (enemyHealth < -500 && fire_) fire_->hide();
        // Kinds 6, 7 and 29 are hidden here but not shown again in the other half, so their held
        // sprite stays away for the whole flicker. The showGuard step in _on_deathTimer_timeout
        // brings it back after a stun or an appearance.
        if ((enemyType == 4 || enemyType == 6 || enemyType == 7 || enemyType == 29 || enemyType == -2) && shield_) {
            shield_->hide();
        }
    } else {
        if (sprite_) sprite_->show();
        if (enemyType == -2 || enemyType == 4 || enemyType == 30) {
            if (u) {
                if (shield_) shield_->hide();
                u->show();
            } else if (shield_) {
                shield_->show();
            }
        }
        if (masked && support_) support_->show();
        if (enemyHealth < -500 && !enemy::isBanner(enemyType) && fire_) fire_->show();
        if (isAppearing == 1 && enemyType == -2 && shield_ && !u) shield_->show();
    }
    // The timer is one-shot, so each call starts the next one. With 0.1 s per half, a full blink
    // takes 0.2 s, and it goes on until someone stops the timer.
    startTimer(flickerTimer_, 0.1);
}

void Enemy::_on_flickerTimerCamera_timeout() {
    if (support_) support_->setVisible(!support_->visible());
    startTimer(flickerTimer_, 0.1);
}

void Enemy::_on_pepperspray_timeout() { weaponStatusStatus = 0; }

void Enemy::_on_HealthBarTimer_timeout() {
    if (healthbar_) healthbar_->hide();
}

// Turns the bitten bystander into an ordinary kind 1 enemy in place. The node and its instance id
// survive, so references by id still work, while kind, frames, name, side and registry entry all
// have to change together.
void Enemy::completeZombification() {
    enemyType = 1;
    enemyHealth = 100;
    if (sprite_) {
        sprite_->setFrames("velk_chuddette_animations");
        sprite_->setAnimation("walking_down");
    }
    deathStatus = 0;
    movementMode = 1;
    setName("Enemy_" + std::to_string(instanceId()));
    setDirection = {};
    friendly = false;
    // Called for its showing half. It also restarts the flicker timer, so this has to come before
    // the stop below, or the new enemy would keep blinking.
    if (sprite_ && !sprite_->visible()) _on_flickerTimer_timeout();
    doTween("pizza");
    if (deathTimer_) deathTimer_->stop();
    if (flickerTimer_) flickerTimer_->stop();
    // The registry keeps its own copy of the kind, which would otherwise still say bystander.
    if (master_) master_->registry.setEnemyType(instanceId(), 1);
}

// Unlike completeZombification, this keeps the unit's frames, name and friendly flag, and marks it
// with isZombie and kind -5. The order at the end matters here too: the flicker handler may
// restart the timer that is stopped after it.
void Enemy::completeBlueZombification() {
    enemyHealth = 100;
    if (sprite_) sprite_->setAnimation("walking_down");
    isZombie = 1;
    enemyType = -5;
    deathStatus = 0;
    movementMode = 1;
    setDirection = {};
    if (sprite_ && !sprite_->visible()) _on_flickerTimer_timeout();
    doTween("pizza");
    if (deathTimer_) deathTimer_->stop();
    if (flickerTimer_) flickerTimer_->stop();
    if (master_) master_->registry.setEnemyType(instanceId(), -5);
}

// ---------------------------------------------------------------------------------------------------------
// The stuck check.

void Enemy::_on_traveltimer_timeout() {
    // The early returns leave out units that may rightly stand still, by story state, movement
    // mode or kind; without them such a unit would be sent on a detour.
    if (level() == 1 && storyStatus == "1") return;
    if (isSitting != -1 || movementMode == 10 || movementMode == 13 || movementMode == 11) return;
    static constexpr int kExempt[] = {100, -100, 59, 55, 60, 61, 11, 12, 13, 14, 42};
    for (int t : kExempt) {
        if (enemyType == t) return;
    }
    if (enemyType == -5 && level() == 8 && story(14) == 1) return;
    if (pathIndexOld == "-3") return;
    // The distance is squared, so 100 means 10 units. A unit that moved by (6, 8) since the last
    // check gives 36 + 64 = 100 and counts as moving; one that moved by (5, 5) gives 50 and is
    // treated as stuck.
    if (position().distanceSquaredTo(notTravelPosition) >= 100) {
        notTravelPosition = position();
        return;
    }
    rk::RandomSource& rnd = random();
    // Zero means no detour is under way. A detour then sets 1 if the old path point was saved, or
    // -1 if the old movement mode was saved, so the two can be told apart when it ends.
    if (currentPathComplete == 0) {
        if (movementMode == 3 || movementMode == 4) {
            // Kind -4 pauses about half the time instead of turning aside. Its mode is saved in
            // idleOldMM before 98 replaces it.
            if (enemyType == -4 && rk::randReal(rnd, 0, 10) < 5) {
                idleOldMM = movementMode;
                movementMode = 98;
                enemyCameraStatus = 0;
                enemyDroneStatus = rk::randReal(rnd, 0.2, 2);
            } else {
                currentPathPointOld = currentPathPoint;
                // The detour keeps a rough heading: up to 110 degrees to either side of the old
                // one, 80 units away. With the goal at 0 degrees and a draw of 90, the unit steps
                // straight sideways.
                const double a = rk::angleDegrees(currentPathPoint - position()) + rk::randReal(rnd, -110, 110);
                currentPathPoint = position() + rk::fromAngleDegrees(a) * 80;
                currentPathComplete = 1;
            }
        } else {
            // With no target, the AI step is run at once to look for one, so that the heading
            // below is taken from a fresh choice.
            if (!target()) _on_AITimer_timeout();
            const double a = rk::angleDegrees(targetPosition() - position()) + rk::randReal(rnd, -110, 110);
            currentPathPoint = position() + rk::fromAngleDegrees(a) * 80;
            // The mode must be saved before it is overwritten with 3, or the unit's former
            // behaviour would be lost.
            currentPathPointOldMM = movementMode;
            currentPathComplete = -1;
            movementMode = 3;
        }
    } else {
        // Still stuck during a detour: just the point is redrawn, up to 80 units away on each
        // axis. The saved point or mode is left alone, since saving again would store the detour
        // itself.
        currentPathPoint = position() + rk::Vec2{rk::randReal(rnd, -80, 80), rk::randReal(rnd, -80, 80)};
    }
    notTravelPosition = position();
}

// ---------------------------------------------------------------------------------------------------------
// Removal, waking, take-over and markers.

void Enemy::delete_enemy() {
    // queueFree removes the node later, so this can be called again in the meantime. The flag
    // keeps the skull, the rope changes and the registry removal from happening twice.
    if (deleted_) return;
    deleted_ = true;
    const std::uint64_t id = instanceId();
    if (master_ && enemy::isPoliceListed(enemyType)) master_->objPoliceID.remove(id);
    if ((enemyType == 56 || enemyType == 57) && portal()) {
        auto skull = std::make_unique<rk::Sprite>();
        skull->setTexture(enemyType == 56 ? "Graphics/skull - legion.png" : "Graphics/skull - leader.png");
        skull->setPosition(position() + rk::Vec2{1, 14});
        skull->setZIndex(-750);
        // The skull is given to the portal and not to this unit, so it remains after the unit is
        // freed.
        portal()->addChildDeferred(std::move(skull));
    }
    queueFree();
    if (!master_) return;
    for (int n = 0; n < 4; ++n) {
        // Slots count from 0 and ropes from 1: a holder in slot 2 gives doRopePoints(3), and the
        // slot is then set to -1 for free.
        if (master_->ropeHolder[static_cast<std::size_t>(n)] == static_cast<std::int64_t>(id)) {
            master_->doRopePoints(n + 1);
            master_->ropeHolder[static_cast<std::size_t>(n)] = -1;
        }
    }
    master_->registry.remove(id);
}

void Enemy::awaken() {
    EnemyLinks& links = this->links();
    LevelPlayer* p1 = playernode();
    const bool seen = onScreen(position());
    if (movementMode != 1) {
        machines().checkForChatbox(*this);
        // Story value 8 serves as a once-only flag: it is set along with the hint, so later
        // brawlers wake without repeating it.
        if (level() == 1 && story(8) == 0 && enemyType == 2 && targetType == TargetType::Player && p1) {
            p1->chatBox("Ya gotta double-mask against\nthese brawlers!");
            setStory(8, 1);
        }
        if (seen) {
            if ((enemyType == 1 || enemyType == 3 || enemyType == 6) && rk::roundDraw(random(), 0, 3) == 2) {
                playSound("chud_wake");
            }
            if (enemyType == 2) playSound("pb_wake");
            if (enemyType == 4 || enemyType == 5) playSound("cop_attack");
            if (enemyType == 35) playSound("agent_awake");
            if (enemyType == 55) playSound("rt_awake");
        }
        // The mode test keeps a dog that is already awake from barking again, since the switch
        // below gives it mode 58. The marker limits the hint separately, so a later dog can still
        // bark without the warning.
        if (enemyType == 58 && movementMode != 58) {
            if (!links.hasMarker(*this, "copdog") && p1) {
                p1->chatBox("Watch out for the digi dogs!");
                links.addMarker(*this, "copdog");
            }
            if (seen) playSound(rk::roundDraw(random(), 0, 10) < 5 ? "copdog_wake1" : "copdog_wake2");
        }
    }
    // Kinds 55 to 58 and 60 use their own number as movement mode, kind 9 gets 16, and kind 42
    // keeps the mode it has. The remaining positive kinds get mode 1.
    switch (enemyType) {
        case 9: movementMode = 16; break;
        case 58:
        case 55:
        case 56:
        case 57:
        case 60: movementMode = enemyType; break;
        case 42: break;
        default:
            // Negative kinds leave the whole method here, with their mode unchanged and without
            // reaching the alert texts.
            if (enemyType < 0) return;
            movementMode = 1;
            break;
    }
    if ((enemyType == 56 || enemyType == 57) && !links.hasMarker(*this, "legionvelk") && p1) {
        p1->chatBox("Legion VELKs? LMAO these\nLarpers have gone too far!\t");
        links.addMarker(*this, "legionvelk");
    }
    if (enemyType == 60 && !links.hasMarker(*this, "tankactive") && p1) {
        p1->chatBox("Watch out! A tank!");
        links.addMarker(*this, "tankactive");
    }
    // The list must hold a non-empty first entry, which also keeps the upper bound of the pick
    // below from becoming -1. With three texts the pick runs from 0 to 2.
    if (!alertTexts.empty() && !alertTexts.front().empty() && rk::roundDraw(random(), 0, 5) == 3 &&
        playerNear(1200, 700)) {
        const auto pick = rk::randInt(random(), 0, static_cast<std::int64_t>(alertTexts.size()) - 1);
        newTextBox(alertTexts[static_cast<std::size_t>(pick)]);
    }
}

void Enemy::becomePlayer() { movementMode = -1; }

void Enemy::holdForTakeover(Player& p) {
    if (movementMode == 13) unattachRope();
    if (movementMode == 13 || movementMode == 14) {
        movementMode = -1;
        theTarget = &p;
        enemyTargetting = -1;
        targetType = TargetType::Player;
    }
    // The banner can't stay up without this holder. bannerFall also clears holdingBanner on both
    // holders, so the link doesn't outlast the fall.
    if (holdingBanner != -1) {
        if (Enemy* banner = asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(holdingBannerInstance)))) {
            banner->bannerFall();
        }
    }
}

void Enemy::showTriangle() {
    if (!isInsideTree()) {
        // Asked for by the unit's creator: the set-up shows it.
        triangle_updownstatus = 0;
        return;
    }
    ensureTriangle()->show();
    triangle_->play();
    triangle_updownstatus = 0;
    // The first bob waits for a deferred call. If hideTriangle runs before then, the status of -1
    // makes triangle_tween return without starting.
    callDeferred([this] { triangle_tween(); });
}

void Enemy::hideTriangle() {
    if (triangle_) {
        triangle_->hide();
        triangle_->stop();
    }
    // The -1 is what ends the bobbing: the next callback sees it and schedules nothing more.
    triangle_updownstatus = -1;
}

void Enemy::triangle_tween() {
    if (triangle_updownstatus == -1 || !triangle_) return;
    if (!tween2) tween2 = emplaceChild<rk::Tween>("tween2");
    // Status 0 means the next move goes from -10 to 0, and 1 means it goes back. Each move flips
    // the status and calls this method again after 0.75 s, so a full bob takes 1.5 s.
    const bool down = triangle_updownstatus == 0;
    triangle_updownstatus = down ? 1 : 0;
    tween2->removeAll();
    tween2->interpolate(
        triangle_, "offset", [t = triangle_](double v) { t->setOffset({0, v}); }, down ? -10.0 : 0.0,
        down ? 0.0 : -10.0, 0.75, rk::Transition::Expo, rk::Ease::Out);
    tween2->interpolateCallback(this, 0.75, "bob", [this] { triangle_tween(); });
    tween2->start();
}

void Enemy::set_health_bar() {
    if (!healthbar_) return;
    // A full bar has a horizontal scale of 10; a maximum of 0 gives 0 instead of a division by
    // zero. The colours go by absolute health, not by share: 40 of 200 gives a scale of 2 and
    // "orange".
    healthbar_->setScale({enemyMaxHealth != 0 ? 10 * enemyHealth / enemyMaxHealth : 0, 1});
    if (enemyHealth < 50 && enemyHealth > 25) healthbar_->setAnimation("orange");
    if (enemyHealth <= 25) healthbar_->setAnimation("red");
}

void Enemy::changeComradeColor(int which) {
    if (!isInsideTree()) {
        // The creator's choice waits for the skin, which the set-up picks.
        tintBeforeSetup_ = which;
        return;
    }
    rk::Color c = modulate();
    // Any other value keeps the current tint as the base for the skin and hiding steps below.
    if (which == 1) c = {1, 1.5, 1, 1};
    if (which == 2) c = {1.5, 1, 1.25, 1};
    if (clientSkin == 3) {
        c = c * 2;
        if (isHidden == 1) c.a *= 0.5;
    }
    if (isHidden == 1) c.a *= 0.3;
    setModulate(c);
}

void Enemy::startAnonMask() {
    isHidden = 1;
    rk::Color c = modulate();
    c.a = 0.3;
    // In an online game mode, a masked unit of another team is made fully invisible to the local
    // player. Otherwise it stays faintly visible at 0.3.
    if (connectionType() == 1 && master_->network().connectionGameMode() != 0) {
        if (LevelPlayer* p1 = playernode(); p1 && p1->team != team) c.a = 0;
    }
    setModulate(c);
}

void Enemy::unattachRope() {
    Node2D* rope = attachedRope.get();
    if (!rope || !master_) return;
    // The mode changes before the rope's name is examined, so the unit lets go even when no valid
    // number is found.
    movementMode = 5;
    const std::string& n = rope->name();
    // The number follows a four-character prefix, so "Rope3" gives 3. A shorter name gives 0,
    // which the range test rejects before it could index ropeHolder with -1. The name belongs to
    // the rope, so it is read before the reference is reset.
    const std::int64_t number = n.size() > 4 ? rk::toInt(std::string_view(n).substr(4)) : 0;
    attachedRope.reset();
    if (number < 1 || number > 4) return;
    const std::string target = "Rope" + std::to_string(number) + "Target";
    auto* point = portal() ? dynamic_cast<rk::Node2D*>(portal()->findChild(target)) : nullptr;
    if (point) point->setPosition(point->position() - rk::Vec2{30, 0});
    auto* statue = master_->orvantis ? asEnemy(master_->orvantis.get()) : nullptr;
    // Rope points are updated only while the statue still has health; the slot is freed in either
    // case.
    if (statue && statue->enemyHealth > 0) master_->doRopePoints(static_cast<int>(number));
    master_->ropeHolder[static_cast<std::size_t>(number - 1)] = -1;
    if (point) {
        for (std::size_t i = 0; i < point->childCount(); ++i) {
            if (auto* s = dynamic_cast<rk::CollisionShape2D*>(point->child(i))) s->setDisabledDeferred(false);
        }
    }
}

void Enemy::gotHitSpraypaint() {
    // Only the tenth hit has an effect. Later hits raise the count past 10 and return, so the
    // graffiti is counted once per unit.
    if (++spraypaintLife != 10) return;
    if (support_) {
        support_->setAnimation(std::to_string(bannerType));
        support_->show();
    }
    if (LevelPlayer* p1 = playernode()) {
        ++p1->statsGraffiti;
        links().illegal(*p1, position());
    }
    doTween("punch");
    if (onScreen(position())) playSound("get_item");
}

// ---------------------------------------------------------------------------------------------------------
// Banner and statue falls.

void Enemy::bannerFall() {
    // An animation name containing "fall" means the fall has begun, so a second call does nothing.
    // This matters because a hit and the loss of a holder can both lead here.
    if (!sprite_ || contains(sprite_->animation(), "fall")) return;
    sprite_->play(sprite_->animation() + "_fall");
    for (std::int64_t holderId : {bannerHolder1, bannerHolder2}) {
        // Holders are kept by id, so one that has since been freed gives null and is skipped.
        Enemy* h = holderId > 0 ? asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(holderId))) : nullptr;
        if (!h) continue;
        h->holdingBanner = -1;
        if (h->enemyType > 0) h->movementMode = 1;
        if (h->enemyType < 0) {
            h->movementMode = 5;
            h->hideTriangle();
        }
    }
    EnemyLinks& links = this->links();
    rk::RandomSource& rnd = random();
    const bool seen = onScreen(position());
    if (bannerType == 100) {
        if (seen) playSound("windowbreak");
        for (int i = 0; i < 60; ++i) {
            const double s = rk::randReal(rnd, -175, 175);
            // The shards follow a slanted line: an offset of -175 gives a height of -15, and 175
            // gives about 14.
            links.shard(*this, "random", position() + rk::Vec2{s, (s + 175) / 12 - 15});
        }
    } else if (bannerType == 102 || enemy::isStatue(bannerType)) {
        if (LevelPlayer* p1 = playernode()) links.small_shake(*p1);
        for (int i = 0; i < 40; ++i) links.shard(*this, "rock", position() + rk::Vec2{rk::randReal(rnd, 0, 10), -50});
    } else if (bannerType == 101) {
        if (seen) playSound("windowbreak"), playSound("explode");
        for (int i = 0; i < 60; ++i) links.shard(*this, "random", position() + rk::Vec2{rk::randReal(rnd, -270, 270), 90});
        // The fall's blasts strike nothing online.
        links.explosion(*this, "ExplosionBig", position() + rk::Vec2{-100, 100}, 0, true, false);
        links.explosion(*this, "ExplosionBig", position() + rk::Vec2{100, 100}, 0, false, false);
        explodecount = 30;
        // Besides the two blasts above, thirty more follow at 0.1 s intervals, so the collapse
        // lasts about 3 seconds.
        rk::after(*this, 0.1, this, [this] { addexplode(); });
    }
}

void Enemy::addexplode() {
    if (explodecount == 0) return;
    --explodecount;
    // The next step is scheduled before this blast. The count falls by one each time, and the call
    // that finds 0 ends the chain.
    rk::after(*this, 0.1, this, [this] { addexplode(); });
    rk::RandomSource& rnd = random();
    // An even draw picks the side. Left blasts land between x -300 and -100, right ones between
    // 100 and 300, which leaves the middle clear; both range from -120 to 100 in y.
    if (rk::randChance(rnd, 0.5)) {
        const rk::Vec2 at{-100 + rk::randReal(rnd, -200, 0), -100 + rk::randReal(rnd, -20, 200)};
        links().explosion(*this, "ExplosionBig", position() + at, 0, true, false);
    } else {
        const rk::Vec2 at{100 + rk::randReal(rnd, 0, 200), -100 + rk::randReal(rnd, -20, 200)};
        links().explosion(*this, "ExplosionBig", position() + at, 0, false, false);
    }
}

}  // namespace game
