// Pizza sharing over the registry's comrades, and the party box's nine spilled items.
#include "game/player/party_box.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/player/contact_reads.h"
#include "game/player/item_pickup.h"
#include "game/player/player.h"
#include "game/player/player_encounters.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Compared with squared distances, which saves a root; a comrade at exactly 300 px is out of
// range.
constexpr double kRangeSquared = 90000;  // 300 px

// Step 2 of the pizza: every living comrade in range speaks (the first two) and, unless it is of another team
// in capture the flag, gains 50 health; `healRecords` also raises a fed remote player's record.
void feedAround(Player& p, rk::Vec2 centre, int team, bool announce, bool healRecords) {
    const bool ctf = p.network().connectionGameMode() == 2;
    int spoken = 0;
    p.level().forEachCharacter([&](std::uint64_t id, int enemyType) {
        if (enemyType != -1 && enemyType != -2) return;
        auto* body = dynamic_cast<rk::Node2D*>(rk::instanceFromId(id));
        if (!body) return;
        auto* unit = dynamic_cast<Enemy*>(body);
        // A body is treated as an avatar only when it is not an `Enemy`, so exactly one of the two
        // pointers is set beyond the next test, and the choices below rely on that.
        auto* avatar = unit ? nullptr : dynamic_cast<AvatarFields*>(body);
        if (!unit && !avatar) return;
        if ((unit ? unit->deathStatus : avatar->deathStatus) != 0) return;
        if (body->position().distanceSquaredTo(centre) >= kRangeSquared) return;
        const char* line = spoken == 0 ? "Yum!!" : spoken == 1 ? "Feed the people!" : nullptr;
        // Counted before the team test, so in capture the flag an opponent in range can use up one
        // of the two lines without being fed.
        ++spoken;
        if (line) unit ? unit->newTextBox(line) : avatar->newTextBox(line);
        const int theirTeam = unit ? unit->team : avatar->team;
        if (ctf && theirTeam != team) return;
        // Avatars go by minus their peer id.
        const std::optional<std::int64_t> peer = numberAfter(body->name(), "Player_");
        if (announce) {
            // Peer 7 is sent as -7, while a comrade without a peer number is sent by its instance
            // id.
            const std::int64_t i = peer ? -*peer : static_cast<std::int64_t>(id);
            p.network().appendEvent(Json{{"a", "tw"}, {"t", "pizza"}, {"i", i}});
        }
        if (avatar) {
            avatar->enemyHealth = std::min(100.0, avatar->enemyHealth + 50);
            if (peer && healRecords) p.network().healRecord(*peer, 50);
            return;
        }
        // Health is capped at 100: 80 becomes 100, not 130.
        unit->enemyHealth = std::min(100.0, unit->enemyHealth + 50);
        // Units named as players end here; the health bar and the pizza tween are for the other
        // comrades.
        if (std::string_view(unit->name()).find("Player_") != std::string_view::npos) return;
        if (rk::AnimatedSprite* bar = unit->healthbar()) bar->show();
        if (rk::Timer* t = unit->timer("HealthBarTimer")) t->start(1);
        unit->set_health_bar();
        unit->doTween("pizza");
    });
}

}  // namespace

void doPizza(Player& p) {
    // The second local player gains 50 at any distance and whatever its team, unlike the comrades
    // fed below.
    if (p.level().TwoPlayerMode() != 0) {
        Player* other = p.whichPlayer == 2 ? p.level().playernode() : p.level().playernode2();
        if (other && other != &p) other->updateHealth(50);
    }
    feedAround(p, p.position(), p.team, p.connectionType == kHost, false);
}

void doNetPizza(Player& p, std::int64_t thePlayer) {
    // The avatar is looked up by name among the children of this player's parent. If it is gone,
    // nobody is fed.
    rk::Node* portal = p.parent();
    auto* avatar = portal ? dynamic_cast<rk::Node2D*>(portal->findChild("Player_" + std::to_string(thePlayer)))
                          : nullptr;
    if (!avatar) return;
    // The team comes from whichever type the avatar has, `Enemy` taking precedence, and stays 0 if
    // it is neither.
    int team = 0;
    if (auto* a = dynamic_cast<AvatarFields*>(avatar)) team = a->team;
    if (auto* u = dynamic_cast<Enemy*>(avatar)) team = u->team;
    // The eater's avatar lies at distance 0 from the centre, so it is fed along with the rest if
    // the level lists it among its characters. That is why the records are healed here and not in
    // `doPizza`.
    feedAround(p, avatar->position(), team, true, p.connectionType == kHost);
}

void doPartyBox(Player& p, rk::Vec2 thePosition) {
    static constexpr std::string_view kItems[] = {"molotov",   "molotov",   "pizza",  "tea",   "megaphone",
                                                  "megaphone", "megaphone", "bricks", "bricks"};
    for (std::string_view kind : kItems) {
        double angle = 0;
        // `spillItem` draws a separate angle for each item and reports it back, so that the host
        // can send the same direction to the clients.
        const std::uint64_t id = spillItem(p, kind, thePosition, std::nullopt, &angle);
        // An id of 0 means nothing was spilled, so there is nothing to announce; the loop still
        // tries the remaining items.
        if (id == 0 || p.connectionType != kHost) continue;
        p.network().appendEvent(Json{{"a", "ci"},
                                     {"i", id},
                                     {"t", std::string(kind)},
                                     {"x", static_cast<std::int64_t>(thePosition.x)},
                                     {"y", static_cast<std::int64_t>(thePosition.y)},
                                     {"d", angle}});
    }
}

}  // namespace game
