// Police heat: the alert of the police near a crime, the police timer's cooling and its vans and foot cops, and
// the raises of the heat.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"
#include "game/story/story_texts.h"

namespace game {
namespace {

// Sets police on player 1 and keeps the heat that brings more of them. A crime goes through
// illegal, which retargets units already in objPoliceID, while raisePoliceStatus steps up the heat
// and can start PigTimer. Each timeout then cools the heat when coolingTick says so, and as long
// as it is not 0 starts the timer again and sends a van and foot cops around a reference point.
// The heat is stored on player 1 and the cooling counter in LevelStory. On a client the raise and
// the timeout return without changing either.
constexpr double kAlertRange2 = 120000;  // 346 px, squared
constexpr int kPeacePatrol = -5;
constexpr int kPoliceDog = 58;
constexpr int kBikeCop = 42;

// A node that is not a Node2D counts as standing at (0, 0).
rk::Vec2 positionOf(rk::Node& node) {
    auto* body = dynamic_cast<rk::Node2D*>(&node);
    return body ? body->position() : rk::Vec2{};
}

// The sizes are half extents and the border counts as inside: with 700 and 400 the box is 1400 px
// wide and 800 px high.
bool withinBox(rk::Vec2 p, rk::Vec2 centre, double halfWidth, double halfHeight) {
    return std::abs(p.x - centre.x) <= halfWidth && std::abs(p.y - centre.y) <= halfHeight;
}

// Of the spawn points outside the 700 x 400 px box around `ref`, the one nearest to `aim` (the first on a tie).
const rk::Vec2* pickSpawnPoint(const std::vector<rk::Vec2>& points, rk::Vec2 ref, rk::Vec2 aim) {
    const rk::Vec2* best = nullptr;
    double bestD2 = 0;
    for (const rk::Vec2& p : points) {
        // When the box covers all points the result is null, and the callers send nothing this
        // time.
        if (withinBox(p, ref, 700, 400)) continue;
        const double d2 = (p - aim).lengthSquared();
        // The !best test takes the first point left over, since bestD2 means nothing until then.
        if (!best || d2 < bestD2) {
            best = &p;
            bestD2 = d2;
        }
    }
    return best;
}

std::string_view policeShout(rk::RandomSource& random) {
    switch (rk::randInt(random, 0, 3)) {
        case 0:
        case 1: return "HEY!! YOU!!";
        case 2: return "STOP RIGHT THERE!!";
        default: return "POLICE! FREEZE!";
    }
}

std::string_view patrolShout(rk::RandomSource& random) {
    switch (rk::randInt(random, 0, 5)) {
        case 0:
        case 1: return "THATS NOT WHAT\nWE'RE ABOUT!";
        case 2:
        case 3: return "VIOLENCE IS NOT\nTHE ANSWER!";
        case 4: return "SOMEONE CALL\nTHECOPS!";
        default: return "STOP! OUTSIDE\nAGITATORS!";
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// `illegal`: the police near the crime turn on player 1 at once; the heat does not change.

void LevelStory::illegal(std::optional<rk::Vec2> thePos) {
    StoryPlayer* p1 = player(1);
    if (!p1) return;
    const rk::Vec2 crime = thePos ? *thePos : p1->body().position();
    bool shouted = false;
    bool policeAlerted = false;  // a unit other than a peace patrol
    bool patrolHint = false;
    rk::Node* lastUnit = nullptr;
    // By index: a decision tick run from here may add to the list.
    for (std::size_t k = 0; k < level_->objPoliceID.size(); ++k) {
        rk::Node* node = rk::instanceFromId(level_->objPoliceID[k]);
        if (!node) continue;
        // Taken before the filters below, so the sound at the end can be placed by a node that was
        // not alerted itself.
        lastUnit = node;
        auto* unit = dynamic_cast<StoryUnit*>(node);
        if (!unit) continue;
        // A unit already after a player with status 1 is left alone, so repeated crimes do not
        // reset its mode or make it shout again.
        if (unit->targetType() == "Player" && unit->localPoliceStatus() == 1) continue;
        const int type = unit->enemyType();
        const int mode = unit->movementMode();
        // Mode 3 shields a unit from the alert unless it is a peace patrol; mode 11 shields
        // patrols too.
        if ((mode == 3 && type != kPeacePatrol) || mode == 11) continue;
        // Squared distances avoid a root. A unit 300 px across and 150 px down from the crime
        // gives 112500 and is alerted; at 300 and 200 it is 130000 and is not.
        if ((positionOf(*node) - crime).lengthSquared() >= kAlertRange2) continue;

        // Status, target and mode are all set before the decision tick below, so that tick already
        // works with the new target.
        unit->setLocalPoliceStatus(1);
        unit->setTarget("Player", &p1->body(), -1);
        if (type == kBikeCop) {
            if (mode != 42 && mode != 43 && mode != 45) unit->setMovementMode(42);
        } else {
            unit->setMovementMode(1);
        }
        unit->_on_AITimer_timeout();

        if (type == kPeacePatrol) patrolHint = true;
        // One bubble at most per call: the first unit alerted finds policeAlerted still false and
        // shouts. That flag is therefore set only after this test.
        if (!shouted && (type == kPoliceDog || !policeAlerted || rk::randInt(random(), 0, 5) == 2)) {
            shouted = true;
            unit->newTextBox(type == kPoliceDog    ? std::string_view("#STOP#")
                             : type == kPeacePatrol ? patrolShout(random())
                                                    : policeShout(random()));
        }
        if (type != kPeacePatrol) policeAlerted = true;
    }
    if (patrolHint && !hintSeen("firstpeacepatrol")) chatBox(story_text::firstPeacePatrol);
    // The sound plays where the last unit of the list stands.
    if (policeAlerted && lastUnit && isOnScreen(positionOf(*lastUnit))) playSound("cop_attack");
}

// ---------------------------------------------------------------------------------------------------------
// Raises.

void LevelStory::raisePoliceStatus(bool restartTimer) {
    StoryPlayer* p1 = player(1);
    if (!p1 || client()) return;
    const int before = p1->policeStatus();
    const int after = raisedHeat(before);
    p1->setPoliceStatus(after);
    refreshHud();
    // Clients hear of a real change only. From 1 the event carries 3; at 3 the heat stays 3 and
    // nothing is sent, though the HUD is still refreshed.
    if (after != before) sendEvent({{"a", "ps"}, {"w", after}});
    if (restartTimer) PigTimer().start(kPolicePeriod);
}

void LevelStory::levelOneAlarm(rk::Vec2 crimeAt) {
    // Slot 11 makes the alarm go off once; it is set before the heat is raised and the stage is
    // loaded.
    if (level_->whatLevel != 1 || client() || storySlot(11) != 0) return;
    illegal(crimeAt);
    setStorySlot(11, 1);
    raisePoliceStatus(false);
    loadStage("level1stage2.xml");
}

// ---------------------------------------------------------------------------------------------------------
// The police timer.

void LevelStory::_on_PigTimer_timeout() {
    StoryPlayer* p1 = player(1);
    if (!p1 || client()) return;
    const int before = p1->policeStatus();
    int heat = before;
    const CoolingTick tick = coolingTick(policeStatusCounter);
    policeStatusCounter = tick.counter;
    if (tick.cool) heat = cooledHeat(heat);
    // Applied after the cooling, so a high alert undoes it: 3 cools to 1 and is put back to 3,
    // which equals the old heat and sends no event. A heat of 4 is brought to 3 as well.
    if (p1->highAlert() != 0) heat = 3;
    p1->setPoliceStatus(heat);
    if (heat != before) {
        sendEvent({{"a", "ps"}, {"w", heat}});
        // The pig icon follows a heat that cools to 0 as well.
        refreshHud();
    }
    // At heat 0 the tick ends here: this handler does not start the timer again and sends no
    // police.
    if (heat == 0) return;
    PigTimer().start(kPolicePeriod);
    if (heat == before) refreshHud();

    const std::optional<rk::Vec2> ref = policeReference();
    if (!ref) return;
    const double aim = p1->gunRotation();
    sendVan(*ref, aim);
    // Culling comes before the new squad, so a cop sent to a far spawn point is not removed in the
    // tick that made it.
    if (offline()) cullFarCops(*ref);
    sendFootCops(*ref, aim);
}

std::optional<rk::Vec2> LevelStory::policeReference() {
    // Offline, player 1 must exist; the timeout has checked that before calling.
    if (offline()) return player(1)->body().position();
    StoryNetwork* net = storyNetwork();
    const std::size_t n = net ? net->playerRecordCount() : 0;
    // No records means no reference, which also keeps the division below from dividing by 0.
    // Otherwise the result is the mean: (100, 0) and (300, 200) give (200, 100).
    if (n == 0) return std::nullopt;
    rk::Vec2 sum;
    for (std::size_t k = 0; k < n; ++k) sum += net->playerRecordPosition(k);
    return sum / static_cast<double>(n);
}

void LevelStory::sendVan(rk::Vec2 ref, double aimDeg) {
    if (rk::Node* old = spawnedCopCar.get()) {
        auto* car = dynamic_cast<StoryCar*>(old);
        const bool near = withinBox(positionOf(*old), ref, 800, 450);
        // One working van at a time: a near van with health of 0 or more blocks the next. A near
        // one below 0 stays in the level but no longer counts, and a far one is freed.
        if (near && (!car || car->carHealth() >= 0)) return;
        if (!near) old->queueFree();
    }
    // A point 500 px ahead in the aim direction. With ref (1000, 1000) and 0 degrees it is (1500,
    // 1000), and the van takes the nearest spawn point beyond the 700 x 400 box.
    const rk::Vec2 aim = ref + rk::fromAngleDegrees(aimDeg) * 500.0;
    const rk::Vec2* at = pickSpawnPoint(level_->spawnCopCar, ref, aim);
    if (!at) return;
    const StoryPlayer* p1 = player(1);
    // Reads the heat the timeout has just stored, so setPoliceStatus has to come before sendVan.
    const bool riot = level_->difficultyRating == 3 || p1->policeStatus() >= 3;
    VanOrder order;
    order.carType = riot ? 8 : 9;
    order.isMover = riot ? "drop_riotcops" : "drop_cops";
    order.isVostrel = "true";
    order.moveDirection = at->x < ref.x ? -1 : 1;
    spawnedCopCar = spawnVan(order, *at, false);
}

void LevelStory::cullFarCops(rk::Vec2 ref) {
    std::vector<InstanceId> gone;
    for (InstanceId id : level_->objPoliceID) {
        rk::Node* node = rk::instanceFromId(id);
        auto* unit = dynamic_cast<StoryUnit*>(node);
        // Only cops marked by sendFootCops or otherwise set to isSpawned 1 can go. An id without a
        // node ends here too, as dynamic_cast turns null into null.
        if (!unit || unit->isSpawned() != 1) continue;
        const int type = unit->enemyType();
        if (type != 4 && type != 5 && type != 6) continue;
        if (withinBox(positionOf(*node), ref, 1200, 650)) continue;
        node->queueFree();
        gone.push_back(id);
    }
    // Removal waits until the walk over objPoliceID is done, since erasing during it would disturb
    // the loop. Both lists drop the id, so neither keeps one of a freed node.
    for (InstanceId id : gone) {
        level_->objPoliceID.remove(id);
        level_->registry.remove(id);
    }
}

void LevelStory::sendFootCops(rk::Vec2 ref, double aimDeg) {
    const rk::Vec2 aim = offline() ? player(1)->body().position() + rk::fromAngleDegrees(aimDeg) * 500.0 : ref;
    const rk::Vec2* at = pickSpawnPoint(level_->spawnCop, ref, aim);
    if (!at) return;
    const int difficulty = level_->difficultyRating;
    const int squad = difficulty == 3 ? 4 : difficulty == 2 ? 2 : 1;
    for (int i = 0; i < squad; ++i) {
        const int type = difficulty == 3 && rk::randChance(random(), 0.5) ? 6 : 5;
        // The offset keeps a squad from standing on one spot: around (2000, 800) the cops land
        // between 1960 and 2040 across and 760 and 840 down.
        const rk::Vec2 spot = *at + rk::Vec2{rk::randReal(random(), -40, 40), rk::randReal(random(), -40, 40)};
        std::unique_ptr<rk::Node> cop = makeUnit(type, spot);
        if (auto* unit = dynamic_cast<StoryUnit*>(cop.get())) {
            unit->setMovementMode(1);
            // This mark is what cullFarCops looks for; it must be set before the pointer is moved
            // into enterUnit.
            unit->setIsSpawned(1);
        }
        enterUnit(std::move(cop), type, true, true);
    }
}

}  // namespace game
