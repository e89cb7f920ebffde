// The enemy frame: its stages in their fixed order, with the route walk, target upkeep, the generic movement
// modes, comrades in the field, the facing, wake-up and melee decisions and the movement step.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/unit_index.h"
#include "game/level/main_game.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Tests a box rather than a circle: w and h are half sizes measured from b, and the edges count as
// inside.
bool within(rk::Vec2 a, rk::Vec2 b, double w, double h) {
    const rk::Vec2 d = a - b;
    return std::abs(d.x) <= w && std::abs(d.y) <= h;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Splits `text` at `sep` into views (the route's action lists are short).
template <class F>
void forEachPart(std::string_view text, std::string_view sep, F&& f) {
    // Calls f at least once, even for empty text, and a trailing separator yields a last empty
    // part. The separator must not be empty, since the search would then never advance.
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        f(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return;
        start = at + sep.size();
    }
}

// Follows the same splitting, so empty text counts as one part; routeStep tests for empty actions
// before using it.
std::size_t countParts(std::string_view text, std::string_view sep) {
    std::size_t n = 0;
    forEachPart(text, sep, [&](std::string_view) { ++n; });
    return n;
}

}  // namespace

// The reader hands a sign to its holder after every object of the file is made.
void Enemy::signHanded() {
    // Waits until the loaded fields have been taken over, then moves the sign across once: zeroing
    // the stored value stops a second hand-over. A dead unit gets none.
    if (fieldsTaken_ && fields_.holdingSign != 0 && holdingSign == 0 && deathStatus == 0) {
        holdingSign = fields_.holdingSign;
        fields_.holdingSign = 0;
    }
}

// Direction, facing and animation_playing are rebuilt from nothing each frame, and a later stage
// overwrites an earlier one. The order of calls is therefore the order of priority, and moving a
// stage changes which rule wins.
void Enemy::process(double delta) {
    if (!master_ || isQueuedForDeletion()) return;
    if (index_) index_->prefetchAfter(*this);
    // moveStep starts this timer when the unit seems stuck. Its run-out is delivered ahead of the
    // early returns, so a unit that is culled below still gets it.
    if (notTravelPending && !notTravelTimer.running(*this)) {
        notTravelPending = false;
        _on_traveltimer_timeout();
    }
    // Both players are looked up once per frame; the second stays null outside two-player mode.
    frameP1_ = master_->player1();
    frameP2_ = master_->TwoPlayerMode != 0 ? master_->player2() : nullptr;
    inFrame_ = true;
    // Clears inFrame_ on whichever return ends the frame, so the flag cannot stay set after one of
    // the early exits.
    struct FrameEnd {
        bool& flag;
        ~FrameEnd() { flag = false; }
    } frameEnd{inFrame_};
    // Comes before the culling, so a distant walker still receives its sign and keeps its place in
    // the index.
    signHanded();
    if (index_) index_->update(*this);
    // Idle route walkers far from every player do nothing at all.
    if (cullIdleRoute()) return;
    // A comrade a player took over is an inert body.
    if (movementMode == -1) return;
    direction = {};
    facing = {};
    animation_playing = true;
    // Gas, the nurse's escort and the route.
    if (smokeValue != 0) gasStage(delta);
    // Must precede the route step, which the next line runs only while this has left pathOverride
    // at 0.
    nurseEscort();
    if ((movementMode == 3 || movementMode == 4) && deathStatus == 0 && pathOverride == 0) routeStep();
    // The living unit's decisions.
    if (deathStatus == 0) {
        // Comes first among the decisions because it sets distanceToPlayer, the squared distance
        // the later range tests rely on.
        targetUpkeep();
        movementModes(delta);
        pelkoVoice(delta);
        vostrelBoss(delta);
        legionMusic(delta);
        lanceLeader(delta);
        policeDog(delta);
        legionary(delta);
        riotTruck(delta);
        bikeCop(delta);
        tankStage(delta);
        droneQueen(delta);
        redLaserBoss(delta);
        blueLaserBoss(delta);
        tharvelCopies(delta);
        treeRipper(delta);
        tharvelBoss(delta);
        wallCamera(delta);
        drift(delta);
        droneStage(delta);
        bottleBursts(delta);
        bodyguard(delta);
        bannersAndStatues(delta);
        comradeStages(delta);
        // Gives a default facing. Gunmen, throwers, guard posts and melee replace it afterwards,
        // so it has to stay ahead of them.
        facingRules();
        gunmen(delta);
        throwers(delta);
        guardPost(delta);
        wakeAndMelee();
        facingAnimation();
        gunfire(delta);
    }
    // The dead crash or stagger.
    deathMotion(delta);
    // The death fall can end in delete_enemy, after which there is nothing left to move or draw.
    if (isQueuedForDeletion()) return;
    // A push overrides every chosen velocity.
    if (deathStatus == 0 && setDirection != rk::Vec2{}) direction = setDirection.normalized() * pushRate;
    // Streamed fields, the stun and the move.
    moveStep();
    // Suffixes, draw order, held sprites and the commit.
    animationSuffixes();
    drawOrder();
    heldSprites();
    commitAnimation();
}

// ---------------------------------------------------------------------------------------------------------
// Routes.

bool Enemy::cullIdleRoute() {
    // Applies to routes 0 to 3 alone; walkers on any other route are never skipped. Returning true
    // ends the frame before anything moves.
    if ((movementMode != 3 && movementMode != 4) || pathIndex < 0 || pathIndex > 3) return false;
    if (connectionType() == 1) {
        // With connection type 1 any recorded player within 800 by 400 px keeps the walker active,
        // not just the local ones.
        for (const PlayerRecordView& r : links().playerRecords()) {
            if (within(r.position, position(), 800, 400)) return false;
        }
        return true;
    }
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = playernode2();
    // A missing player counts as far away, so with no player present the walker rests.
    const bool near1 = p1 && within(p1->position(), position(), 800, 400);
    const bool near2 = p2 && within(p2->position(), position(), 800, 400);
    return !near1 && !near2;
}

void Enemy::gasStage(double delta) {
    // The cap limits how long gas lasts: at 0.3 per second a full 0.8 is gone in about 2.7 s,
    // however much was added.
    smokeValue = std::min(smokeValue, 0.8);
    smokeValue = std::max(0.0, smokeValue - 0.3 * delta);
    if (sprite_) {
        rk::Color c = sprite_->modulate();
        // The tint follows the dose: 0.8 gives green 5 and red 3. The clamp above ends at exactly
        // 0, so the last run sets both back to 1 before process stops calling this.
        c.g = 1 + 5 * smokeValue;
        c.r = 1 + 2.5 * smokeValue;
        sprite_->setModulate(c);
    }
    // The hit is reported in each frame that gas is left, not once per cloud.
    gotShot("gas", {}, 999);
}

// Lets the escort leave its route for a nearby player and return to it. pathOverride is the latch:
// 1 keeps routeStep from running.
void Enemy::nurseEscort() {
    const bool applies = enemyType == -3 && movementMode == 4 && story(2) == 0 && isPlayerTarget() && target();
    if (!applies) {
        pathOverride = 0;
        return;
    }
    const double d = position().distanceSquaredTo(targetPosition());
    // Following begins between 100 and about 141 px. Once begun, it stands still closer than that,
    // and it takes up the route again only beyond about 148 px (22000). The gap between the two
    // outer limits stops it from switching back and forth at the edge.
    const bool band = d > 10000 && d < 20000;
    if (pathOverride != 1 && !band) {
        pathOverride = 0;
        return;
    }
    if (d > 22000) pathOverride = 0;
    if (band) {
        pathOverride = 1;
        direction = (targetPosition() - position()).normalized() * enemySpeed;
    }
}

// Speaks only with a player within 1200 by 700 px. Without connection type 1, player 1 alone is
// checked, and if it is missing the line is dropped.
void Enemy::sayOnRoute(std::string_view text) {
    bool near = false;
    if (connectionType() == 1) {
        for (const PlayerRecordView& r : links().playerRecords()) near = near || within(r.position, position(), 1200, 700);
    } else if (LevelPlayer* p1 = playernode()) {
        near = within(p1->position(), position(), 1200, 700);
    }
    if (!near) return;
    bool speaks;
    if (level() == 8 && enemyType == -4) {
        // One chance in ten for this kind on level 8, so a crowd does not all talk at once.
        speaks = rk::randInt(random(), 0, 9) == 5;
    } else {
        speaks = enemyType == -1 && var7.x != -5 && !(level() == 1 && pathIndex == 15);
    }
    if (speaks) newTextBox(text);
}

void Enemy::runRouteAction(const std::string& action) {
    // The first word selects the action and the rest is its argument. With no space the whole text
    // is the word, and an unknown word does nothing.
    const std::size_t space = action.find(' ');
    const std::string_view word = std::string_view(action).substr(0, space);
    if (word == "SAY") {
        std::string text = space == std::string::npos ? std::string() : action.substr(space + 1);
        // "XXX" in the route data stands for a line break, so "HelloXXXthere" shows on two lines.
        // The search goes on just past the break it put in.
        for (std::size_t at = text.find("XXX"); at != std::string::npos; at = text.find("XXX", at + 1)) {
            text.replace(at, 3, "\n");
        }
        sayOnRoute(text);
    } else if (word == "TREE") {
        // Leaves the route modes, and the mode check in routeStep then ends the walk in this same
        // frame.
        movementMode = 59;
    } else if (word == "WAIT") {
        double seconds = 0;
        if (space != std::string::npos) {
            const std::string_view rest = std::string_view(action).substr(space + 1);
            // Takes the number up to the next space. Without an argument the wait is 0 seconds.
            seconds = rk::toReal(rest.substr(0, rest.find(' ')));
        }
        // Routes 1 and 2 ignore the written time and draw 5 to 8 s, so walkers sharing a route
        // drift apart.
        if (pathIndex == 1 || pathIndex == 2) seconds = rk::randReal(random(), 5, 8);
        if (pathTimer) pathTimer->start(seconds);
    }
}

void Enemy::routeStep() {
    // pathIndex may point outside the loaded paths. The check on the next lines lets such a unit
    // continue only when it has a detour or scripted point, which needs no route.
    const bool onRoute = pathIndex >= 0 && static_cast<std::size_t>(pathIndex) < master_->paths.size();
    // A route walker without a route stands, unless it walks to a detour or scripted point.
    if (!onRoute && currentPathComplete == 0) return;

    // Arrival.
    if (position().distanceSquaredTo(currentPathPoint) < 3600) {
        // Arrival means within 60 px. A positive currentPathComplete marks a detour, after which
        // the stored route point returns; a negative one marks a scripted point, after which the
        // stored movement mode returns; 0 is the route itself.
        if (currentPathComplete > 0) {
            currentPathPoint = currentPathPointOld;
            currentPathComplete = 0;
        } else if (currentPathComplete < 0) {
            movementMode = static_cast<int>(currentPathPointOldMM);
            currentPathComplete = 0;
        } else {
            // The index is in range here: with currentPathComplete at 0, a unit without a route
            // has already returned.
            const RoutePath& r = master_->paths[static_cast<std::size_t>(pathIndex)];
            // pathNext is a position in the list, while nextpointID is an id that has to be
            // searched for; the first match wins. With no match, next stays -1 and the walker
            // keeps its current point, which is how a route ends.
            const int n = pathNext;
            if (n >= 0 && static_cast<std::size_t>(n) < r.points.size()) {
                const RoutePoint& point = r.points[static_cast<std::size_t>(n)];
                int next = -1;
                for (std::size_t i = 0; i < r.points.size(); ++i) {
                    if (r.points[i].pointID == point.nextpointID) {
                        next = static_cast<int>(i);
                        break;
                    }
                }
                if (next >= 0) {
                    if (point.actions.empty()) {
                        pathNext = next;
                        pathAction = 0;
                    } else if (!pathTimer) {
                        // The actions are timed by pathTimer, so a walker without one leaves the
                        // route for the chase.
                        movementMode = 1;
                    } else if (pathTimer->isStopped()) {
                        // One action runs per frame while the timer is stopped. For "SAY hiYYYWAIT
                        // 2" the count is 2: SAY runs, next frame WAIT starts the timer, and after
                        // 2 s pathAction is 2 and the walker moves on to the next point.
                        const std::size_t count = countParts(point.actions, "YYY");
                        if (static_cast<std::size_t>(pathAction) >= count) {
                            pathNext = next;
                            pathAction = 0;
                        } else {
                            std::size_t k = 0;
                            std::string action;
                            forEachPart(point.actions, "YYY", [&](std::string_view a) {
                                if (k++ == static_cast<std::size_t>(pathAction)) action = a;
                            });
                            // Advanced before the action runs, so a WAIT is not started again when
                            // its timer stops.
                            ++pathAction;
                            runRouteAction(action);
                        }
                    }
                    const RoutePoint& target = r.points[static_cast<std::size_t>(pathNext)];
                    // Relative routes store offsets, so the unit's starting position is added to
                    // reach world coordinates.
                    currentPathPoint = target.point + (r.type == "PATH_RELATIVE" ? pathStartingPosition : rk::Vec2{});
                    if (target.precise != 0) {
                        // Despite its name, a larger value scatters more: 2 shifts the point by up
                        // to 40 px on each axis, and 0 keeps it exact.
                        const double s = 20.0 * target.precise;
                        currentPathPoint += rk::Vec2{rk::randReal(random(), -s, s), rk::randReal(random(), -s, s)};
                    }
                }
            }
        }
    }
    if (movementMode != 3 && movementMode != 4) return;

    // Walking.
    const bool waiting = pathTimer && !pathTimer->isStopped();
    // A comrade on route mode 3 halts while its target is not a player, which leaves it free to
    // fight in comradeStages.
    oktogo = !waiting && !(enemy::isComrade(enemyType) && movementMode == 3 && !isPlayerTarget());
    if (enemyType == 42) {
        // The bike steers to its point or coasts in its own stage.
        bikeOnRoute_ = oktogo ? 1 : -1;
        return;
    }
    if (!oktogo) return;
    if (enemyType == 55 || enemyType == 60) {
        enemyCameraStatus = 0;
        if (enemyType == 55) bannerOffsetY2 = 8000, bannerOffsetX2 = 1;
        return;
    }
    direction = (currentPathPoint - position()).normalized() * enemySpeed;
}

// ---------------------------------------------------------------------------------------------------------
// Targets and the generic movement modes.

void Enemy::targetUpkeep() {
    // enemyTargetting selects the rule: -1 follows player 1 or the team leader, -3 player 2, -2
    // hands over to the protected unit, and a positive value is the instance id of a target.
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = playernode2();
    const bool host = connectionType() == 1;
    if (enemyTargetting == -1 && targetType == TargetType::Player && p1 && p1->isDead != 0 && movementMode == 1) {
        _on_AITimer_timeout();
    }
    auto leaderAvatar = [&]() -> rk::Node2D* {
        // A teamleader other than 0 or 1 names an avatar. If that avatar cannot be found, player 1
        // stands in.
        if (host && teamleader != 0 && teamleader != 1) {
            if (rk::Node2D* a = links().avatar(teamleader)) return a;
        }
        return p1;
    };
    if (enemyTargetting == -3) {
        if (targetType == TargetType::Player2 && p2 && p2->isDead != 0 && movementMode == 1) _on_AITimer_timeout();
    } else if (enemyTargetting == -2) {
        // Waits until the present target is gone, then turns the protected node into the target.
        // Its name decides between the two players, and mode 5 makes the unit a follower.
        if (!target()) {
            theTarget = protectInstance;
            const bool two = protectInstance.valid() && protectInstance->name() == "Player2";
            targetType = two ? TargetType::Player2 : TargetType::Player;
            enemyTargetting = two ? -3 : -1;
            movementMode = 5;
            _on_AITimer_timeout();
        }
    } else {
        auto lookup = [&]() -> rk::Node2D* {
            // Without a positive id there is nothing to look up, so -1 always ends in the branch
            // below that sets theTarget to the leader again. A change of team leader therefore
            // takes effect on the next frame.
            if (enemyTargetting <= 0) return nullptr;
            const auto id = static_cast<std::uint64_t>(enemyTargetting);
            // Usually the current target: its handle answers without a lookup.
            if (theTarget.id() == id) return target();
            return dynamic_cast<rk::Node2D*>(rk::instanceFromId(id));
        };
        rk::Node2D* t = lookup();
        bool deadChase = false;
        if (t && movementMode == 1) {
            if (targetType == TargetType::Player) {
                LevelPlayer* lp = t == target() ? targetPlayer() : dynamic_cast<LevelPlayer*>(t);
                if (lp && lp->isDead != 0) deadChase = true;
                if (!host && p1 && p1->isDead != 0) deadChase = true;
            }
            if (targetType == TargetType::Player2 && p2 && p2->isDead != 0) deadChase = true;
        }
        if (!t || deadChase) {
            if (enemyTargetting == -1) {
                targetType = TargetType::Player;
                theTarget = leaderAvatar();
            } else if (!lookup()) {
                // The id no longer leads to a node, so a new target is chosen.
                _on_AITimer_timeout();
            }
        } else {
            theTarget = t;
        }
    }
    // Squared, to spare the root, and 0 without a target. A bare "nearer than" test is therefore
    // true when there is no target, so callers must check target() as well.
    distanceToPlayer = target() ? position().distanceSquaredTo(targetPosition()) : 0;
}

void Enemy::movementModes(double delta) {
    const rk::Vec2 toTarget = target() ? (targetPosition() - position()).normalized() : rk::Vec2{};
    // Chase.
    if (movementMode == 1 || enemyActivity == 1) {
        // Also runs for a unit in melee, whatever its mode. A hidden target makes it stop rather
        // than walk to a place it cannot see.
        direction = targetHidden() ? rk::Vec2{} : toTarget * enemySpeed;
        // Type 4 halts about 173 px from its target instead of running into it.
        if (enemyType == 4 && distanceToPlayer < 30000 && !targetHidden()) {
            direction = {};
            facing = toTarget;
        }
    }
    switch (movementMode) {
        // A timed pause: enemyCameraStatus adds up the seconds until it passes enemyDroneStatus,
        // then the mode saved in idleOldMM returns.
        case 98:
            if (setDirection != rk::Vec2{}) direction = {};
            enemyCameraStatus += delta;
            if (enemyCameraStatus > enemyDroneStatus) movementMode = idleOldMM;
            break;
        case 9:
            if (!isPlayerTarget() && target()) direction = -toTarget * enemySpeed;
            break;
        case 15: {
            // A target that is not a player is fled from within about 77 px. isAttached serves
            // here as a flag for that state.
            if (!isPlayerTarget()) {
                isAttached = 1;
                if (target() && distanceToPlayer < 6000) direction = -toTarget * enemySpeed;
                break;
            }
            isAttached = 0;
            LevelPlayer* p1 = playernode();
            const bool wanders = connectionType() == 1 || (p1 && within(p1->position(), position(), 800, 400));
            if (!wanders) break;
            if (position().distanceSquaredTo(currentPathPoint) < 3200) currentPathPointOldMM = 0;
            // currentPathPointOldMM is a clock here. Below 10 it picks a point up to 180 by 160 px
            // away and starts at 11. It counts to between 12.5 and 14, a rest of 1.5 to 3 s, and
            // then the unit walks. Coming within about 57 px sets it to 0 and starts over.
            if (currentPathPointOldMM < 10) {
                currentPathPointOldMM = 11;
                currentPathPoint = position() + rk::Vec2{rk::randReal(random(), -180, 180), rk::randReal(random(), -160, 160)};
                currentPathComplete = 11 + rk::randReal(random(), 1.5, 3);
            }
            if (currentPathPointOldMM > currentPathComplete) {
                direction = (currentPathPoint - position()).normalized() * (enemySpeed * 2 / 3);
            } else {
                currentPathPointOldMM += delta;
            }
            break;
        }
        case 14: {
            if (targetType == TargetType::Rope) {
                // The rope counts as taken through the story flag or when its slot in ropeHolder
                // is not -1. Slots start at 0 and names at 1, so "Rope2Target" belongs to slot 1.
                bool held = story(5) == 1;
                if (rk::Node2D* t = target(); t && !held) {
                    for (int n = 1; n <= 4; ++n) {
                        if (t->name() == "Rope" + std::to_string(n) + "Target" &&
                            master_->ropeHolder[static_cast<std::size_t>(n - 1)] != -1) {
                            held = true;
                        }
                    }
                }
                if (held) {
                    // A comrade that comes too late turns follower: of player 2 if it is not the
                    // host and protectID is 2, otherwise of player 1 or the host's team leader.
                    movementMode = 5;
                    if (connectionType() == 1 || protectID != 2) {
                        targetPlayer1();
                        if (connectionType() == 1 && teamleader != 0 && teamleader != 1) {
                            if (rk::Node2D* a = links().avatar(teamleader)) theTarget = a;
                        }
                    } else {
                        targetPlayer2();
                    }
                    _on_AITimer_timeout();
                } else {
                    direction = toTarget * enemySpeed;
                }
            }
            if (rk::Node2D* t = target()) {
                if (t->name() == "Player2") {
                    movementMode = 5;
                    targetPlayer2();
                    _on_AITimer_timeout();
                } else if (t->name() == "Player") {
                    movementMode = 5;
                    targetPlayer1();
                    _on_AITimer_timeout();
                }
            }
            break;
        }
        case 13: {
            facing = {1, 0};
            deg = 0;
            rk::Node2D* rope = attachedRope.get();
            Enemy* statue = asEnemy(protectInstance.get());
            if (!rope || !statue) {
                // A puller without a rope (placed so by the level file) takes the first free one.
                for (int n = 1; n <= 4 && !rope; ++n) {
                    if (master_->ropeHolder[static_cast<std::size_t>(n - 1)] != -1 || !portal()) continue;
                    if (auto* line = dynamic_cast<rk::Node2D*>(portal()->findChild("Rope" + std::to_string(n)))) {
                        // Writing its own id into the slot reserves the rope, so another puller
                        // searching later passes over it. attachedID 0 asks for the line to be
                        // drawn anew below.
                        master_->ropeHolder[static_cast<std::size_t>(n - 1)] = static_cast<std::int64_t>(instanceId());
                        attachedRope = rope = line;
                        attachedID = 0;
                    }
                }
                if (!statue) statue = asEnemy(master_->orvantis.get());
                protectInstance = statue;
                // Without both a rope and a statue there is nothing to pull, so the unit becomes a
                // follower again.
                if (!rope || !statue) {
                    movementMode = 5;
                    _on_AITimer_timeout();
                    break;
                }
            }
            if (auto* point = dynamic_cast<rk::Node2D*>(portal()->findChild(rope->name() + "Target"))) {
                point->setPosition(position());
            }
            if (statue->enemyHealth <= 0) {
                // Lets go of the rope before the mode changes, so it is not left behind as held.
                unattachRope();
                movementMode = 5;
                attachedID = 0;
                _on_AITimer_timeout();
                break;
            }
            // The held rope runs straight from the statue's rope end to the puller.
            auto* line = dynamic_cast<rk::Line2D*>(rope);
            // The rope end sits 145 px from the statue's centre. Upright, with attachedID 44, the
            // angle is -88 degrees and the offset about (5, -145); at 0 it is -44 degrees and
            // about (104, -101), over to the right.
            const double theta = rk::degToRad(-44.0 - static_cast<double>(statue->attachedID));
            const rk::Vec2 anchor = statue->globalPosition() + rk::Vec2{std::cos(theta), std::sin(theta)} * 145.0;
            // The puller's own attachedID differs from the statue's: 0 means the line's two points
            // must be built, 1 that they exist and need only be moved.
            if (attachedID == 0) {
                if (line) {
                    line->clearPoints();
                    line->addPoint(line->toLocal(anchor));
                    line->addPoint(line->toLocal(globalPosition()));
                }
                attachedID = 1;
            } else if (statue->attachedID > 0) {
                // While the statue still has tilt left, the puller backs off to the right at 20
                // until it is 500 px away.
                if (position().x - statue->position().x < 500) direction = {20, 0};
                if (line && line->pointCount() >= 2) {
                    line->setPointPosition(0, line->toLocal(anchor));
                    line->setPointPosition(1, line->toLocal(globalPosition()));
                }
            }
            break;
        }
        case 31: {
            // 1 marks a flyer that attacks the unit stored in daboss, striking and falling back in
            // turn. Other values give the straight flight further down.
            if (bannerOffsetY1 == 1) {
                Enemy* boss = master_->daboss > 0 ? asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(master_->daboss)))
                                                  : nullptr;
                if (!boss) {
                    direction = {};
                    break;
                }
                if (enemyDroneStatus == 0) enemyDroneStatus = rk::randReal(random(), 0.2, 0.5);
                const rk::Vec2 to = boss->position() - position();
                if (bannerHolder2Z == 0) {
                    direction = to.normalized() * (4 * enemySpeed);
                    // Within 70 px the strike ends. The retreat clock starts at 0.1 because 0
                    // means approach, so with a drawn limit of 0.3 the retreat lasts about 0.2 s.
                    if (to.lengthSquared() < 4900) bannerHolder2Z = 0.1;
                    // Within about 224 px but more than 40 px off in height it moves only
                    // vertically, lining up before it closes in.
                    if (std::abs(to.y) > 40 && to.lengthSquared() < 50000) direction.x = 0;
                } else {
                    direction = -to.normalized() * (2 * enemySpeed);
                    bannerHolder2Z += delta;
                    if (bannerHolder2Z > enemyDroneStatus) {
                        enemyDroneStatus = rk::randReal(random(), 0.2, 0.5);
                        bannerHolder2Z = 0;
                    }
                }
                break;
            }
            direction = {bannerHolder1Z == 1 ? -enemySpeed : enemySpeed, 0};
            const rk::Vec2 to = targetPosition() - position();
            // It lunges only at a target on the side it is flying toward and does not turn back
            // for one it has passed.
            const bool ahead = bannerHolder1Z == 2 ? to.x > 0 : to.x < 0;
            const bool lunge = target() && !targetHidden() && distanceToPlayer < 40000 && std::abs(to.y) < 200 && ahead;
            if (lunge) {
                direction *= 5;
                // Set after the scaling by 5, so the vertical part stays at plain enemySpeed while
                // the sideways part is five times as fast.
                direction.y = to.y >= 0 ? enemySpeed : -enemySpeed;
            }
            if (sprite_) sprite_->setSpeedScale(lunge ? 3 : 1);
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Comrades in the field: follow the leader, then fight.

void Enemy::comradeStages(double delta) {
    const bool follows = movementMode == 5 || movementMode == 8;
    // A comrade still walking its route in mode 3 fights as well, but the following rules below
    // need mode 5.
    const bool fights = follows || (movementMode == 3 && enemy::isComrade(enemyType));
    if (!fights) return;
    LevelPlayer* p1 = playernode();
    const bool host = connectionType() == 1;

    // The leader.
    rk::Node2D* leader = nullptr;
    // The host finds the leader afresh each frame. Elsewhere a protectID of 2 picks player 2 once,
    // then -1 records that protectInstance already holds the leader.
    if (host) {
        leader = p1;
        if (teamleader != 0 && teamleader != 1) {
            if (rk::Node2D* a = links().avatar(teamleader)) leader = a;
        }
        protectID = -1;
    } else if (protectID == -1) {
        leader = protectInstance.get();
    } else {
        leader = protectID == 2 && playernode2() ? playernode2() : p1;
        protectID = -1;
    }
    if (!leader) leader = p1;
    protectInstance = leader;
    distanceToRealPlayer = leader ? position().distanceSquaredTo(leader->position()) : 0;

    if (movementMode == 5 && isPlayerTarget() && leader) {
        const rk::Vec2 toLeader = (leader->position() - position()).normalized();
        // Squared again: with isAppearing at 0 it follows beyond 80 px, and with 1 beyond about 47
        // px, so it comes closer.
        if (distanceToRealPlayer > 6400 - 4200 * isAppearing) {
            direction = toLeader * enemySpeed;
            followVector = toLeader * 130;
        }
        // Type -2 coasts to a stop: followVector starts at 130 and loses 60 per second, reaching
        // the limit of 10 after 2 s.
        if (enemyType == -2 && distanceToRealPlayer < 6401 + 4200 * isAppearing && followVector.length() > 10) {
            direction = followVector;
            const double shrink = 60 * delta;
            const double len = followVector.length();
            // Clamped to zero when a long frame would take off more than is left, which would
            // otherwise reverse the vector.
            followVector = len > shrink ? followVector * ((len - shrink) / len) : rk::Vec2{};
        }
    }
    // More than 150 px from the leader the fight is dropped. The status and timer tests hold this
    // back during a wind-up, so a throw already begun is finished.
    if (movementMode == 5 && (enemyThrowStatus == 0 || enemyThrowStatus == 2) && !isPlayerTarget() &&
        distanceToRealPlayer > 22500 && brickTimer_ && brickTimer_->isStopped()) {
        targetPlayer1();
    }

    // Fight.
    if (!isPlayerTarget()) {
        if (enemyType == -2) {
            // Type -2 moves on its target only while within 70 px of the leader, so it never
            // strays far.
            if (distanceToRealPlayer < 4900 && target()) {
                direction = (targetPosition() - position()).normalized() * enemySpeed;
            }
        } else if (enemyType == -1 && holdingBanner == -1 && targetType != TargetType::Rope && brickTimer_ &&
                   brickTimer_->isStopped() && isStunned == 0 && story(19) == 0 && enemyThrowStatus != -1) {
            // The wind-up: status -1 for 0.35 to 0.65 s. The release below sees the timer running
            // and waits for a later frame.
            brickTimer_->start(rk::randReal(random(), 0.35, 0.65));
            enemyThrowStatus = -1;
        }
    }
    if (enemyThrowStatus == -1 && brickTimer_ && brickTimer_->isStopped()) {
        // Set before the target is checked, so losing it during the wind-up costs the throw but
        // cannot leave the comrade stuck at -1.
        enemyThrowStatus = 1;
        if (shield_) shield_->hide();
        brickTimer_->start(1 + rk::randReal(random(), 0, 0.5));
        if (!target()) {
            _on_AITimer_timeout();
        } else if (!isPlayerTarget()) {
            const rk::Vec2 to = targetPosition() + rk::Vec2{0, 0.01};
            links().throwBrick(*this, to);
            if (host) {
                master_->network().appendEvent(Json{{"a", "tb"}, {"x", std::trunc(position().x)},
                                                    {"y", std::trunc(position().y)}, {"q", std::trunc(to.x)},
                                                    {"w", std::trunc(to.y)},
                                                    {"i", static_cast<std::int64_t>(instanceId())}});
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Facing, waking by sight and melee.

void Enemy::facingRules() {
    const rk::Vec2 toTarget = target() ? targetPosition() - position() : rk::Vec2{};
    // Bodyguards watch a threat but look where they walk when their target is a local player.
    if (movementMode == 11 && !targetHidden()) {
        const bool player = target() && (target()->name() == "Player" || target()->name() == "Player2");
        facing = player ? direction : toTarget;
    } else if (movementMode == 16 && bannerHolder1Z != 0) {
        facing = toTarget;
    } else if (enemyType == 4 && distanceToPlayer < 30000) {
        facing = toTarget;
    } else if (movementMode == 56 || enemyType == 57 || (enemyType == 58 && movementMode == 58)) {
        // Their own stages chose the facing.
    } else {
        facing = direction;
    }
    // Comes last, so whoever holds a banner takes the banner's angle over every rule above.
    if (holdingBanner != -1) {
        if (Enemy* banner = asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(holdingBannerInstance)))) {
            facing = rk::fromAngleDegrees(banner->deg);
        }
    }
}

void Enemy::wakeAndMelee() {
    LevelPlayer* p1 = playernode();
    EnemyLinks& links = this->links();
    rk::Node2D* t = target();
    const bool hidden = targetHidden();
    // Police of the gated kinds leave players alone until either their own status or that of
    // player 1 changes. Other targets can still wake them.
    const bool gated = enemy::isGatedPolice(enemyType) && localPoliceStatus == -1 && p1 && p1->policeStatus == 0;

    // Waking by sight.
    const bool playerish = isPlayerTarget() || (t && startsWith(t->name(), "Player_"));
    if (!(gated && playerish) && enemyType != 59 && !(isPlayerTarget() && hidden)) {
        static constexpr int kModes[] = {3, 7, 11, 13, 14, 16, 17, 31};
        static constexpr int kKinds[] = {13, 14, 15, 26, 35, 40, 41, 50, 59, 61};
        bool eligible = bannerType < 100 && holdingBanner == -1 && !friendly && currentPathComplete == 0 &&
                        (!p1 || links.enemysAttack(*p1)) && distanceToPlayer < enemyFollowRange;
        for (int m : kModes) eligible = eligible && movementMode != m;
        for (int k : kKinds) eligible = eligible && enemyType != k;
        // These kinds are awake in the mode that shares their number, for example type 56 in mode
        // 56. For the rest awake means mode 1. Without this test awaken would run again each
        // frame.
        const bool ownMode = enemyType == 55 || enemyType == 56 || enemyType == 57 || enemyType == 60 || enemyType == 58;
        eligible = eligible && (ownMode ? movementMode != enemyType : movementMode != 1);
        if (eligible && t) {
            const rk::Vec2 to = (t->position() - position()).normalized();
            // Sees the half circle in front: a target 80 degrees off the facing wakes the unit,
            // one at 100 degrees does not.
            eligible = rk::fromAngleDegrees(deg).dot(to) > 0;
        }
        if (eligible && t) awaken();
    }

    // Melee.
    const bool ropeTarget = t && t->name().find("Rope") != std::string::npos;
    const bool melee = holdingBanner == -1 && movementMode != 14 && movementMode != 31 && movementMode != 55 &&
                       !enemy::isBanner(enemyType) && enemyType != 59 && isStunned == 0 && t &&
                       distanceToPlayer < enemyAttackRange && !hidden && !ropeTarget;
    if (melee) {
        if (!(gated && isPlayerTarget())) {
            // enemyActivity is still 0 only on the first frame of contact, so the sound must come
            // before the loop that sets it.
            if ((enemyType == 1 || enemyType == 10) && enemyActivity == 0 && onScreen(position())) playSound("chud_wake");
            animation_playing = true;
            if (enemyType != -2) facing = t->position() - position();
            static constexpr int kFlagged[] = {1, 2, 3, 5, 10, -5};
            for (int k : kFlagged) {
                // For these kinds the flag makes movementModes chase the target on the next frame,
                // whatever the mode.
                if (enemyType == k) enemyActivity = 1;
            }
            if (enemyType == 58) {
                enemyActivity = 1;
                if (sprite_) sprite_->setSpeedScale(2);
            }
        }
    } else {
        // The animation speed is reset when an attack ends, not in each idle frame, so speeds set
        // by other stages survive.
        if (enemyActivity == 1 && sprite_) sprite_->setSpeedScale(1);
        enemyActivity = 0;
    }
    // The patriot charges from 40 to 80 px.
    if (enemyType == 10 && deathStatus == 0 && t && !hidden && distanceToPlayer >= enemyAttackRange &&
        distanceToPlayer < 4 * enemyAttackRange) {
        // Restores the flag that the branch above has just cleared. Ranges are squared, so four
        // times the value is twice the distance, and moveStep doubles this kind's speed while the
        // flag is set.
        enemyActivity = 1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The movement step.

void Enemy::deathMotion(double delta) {
    if (deathStatus == 0) return;
    if (enemyType == 13 || enemyType == 17) {
        rk::Node2D* body = sprite_;
        rk::Node2D* light = support_;
        if (!body) return;
        // An untilted body means the first frame of the fall. The tilt both marks the fall as
        // begun and fixes its side: with the player to the right it is -20, and the unit drifts
        // left, away from the player.
        if (body->rotationDegrees() == 0) {
            if (auto* head = dynamic_cast<rk::Node2D*>(findChild("Camera"))) head->hide();
            if (auto* cone = dynamic_cast<rk::Node2D*>(findChild("Polygon2D"))) cone->hide();
            LevelPlayer* p1 = playernode();
            const bool playerRight = p1 && p1->position().x > position().x;
            body->setRotationDegrees(playerRight ? -20 : 20);
            if (light) light->setRotationDegrees(playerRight ? 20 : -20);
        } else {
            direction = {body->rotationDegrees() < 0 ? -50.0 : 50.0, 70};
            // The light is raised as fast as the body sinks, so it stays at ground height. Once
            // its offset drops below 0 the body has reached it and explodes; an offset of 140
            // would take 2 s. A unit without a light explodes at once.
            if (light) light->setPosition(light->position() - rk::Vec2{0, 70 * delta});
        }
        if (!light || light->position().y < 0) {
            if (onScreen(position())) playSound("windowbreak"), playSound("explode");
            links().explosion(*this, enemyType == 13 ? "ExplosionBig" : "ExplosionBigger", position(), 0,
                                   body->rotationDegrees() < 0);
            delete_enemy();
        }
        return;
    }
    static constexpr int kSteady[] = {9, 11, 13, 14, 16, 26, 29, 35, 42, 55, 56, 57, 58, 59, 60};
    // The dead of these kinds get no stagger from here.
    for (int k : kSteady) {
        if (enemyType == k) return;
    }
    if (enemyType >= 100 || movementMode == 31) return;
    if (enemyType == -100 && (bannerType == -60 || bannerType == -61)) return;
    direction = setDirection.normalized() * enemySpeed;
    ++deathStatus;
    if (deathStatus > 20 && enemyType != 10) {
        // deathStatus counts frames. Past 20 it returns to a value from 3 to 15 and the heading
        // turns by up to 40 degrees, so each leg of the stagger lasts 6 to 18 frames. It never
        // falls to 0, which would mean alive.
        deathStatus = static_cast<int>(rk::roundHalfAway(rk::randReal(random(), 1, 5) * 3));
        setDirection = rk::rotatedDegrees(setDirection.normalized(), rk::randReal(random(), -40, 40));
        direction = setDirection.normalized() * enemySpeed;
    }
    if (enemyType == 10 && deathStatus == 10) setDirection = {};
}

void Enemy::moveStep() {
    // Wider than the same name in the other stages: here any connection type but 0 counts.
    const bool host = connectionType() != 0;
    // Streamed facing.
    if (host) {
        const rk::Vec2 toTarget = target() ? (targetPosition() - position()).normalized() * enemySpeed : rk::Vec2{};
        if (movementMode == 11 || movementMode == 56 || movementMode == 57 || movementMode == 58 || weaponStatus != 0) {
            clientFacing = facing;
        } else if (movementMode == 60 || movementMode == 55) {
            // In these two modes bannerHolder2Z holds an angle in degrees, not a distance or a
            // time as elsewhere.
            clientFacing = rk::fromAngleDegrees(bannerHolder2Z);
        } else if (enemyType == 9 && bannerHolder1Z >= 2) {
            if (!targetHidden()) clientFacing = toTarget;
        } else if (((enemyType == -1 || enemyType == 7 || enemyType == 8 || enemyType == 35 || enemyType == 55 ||
                     enemyType == 29) && enemyThrowStatus != 0 && enemyThrowStatus != 2) ||
                   enemyActivity == 1) {
            if (target() && !targetHidden()) {
                clientFacing = toTarget;
            } else if (!target()) {
                // An attacker without a target picks a new one here; a target that is merely
                // hidden leaves the last streamed facing in place.
                _on_AITimer_timeout();
            }
        } else {
            clientFacing = {};
        }
    }
    // Comes after the push in process, so a stunned unit is not moved by a push either.
    if (isStunned != 0) direction = {};

    // A standing unit skips the move, so no contacts are handled and the check for being stuck
    // does not start.
    if (direction == rk::Vec2{}) {
        clientDirection = {};
        idleSuffix();
        return;
    }
    animation_playing = true;
    // Kept apart because the turn below works on a unit vector and must give the speed back
    // unchanged.
    directionLength = direction.length();
    const bool charging = enemyType == 56 && (enemyCameraStatus == 2 || enemyCameraStatus == 4);
    if (!enemy::isBanner(enemyType) && movementMode != 31 && !charging) {
        if (!directionModTimer.running(*this)) {
            // A heading error of up to 22 degrees, held for 1 to 3 s, makes units wander toward
            // their goal and keeps a group from walking in one line. Banners, mode 31 flyers and a
            // charging type 56 go straight.
            directionMod = rk::randReal(random(), -22, 22);
            directionModTimer.start(*this, rk::randReal(random(), 1, 3));
        }
        direction = rk::rotatedDegrees(direction.normalized(), directionMod) * directionLength;
    }
    if (enemyActivity == 2 || (enemyType == 10 && enemyActivity == 1)) direction *= 2;
    moveAndSlide(direction);
    // Streams the final velocity, with the turn and the doubling included, so receivers see the
    // motion that was really used.
    if (host && enemyType != 55) clientDirection = direction;
    // A second update, after the move, lets units processed later in the frame find this one at
    // its new place.
    if (index_) index_->update(*this);

    // A route walker pausing on its timer is meant to stand, so it is not watched for being stuck.
    const bool watch = !(pathTimer && !pathTimer->isStopped()) && !enemy::isBanner(enemyType);
    for (int i = 0; i < slideCollisionCount(); ++i) {
        const rk::KinematicCollision& c = slideCollision(i);
        // A contact with under 0.2 px of travel on both axes starts a half-second check and notes
        // the place. While one is pending, further contacts do not restart it; process delivers
        // the result.
        if (watch && std::abs(c.travel.x) < 0.2 && std::abs(c.travel.y) < 0.2 && !notTravelPending) {
            notTravelTimer.start(*this, 0.5);
            notTravelPending = true;
            notTravelPosition = position();
        }
        // The rest of the contacts are left unread once a collider is gone or contactRules returns
        // false.
        if (!c.collider || !contactRules(c)) break;
    }
    bannerIsIdle = 0;
}

}  // namespace game
