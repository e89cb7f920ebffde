// Story beats and narrator chat: the chat box with its echo to clients, the attack stages of level 3 and the
// opening beat of level 1.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "game/level/chat_box.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"
#include "game/story/story_texts.h"

namespace game {
namespace {

// Shows narrator lines and runs story beats that each happen once, with the story slots as memory.
// doStory is the gate: it turns away clients, bad indexes and finished beats, then marks the slot
// and branches by level. On level 3 the slots already filled decide which attack stage loads; on
// level 1 beat 0 sends units near the hospital onto routes and brings in the rally vans. chatBox
// serves both and passes its text on as an event.
constexpr rk::Vec2 kHospital{6005, 1279};
constexpr double kHospitalRange2 = 1880201;  // 1371 px, squared

// The six rally vans of level 1's beat 0: start point, facing and stop line.
struct RallyVan {
    rk::Vec2 start;
    std::string_view facing;
    double stopLine;
};
constexpr std::array<RallyVan, 6> kRallyVans{{
    {{3330, 530}, "right", 4900},
    {{3100, 6270}, "right", 4900},
    {{4427, 1018}, "right", 4900},
    {{3620, 2279}, "right", 4900},
    {{7818, 1481}, "left", 7288},
    {{7855, 570}, "left", 7318},
}};

// The point of the route nearest to `from` (the first of equal ones).
std::size_t nearestPoint(const RoutePath& route, rk::Vec2 from) {
    // An empty route also gives 0, which is then no valid index, so the caller has to rule out
    // empty routes first.
    std::size_t best = 0;
    double bestD2 = 0;
    for (std::size_t k = 0; k < route.points.size(); ++k) {
        const double d2 = (route.points[k].point - from).lengthSquared();
        if (k == 0 || d2 < bestD2) {
            best = k;
            bestD2 = d2;
        }
    }
    return best;
}

}  // namespace

void LevelStory::chatBox(std::string_view whatToSay, int who) {
    // Cleaned once, so the box and the event carry the same text.
    const std::string text = plainStoryText(whatToSay);
    playSound("text");
    // The level's plain ChatBox: it replaces the narrator box on screen and frees itself after its hold.
    auto box = std::make_unique<ChatBox>();
    box->talkText = text;
    box->setName("ChatBox_" + std::to_string(box->instanceId()));  // one per line said, several at once
    // Ownership goes to the level here, so text and name have to be set before.
    level_->addChildNode(std::move(box));
    sendEvent({{"a", "ch"}, {"s", text}, {"w", who}});
}

void LevelStory::startNurseStory() {
    if (client()) return;
    // Set even when slot 0 is already done and doStory returns without playing the beat.
    storyMode1 = 1;
    doStory(0);
}

void LevelStory::doStory(int which) {
    if (client()) return;
    if (which < 0 || which >= kStorySlots) {
        rk::logLine("Story beat out of range: " + std::to_string(which));
        return;
    }
    if (storySlot(which) == 1) return;
    // Runs before the slot is marked, so it sees only earlier beats. With 2 and 3 done, doStory(4)
    // still plays stage 4; the later stages wait for a following call.
    if (level_->whatLevel == 3) levelThreeStage(which);
    setStorySlot(which, 1);
    if (level_->whatLevel == 1 && which == 0) levelOneBeat();
}

void LevelStory::levelThreeStage(int which) {
    // Once slots 2 to 4 are filled, which no longer matters: the first of slots 5 and 6 still at 0
    // picks the stage.
    if (storySlot(2) == 1 && storySlot(3) == 1 && storySlot(4) == 1) {
        if (storySlot(5) == 0) {
            setStorySlot(5, 1);
            chatBox(story_text::level3Stage5);
            loadStage("level3stage5.xml");
            startLevelTimer(20);
        } else if (storySlot(6) == 0) {
            setStorySlot(6, 1);
            chatBox(story_text::level3Stage6);
            loadStage("level3stage6.xml");
        }
        return;
    }
    static constexpr std::array<std::string_view, 3> kTexts{story_text::level3Stage2, story_text::level3Stage3,
                                                            story_text::level3Stage4};
    // Keeps the index into kTexts within 0 to 2; other beats on level 3 load nothing but are still
    // marked done by doStory.
    if (which < 2 || which > 4) return;
    loadStage("level3stage" + std::to_string(which) + ".xml");
    chatBox(kTexts[static_cast<std::size_t>(which - 2)]);
    startLevelTimer(30);
}

void LevelStory::levelOneBeat() {
    chatBox(story_text::level1Beat0);

    const std::optional<std::size_t> attack = level_->paths.find("ATTACK");
    const std::optional<std::size_t> nurse = level_->paths.find("NURSE1");
    // Only logged: the beat goes on, and units that draw the absent route are skipped below.
    if (!attack || !nurse) rk::logLine("Story: level 1 lacks its ATTACK or NURSE1 route");

    // The ids are copied first, so the loop does not depend on the registry staying unchanged
    // while units are altered.
    std::vector<InstanceId> ids;
    ids.reserve(level_->registry.size());
    for (const RegistryEntry& e : level_->registry.entries()) ids.push_back(e.id);
    for (InstanceId id : ids) {
        rk::Node* node = rk::instanceFromId(id);
        auto* unit = dynamic_cast<StoryUnit*>(node);
        if (!unit) continue;
        const int type = unit->enemyType();
        // Has to come before the type filter, which drops negative types.
        if (type == -3) unit->hideTriangle();
        if (type <= 0 || type == 4 || type == 5 || type == 6) continue;
        auto* body = dynamic_cast<rk::Node2D*>(node);
        if (!body || (body->position() - kHospital).lengthSquared() >= kHospitalRange2) continue;
        const std::optional<std::size_t> place = rk::randChance(random(), 0.5) ? attack : nurse;
        if (!place || level_->paths[*place].points.empty()) continue;
        const RoutePath& route = level_->paths[*place];
        // Units join at the closest point of the route, not at its start, so they need not walk
        // back first.
        const std::size_t next = nearestPoint(route, body->position());
        unit->joinRoute(*place, next, route.points[next].point);
        unit->setMovementMode(3);
        unit->setOldMovementMode(3);
    }

    const double playerX = player(1) ? player(1)->body().position().x : 0;
    for (const RallyVan& v : kRallyVans) {
        VanOrder order;
        order.carType = 7;
        order.isMover = "drop_velk";
        order.isVostrel = "true";
        order.flip_h = v.facing;
        order.moveStatus = 1;
        // The sign carries the facing: 4900 for a van facing right becomes -4900, while 7288 for
        // one facing left stays as it is.
        order.alreadyStarted = v.facing == "right" ? -v.stopLine : v.stopLine;
        order.moveDirection = v.start.x < playerX ? -1 : 1;
        spawnVan(order, v.start, true);
    }
}

}  // namespace game
