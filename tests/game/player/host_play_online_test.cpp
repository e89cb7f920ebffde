// A playing host's own player on the real level 1 over ENet, walked by a scripted pad: it takes another team's
// flag and captures it at its own, which the host scores and a client sees, or drops it on every machine when it
// dies; a pickup it takes is gone for a late joiner; its tank rams a client's avatar in deathmatch.
#include <gtest/gtest.h>

#include <string>

#include "../net/net_fixture.h"
#include "engine/render/animated_sprite.h"
#include "game/player/item_pickup.h"
#include "game/player/player_codes.h"
#include "game/player/player_controller.h"
#include "game/world/item.h"
#include "game/world/shell.h"
#include "game/world/team_flag.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// Walks the host's player from 120 px left of `target` to the right until `done` holds.
bool walkInto(Match& m, Player& p, ScriptedController& pad, rk::Vec2 target, const std::function<bool()>& done) {
    p.setPosition(target - rk::Vec2{120, 0});
    pad.hold(Act::Right);
    const bool held = m.stepUntil(done, 3);
    pad.hold(Act::Right, false);
    return held;
}

TEST(HostPlayOnline, TheHostsPlayerTakesAnotherTeamsFlagAndCapturesItAtItsOwn) {
    Match m(Match::PlayingHost{1, 2});
    Machine& c = m.join();
    Player* p = m.host->player();
    ASSERT_TRUE(p);
    ScriptedController pad;
    p->setController(&pad);
    Network& host = m.host->net();
    const int own = p->team, other = own % 4 + 1;
    ASSERT_GE(own, 1);
    auto* theirs = dynamic_cast<Trophy*>(m.host->onPortal("Trophy_" + std::to_string(other)));
    auto* ours = dynamic_cast<Trophy*>(m.host->onPortal("Trophy_" + std::to_string(own)));
    ASSERT_TRUE(theirs && ours) << "level1net.xml's flags";
    const std::string taken = std::string(Network::teamName[static_cast<std::size_t>(other)]) + " flag taken!";

    ASSERT_TRUE(walkInto(m, *p, pad, theirs->position(), [&] { return theirs->carriedBy == 1; }));
    EXPECT_EQ(p->carryingFlag[static_cast<std::size_t>(other)], 1);
    ASSERT_TRUE(m.stepUntil([&] { return testing::shownMessage(c) == taken; }, 2)) << "the client hears of the take";
    RemoteAvatar* hostOnClient = c.avatarOf(1);
    ASSERT_TRUE(hostOnClient);
    EXPECT_EQ(hostOnClient->carryingFlag[static_cast<std::size_t>(other)], 1);

    const int before = host.teamScore[static_cast<std::size_t>(own)];
    ASSERT_TRUE(walkInto(m, *p, pad, ours->position(), [&] { return theirs->carriedBy == 0; }));
    EXPECT_EQ(host.teamScore[static_cast<std::size_t>(own)], before + 1);
    EXPECT_EQ(p->carryingFlag[static_cast<std::size_t>(other)], 0);
    EXPECT_EQ(theirs->position(), host.flagPoint(other)) << "the captured flag goes home";
    EXPECT_EQ(rk::getInt(host.totalPlayers.front(), "statsCaptures"), 1);
    ASSERT_TRUE(m.stepUntil([&] { return c.net().teamScore[static_cast<std::size_t>(own)] == before + 1; }, 2));
    EXPECT_EQ(testing::shownMessage(c).find(std::string(Network::teamName[static_cast<std::size_t>(other)]) +
                                            " flag captured by "),
              0u);
    EXPECT_EQ(hostOnClient->carryingFlag[static_cast<std::size_t>(other)], 0);
}

// The host's player dies carrying another team's flag: the flag lies where it fell on the host and on the client,
// and the host's feed says so.
TEST(HostPlayOnline, TheHostsPlayerDyingWithAFlagDropsItOnEveryMachine) {
    Match m(Match::PlayingHost{1, 2});
    Machine& c = m.join();
    Player* p = m.host->player();
    ASSERT_TRUE(p);
    ScriptedController pad;
    p->setController(&pad);
    const int other = p->team % 4 + 1;
    const std::string name = "Trophy_" + std::to_string(other);
    auto* theirs = dynamic_cast<Trophy*>(m.host->onPortal(name));
    ASSERT_TRUE(theirs);
    ASSERT_TRUE(walkInto(m, *p, pad, theirs->position(), [&] { return theirs->carriedBy == 1; }));
    auto* onClient = dynamic_cast<Trophy*>(c.onPortal(name));
    ASSERT_TRUE(onClient);
    ASSERT_TRUE(m.stepUntil([&] { return onClient->carriedBy == 1; }, 2)) << "the client sees the host carry it";

    p->updateHealth(-1000);
    EXPECT_EQ(theirs->carriedBy, 0);
    ASSERT_TRUE(theirs->picture());
    EXPECT_EQ(theirs->picture()->animation(), "dead");
    EXPECT_TRUE(testing::feedShows(*m.host, "Player dropped the flag!"));
    ASSERT_TRUE(m.stepUntil([&] { return onClient->carriedBy == 0; }, 2));
    ASSERT_TRUE(onClient->picture());
    EXPECT_EQ(onClient->picture()->animation(), "dead");
}

TEST(HostPlayOnline, APickupTheHostsPlayerTakesIsNotSentToALateJoiner) {
    Match m(Match::PlayingHost{1, 0});
    Player* p = m.host->player();
    ASSERT_TRUE(p);
    ScriptedController pad;
    p->setController(&pad);
    Item* bricks = nullptr;
    rk::Node2D* port = m.host->portal();
    for (std::size_t i = 0; i < port->childCount(); ++i) {
        auto* item = dynamic_cast<Item*>(port->child(i));
        if (item && item->itemType == "bricks" && !bricks) bricks = item;
    }
    ASSERT_TRUE(bricks) << "level1.xml lays bricks";
    const std::string name = bricks->name();
    const auto recorded = [&] {
        for (const NetJson& r : m.host->net().lateJoin(LateJoinList::totalItems)) {
            if ("Item_" + std::to_string(rk::getInt(r, "i")) == name) return true;
        }
        return false;
    };
    ASSERT_TRUE(recorded()) << "the level's items are listed for late joiners";
    const int had = p->ammoBricks;
    ASSERT_TRUE(walkInto(m, *p, pad, bricks->position(), [&] { return p->ammoBricks > had; }));
    m.stepFor(0.2);
    EXPECT_FALSE(recorded()) << "the taken item's record is gone";
    Machine& late = m.join();
    m.stepFor(0.5);
    EXPECT_EQ(late.onPortal(name), nullptr) << "no ghost of the taken item";
}

// In deathmatch the host's tank rams a client's avatar on foot: the client's own player takes the hit.
TEST(HostPlayOnline, TheHostsTankRammingAClientsAvatarHurtsThatClient) {
    Match m(Match::PlayingHost{1, 1});
    Match::Joined j = m.joinOne();
    Player* p = m.host->player();
    rk::NodeRef<Player> me = j.client.player();
    ASSERT_TRUE(p && me && j.avatar);
    ASSERT_NE(j.avatar->team, p->team);
    ASSERT_NE(j.avatar->team, 0);
    auto made = std::make_unique<Shell>();
    made->becomeTankItem("5", "6");
    made->setPosition(p->position() + rk::Vec2{0, 300});
    rk::NodeRef<Shell> wreck = m.host->portal()->addChild(std::move(made));
    m.stepFor(1.2);  // named and enterable
    ASSERT_TRUE(wreck);
    pickUpItem(*p, *wreck.get());
    m.frame();
    ASSERT_EQ(p->isCart, kTank);
    ScriptedController pad;
    p->setController(&pad);
    // The tank heads east; the client stands in its way.
    pad.hold(Act::Right);
    m.stepFor(0.5);
    ASSERT_EQ(p->cartDeg, 0);
    const rk::Vec2 ahead = p->position() + rk::Vec2{200, 0};
    ASSERT_TRUE(m.place(j.client, ahead));
    const double before = me->health;
    const bool hurt = m.stepUntil([&] { return me && me->health < before; }, 4);
    pad.releaseAll();
    EXPECT_TRUE(hurt) << "the host's \"gs\" reaches the client's own player";
    EXPECT_TRUE(p->hasCollisionExceptionWith(j.avatar)) << "the tank drives on through";
}

}  // namespace
}  // namespace game
