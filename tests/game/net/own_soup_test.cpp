// A thrower's own soup bowls that fall back on it: offline they strike the thrower, and a client's strike its
// player the same way, the host's record agreeing.
#include <functional>

#include "engine/io/json.h"
#include "engine/render/sprite.h"
#include "game/player/thrown_weapons.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// One soup thrown at the thrower's own feet (every bowl lands within 60 px of it); returns the health lost.
int soupAtOwnFeet(Player& p, const std::function<void(double)>& step) {
    const int before = static_cast<int>(p.health);
    p.ammoSoups = 1;
    p.weaponTarget->setPosition({});
    throwSoup(p);
    step(2);
    return before - static_cast<int>(p.health);
}

TEST(OwnSoup, BowlsFallingOnTheThrowerStrikeItOfflineAndOnAClientAlike) {
    constexpr int kPerBowl = 40;  // a thrown object strikes a player as a bullet

    auto off = Machine::atTitle();
    off->root->loadLevelfrommap(1, 2);
    for (int k = 0; k < 120 && !off->player(); ++k) off->tree.frame(testing::kFrame);
    Player* p = off->player();
    ASSERT_TRUE(p);
    p->setPosition({-40000, -40000});
    const auto offStep = [&](double s) {
        for (double t = 0; t < s; t += testing::kFrame) off->tree.frame(testing::kFrame);
    };
    offStep(0.5);
    const int offline = soupAtOwnFeet(*p, offStep);
    EXPECT_GT(offline, 0) << "offline the thrower does not ignore its bowls";
    EXPECT_EQ(offline % kPerBowl, 0);

    Match match;
    Match::Joined j = match.joinOne();
    ASSERT_TRUE(match.place(j.client, {-40000, -40000}));
    Player* me = j.client.player();
    ASSERT_TRUE(me);
    const int online = soupAtOwnFeet(*me, [&](double s) { match.stepFor(s); });
    EXPECT_GT(online, 0) << "a client's bowls strike its own player as offline";
    EXPECT_EQ(online % kPerBowl, 0);
    match.stepFor(0.5);
    EXPECT_EQ(rk::getInt(match.recordOf(j.id), "health"), static_cast<std::int64_t>(me->health))
        << "the host books each strike once";
}

}  // namespace
}  // namespace game
