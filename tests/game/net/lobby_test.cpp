// The lobby on the real root, stepped frame by frame and driven by clicks: the public list from the web double,
// scrolling, joining, the LAN list, the host form and the login.
#include "game/net/lobby.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>

#include "engine/input/input_service.h"
#include "engine/net/enet_transport.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "game/level/main_game.h"
#include "game/net/lan_discovery.h"
#include "game/net/lobby_shell.h"
#include "game/net/web_posts.h"
#include "game/shell/menu_button.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"
#include "web_test_util.h"

namespace game {
namespace {

using test::freeLoopbackUdpPort;
using test::kFrame;
using test::LogCapture;
using test::requestsTo;
using test::stepUntil;

rk::Json servers(int n) {
    rk::Json list = rk::Json::array();
    for (int i = 1; i <= n; ++i) {
        list.push_back({{"name", "Server " + std::to_string(i)},
                        {"level", std::to_string(i == 2 ? 20 : i)},
                        {"type", std::to_string(i % 4)},
                        {"players", std::to_string(i)},
                        {"url", "127.0.0." + std::to_string(i) + ":" + std::to_string(50100 + i)}});
    }
    return list;
}

// Holds the web double, the tree and a borrowed pointer to the root, which the tree owns. The tree
// is declared after the web double and so is destroyed first, while the double still exists.
// start() has to succeed before any other helper is used, since root is null until then.
struct LobbyFixture {
    rk::test::WebDouble web;
    rk::SceneTree tree;
    REALMain* root = nullptr;

    // Returns false only when the web double cannot start, which is why the tests print
    // web.error() on failure.
    bool start(const rk::Json& script, std::string handle = {}, std::string password = {}) {
        if (!web.start()) return false;
        web.setScript(script);
        ShellSetup s;
        s.args = {"rackavale"};
        s.keepWindowed = true;
        s.seed = 7;
        auto made = std::make_unique<REALMain>(std::move(s));
        made->network().webSettings = test::webSettingsFor(web);
        made->network().lanSettings = test::loopbackLan();
        root = tree.root()->addChild(std::move(made));
        // The stored login is set before the lobby is opened, because the lobby fills its login
        // fields from it and logs in without a click.
        root->configUsername = std::move(handle);
        root->configPassword = std::move(password);
        step(1.0 + 0.6 + 1.0 + 0.6 + 0.1);
        // Past the intro to the title.
        if (Slideshow* show = root->theSlideshow.get()) show->loadlevel();
        step(0.1);
        return true;
    }
    void step(double seconds) { test::stepFor(tree, seconds); }
    rk::InputService& input() { return rk::InputService::of(tree); }
    // Press and release each get a frame of their own, so a click costs two frames of game time.
    // The point is computed before the press, and the control is not touched again after it, so a
    // press that closes the lobby does no harm here.
    void click(rk::Control& c) {
        const rk::Vec2 at = c.globalRect().center();
        input().injectMouseButton(rk::kMouseLeft, true, at);
        tree.frame(kFrame);
        input().injectMouseButton(rk::kMouseLeft, false, at);
        tree.frame(kFrame);
    }
    // The path is relative to the open lobby. A failed assertion leaves only this helper, and the
    // calling test carries on.
    void click(std::string_view path) {
        auto* c = dynamic_cast<rk::Control*>(lobby()->getNodeOrNull(path));
        ASSERT_TRUE(c) << path;
        click(*c);
    }
    // Looks the lobby up anew on each call and gives null once the root has let go of it.
    ServerBrowser* lobby() { return dynamic_cast<ServerBrowser*>(root->servers.get()); }
    // The returned pointer is good only while the lobby is open. Tests that close it check
    // root->servers afterwards instead of the pointer.
    ServerBrowser* open() {
        click(*root->startScreen().button("playonline"));
        return lobby();
    }
    // Replaces the whole text of the field at once, without key events.
    void type(rk::LineEdit& field, std::string_view text) { field.setText(text); }
    // Waits for text and for the icon to disappear, which means a list that arrived successfully.
    // Tests that expect an error wait on something else.
    void awaitList() {
        stepUntil(tree, [&] { return !lobby()->stats().text().empty() && !lobby()->icon().visible(); });
    }
};

// Levels outside the list, such as 0 and 21, give the fallback name. pad counts characters and not
// bytes: the last string has three characters in five bytes, and cutting it to two keeps three
// bytes.
TEST(Lobby, LevelNamesAndPadding) {
    EXPECT_EQ(levelName(1), "Vaxx Site");
    EXPECT_EQ(levelName(18), "Antifa Insurrection");
    EXPECT_EQ(levelName(20), "#Resist!!!");
    EXPECT_EQ(levelName(0), "LeveL");
    EXPECT_EQ(levelName(21), "LeveL");
    EXPECT_EQ(pad(std::string(30, 'n'), 22), std::string(22, 'n'));
    EXPECT_EQ(pad("abcde", 22), "abcde" + std::string(17, ' '));
    EXPECT_EQ(pad("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
}

// Seven entries are more than a page holds. The text shows five at a time, but only the first four
// rows have a join button, so the last entry needs scrollpos 3 to become joinable: 7 - 4 = 3.
TEST(Lobby, PublicListIsShownPagedScrolledAndJoined) {
    LobbyFixture f;
    ASSERT_TRUE(f.start({{"motd", "Welcome\nto the riot"}, {"servers", servers(7)}})) << f.web.error();
    ServerBrowser* lobby = f.open();
    ASSERT_TRUE(lobby);
    EXPECT_FALSE(f.root->startScreen().firstmenu->visible());
    f.awaitList();
    const auto gets = requestsTo(f.web, "/scores/servers.php");
    ASSERT_EQ(gets.size(), 1u);
    // The request made on opening has no query, unlike the one sent by the public tab in the next
    // test.
    EXPECT_EQ(rk::getText(gets[0], "query"), "");
    EXPECT_EQ(lobby->motd().text(), "Welcome\nto the riot") << "the message keeps its breaks, nothing else";

    const std::string& t = lobby->stats().text();
    // The inner find locates the first line break and the outer one the second; adding 1 keeps
    // that break, so exactly the two lines of the first entry are compared.
    EXPECT_EQ(t.substr(0, t.find('\n', t.find('\n') + 1) + 1),
              "1. " + pad("Server 1", 22) + "   Map: " + pad("Vaxx Site", 22) + "\n   mode: Deathmatch         Players: 1\n");
    // "Server 2" has 8 characters, so padding it to 22 adds 14 spaces. Its level is 20, hence the
    // name shown.
    EXPECT_NE(t.find("2. Server 2" + std::string(14, ' ') + "   Map: #Resist!!!"), std::string::npos);
    EXPECT_NE(t.find("5. Server 5"), std::string::npos) << "the fifth entry stands below the page";
    EXPECT_EQ(t.find("6. "), std::string::npos);
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(lobby->joinButton(r).visible());
    EXPECT_TRUE(lobby->down().visible());
    EXPECT_FALSE(lobby->up().visible());

    // Two presses within the slide move the page by one entry.
    f.click(lobby->down());
    f.click(lobby->down());
    // 0.3 seconds let the slide finish, so the next press counts again. One step here and two more
    // below bring the page to 3.
    f.step(0.3);
    EXPECT_EQ(lobby->scrollpos, 1);
    f.click(lobby->down());
    f.step(0.3);
    f.click(lobby->down());
    f.step(0.3);
    EXPECT_EQ(lobby->scrollpos, 3);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // page begins with entry 4.
    EXPECT_EQ(lobby->stats().text().rfind("4. Server 4", 0), 0u);
    EXPECT_NE(lobby->stats().text().find("7. Server 7"), std::string::npos);
    EXPECT_TRUE(lobby->up().visible());
    EXPECT_FALSE(lobby->down().visible());

    // Row 2 of this page is entry 5.
    f.click(lobby->joinButton(2));
    Network& net = f.root->network();
    EXPECT_EQ(net.connectionType, 2);
    EXPECT_EQ(net.connectedIP, "127.0.0.5");
    EXPECT_EQ(net.thePort, 50105);
    EXPECT_FALSE(lobby->statsscreen().visible());
    EXPECT_TRUE(lobby->spinnerTurning());
}

// Takes one lobby through three replies in turn: a 503, a good list and a body that is not JSON.
// Each setScript call puts the next reply in place before the public tab asks again.
TEST(Lobby, FailedServerListShowsItsCodeAndThePublicTabAsksForTheVersion) {
    LobbyFixture f;
    ASSERT_TRUE(f.start({{"failures", {{"/scores/servers.php", {{"status", 503}, {"body", "down"}}}}}})) << f.web.error();
    LogCapture log;
    ServerBrowser* lobby = f.open();
    ASSERT_TRUE(lobby);
    // Waits for text alone, since this reply ends on the error mark and not with the icon going
    // away.
    stepUntil(f.tree, [&] { return !lobby->stats().text().empty(); });
    EXPECT_EQ(lobby->stats().text(), std::string(13, '\n') + "Error retrieving servers. Code 503");
    EXPECT_EQ(lobby->icon().animation(), "error");

    f.web.setScript({{"motd", "m"}, {"servers", servers(2)}});
    f.click("Control/public");
    f.awaitList();
    const auto gets = requestsTo(f.web, "/scores/servers.php");
    // One request came from opening the lobby and one from the tab, so a second press is not
    // answered from the earlier result.
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(rk::getText(gets[1], "query"), "version=1.1");
    EXPECT_NE(lobby->stats().text().find("2. Server 2"), std::string::npos);
    EXPECT_FALSE(lobby->down().visible());

    // Not JSON: dropped with a console line and shown as an error.
    f.web.setScript({{"failures", {{"/scores/servers.php", {{"body", "<html>"}}}}}});
    f.click("Control/public");
    // The label still holds the two servers from before, so waiting for text would end at once.
    // The error mark is what tells that the new reply was handled.
    stepUntil(f.tree, [&] { return lobby->icon().animation() == "error"; });
    EXPECT_TRUE(log.has("Dropped a malformed server list"));
    EXPECT_NE(lobby->stats().text().find("Error retrieving servers. Code "), std::string::npos);
}

TEST(Lobby, StoredLoginLogsInByItselfAndKeepsTheTokenOffScreen) {
    LobbyFixture f;
    ASSERT_TRUE(f.start({{"accounts", {{"ann", {{"password", "pw1"}, {"token", "TOKEN-XYZ"}}}}}}, "ann", "pw1"))
        << f.web.error();
    // Capturing begins before the lobby opens, so the lines of both login attempts are searched at
    // the end.
    LogCapture log;
    ServerBrowser* lobby = f.open();
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->handle().text(), "ann");
    EXPECT_EQ(lobby->password().displayText(), "***") << "the password field is masked";
    stepUntil(f.tree, [&] { return lobby->accountLabel().text() == "ACCOUNT"; });
    ASSERT_EQ(lobby->accountLabel().text(), "ACCOUNT");
    const auto posts = requestsTo(f.web, "/scores/account.php");
    // Exactly one post, so opening the lobby logs in once and does not repeat it.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(rk::getText(posts[0]["data"], "data"), "Login:ann\nPassword:pw1\n");
    Network* web = &f.root->network();
    EXPECT_EQ(web->realUsername, "ann");
    EXPECT_EQ(web->realToken, "TOKEN-XYZ");
    EXPECT_EQ(lobby->whichSquare, 5);

    f.click("Control/goback");
    EXPECT_TRUE(lobby->loginForm().visible());
    EXPECT_FALSE(lobby->statsscreen().visible());
    EXPECT_FALSE(lobby->up().visible());
    EXPECT_EQ(lobby->loginStatus().text(), "Logged in as ann");

    // A wrong password logs out.
    f.type(lobby->password(), "nope");
    f.click("Login/submit");
    stepUntil(f.tree, [&] { return lobby->accountLabel().text() == "LOGIN"; });
    EXPECT_EQ(lobby->loginStatus().text(), ": Login failed: wrong handle or password.");
    EXPECT_EQ(lobby->loginIcon().animation(), "error");
    EXPECT_EQ(web->realUsername, "");
    // A refused login clears the name and token of the session but leaves the password in the
    // configuration alone.
    EXPECT_EQ(web->realToken, "");
    EXPECT_EQ(f.root->configPassword, "pw1") << "a refusal keeps the stored login";
    // Neither the token nor the stored password may appear in any captured line.
    for (const auto& l : log.lines) {
        EXPECT_EQ(l.find("TOKEN-XYZ"), std::string::npos) << l;
        EXPECT_EQ(l.find("pw1"), std::string::npos) << l;
    }
}

TEST(Lobby, HostFormMarksItsFirstBadFieldThenHosts) {
    LobbyFixture f;
    ASSERT_TRUE(f.start({})) << f.web.error();
    ServerBrowser* lobby = f.open();
    ASSERT_TRUE(lobby);
    f.click("Control/host");
    EXPECT_TRUE(lobby->hostForm().visible());
    EXPECT_FALSE(lobby->statsscreen().visible());
    EXPECT_EQ(lobby->whichSquare, 4);

    // The mode buttons count from 1 and the mode from 0, so type3 selects mode 2, capture the
    // flag. The map buttons use the level number itself, so map12 gives level 12.
    f.click("HostGame/controls/type3");
    EXPECT_EQ(f.root->network().connectionGameMode, 2);
    EXPECT_EQ(lobby->hostCaption().text(),
              "game name:\n\n\n\nTIME LIMIT:\n\nPORT:\n\n\n[ ] COOPERATIVE\n\n[ ] deathmatch\n\n[X] capture the flag "
              "\n\n[ ] team deathmatch");
    f.click("HostGame/controls/map12");
    EXPECT_EQ(lobby->whichLevel, 12);
    EXPECT_NE(lobby->mapList().text().find("  [X] Cop Island"), std::string::npos);
    EXPECT_NE(lobby->mapList().text().find("  [ ] vaccination site"), std::string::npos);
    EXPECT_EQ(lobby->mapList().text().find("Mad Velk"), std::string::npos);
    EXPECT_FALSE(lobby->getNodeOrNull("HostGame/controls/map15"));

    const int port = freeLoopbackUdpPort();
    const struct {
        const char *name, *time, *port, *mark;
    } bad[] = {
        {"", "5", "50000", "name"},
        {"Pub", "0", "50000", "timelimit"},
        {"Pub", "5", "abc", "port"},
        {"Pub", "5", "70000", "port"},
    };
    // Each row spoils a single field and keeps the other two valid: an empty name, a time of 0, a
    // port that is not a number, and 70000, which is above the highest port 65535.
    for (const auto& b : bad) {
        // Marks left by the previous row are hidden first, otherwise they would count against this
        // one.
        for (const char* m : {"name", "timelimit", "port"}) lobby->mark(m).hide();
        f.type(lobby->hostName(), b.name);
        f.type(lobby->hostTime(), b.time);
        f.type(lobby->hostPort(), b.port);
        f.click("HostGame/controls/start");
        for (const char* m : {"name", "timelimit", "port"}) {
            // Compares visibility with the expected mark for all three fields, so a missing mark
            // fails as well as an extra one.
            EXPECT_EQ(lobby->mark(m).visible(), std::string_view(m) == b.mark) << b.mark << " / " << m;
        }
        // A refused form must not have begun hosting.
        EXPECT_EQ(f.root->network().connectionType, 0);
    }

    // The line break is gone from the name that is sent out, which keeps an entry's name on one
    // line in other players' lists.
    f.type(lobby->hostName(), "Pub\nNight");
    f.type(lobby->hostTime(), "5");
    f.type(lobby->hostPort(), std::to_string(port));
    f.click("HostGame/controls/start");
    Network& net = f.root->network();
    EXPECT_EQ(net.connectionType, 1);
    EXPECT_EQ(net.thePort, port);
    // The form takes minutes and the root keeps seconds: 5 * 60 = 300.
    EXPECT_EQ(f.root->defaultTime, 300);
    EXPECT_EQ(f.root->whatLevel, 12);
    EXPECT_EQ(f.root->difficultyRating, 2);
    EXPECT_EQ(f.root->network().connectionServerName, "PubNight");
    LanBeacon* beacon = lanBeaconOf(*f.root);
    EXPECT_TRUE(beacon->broadcasting());
    // The beacon counts the host as its first player. The text carries a port but no address.
    EXPECT_EQ(beaconText(beacon->serverInfo), R"({"name":"PubNight","port":)" + std::to_string(port) +
                                                  R"(,"level":12,"type":2,"players":1})");
    // The lobby is let go during the click itself, while the new game is only looked for after 0.3
    // seconds of further frames.
    EXPECT_FALSE(f.root->servers);
    f.step(0.3);
    ASSERT_TRUE(f.root->newGame);
    EXPECT_EQ(f.root->newGame->whatLevel, 12);
}

TEST(Lobby, LanHostsAreListedAndJoinedOnlyByChoice) {
    LobbyFixture f;
    ASSERT_TRUE(f.start({{"motd", "m"}, {"servers", servers(1)}})) << f.web.error();
    ServerBrowser* lobby = f.open();
    ASSERT_TRUE(lobby);
    // The tab is changed right after opening, with the public request still under way, so its
    // reply arrives while the LAN page is showing.
    f.click("Control/lan");
    EXPECT_EQ(lobby->whichSquare, 2);
    EXPECT_TRUE(lobby->listener().isListening);
    // The public reply that arrives now only updates the message of the day.
    stepUntil(f.tree, [&] { return !lobby->icon().visible(); });
    EXPECT_EQ(lobby->motd().text(), "m");
    EXPECT_EQ(lobby->stats().text(), "");

    // A second tree plays the other machine. It uses the same LAN settings as the root, so that
    // the beacon is sent to where the lobby listens.
    rk::SceneTree hostTree;
    auto* beacon = hostTree.root()->emplaceChild<LanBeacon>(f.root->network().lanSettings);
    // The count is asked for through a callback, and the 2 it returns shows up in the listed row.
    beacon->playerCount = [] { return 2; };
    beacon->startBroadcasting("Basement", 50321, 7, 2);
    // Both trees need a frame in each turn, one to send and the other to receive. The loop gives
    // up after 70 turns and stops early once the page has an entry.
    for (int i = 0; i < 70 && lobby->pageList().empty(); ++i) {
        hostTree.frame(kFrame);
        f.tree.frame(kFrame);
    }
    ASSERT_EQ(lobby->pageList().size(), 1u);
    EXPECT_EQ(lobby->stats().text().rfind("1. Basement" + std::string(14, ' ') + "   Map: Laser Tag", 0), 0u);
    EXPECT_NE(lobby->stats().text().find("mode: Capture the flag   Players: 2"), std::string::npos);
    EXPECT_EQ(f.root->network().connectionType, 0) << "hearing a beacon connects nowhere";

    // Heard while the host form is open: the list area stays hidden.
    f.click("Control/host");
    f.step(0.5);
    EXPECT_FALSE(lobby->statsscreen().visible());
    f.click("Control/lan");
    EXPECT_TRUE(lobby->joinButton(1).visible());
    f.click(lobby->joinButton(1));
    EXPECT_EQ(f.root->network().connectionType, 2);
    // The beacon text holds no address, so this one comes from where the beacon was received,
    // while the port comes from the text.
    EXPECT_EQ(f.root->network().connectedIP, "127.0.0.1");
    EXPECT_EQ(f.root->network().thePort, 50321);
}

TEST(Lobby, ClosesOnceTheHostAnswers) {
    LobbyFixture f;
    ASSERT_TRUE(f.start({})) << f.web.error();
    // A bare transport is enough as the host, because the lobby closes on the connection itself
    // and no game is needed behind it.
    rk::EnetTransport host(Network::kCalls);
    host.setCompression(true);  // both ends compress
    // Port 0 lets the system choose a free port, which localPort() then reports for the form.
    ASSERT_EQ(host.createServer(0, 4, "127.0.0.1"), rk::NetError::Ok);
    ServerBrowser* lobby = f.open();
    ASSERT_TRUE(lobby);
    f.click("Control/joinip");
    f.type(lobby->ipField(), "127.0.0.1");
    f.type(lobby->portField(), std::to_string(host.localPort()));
    f.click("JoinIP/controls/join");
    // No tree steps this transport, so the wait has to poll it by hand; without that the
    // connection would go unanswered.
    stepUntil(f.tree, [&] {
        host.poll();
        return !f.root->servers;
    }, 600);
    EXPECT_FALSE(f.root->servers);
    // The root's reference empties first, and the node itself is gone from the tree after one more
    // frame.
    f.tree.frame(kFrame);
    EXPECT_FALSE(f.root->findChild("servers"));
}

// A join that cannot open stops at once; one that no host answers is given up after the spinner's turn. Either way
// the spinner ends on its error mark with the reason, and the lobby stays for another try.
TEST(Lobby, AJoinThatFailsStopsWaitingAndShowsWhy) {
    struct Case {
        const char* port;
        const char* shown;
        double wait;  // seconds of the game's clock
    };
    // Case keeps only a pointer to the characters, so this string has to outlive the loop.
    const std::string silent = std::to_string(freeLoopbackUdpPort());
    // Port 0 fails while the join is being opened, so 0.1 seconds is enough. The silent port has
    // to run through the whole kJoinWait, with one second to spare.
    for (const Case& c : {Case{"0", "Error joining server. Code ", 0.1},
                          Case{silent.c_str(), "Error joining server. No answer from 127.0.0.1", ServerBrowser::kJoinWait + 1}}) {
        SCOPED_TRACE(c.port);
        LobbyFixture f;
        ASSERT_TRUE(f.start({{"servers", servers(1)}})) << f.web.error();
        ServerBrowser* lobby = f.open();
        ASSERT_TRUE(lobby);
        f.awaitList();  // the list's answer would otherwise overwrite the join's
        f.click("Control/joinip");
        f.type(lobby->ipField(), "127.0.0.1");
        f.type(lobby->portField(), c.port);
        f.click("JoinIP/controls/join");
        // The loop counts game time in frames and stops as soon as the error mark shows, so the
        // wait is an upper limit.
        for (double t = 0; t < c.wait && lobby->icon().animation() != "error"; t += kFrame) {
            f.step(kFrame);
            // Frames run much faster than real time here. The short sleep gives the sockets some
            // real time between them.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        EXPECT_FALSE(lobby->spinnerTurning()) << "the wait ended";
        EXPECT_EQ(lobby->icon().animation(), "error");
        EXPECT_TRUE(lobby->statsscreen().visible());
        EXPECT_NE(lobby->stats().text().find(c.shown), std::string::npos) << lobby->stats().text();
        // The same object as before, so the lobby was kept and not closed and reopened.
        EXPECT_EQ(f.root->servers.get(), lobby) << "the lobby stays open";
        EXPECT_EQ(f.root->network().connectionType, 0);
    }
}

// A port another program holds: nothing is launched, and the lobby shows why instead of closing.
TEST(Lobby, AHostWhosePortIsTakenStaysInTheLobbyWithTheReason) {
    const int port = freeLoopbackUdpPort();
    rk::EnetTransport holder{"receive"};
    // The port is taken before the form is sent and stays taken for the whole test, because holder
    // is destroyed after the fixture.
    ASSERT_EQ(holder.createServer(static_cast<std::uint16_t>(port), 1), rk::NetError::Ok);
    LobbyFixture f;
    ASSERT_TRUE(f.start({})) << f.web.error();
    ServerBrowser* lobby = f.open();
    ASSERT_TRUE(lobby);
    f.click("Control/host");
    f.type(lobby->hostName(), "Pub");
    f.type(lobby->hostTime(), "5");
    f.type(lobby->hostPort(), std::to_string(port));
    test::LogCapture log;
    f.click("HostGame/controls/start");
    f.step(0.2);
    // Comparing the pointer shows that the lobby from before the attempt is still the one in use.
    EXPECT_EQ(f.root->servers.get(), lobby) << "back in the lobby";
    EXPECT_FALSE(f.root->newGame.get()) << "no level launched";
    EXPECT_EQ(lobby->icon().animation(), "error");
    EXPECT_NE(lobby->stats().text().find("Cannot host on port " + std::to_string(port)), std::string::npos);
    // The same reason, with the port number, goes to the log and to the screen.
    EXPECT_TRUE(log.has("Cannot host on port " + std::to_string(port)));
}

TEST(Lobby, JoinByAddressAndBack) {
    LobbyFixture f;
    ASSERT_TRUE(f.start({})) << f.web.error();
    ServerBrowser* lobby = f.open();
    ASSERT_TRUE(lobby);
    f.click("Control/joinip");
    EXPECT_TRUE(lobby->joinForm().visible());
    EXPECT_FALSE(lobby->motd().visible());
    f.type(lobby->ipField(), "127.0.0.1");
    f.type(lobby->portField(), "50444");
    f.click("JoinIP/controls/join");
    EXPECT_FALSE(lobby->joinForm().visible());
    EXPECT_EQ(f.root->network().connectionType, 2);
    EXPECT_EQ(f.root->network().thePort, 50444);
    // The join is still waiting when the back button is pressed below, so going back is also tried
    // with a connection attempt under way.
    EXPECT_TRUE(lobby->spinnerTurning());

    f.click("Control/back");
    EXPECT_TRUE(f.root->startScreen().firstmenu->visible());
    EXPECT_FALSE(f.root->startScreen().levels->visible());
    // The reference is already empty after the click, whereas the node is only checked after
    // another frame.
    EXPECT_FALSE(f.root->servers);
    f.step(kFrame);
    EXPECT_FALSE(f.root->findChild("servers"));
}

}  // namespace
}  // namespace game
