// Level 18, the insurrection at the capitol: its wings, rush and press (the capitol triggers with level 18's
// files) and the comrades that pour in through the portals, and around the final fight once it runs.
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
#include "game/story/story_texts.h"

namespace game {

namespace {

// The rectangles match the level 5 rows, x 2640 to 2960 down to y 837 and x 4490 to 4773 with y
// 985 to 1233, and the chat texts are level 5's own. The stage files are what differs, so a zone
// moved for one level has to be moved in the other table as well.
constexpr ZoneRow kLevel18Rows[] = {
    {18, 2, 0, 1, {2640, 2960, -ZoneRect::kOpen, 837},
     {{{ZoneAction::Stage, "level18rush.xml"}, {ZoneAction::Chat, story_text::level5Rush}, {}}}, 2, false},
    {18, 0, 0, 1, {4490, 4773, 985, 1233},
     {{{ZoneAction::Stage, "level18press.xml"}, {ZoneAction::Chat, story_text::level5Press}, {}}}, 2, false},
};

constexpr int kAntifaTicks = 180;             // slot 11 counts the ticks; then the waves end
constexpr rk::Vec2 kFinalFight{1333, 1624};   // where they come during the final fight

// What one draw of r (0 to 9) makes.
enum class Recruit : std::uint8_t { Antifa, WithSign, Shield, Umbrella, ShieldSkin };
// The draw is the index, so repeated entries set the odds: Antifa sits at 0, 1, 7, 8 and 9, five
// draws in ten, ShieldSkin at 5 and 6, and the other three kinds have one place each. The length
// must stay in step with the 0 to 9 draw in spawnAntifa18.
constexpr Recruit kRecruits[10] = {Recruit::Antifa, Recruit::Antifa,     Recruit::WithSign,   Recruit::Shield,
                                   Recruit::Umbrella, Recruit::ShieldSkin, Recruit::ShieldSkin, Recruit::Antifa,
                                   Recruit::Antifa, Recruit::Antifa};

}  // namespace

void LevelStory::levelEighteenTriggers(StoryPlayer& runner, bool onClock) {
    // The antifa waves count in slot 11 from the first second, so the inner door's flood has no place here.
    static constexpr CapitolWings kWings{26, "level18left.xml", "level18right.xml", kLevel18Rows, false};
    capitolTriggers(kWings, runner, onClock);
}

// Brings one wave of one to six comrades on the host or offline; clients learn of each through the
// "ce" event. Outside the final fight the waves end through slot 11 or slot 14, and the comrades
// come out near a portal instead of at the fixed point.
void LevelStory::spawnAntifa18() {
    if (client()) return;
    const bool finalFight = storySlot(16) == 1;
    if (finalFight) {
        // About four calls in ten bring nobody during the final fight. This return comes before
        // the count, so slot 11 stays as it was.
        if (rk::randReal(random(), 0, 10) < 4) return;
    } else if (storySlot(11) == -1 || storySlot(14) == 1) {
        LevelTimer().stop();
        return;
    }
    if (!waveGateOpen()) {
        // While the gate is shut the call is put off by 1 to 3 seconds and slot 11 is not
        // advanced, so a delay takes no wave away.
        startLevelTimer(1 + rk::randReal(random(), 0, 2));
        return;
    }
    const int tick = storySlot(11) + 1;
    setStorySlot(11, tick);
    // The call that reaches the limit still spawns its wave: slot 11 goes from 179 to 180 and then
    // to -1, and the next call outside the final fight stops at the check above.
    if (tick >= kAntifaTicks) {
        setStorySlot(11, -1);
        LevelTimer().stop();
    }

    const std::int64_t n = rk::roundDraw(random(), 1, 6);
    for (std::int64_t i = 0; i < n; ++i) {
        ++level_->enemyCounter;
        const Recruit kind = kRecruits[rk::randInt(random(), 0, 9)];
        // Antifa and WithSign get type -1, which later switches them to movement mode 3; the
        // shield and umbrella kinds get -2 and stay in mode 4.
        const int type = kind == Recruit::Antifa || kind == Recruit::WithSign ? -1 : -2;
        const std::string_view route = rk::randChance(random(), 0.5) ? "UPPER RIGHT" : "ALL AROUND";

        rk::Vec2 at;
        if (finalFight) {
            at = kFinalFight + rk::Vec2{rk::randReal(random(), -100, 100), rk::randReal(random(), -100, 100)};
        } else {
            const std::size_t portals = level_->portals.size();
            if (portals == 0) {
                rk::logLine("Level 18: no portal for the comrades to come through");
                return;
            }
            // The draw goes up to 3 whatever the level holds, and the clamp below sends the excess
            // to the last portal: with two portals, draws 1, 2 and 3 all give index 1.
            const auto k = static_cast<std::size_t>(rk::roundDraw(random(), 0, 3));
            at = level_->portals[std::min(k, portals - 1)].position +
                 rk::Vec2{rk::randReal(random(), -60, 60), rk::randReal(random(), -60, 60)};
        }

        std::unique_ptr<rk::Node> node = level_->scenes().npcResource0.instance();
        // This points into the object that node owns, so it stays good after the move into the
        // tree. On the early return below, node frees the instance.
        auto* fields = dynamic_cast<LoadedCharacter*>(node.get());
        if (!fields) {
            rk::logLine("Level 18: the comrade scene cannot be set up");
            return;
        }
        CharacterFields& c = fields->characterFields();
        c.enemyType = type;
        c.pathIndex = route;
        c.movementMode = 4;
        int skin = 0, umbrella = 0, sign = 0;
        if (kind == Recruit::Antifa || kind == Recruit::ShieldSkin) {
            skin = static_cast<int>(rk::roundDraw(random(), 1, 3));
        }
        c.clientSkin = skin;
        if (kind == Recruit::Antifa) c.isAntifa = true;
        if (kind == Recruit::ShieldSkin) c.enemyNPCActivated = true;
        if (kind == Recruit::WithSign) {
            sign = static_cast<int>(rk::roundDraw(random(), -74, -70));
            if (std::unique_ptr<Sign> held = level_->scenes().signResource.instanceAs<Sign>()) {
                held->signType = std::to_string(sign);
                // The id must be taken before the move, which leaves held empty.
                c.holdingSign = held->instanceId();
                node->addChildNode(std::move(held));
            } else {
                rk::logLine("Level 18: the sign scene makes no sign");
                sign = 0;  // clients are told of no sign the host lacks
            }
        }
        if (kind == Recruit::Umbrella) {
            umbrella = rk::randChance(random(), 0.5) ? 1 : 2;
            fields->addUmbrella(umbrella == 1);
        }
        auto* unit = dynamic_cast<StoryUnit*>(node.get());
        if (type == -1) {
            // A spawned marching comrade: no route lines, and quicker once recruited.
            c.movementMode = 3;
            c.var7 = {-5, 0};
            if (unit) unit->setEnemySpeed(85);
        }
        // This has to follow the type -1 branch, so that the old mode is recorded as 3 for those
        // comrades and 4 for the rest.
        if (unit) unit->setOldMovementMode(c.movementMode);
        if (auto* body = dynamic_cast<rk::Node2D*>(node.get())) body->setPosition(at);
        node->setName("NPC_" + std::to_string(node->instanceId()));

        // Both the event and the registry need the id, and node is empty once it has been moved
        // into the portal.
        const InstanceId id = node->instanceId();
        nlohmann::ordered_json event{{"a", "ce"}, {"t", type}, {"s", 0}, {"i", id}, {"x", std::lround(at.x)},
                                     {"y", std::lround(at.y)}, {"k", skin}, {"hu", umbrella}};
        // The sign number, -74 to -70, travels under its own key and is left out when there is
        // none, while "k" and "hu" are sent even when 0.
        if (sign != 0) event["sk"] = sign;
        sendEvent(event);
        rk::Node* added = level_->portal()->addChildNode(std::move(node));
        if (!added) continue;
        level_->registry.add(id, type, static_cast<LevelId>(rk::randReal(random(), -10000, -1)));
        if (kind == Recruit::ShieldSkin) fields->showTriangle();
    }
}

}  // namespace game
