// The airstrike on level 14: sweeps while the alert lasts, a player caught in the light draws one strike, a
// hidden one none, and the bomber's missiles burst in a line on their timeline.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/physics/area_2d.h"
#include "game/enemies/airstrike.h"
#include "game/enemies/enemy_fixture.h"
#include "support/quiet_story.h"

namespace game::testing {
namespace {

struct Blast {
    double at;
    rk::Vec2 position;
};

// A blast that notes when and where it lands.
class BlastProbe : public rk::Node2D {
public:
    explicit BlastProbe(std::vector<Blast>& log) : rk::Node2D("ExplosionBigger"), log_(log) {}
    void enterTree() override {
        rk::Node2D::enterTree();
        log_.push_back({tree()->time(), position()});
    }

private:
    std::vector<Blast>& log_;
};

struct AirstrikeFixture : EnemyFixture {
    std::vector<Blast> blasts;
    AirstrikeFixture()
        : EnemyFixture([this](SceneLibrary& l) { prepare(l); }, 14) {
        frames(1);
    }
    void prepare(SceneLibrary& l) {
        installAirstrike(l);
        l.add("ExplosionBigger", [this] { return std::make_unique<BlastProbe>(blasts); });
    }
    EnemySwoop* swoop() const { return dynamic_cast<EnemySwoop*>(level->swoop.get()); }
    int strikes() const {
        int n = 0;
        for (std::size_t i = 0; i < level->portal()->childCount(); ++i) {
            n += dynamic_cast<BomberTarget*>(level->portal()->child(i)) != nullptr;
        }
        return n;
    }
    int events(std::string_view kind, int w = 0) const {
        int n = 0;
        for (const auto& e : net.events) n += e.value("a", "") == kind && (w == 0 || e.value("w", 0) == w);
        return n;
    }
};

TEST(FieldAirstrike, AHighAlertOfThreeGivesThreeSweepsTwentyFiveSecondsApart) {
    AirstrikeFixture f;
    ASSERT_NE(f.swoop(), nullptr);
    f.net.role = 1;
    f.links.records = {{1, {0, 0}, 1, false}};
    f.player1()->setPosition({0, 0});
    f.player1()->highAlert = 3;
    std::vector<double> sweeps;
    int seen = 0;
    for (int i = 0; i < 80 * 60; ++i) {
        f.frames(1);
        if (f.events("bo", 1) > seen) sweeps.push_back(f.tree.time()), seen = f.events("bo", 1);
    }
    ASSERT_EQ(sweeps.size(), 3u);
    EXPECT_NEAR(sweeps[1] - sweeps[0], 25, 0.05);
    EXPECT_NEAR(sweeps[2] - sweeps[1], 25, 0.05);
    EXPECT_EQ(f.player1()->highAlert, 0);
    int over = 0;
    for (const auto& e : f.net.events) over += e.value("a", "") == "ha" && e["m"] == 0;
    EXPECT_EQ(over, 1);
}

TEST(FieldAirstrike, APlayerInTheLightDrawsOneStrikeAHiddenOneNone) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "seen");
        AirstrikeFixture f;
        LevelPlayer* p = f.player1();
        p->setPosition({0, 0});
        p->isHidden = hidden ? 1 : 0;
        p->highAlert = 1;
        f.swoop()->startSwoop();
        f.frames(1);
        // Halfway to the centre point at 5 s.
        const rk::Vec2 from = f.swoop()->scan()->position();
        p->setPosition(from * 0.5);
        f.frames(9 * 60);
        EXPECT_EQ(f.strikes(), hidden ? 0 : 1);
        EXPECT_EQ(f.swoop()->alreadyLocked, hidden ? 0 : 1);
    }
}

TEST(FieldAirstrike, TheHostStrikesOncePerSweepForCatchesOnClientsAndClientsBoundTheStrike) {
    AirstrikeFixture f;
    f.net.role = 1;
    f.swoop()->clientCaught({500, 200});
    f.swoop()->clientCaught({600, 200});
    f.frames(1);
    EXPECT_EQ(f.strikes(), 1) << "the second catch of the sweep is dropped";
    EXPECT_EQ(f.events("bo", 2), 1);
    EXPECT_EQ(game::testing::lastChatBox(*f.player1()), "Watch out a bomber!");

    AirstrikeFixture client;
    client.net.role = 2;
    client.swoop()->replayStrike(1000000, {0, 0}, 7);
    client.frames(1);
    ASSERT_EQ(client.strikes(), 1);
    for (std::size_t i = 0; i < client.level->portal()->childCount(); ++i) {
        if (auto* b = dynamic_cast<BomberTarget*>(client.level->portal()->child(i))) {
            EXPECT_EQ(b->bombAmount, 10);
            EXPECT_EQ(b->fromDir, 0);
        }
    }
}

TEST(FieldAirstrike, ThreeMissilesFromTheLeftBurstInALineOnTheirTimeline) {
    AirstrikeFixture f;
    auto strike = std::make_unique<BomberTarget>();
    strike->bombAmount = 3;
    strike->fromDir = 0;
    strike->setPosition({1000, 0});
    BomberTarget* b = f.level->portal()->addChild(std::move(strike));
    const std::uint64_t id = b->instanceId();
    const double placed = f.tree.time();
    f.frames(6 * 60);
    ASSERT_EQ(f.blasts.size(), 3u);
    const double pass = placed + BomberTarget::kPassDelay;
    const double times[] = {1.6, 2.2, 2.8};
    const double xs[] = {1100, 1300, 1500};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(f.blasts[k].at - pass, times[k], 0.05) << k;
        EXPECT_NEAR(f.blasts[k].position.x, xs[k], 1e-6) << k;
    }
    EXPECT_FALSE(f.alive(id)) << "the strike is gone after its tint fades";
}

}  // namespace
}  // namespace game::testing
