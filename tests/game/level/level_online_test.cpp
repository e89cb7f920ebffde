// The level scene of real machines over ENet on the real level 1: the capture-the-flag arrow of the own team's
// flag on a playing host and a client, and a dedicated server's hidden player, which stays parked off the map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../net/net_fixture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "support/picture_support.h"
#include "game/player/player_controller.h"
#include "game/world/team_flag.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

std::vector<Indicate*> arrowsOf(Machine& m) {
    std::vector<Indicate*> out;
    MainGame* g = m.level();
    for (std::size_t i = 0; g && i < g->childCount(); ++i) {
        if (auto* a = dynamic_cast<Indicate*>(g->child(i)); a && !a->isQueuedForDeletion()) out.push_back(a);
    }
    return out;
}

Trophy* flagOf(Machine& m, int team) {
    return dynamic_cast<Trophy*>(m.onPortal("Trophy_" + std::to_string(team)));
}

// Every machine marks its own team's flag with one kind-2 arrow and points at no map corner; the arrow shows
// only while another team carries the flag away.
TEST(FlagArrow, EachMachineFollowsItsOwnTeamsFlagAndShowsItWhileItIsCarried) {
    Match m(Match::PlayingHost{1, 2});
    Machine& c = m.join();
    m.stepFor(0.5);
    Player* host = m.host->player();
    Player* client = c.player();
    ASSERT_TRUE(host && client);
    ASSERT_NE(host->team, client->team) << "the joiner is put in another team";
    for (Machine* at : {m.host.get(), &c}) {
        SCOPED_TRACE(at == &c ? "client" : "host");
        const int team = at->player()->team;
        Trophy* own = flagOf(*at, team);
        ASSERT_TRUE(own);
        int following = 0;
        for (Indicate* a : arrowsOf(*at)) {
            EXPECT_FALSE(a->indicateType == 0 && a->destination == rk::Vec2{}) << "an arrow to the map's corner";
            if (a->indicateType == 2 && a->following == own->instanceId()) ++following;
        }
        EXPECT_EQ(following, 1);
    }
    Indicate* arrow = nullptr;
    for (Indicate* a : arrowsOf(*m.host)) {
        if (a->indicateType == 2) arrow = a;
    }
    ASSERT_TRUE(arrow);
    rk::NodeRef<Indicate> kept(arrow);
    Trophy* ours = flagOf(*m.host, host->team);
    ASSERT_TRUE(ours);
    EXPECT_FALSE(arrow->arrow().visible()) << "the flag stands at home";

    // The client walks into the host team's flag and carries it far from the host's player.
    ScriptedController pad;
    client->setController(&pad);
    host->setPosition(ours->position() + rk::Vec2{0, 1500});
    ASSERT_TRUE(m.place(c, ours->position() - rk::Vec2{120, 0}));
    pad.hold(Act::Right);
    const bool taken = m.stepUntil([&] { return ours->carriedBy == c.net().myNetworkID; }, 3);
    pad.hold(Act::Right, false);
    ASSERT_TRUE(taken);
    m.stepFor(0.3);
    ASSERT_TRUE(kept && kept->arrow().visible()) << "carried, 1500 px away";
    const rk::Vec2 dir = kept->arrow().position();
    EXPECT_NEAR(dir.x, 0, 30) << "up to the carried flag";
    EXPECT_DOUBLE_EQ(dir.y, -300) << "clamped to the screen's edge";
    {
        // On the host's screen the arrow is drawn at the top edge above the screen's centre, and only there.
        auto display = rk::test::offscreenDisplay();
        ASSERT_TRUE(display);
        rk::Renderer renderer(*display);
        const auto shot = [&](const char* file) {
            display->beginFrame(rk::Color(0, 0, 0));
            renderer.drawTree(m.host->tree, display->canvas());
            EXPECT_TRUE(display->saveScreenshot(std::filesystem::current_path() / file));
            std::vector<rk::test::Rgba> px;
            const rk::test::Frame frame(*display);
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) px.push_back(frame.at(x, y));
            }
            display->endFrame();
            return px;
        };
        const std::vector<rk::test::Rgba> shown = shot("flag_arrow_shown.png");
        kept->arrow().hide();
        const std::vector<rk::test::Rgba> hidden = shot("flag_arrow_hidden.png");
        kept->arrow().show();
        ASSERT_EQ(shown.size(), hidden.size());
        int near = 0, elsewhere = 0;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            if (shown[k] == hidden[k]) continue;
            const int x = static_cast<int>(k % rk::kDesignWidth), y = static_cast<int>(k / rk::kDesignWidth);
            (std::abs(x - 667) < 60 && std::abs(y - 50) < 60 ? near : elsewhere) += 1;
        }
        EXPECT_GT(near, 30) << "the arrow at (667, 50)";
        EXPECT_EQ(elsewhere, 0);
    }

    // Brought within the box it hides; the flag's return home hides it for good.
    ASSERT_TRUE(m.place(c, host->position() + rk::Vec2{0, -100}));
    m.stepFor(0.5);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->arrow().visible()) << "within 370 x 190 px";
}

TEST(HeadlessHost, TheHiddenPlayerStaysParkedOffTheMapInEveryMode) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Match m(1, mode);
        Player* p = m.host->player();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->position(), rk::Vec2(-99999, 0));
        m.join();
        m.stepFor(2);
        EXPECT_EQ(p->position(), rk::Vec2(-99999, 0)) << "no start point and no walk";
    }
}

}  // namespace
}  // namespace game
