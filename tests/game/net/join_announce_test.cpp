// A newcomer announced over a real connection: the host and the players already in show its green flash, its
// feed line and, to team mates, an off-screen arrow; a masked player's avatar joins masked; the flag homes of
// capture the flag reach the newcomer's map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_fixture.h"
#include "engine/render/animated_sprite.h"
#include "engine/assets/sprite_frames.h"
#include "game/level/level_widgets.h"
#include "game/world/effects.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// The off-screen arrows of a machine's level that follow `who`, of kind 1.
int arrowsFor(Machine& m, const rk::Node& who) {
    int n = 0;
    MainGame* g = m.level();
    for (std::size_t k = 0; g && k < g->childCount(); ++k) {
        auto* a = dynamic_cast<Indicate*>(g->child(k));
        n += a && !a->isQueuedForDeletion() && a->following == who.instanceId() && a->indicateType == 1;
    }
    return n;
}

bool flashAt(Machine& m, rk::Vec2 at) {
    rk::Node2D* port = m.portal();
    for (std::size_t k = 0; port && k < port->childCount(); ++k) {
        auto* f = dynamic_cast<Flash*>(port->child(k));
        if (f && f->position().distanceTo(at) < 1) return true;
    }
    return false;
}

std::string joinLine(Match& m, std::int64_t peer) {
    return rk::getText(m.recordOf(peer), "name") + "\njoined team " + std::to_string(rk::getInt(m.recordOf(peer), "team")) +
           " !";
}

TEST(Join, ANewcomerShowsItsFlashFeedLineAndArrowToTheHostAndThePlayersIn) {
    Match m(Match::PlayingHost{1, 1});
    testing::Machine& a = m.join();
    const std::int64_t idA = a.net().myNetworkID;
    RemoteAvatar* aOnHost = m.host->avatarOf(idA);
    ASSERT_TRUE(aOnHost);
    EXPECT_TRUE(testing::feedShows(*m.host, joinLine(m, idA)));
    EXPECT_EQ(arrowsFor(*m.host, *aOnHost), m.host->player()->team == aOnHost->team ? 1 : 0);
    // The avatar carries a run-time marker, never a level id.
    for (const RegistryEntry& e : m.host->level()->registry.entries()) {
        if (e.id == aOnHost->instanceId()) {
            EXPECT_LT(e.mapId, 0);
        }
    }

    testing::Machine& b = m.join();
    const std::int64_t idB = b.net().myNetworkID;
    ASSERT_TRUE(m.stepUntil([&] { return a.avatarOf(idB) != nullptr; }, 3));
    RemoteAvatar* bOnA = a.avatarOf(idB);
    EXPECT_TRUE(testing::feedShows(a, joinLine(m, idB)));
    EXPECT_TRUE(flashAt(a, bOnA->position()));
    // Deathmatch: only a team mate gets an arrow.
    EXPECT_EQ(arrowsFor(a, *bOnA), a.player()->team == bOnA->team ? 1 : 0);
    // The newcomer sees those who were there, each announced once.
    RemoteAvatar* aOnB = b.avatarOf(idA);
    ASSERT_TRUE(aOnB);
    EXPECT_TRUE(testing::feedShows(b, joinLine(m, idA)));
    EXPECT_EQ(arrowsFor(b, *aOnB), b.player()->team == aOnB->team ? 1 : 0);
}

TEST(Join, InCooperativePlayEveryNewcomerGetsAnArrowAndAMaskedOneJoinsMasked) {
    Match m(1, 0);
    testing::Machine& a = m.join();
    const std::int64_t idA = a.net().myNetworkID;
    m.recordOf(idA)["isHidden"] = 1;
    testing::Machine& b = m.join();
    ASSERT_TRUE(m.stepUntil([&] { return b.avatarOf(idA) != nullptr; }, 3));
    RemoteAvatar* aOnB = b.avatarOf(idA);
    EXPECT_EQ(arrowsFor(b, *aOnB), 1);
    EXPECT_EQ(aOnB->isHidden, 1);
    EXPECT_NEAR(aOnB->modulate().a, 0.3, 1e-9);
    auto* head = dynamic_cast<rk::AnimatedSprite*>(aOnB->findChild("Head"));
    auto* arms = dynamic_cast<rk::AnimatedSprite*>(aOnB->findChild("Arms"));
    ASSERT_TRUE(head && head->frames() && arms && arms->frames());
    EXPECT_EQ(head->frames()->name(), "Graphics/player/headmask");
    EXPECT_EQ(arms->frames()->name(), "Graphics/player/armsmask");
    // The dedicated host has no player to point arrows for.
    EXPECT_EQ(arrowsFor(*m.host, *m.host->avatarOf(idA)), 0);
}

TEST(Join, TheFlagHomesReachTheNewcomersMap) {
    Match m(1, 2);
    testing::Machine& a = m.join();
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE(t);
        auto* flag = dynamic_cast<rk::CanvasItem*>(a.level()->getNodeOrNull("MapMenu/map/flag" + std::to_string(t)));
        ASSERT_TRUE(flag);
        EXPECT_TRUE(flag->visible());
    }
}

}  // namespace
}  // namespace game
