// Pickups a host books over ENet, on the real level 1: a client's party box spills its nine items on every machine
// and its pizza is shared with the comrades around the taker; a playing host that boards a tank wreck is in the
// tank in its own record, so a late joiner sees its avatar in the tank.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "../net/net_fixture.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/player/item_pickup.h"
#include "game/world/item.h"
#include "game/world/shell.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

std::map<std::string, int> itemsOn(Machine& m) {
    std::map<std::string, int> kinds;
    rk::Node2D* port = m.portal();
    for (std::size_t i = 0; port && i < port->childCount(); ++i) {
        if (auto* item = dynamic_cast<Item*>(port->child(i)); item && !item->isQueuedForDeletion()) {
            ++kinds[item->itemType];
        }
    }
    return kinds;
}

// The client asks for a pickup of `kind` that the host laid 400 px south of the client's avatar.
void takeFromHost(Match& m, Match::Joined& j, std::string_view kind) {
    Player* hostPlayer = m.host->player();
    ASSERT_NE(hostPlayer, nullptr) << "a dedicated server keeps a hidden player";
    const std::uint64_t id = spillItem(*hostPlayer, kind, j.avatar->position() + rk::Vec2{0, 400}, 90.0);
    ASSERT_NE(id, 0u);
    m.frame();
    j.client.net().client_send_request(NetJson{{"ac", "p_i"}, {"i", static_cast<std::int64_t>(id)}});
}

TEST(HostSharingOnline, AClientsPartyBoxSpillsItsNineItemsOnEveryMachine) {
    Match m(1, 0);
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    const std::map<std::string, int> hostBefore = itemsOn(*m.host), clientBefore = itemsOn(j.client);
    takeFromHost(m, j, "partybox");
    const std::map<std::string, int> spilled = {{"molotov", 2}, {"pizza", 1}, {"tea", 1}, {"megaphone", 3}, {"bricks", 2}};
    const auto gained = [&](Machine& at, const std::map<std::string, int>& before) {
        std::map<std::string, int> now = itemsOn(at), diff;
        for (const auto& [kind, n] : now) {
            const auto it = before.find(kind);
            const int d = n - (it == before.end() ? 0 : it->second);
            if (d != 0) diff[kind] = d;
        }
        return diff;
    };
    EXPECT_TRUE(m.stepUntil([&] { return gained(*m.host, hostBefore) == spilled; }, 3)) << "on the host";
    EXPECT_TRUE(m.stepUntil([&] { return gained(j.client, clientBefore) == spilled; }, 3)) << "on the client";
}

TEST(HostSharingOnline, AClientsPizzaFeedsTheComradesAroundItsAvatar) {
    Match m(1, 0);
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    std::unique_ptr<Enemy> made = makeEnemy("NPC");
    made->setPosition(j.avatar->position() + rk::Vec2{120, 0});
    made->processRegardless = 1;
    rk::NodeRef<Enemy> near = m.host->portal()->addChild(std::move(made));
    m.host->level()->registry.add(near->instanceId(), -1, kRuntimeSpawn);
    m.frame();
    near->enemyHealth = 20;
    j.record["health"] = 30;
    takeFromHost(m, j, "pizza");
    EXPECT_TRUE(m.stepUntil([&] { return near && near->enemyHealth == 70; }, 3)) << "a comrade within 300 px gains 50";
    EXPECT_EQ(rk::getInt(j.record, "health"), 100) << "the taker's 50 and its share, capped";
}

TEST(HostSharingOnline, APlayingHostThatBoardsATankWreckShowsInItToALateJoiner) {
    Match m(Match::PlayingHost{1, 0});
    Player* host = m.host->player();
    ASSERT_NE(host, nullptr);
    auto made = std::make_unique<Shell>();
    made->becomeTankItem("5", "6");
    made->setPosition(host->position() + rk::Vec2{0, 300});
    rk::NodeRef<Shell> wreck = m.host->portal()->addChild(std::move(made));
    m.stepFor(1.2);  // named and enterable
    ASSERT_TRUE(wreck);
    pickUpItem(*host, *wreck.get());
    m.frame();
    EXPECT_EQ(host->isCart, kTank);
    EXPECT_EQ(rk::getInt(m.host->net().totalPlayers.front(), "isCart"), kTank) << "the host's own record";
    Machine& late = m.join();
    ASSERT_TRUE(m.stepUntil([&] { return late.avatarOf(1) != nullptr; }, 3));
    EXPECT_EQ(late.avatarOf(1)->isCart, kTank) << "the joiner sees the host in its tank";
}

}  // namespace
}  // namespace game
