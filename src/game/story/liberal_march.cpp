// Level 8's liberal march: each tick of the level timer sends a few marchers up the LIBERAL route from where
// the march has got to (peace patrols, liberals with and without signs, and now and then a comrade).
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/story/level_story.h"

namespace game {
namespace {

constexpr int kMarchTicks = 200;  // then the march stops for good
// Enemy types as the registry and the "ce" event carry them. They also pick the scene in
// spawnLiberals and the movement mode in enterMarcher, so all three places must agree on them.
constexpr int kPatrol = -5, kLiberal = -4, kComrade = -1;

}  // namespace

// One tick of the march, run offline and on the host; clients get their marchers through the "ce"
// event. Slot 11 counts the ticks and holds -1 once the march is over. A value of 1 in slot 14
// ends it as well.
void LevelStory::spawnLiberals() {
    if (client()) return;
    if (storySlot(11) == -1 || storySlot(14) == 1) {
        LevelTimer().stop();
        return;
    }
    // A closed gate puts the tick off by 1 to 2.5 s. It returns before slot 11 is raised, so
    // waiting uses up none of the 200 ticks.
    if (!waveGateOpen()) {
        startLevelTimer(1 + rk::randReal(random(), 0, 1.5));
        return;
    }
    const int ticks = storySlot(11) + 1;
    setStorySlot(11, ticks);
    if (ticks >= kMarchTicks) {
        // This tick still marches; the next one finds -1 and stops the timer again.
        setStorySlot(11, -1);
        LevelTimer().stop();
    }

    // A rounded draw of 1 to 6 marchers: 1 and 6 come half as often as the numbers between.
    const std::int64_t n = rk::roundDraw(random(), 1, 6);
    bool patrols = false;
    for (std::int64_t i = 0; i < n; ++i) {
        ++level_->enemyCounter;
        const std::int64_t r = rk::randInt(random(), 0, 9);
        // Once a patrol comes, the rest of the tick are patrols too.
        int type = kLiberal;
        bool sign = false, comrade = false;
        if (patrols) {
            type = kPatrol;
        } else if (r == 1 && i < 3) {
            // Only one of the first three marchers can turn the tick over to patrols. With draws
            // 3, 1, 5, 2 the tick sends a liberal with a sign and then three patrols, since the
            // later draws are ignored.
            type = kPatrol;
            patrols = true;
        } else if (r >= 2 && r <= 4) {
            sign = true;
        } else if (r == 5) {
            type = kComrade;
            comrade = true;
        }
        // Comes before the scene check, and n is at least 1, so a counted tick arms the next one
        // even when no marcher can be made.
        startLevelTimer(1 + rk::randReal(random(), 0, 1.5));

        rk::Vec2 at;
        // Slot 13 is moved on by level 8's zone rows. At stage 0 the march starts from three
        // southern gates, where any draw other than 1 or 2 gives x 1696.
        switch (storySlot(13)) {
            case 1: at = {2541, 3600}; break;
            case 2: at = {3760, 1800}; break;
            default: {
                const std::int64_t gate = rk::randInt(random(), 0, 3);
                at = gate == 1 ? rk::Vec2{2460, 7636} : gate == 2 ? rk::Vec2{2051, 7636} : rk::Vec2{1696, 7636};
                break;
            }
        }
        // Scatters the marchers by up to 20 across and 10 up or down, so that one tick's group
        // does not stand on a single point.
        at += {rk::randReal(random(), -20, 20), rk::randReal(random(), -10, 10)};

        const PreparedScenes& scenes = level_->scenes();
        const PreparedScene& scene =
            type == kPatrol ? scenes.npcResource5 : type == kComrade ? scenes.npcResource0 : scenes.npcResource2;
        std::unique_ptr<rk::Node> node = scene.instance();
        if (!node) {
            rk::logLine("Level 8: no scene for a marcher of type " + std::to_string(type));
            continue;
        }
        if (auto* body = dynamic_cast<rk::Node2D*>(node.get())) body->setPosition(at);
        auto* fields = dynamic_cast<LoadedCharacter*>(node.get());
        int skin = 0;
        if (comrade) {
            // Rounded as well: skin 2 comes about half the time, 1 and 3 a quarter each.
            skin = static_cast<int>(rk::roundDraw(random(), 1, 3));
            if (fields) {
                fields->characterFields().clientSkin = skin;
                fields->characterFields().enemyNPCActivated = true;
                fields->showTriangle();
            }
        }
        int signNumber = 0;
        if (sign) {
            // The range never reaches 0, which enterMarcher takes to mean "no sign".
            signNumber = static_cast<int>(rk::roundDraw(random(), -74, -70));
            if (std::unique_ptr<rk::Node> placard = scenes.signResource.instance()) {
                if (auto* s = dynamic_cast<Sign*>(placard.get())) s->signType = std::to_string(signNumber);
                // The id must be read before the move below, which leaves placard empty.
                const std::uint64_t signId = placard->instanceId();
                if (fields) fields->characterFields().holdingSign = signId;
                node->addChildNode(std::move(placard));
            }
        }
        enterMarcher(std::move(node), type, skin, signNumber);
    }
}

// Takes ownership of the marcher, sets it on the LIBERAL route and hands it to the portal. The
// type, mode and route go to both the StoryUnit and the loaded fields, each only if the node has
// that side. Returns null if the portal does not take the node.
rk::Node* LevelStory::enterMarcher(std::unique_ptr<rk::Node> node, int enemyType, int skin, int sign) {
    node->setName("NPC_" + std::to_string(node->instanceId()));
    auto* unit = dynamic_cast<StoryUnit*>(node.get());
    auto* fields = dynamic_cast<LoadedCharacter*>(node.get());
    if (unit) unit->setEnemyType(enemyType);
    if (fields) fields->characterFields().enemyType = enemyType;
    // A spawned marching comrade (var7 -5) walks slower and speaks no route lines.
    const int mode = enemyType == kComrade ? 3 : 4;
    if (unit) {
        unit->setMovementMode(mode);
        unit->setOldMovementMode(mode);
        unit->setPathName("LIBERAL");
        if (enemyType == kComrade) unit->setEnemySpeed(85);
    }
    if (fields) {
        CharacterFields& c = fields->characterFields();
        c.movementMode = mode;
        c.pathIndex = "LIBERAL";
        if (enemyType == kComrade) c.var7 = {-5, 0};
    }

    // The id and position are read while this function still owns the node; after the move below
    // the pointer is empty.
    const InstanceId id = node->instanceId();
    rk::Vec2 at;
    if (auto* body = dynamic_cast<rk::Node2D*>(node.get())) at = body->position();
    if (host()) {
        nlohmann::ordered_json ce{{"a", "ce"}, {"t", enemyType}, {"s", 0}, {"i", id}, {"x", std::lround(at.x)},
                                  {"y", std::lround(at.y)}};
        // The optional keys are sent only when they mean something: "k" for a comrade's skin, "sk"
        // for a sign number.
        if (enemyType == kComrade) ce["k"] = skin;
        if (sign != 0) ce["sk"] = sign;
        sendEvent(ce);
    }
    rk::Node* added = level_->portal()->addChildNode(std::move(node));
    if (!added) return nullptr;
    // A negative marker that no level-file id matches.
    const LevelId marker = rk::randInt(random(), -10000, -1);
    // Reached only once the portal has taken the node, so the registry gets no id for a marcher
    // that never entered.
    level_->registry.add(id, enemyType, marker);
    if (enemyType == kPatrol) level_->objPoliceID.add(id);
    return added;
}

}  // namespace game
