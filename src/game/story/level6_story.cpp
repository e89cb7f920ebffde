// Level 6, the Mars colony: the zones (boss room, pipeline, golf course), the golf scene, the cronies' flight,
// the tower collapse's falling pillars and the end of the collapse.
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/story/level_story.h"
#include "game/story/story_scenes.h"
#include "game/world/boss_throwables.h"
#include "game/world/scenery.h"
#include "game/world/world_links.h"

namespace game {
namespace {

constexpr ZoneRect kBossRoom{700, 1500, 6100, 6600};
// The host's zone begins 100 px further up than the offline one, at y 6000 instead of 6100.
constexpr ZoneRect kBossRoomOnline{700, 1500, 6000, 6600};
constexpr ZoneRect kPipelineChat{1010, 1750, 1710, 2110};
constexpr ZoneRect kPipelinePolice{648, 1180, 725, 1120};
constexpr ZoneRect kGolfChase{6150, 6950, 1420, 2180};
// The chase zone lies wholly inside this one, so a player walking in sets off the golf scene first
// and the chase further on.
constexpr ZoneRect kGolfScene{5200, 7596, 928, 2848};
// Pillars fall only where the collapsing tower stands over the players.
constexpr ZoneRect kTowerTop{512, 1664, 4680, 5904};
// The tower is two separate areas, and inTower accepts a position in either.
constexpr ZoneRect kTowerHall{2392, 5616, 6816, 10096};
constexpr double kPipelineDelay = 10;
constexpr double kGolfSpeed = 200;
// The number of random picks among the records a collapse tick makes to find a player inside the
// tower.
constexpr int kPillarDraws = 4;

constexpr std::string_view kPipelineText = "A direct action against\nthe pipeline is going on\nto the northwest!";
constexpr std::string_view kGolfText = "There go the boss's cronies,\nover by the golf course!";
constexpr std::string_view kVeddickQuote = "veddick//they finally caught\nup with us!\nrun!";

bool inTower(rk::Vec2 at) { return kTowerTop.contains(at) || kTowerHall.contains(at); }

}  // namespace

// Each zone has a slot that is set as it goes off, so staying inside does not repeat it. Offline
// all zones are tested against the runner on each call; the host tests the boss room, the chase
// and the golf scene against the records, on the clock.
void LevelStory::levelSixTriggers(StoryPlayer& runner, bool onClock) {
    if (offline()) {
        const rk::Vec2 at = runner.body().position();
        // The boss room's own routine sets slot 13; until then every pass calls it.
        if (storySlot(13) == 0 && kBossRoom.contains(at)) vostrelRoom();
        // Slot 8 is tested too: once the police zone has been entered, the call to the pipeline is
        // no longer announced.
        if (storySlot(7) == 0 && storySlot(8) == 0 && kPipelineChat.contains(at)) {
            setStorySlot(7, 1);
            rk::after(*this, kPipelineDelay, this, [this] { chatBox(kPipelineText); });
        }
        if (storySlot(8) == 0 && kPipelinePolice.contains(at)) {
            // The slot is set now and not when the delay ends, or each pass during those 10
            // seconds would schedule the file again.
            setStorySlot(8, 1);
            rk::after(*this, kPipelineDelay, this, [this] { loadStage("level6coppipe.xml"); });
        }
        if (storySlot(3) == 0 && kGolfChase.contains(at)) {
            setStorySlot(3, 1);
            continueGolfScene();
        }
        if (storySlot(4) == 0 && kGolfScene.contains(at)) {
            setStorySlot(4, 1);
            startGolfScene();
        }
        return;
    }

    // The host, on the clock: the boss room or the chase for the first record that sets one off, then the
    // golf scene for the first record inside it.
    StoryNetwork* net = storyNetwork();
    const std::size_t n = net ? net->playerRecordCount() : 0;
    if (!onClock) return;
    for (std::size_t k = 0; k < n; ++k) {
        const rk::Vec2 at = net->playerRecordPosition(k);
        if (storySlot(13) == 0 && kBossRoomOnline.contains(at)) {
            vostrelRoom();
            // One of these two zones is served per clock tick. If one record sets off the boss
            // room, a later record in the chase zone waits for the next tick.
            break;
        }
        if (storySlot(3) == 0 && kGolfChase.contains(at)) {
            setStorySlot(3, 1);
            continueGolfScene();
            break;
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (storySlot(4) == 0 && kGolfScene.contains(net->playerRecordPosition(k))) {
            setStorySlot(4, 1);
            startGolfScene();
            break;
        }
    }
}

void LevelStory::startGolfScene() {
    chatBox(kGolfText);
    doCutScene("golf");
}

void LevelStory::continueGolfScene() {
    // Slot 10 guards the scene itself, apart from the slot 3 that the triggers test, so a second
    // call adds no second quote and does not put the cronies on their routes again.
    if (storySlot(10) != 0) return;
    setStorySlot(10, 1);
    if (auto* feed = dynamic_cast<StoryFeed*>(level_->feed.get())) feed->add("quote", kVeddickQuote);

    const std::optional<std::size_t> golf = level_->paths.find("SPACEGOLF");
    const std::optional<std::size_t> veddick = level_->paths.find("VEDDICK");
    for (InstanceId id : level_->notables) {
        rk::Node* node = rk::instanceFromId(id);
        auto* unit = dynamic_cast<StoryUnit*>(node);
        auto* body = dynamic_cast<rk::Node2D*>(node);
        if (!unit || !body || node->isQueuedForDeletion()) continue;
        // Type 12 flees along VEDDICK and the other notables along SPACEGOLF. If the level lacks
        // that route, or it has no points, the unit keeps its present movement.
        const std::optional<std::size_t> route = unit->enemyType() == 12 ? veddick : golf;
        if (!route) continue;
        const RoutePath& path = level_->paths[*route];
        if (path.points.empty()) continue;
        // The nearest point; the first of equally near ones.
        std::size_t next = 0;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < path.points.size(); ++i) {
            const double d = path.points[i].point.distanceSquaredTo(body->position());
            // The comma joins both assignments into the one statement under the if, so best and
            // next change together.
            if (d < best) best = d, next = i;
        }
        unit->setMovementMode(3);
        unit->setOldMovementMode(3);
        unit->setEnemySpeed(kGolfSpeed);
        unit->joinRoute(*route, next, path.points[next].point);
    }
}

// Ends the collapse. The slots are set even when there is no tower node, so the story goes on
// without it; the game is unpaused offline only.
void LevelStory::vostreltower_dead() {
    auto* tower = dynamic_cast<Tower*>(level_->vostrelTower.get());
    if (tower) {
        tower->explosion()->stop();
        tower->explosion()->hide();
    }
    if (offline()) {
        if (rk::SceneTree* t = tree()) t->setPaused(false);
    }
    // While slot 14 is 1, towerCollapseTick shakes the camera but drops no pillar. With it
    // cleared, the ticks carry on only if slot 15 is 1 or 2.
    setStorySlot(14, 0);
    if (tower) tower->shaketimer()->stop();
    setStorySlot(5, 1);
}

// Each tick starts the timer for the next one, so the chain ends by itself once slot 14 is not 1
// and slot 15 is neither 1 nor 2.
void LevelStory::towerCollapseTick() {
    if (!(storySlot(15) == 1 || storySlot(15) == 2 || storySlot(14) == 1)) return;
    LevelPlayer* p1 = level_->player1();
    if (p1) {
        WorldLinks links;
        links.bind(*p1);
        links.small_shake();
    }
    // Started before the returns below, so that a tick which drops no pillar still leads to
    // another, 0.25 to 1 second later.
    if (rk::Timer* timer = floodTimer()) timer->start(rk::randReal(random(), 0.25, 1));
    if (storySlot(14) == 1 || client()) return;

    std::optional<rk::Vec2> centre;
    StoryNetwork* net = storyNetwork();
    // The count stays 0 for anyone but the host, which sends offline play to player 1's position
    // below.
    const std::size_t n = host() && net ? net->playerRecordCount() : 0;
    if (n > 0) {
        for (int draw = 0; draw < kPillarDraws && !centre; ++draw) {
            // The subtraction is sound because n is above 0 here. Picks may repeat, so with one of
            // several players in the tower all four can miss, and then no pillar falls this tick.
            const auto k = static_cast<std::size_t>(rk::roundDraw(random(), 0, static_cast<double>(n - 1)));
            const rk::Vec2 at = net->playerRecordPosition(std::min(k, n - 1));
            if (std::isfinite(at.x) && std::isfinite(at.y) && inTower(at)) centre = at;
        }
        if (!centre) return;
    } else if (p1) {
        centre = p1->position();
    } else {
        return;
    }

    std::unique_ptr<rk::Node> node = level_->scenes().senateResource.instance();
    auto* pillar = dynamic_cast<Senate*>(node.get());
    if (!pillar) {
        rk::logLine("Level 6: no pillar scene");
        return;
    }
    pillar->status = 2;
    pillar->direction = {0, rk::randReal(random(), 150, 200)};
    pillar->which = "pillar" + std::to_string(rk::roundDraw(random(), 1, 4));
    // The pillar starts 200 to 500 px above the chosen player and up to 300 px to either side: for
    // a player at y 5000 it appears between y 4500 and 4800 and comes down from there.
    const rk::Vec2 at = *centre + rk::Vec2{rk::randReal(random(), -300, 300), rk::randReal(random(), -500, -200)};
    pillar->setPosition(at);
    // The id, name and speed are copied before the node is handed to the tree, and the record
    // below is built from the copies.
    const InstanceId id = pillar->instanceId();
    const std::string which = pillar->which;
    const double fall = pillar->direction.y;
    level_->portal()->addChildNodeDeferred(std::move(node));
    if (!host()) return;
    nlohmann::ordered_json record{{"t", which}, {"i", id}, {"x", rk::wholeTowardZero(at.x)},
                                  {"y", rk::wholeTowardZero(at.y)}, {"v", 0}, {"b", rk::wholeTowardZero(fall)}, {"s", 2}};
    if (Network* net = onlineNode(*level_)) {
        // The same record serves two audiences: kept in the list for late joiners, marked "j", and
        // sent at once as a "cs" event. An ordered_json keeps insertion order, so the mark comes
        // first in each.
        nlohmann::ordered_json j8{{"j", "8"}};
        j8.update(record);
        net->lateJoin(LateJoinList::totalSenate).push_back(j8);
    }
    nlohmann::ordered_json event{{"a", "cs"}};
    event.update(record);
    sendEvent(event);
}

}  // namespace game
