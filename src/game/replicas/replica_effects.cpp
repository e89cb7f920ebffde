// EnemyReplica's per-kind effects that run every frame once the host has started them: the police dog's lunge
// wind-up, boss 50's spin and shake, the search spots of drones and cameras, the laser bosses' beam, and the
// contacts of the riot truck, boss 50 and the tank with the local player. Each step costs a few field tests for the
// kinds that have none.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/node_ref.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/polygon_2d.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/player/contact_reads.h"
#include "game/player/player.h"
#include "game/replicas/clone_player.h"
#include "game/replicas/enemy_replica.h"
#include "game/story/level_story.h"
#include "game/world/pepper_spray.h"
#include "game/world/world_links.h"

namespace game {

namespace {

// Keeps a replicated enemy moving, firing and sounding between the host's updates. Fields such as
// shakeTime, lungeTime and targetStatus are switch and clock in one: a value set from outside
// starts an effect, the frame steps add the elapsed time d to it, and it runs until the field is
// back at rest. kindEffects is the per-frame entry and hands on to sprayEffects, thrustStep and
// fallingDrone, while soundEffects and playerContacts are entered separately. Puffs, smoke and
// blasts become children of the replica's parent, so they do not move along with it.
constexpr double kWindup = 0.4;
constexpr double kWindupJitter = 6;
constexpr double kSpin = 100;  // degrees per second
constexpr double kShakeJitter = 15;
constexpr double kAfterimageEvery = 0.18;
constexpr double kSpotSpeed = 46.6;
constexpr double kSpotRadius = 220;
constexpr double kBeamGrow = 1.0 / 3;
// The tail sets off half a growth time after the head, at 1/6 s, and needs 1/3 s itself, so it
// arrives at exactly 0.5 s. A longer kBeamGrow alone would cut the beam off before it closes; a
// shorter one would leave it as a point for a while.
constexpr double kBeamEnd = 0.5;
constexpr double kDroneDrift = 50;
constexpr double kDroneFall = 70;
constexpr double kSprayDrop = 8;  // sprays start this far below the replica's position
constexpr double kHoseLine = 20;
constexpr double kJetEvery = 0.045;
constexpr double kPuffPause = 0.03;
constexpr double kPuffSpeed = 400;
constexpr double kPuffAhead = 10;
constexpr double kSmokeEvery = 0.8;
// The riot truck's shield thrust: it shakes, stands still, then goes out along the hose's aim.
constexpr double kThrustShakeFrom = 2.75, kThrustShakeTo = 3.25, kThrustStillTo = 3.75, kThrustAt = 4.25;
constexpr double kThrustJitter = 4;
constexpr double kThrustReach = 50;
constexpr double kThrustOut = 0.4, kThrustShapeOut = 0.3;
// A blast with no thrower code acts on nothing where it shows.
constexpr AttackerCode kShowOnly = 0;

// Gives null both when no child has the name and when the child is of another type, because
// dynamic_cast passes null through. One test at the call site covers both cases.
template <class T>
T* childOf(const rk::Node& n, std::string_view name) {
    return dynamic_cast<T*>(n.findChild(name));
}

// Takes two draws from the source, x before y, since a braced list is evaluated left to right. The
// result lies in a square of side 2 * by around zero, not in a circle.
rk::Vec2 jitter(rk::RandomSource& rnd, double by) { return {rk::randReal(rnd, -by, by), rk::randReal(rnd, -by, by)}; }

}  // namespace

void EnemyReplica::kindEffects(double d) {
    rk::AnimatedSprite* body = sprite_;
    const bool alive = deathStatus == 0;

    // A puller of a statue rope carries the rope's end with it.
    if (attachedRope != 0 && masternode_) {
        if (rk::Node* port = parent()) {
            // The target is looked up among the parent's children by a built name, such as
            // "Rope2Target" for rope 2. It is moved before doNetRopePoints is called, so that call
            // comes after this frame's position is in place.
            if (auto* target = childOf<rk::Node2D>(*port, "Rope" + std::to_string(attachedRope) + "Target")) {
                target->setPosition(position());
            }
        }
        masternode_->doNetRopePoints(attachedRope);
    }

    // The police dog's wind-up ends in its attack.
    if (enemyType == 58 && alive && windingUp == 1) {
        if (body) body->setOffset(jitter(levelRandom(*this), kWindupJitter));
        windupTime += d;
        // Past 0.4 s the clock and the switch are cleared together, so the block is not entered
        // again until windingUp is set anew and the next wind-up starts from zero. The offset goes
        // back to zero as well, or the sprite would stay displaced by its last random shake of up
        // to 6 on each axis.
        if (windupTime > kWindup) {
            windupTime = 0;
            windingUp = 0;
            attacking = 1;
            calcAngle(lastDeg, true);
            if (body) body->setOffset({0, 0});
            if (network_) network_->playSoundOnScreen("copdog_attack", position());
        }
    }

    // Boss 50 spins with an upright face and shakes, turns angry, then smiles.
    if (enemyType == 50 && alive && body) {
        auto* face = dynamic_cast<rk::AnimatedSprite*>(body->findChild("face"));
        // It shows fixed frames: the spin and the face's expressions are its only motion.
        body->show();
        if (body->isPlaying()) body->stop();
        if (face && face->isPlaying()) face->stop();
        body->setRotationDegrees(body->rotationDegrees() + kSpin * d);
        // The face is a child of the body and inherits its rotation, so the opposite angle keeps
        // it upright: a body at 30 degrees with a face at -30 shows the face at 0. An angry face
        // is left out and turns with the body from the angle it had.
        if (face && face->animation() != "angry") face->setRotationDegrees(-body->rotationDegrees());
        afterimageTime_ += d;
        if (afterimageTime_ > kAfterimageEvery) {
            afterimage();
            afterimageTime_ = 0;
        }
        // shakeTime counts up from a negative value to zero. Started at -3, for example, the body
        // shakes for 1.05 s, the angry stretch lasts 0.65 s and the smiling stretch takes the last
        // 1.3 s. At zero or above nothing here runs.
        if (shakeTime < 0) {
            shakeTime += d;
            if (shakeTime > -1.3) {
                if (face && face->animation() != "smile" && face->animation() != "hurt") vostrelSmile();
            } else if (shakeTime > -1.95) {
                // The draw is made anew each frame with about a one in ten chance, so the number
                // of these extra images depends on the frame rate, unlike the timed ones above.
                if (rk::randReal(levelRandom(*this), 0, 10) <= 1) afterimage();
                // The face's current animation serves as the marker that the change has been made,
                // so no separate flag is kept. The offset is zeroed here because the shaking
                // branch is no longer there to overwrite its last value.
                if (face && face->animation() != "angry") {
                    afterimage();
                    vostrelAngry();
                    if (masternode_) LevelStory::of(*masternode_).startZap();
                    body->setOffset({0, 0});
                }
            } else {
                body->setOffset(jitter(levelRandom(*this), kShakeJitter));
            }
        }
    }

    // The search spot of a drone or wall camera drifts and stays on its circle; the view cone spans it, and a
    // wall camera's mount keeps the spot on its side and turns the body toward it.
    if ((enemyType == 13 || enemyType == 14) && alive) {
        if (auto* spot = dynamic_cast<rk::Node2D*>(findChild("Camera"))) {
            rk::Vec2 p = spot->position() + enemyCameraMovedir * kSpotSpeed * d;
            // A spot that leaves the circle is pulled back along its own direction, so (240, 0)
            // becomes (220, 0). The movement direction is not changed, so the spot can press
            // against the rim or slide along it until enemyCameraMovedir changes.
            if (p.lengthSquared() > kSpotRadius * kSpotRadius) p = p.normalized() * kSpotRadius;
            spot->setPosition(p);
            // Half the width of the cone's far edge: points 1 and 2 go this far to either side of
            // the spot. Point 0 is left alone, and the size test keeps setPoint within a polygon
            // that has all three.
            const double w = enemyCameraStatus >= 0 ? 85.0 : enemyType == 13 ? 170.0 : 115.0;
            if (auto* cone = dynamic_cast<rk::Polygon2D*>(findChild("cone")); cone && cone->polygon().size() >= 3) {
                cone->setPoint(1, p + rk::Vec2{w, 0});
                cone->setPoint(2, p - rk::Vec2{w, 0});
            }
            if (enemyType == 14 && support_ && body) {
                const std::string& mount = support_->animation();
                const double a = rk::angleDegrees(p);
                if (mount == "right" || mount == "left") {
                    const bool right = mount == "right";
                    // A right mount allows no negative x and a left mount no positive x. At the
                    // limit the spot is put on the axis and that part of the direction is turned
                    // round, so it bounces back instead of sticking. The y test does the same for
                    // the upper half.
                    if (right ? p.x < 0 : p.x > 0) {
                        p.x = 0;
                        enemyCameraMovedir.x = -enemyCameraMovedir.x;
                    }
                    if (p.y < 0) {
                        p.y = 0;
                        enemyCameraMovedir.y = -enemyCameraMovedir.y;
                    }
                    spot->setPosition(p);
                    // The constant is the offset between the body's drawing and the spot's angle,
                    // and it differs by side. With a at 90 the right mount turns the body to 40
                    // degrees and the left one to -20.
                    body->setRotationDegrees(a - (right ? 50 : 110));
                }
            }
        }
    }

    // The rope-pulled statue of level 2 tilts by the ropes held; below 10 degrees of lean it glows.
    if (enemyType == 100 && alive && bannerType == 102 && enemyHealth > 0 && masternode_) {
        MainGame& g = *masternode_;
        if (g.orvantisHealth != 0) {
            // For this kind attachedID holds an angle from 0 to 44 and orvantisHealth its rate in
            // degrees per second; a negative rate lets it sink back. At 0 the statue is rotated by
            // 44 degrees, at 44 by none. The rotation is set before the angle advances, so it
            // shows the previous frame's value.
            setRotationDegrees(44 - attachedID);
            attachedID = std::clamp(attachedID + g.orvantisHealth * d, 0.0, 44.0);
            if (attachedID != 0) {
                for (int n = 1; n <= 4; ++n) {
                    if (g.ropeHolder[static_cast<std::size_t>(n - 1)] == -1) g.doRopePoints(n);
                }
            }
        }
        if (LevelPlayer* me = g.player1()) {
            // Story slot 3 remembers whether the glow is on, so startGlow and endGlow are called
            // on crossing the 10 degree mark and not in every frame. Slot 4 is set the first time
            // and is not cleared here.
            StorySlot& glowing = me->storyCompleted[3];
            if (attachedID < 10) {
                if (glowing.value == 0) {
                    glowing.setValue(1);
                    enemyHealth = 100;
                    startGlow();
                }
                if (me->storyCompleted[4].value == 0) me->storyCompleted[4].setValue(1);
            } else if (glowing.value == 1) {
                endGlow();
                glowing.setValue(0);
            }
        }
    }

    sprayEffects(d);
    // A running thrust has lungeTime at 1 or more. thrustStep puts it back to 0 when the shield
    // goes out, which also stops these calls.
    if (enemyType == 55 && alive && lungeTime >= 1) thrustStep(d);

    // A shot-down drone falls away from the player onto its shadow and bursts there.
    if ((enemyType == 13 || enemyType == 17) && !alive) fallingDrone(d);

    // A laser boss's beam: it grows to the target for a third of a second and its tail closes until 0.5 s.
    if ((enemyType == 9 || enemyType == 17 || enemyType == 61) && targetStatus != 0) {
        // targetStatus is 0 at rest and 1 when a shot is due. The first frame moves it to 3, so
        // the start block runs once per shot and targetStatus - 3 is the beam's age in seconds
        // from then on.
        auto* beam = dynamic_cast<rk::Line2D*>(findChild("beam"));
        if (targetStatus == 1) {
            calcAngle(rk::angleDegrees(targetPosition - position()), true);
            if (network_) network_->playSoundOnScreen("laser", position());
            targetStatus = 3;
            if (beam) {
                // Red (blue for 61) to white in 0.33 s, then the sparks and the fade.
                const rk::Color from = enemyType == 61 ? rk::Color{0, 0, 1, 1} : rk::Color{1, 0, 0, 1};
                beam->setModulate(from);
                beam->show();
                // One tween serves all shots, so the steps left from an earlier shot are removed
                // before the new ones are queued.
                if (!laserTween_) laserTween_ = emplaceChild<rk::Tween>("lasertween");
                laserTween_->removeAll();
                laserTween_->interpolateModulate(beam, from, {1, 1, 1, 1}, 0.33, rk::Transition::Linear);
                laserTween_->interpolateCallback(this, 0.33, "murdekLaserEnd", [this] { murdekLaserEnd(); });
                laserTween_->start();
            }
            if (masternode_) LevelStory::of(*masternode_).startZap();
            // Murdek and the drone queen glow in the body's firing pose for the beam's growth.
            auto* glow = childOf<rk::AnimatedSprite>(*this, "glow");
            if (glow && sprite_ && !glow->visible()) {
                std::string pose = sprite_->animation();
                // Both endings are stripped before "_punching" is added, so a pose that already
                // fires does not get it twice: "x_idle" and "x_punching" both give "x_punching".
                // Each search starts from the front again, which also finds a match formed by the
                // erasing.
                for (std::string_view part : {std::string_view("_idle"), std::string_view("_punching")}) {
                    for (std::size_t at = pose.find(part); at != std::string::npos; at = pose.find(part)) {
                        pose.erase(at, part.size());
                    }
                }
                glow->setAnimation(pose + "_punching");
                glow->setFlipH(sprite_->flipH());
                glow->setZIndex(zindex + 30);
                glow->show();
            }
        }
        targetStatus += d;
        if (targetStatus - 3 > kBeamGrow) {
            if (auto* glow = childOf<rk::AnimatedSprite>(*this, "glow")) glow->hide();
        }
        const rk::Vec2 from = position() + rk::Vec2{0, enemyType == 61 ? -50.0 : 0.0};
        const double grown = (targetStatus - 3) / kBeamGrow;
        const double r = std::min(grown, 1.0);
        // r is the head's share of the way and r2 the tail's. At an age of 0.25 s grown is 0.75,
        // so the line runs from 25% to 75% of the way; at 0.5 s both are 1 and it has no length
        // left.
        const double r2 = std::clamp(grown - 0.5, 0.0, 1.0);
        if (beam) {
            // The points are worked out in the parent's space and then made relative to the
            // replica, since the beam is its child. The far end therefore stays on targetPosition
            // even if the replica moves during the shot.
            const std::array<rk::Vec2, 2> line{from + (targetPosition - from) * r2 - position(),
                                               from + (targetPosition - from) * r - position()};
            beam->setPoints(line);
        }
        if (targetStatus - 3 > kBeamEnd) {
            targetStatus = 0;
            if (beam) beam->hide();
        }
    }
}

void EnemyReplica::sprayEffects(double d) {
    // Without ammunition there is work left only for kind 60 while its smoke clock runs. The other
    // replicas leave here, before any node is looked up.
    if (weaponAmmo <= 0 && (enemyType != 60 || smokeTime == 0)) return;
    rk::Node* port = parent();
    if (!port || !masternode_) return;
    const rk::Vec2 origin = position() + rk::Vec2{0, kSprayDrop};
    auto puff = [&](std::string_view kind, rk::Vec2 dir, double speed, AttackerCode by, rk::Vec2 at) {
        auto jet = masternode_->library().get("PepperspraySmoke").instanceAs<PepperspraySmoke>();
        if (!jet) return;
        jet->theType = std::string(kind);
        jet->setSprayPuff(dir * speed, static_cast<int>(by), instanceId());
        jet->setPosition(at);
        // The exception is entered on both sides, so neither the jet nor the sprayer collides with
        // the other. It must happen before the move below, which hands the jet to the parent and
        // leaves this pointer empty.
        jet->addCollisionExceptionWith(this);
        addCollisionExceptionWith(jet.get());
        port->addChildNode(std::move(jet));
    };
    if (enemyType == 55 && weaponAmmo > 0) {
        // The hose sweeps by the host's rate and sends a jet every 0.045 s from the nozzle of the body's sector.
        jetTime_ += d;
        // This branch spends no weaponAmmo: the hose keeps running until the field is changed
        // elsewhere. The jet leaves from the end of the drawn line, 20 along the aim from the
        // nozzle.
        hoseAngle += hoseSweepRate * d;
        const rk::Vec2 dir = rk::fromAngleDegrees(hoseAngle);
        const rk::Vec2 nozzle = ClonePlayer::nozzleOffset(sprite_ ? "riottruck" + sprite_->animation() : "");
        if (auto* hose = dynamic_cast<rk::Line2D*>(findChild("Hose"))) {
            hose->setPosition(nozzle);
            const std::array<rk::Vec2, 2> line{rk::Vec2{0, 0}, dir * kHoseLine};
            hose->setPoints(line);
        }
        if (jetTime_ > kJetEvery) {
            jetTime_ = 0;
            puff("watercannon", dir, PepperspraySmoke::kWaterSpeed, 55, origin + nozzle + dir * kHoseLine);
        }
    } else if (weaponAmmo > 0 && !weaponShooting_) {
        // One puff, then a pause; a sprayer the host moved ends its spray with this puff.
        weaponShooting_ = true;
        // The timer is made and connected once and then restarted for each puff, so its handler is
        // not connected again. weaponShooting_ stays set until the timeout, which holds back the
        // next puff for at least 0.03 s.
        if (!sprayTimer_) {
            sprayTimer_ = emplaceChild<rk::Timer>("pepperspray");
            sprayTimer_->setOneShot(true);
            sprayTimer_->timeout.connect(this, "_on_pepperspray_timeout", [this] { weaponShooting_ = false; });
        }
        sprayTimer_->start(kPuffPause);
        --weaponAmmo;
        if (position() != weaponPosition) weaponAmmo = 0;
        const rk::Vec2 dir = rk::fromAngleDegrees(lastDeg + rk::randReal(levelRandom(*this), -10, 10));
        puff("normal", dir, kPuffSpeed, attacker::kShowOnly, origin + dir * kPuffAhead);
    }
    if (enemyType == 60 && deathStatus == 0 && smokeTime != 0) {
        smokeTime += d;
        if (smokeTime > kSmokeEvery) {
            // Zero would mean that the smoke is off, so the clock restarts just above it and
            // another smoker follows about every 0.8 s.
            smokeTime = 0.01;
            std::unique_ptr<rk::Node> node = masternode_->library().get("Smoker").instance();
            auto* smoker = dynamic_cast<rk::Node2D*>(node.get());
            // Both casts must succeed before the node is handed to the parent. Otherwise the
            // unique_ptr still owns it and frees it at the end of the block.
            if (auto* f = dynamic_cast<SmokerFields*>(node.get()); f && smoker) {
                f->howLong = 1;
                f->howRapid = 0.4;
                smoker->setPosition(position());
                port->addChildNode(std::move(node));
            }
        }
    }
}

// Cuts off whatever the player is sounding. The callers in soundEffects first wait for silence,
// while the thrust's sound is meant to break in.
void EnemyReplica::playOnAudio(std::string_view asset) {
    if (!audio_) return;
    audio_->stop();
    audio_->setStream(asset);
    audio_->play();
}

void EnemyReplica::soundEffects(double d) {
    if (!audio_ || deathStatus != 0 || !masternode_) return;
    const LevelPlayer* me = masternode_->player1();
    if (!me) return;
    const rk::Vec2 off = me->position() - position();
    // Most branches start a sound only when the last one has ended, so a loop is made by starting
    // again, and a change such as from standing to moving is heard at the next start.
    const bool silent = !audio_->playing();
    const auto onScreen = [&] {
        WorldLinks links;
        links.bind(*this);
        return links.isOnScreen(position());
    };
    const auto voice = [&](int last) {
        // Rounding a real draw gives the two end values half the weight of the others: with last
        // at 7, entries 1 and 7 come up one time in twelve and those between one in six. Entry 0
        // is not reached, and an index past the list plays nothing.
        const auto k = static_cast<std::size_t>(rk::roundHalfAway(rk::randReal(levelRandom(*this), 1, last)));
        if (k < extraMem.size()) playOnAudio(extraMem[k]);
    };
    // Compares squared lengths, so the limit is a speed of about 3.2.
    const bool standing = velocity.lengthSquared() < 10;
    switch (enemyType) {
        case 50:
            if (silent && std::abs(off.x) <= 1200 && std::abs(off.y) <= 700) voice(12);
            break;
        case 12: {
            // Heard farther to its right than to its left.
            const double up = clientSkin == 4 ? 1100 : 700;
            if (silent && (clientSkin == 0 || clientSkin == 4) && off.x <= 1800 && off.x >= -1200 && std::abs(off.y) <= up) {
                voice(clientSkin == 4 ? 8 : 7);
            }
            break;
        }
        case 60:
            if (silent && onScreen()) playOnAudio(standing ? "Sounds/ta - move 1.wav" : "Sounds/ta - move 2.wav");
            break;
        case 55:
            if (silent && onScreen()) {
                playOnAudio(weaponAmmo > 0 ? "Sounds/rt - water.wav"
                            : standing     ? "Sounds/rt - move 1.wav"
                                           : "Sounds/rt - move 2.wav");
            }
            break;
        case 13:
            // A squared distance, so the sound starts within 200 of the player. It replays the
            // stream the player already holds.
            if (silent && off.lengthSquared() < 40000) audio_->play();
            break;
        case 59: {
            if (!onScreen()) break;
            if (silent) playOnAudio("Sounds/newsounds/ripper - engine.wav");
            if (movementMode != 161) break;
            if (rip_ && !rip_->playing()) {
                rip_->setStream("Sounds/newsounds/ripper - saw.wav");
                rip_->play();
            }
            shardTime_ += d;
            if (shardTime_ < 0.15) break;
            // Restarting at a random point from -0.5 to 0 makes the next pair of chips come after
            // 0.15 to 0.65 s instead of in an even beat.
            shardTime_ = rk::randReal(levelRandom(*this), -0.5, 0);
            // The tree is kept as an id and looked up for each pair of chips, so a tree that no
            // longer exists gives null and ends the step.
            auto* tree = dynamic_cast<rk::Node2D*>(rk::instanceFromId(cutTree));
            rk::Node* port = parent();
            if (!tree || !port) break;
            for (int n = 0; n < 2; ++n) {
                std::unique_ptr<rk::Node> chip = masternode_->library().get("shard").instance();
                auto* at = dynamic_cast<rk::Node2D*>(chip.get());
                if (!at) break;
                at->setPosition(tree->position() + jitter(levelRandom(*this), 25));
                if (auto* setup = dynamic_cast<ShardSetup*>(chip.get())) setup->setShardKind("tree");
                port->addChildNode(std::move(chip));
            }
            break;
        }
        default:
            break;
    }
}

void EnemyReplica::afterimage() {
    rk::Node* port = parent();
    if (!port || !masternode_) return;
    std::unique_ptr<rk::Node> image = masternode_->library().get("VostrelBlack").instance();
    if (auto* n = dynamic_cast<rk::Node2D*>(image.get())) {
        // The image goes to the parent and not to the boss, so it stays at this spot while the
        // boss moves on and does not share its spin.
        n->setPosition(position());
        port->addChildNodeDeferred(std::move(image));
    }
}

void EnemyReplica::thrustStep(double d) {
    // Counted from 1, the shaking starts after 1.75 s and ends after 2.25 s, and the shield goes
    // out after 3.25 s. The stretch after the shaking sets the offsets back to zero, which would
    // otherwise keep the last jitter.
    lungeTime += d;
    if (lungeTime > kThrustShakeFrom && lungeTime < kThrustShakeTo) {
        const rk::Vec2 j = jitter(levelRandom(*this), kThrustJitter);
        if (sprite_) sprite_->setOffset(j);
        if (shield_) shield_->setOffset(j);
    } else if (lungeTime >= kThrustShakeTo && lungeTime < kThrustStillTo) {
        if (sprite_) sprite_->setOffset({0, 0});
        if (shield_) shield_->setOffset({0, 0});
    }
    if (lungeTime <= kThrustAt) return;
    lungeTime = 0;
    if (audio_ && network_ && network_->portal()) {
        WorldLinks links;
        links.bind(*this);
        if (links.isOnScreen(position())) playOnAudio("Sounds/newsounds/rt - lunge 1.wav");
    }
    if (!shield_) return;
    // Both tweens are made on the first thrust and found by name later. They are stopped before
    // new steps are added, so an earlier movement does not pull at the same nodes.
    auto* out = childOf<rk::Tween>(*this, "Thrust_tween");
    if (!out) out = emplaceChild<rk::Tween>("Thrust_tween");
    auto* outShape = childOf<rk::Tween>(*this, "Thrust_tween2");
    if (!outShape) outShape = emplaceChild<rk::Tween>("Thrust_tween2");
    out->stopAll();
    outShape->stopAll();
    const rk::Vec2 thrust = rk::fromAngleDegrees(hoseAngle) * kThrustReach;
    auto* shape = childOf<rk::Node2D>(*this, "Shield_" + shield_->animation());
    const rk::Vec2 start = shape ? shape->position() : rk::Vec2{};
    out->interpolatePosition(shield_, {0, 0}, thrust, kThrustOut, rk::Transition::Linear, rk::Ease::Out);
    // thrust and start are captured by value, so the return gets the vector and rest position of
    // this thrust even if hoseAngle has swept on by then. The shape gets there 0.1 s before the
    // sprite.
    out->interpolateCallback(this, kThrustOut, "riottruckReturnShield",
                             [this, thrust, start] { riottruckReturnShield(thrust, start); });
    out->start();
    if (shape) {
        outShape->interpolatePosition(shape, start, start + thrust, kThrustShapeOut, rk::Transition::Linear,
                                      rk::Ease::Out);
        outShape->start();
    }
}

void EnemyReplica::fallingDrone(double d) {
    auto* shadow = dynamic_cast<rk::Node2D*>(support_);
    // Zero rotation marks the first frame of the fall. Tilting to 20 or -20 makes this block run
    // once, and the sign then carries the drift direction: -20 moves left, away from a player on
    // the right. The shadow gets the opposite angle to cancel the tilt.
    if (rotationDegrees() == 0) {
        if (auto* spot = dynamic_cast<rk::CanvasItem*>(findChild("Camera"))) spot->hide();
        if (auto* cone = dynamic_cast<rk::CanvasItem*>(findChild("cone"))) cone->hide();
        const LevelPlayer* me = masternode_ ? masternode_->player1() : nullptr;
        const bool playerRight = me && me->position().x > position().x;
        setRotationDegrees(playerRight ? -20 : 20);
        if (shadow) shadow->setRotationDegrees(playerRight ? 20 : -20);
    }
    setPosition(position() + rk::Vec2{rotationDegrees() < 0 ? -kDroneDrift * d : kDroneDrift * d, kDroneFall * d});
    if (!shadow) return;
    // The shadow's own offset shrinks as fast as the drone drops, 70 per second, so an offset of
    // 140 takes two seconds to close. Going below zero means the ground is reached.
    shadow->setPosition(shadow->position() - rk::Vec2{0, kDroneFall * d});
    if (shadow->position().y >= 0 || isQueuedForDeletion()) return;
    if (network_) {
        network_->playSoundOnScreen("windowbreak", position());
        network_->playSoundOnScreen("explode", position());
    }
    // The host's own blast does the damage: this one only shows.
    if (rk::Node* port = parent(); port && masternode_) {
        const bool big = enemyType == 13;
        std::unique_ptr<rk::Node> blast = masternode_->library().get(big ? "ExplosionBig" : "ExplosionBigger").instance();
        if (auto* b = dynamic_cast<rk::Node2D*>(blast.get())) {
            b->setPosition(position());
            if (auto* setup = dynamic_cast<BlastSetup*>(blast.get())) setup->setBlast(rotationDegrees() < 0, kShowOnly);
            if (auto* setup = dynamic_cast<BiggerBlastSetup*>(blast.get())) setup->setBiggerBlast(0, kShowOnly);
            port->addChildNode(std::move(blast));
        }
    }
    delete_enemy();
}

void EnemyReplica::playerContacts() {
    for (int k = 0; k < slideCollisionCount(); ++k) {
        auto* me = dynamic_cast<Player*>(slideCollision(k).collider);
        if (!me || me->name() != "Player") continue;
        if (network_) network_->setTheBoss(static_cast<std::int64_t>(instanceId()));
        addCollisionExceptionWith(me);
        if (enemyType == 55) {
            // The hit has to come before the flag is cleared, or this test would drop it. A player
            // who is already immune takes no hit but still gets the exception and the timer.
            if (me->isVulnerable) me->gotHit("riottruck", HitSource{this, static_cast<AttackerCode>(instanceId())});
            me->isVulnerable = false;
        } else {
            me->isVulnerable = false;
            if (network_) {
                const rk::Vec2 d = me->position() - position();
                network_->client_send_request({{"ac", "g_s"}, {"i", "Player_" + std::to_string(network_->myNetworkID)},
                                               {"x", d.x}, {"y", d.y}, {"bw", "punch"}});
            }
        }
        // The host's hit may never come: the contact's exception and immunity end on their own.
        if (!contactTimer_) {
            contactTimer_ = emplaceChild<rk::Timer>("ContactTimer");
            contactTimer_->setOneShot(true);
        }
        // The player may be gone when the timer ends, so the handler holds a NodeRef and tests it
        // instead of keeping a bare pointer.
        rk::NodeRef<Player> held(me);
        contactTimer_->timeout.connect(this, "contact", [this, held] {
            if (Player* p = held.get()) {
                removeCollisionExceptionWith(p);
                p->isVulnerable = true;
            }
        });
        contactTimer_->start(kContactGrace);
        // The first collision with the player settles the frame; further ones from the same slide
        // would only repeat the hit or the request.
        return;
    }
}

}  // namespace game
