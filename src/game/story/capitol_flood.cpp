// The zombie floods of the capitol levels: one rioter per tick out of the White House gate (level 4) or the
// inner capitol door and later the roof (level 5); on level 6 the tick is the tower collapse's.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {

namespace {

constexpr int kFloodCycle = 50;  // slot 11 counts the ticks; every 50th is empty
constexpr rk::Vec2 kWhiteHouseGate{973.082, 8247.82};
constexpr rk::Vec2 kRoof{7374, 1432};

}  // namespace

rk::Timer* LevelStory::floodTimer() {
    if (rk::Timer* t = floodTimer_.get()) return t;
    LevelPlayer* p1 = level_->player1();
    auto* timer = p1 ? dynamic_cast<rk::Timer*>(p1->getNodeOrNull("LevelTimer2")) : nullptr;
    if (!timer) return nullptr;
    timer->timeout.connect(this, "flood", [this] { insideCongressDoor(); });
    floodTimer_ = timer;
    return timer;
}

void LevelStory::insideCongressDoor() {
    const int level = level_->whatLevel;
    // Level 6: the same tick drives the tower collapse.
    if (level == 6) return towerCollapseTick();
    if (level != 4 && level != 5) {
        if (LevelPlayer* p1 = level_->player1()) level_->enemyLinks().insideCongressDoor(*p1);
        return;
    }
    if (client()) return;

    const int tick = storySlot(11) + 1;
    if (tick >= kFloodCycle) {
        setStorySlot(11, 1);
        return;
    }
    setStorySlot(11, tick);

    const double draw = rk::randReal(random(), 0, 1);
    const int type = draw < 0.25 ? 2 : draw < 0.5 ? 3 : 1;
    rk::Vec2 at = kWhiteHouseGate;
    if (level == 5) {
        startLevelTimer(0.5 + rk::randReal(random(), 0, 0.25));
        if (storySlot(12) == 1) {
            at = kRoof + rk::Vec2{rk::randReal(random(), -40, 40), rk::randReal(random(), -40, 40)};
        } else if (auto* door = dynamic_cast<rk::Node2D*>(level_->insideCapitolDoor.get())) {
            at = door->position() + rk::Vec2{rk::randReal(random(), -20, 20), rk::randReal(random(), 20, 40)};
        } else {
            return;  // no door to come out of
        }
    } else {
        if (rk::Timer* timer = floodTimer()) timer->start(0.5 + rk::randReal(random(), 0, 0.25));
    }

    std::unique_ptr<rk::Node> node = makeUnit(type, at);
    if (!node) return;
    ++level_->enemyCounter;
    node->setName("Enemy_" + std::to_string(node->instanceId()));
    if (auto* unit = dynamic_cast<StoryUnit*>(node.get())) unit->setMovementMode(1);
    // Level 4's rioters flicker in at the gate here as on the clients.
    if (auto* enemy = dynamic_cast<Enemy*>(node.get()); enemy && level == 4) enemy->isAppearing = 1;
    const InstanceId id = node->instanceId();
    rk::Node* added = level_->portal()->addChildNode(std::move(node));
    if (!added) return;
    level_->registry.add(id, type, static_cast<LevelId>(rk::randInt(random(), -10000, -1)));
    nlohmann::ordered_json event{{"a", "ce"}, {"t", type}, {"s", 0}, {"i", id},
                                 {"x", std::lround(at.x)}, {"y", std::lround(at.y)}};
    if (level == 4) event["p"] = 1;  // it comes in with the appearing effect
    sendEvent(event);
}

}  // namespace game
