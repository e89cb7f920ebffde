// The lobby and the score form drawn offscreen with the software renderer: rows, join buttons and fields show.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>

#include "engine/render/renderer.h"
#include "../shell/shell_test_util.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "game/net/lobby.h"
#include "game/net/lobby_shell.h"
#include "game/net/network.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"
#include "support/picture_support.h"
#include "web_test_util.h"

namespace game {
namespace {

// The web double serves six entries, the lobby shows them, and one drawn frame is read back as
// pixels. The checks count light pixels inside fixed rectangles, so moving a row or a join button
// on the page means moving these rectangles too.
TEST(LobbyPicture, PublicListIsDrawn) {
    rk::test::WebDouble web;
    ASSERT_TRUE(web.start()) << web.error();
    rk::Json list = rk::Json::array();
    for (int i = 1; i <= 6; ++i) {
        // The type runs 1, 2, 3, 0, 1, 2 over the six entries, so each of the four values appears
        // at least once.
        list.push_back({{"name", "Server " + std::to_string(i)}, {"level", i}, {"type", i % 4}, {"players", i},
                        {"url", "10.0.0.1:50000"}});
    }
    web.setScript({{"motd", "Message of the day"}, {"servers", list}});
    auto display = rk::test::offscreenDisplay();
    ASSERT_TRUE(display);
    rk::SceneTree tree;
    ShellSetup s;
    s.args = {"rackavale"};
    s.keepWindowed = true;
    auto made = std::make_unique<REALMain>(std::move(s));
    // The settings are swapped while the root is still outside the tree, so that nothing stepped
    // by the tree starts with the default ones.
    made->network().webSettings = test::webSettingsFor(web);
    made->network().lanSettings = test::loopbackLan();
    REALMain* root = tree.root()->addChild(std::move(made));
    test::stepFor(tree, 1.0 + 0.6 + 1.0 + 0.6 + 0.1);
    if (Slideshow* show = root->theSlideshow.get()) show->loadlevel();  // past the intro to the title
    test::stepFor(tree, 0.1);
    ServerBrowser* lobby = openLobby(*root);
    // The reply arrives over several frames. Drawing before the label has text would leave the row
    // check with nothing to count.
    test::stepUntil(tree, [&] { return !lobby->stats().text().empty(); });
    rk::Renderer renderer(*display);
    // The backdrop is about 25 on the 0 to 255 scale, far under the threshold of 180 used below,
    // so the background itself adds nothing to a count.
    display->beginFrame(rk::Color(0.1, 0.1, 0.12));
    renderer.drawTree(tree, display->canvas());
    const auto file = rk::test::pictureFolder() / "lobby_refused.png";
    EXPECT_TRUE(display->saveScreenshot(file));
    std::cout << "screenshot " << file.string() << "\n";
    // Light text on the dark backdrop in the first row, and the first join button's frame beside it.
    const rk::test::Frame frame(*display);
    ASSERT_TRUE(frame.valid());
    // Counts the pixels whose red exceeds 180, each comparison adding 0 or 1. The right and bottom
    // edges are excluded: the row check covers 340 by 55 pixels and asks for more than 200 lit
    // ones.
    const auto brightIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += frame.at(x, y).r > 180;
        }
        return n;
    };
    EXPECT_GT(brightIn(60, 40, 400, 95), 200) << "row text";
    EXPECT_GT(brightIn(940, 50, 1050, 100), 50) << "join button";
    EXPECT_EQ(brightIn(60, 470, 400, 520), 0) << "nothing below the fifth entry";
    display->endFrame();
}

// A join by address that waits for its answer: the spinner turns as a ring and a line says where it connects; the
// address form is away, as the join control hides it.
TEST(LobbyPicture, AJoinThatWaitsShowsTheSpinnerAndWhereItConnects) {
    auto display = rk::test::offscreenDisplay();
    ASSERT_TRUE(display);
    rk::SceneTree tree;
    ShellSetup s;
    s.args = {"rackavale"};
    s.keepWindowed = true;
    auto made = std::make_unique<REALMain>(std::move(s));
    made->network().lanSettings = test::loopbackLan();
    REALMain* root = tree.root()->addChild(std::move(made));
    test::stepFor(tree, 1.0 + 0.6 + 1.0 + 0.6 + 0.1);
    if (Slideshow* show = root->theSlideshow.get()) show->loadlevel();
    test::stepFor(tree, 0.1);
    ServerBrowser* lobby = openLobby(*root);
    // The handlers are called directly instead of through clicks. The order matters: the address
    // form is opened, its two fields are filled, and then the join handler reads them.
    lobby->_on_joinip_pressed();
    const int port = freeUdpPort();  // nobody answers there
    lobby->ipField().setText("127.0.0.1");
    lobby->portField().setText(std::to_string(port));
    lobby->_on_joinbutton_pressed();
    // Half a second has to stay below ServerBrowser::kJoinWait, because a join without an answer
    // is given up after that and the spinner would be gone.
    test::stepFor(tree, 0.5);
    ASSERT_TRUE(lobby->spinnerTurning());
    EXPECT_EQ(lobby->joinWait().text(), "Connecting to 127.0.0.1:" + std::to_string(port) + " ...");

    rk::Renderer renderer(*display);
    display->beginFrame(rk::Color(0.1, 0.1, 0.12));
    renderer.drawTree(tree, display->canvas());
    const auto file = rk::test::pictureFolder() / "lobby_join_waiting.png";
    EXPECT_TRUE(display->saveScreenshot(file));
    const rk::test::Frame frame(*display);
    ASSERT_TRUE(frame.valid());
    // Red and green must both exceed 200, so a purely red mark does not count as light here.
    const auto light = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += frame.at(x, y).r > 200 && frame.at(x, y).g > 200;
        }
        return n;
    };
    // The three rectangles share the centre column 667: the text spans 467 to 867, the ring 637 to
    // 697 and its hole 655 to 679. The hole is also centred on row 330 like the ring, so one light
    // pixel there fails the check.
    EXPECT_GT(light(467, 372, 867, 408), 150) << "the connecting line";
    // The ring's bright arc and no label in the spinner's middle.
    EXPECT_GT(light(637, 300, 697, 360), 20) << "the spinner";
    EXPECT_EQ(light(655, 318, 679, 342), 0) << "the spinner is a ring, not a labelled tile";
    // Passes when there is no such child as well as when it exists but is hidden.
    EXPECT_FALSE(lobby->findChild("JoinIP") && dynamic_cast<rk::CanvasItem*>(lobby->findChild("JoinIP"))->visible());
    display->endFrame();
}

}  // namespace
}  // namespace game

#include "net_fixture.h"

namespace game {
namespace {

// A join that a host turns away: the lobby's panel shows the host's reason under the error mark.
TEST(LobbyPicture, ARefusedJoinShowsTheHostsReason) {
    // Declared before the match, so it is destroyed after it: the configure function below holds a
    // reference to it.
    rk::test::WebDouble web;
    ASSERT_TRUE(web.start()) << web.error();
    web.setScript({{"servers", {{{"name", "Pub"}, {"level", 1}, {"type", 0}, {"players", 0}, {"url", "10.0.0.1:50000"}}}},
                   {"banned", {"127.0.0.1:test"}}});
    auto display = rk::test::offscreenDisplay();
    ASSERT_TRUE(display);
    // Host and client both get these settings, so the ban the host reads and the list the client
    // shows come from the same web double.
    const testing::Machine::Configure configure = [&](REALMain& root) {
        root.network().webSettings = test::webSettingsFor(web);
        root.network().lanSettings = test::loopbackLan();
    };
    testing::Match match(1, 0, {}, configure);
    // The host's own listing brings the ban.
    ASSERT_TRUE(match.stepUntil([&] { return !match.host->net().banned.empty(); }, 10));
    // The client stops at the title and is added to the match, whose steps then advance it
    // together with the host.
    match.clients.push_back(testing::Machine::atTitle(configure));
    testing::Machine& c = *match.clients.back();
    // A node reference turns empty when the lobby closes, so the waits below can test for that
    // instead of using a dangling pointer.
    const rk::NodeRef<ServerBrowser> lobby(openLobby(*c.root));
    ASSERT_TRUE(lobby);
    // The server list writes to the same label and icon as the join result, so it has to be
    // finished before the join starts.
    ASSERT_TRUE(match.stepUntil([&] { return !lobby->stats().text().empty() && !lobby->icon().visible(); }, 10));
    // start_client takes only the address, so the port is set first. The join goes to the match's
    // own host and not to the listed entry.
    c.net().thePort = match.port;
    ASSERT_TRUE(c.net().start_client("127.0.0.1"));
    // A closed lobby ends the wait at once, and the next assertion then reports it.
    ASSERT_TRUE(match.stepUntil([&] { return !lobby || lobby->icon().animation() == "error"; }, 5));
    ASSERT_TRUE(lobby) << "the lobby stays";
    ASSERT_EQ(lobby->icon().animation(), "error")
        << lobby->stats().text() << " type " << c.net().connectionType << " status " << c.net().connectionStatus;
    match.stepFor(0.2);

    rk::Renderer renderer(*display);
    display->beginFrame(rk::Color(0.1, 0.1, 0.12));
    renderer.drawTree(c.tree, display->canvas());
    const auto file = std::filesystem::current_path() / "lobby_refused.png";
    EXPECT_TRUE(display->saveScreenshot(file));
    std::cout << "screenshot " << file.string() << "\n";
    EXPECT_NE(lobby->stats().text().find("Error joining server. This address is banned from the server."),
              std::string::npos);
    // The reason's line of light text under the error mark.
    const rk::test::Frame frame(*display);
    ASSERT_TRUE(frame.valid());
    int lit = 0;
    for (int y = 375; y < 405; ++y) {
        for (int x = 60; x < 860; ++x) lit += frame.at(x, y).r > 180;
    }
    EXPECT_GT(lit, 400) << "the reason is drawn";
    display->endFrame();
}

}  // namespace
}  // namespace game
