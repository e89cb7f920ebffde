// LAN discovery over 127.0.0.1: beacons sent and listed, first beacons kept, silent hosts dropped, malformed
// datagrams dropped with a console line.
#include "game/net/lan_discovery.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "web_test_util.h"

namespace game {
namespace {

using test::freeLoopbackUdpPort;
using test::LogCapture;
using test::stepFor;

// Puts a beacon and a listener in one scene tree, talking over the loopback port. The clock is
// declared before the tree, so it is destroyed after it and the tree's pointer to it stays valid.
// The callbacks read the fixture's own fields, which lets a test change the player count or the
// hosting state midway.
struct LanFixture {
    LanSettings lan = test::loopbackLan();
    rk::ManualClock clock{0, 1'000'000};
    rk::SceneTree tree;
    LanBeacon* beacon = nullptr;
    LanListener* listener = nullptr;
    int redraws = 0;
    int players = 3;
    bool hosting = true;

    LanFixture() {
        tree.setClock(&clock);
        beacon = tree.root()->emplaceChild<LanBeacon>(lan);
        beacon->playerCount = [this] { return players; };
        beacon->stillHosting = [this] { return hosting; };
        listener = tree.root()->emplaceChild<LanListener>(lan.port);
        listener->print_updated_locals = [this] { ++redraws; };
        listener->startListener();
    }
    // Steps whole seconds, moving the wall clock along.
    void seconds(int n) {
        // Tree time and wall time are separate here, so both must move. The tree steps first, so
        // whatever happens in that second is stamped with the time before the increment.
        for (int i = 0; i < n; ++i) {
            stepFor(tree, 1.0);
            clock.setUnixTime(clock.unixTime() + 1);
        }
    }
    // Sends one datagram without going through the beacon, so the listener gets exactly these
    // bytes, however malformed.
    void sendRaw(std::string_view bytes) {
        rk::UdpSocket s;
        s.setDestination("127.0.0.1", lan.port);
        s.send(bytes);
    }
};

TEST(LanDiscovery, BeaconIsHeardAndListedWithItsFirstValues) {
    LanFixture f;
    f.beacon->startBroadcasting("Basement", 50020, 4, 2);
    f.seconds(2);
    ASSERT_EQ(f.listener->currentLocals.size(), 1u);
    const LanEntry& e = f.listener->currentLocals[0];
    EXPECT_EQ(e.name, "Basement");
    EXPECT_EQ(e.ip, "127.0.0.1");
    EXPECT_EQ(e.port, 50020);
    EXPECT_EQ(e.level, 4);
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.players, 3);
    // Compares the exact text, so the order of the keys matters as well as their values.
    EXPECT_EQ(beaconText(f.beacon->serverInfo), R"({"name":"Basement","port":50020,"level":4,"type":2,"players":3})");
    EXPECT_EQ(f.redraws, 1);

    // Later beacons only refresh the time stamp.
    f.players = 5;
    f.seconds(2);
    ASSERT_EQ(f.listener->currentLocals.size(), 1u);
    EXPECT_EQ(f.listener->currentLocals[0].players, 3);
    // With T as the starting time, the clock now reads T+4 and the stamp must be at least T+2.
    // Beacons from the first two seconds are stamped T+1 at the latest, so only a later one can
    // satisfy this.
    EXPECT_GE(f.listener->knownServers["127.0.0.1"].lastSeen, f.clock.unixTime() - 2);
}

TEST(LanDiscovery, SilentHostIsDroppedAndHeardAgainAsNew) {
    LanFixture f;
    f.beacon->startBroadcasting("Attic", 50021, 1, 0);
    f.seconds(2);
    ASSERT_EQ(f.listener->currentLocals.size(), 1u);
    f.beacon->stopBroadcasting();
    f.seconds(2);
    EXPECT_EQ(f.listener->currentLocals.size(), 1u) << "still listed at the check 3 s after the last beacon";
    f.seconds(5);
    EXPECT_TRUE(f.listener->currentLocals.empty()) << "gone by 7 s";
    // The known-server entry has to go along with the listed one. If it stayed, the returning host
    // would count as already known and only have its time stamp refreshed.
    EXPECT_TRUE(f.listener->knownServers.empty());

    f.beacon->startBroadcasting("Attic", 50021, 1, 0);
    f.seconds(2);
    EXPECT_EQ(f.listener->currentLocals.size(), 1u);
}

TEST(LanDiscovery, BeaconStopsWhenTheHostCloses) {
    LanFixture f;
    f.beacon->startBroadcasting("Gone", 50022, 1, 0);
    f.seconds(1);
    EXPECT_TRUE(f.beacon->broadcasting());
    // Nothing calls stopBroadcasting here: the beacon has to notice through its stillHosting
    // callback and stop by itself.
    f.hosting = false;
    f.seconds(2);
    EXPECT_FALSE(f.beacon->broadcasting());
}

TEST(LanDiscovery, MalformedDatagramsAreDroppedWithAConsoleLine) {
    LanFixture f;
    LogCapture log;
    // The first two entries are not JSON objects of the expected kind. Each of the other six
    // differs from an acceptable beacon in a single field, such as port 0, level 21 or a missing
    // player count, so that field alone must cause the drop.
    const char* bad[] = {
        "not json",
        "[1, 2, 3]",
        R"({"name": 5, "port": 50000, "level": 1, "type": 0, "players": 1})",
        R"({"name": "x", "port": 0, "level": 1, "type": 0, "players": 1})",
        R"({"name": "x", "port": 50000, "level": 21, "type": 0, "players": 1})",
        R"({"name": "x", "port": 50000, "level": 1, "type": 7, "players": 1})",
        R"({"name": "x", "port": "50000", "level": 1, "type": 0, "players": 1})",
        R"({"name": "x", "port": 50000, "level": 1, "type": 0})",
    };
    for (const char* b : bad) {
        f.sendRaw(b);
        // Stepping after every datagram gives each one its own turn at the listener before the
        // next is sent.
        f.seconds(1);
    }
    EXPECT_TRUE(f.listener->currentLocals.empty());
    int dropped = 0;
    for (const auto& l : log.lines) dropped += l.find("Dropped a malformed LAN beacon from 127.0.0.1") != std::string::npos;
    // An exact count, so a datagram dropped silently or reported twice fails the test too.
    EXPECT_EQ(dropped, static_cast<int>(std::size(bad)));

    // A good one after them is listed, its name plain and capped.
    f.sendRaw(R"({"name": "a\u0007b)" + std::string(100, 'n') +
              R"(", "port": 50000, "level": 1, "type": 0, "players": 1})");
    f.seconds(1);
    ASSERT_EQ(f.listener->currentLocals.size(), 1u);
    // The name sent is a, a control character, b and 100 times n. The control character is removed
    // and the rest is cut to 64 characters: a, b and 62 times n.
    EXPECT_EQ(f.listener->currentLocals[0].name, "ab" + std::string(62, 'n'));
}

}  // namespace
}  // namespace game
