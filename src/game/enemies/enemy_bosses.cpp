// Per-kind stages of the drone queen, the laser-cycle bosses and the Tharvel boss with its copies.
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/enemies/boss_rig.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// What sets the three laser bosses apart.
struct LaserVariant {
    // When false, a hidden target takes the boss out of the firing branch, even in the middle of a
    // shot.
    bool firesHidden;
    rk::Color colour;
    rk::Vec2 beamStart;   // from the boss's position
    rk::Vec2 lineOrigin;  // the line's points are given relative to the boss's position plus this
    bool glow;
    // Upper bound of the draw made as a shot starts. A draw of 1 ends the volley, so a larger
    // bound makes volleys longer on average.
    double drawMax;
    const char* afterShot;
    // These are compared with distanceToPlayer, which is a squared distance: 60000 is about 245
    // pixels and 450000 about 671.
    double approachFrom, approachBelow, backOffBelow;
    // Range in seconds for the random run time given to runtimer.
    double runMin, runMax;
};

// The order is fixed by the literal indices the callers pass: 0 from droneQueen, 1 from
// redLaserBoss and 2 from darkBossExtras.
constexpr LaserVariant kVariants[] = {
    {true, {0, 1, 0, 1}, {0, 0}, {0, 0}, true, 9, "walking_left", 60000, 450000, 40000, 0.5, 2},
    {false, {1, 0, 0, 1}, {0, 0}, {0, 15}, true, 9, "walking_down", 50000, 450000, 35000, 0.5, 1},
    {false, {0, 0, 1, 1}, {0, -50}, {0, 0}, false, 14, "walking", 50000, 450000, 35000, 0.5, 1},
};

// Squared distance within which a repeated shot keeps the cycle going.
constexpr double kRepeatRange = 60000;
// tharvelPace returns here between its trips to the edge of the arena.
const rk::Vec2 kArenaCentre{1300.88, 740};

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The search restarts at the front after each erase, so a match formed by the joined ends goes
// too: "_id_idlele" without "_idle" ends up empty. The part must not be empty, because an empty
// match is found forever.
void eraseAll(std::string& s, std::string_view part) {
    for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part)) s.erase(at, part.size());
}

}  // namespace

void Enemy::setUpBossRig() {
    rig_ = BossRig::build(*this);
    if (enemyType == 61 && !support_) {
        // The dark boss's sunglasses.
        support_ = emplaceChild<rk::AnimatedSprite>("SupportSprite");
        support_->setFrames("boss_dark_animations_support");
        support_->setAnimation("glasses");
    }
}

// Does nothing unless connectionType() is 1, so callers may send without checking whether they are
// the host.
void Enemy::sendEvent(const Json& event) const {
    if (master_ && connectionType() == 1) master_->network().appendEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// The laser cycle.

void Enemy::droneQueen(double delta) {
    if (enemyType != 17 || connectionType() == 2) return;
    // The clamp comes before the cycle because laserFire derives the beam's start from position().
    if (level() == 5 || level() == 18) {
        setPosition({std::clamp(position().x, 586.0, 1996.0), std::clamp(position().y, 2290.0, 3201.0)});
    }
    laserCycle(delta, 0);
}

void Enemy::redLaserBoss(double delta) {
    if (movementMode != 16 || connectionType() == 2) return;
    laserCycle(delta, 1);
}

// Reaches the laser cycle indirectly: darkBossExtras calls it with variant 2 while var6 is 0.
void Enemy::blueLaserBoss(double delta) {
    if (movementMode != 61 || connectionType() == 2) return;
    darkBossExtras(delta);
}

// bannerHolder1Z is the shot clock, and zero means the boss is moving instead of firing. If hiding
// interrupts a shot, laserManoeuvre leaves the clock as it is, so firing resumes from the same
// point.
void Enemy::laserCycle(double delta, int variant) {
    if (!rig_ || !rig_->beam) return;
    const LaserVariant& v = kVariants[variant];
    const bool fires = bannerHolder1Z != 0 && (v.firesHidden || !targetHidden()) && (variant != 2 || var6 == 0);
    if (fires) {
        laserFire(delta, variant);
    } else {
        laserManoeuvre(variant);
    }
}

// Runs one shot along the clock: wind-up to 2, aim and jump to 3, beam growth to 3.333, beam
// shrink to 3.5, then laserShotOver. bannerOffsetY1 marks the stage so that one-off steps are not
// repeated on later calls.
void Enemy::laserFire(double delta, int variant) {
    const LaserVariant& v = kVariants[variant];
    const bool host = connectionType() == 1;
    if (!contains(animation_which, "_punching")) {
        // The idle suffix has to go before the new one is added: "walking_idle" becomes
        // "walking_punching", not "walking_idle_punching".
        if (animation_which.size() >= 5 && animation_which.ends_with("_idle")) {
            animation_which.resize(animation_which.size() - 5);
        }
        animation_which += "_punching";
    }
    bannerHolder1Z += delta;
    // Sends the target's name without its "Player_" prefix, so "Player_12" goes out as "12".
    // Without a target the name is empty.
    auto go = [&] {
        rk::Node2D* t = target();
        std::string who = t ? t->name() : std::string();
        if (who.starts_with("Player_")) who.erase(0, 7);
        sendEvent(Json{{"a", "go"}, {"i", instanceId()}, {"w", who}, {"x", targetPosition().x}, {"y", targetPosition().y}});
    };
    // Stage 0 to 1 sends the early notice during wind-up. A repeated shot starts at stage 1 and so
    // skips this message.
    if (host && bannerOffsetY1 == 0 && bannerHolder1Z > 1.5) {
        bannerOffsetY1 = 1;
        go();
    }
    rk::Line2D* beam = rig_->beam;
    const rk::Vec2 origin = position() + v.lineOrigin;
    const rk::Vec2 start = position() + v.beamStart;
    if (bannerHolder1Z > 2 && bannerHolder1Z < 3) {
        // Freezes the aim point. The beam goes to where the target was at this moment, even if the
        // target moves on.
        enemyDroneMovedir = targetPosition();
        bannerOffsetY1 = 2;
        if (onScreen(position())) playSound("laser");
        // Leaving the interval between 2 and 3 makes this block run once per shot. At exactly 3
        // neither beam branch below applies, so the beam starts to grow on the next call.
        bannerHolder1Z = 3;
        // The field changes meaning here: while moving it holds the sideways choice, from now on
        // the draw that laserShotOver tests against 1.
        bannerHolder2Z = static_cast<double>(rk::randInt(random(), 0, static_cast<std::int64_t>(v.drawMax)));
        // Both points coincide, so the beam has no length when it is first shown.
        const rk::Vec2 pts[2] = {start - origin, start - origin};
        beam->setPoints(pts);
        beam->show();
        rk::Color c = beam->modulate();
        c.a = 1;
        beam->setModulate(c);
        // Clears what the previous shot queued, so an old colour change or end callback can't act
        // on this beam.
        rig_->lasertween->removeAll();
        rig_->lasertween->interpolate(beam, "default_color", [beam](rk::Color col) { beam->setDefaultColor(col); },
                                      v.colour, rk::Color::white(), 0.33);
        rig_->lasertween->interpolateCallback(this, 0.33, "murdekLaserEnd", [this] { murdekLaserEnd(); });
        rig_->lasertween->start();
        if (master_) LevelStory::of(*master_).startZap();
        if (v.glow && rig_->glow && !rig_->glow->visible() && sprite_) {
            std::string anim = sprite_->animation();
            // Reduces the sprite's current animation to its base name, so "walking_left_idle"
            // gives the glow "walking_left_punching".
            eraseAll(anim, "_idle");
            eraseAll(anim, "_punching");
            rig_->glow->setAnimation(anim + "_punching");
            rig_->glow->setFlipH(sprite_->flipH());
            rig_->glow->setZIndex(zindex + 30);
            rig_->glow->show();
        }
    }
    const rk::Vec2 span = enemyDroneMovedir - start;
    if (bannerHolder1Z > 3 && bannerHolder1Z <= 3.333) {
        // The leading end covers the span in a third of a second and the trailing end follows half
        // a span behind. At 3.1 they are at 0.3 and 0, at 3.2 at 0.6 and 0.1.
        const double r = (bannerHolder1Z - 3) * 3;
        const double r2 = std::max(r - 0.5, 0.0);
        beam->setPointPosition(0, start + span * r - origin);
        beam->setPointPosition(1, start + span * r2 - origin);
    } else if (bannerHolder1Z > 3.333) {
        // Stage 2 to 3 sends the second message, with the target's position as it is now, once per
        // shot.
        if (host && bannerOffsetY1 == 2) {
            bannerOffsetY1 = 3;
            go();
        }
        if (rig_->glow) rig_->glow->hide();
        if (bannerHolder1Z < 3.5) {
            // The leading end now rests on the frozen aim point while the trailing end catches up,
            // from 0.5 of the span at 3.333 to the whole span at 3.5, where the beam has shrunk to
            // nothing.
            beam->setPointPosition(0, enemyDroneMovedir - origin);
            beam->setPointPosition(1, start + span * ((bannerHolder1Z - 3) * 3 - 0.5) - origin);
        } else {
            laserShotOver(variant);
        }
    }
}

// Chooses between another shot and a return to movement. The volley ends on a draw of 1, when the
// target is gone, or when it is beyond kRepeatRange.
void Enemy::laserShotOver(int variant) {
    if (variant == 2 && support_) support_->play(support_->animation());
    bool ended = false;
    if (bannerHolder2Z == 1) {
        bannerHolder1Z = 0;
        bannerHolder2Z = 0;
        bannerOffsetY1 = 0;
        ended = true;
    } else {
        // Setting the clock back to 2 skips the wind-up: the next call adds delta, lands just
        // above 2 and aims again at once.
        bannerHolder1Z = 2;
        bannerOffsetY1 = 1;
        bannerHolder2Z = 0;
        if (!target()) {
            bannerHolder1Z = 0;
            ended = true;
            _on_AITimer_timeout();
        } else if (distanceToPlayer > kRepeatRange) {
            bannerHolder1Z = 0;
            ended = true;
        }
    }
    if (variant == 0 && ended) createDrone();
    // Replaces the "_punching" name, which laserFire adds again if another shot follows.
    animation_which = kVariants[variant].afterShot;
}

// Sets the movement between volleys: towards or away from the target by distance, plus an optional
// sideways part that is drawn once and kept while bannerHolder2Z is nonzero.
void Enemy::laserManoeuvre(int variant) {
    const LaserVariant& v = kVariants[variant];
    rk::Node2D* t = target();
    const rk::Vec2 toTarget = t ? (targetPosition() - position()).normalized() : rk::Vec2{};
    if (t) {
        // For variant 0, a squared distance of 100000 approaches and 30000 backs off. At 50000
        // neither applies and direction keeps its previous value.
        if (distanceToPlayer >= v.approachFrom && distanceToPlayer < v.approachBelow) {
            direction = toTarget * enemySpeed;
        } else if (distanceToPlayer < v.backOffBelow) {
            direction = -toTarget * enemySpeed;
        }
    }
    // Zero means no choice has been made yet. 1 and 2 move sideways in opposite senses, and 3 adds
    // no sideways movement.
    if (bannerHolder2Z == 0 && rig_->runtimer) {
        rig_->runtimer->start(rk::randReal(random(), v.runMin, v.runMax));
        if (variant == 2) {
            const std::int64_t d = rk::roundDraw(random(), 0, 10);
            if (d >= 1 && d <= 4) {
                bannerHolder2Z = 1;
            } else if (d >= 5 && d <= 8) {
                bannerHolder2Z = 2;
            } else if (d == 9) {
                // bannerHolder2Z stays 0 here, so a new choice is drawn once var6 is back at 0 and
                // the cycle runs again.
                startSummon();
            } else {
                bannerHolder2Z = 3;
            }
        } else if (rk::roundDraw(random(), 0, 2) == 1) {
            bannerHolder2Z = 1;
        } else if (rk::roundDraw(random(), 0, 2) == 1) {
            bannerHolder2Z = 2;
        } else {
            bannerHolder2Z = 3;
        }
    }
    if (t && (bannerHolder2Z == 1 || bannerHolder2Z == 2)) {
        const double a = rk::angleDegrees(toTarget) + (bannerHolder2Z == 1 ? 90 : -90);
        // Added to the approach or retreat rather than replacing it, which gives a diagonal path.
        // With the target at angle 0, choice 1 adds movement at 90 degrees.
        direction += rk::fromAngleDegrees(a) * enemySpeed;
    }
    // Must come last, since it cancels both the approach and the sideways part when the target is
    // hidden.
    if (targetHidden()) direction = {};
}

// Runs the boss's one-off events and voice, then lets var6 decide the action: 0 runs the laser
// cycle, -5 shoots rapidly, and other values start nothing here.
void Enemy::darkBossExtras(double delta) {
    LevelPlayer* p1 = playernode();
    // The level-8 clear-out, once per level.
    if (level() == 8 && story(36) == 0 && master_) {
        LevelStory::of(*master_).deleteAllEnemies(61);
        setStory(36, 1);
    }
    // Voice.
    if (rig_ && rig_->audio && !rig_->audio->playing() && !extraMem.empty()) {
        // Tests a rectangle around the boss, 600 pixels to either side and 350 up or down. A
        // missing player counts as not near.
        auto near = [&](const LevelPlayer* p) {
            if (!p) return false;
            const rk::Vec2 d = p->position() - position();
            return std::abs(d.x) <= 600 && std::abs(d.y) <= 350;
        };
        if (near(p1) || near(playernode2())) {
            const auto k = static_cast<std::size_t>(std::clamp<std::int64_t>(rk::roundDraw(random(), 0, 7), 0, 7));
            // The draw is cut to the list's last entry: with three names, draws 2 to 7 all pick
            // the third. The empty check above keeps size() - 1 from wrapping round.
            rig_->audio->setStream("Sounds/voices/" + extraMem[std::min(k, extraMem.size() - 1)] + ".wav");
            rig_->audio->play();
        }
    }
    // Reset on every call before the laser cycle, so laserFire builds "walking_punching" afresh
    // from this base.
    animation_which = "walking";
    // var7.x records that the glasses have fallen, so this happens once, when health first drops
    // below half.
    if (var7.x == 0 && enemyHealth < enemyMaxHealth / 2) {
        if (support_) support_->hide();
        var7.x = 1;
        if (rk::Node2D* level = portal()) {
            auto glasses = std::make_unique<rk::Sprite>("DarkGlasses");
            glasses->setTexture("Graphics/Dark/glasses-fallen.png");
            glasses->setPosition(position());
            glasses->setRotationDegrees(rk::randReal(random(), -45, 45));
            glasses->setZIndex(-750);
            // The level node takes ownership, not the boss, so the glasses lie where they fell
            // while the boss moves on.
            level->addChildDeferred(std::move(glasses));
        }
        sendEvent(Json{{"a", "gg"}, {"i", instanceId()}});
    }
    // The spell state.
    if (var6 > 0) return;
    if (var6 == -5) {
        enemyDroneStatus += delta;
        // The timer restarts from 0.001 and drops any surplus, giving at most one shot per call.
        // With a delta of 0.016 it reaches 0.049 after three calls and shoots on the fourth.
        if (enemyDroneStatus > 0.05) {
            enemyDroneStatus = 0.001;
            ambrelShoot();
        }
    } else if (var6 == 0) {
        laserCycle(delta, 2);
    }
}

void Enemy::startSummon() {
    // Any nonzero var6 stops darkBossExtras from running the laser cycle, so the boss neither
    // fires nor manoeuvres during the summon.
    var6 = -1;
    sendEvent(Json{{"a", "bd"}, {"t", 2}});
    if (rig_ && rig_->summonflash) {
        rig_->summonflash->play("spawn");
        rig_->summonflash->setFrame(0);
        rig_->summonflash->show();
    }
    enemyDroneStatus = 0.001;
}

// ---------------------------------------------------------------------------------------------------------
// Tharvel's copies and Tharvel.

void Enemy::tharvelCopies(double delta) {
    // bannerHolder2Z is a repeating clock: approach, circle from 1.5 to 2.5, swing the flag,
    // charge until 3.5, retreat until 4, then restart.
    if (enemyType != 26 || connectionType() == 2 || !rig_) return;
    rk::Node2D* t = target();
    if (!t) return;
    const rk::Vec2 toTarget = (targetPosition() - position()).normalized();
    if (distanceToPlayer > 10000) direction = toTarget * enemySpeed;
    bannerHolder2Z += delta;
    const double c = bannerHolder2Z;
    if (c > 1.5 && c < 2.5) {
        // Odd and even instance ids circle in opposite directions, which spreads the copies around
        // the target.
        const double a = rk::angleDegrees(toTarget) + (instanceId() % 2 == 1 ? 90 : -90);
        direction += rk::fromAngleDegrees(a) * enemySpeed;
    } else if (c > 2.9 && c < 3.5) {
        direction = toTarget * (3 * enemySpeed);
    } else if (c >= 3.5 && c < 4) {
        direction = -toTarget * (2 * enemySpeed);
    } else if (c > 4) {
        // The restart at a random point between -1 and 0 lets the copies drift out of step with
        // one another.
        bannerHolder2Z = -rk::randReal(random(), 0, 1);
    } else if (c >= 2.5 && c <= 2.9) {
        // Jumping past 2.9 makes the swing start once per cycle and leads straight into the
        // charge.
        bannerHolder2Z = 2.91;
        const bool right = position().x < targetPosition().x;
        if (right) {
            animation_flip_h = true;
            if (sprite_) sprite_->setFlipH(true);
        }
        swingFlag(right, true);
        if (sprite_) sprite_->setSpeedScale(2);
    }
}

void Enemy::swingFlag(bool right, bool smallShape) {
    if (!rig_ || !rig_->flag) return;
    rig_->flag->show();
    (smallShape ? rig_->flagSmall : rig_->flagFull)->setDisabled(false);
    rig_->flagtween->removeAll();
    rig_->flagtween->interpolateRotationDegrees(rig_->flag, right ? 130 : 50, right ? 260 : -80, 0.6);
    rig_->flagtween->interpolateCallback(this, 0.6, "flagtweenCallback", [this] { flagtweenCallback(); });
    rig_->flagtween->start();
}

void Enemy::postQuote(std::string_view speaker, std::string_view text) {
    links().feedAdd(*this, "quote", std::string(speaker) + "//" + std::string(text));
}

// Derives the phase from health on every call and runs that phase's behaviour. Negative values of
// currentPathPointOldMM (-199, -200, -201) mark which phase has already done its one-off setup.
void Enemy::tharvelBoss(double delta) {
    if (enemyType != 15 || connectionType() == 2 || !rig_) return;
    if (level() == 18) {
        delete_enemy();
        return;
    }
    movementMode = 999;
    // The limits belong to the later phase: 3000 health is phase 1, 2000 is phase 2 and 1000 is
    // phase 3.
    bannerHolder2Z = enemyHealth > 3000 ? 0 : enemyHealth > 2000 ? 1 : enemyHealth > 1000 ? 2 : 3;
    const int phase = static_cast<int>(bannerHolder2Z);
    if (phase == 0 && story(8) == 0 && target() && distanceToPlayer < 100000) tharvelIntro();
    if (phase == 2) {
        if (currentPathPointOldMM != -200) tharvelGrow();
        if (LevelPlayer* p1 = playernode()) {
            // Moves the position directly instead of through direction. A speed of 900 gives 150
            // pixels per second towards the first player.
            setPosition(position() + (p1->position() - position()).normalized() * (enemySpeed / 6 * delta));
        }
    }
    if (phase == 3) {
        if (currentPathPointOldMM != -201) tharvelSplit();
        // The boss is on its way out, so the glow, horn and roar steps are skipped.
        return;
    }
    if (phase == 1) tharvelRoam(delta);
    if (phase == 0) tharvelPace(delta);
    // Glow.
    if (sprite_) {
        for (rk::AnimatedSprite* g : {rig_->glow1, rig_->glow2}) g->setZIndex(sprite_->zIndex() - 10);
    }
    // Zero means the glow loop has not begun. Setting 1 first keeps this from starting it again.
    if (!rig_->glowtween1->isActive() && bannerHolder1Z == 0) {
        bannerHolder1Z = 1;
        glowtween1end();
    }
    // Horn.
    if ((phase == 0 || phase == 1) && rig_->hornTimer->isStopped()) {
        rig_->hornTimer->start(rk::randReal(random(), 8, 12));
        animation_which = "horn";
        if (sprite_) sprite_->setSpeedScale(0.45);
        enemyDroneStatus = 2;
        doQMegaphone();
    }
    // Roar.
    if (phase == 0 && bannerOffsetY1 < 0 && rig_->roarTimer->isStopped()) tharvelRoar();
    // Tile trigger.
    if (phase == 1 && bannerHolder1Z != 0 && story(7) == 0) tharvelTileTrigger();
}

void Enemy::tharvelIntro() {
    static constexpr const char* kSlogans[] = {
        "VOSTREL IS THE\nTRUE PRESIDENT!!",
        "DEMONRATS ARE\nTHE DEEP STATE!!",
        "DIGITAL SOLDIERS\nAGAINST THE HOLLYWOOD CANNIBAL CABAL!!",
        "Q SENT ME!!",
        "RELEASE THE\nKRAKEN!!!",
        "FFFFRRRREEEE\nDDDOOOMMM!!!!!",
        "Patriots, HOLD\nTHE LINE!!!",
        "Where we go one,\nWE GO ALL!!!!!",
    };
    // Set before anything else so that tharvelBoss does not call the intro again.
    setStory(8, 1);
    // The draw and clamp limits match the eight slogans, so a longer list needs both changed.
    postQuote("qanon", kSlogans[std::clamp<std::int64_t>(rk::roundDraw(random(), 0, 7), 0, 7)]);
    for (int k = 1; k <= 3; ++k) launchObject("qball" + std::to_string(k), 3, position(), {});
    _on_tvTimer_timeout();
}

void Enemy::tharvelGrow() {
    // Marks the growth as done, otherwise every phase 2 call would restart the tween.
    currentPathPointOldMM = -200;
    postQuote("qanon", "let's go!!");
    for (int k = 1; k <= 3; ++k) launchObject("qball" + std::to_string(k), 3, position(), {});
    sendEvent(Json{{"a", "ba"}, {"t", 0}});
    if (sprite_) {
        rig_->growtween->removeAll();
        rig_->growtween->interpolateScale(sprite_, {1, 1}, {4, 4}, 2, rk::Transition::Quad, rk::Ease::InOut);
        rig_->growtween->interpolateCallback(this, 0.6, "flagtweenEnableBig", [this] { flagtweenEnableBig(); });
        rig_->growtween->start();
    }
    if (bodyShape_) bodyShape_->setScale({5, 5});
}

void Enemy::tharvelSplit() {
    currentPathPointOldMM = -201;
    // Changing the type hands control over: tharvelBoss now returns at its first check and
    // tharvelCopies accepts this enemy. The registry gets the same type so that the two agree.
    enemyType = 26;
    if (master_) master_->registry.setEnemyType(instanceId(), 26);
    doQSplit();
    if (master_) {
        if (auto* bar = dynamic_cast<rk::CanvasItem*>(master_->getNodeOrNull("qanonhealthbar"))) bar->hide();
    }
    postQuote("qanon", "where we go one\nwe go all!");
    // Drops a running flag swing together with its pending callback.
    rig_->flagtween->removeAll();
    if (sprite_) {
        rig_->growtween->removeAll();
        rig_->growtween->interpolateScale(sprite_, {4, 4}, {0, 0}, 2, rk::Transition::Quad, rk::Ease::InOut);
        rig_->growtween->interpolateCallback(this, 2, "delete_enemy", [this] { delete_enemy(); });
        rig_->growtween->start();
    } else {
        // Without a sprite there is no tween to carry the callback, so a plain timer deletes the
        // boss after the same two seconds.
        rk::after(*this, 2, this, [this] { delete_enemy(); });
    }
    sendEvent(Json{{"a", "ba"}, {"t", 1}});
    // On the clock of tharvelCopies this value falls in the charge, so the shrinking boss rushes
    // its target.
    bannerHolder2Z = 3;
}

// Drifts diagonally and bounces inside a box around the target. Here currentPathPoint is a
// velocity, not a destination as in tharvelPace.
void Enemy::tharvelRoam(double delta) {
    if (currentPathPointOldMM != -199) {
        const std::int64_t d = rk::roundDraw(random(), 0, 5);
        // Draws 0, 4 and 5 share the last diagonal. At speed 900 the result is 400 pixels per
        // second across and 200 up or down.
        currentPathPoint = d == 1 ? rk::Vec2{2, -1} : d == 2 ? rk::Vec2{-2, -1} : d == 3 ? rk::Vec2{2, 1} : rk::Vec2{-2, 1};
        currentPathPointOldMM = -199;
        return;
    }
    if (sprite_ && contains(sprite_->animation(), "horn")) return;
    setPosition(position() + currentPathPoint * (enemySpeed / 4.5 * delta));
    const rk::Vec2 c = targetPosition();
    const rk::Vec2 p = position();
    bool bounced = false;
    // A side reverses the movement only if it still points outwards. The box moves with the
    // target, so the boss can stay outside for several calls, and without this test it would flip
    // on each one.
    if (p.x < c.x - 350 && currentPathPoint.x < 0) currentPathPoint.x = -currentPathPoint.x, bounced = true;
    if (p.x > c.x + 350 && currentPathPoint.x > 0) currentPathPoint.x = -currentPathPoint.x, bounced = true;
    if (p.y < c.y - 225 && currentPathPoint.y < 0) currentPathPoint.y = -currentPathPoint.y, bounced = true;
    if (p.y > c.y + 225 && currentPathPoint.y > 0) currentPathPoint.y = -currentPathPoint.y, bounced = true;
    if (bounced) {
        animation_which = "walking_right";
        animation_flip_h = currentPathPoint.x > 0;
    }
}

// Alternates between the arena centre and a point chosen from the first player's position.
// currentPathPointOldMM is 1 on the way to the centre and 0 on the way out.
void Enemy::tharvelPace(double delta) {
    LevelPlayer* p1 = playernode();
    if (position().distanceSquaredTo(currentPathPoint) < 300) {
        if (currentPathPointOldMM == 0) {
            currentPathPointOldMM = 1;
            currentPathPoint = kArenaCentre;
        } else {
            currentPathPointOldMM = 0;
            // Just below -1, so the swing at the end of this method starts in the same call that
            // begins the outward trip.
            bannerOffsetY1 = -1.01;
            const rk::Vec2 at = p1 ? p1->position() : position();
            // For a player at (1200, 1000), y is not below 950 and x lies between 1158 and 1482,
            // so the boss heads for (1381, 1533).
            if (at.y < 950) {
                currentPathPoint = at.x < 1300 ? rk::Vec2{740, 800} : rk::Vec2{1910, 800};
            } else if (at.x < 924) {
                currentPathPoint = {740, 1027};
            } else if (at.x < 1158) {
                currentPathPoint = {770, 1478};
            } else if (at.x < 1482) {
                currentPathPoint = {1381, 1533};
            } else if (at.x < 1758) {
                currentPathPoint = {1910, 1326};
            } else {
                currentPathPoint = {1942, 1012};
            }
        }
    }
    direction = (currentPathPoint - position()).normalized() * (enemySpeed * 15 * delta);
    // The way back to the centre runs at full speed, without the pulses and swings below.
    if (currentPathPointOldMM != 0) return;
    // The outward trip moves in pulses: from 1 to 0 the speed fades over a second, from 0 to -1
    // the boss stands still, then it swings and starts again at 1.
    bannerOffsetY1 -= delta;
    if (bannerOffsetY1 > 0) {
        if (p1) direction.x += (p1->position().x > position().x ? 10 : -10) * delta;
        direction *= bannerOffsetY1;
    } else {
        direction = {};
    }
    if (bannerOffsetY1 < -1) {
        const bool right = p1 && position().x < p1->position().x;
        swingFlag(right, false);
        bannerOffsetY1 = 1;
        if (sprite_) sprite_->setSpeedScale(2);
    }
}

// Starts the glow, sound and animation together and sets the timers. roarTimer blocks the next
// roar for ten seconds.
void Enemy::tharvelRoar() {
    bannerHolder1Z = 3;
    rig_->glowtween1->removeAll();
    rig_->glowtween1->interpolateScale(rig_->glow1, rig_->glow1->scale(), {1.4, 1.4}, 2);
    rig_->glowtween1->start();
    rig_->glow2->show();
    rig_->glowtween2->removeAll();
    rig_->glowtween2->interpolateModulate(rig_->glow2, {0, 10, 0, 0}, {1, 1, 1, 1}, 1);
    rig_->glowtween2->interpolateScale(rig_->glow2, {0.7, 0.7}, {1.5, 1.5}, 0.5);
    rig_->glowtween2->interpolateCallback(this, 2, "glowtween2end", [this] { glowtween2end(); });
    rig_->glowtween2->start();
    animation_which = "roar";
    newTextBox("Q!");
    playSound("tharvelyell1");
    if (sprite_) sprite_->setSpeedScale(0.5);
    enemyDroneStatus = 1;
    rig_->roarTimer->start(10);
    rig_->qTimer->start(0.05);
    // Here the x component holds an angle in degrees, 45 past the direction of the target, not a
    // position as in the laser cycle.
    enemyDroneMovedir = {rk::angleDegrees(targetPosition() - position()) + 45, 0};
}

void Enemy::tharvelTileTrigger() {
    // The limit is squared and equals 500 pixels.
    auto near = [&](rk::Vec2 at) { return at.distanceSquaredTo(position()) < 250000; };
    if (connectionType() == 1) {
        rk::Vec2 nearest;
        // A negative result means no record was found. The comma keeps both calls under the
        // condition, and the story flag is set first so that tharvelBoss does not trigger again.
        if (nearestRecord(nearest) >= 0 && near(nearest)) setStory(7, 1), _on_tileTimer_timeout();
        return;
    }
    if (LevelPlayer* p2 = playernode2(); p2 && master_->TwoPlayerMode != 0 && near(p2->position())) {
        setStory(7, 1);
        _on_tileTimer_timeout();
    }
    if (LevelPlayer* p1 = playernode(); p1 && near(p1->position())) {
        setStory(7, 1);
        _on_tileTimer_timeout();
    }
}

}  // namespace game
