// What a dedicated server leaves undrawn: smoke that only drifts is a picture, so it makes none of its puffs;
// gas clouds, which act on whoever stands in them, it still makes.
#include <memory>

#include "game/world/effects.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

struct Puffs {
    int drift = 0, gas = 0;
};

Puffs puffsOn(Machine& m) {
    Puffs n;
    for (Smoke* s : testing::onPortal<Smoke>(m)) ++(s->isGas() ? n.gas : n.drift);
    return n;
}

void addGasSmoker(Machine& m) {
    auto s = std::make_unique<Smoker>();
    s->whatType = 2;
    s->howLong = -1;
    s->howRapid = 0.15;
    m.portal()->addChild(std::move(s));
}

// Level 15's fire pool smokes from its start: nine endless white smokers.
TEST(HeadlessServer, LevelFifteensFirePoolMakesNoDriftPuffsOnADedicatedServerAndGasStillGasses) {
    Match dedicated(15);
    ASSERT_TRUE(dedicated.host->level());
    addGasSmoker(*dedicated.host);
    dedicated.stepFor(2);
    EXPECT_GE(testing::onPortal<Smoker>(*dedicated.host).size(), 10u);
    const Puffs onServer = puffsOn(*dedicated.host);
    EXPECT_EQ(onServer.drift, 0);
    EXPECT_GT(onServer.gas, 5);

    Match playing(Match::PlayingHost{15});
    ASSERT_TRUE(playing.host->level());
    addGasSmoker(*playing.host);
    playing.stepFor(2);
    const Puffs onHost = puffsOn(*playing.host);
    EXPECT_GT(onHost.drift, 50);
    EXPECT_GT(onHost.gas, 5);
}

}  // namespace
}  // namespace game
