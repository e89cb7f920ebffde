// The enemy decision tick: shouts, the target among the players, the nearby units and the statue ropes, the way
// back to a route, and the story hooks of the tick.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/unit_index.h"
#include "game/level/main_game.h"
#include "game/net/remote_objects.h"

namespace game {
namespace {

// The declared size must match the number of strings. One string too many fails to compile, while
// one too few leaves a null pointer at the end that drawText could hand to newTextBox. The same
// holds for the three lists below.
constexpr std::array<const char*, 23> kVelkChants = {
    "WE WILL NOT\nCOMPLY!",        "MY BODY\nMY CHOICE!",         "NO MASKS!",
    "DO YOUR OWN\nRESEARCH!",      "FREEDOM!!",                   "WAKE UP\nSHEEPLE!",
    "TAKE BACK\nTHE STREETS!",     "WHOSE STREETS?\nOUR STREETS!", "FAKE NEWS!",
    "THE TRUTH\nIS OUT THERE!",    "LOCK THEM UP!",               "NO MANDATES!",
    "WE ARE THE\nREAL PATRIOTS!",  "STOP THE\nSTEAL!",            "BUILD THE\nWALL!",
    "IT'S JUST\nA FLU!",           "TRUST THE\nPLAN!",            "WHERE WE GO\nONE WE GO ALL!",
    "BACK THE\nBLUE!",             "HANDS OFF\nMY GUNS!",         "OPEN UP\nTHE GYMS!",
    "READ THE\nCONSTITUTION!",     "DON'T TREAD\nON ME!"};
constexpr std::array<const char*, 13> kCentristSlogans = {
    "CAN'T WE ALL\nJUST GET ALONG?", "BOTH SIDES\nHAVE A POINT!",  "VOTE HARDER!",
    "CIVILITY\nPLEASE!",             "NOT LIKE\nTHIS!",             "WRITE YOUR\nREPRESENTATIVE!",
    "THINK OF THE\nSMALL BUSINESSES!", "PEACEFUL\nPROTEST ONLY!",  "I'M JUST HERE\nFOR BRUNCH",
    "LET'S FIND\nCOMMON GROUND",     "THIS ISN'T\nWHO WE ARE!",    "SIGN MY\nPETITION!",
    "MODERATION\nIN ALL THINGS!"};
constexpr std::array<const char*, 11> kPoliceSlogans = {
    "DISPERSE!",              "THIS IS AN\nUNLAWFUL ASSEMBLY!", "STOP RESISTING!",
    "MOVE ALONG!",            "GET BACK!",                      "HANDS WHERE\nI CAN SEE THEM!",
    "YOU'RE UNDER\nARREST!",  "CLEAR THE\nSTREET!",             "STAY BEHIND\nTHE LINE!",
    "NOTHING TO\nSEE HERE!",  "BY ORDER OF\nTHE CITY!"};
constexpr std::array<const char*, 12> kProtestChants = {
    "NO JUSTICE,\nNO PEACE!",       "WHOSE STREETS?\nOUR STREETS!", "POWER TO\nTHE PEOPLE!",
    "SOLIDARITY\nFOREVER!",         "THE PEOPLE\nUNITED!",          "HOUSING IS A\nHUMAN RIGHT!",
    "HEALTH CARE\nFOR ALL!",        "FROM THE BOTTOM\nUP!",         "MUTUAL AID\nNOT CHARITY!",
    "ONE STRUGGLE!",                "THIS IS WHAT\nDEMOCRACY LOOKS LIKE!", "WE KEEP\nUS SAFE!"};

template <std::size_t N>
const char* drawText(rk::RandomSource& rnd, const std::array<const char*, N>& list) {
    // The upper bound is the last index, 22 for the list of 23, because the drawn value is used
    // directly as an index.
    return list[static_cast<std::size_t>(rk::roundDraw(rnd, 0, static_cast<double>(N - 1)))];
}

// A box test with inclusive edges; w and h are half extents, so 600 and 350 cover an area 1200
// wide and 700 high centred on b.
bool within(rk::Vec2 a, rk::Vec2 b, double w, double h) {
    const rk::Vec2 d = a - b;
    return std::abs(d.x) <= w && std::abs(d.y) <= h;
}

// Either a movement mode or a type qualifies, so a unit of an unlisted type becomes an aimer while
// it is in mode 7, 16 or 35.
bool isAimer(const Enemy& u) {
    static constexpr int kKinds[] = {100, -100, 9, 11, 13, 14, 15, 17, 26, 50};
    if (u.movementMode == 7 || u.movementMode == 35 || u.movementMode == 16) return true;
    return std::find(std::begin(kKinds), std::end(kKinds), u.enemyType) != std::end(kKinds);
}

bool isComradeBanner(const Enemy& o) { return o.bannerType == 2 || o.bannerType == 3 || o.bannerType == 4; }

// One candidate of the search: nobody, a player, or a unit.
struct Candidate {
    // Unit also carries the avatar of a remote player, since both are found again through an
    // instance id. Player1 and Player2 leave id at 0.
    enum Kind : std::uint8_t { None, Player1, Player2, Unit } kind = None;
    std::uint64_t id = 0;
    bool some() const { return kind != None; }
};

// A unit found near the decider, with its place in the registry.
struct Near {
    // Registry row, used as the sort key that puts the units found back into registry order.
    std::size_t index;
    Enemy* unit;
    int type;
};

// A remote player's avatar that exists and is not down.
bool avatarUp(const rk::Node2D* a) {
    // A null avatar counts as down, but a node without AvatarFields counts as up, because there is
    // no death status to read.
    if (!a) return false;
    const auto* fields = dynamic_cast<const AvatarFields*>(a);
    return !fields || fields->deathStatus == 0;
}

}  // namespace

void Enemy::targetPlayer1() {
    targetType = TargetType::Player;
    theTarget = playernode();
    // enemyTargetting holds a negative code for special targets: -1 for player 1, -3 for player 2
    // and -2 for a rope. Other targets store their instance id here, so the three fields have to
    // change together.
    enemyTargetting = -1;
}

void Enemy::targetPlayer2() {
    targetType = TargetType::Player2;
    theTarget = master_ ? master_->player2() : nullptr;
    enemyTargetting = -3;
}

void Enemy::targetNearerPlayer() {
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = playernode2();
    // Squared distances order the same way as real ones and need no root. A tie, or either player
    // missing, falls to player 1.
    if (p1 && p2 && p2->position().distanceSquaredTo(position()) < p1->position().distanceSquaredTo(position())) {
        targetPlayer2();
    } else {
        targetPlayer1();
    }
}

void Enemy::shout() {
    rk::RandomSource& rnd = random();
    // The draw comes before the type test, so each call takes a number from the random source even
    // for types that have nothing to shout. With an even draw a unit passes about once in 130
    // ticks.
    if (!(rk::randReal(rnd, 0, 260) < 2)) return;
    const int t = enemyType;
    if (t == 56 || t == 57 || t == 1 || t == 2 || t == 3) {
        newTextBox(drawText(rnd, kVelkChants));
    } else if (t == -4 || t == -5) {
        newTextBox(drawText(rnd, kCentristSlogans));
    } else if (t == 4 || t == 5 || t == 6) {
        newTextBox(drawText(rnd, kPoliceSlogans));
    } else if (t == -1 || t == -2) {
        newTextBox(drawText(rnd, kProtestChants));
    }
}

// Returns true when the target has been settled here, which tells the timer handler to skip the
// whole search for units, players and ropes.
bool Enemy::decideForAimer() {
    if (!isAimer(*this)) return false;
    chooseAimerTarget();
    if (enemyType == 9) machines().checkForChatbox(*this);
    return true;
}

void Enemy::chooseAimerTarget() {
    // A second local player takes precedence over the player records: the nearer of the two is
    // taken with no check for death.
    if (playernode2()) {
        targetNearerPlayer();
        return;
    }
    const bool nearestRecord = enemyType == 8 || enemyType == 9 || enemyType == 11 || enemyType == 15 ||
                               enemyType == 17 || enemyType == 26 || enemyType == 50 || movementMode == 35;
    if (connectionType() == 1 && nearestRecord) {
        LevelPlayer* p1 = playernode();
        EnemyLinks& links = this->links();
        // This is 3000 px squared, so a living player at 3000 px or more is not chosen and the
        // unit falls back to player 1.
        double best = 9000000;
        std::int64_t chosen = 0;
        for (const PlayerRecordView& r : links.playerRecords()) {
            // Record 1 is judged by the local player node, the others by their avatars. A record
            // whose avatar is missing is passed over.
            const bool alive = r.id == 1 ? (p1 && p1->isDead == 0) : avatarUp(links.avatar(r.id));
            const double d = r.position.distanceSquaredTo(position());
            if (alive && d < best) best = d, chosen = r.id;
        }
        // Both 0 (nobody found) and 1 (the local player) give null here and so lead to
        // targetPlayer1.
        rk::Node2D* avatar = chosen > 1 ? links.avatar(chosen) : nullptr;
        if (avatar) {
            targetType = TargetType::NPC;
            theTarget = avatar;
            enemyTargetting = static_cast<std::int64_t>(avatar->instanceId());
        } else {
            targetPlayer1();
        }
        return;
    }
    targetPlayer1();
}

// The rules run by the kind of the deciding unit, and the first matching kind mostly returns at
// once, so the order of the blocks matters. The relation is not symmetric: A may see B as a foe
// while B ignores A. The rules at the end serve only the kinds that no earlier block has answered
// for.
bool Enemy::isFoe(const Enemy& o) const {
    const int t = o.enemyType;
    const LevelPlayer* p1 = playernode();
    const int ps = p1 ? p1->policeStatus : 0;
    // Player 1's police status decides whether police and velk kinds fight each other. With no
    // player 1 it counts as 0, so they do not.
    const bool hot = ps == 2 || ps == 4;
    const bool visible = o.isHidden == 0;
    const bool ready = visible && o.enemyNPCActivated && o.isAppearing == 0;
    const bool calm = o.isStunned == 0;
    const int me = enemyType;
    if (enemy::isPoliceKind(me)) {
        return (enemy::isComrade(t) && ready) || (enemy::isVelkKind(t) && hot) || (level() == 8 && enemy::isBystander(t));
    }
    if (me == -3 && movementMode == 9) return t > 0;
    if (enemy::isBystander(me)) {
        if (enemy::isVelkKind(t) && calm) return true;
        if (isZombie != 0) {
            if (enemy::isComrade(t) && visible && calm) return true;
            // Zombies leave other zombies alone; without this test a group of them would turn on
            // itself.
            if (enemy::isBystander(t) && o.isZombie == 0) return true;
        }
        return me == -5 && localPoliceStatus == 1 && enemy::isComrade(t) && visible && calm;
    }
    if (movementMode == 31) return t != 31;
    if (enemy::isComrade(me)) {
        if (!enemyNPCActivated) return false;
        // A banner of type 2, 3 or 4 is spared here, while the last line of this method makes the
        // same banners foes of the remaining kinds. Other units of type 100 stay foes.
        if (t > 0 && calm && t != 31 && !(t == 100 && isComradeBanner(o))) return true;
        if (level() == 8 && story(14) == 1 && enemy::isBystander(t) && calm) return true;
        // Comrades fight each other only in a game mode other than 0 and only between two real
        // teams: team 1 against team 2 counts, team 1 against team 0 does not.
        const int mode = master_ ? master_->network().connectionGameMode() : 0;
        return mode != 0 && enemy::isComrade(t) && o.team != team && visible && o.enemyNPCActivated && calm &&
               team != 0 && o.team != 0;
    }
    if (me == 61) {
        static constexpr int kPrey[] = {-3, -2, -1, 1, 2, 3, 7, 9, 10, 50};
        if (!visible || std::find(std::begin(kPrey), std::end(kPrey), t) == std::end(kPrey)) return false;
        // Prey with a negative type is taken even when stunned; prey with a positive type must not
        // be stunned.
        return t < 0 || calm;
    }
    if (enemy::isPoliceKind(t) && hot) return true;
    // Type 29 fights police at any status, except type 42, which it fights only through the line
    // above when the status is 2 or 4.
    if (me == 29 && enemy::isPoliceKind(t) && t != 42) return true;
    if (ready && (enemy::isComrade(t) || enemy::isBystander(t) || t == 61)) return true;
    if (t == -3 && ready && p1 && links().storyMode1(*p1) == 1) return true;
    return t == 100 && isComradeBanner(o);
}

// Joins the old route at its nearest point rather than its start. It reads master_ unchecked, so
// the caller must have tested it. An unknown route name changes nothing.
void Enemy::sendBackToRoute() {
    const std::optional<std::size_t> route = master_->paths.find(pathIndexOld);
    if (!route) return;
    const RoutePath& r = master_->paths[*route];
    // Points of a relative route are offsets from pathStartingPosition. The sum is what gets
    // measured and stored, so currentPathPoint is in the same space as position().
    const bool relative = r.type == "PATH_RELATIVE";
    double best = -1;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const rk::Vec2 p = r.points[i].point + (relative ? pathStartingPosition : rk::Vec2{});
        const double d = position().distanceSquaredTo(p);
        if (best < 0 || d < best) {
            best = d;
            pathNext = static_cast<int>(i);
            currentPathPoint = p;
        }
    }
    pathIndex = static_cast<int>(*route);
    // Both modes are set, so a later fall back to oldMovementMode keeps the unit on the route.
    movementMode = oldMovementMode = 4;
    currentPathComplete = 0;
    pathAction = 0;
}

// The steps run from cheap and final to costly: each early return leaves a complete target behind,
// and only units that pass them all reach the search. Below, bestDistance is the shared limit that
// a unit, a player or a rope has to beat.
void Enemy::_on_AITimer_timeout() {
    if (!master_) return;
    rk::RandomSource& rnd = random();
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = playernode2();
    const bool host = connectionType() == 1;

    shout();
    if (decideForAimer()) return;
    // A unit bound to a rope keeps the theTarget it was given earlier; only the type and code are
    // refreshed, and no search may pull it away.
    if (movementMode == 13 || movementMode == 14) {
        targetType = TargetType::Rope;
        enemyTargetting = -2;
        return;
    }
    if (enemyType == 59) {
        targetPlayer1();
        return;
    }

    // Squared pixels, as are all distances compared with it: 90000 stands for a radius of 300.
    double bestDistance = 300.0 * 300.0;
    Candidate best, second, third;
    // Pushes the former choices down one place. Second and third are therefore earlier leaders,
    // not the next nearest: for 40000, 10000, 20000 in that order, best is 10000, second is 40000,
    // and 20000 is never recorded.
    auto improve = [&](Candidate c) {
        third = second;
        second = best;
        best = c;
    };

    // Nearness.
    bool near = false;
    // The host goes by the player records, so a unit near a remote player stays active even when
    // the host's own player is far away.
    if (host) {
        for (const PlayerRecordView& r : links().playerRecords()) near = near || within(r.position, position(), 600, 350);
    } else {
        near = (p1 && within(p1->position(), position(), 600, 350)) || (p2 && within(p2->position(), position(), 600, 350));
    }
    if (near) {
        const bool seen = onScreen(position());
        const int t = enemyType;
        if ((t == 1 || t == 2 || t == 3 || t == 6) && seen && rk::roundDraw(rnd, 0, 4) == 2) playSound("chud_wake");
        const bool copIdle = t == 4 || t == 5 || (t == 6 && (localPoliceStatus == -1 || (p1 && p1->policeStatus != 0)));
        if (copIdle && seen && rk::roundDraw(rnd, 0, 4) == 2) playSound("cop_idle");
    } else {
        if (movementMode == 1 && !pathIndexOld.empty() && !(level() == 8 && story(14) == 1)) sendBackToRoute();
        // Units far from the players stop here with player 1 as target, which spares them the
        // search; a processRegardless of 1 lets a unit go on.
        if (processRegardless != 1) {
            targetPlayer1();
            return;
        }
    }

    // Story hooks: the talking bosses' lines; a sleeping friendly banner wakes when player 1 comes within 200 px.
    if (enemyType == 8 || enemyType == 12) machines().checkForChatbox(*this);
    // The activation test keeps the wake-up and its sound from repeating on later ticks once this
    // unit has been woken as one of the holders.
    if (holdingBanner != -1 && enemyType < 0 && !enemyNPCActivated && p1 &&
        p1->position().distanceSquaredTo(position()) < 40000) {
        if (Enemy* banner = asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(holdingBannerInstance)))) {
            banner->enemyNPCActivated = true;
            for (std::int64_t h : {banner->bannerHolder1, banner->bannerHolder2}) {
                // A value of 0 or below is no holder; cast to unsigned, a negative one would
                // become a huge id.
                if (Enemy* holder = h > 0 ? asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(h))) : nullptr) {
                    holder->enemyNPCActivated = true;
                    holder->hideTriangle();
                }
            }
        }
        if (onScreen(position())) playSound("get_item");
    }

    // Neutral route walkers.
    if (enemy::isNeutral(enemyType)) {
        // Must be set before the index query, which takes its radius from it: 20000 is about 141
        // px, 100000 about 316 px.
        bestDistance = enemyType == -5 && level() == 8 && story(14) == 1 ? 100000 : 20000;
        if (oldMovementMode == 3) {
            movementMode = 3;
            targetNearerPlayer();
            return;
        }
    }

    // Nearby units in registry order: only units within the search radius can ever improve on it, so the
    // result is that of walking the whole registry.
    static thread_local std::vector<Near> nearby;
    // The buffer outlives the call to save allocations, so it has to be emptied first or pointers
    // from another unit's tick would remain.
    nearby.clear();
    if (index_) {
        const ObjectRegistry& reg = master_->registry;
        index_->forEachWithin(position(), std::sqrt(bestDistance), [&](Enemy& u) {
            if (&u == this || u.isQueuedForDeletion()) return;
            // Ids are unique in the registry, so a row that still holds the unit's id is its row.
            std::optional<std::size_t> k;
            // The remembered row is only a hint, since rows can move. The size test must come
            // first: with a hint of 12 and 10 rows left, reading the row would run past the end. A
            // failed hint costs one indexOf and is then renewed.
            if (u.registryRow_ < reg.size() && reg[u.registryRow_].id == u.instanceId()) {
                k = u.registryRow_;
            } else if ((k = reg.indexOf(u.instanceId()))) {
                u.registryRow_ = *k;
            }
            if (k) nearby.push_back({*k, &u, reg[*k].enemyType});
        });
        // Order affects the result: of two units equally near the lower row wins, and second and
        // third depend on who led before.
        std::sort(nearby.begin(), nearby.end(), [](const Near& a, const Near& b) { return a.index < b.index; });
    }
    for (const Near& n : nearby) {
        if (n.unit->deathStatus != 0 || !isFoe(*n.unit)) continue;
        const double d = n.unit->position().distanceSquaredTo(position());
        if (d < bestDistance) {
            improve({Candidate::Unit, n.unit->instanceId()});
            bestDistance = d;
        }
    }

    // Players as candidates.
    const int gameMode = master_->network().connectionGameMode();
    const bool wantsPlayers = (enemy::isBystander(enemyType) && isZombie != 0) || enemyType > 0 ||
                              (enemyType == -5 && localPoliceStatus == 1) || (enemy::isComrade(enemyType) && gameMode != 0);
    if (wantsPlayers) {
        if (p2 && p1) {
            const double far = 1e300;
            // A hidden player is put out of reach by a huge distance, which keeps the comparisons
            // below free of special cases.
            const double d1 = p1->isHidden == 1 ? far : p1->position().distanceSquaredTo(position());
            const double d2 = p2->isHidden == 1 ? far : p2->position().distanceSquaredTo(position());
            if (d1 < bestDistance || d2 < bestDistance) {
                // Players replace best directly instead of going through improve, so second and
                // third still hold units and bestDistance still holds the nearest foe unit's
                // distance.
                best = {d1 < d2 ? Candidate::Player1 : Candidate::Player2};
                // A dead nearer player gives way to the other one in range: with distances 100 and
                // 400, a limit of 90000 and player 1 dead, player 2 is taken.
                if (best.kind == Candidate::Player1 && p1->isDead != 0 && d2 < bestDistance) best = {Candidate::Player2};
                if (best.kind == Candidate::Player2 && p2->isDead != 0 && d1 < bestDistance && p1->isDead == 0) {
                    best = {Candidate::Player1};
                }
            }
        } else if (host) {
            // Starts at the distance of the best unit, so a player has to be strictly nearer than
            // that unit to replace it.
            double nearest = bestDistance;
            Candidate pick;
            EnemyLinks& links = this->links();
            for (const PlayerRecordView& r : links.playerRecords()) {
                const double d = r.position.distanceSquaredTo(position());
                if (d >= nearest) continue;
                if (r.id == 1) {
                    if (p1 && p1->isDead == 0) nearest = d, pick = {Candidate::Player1};
                } else if (rk::Node2D* a = links.avatar(r.id); avatarUp(a)) {
                    nearest = d, pick = {Candidate::Unit, a->instanceId()};
                }
            }
            if (pick.some()) best = pick;
        } else if (p1) {
            if (p1->isDead == 0 && p1->position().distanceSquaredTo(position()) < bestDistance) {
                best = {Candidate::Player1};
            } else {
                // With player 1 dead the unit goes back to its former movement; if that was mode 3
                // and no foe unit was found, the tick ends here.
                if (p1->isDead != 0) movementMode = oldMovementMode;
                if (!best.some() && oldMovementMode == 3) {
                    movementMode = 3;
                    targetPlayer1();
                    return;
                }
            }
        }
    }

    // The statue ropes of level 2.
    if (level() == 2 && story(5) == 0 && enemyNPCActivated && enemyType < 0 && !enemy::isBystander(enemyType) &&
        movementMode != 13 && portal()) {
        for (int n = 1; n <= 4; ++n) {
            // A holder of -1 means the rope is free. Ropes are tried from 1 to 4 and the first one
            // within reach is taken, not the nearest.
            if (master_->ropeHolder[static_cast<std::size_t>(n - 1)] != -1) continue;
            auto* point = dynamic_cast<rk::Node2D*>(portal()->findChild("Rope" + std::to_string(n) + "Target"));
            if (!point || point->position().distanceSquaredTo(position()) >= bestDistance) continue;
            theTarget = point;
            enemyTargetting = -2;
            targetType = TargetType::Rope;
            // Mode 14 makes the following ticks stop at the rope check near the top, so the shield
            // and the brick timer are put away now.
            movementMode = 14;
            enemyThrowStatus = 0;
            if (shield_) shield_->hide();
            if (brickTimer_) brickTimer_->stop();
            return;
        }
    }

    // Now and then the second or third choice.
    if (rk::randReal(rnd, 0, 100) < 33) {
        // With a second but no third choice the second is certain; with both, an even draw decides
        // between them.
        if (second.some() && !third.some()) {
            best = second;
        } else if (rk::randChance(rnd, 0.5)) {
            best = third;
        } else if (second.some()) {
            best = second;
        }
    }

    // Apply.
    Enemy* unit = best.kind == Candidate::Unit ? asEnemy(rk::instanceFromId(best.id)) : nullptr;
    if (best.kind == Candidate::Player2 && p2) {
        targetPlayer2();
    } else if (best.kind == Candidate::Unit && best.id != 0 && rk::instanceFromId(best.id)) {
        auto* node = dynamic_cast<rk::Node2D*>(rk::instanceFromId(best.id));
        theTarget = node;
        enemyTargetting = static_cast<std::int64_t>(best.id);
        targetType = (!unit || unit->enemyType <= 0) ? TargetType::NPC : TargetType::Enemy;
    } else {
        targetPlayer1();
    }

    // The nurses of level 1 flee to the tents once the attack has begun.
    if (enemyType == -3 && level() == 1) {
        if (!isPlayerTarget()) {
            setStory(4, 1);
        } else if (story(2) == 1 && position().distanceSquaredTo({5940, 1220}) > 100000) {
            // Nurses below y 950 head straight for the tents; those above go first to a point on
            // their side, split at x 5950. From (6200, 600) that is (6494, 1124). The detour ends
            // within about 316 px of (5940, 1220).
            currentPathPoint = position().y > 950 ? rk::Vec2{5940, 1220}
                               : position().x > 5950 ? rk::Vec2{6494, 1124}
                                                      : rk::Vec2{5384, 1124};
            currentPathPointOldMM = 9;
            currentPathComplete = -1;
            movementMode = 4;
        }
    }
}

}  // namespace game
