// The enemy damage model: every hit through gotShot (and the riot truck's shield), and what a death sets off.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/enemy_links.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/world/shell.h"

namespace game {
namespace {

using enemy::Hit;
using Json = nlohmann::ordered_json;

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// A player's own attacker codes (the host sees a client's as its peer id).
bool isPlayerCode(std::int64_t byWho) {
    // Small positive codes can also be unit kinds: the 58 that a dog's knock passes lies between 2
    // and 100000 and is not a player.
    return byWho == 1 || byWho == -1 || byWho == 2 || byWho == -2 || byWho >= 100000;
}

}  // namespace

void Enemy::bossBar() {
    if (!master_ || level() == 9) return;
    // The bar is 100 wide at full health: 150 of 300 gives a ratio of 0.5, a scale of 50 and no
    // colour change, since orange starts below 0.5. Red covers 0.25 and less, and a maximum of 0
    // counts as ratio 0.
    if (auto* bar = dynamic_cast<rk::AnimatedSprite*>(master_->getNodeOrNull("qanonhealthbar"))) {
        bar->setVisible(true);
        const double r = enemyMaxHealth > 0 ? enemyHealth / enemyMaxHealth : 0;
        if (r < 0.5 && r > 0.25) bar->setAnimation("orange");
        if (r <= 0.25) bar->setAnimation("red");
        bar->setScale({r * 100, 4});
    }
}

// Works in stages: guards, reactions of some kinds, damage, bars and story, then death or
// survival, then the push. A return in the first stages or inside the switch skips what follows,
// so such a hit neither pushes nor kills.
void Enemy::gotShot(std::string_view byWhat, rk::Vec2 pushDir, std::int64_t byWho) {
    const Hit hit = enemy::hitOf(byWhat);
    LevelPlayer* p1 = playernode();
    // Null without a master, but the first guard below returns in that case, before net is used.
    NetworkLink* net = master_ ? &master_->network() : nullptr;
    const bool host = connectionType() == 1;
    const auto id = static_cast<std::int64_t>(instanceId());

    // Late and stray hits change nothing.
    if (!master_ || enemyHealth <= 0 || deathStatus != 0 || movementMode == -1) return;
    // The split Tharvel shrinks away untouchable: only its copies count toward the end of the fight.
    if (tharvelShrinking()) return;
    if (enemyType == 11 && !enemy::boatCounts(hit)) return;
    if (enemyType == 13 && onScreen(position())) playSound("shieldhit");
    // Mode 13 is a comrade holding a rope of the statue. A hit makes it let go even if it costs no
    // health; the release is deferred, so it does not run in the middle of this hit.
    if (movementMode == 13) callDeferred([this] { unattachRope(); });
    // Banners and statues.
    if (enemy::isBanner(enemyType)) {
        if (!enemy::bannerCounts(hit)) return;
        if (bannerType >= 100 && onScreen(position())) playSound("shieldhit");
        // With attachedID at 10 or more this statue still rings but takes no damage.
        if (bannerType == 102 && attachedID >= 10) return;
    }
    // A bite by attacker -4 or -5 is stored under its own name, so dieFrom, which looks for
    // "bite", sends the ordinary "die" event for a bystander killed by it instead of "zm".
    lastShotByWhat = hit == Hit::Bite && (byWho == -4 || byWho == -5) ? "liberalbite" : std::string(byWhat);
    // A dog lets go of its victim.
    if (enemyType == 58 && enemyDroneStatus == 4) {
        // Status 4 is the latched dog. Getting here is enough to break its hold, whatever the hit
        // then costs.
        enemyDroneStatus = 0;
        bannerHolder2Z = 0;
        if (host) net->appendEvent(Json{{"a", "dx"}, {"i", id}, {"t", 6}});
    }
    // Reactions of some kinds before the damage.
    if (enemyType == 12 && clientSkin == 4 && !extraMem.empty() && playerNear(1200, 700)) playSound(extraMem.front());
    if (enemy::isMachine(enemyType)) {
        if (!enemy::machineCounts(hit)) return;
        // Type 55 sends "rt" and type 60 sends "tk"; the tree ripper sends no event for a hit.
        if (host && enemyType != 59) net->appendEvent(Json{{"a", enemyType == 55 ? "rt" : "tk"}, {"i", id}, {"t", "5"}});
    }
    if (enemyType == 50) {
        vostrelHurt();
        if (host) net->appendEvent(Json{{"a", "tr"}, {"t", 0}});
        // A zero push has no angle, so (1, 1) stands in. The coin leaves along -away, against the
        // push and so back toward where the blow came from.
        const rk::Vec2 away = pushDir == rk::Vec2{} ? rk::Vec2{1, 1} : pushDir;
        ItemDrop coin{"vostrelcoin", position(), rk::angleDegrees(-away), 0.6, 2};
        // An id of 0 means no item was made, and then clients are told of none.
        const std::uint64_t item = links().dropItem(*this, coin);
        if (host && item != 0) {
            net->appendEvent(Json{{"a", "ci"}, {"i", item}, {"t", "vostrelcoin"}, {"x", std::trunc(position().x)},
                                  {"y", std::trunc(position().y)}, {"d", coin.angle}});
        }
        startTimer(timer("VostrelTimer"), 1);
    }
    if (enemy::isBystander(enemyType)) {
        static constexpr const char* kScreams[] = {"Ahh!!", "Help!!", "Run!!", "Arg!!"};
        // Draws 2 to 5 choose a scream, with pick - 2 as the index: 4 gives "Run!!". Other draws
        // stay silent, so the crowd does not shout at each hit.
        const std::int64_t pick = rk::randInt(random(), 0, 7);
        if (pick >= 2 && pick <= 5 && playerNear(1200, 700)) newTextBox(kScreams[pick - 2]);
    }

    // Damage by kind.
    switch (hit) {
        case Hit::Gas: {
            if (enemy::isComrade(enemyType)) {
                bool immune = false;
                // Off the host, the local player's mask protects comrades outright. On the host a
                // mask protects its wearer's own followers: the host player's covers its team and
                // units led by 1, and another leader's is looked up by teamleader in the player
                // records.
                if (!host) immune = p1 && p1->haveGasmask == 1;
                // The host's own mask is its player's; a client leader's is in its record.
                const bool hostMask = host && p1 && p1->haveGasmask == 1;
                if (hostMask && (team == p1->team || teamleader == 1)) immune = true;
                for (const PlayerRecordView& r : links().playerRecords()) {
                    if (host && teamleader != 0 && r.id == teamleader && r.haveGasmask) immune = true;
                }
                // Leaves the switch, not the method: no health is lost, but the health bar and the
                // steps after it still run.
                if (immune) break;
            }
            enemyHealth -= smokeValue;
            break;
        }
        case Hit::Stun:
            enemyHealth -= 20;
            // The stun flag keeps the outcome step below from restarting deathTimer_ at 0.1 s,
            // which would cut these 2 s short.
            isStunned = 1;
            if (sprite_) sprite_->hide();
            startTimer(deathTimer_, 2);
            startTimer(flickerTimer_, 0.1);
            doTween("virus");
            break;
        case Hit::Flowerbomb:
            if (enemyType == 59) stopCutting();
            isStunned = 1;
            // 200000 s is over 55 hours, so in play the effect does not wear off. The stun flag
            // protects this long time from the 0.1 s restart below.
            startTimer(deathTimer_, 200000);
            if (enemyType != 100) {
                // The flag is set just when this hit switched the shape off, so a shape that was
                // already disabled is not recorded as the flower's doing.
                if (bodyShape_ && !bodyShape_->disabled()) {
                    bodyShape_->setDisabledDeferred(true);
                    flowerCollisionOff_ = true;
                }
            } else if (bannerType >= 100) {
                // Here a shape is switched on rather than off, and it is found by type: banner
                // type 103 uses the child named "103COLLISION".
                if (auto* s = dynamic_cast<rk::CollisionShape2D*>(findChild(std::to_string(bannerType) + "COLLISION"))) {
                    s->setDisabledDeferred(false);
                }
            }
            if (enemyType == 55 || enemyType == 60) {
                const std::string frame = sprite_ ? sprite_->animation() : "";
                // The vehicle has shapes for each picture, so the current frame picks them: a riot
                // truck showing "right" loses "Shield_right" and "Cart_right". The tank's shapes
                // carry the bare frame name.
                for (const std::string& n : {(enemyType == 55 ? "Shield_" : "") + frame,
                                             (enemyType == 55 ? "Cart_" : "") + frame}) {
                    if (auto* s = dynamic_cast<rk::CollisionShape2D*>(findChild(n))) s->setDisabledDeferred(true);
                }
            }
            if (sprite_) sprite_->setModulate({3, 3.8, 1.5, 1});
            break;
        case Hit::Mask:
            // Comrades and neutrals take nothing from a mask: the return also skips the health bar
            // and the push. Police kinds 4, 5, 6 and 42 lose no health but count it as an offence;
            // the rest lose 50.
            if (enemyType < 0) return;
            if (enemyType == 4 || enemyType == 5 || enemyType == 6 || enemyType == 42) {
                if (p1) links().illegal(*p1, position());
            } else {
                enemyHealth -= 50;
            }
            if (enemyType == 50) doTween("punch");
            break;
        case Hit::Pepperspray:
            // The local player's mask protects comrades completely here. Unlike the gas case, this
            // returns, so there is no push either.
            if (enemy::isComrade(enemyType) && p1 && p1->haveGasmask == 1) return;
            enemyHealth += enemy::hitCost(hit, enemyType, byWho, smokeValue);
            doTween("pepperspray");
            // For kinds 4 and 5 it does not matter who sprayed; for kind 6 the offence counts just
            // when the attacker code is a player's.
            if (p1 && (enemyType == 4 || enemyType == 5 || (enemyType == 6 && isPlayerCode(byWho)))) {
                links().illegal(*p1, position());
            }
            break;
        case Hit::Watercannon:
            // Water costs no health. The rate of 399 lies just below the 400 at which contactRules
            // stops passing a push on through a crowd.
            if (!enemy::isMachine(enemyType)) pushBack(pushDir, 1.2, 399);
            break;
        case Hit::Molotov:
            if (enemyType == 55 || enemyType == 60) doTween("banner");
            break;
        default: {
            // hitCost is a signed change, so damage comes back negative and is added, not
            // subtracted.
            enemyHealth += enemy::hitCost(hit, enemyType, byWho, smokeValue);
            const std::string_view flash = enemy::hitFlash(hit, enemyType);
            if (!flash.empty()) doTween(flash);
            if ((hit == Hit::Brick || hit == Hit::Soup) && enemy::alertsOnBrick(enemyType) && p1) {
                links().illegal(*p1, position());
            }
            // The fire is made on first need and stays off banners and statues.
            if ((hit == Hit::Explode || hit == Hit::Laser) && !enemy::isBanner(enemyType)) ensureFire()->show();
            break;
        }
    }

    // Health bars.
    if (enemyType < 0 && enemyHealth > 0 && hit != Hit::Watercannon) {
        // Units below kind 0 show their own bar for 1 s after a hit they survive. Bosses 15, 50
        // and 61 share the large one, which is also updated by the killing hit.
        set_health_bar();
        if (healthbar_) healthbar_->show();
        startTimer(healthBarTimer_, 1);
    } else if (enemyType == 15 || enemyType == 50 || enemyType == 61) {
        bossBar();
    }
    // Banners and statues count down and tilt.
    if (enemyType == 100 && (bannerType == 100 || bannerType == 101 || bannerType == 102 || enemy::isStatue(bannerType))) {
        // Clamped first, so neither the event nor the tilt sees a value below 0. A statue leans
        // further as it weakens: at 600 health the angle is about 0, at 300 about 22, at 0 it is
        // 44 degrees.
        enemyHealth = std::max(0.0, enemyHealth);
        if (host) net->appendEvent(Json{{"a", "bh"}, {"i", id}, {"e", enemyHealth}, {"w", byWho}});
        if (enemy::isStatue(bannerType) && sprite_) sprite_->setRotationDegrees(44 - enemyHealth / 13.64);
    }
    // The first hit on a nurse of level 1 starts the nurses' flight.
    if (enemyType == -3 && level() == 1 && p1) {
        // Story slot 2 records that the flight has begun. The first hit raises it to 1 and sends
        // the nurses off; later hits just set slot 4 again.
        if (story(2) == 1) {
            setStory(4, 1);
        } else if (story(2) == 0) {
            setStory(2, 1);
            setStory(4, 1);
            p1->chatBox("They're attacking the\nnurses! We gotta\nstop them...");
            links().startLevelTimer(*p1, 10);
            for (const RegistryEntry& e : master_->registry.entries()) {
                if (e.enemyType != -3) continue;
                // The registry holds ids, not pointers, so an entry may no longer lead to a unit
                // and is then passed over.
                if (Enemy* nurse = asEnemy(rk::instanceFromId(e.id))) {
                    nurse->currentPathPoint = {5940, 1220};
                    nurse->currentPathPointOldMM = 9;
                    nurse->currentPathComplete = -1;
                    nurse->movementMode = 4;
                    // A delay drawn for each nurse keeps them from all setting off at the same
                    // moment.
                    if (nurse->aiTimer_) nurse->aiTimer_->start(rk::randReal(random(), 1, 1.5));
                }
            }
        }
    }
    if (enemy::isBanner(enemyType) && enemyHealth > 0) doTween("banner");

    // Outcome.
    if (enemyHealth > 0 && movementMode == 3) {
        // A survivor in mode 3 is woken instead of getting the 0.1 s timer of the last branch.
        awaken();
    } else if (enemyHealth <= 0) {
        // dieFrom may leave the unit alive: the Bramwick variant returns from its first death with
        // new health, and the steps below then treat it as a survivor.
        dieFrom(byWhat, pushDir, byWho);
    } else if (!enemy::isBanner(enemyType) && !enemy::isMachine(enemyType) && isStunned == 0) {
        startTimer(deathTimer_, 0.1);
    }

    // Push.
    const bool strong = hit == Hit::Pepperspray || hit == Hit::Explode || hit == Hit::Laser || hit == Hit::Stun;
    if (strong) {
        // The two lists differ by kind 14: a blast, laser, spray or stun pushes it, other hits do
        // not. Gas pushes nobody.
        if (!enemy::isBanner(enemyType) && enemyType != 55 && enemyType != 59) setDirection = pushDir * 10;
    } else if (hit != Hit::Gas) {
        if (!enemy::isBanner(enemyType) && enemyType != 14 && enemyType != 55 && enemyType != 59) {
            setDirection = pushDir * 10;
        }
    }
    // Must come after the push above, because it overrides it: these kinds, units in mode 31 and
    // seated units end with no push whatever hit them.
    const bool neverPushed = movementMode == 31 || enemyType == 40 || enemyType == 41 || enemyType == 42 ||
                             enemyType == 50 || enemyType == 55 || enemyType == 59 || enemyType == 60 ||
                             enemyType == 61 || (enemyType == 12 && clientSkin == 4) || isSitting != -1;
    if (neverPushed) setDirection = {};

    // A unit that survives a blow or a bite decides again at once.
    if (deathStatus == 0 && (hit == Hit::Punch || hit == Hit::Bite)) _on_AITimer_timeout();
}

void Enemy::shieldHit(std::string_view byWhat, rk::Vec2, std::int64_t) {
    // bannerOffsetX2 is 0 once the shield is broken, so further hits on it do nothing.
    if (bannerOffsetX2 == 0) return;
    // bannerOffsetY2 is the shield's strength, and it breaks below 0, not at 0. From 450, three
    // bricks leave exactly 0 and it holds; the fourth gives -150 and it shatters. Other hits take
    // nothing but still make it flash.
    if (byWhat == "brick") bannerOffsetY2 -= 150;
    if (byWhat == "molotov" || byWhat == "explode") bannerOffsetY2 -= 450;
    if (bannerOffsetY2 < 0) {
        bannerOffsetX2 = 0;
        bannerHolder1Z = 1;
        if (rk::Node2D* hose = dynamic_cast<rk::Node2D*>(findChild("Hose"))) hose->hide();
        // The shield has a collision shape for each picture; the one matching the picture shown
        // now is switched off.
        const std::string frame = shield_ ? shield_->animation() : "";
        if (auto* s = dynamic_cast<rk::CollisionShape2D*>(findChild("Shield_" + frame))) s->setDisabledDeferred(true);
        if (onScreen(position())) playSound("windowbreak");
        if (connectionType() == 1) {
            master_->network().appendEvent(
                Json{{"a", "rt"}, {"t", 1}, {"i", static_cast<std::int64_t>(instanceId())}});
        }
        // The shards start at random points of a 350 px square centred on the truck.
        for (int i = 0; i < 60; ++i) {
            const rk::Vec2 at = position() + rk::Vec2{rk::randReal(random(), -175, 175), rk::randReal(random(), -175, 175)};
            links().shard(*this, "shard", at);
        }
        if (shield_) shield_->hide();
        return;
    }
    if (shield_ && shieldTween_) {
        // Clearing the tween first lets quick hits restart the flash instead of piling up.
        shieldTween_->removeAll();
        shieldTween_->interpolateModulate(shield_, {1, 1, 1, 1}, {10, 10, 10, 1}, 0.05);
        shieldTween_->interpolateCallback(this, 0.05, "end", [this] { shieldtween_End(); });
        shieldTween_->start();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Death consequences.

void Enemy::raisePoliceStatus() {
    LevelPlayer* p1 = playernode();
    if (!p1) return;
    // Kept to tell whether anything changed. 0 goes to 1, 1 to 3 and 2 to 4; from 3 up the status
    // stays, and then neither the HUD nor the clients are bothered.
    const int before = p1->policeStatus;
    if (p1->policeStatus == 0) {
        p1->policeStatus = 1;
    } else if (p1->policeStatus == 1) {
        p1->policeStatus = 3;
    } else if (p1->policeStatus == 2) {
        p1->policeStatus = 4;
    }
    if (p1->policeStatus != before) {
        master_->updateHUD();
        if (connectionType() == 1) master_->network().appendEvent(Json{{"a", "ps"}, {"w", p1->policeStatus}});
    }
}

void Enemy::creditKill(std::string_view byWhat, std::int64_t byWho) {
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = master_->TwoPlayerMode != 0 ? master_->player2() : nullptr;
    const bool police = enemy::isPoliceKill(enemyType);
    const bool masked = byWhat == "mask" || byWhat == "lasertag";
    EnemyLinks& links = this->links();

    // On the host a kill is booked twice: the host player's own total grows whoever did it, and
    // the killer's record gets the detailed credit. Codes -99, 1 and -1 all mean record 1.
    if (connectionType() == 1) {
        const std::int64_t record = (byWho == -99 || byWho == 1 || byWho == -1) ? 1 : byWho;
        if (p1) {
            ++p1->statsTotalDead;
            links.updateStreak(*p1);
        }
        links.creditRecord(record, "statsTotalDead", 1);
        if (police) links.creditRecord(record, "statsPigsOffed", 1);
        if (masked) links.creditRecord(record, "statsMasksDistributed", 1);
        return;
    }
    LevelPlayer* who = nullptr;
    bool full = true;
    // With one local player the kills go to that player whatever the code. With two, 1 or -1
    // credits the first and 2 or -2 the second; -99 gives the first the total and streak but no
    // police or mask credit; other codes credit nobody. A kind 5 killed by code 2 adds to player
    // 2's statsTotalDead and statsPigsOffed.
    if (!p2) {
        who = p1;
    } else if (byWho == -99) {
        who = p1;
        full = false;
    } else if (byWho == 1 || byWho == -1) {
        who = p1;
    } else if (byWho == 2 || byWho == -2) {
        who = p2;
    }
    if (!who) return;
    ++who->statsTotalDead;
    links.updateStreak(*who);
    if (!full) return;
    if (police) ++who->statsPigsOffed;
    if (masked) ++who->statsMasksDistributed;
}

void Enemy::dropLoot(std::string_view byWhat, rk::Vec2 pushDir) {
    const bool blast = byWhat == "explode";
    auto drop = [&](const char* item) {
        ItemDrop d{item, position(), rk::angleDegrees(pushDir), 0.2, 0.3};
        const std::uint64_t id = links().dropItem(*this, d);
        if (connectionType() == 1 && id != 0) {
            master_->network().appendEvent(Json{{"a", "ci"}, {"i", id}, {"t", item}, {"x", std::trunc(position().x)},
                                                {"y", std::trunc(position().y)}, {"d", d.angle}});
        }
    };
    // The draws are separate, so a kind 2 with weapon 1 can leave both mace and cheetos. A blast
    // destroys those two but not the shields. The draw stands last in each test, so random numbers
    // are used up just for units that could drop the item.
    if ((enemyType == 2 || enemyType == 5) && !blast && weapon == 1 && rk::roundDraw(random(), 0, 3) == 2) drop("mace");
    if (enemyType >= 1 && enemyType <= 3 && !blast && rk::roundDraw(random(), 0, 10) == 2) drop("cheetos");
    if (enemyType == 56 && rk::roundDraw(random(), 0, 3) == 1) drop("legionshield");
    if (enemyType == 4 && rk::roundDraw(random(), 0, 3) == 2) drop("copshield");
}

// Runs inside dieFrom, before it picks its own animation and timers. A picture set here, such as
// "die", "crying" or one ending in "_dead", is what dieFrom checks to avoid replacing it for the
// long-lasting deaths.
void Enemy::deathLook() {
    LevelPlayer* p1 = playernode();
    // A partner counts as gone if it has no id, no longer exists, or is already dying.
    auto bossGone = [](std::int64_t id) {
        Enemy* e = id > 0 ? asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(id))) : nullptr;
        return !e || e->deathStatus != 0;
    };
    // Kinds 61 and 50 each look at the other. On levels 9 and 19 the first of the pair to die
    // changes nothing and the second ends the fight; elsewhere one death completes the level.
    auto bossEnd = [&](std::int64_t partner) {
        if (level() == 9) {
            if (bossGone(partner)) level9cutscene();
        } else if (level() == 19) {
            if (bossGone(partner)) master_->completeLevel();
        } else {
            master_->completeLevel();
        }
    };
    switch (enemyType) {
        case 26:
            setStory(5, story(5) - 1);
            if (sprite_) sprite_->play();
            // Each death of this kind takes 1 from story slot 5, and the one that brings it to -8
            // is the finale. Its "die" picture makes dieFrom leave the 8 s timer alone; the
            // earlier ones show "crying" and get 4 s there.
            if (story(5) == -8) {
                if (sprite_) sprite_->setAnimation("die"), sprite_->setSpeedScale(0.5);
                // Keeps this unit running while the rest of the game is paused, so its death plays
                // on.
                setPauseMode(rk::PauseMode::Process);
                startTimer(deathTimer_, 8);
                startTimer(flickerTimer_, 6);
                if (connectionType() == 0 && p1) {
                    links().doCutScene(*p1, "qanonfinal", position());
                } else {
                    master_->completeLevel();
                }
            } else {
                if (sprite_) sprite_->setAnimation("crying");
                startTimer(flickerTimer_, 0.5);
            }
            return;
        case 61: bossEnd(master_->vostrel); return;
        case 17: setStory(13, 2); return;
        case 50:
            if (auto* bar = dynamic_cast<rk::CanvasItem*>(master_->getNodeOrNull("qanonhealthbar"))) bar->setVisible(false);
            bossEnd(master_->corvath);
            return;
        case 14:
            if (onScreen(position())) playSound("windowbreak");
            if (auto* head = dynamic_cast<rk::Node2D*>(findChild("Camera"))) head->hide();
            if (auto* cone = dynamic_cast<rk::Node2D*>(findChild("Polygon2D"))) cone->hide();
            // A box mount falls out of its box at once; a wall camera first drops 80 px off the wall.
            if ((support_ && support_->animation() == "box") || !camTween_ || !sprite_) {
                cameraDie();
            } else {
                camTween_->removeAll();
                const double y = sprite_->position().y;
                camTween_->interpolatePositionY(sprite_, y, y + 80, 0.75, rk::Transition::Bounce, rk::Ease::Out);
                // cameraDie comes at 0.25 s, a third of the way through the 0.75 s fall, not at
                // its end.
                camTween_->interpolateCallback(this, 0.25, "cameraDie", [this] { cameraDie(); });
                camTween_->start();
            }
            return;
        case 16:
            if (sprite_) sprite_->play("crying");
            startTimer(flickerTimer_, 2);
            return;
        case 40:
        case 41:
        case 59:
        case 55:
        case 60: {
            // Marked dead before the explosion is made, so code that checks deathStatus already
            // sees a dead unit.
            deathStatus = 1;
            if (enemyType == 59) {
                if (sprite_) sprite_->setAnimation("right_dead");
                if (auto* arm = dynamic_cast<rk::Node2D*>(findChild("arm"))) arm->hide();
                // Its tree stops being sawn (a felled one keeps falling) and its engine and saw fall silent.
                if (auto* tree = dynamic_cast<Tree*>(ripperTree.get()); tree && tree->status >= 0) tree->stopCut();
                if (audio_) audio_->stop();
                if (rip_) rip_->stop();
            } else if (sprite_) {
                sprite_->stop();
                sprite_->hide();
                if (enemyType == 40 || enemyType == 41) {
                    if (rk::Node2D* into = portal()) {
                        // The wreck takes the living picture's name, so it must be left before
                        // "_dead" is added below. A cart showing "right" passes "right" on and
                        // then changes to "right_dead".
                        leaveVehicleWreck(*into, position(), enemyType, var5 == -6, sprite_->animation());
                    }
                    sprite_->setAnimation(sprite_->animation() + "_dead");
                }
            }
            const std::string frame = sprite_ ? sprite_->animation() : "";
            if (enemyType == 55 || enemyType == 60) {
                links().leaveWreck(*this, enemyType, frame, shield_ ? shield_->animation() : "");
            }
            links().explosion(*this, "ExplosionBigger", position(), enemyType == 40 || enemyType == 41 ? 50 : enemyType,
                                   false);
            if (enemyType == 55 && level() == 8 && connectionType() != 2) {
                // remove must succeed first, so a truck that was not listed cannot trigger this.
                // The step comes when a loss leaves exactly two.
                if (master_->allRT.remove(instanceId()) && master_->allRT.size() == 2 && p1) {
                    links().startDarkCorvath(*p1);
                }
            }
            if (enemyType == 55 || enemyType == 60) delete_enemy();
            return;
        }
        case 11:
            // The "_dead" ending also tells dieFrom not to add it a second time; it then just
            // starts the 4 s timer.
            if (sprite_) sprite_->setAnimation(sprite_->animation() + "_dead");
            if (onScreen(position())) playSound("explode");
            links().explosion(*this, "ExplosionBig", position(), 0, false);
            startTimer(flickerTimer_, 0.8);
            return;
        default:
            if (movementMode == 31) {
                if (sprite_) sprite_->play("crying");
                startTimer(flickerTimer_, 2);
            }
            return;
    }
}

// Called by gotShot once health has reached 0 or less. deathStatus is set near the end, except for
// the vehicles marked in deathLook, so a return before that point leaves the unit alive.
void Enemy::dieFrom(std::string_view byWhat, rk::Vec2 pushDir, std::int64_t byWho) {
    LevelPlayer* p1 = playernode();
    NetworkLink& net = master_->network();
    const bool host = connectionType() == 1;
    const auto id = static_cast<std::int64_t>(instanceId());
    const bool bramwick = enemyType == 12 && clientSkin == 4;
    // Worked out up front because story slot 15 changes further down, while the death event must
    // be decided now.
    const bool secondLife = bramwick && story(15) == 0 && (connectionType() == 0 || net.connectionGameMode() == 0);

    // The host's death event (not for the death that gives the Bramwick variant its second life).
    if (host && !secondLife) {
        Json e{{"a", enemy::isBystander(enemyType) && lastShotByWhat == "bite" ? "zm" : "die"}, {"i", id}};
        // Overkill decides the event's look before the weapon does: 50 health less a hit of 600
        // leaves -550 and sends "explode".
        if (enemyHealth < -500) {
            e["b"] = "explode";
        } else if (byWhat == "mask") {
            e["b"] = "mask";
        }
        net.appendEvent(e);
    }
    // A carried sign falls where the unit stood and plays its own death.
    if (holdingSign != 0) {
        if (auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(holdingSign)); sign && sign->parent() == this) {
            // removeChild hands over ownership. With a portal the sign moves there and then plays
            // its death; without one it is destroyed when `owned` goes out of scope. The parent
            // test above skips a sign that no longer hangs on this unit.
            std::unique_ptr<rk::Node> owned = removeChild(sign);
            sign->setPosition(position());
            sign->setZIndex(-799);
            sign->setZAsRelative(false);
            // Every sign is made as "signs"; under the portal each goes by its own id so dropped signs never clash.
            sign->setName("signs" + std::to_string(sign->instanceId()));
            if (portal()) {
                portal()->addChildNode(std::move(owned));
                sign->die();
            }
        }
        holdingSign = 0;
    }
    // A destroyed machine raises the airstrike alert on levels 13 and 14.
    if ((level() == 13 || level() == 14) && enemy::isMachine(enemyType) && p1) {
        p1->highAlert = 3;
        if (host) net.appendEvent(Json{{"a", "ha"}, {"m", 3}});
        master_->updateHUD();
    }
    // The kind's death look.
    deathLook();
    // A banner holder brings its banner down.
    if (holdingBanner != -1) {
        // The banner is kept by instance id, so one that is already gone is simply not found.
        if (Enemy* banner = asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(holdingBannerInstance)))) {
            banner->bannerFall();
        }
    }
    if (enemyType > 0 && enemyType != 100 && onScreen(position())) playSound("chuddie");
    // The level-1 rally's first casualty brings the police.
    if (level() == 1 && storyStatus == "1" && story(11) == 0 && p1) {
        links().illegal(*p1, position());
        // Slot 11 makes this happen once. If the casualty is itself police, the escalation below
        // raises the status again: 1 after this step goes on to 3.
        setStory(11, 1);
        raisePoliceStatus();
        master_->loadXML("level1stage2.xml", host);
    }
    // The Bramwick variant's second life.
    if (enemyType == 12) {
        if (bramwick && (connectionType() == 0 || net.connectionGameMode() == 0)) {
            if (story(15) == 1) {
                setStory(15, 2);
                setStory(19, 0);
                if (p1) {
                    p1->chatBox("We gotta get out of here!\nThe tower's collapsing!");
                    links().makeLevelTimer2OneShot(*p1);
                    links().insideCongressDoor(*p1);
                }
            } else if (story(15) == 0) {
                setStory(15, 1);
                links().feedAdd(*this, "quote", "bramwick//you just made me mad!\nget em', zombie gators!");
                addGators();
                // The return comes before deathStatus is set, so the unit fights on with 300
                // health, and credit, loot and death timers are skipped. Slot 15 is now 1, so the
                // next death takes the branch above and runs to the end.
                enemyHealth = 300;
                return;
            }
        } else if (!bramwick && p1) {
            p1->chatBox("LOL! Got that washed up creep!");
        }
    }
    // Police escalation.
    if (enemy::raisesPoliceStatus(enemyType) && p1) {
        EnemyLinks& links = this->links();
        // The markers make each warning appear once. The second belongs to the step from 1 to 3,
        // so the status is read before raisePoliceStatus and compared after.
        if (!links.hasMarker(*this, "copkilled")) {
            p1->chatBox("Careful, the pigs are\non alert now!");
            links.addMarker(*this, "copkilled");
        }
        links.notePoliceKill(*p1);
        const int before = p1->policeStatus;
        raisePoliceStatus();
        if (before == 1 && p1->policeStatus == 3 && !links.hasMarker(*this, "cop2killed")) {
            p1->chatBox("Watch out, squad of pigs\nare definitely on\ntheir way now!");
            links.addMarker(*this, "cop2killed");
        }
        // Kills that leave the status as it was, at 3 or above, do not start the timer again.
        if (p1->policeStatus != before) links.startPigTimer(*p1);
    }
    // The nurses of level 1.
    if (enemyType == -3 && level() == 1 && p1) {
        // Slot 1 counts the nurses and is tested before this death is taken off. When it reaches 0
        // the game is lost, unless the level is already completed.
        if (story(1) == 2) p1->chatBox("There's only a couple\nnurses left!");
        setStory(1, story(1) - 1);
        if (story(1) == 0 && master_->levelCompleted == 0) master_->titleScreen("gameover");
    }
    // Banners and statues.
    if (enemyType == 100 && master_->TwoPlayerMode == 0 && bannerType >= 100 && bannerType <= 102 && p1) {
        ++p1->statsActions;
    }
    if (enemyType == 100 && (bannerType == 102 || enemy::isStatue(bannerType)) && sprite_ && ensureTween1()) {
        // Type 102 and statues 103 to 105 sink 120 px, the others 40. The turn from 45 to 90
        // degrees carries on from the 44 degree lean that gotShot leaves at 0 health.
        const double drop = bannerType == 102 || bannerType <= 105 ? 120 : 40;
        if (bannerType == 102) {
            endGlow();
            glowStatus = 2;
            sprite_->setModulate({1, 1, 1, 1});
        }
        tween1->removeAll();
        tween1->interpolatePosition(this, position(), position() + rk::Vec2{0, drop}, 0.5, rk::Transition::Bounce,
                                    rk::Ease::Out);
        tween1->interpolateRotationDegrees(sprite_, 45, 90, 0.5, rk::Transition::Bounce, rk::Ease::Out);
        if (bannerType == 102) {
            // The head comes off as a picture of its own at the top of the first rope, and drops; the ropes lie
            // slack once the statue is down.
            if (auto* head = dynamic_cast<rk::Node2D*>(findChild("head"))) head->hide();
            rk::Node2D* port = portal();
            auto* rope = port ? dynamic_cast<rk::Line2D*>(port->findChild("Rope1")) : nullptr;
            if (rope && rope->pointCount() > 0) {
                auto* off = port->emplaceChild<rk::Sprite>("OrvantisHead");
                off->setTexture("Graphics/statue_head.png");
                // The point is in the rope's own coordinates and the head becomes a child of the
                // portal, so it is converted through global space.
                const rk::Vec2 at = port->toLocal(rope->toGlobal(rope->pointPosition(0)));
                off->setPosition(at);
                off->setRotationDegrees(-30);
                off->setZIndex(zIndex());
                tween1->interpolatePositionY(off, at.y, at.y + 160, 0.5, rk::Transition::Bounce, rk::Ease::Out);
            }
        }
        // Runs as the 0.5 s fall ends, so the ropes are redrawn against the statue's final
        // position. master_ is tested again because this happens later than the rest of the
        // method.
        tween1->interpolateCallback(this, 0.5, "fallen", [this] {
            if (bannerType == 102) {
                if (master_) {
                    for (int rope = 1; rope <= 4; ++rope) master_->doRopePoints(rope);
                }
                startGlow();
            } else {
                statueDown();
            }
        });
        tween1->start();
        if (bannerType == 133 && level() == 16) {
            setStory(24, story(24) + 1);
            rk::logLine("Statues down: " + std::to_string(static_cast<int>(story(24))));
            // Story slot 24 counts the fallen statues of type 133, and the twelfth completes the
            // level.
            if (story(24) == 12) master_->completeLevel();
        }
    }
    // Masked units lie with their mask on.
    if (byWhat == "mask" && enemyType >= 1 && enemyType <= 3 && net.connectionGameMode() != 2 &&
        !(p1 && links().forceLaser(*p1) == 1) && support_) {
        support_->setAnimation("mask");
        support_->show();
    }
    // Comrades lost; kills credited.
    if (enemyType < 0 && !enemy::isBystander(enemyType)) {
        links().feedAdd(*this, "text", "Lost a Comrade!");
        if (master_->TwoPlayerMode != 0) {
            // protectInstance need not be a player: contactRules sets it to the statue for a rope
            // holder. The cast picks out real players, and a unit without a leader is charged to
            // nobody.
            if (auto* owner = dynamic_cast<LevelPlayer*>(protectInstance.get()); owner && teamleader != 0) {
                if (owner->name() == "Player2" || owner->name() == "Player") ++owner->statsComradesLost;
            }
        } else if (p1) {
            ++p1->statsComradesLost;
        }
        if (host && teamleader != 0) links().creditRecord(teamleader, "statsComradesLost", 1);
    } else {
        // Bystanders come here along with enemies, so their deaths count toward the killer's
        // total.
        creditKill(byWhat, byWho);
    }
    // The death animation and timers.
    const bool lasting = enemyType == 26 || enemyType == 59 || enemyType == 16 || enemyType == 11 ||
                         enemyType == 40 || enemyType == 41 || enemyType == 50;
    if (enemy::isBanner(enemyType)) {
        bannerFall();
    } else if (enemyType == 55 || enemyType == 60) {
        // Already handed to delete_enemy.
    } else if (enemyType == 13 || enemyType == 17) {
        startTimer(deathTimer_, 4);
        if (enemyType == 13 && onScreen(position())) playSound("windowbreak");
    } else if (enemyType == 9) {
        if (sprite_) sprite_->play("crying"), sprite_->setSpeedScale(0.5);
        if (support_) support_->hide();
        if (auto* glow = dynamic_cast<rk::Node2D*>(findChild("glow"))) glow->hide();
        startTimer(deathTimer_, 5);
        startTimer(flickerTimer_, 4);
        if (level() == 2) {
            setStory(6, 1);
            if (master_->TwoPlayerMode == 0 && p1) ++p1->statsActions;
            master_->completeLevel();
            links().feedAdd(*this, "video", "murdek");
        }
    } else if (enemyType == 14) {
        const bool box = support_ && support_->animation() == "box";
        // The wall camera gets 0.75 s more than the box mount, the length of its drop in
        // deathLook.
        startTimer(deathTimer_, box ? 1.25 : 2);
    } else if (enemyType == 15) {
        if (sprite_) sprite_->setAnimation("dead");
        startTimer(deathTimer_, 3);
    } else if (lasting) {
        // "die" keeps the timer that deathLook gave it. Other pictures get "_dead" unless they
        // already show a death: "right" becomes "right_dead", while "crying" and "right_dead"
        // stay.
        if (sprite_ && sprite_->animation() != "die") {
            const std::string& a = sprite_->animation();
            if (a != "crying" && !contains(a, "dead")) sprite_->setAnimation(a + "_dead");
            startTimer(deathTimer_, 4);
        }
    } else {
        if (sprite_) sprite_->play("crying");
        // The flicker starts at 0.8 s, leaving 0.7 s of it before the death timer runs out.
        startTimer(deathTimer_, 1.5);
        startTimer(flickerTimer_, 0.8);
    }
    // From here gotShot turns further hits away, contactRules skips its rules for living movers,
    // and the rest of the current gotShot does not ask the unit for a new decision.
    deathStatus = 1;
    if ((enemyType == 4 || enemyType == 6 || enemyType == 7 || enemyType == 29 || enemyType == -2) && shield_) {
        shield_->hide();
    }
    // Loot.
    dropLoot(byWhat, pushDir);
}

}  // namespace game
