// The enemy contact rules: what a moving unit does with each body its move touched, by the touched body's name
// and the unit's kind.
#include <cmath>
#include <string>

#include "engine/core/convert.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"

namespace game {
namespace {

// Asking substr for more characters than the name has just yields the whole name, so a name
// shorter than the prefix compares unequal. "Player" as a prefix also matches "Player_" avatars.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The local player a contact touched: the player node or a body directly under it.
LevelPlayer* localPlayer(rk::Node* n) {
    // The node is tried before its parent, and the search goes no higher: a body two levels below
    // the player is not taken for the player.
    if (LevelPlayer* p = asLevelPlayer(n)) return p;
    return n ? asLevelPlayer(n->parent()) : nullptr;
}

// A bearer facing `facingDeg` is hit from behind by `attacker` when it faces away from it.
bool fromBehind(double facingDeg, rk::Vec2 attacker, rk::Vec2 bearer) {
    // bearer - attacker points from the attacker to the bearer, so a positive dot product means
    // the bearer looks the same way, with its back to the attacker. Attacker at (0, 0), bearer at
    // (100, 0): facing right gives 1 and counts as from behind, facing left gives -1 and the
    // shield holds. A dot of 0, exactly side-on, counts as the front.
    return rk::fromAngleDegrees(facingDeg).dot((bearer - attacker).normalized()) > 0;
}

}  // namespace

// A collider that is not a Shootable is left alone. The last argument arrives as byWho in
// Enemy::gotShot, which hands it to creditKill if the blow kills, so 0 means no particular
// attacker.
void Enemy::knock(rk::Node* collider, rk::Vec2 pushDir, bool withType) {
    if (auto* s = dynamic_cast<Shootable*>(collider)) s->gotShot("punch", pushDir, withType ? enemyType : 0);
}

// Moves the collider without going through gotShot. An Enemy takes the duration t and the rate r;
// other PushBackable bodies take just the vector, so t and r are dropped for them.
void Enemy::pushCollider(rk::Node* collider, rk::Vec2 v, double t, double r) {
    if (Enemy* u = asEnemy(collider)) {
        u->pushBack(v, t, r);
    } else if (auto* p = dynamic_cast<PushBackable*>(collider)) {
        p->pushBack(v);
    }
}

// The rules are separate blocks rather than one chain, so a single contact can set off several, in
// this order. Returning false ends this frame's contacts; true lets the caller go on to the next
// one. A local player is found through its type, a remote avatar by its "Player_" name.
bool Enemy::contactRules(const rk::KinematicCollision& c) {
    rk::Node* col = c.collider;
    const std::string& name = col->name();
    auto* colNode = col->isNode2D() ? static_cast<rk::Node2D*>(col) : nullptr;
    Enemy* other = asEnemy(col);
    LevelPlayer* player = localPlayer(col);
    const bool unitName = startsWith(name, "Enemy") || startsWith(name, "NPC");
    const bool avatarName = startsWith(name, "Player_");
    // Not normalised: the length is the distance between the two, so a body 40 px away gets a
    // vector 200 long from away * 5. It stays zero for a collider that is no 2D node.
    const rk::Vec2 away = colNode ? colNode->position() - position() : rk::Vec2{};
    EnemyLinks& links = this->links();
    const bool alive = deathStatus == 0;
    const bool seen = onScreen(position());

    // Shield tests of a touched player and unit.
    auto playerBlocks = [&](const LevelPlayer& p) {
        // Weapons 5 and 6 are the ones that can block, and they do so while the gun's rotation,
        // not the walking direction, is turned toward this unit.
        return (p.weaponEquipped == 5 || p.weaponEquipped == 6) &&
               !fromBehind(links.gunRotation(p), position(), p.position());
    };
    // Tests the facing alone and would hold for a unit with no shield, so callers must check for a
    // bearer's kind (-2, 4 or 56) first.
    auto unitBlocks = [&](const Enemy& u) { return !fromBehind(u.deg, position(), u.position()); };
    // A remote player's avatar shields as its player does: a hand shield that faces the mover.
    auto avatarBlocks = [&] {
        const auto* f = dynamic_cast<const ShotFacts*>(col);
        return f && colNode && carriesHandShield(f->shotWeapon()) &&
               !fromBehind(f->shotFacing(), position(), colNode->position());
    };
    auto clash = [&] {
        if (seen) playSound("shieldclash");
    };
    auto plough = [&] {
        // The collider and the mover each go on by what the contact left of the move.
        if (colNode) colNode->setPosition(colNode->position() + c.remainder);
        // Both bodies get the same remainder, so the gap between them stays as it was while the
        // mover keeps its full step.
        setPosition(position() + c.remainder);
    };

    // On the host comrades pass through the players of their side.
    if (connectionType() == 1 && enemy::isComrade(enemyType) && (name == "Player" || avatarName)) {
        // Mode 0 exempts whichever player was touched. In other modes a LevelPlayer with the same
        // team is needed, so an avatar known by name alone stays solid.
        const int mode = master_->network().connectionGameMode();
        if (mode == 0 || (player && player->team == team)) addCollisionExceptionWith(col);
    }
    // Slow pushes spread through a crowd.
    if (alive && setDirection != rk::Vec2{} && unitName && other) {
        // deathTimer_ doubles as the clock of a push. Dividing by 1.05 makes the push shorter at
        // each hop: 0.21 s left here hands on 0.2 s, so it dies out through the crowd. A neighbour
        // already being pushed has its timer raised, never cut, and rates of 400 and above are not
        // passed on.
        const double left = deathTimer_ ? deathTimer_->timeLeft() : 0;
        if (other->setDirection == rk::Vec2{}) {
            if (pushRate < 400) other->pushBack(away * 5, left / 1.05, pushRate);
        } else if (other->pushRate < 400 && other->deathTimer_ && other->deathTimer_->timeLeft() < left / 1.05) {
            other->deathTimer_->start(left / 1.05);
        }
    }
    // The rules below act only for a living mover.
    if (!alive) return true;

    // Bosses plough through.
    if (enemyType == 15 && startsWith(name, "Senate")) addCollisionExceptionWith(col);
    if (enemyType == 50) {
        if (unitName) {
            addCollisionExceptionWith(col);
            knock(col, away * 5, true);
        } else if (player && links.isVulnerable(*player)) {
            // Vulnerability is taken away together with the hit, so later contacts fail the
            // isVulnerable test until it is given back and the player is not struck again on each
            // frame of overlap.
            addCollisionExceptionWith(col);
            links.gotHit(*player, "punch", this);
            links.setVulnerable(*player, false);
        }
    }
    // Gators bite what is ahead of them.
    if (movementMode == 31) {
        // For movement mode 31 bannerHolder1Z holds the heading: 1 is left, 2 is right. A wall
        // flips it and sets the unit 3 px back from the wall; returning false keeps a second tile
        // touched in the same frame from flipping it back.
        const bool left = bannerHolder1Z == 1;
        if (startsWith(name, "tilemap")) {
            bannerHolder1Z = left ? 2 : 1;
            setPosition(position() + rk::Vec2{left ? 3.0 : -3.0, 0});
            return false;
        }
        const double cx = colNode ? colNode->position().x : position().x;
        // The body must be at least `by` px in front along x. At x = 500 heading left with by =
        // 30, a unit at 465 is bitten and one at 480 is not. A collider without a position counts
        // as being at the gator's own x and is never ahead.
        auto ahead = [&](double by) { return left ? cx <= position().x - by : cx >= position().x + by; };
        if (unitName) {
            if (!ahead(30)) return false;
            // Changed from 0 alone, so a value already under way is not reset by further contacts.
            if (bannerHolder2Z == 0) bannerHolder2Z = 0.1;
            const bool bearer = other && (other->enemyType == -2 || other->enemyType == 4 || other->enemyType == 56);
            if (!bearer || !unitBlocks(*other)) knock(col, away * 5, true);
        } else if (startsWith(name, "Player")) {
            if (!ahead(40)) return false;
            if (player) {
                if (!playerBlocks(*player)) links.gotHit(*player, "punch", this);
            } else if (avatarName && !avatarBlocks()) {
                knock(col, away * 5, false);
            }
        }
    }
    // Comrades take the ropes of the level-2 statue.
    if (enemyType < 0 && !enemy::isBystander(enemyType) && movementMode != 13 && level() == 2 && startsWith(name, "Rope")) {
        Enemy* statue = asEnemy(master_->orvantis.get());
        if (statue && statue->enemyHealth > 0) {
            // Story slot 7 makes the chat line and the stage load happen once, on the first touch
            // of a rope target while the statue still has health.
            if (story(7) == 0) {
                setStory(7, 1);
                if (LevelPlayer* p1 = playernode()) p1->chatBox("HOLD OFF THE PIGS\nWHILE WE DO THIS!");
                master_->loadXML("level2stage2.xml", connectionType() == 1);
            }
            for (int n = 1; n <= 4; ++n) {
                if (name != "Rope" + std::to_string(n) + "Target") continue;
                // Ropes are numbered from 1 and the holders from 0: "Rope3Target" uses
                // ropeHolder[2]. A holder of -1 means the rope is free; otherwise it is the
                // instance id of the unit that took it.
                std::int64_t& holder = master_->ropeHolder[static_cast<std::size_t>(n - 1)];
                if (holder == -1) {
                    holder = static_cast<std::int64_t>(instanceId());
                    attachedRope = portal() ? dynamic_cast<rk::Node2D*>(portal()->findChild("Rope" + std::to_string(n)))
                                            : nullptr;
                    // The target's shapes go off so that nobody else bumps into a rope already
                    // taken. The change is deferred because contacts are still being handled here.
                    for (std::size_t i = 0; i < col->childCount(); ++i) {
                        if (auto* s = dynamic_cast<rk::CollisionShape2D*>(col->child(i))) s->setDisabledDeferred(true);
                    }
                    // Mode 13 marks a rope holder. The test at the top of this block keeps such a
                    // unit from taking a second rope, and a hit in gotShot makes it let go.
                    movementMode = 13;
                    enemyThrowStatus = 0;
                    if (shield_) shield_->hide();
                    if (brickTimer_) brickTimer_->stop();
                    master_->updateOrvantis();
                    attachedID = 0;
                    protectInstance = statue;
                } else {
                    // The rope is already taken, so the unit picks something else to do now
                    // instead of waiting for its AI timer.
                    _on_AITimer_timeout();
                }
            }
        }
    }
    // A tank or riot truck runs a tree over, falling away from it, and handles no further contact this frame;
    // a ripper that bumps into a standing tree saws it.
    if (startsWith(name, "Tree")) {
        if (auto* tree = dynamic_cast<Tree*>(col)) {
            if ((enemyType == 55 || enemyType == 60) && tree->status != -1) {
                // 1 fells the tree to the right, -1 to the left. A truck at x = 300 sends a tree
                // at 350 to the right; equal x also counts as right.
                tree->knockDown(tree->position().x >= position().x ? 1 : -1);
                return false;  // the felling ends this frame's contacts
            } else if (enemyType == 59 && movementMode != 161 && tree->status >= 0) {
                startCutting(*tree);
            }
        }
    }
    // Props are shoved along.
    if (startsWith(name, "Movable") && setDirection == rk::Vec2{}) {
        if (auto* prop = dynamic_cast<rk::KinematicBody2D*>(col)) {
            // The prop moves at half the mover's direction. Units it runs into are then shifted by
            // half of what was left of its move, and the prop follows by the same amount; banners,
            // riot trucks and tanks are not shifted.
            prop->moveAndSlide(direction * 0.5);
            for (int i = 0; i < prop->slideCollisionCount(); ++i) {
                const rk::KinematicCollision& pc = prop->slideCollision(i);
                Enemy* u = asEnemy(pc.collider);
                if (!u || enemy::isBanner(u->enemyType) || u->enemyType == 55 || u->enemyType == 60) continue;
                u->setPosition(u->position() + pc.remainder * 0.5);
                prop->setPosition(prop->position() + pc.remainder * 0.5);
            }
        }
    }
    // The patriot bowls over comrades and bystanders.
    if (enemyType == 10) {
        if (player) {
            links.gotHit(*player, "1776", this);
        } else if (name.find("Player_") != std::string::npos && !avatarBlocks()) {
            if (auto* s = dynamic_cast<Shootable*>(col)) {
                s->gotShot("1776", position(), static_cast<std::int64_t>(instanceId()));
            }
        } else if (unitName && other) {
            // Kinds up to 0 are knocked unless a -2 has its shield turned this way. Of the
            // positive kinds just the bearers 4 and 56 are knocked, and those from behind.
            if (other->enemyType <= 0) {
                if (other->enemyType != -2 || !unitBlocks(*other)) knock(col, away * 5, false);
            } else if ((other->enemyType == 4 || other->enemyType == 56) && !unitBlocks(*other)) {
                knock(col, away * 5, false);
            }
        }
    }
    auto bannerBody = [&] {
        // The touched body is a child of the banner, so the banner unit itself is its parent.
        if (!startsWith(name, "Banner")) return false;
        Enemy* banner = asEnemy(col->parent());
        return banner && (banner->bannerType == 50 || banner->bannerType == 51 || banner->bannerType == 6);
    };
    // The tank and the tree ripper.
    if (enemyType == 60 || enemyType == 59) {
        // The dot product with the direction of travel is positive for a player in front. Moving
        // right, a player 40 px to the right gives a positive value and is hit; one 40 px to the
        // left is not.
        if (player && (player->position() - position()).dot(direction) > 0) {
            links.gotHit(*player, "punch", this);
            plough();
        } else if (bannerBody()) {
            addCollisionExceptionWith(col);
        } else if (startsWith(name, "NPC")) {
            knock(col, away * 5, false);
            plough();
        } else if (startsWith(name, "Enemy") && other && !enemy::isMachine(other->enemyType)) {
            // `away` was taken before the plough, and both bodies shift equally, so the push
            // direction still holds. NPC units above take a punch; enemy units are just pushed
            // aside.
            plough();
            pushCollider(col, away, 0.08, 270);
        }
    }
    // The riot truck.
    if (enemyType == 55) {
        if (player && (player->position() - position()).dot(direction) > 0) {
            links.gotHit(*player, "riottruck", this);
        } else if (bannerBody()) {
            addCollisionExceptionWith(col);
        } else if (unitName && other && other->enemyType != 55 && other->enemyType != 60) {
            plough();
            pushCollider(col, away, 0.08, 270);
        }
    }
    // Legionaries shove, or strike while they charge.
    if (enemyType == 56) {
        // Statuses 2, 4 and 8 turn the shove into a strike. A blocked contact has no effect beyond
        // the clash sound, and avatars are struck in the charge alone.
        const bool charging = enemyCameraStatus == 2 || enemyCameraStatus == 4 || enemyCameraStatus == 8;
        if (!charging) {
            if (player) {
                if (playerBlocks(*player)) {
                    clash();
                } else {
                    links.gotHit(*player, "shield", this);
                }
            } else if (startsWith(name, "NPC") && other) {
                if (other->enemyType == -2 && unitBlocks(*other)) {
                    clash();
                } else {
                    pushCollider(col, away * 5, 0.05, 220);
                }
            } else if (startsWith(name, "Enemy") && other) {
                static constexpr int kSpared[] = {4, 5, 6, 55, 56, 57, 100, -100};
                bool spared = other->movementMode == 31;
                for (int k : kSpared) spared = spared || other->enemyType == k;
                if (!spared) pushCollider(col, away * 5, 0.05, 220);
            }
        } else if (player) {
            if (playerBlocks(*player)) {
                clash();
            } else {
                links.gotHit(*player, "punch", this);
            }
        } else if (avatarName && !avatarBlocks()) {
            knock(col, away * 5, false);
        }
    }
    // A charging or latched dog.
    const bool dogCharging = enemyType == 58 && (enemyDroneStatus == 2 || enemyDroneStatus == 4);
    // Kinds 5 and 6 are struck from either side and kind 4 just from behind; other enemy kinds are
    // left alone. The dog's own kind, 58, goes along as the attacker code.
    if (dogCharging) {
        if (player) {
            if (playerBlocks(*player)) {
                clash();
            } else {
                links.gotHit(*player, "punch", this);
            }
        } else if (avatarName) {
            if (!avatarBlocks()) knock(col, away * 5, false);
        } else if (startsWith(name, "NPC") && other) {
            if (other->enemyType == -2 && unitBlocks(*other)) {
                clash();
            } else {
                knock(col, away * 5, true);
            }
        } else if (startsWith(name, "Enemy") && other) {
            if (other->enemyType == 4) {
                if (unitBlocks(*other)) {
                    clash();
                } else {
                    knock(col, away * 5, true);
                }
            } else if (other->enemyType == 5 || other->enemyType == 6) {
                knock(col, away * 5, true);
            }
        }
    }
    // Banners with bodies of their own are walked through.
    if (enemyType != 56 && !dogCharging && bannerBody()) addCollisionExceptionWith(col);
    // Shield bearers and the enemy vehicles shove.
    if (enemyType == 4 || enemyType == -2 || enemyType == 40 || enemyType == 41 || enemyType == 42) {
        const bool cop = enemyType == 4 || enemyType == -2;
        auto shove = [&] {
            // A bearer's shove is short and slow; a vehicle's is twice as long at rate 400, the
            // value at which the crowd rule above stops passing a push on.
            if (cop) {
                pushCollider(col, away * 5, 0.05, 220);
            } else {
                pushCollider(col, away * 5, 0.1, 400);
            }
        };
        if (player) {
            if (cop) {
                links.gotHit(*player, "shield", this);
            } else if (enemyType == 42) {
                // The water cannon pushes the player along the line from the bike.
                links.gotHit(*player, "watercannon", this, player->position() - position());
            } else {
                links.gotHit(*player, "punch", this);
            }
        } else if (startsWith(name, "NPC") && other && enemyType != -2) {
            // A -2 bearer does not shove NPC units. Carts 40 and 41 ignore a raised shield, while
            // kinds 4 and 42 are stopped by it.
            const bool cart = enemyType == 40 || enemyType == 41;
            if (!cart && other->enemyType == -2 && unitBlocks(*other)) {
                clash();
            } else {
                shove();
            }
        } else if (startsWith(name, "Enemy") && other) {
            // Unlike the list for legionaries, this one leaves out 56 and 57, so those two are
            // shoved here.
            static constexpr int kSpared[] = {4, 5, 6, 55, 100, -100};
            bool spared = other->movementMode == 31;
            for (int k : kSpared) spared = spared || other->enemyType == k;
            if (!spared) shove();
        }
    }
    return true;
}

}  // namespace game
