// What a client's reports and requests may do on the host: its player moves no faster than it can, throws start
// where the host holds the thrower, and every request that makes objects takes what the sender holds at its
// weapon's own rate. Real host and clients over ENet on 127.0.0.1.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/node_ref.h"
#include "engine/io/json.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/loader/loaded_objects.h"
#include "game/net/net_guard.h"
#include "game/player/item_pickup.h"
#include "game/player/player_codes.h"
#include "game/player/crossbow.h"
#include "game/player/player_controller.h"
#include "game/player/player_upkeep.h"
#include "game/player/tank_cannon.h"
#include "game/player/thrown_weapons.h"
#include "game/story/final_scenes.h"
#include "game/story/level_story.h"
#include "game/story/story_rules.h"
#include "game/world/brick.h"
#include "game/world/bullet.h"
#include "game/world/tear_gas.h"
#include "net_fixture.h"
#include "web_test_util.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::queued;

std::string report(rk::Vec2 at) {
    return "{\"x\": " + std::to_string(std::lround(at.x)) + ", \"y\": " + std::to_string(std::lround(at.y)) +
           ", \"a\": 0, \"b\": 0, \"c\": 0, \"d\": 1}";
}

int linesWith(const test::LogCapture& log, std::string_view part) {
    int n = 0;
    for (const std::string& l : log.lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// A client that reports itself at level 4's door and then asks for the level's end: the host moves its avatar
// only as far as the player could walk, with one console line for the burst, and the level goes on.
TEST(PositionReports, AReportedJumpToAnExitIsClampedAndTheLevelGoesOn) {
    Match match(4);
    Match::Joined a = match.joinOne();
    MainGame* g = match.host->level();
    const rk::Vec2 door{3000, 1860};
    const rk::NodeRef<RemoteAvatar> avatar = a.avatar;
    const rk::Vec2 start = avatar->position();
    ASSERT_GT(start.distanceTo(door), 1500) << "the player starts away from the door";
    a.client.net().connectionStatus = 1;  // its own reports stop; the forged ones below are the only ones
    match.stepFor(0.2);

    test::LogCapture log;
    for (int k = 0; k < 3; ++k) {
        Match::sendRaw(a.client, "server_receive_position", report(door));
        match.stepFor(0.15);
    }
    Match::sendRaw(a.client, "receive", R"({"ac": "d_l", "l": -2})");
    match.stepFor(0.5);
    ASSERT_TRUE(avatar.valid());
    EXPECT_EQ(g->levelCompleted, 0);
    EXPECT_LT(avatar->position().distanceTo(start), MoveLimits::kBudget + MoveLimits::kMaxSpeed * 0.8);
    EXPECT_GT(avatar->position().distanceTo(door), 1000);
    EXPECT_LT(Network::recordPosition(a.record).distanceTo(start), MoveLimits::kBudget + MoveLimits::kMaxSpeed * 0.8)
        << "the record holds the clamped place too";
    EXPECT_EQ(linesWith(log, "Clamped the position reports of Player_" + std::to_string(a.id)), 1);
    EXPECT_TRUE(log.has("the sender stands at no exit of this level"));
}

// A thrower's start point is where the host holds it, and a player who reports itself onto another player's throw
// cannot name that player for a hit it made up.
TEST(PositionReports, AThrowStartsAtItsThrowerAndAFramedHitCreditsNobody) {
    testing::TwoClients two;
    Match& match = two.match;
    Network& host = match.host->net();
    const rk::NodeRef<RemoteAvatar> victim = match.host->avatarOf(two.idA);
    const rk::NodeRef<RemoteAvatar> thrower = match.host->avatarOf(two.idB);
    ASSERT_TRUE(victim.get() && thrower.get());
    const rk::Vec2 home = victim->position();
    // B throws far from A, on open ground, with bricks of its own.
    const rk::Vec2 there = home + rk::Vec2{1200, -1200};
    ASSERT_TRUE(match.place(two.b, there));
    match.recordOf(two.idB)["ammoBricks"] = 10;
    match.recordOf(two.idA)["ammoBricks"] = 10;
    auto throwRequest = [](rk::Vec2 from, rk::Vec2 to) {
        return NetJson{{"ac", "t_b"}, {"x", std::lround(from.x)}, {"y", std::lround(from.y)},
                       {"q", std::lround(to.x)}, {"w", std::lround(to.y)}};
    };
    two.b.net().client_send_request(throwRequest(there, there + rk::Vec2{300, 0}));
    ASSERT_TRUE(match.stepUntil([&] { return !queued(host, "tb").empty(); }, 2));

    // A stops its own reports and reports itself onto B's throw, then a hit by B.
    two.a.net().connectionStatus = 1;
    test::LogCapture log;
    for (int k = 0; k < 3; ++k) {
        Match::sendRaw(two.a, "server_receive_position", report(there + rk::Vec2{150, 0}));
        match.stepFor(0.15);
    }
    victim->lastHitBy = -7;
    Match::sendRaw(two.a, "receive",
                   R"({"ac": "g_s", "bw": "brick", "i": )" + std::to_string(two.idA) + R"(, "u": )" +
                       std::to_string(two.idB) + "}");
    ASSERT_TRUE(match.stepUntil([&] { return victim->lastHitBy != -7; }, 1));
    EXPECT_EQ(victim->lastHitBy, 0) << "B's throw passed nowhere near where the host holds A";
    EXPECT_LT(victim->position().distanceTo(home), 700);
    EXPECT_EQ(linesWith(log, "Clamped the position reports of Player_" + std::to_string(two.idA)), 1);

    // A throw of A that names a start across the map starts at A.
    host.server_flush.clear();
    const rk::Vec2 held = victim->position();
    two.a.net().client_send_request(throwRequest(held + rk::Vec2{2000, -900}, held + rk::Vec2{2100, -900}));
    ASSERT_TRUE(match.stepUntil([&] { return !queued(host, "tb").empty(); }, 2));
    const NetJson tb = queued(host, "tb").at(0);
    const rk::Vec2 from{rk::getReal(tb, "x"), rk::getReal(tb, "y")};
    EXPECT_LE(from.distanceTo(held), MoveLimits::kThrowReach + 1);
    EXPECT_LE(from.distanceTo({rk::getReal(tb, "q"), rk::getReal(tb, "w")}), MoveLimits::kThrowRange + 1);
    bool brickNearA = false;
    for (Brick* b : testing::onPortal<Brick>(*match.host)) {
        if (b->whoThrew == -two.idA && b->position().distanceTo(held) <= MoveLimits::kThrowReach + 30) brickNearA = true;
    }
    EXPECT_TRUE(brickNearA);
}

// A canister across the map is not picked up by a client's pose request, and one the client does not hold is not
// thrown.
TEST(PositionReports, ACanisterIsPickedUpOnlyWithinReachAndThrownOnlyFromTheHand) {
    Match match;
    Match::Joined a = match.joinOne();
    const rk::Vec2 at = a.avatar->position();
    std::vector<rk::NodeRef<Teargas>> canisters;
    for (const rk::Vec2 where : {at + rk::Vec2{3000, 0}, at + rk::Vec2{40, 0}}) {
        auto c = std::make_unique<Teargas>();
        c->setPosition(where);
        c->setName("Teargas_" + std::to_string(c->instanceId()));
        canisters.emplace_back(match.host->portal()->addChild(std::move(c)));
    }
    auto pose = [&](int w, const rk::NodeRef<Teargas>& c) {
        a.client.net().client_send_request({{"ac", "a_t"}, {"w", w}, {"s", 3}, {"z", c->instanceId()},
                                            {"h", std::lround(at.x)}, {"j", std::lround(at.y + 200)}});
        match.stepFor(0.2);
    };
    test::LogCapture log;
    pose(2, canisters[1]);
    EXPECT_GT(canisters[1]->pickedUp, -2) << "not in the hand: not thrown";
    pose(1, canisters[0]);
    EXPECT_NE(canisters[0]->pickedUp, 1) << "out of reach: left where it lies";
    pose(1, canisters[1]);
    EXPECT_EQ(canisters[1]->pickedUp, 1) << "at the player's feet: picked up";
    pose(2, canisters[1]);
    EXPECT_LE(canisters[1]->pickedUp, -2) << "thrown from the hand";
    EXPECT_EQ(linesWith(log, "Refused a canister"), 2);
}

// A real client walking, walking with coffee, driving a golf cart, going through a door and respawning: the host
// follows it and clamps nothing.
TEST(PositionReports, HonestPlayIsNeverClamped) {
    Match match(5);
    Match::Joined j = match.joinOne();
    Player* me = j.client.player();
    const rk::NodeRef<RemoteAvatar> avatar = j.avatar;
    ASSERT_TRUE(me && avatar.get());
    const rk::Vec2 far{-40000, -40000};  // open ground away from the level's walls and characters
    ASSERT_TRUE(match.place(j.client, far));
    ScriptedController pad;
    me->setController(&pad);
    test::LogCapture log;
    // How far the host's avatar trails the player while it walks or drives.
    double worst = 0;
    bool measuring = true;
    auto play = [&](double seconds) {
        for (double t = 0; t < seconds; t += testing::kFrame) {
            match.frame();
            if (measuring) worst = std::max(worst, avatar->position().distanceTo(me->position()));
        }
    };
    auto settles = [&] { return match.stepUntil([&] { return avatar->position().distanceTo(me->position()) < 40; }, 2); };

    // Walking, then with coffee's speed.
    const rk::Vec2 walkFrom = me->position();
    pad.hold(Act::Right);
    play(2);
    pad.hold(Act::Up);
    play(1);
    pad.releaseAll();
    EXPECT_GT(me->position().distanceTo(walkFrom), 150) << "the player walked";
    me->speedFactor = 1.35;  // as coffee sets it
    pad.hold(Act::Left);
    play(2);
    pad.releaseAll();
    me->speedFactor = 1;
    EXPECT_TRUE(settles());

    // A golf cart the host books for it, driven on.
    Player* hostPlayer = match.host->player();
    ASSERT_TRUE(hostPlayer);
    const std::uint64_t cart = spillItem(*hostPlayer, "cartright", me->position() + rk::Vec2{0, 200}, 90.0);
    ASSERT_NE(cart, 0u);
    match.stepFor(0.5);
    j.client.net().client_send_request(NetJson{{"ac", "p_i"}, {"i", static_cast<std::int64_t>(cart)}});
    ASSERT_TRUE(match.stepUntil([&] { return me->isCart == kGolfCart; }, 3)) << "the host books the cart";
    const rk::Vec2 driveFrom = me->position();
    pad.hold(Act::Right);
    play(3);
    pad.hold(Act::Down);
    play(1.5);
    pad.releaseAll();
    play(1);
    EXPECT_GT(me->position().distanceTo(driveFrom), 250) << "the cart drove";
    EXPECT_TRUE(settles());
    me->exitVehicle();
    play(0.5);

    // A door of the level, as the player's touch takes it.
    measuring = false;
    Door* door = nullptr;
    for (Door* d : testing::onPortal<Door>(j.client)) {
        if (d->doorType == 0 && d->destination != rk::Vec2{} && !door &&
            doorTouchEvent(5, d->destination) == DoorTouch::None) {
            door = d;
        }
    }
    ASSERT_TRUE(door) << "level 5 has doors";
    // The player walks into it from whichever side is open; the door's fade takes it to the destination.
    const rk::Vec2 destination = door->destination;
    const rk::Vec2 doorAt = door->position();
    bool through = false;
    const std::pair<Act, rk::Vec2> sides[] = {
        {Act::Up, {0, 1}}, {Act::Down, {0, -1}}, {Act::Right, {-1, 0}}, {Act::Left, {1, 0}}};
    for (const auto& [act, side] : sides) {
        if (through) break;
        ASSERT_TRUE(match.place(j.client, doorAt + side * 110));
        play(0.3);
        pad.hold(act);
        for (double t = 0; t < 2 && !through; t += 0.1) {
            play(0.1);
            through = me->position().distanceTo(destination) < 80;
        }
        pad.releaseAll();
    }
    ASSERT_TRUE(through) << "the door took the player";
    play(1);
    EXPECT_TRUE(settles());

    // Gas in its reports kills it on the host, away from any comrade: it respawns where the host says.
    ASSERT_TRUE(match.place(j.client, far));
    me->clientFogDamage = 250;
    ASSERT_TRUE(match.stepUntil([&] { return me->isDead != 0; }, 3)) << "the host's verdict reaches the client";
    ASSERT_TRUE(match.stepUntil([&] { return me->isDead == 0; }, 15)) << "the client is back";
    play(1);
    EXPECT_TRUE(settles());
    EXPECT_GT(me->position().distanceTo(far), 1000) << "at the level's respawn point";

    // Its megaphone calls comrades around it, and it goes down and comes back once more.
    ASSERT_TRUE(match.place(j.client, far));
    match.recordOf(j.id)["ammoMegaphones"] = 1;
    me->ammoMegaphones = 1;
    me->doMegaphone();
    const std::size_t units = match.host->level()->registry.size();
    match.stepFor(3);
    EXPECT_GT(match.host->level()->registry.size(), units) << "the comrades came";
    me->clientFogDamage = 250;
    ASSERT_TRUE(match.stepUntil([&] { return me->isDead != 0; }, 3));
    ASSERT_TRUE(match.stepUntil([&] { return me->isDead == 0; }, 15)) << "the client is back";
    play(1);
    EXPECT_TRUE(settles());

    for (const std::string& l : log.lines) EXPECT_EQ(l.find("Clamped"), std::string::npos) << l;
    for (const std::string& l : log.lines) if (l.find("Dropped") != std::string::npos || l.find("Refused") != std::string::npos) ADD_FAILURE() << l;
    EXPECT_LT(worst, 120) << "the host's avatar keeps within a report's lag of the player";
}

// A real client using each weapon at its own cool-down, by its own weapon code: the host honours every throw,
// bowl, bolt, megaphone and shell, and takes the ammunition from the record as the client does.
TEST(WeaponRequests, EachWeaponAtItsOwnRatePasses) {
    Match match;
    Match::Joined j = match.joinOne();
    Network& host = match.host->net();
    host.connectionTimeMax = 1e9;  // the batches stay queued for counting
    if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
    Player* me = j.client.player();
    ASSERT_TRUE(me);
    ASSERT_TRUE(match.place(j.client, {-40000, -40000}));
    match.stepFor(0.5);
    me->weaponTarget->setPosition({300, 0});  // aimed well clear of the thrower
    j.record["health"] = 1e6;                 // a stray bowl of its own soup does not end the test
    test::LogCapture log;

    struct Case {
        const char* what;
        const char* ammo;  // the count on both sides, or none
        int given;
        std::function<void()> setUp;
        std::function<void()> use;
        double coolDown;
        int uses;
        const char* event;
        int events;
        int left;
    };
    const Case cases[] = {
        {"bricks", "ammoBricks", 10, [] {}, [&] { throwBrick(*me); }, 0.5, 6, "tb", 6, 4},
        {"soups", "ammoSoups", 3, [] {}, [&] { throwSoup(*me); }, 0.5, 3, "tb", 36, 0},
        {"molotovs", "ammoMolotov", 4, [] {}, [&] { launchMolotov(*me); }, 0.5, 3, "tm", 3, 1},
        {"flower bombs", "ammoFlowers", 3, [] {}, [&] { launchFlowerbomb(*me); }, 0.5, 3, "tb", 3, 0},
        {"crossbow", "ammoCrossbow", 1,
         [&] {
             me->weaponEquipped = kWeaponCrossbow;
             ASSERT_TRUE(match.stepUntil([&] { return j.avatar->weaponEquipped == kWeaponCrossbow; }, 2));
         },
         [&] { fireCrossbow(*me, 1); }, 0.3, 8, "shoot", 8, 1},
        {"megaphones", "ammoMegaphones", 2, [] {}, [&] { me->doMegaphone(); }, 2, 2, "ce", 16, 0},
        {"tank shells", nullptr, 0,
         [&] {
             host.client_pickup_item("tank", j.id);
             me->becomeTank();
         },
         [&] { shootTank(*me); }, 0.5, 5, "pv", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.stepFor(4.5);
        host.server_flush.clear();
        if (c.ammo) {
            j.record[c.ammo] = c.given;  // as a pickup gives it to both sides
            const std::string_view k = c.ammo;
            int& field = k == "ammoBricks"    ? me->ammoBricks
                         : k == "ammoSoups"   ? me->ammoSoups
                         : k == "ammoMolotov" ? me->ammoMolotov
                         : k == "ammoFlowers" ? me->ammoFlowers
                         : k == "ammoCrossbow" ? me->ammoCrossbow
                                               : me->ammoMegaphones;
            field = c.given;
        }
        c.setUp();
        for (int k = 0; k < c.uses; ++k) {
            c.use();
            match.stepFor(c.coolDown);
        }
        match.stepFor(0.5);
        EXPECT_EQ(static_cast<int>(queued(host, c.event).size()), c.events);
        if (c.ammo) {
            EXPECT_EQ(rk::getInt(j.record, c.ammo), c.left);
        }
    }
    for (const std::string& l : log.lines) {
        EXPECT_EQ(l.find("Refused"), std::string::npos) << "nothing a real client sends at its weapon's rate is refused: " << l;
    }
}

// The story steps a client's own story sends, each in the host state in which the client sends it: the host runs
// every one. A dedicated server on each step's own level.
TEST(StoryRequests, EveryStepAClientSendsRunsOnTheHost) {
    struct Case {
        const char* what;
        int level;
        int code;
        std::function<void(LevelStory&)> state;  // the host's story as the client's story sees it
        std::function<bool(LevelStory&, Network&)> ran;
    };
    auto queuedDl = [](Network& n, int l) {
        for (const NetJson& e : queued(n, "dl")) {
            if (rk::getInt(e, "l") == l) return true;
        }
        return false;
    };
    const Case cases[] = {
        {"the tower", 6, 2, [](LevelStory& s) { s.setStorySlot(15, 2); },
         [&](LevelStory&, Network& n) { return queuedDl(n, 4); }},
        {"the rocket door", 6, 5, [](LevelStory& s) { s.setStorySlot(9, 1); },
         [](LevelStory& s, Network&) { return s.storySlot(6) == 1; }},
        {"the roof", 5, 8, [](LevelStory&) {}, [](LevelStory& s, Network&) { return s.storySlot(11) == 1; }},
        {"the final fight", 18, 52, [](LevelStory&) {},
         [&](LevelStory& s, Network& n) { return s.storySlot(16) == 1 && queuedDl(n, 52); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Match match(c.level);
        Machine& a = match.join();
        Network& host = match.host->net();
        host.connectionTimeMax = 1e9;
        if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
        LevelStory& story = LevelStory::of(*match.host->level());
        c.state(story);
        host.server_flush.clear();
        test::LogCapture log;
        a.net().client_send_request({{"ac", "d_l"}, {"l", c.code}});
        EXPECT_TRUE(match.stepUntil([&] { return c.ran(story, host); }, 2));
        EXPECT_FALSE(log.has("Dropped \"d_l\""));
    }
}

// The final fight of level 18 takes the client's player to the arena: the host follows it there unclamped.
TEST(StoryRequests, TheFinalFightTakesAClientToTheArenaUnclamped) {
    Match match(18);
    Match::Joined j = match.joinOne();
    Player* me = j.client.player();
    ASSERT_TRUE(me);
    ASSERT_GT(me->position().distanceTo(FinalScenes::kFinal18), 1000) << "the player starts away from the arena";
    test::LogCapture log;
    j.client.net().client_send_request({{"ac", "d_l"}, {"l", 52}});
    ASSERT_TRUE(match.stepUntil([&] { return me->position().distanceTo(FinalScenes::kFinal18) < 100; }, 3))
        << "the host's event takes the client there";
    EXPECT_TRUE(match.stepUntil([&] { return j.avatar->position().distanceTo(me->position()) < 30; }, 2));
    for (const std::string& l : log.lines) EXPECT_EQ(l.find("Clamped"), std::string::npos) << l;
}

// A real client touching level 4's exit door: its request to end the level reaches the host before the host's
// avatar has caught up with the touch, and the level ends all the same.
TEST(StoryRequests, AClientTouchingAnExitEndsTheLevel) {
    Match match(4);
    Match::Joined j = match.joinOne();
    Player* me = j.client.player();
    ASSERT_TRUE(me);
    const Door* exit = nullptr;
    for (Door* d : testing::onPortal<Door>(j.client)) {
        if (doorTouchEvent(4, d->destination) == DoorTouch::LevelExit) exit = d;
    }
    ASSERT_TRUE(exit) << "level 4 has an exit";
    const rk::Vec2 doorAt = exit->position();
    ScriptedController pad;
    me->setController(&pad);
    MainGame* g = match.host->level();
    bool ended = false;
    const std::pair<Act, rk::Vec2> sides[] = {
        {Act::Up, {0, 1}}, {Act::Down, {0, -1}}, {Act::Right, {-1, 0}}, {Act::Left, {1, 0}}};
    for (const auto& [act, side] : sides) {
        if (ended) break;
        ASSERT_TRUE(match.place(j.client, doorAt + side * 160));
        match.stepFor(0.3);
        pad.hold(act);
        ended = match.stepUntil([&] { return g->levelCompleted != 0; }, 3);
        pad.releaseAll();
    }
    EXPECT_TRUE(ended) << "the host ends the level for the touch";
}

// The pirate disk played at one of two radio stations: the host frees the one the client used, takes the disk
// from the record, and a second disk request does nothing.
TEST(StoryRequests, TheDiskIsPlayedAtTheStationTheSenderStandsAt) {
    Match match(3);
    Match::Joined j = match.joinOne();
    Network& host = match.host->net();
    host.connectionTimeMax = 1e9;
    if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
    Player* me = j.client.player();
    ASSERT_TRUE(me);
    std::vector<Door*> stations = testing::onPortal<Door>(*match.host);
    std::erase_if(stations, [](Door* d) { return d->doorType != 1; });
    ASSERT_EQ(stations.size(), 1u) << "level 3 has its radio station";
    const rk::NodeRef<Door> levels(stations[0]);
    // A second station far from the first, on both machines, as a level with two would have.
    const rk::Vec2 second = levels->position() + rk::Vec2{1500, 0};
    rk::NodeRef<Door> added;
    for (Machine* m : {match.host.get(), &j.client}) {
        auto d = std::make_unique<Door>();
        d->doorType = 1;
        d->setPosition(second);
        d->setName("Door_radio_second");
        Door* placed = m->portal()->addChild(std::move(d));
        if (m == match.host.get()) added = rk::NodeRef<Door>(placed);
    }
    me->hasDisk = true;  // as the pirate's disk gives it to both sides
    j.record["hasDisk"] = true;
    ScriptedController pad;
    me->setController(&pad);
    const std::pair<Act, rk::Vec2> sides[] = {
        {Act::Up, {0, 1}}, {Act::Down, {0, -1}}, {Act::Right, {-1, 0}}, {Act::Left, {1, 0}}};
    for (const auto& [act, side] : sides) {
        if (me->hasDisk == false) break;
        ASSERT_TRUE(match.place(j.client, second + side * 120));
        match.stepFor(0.2);
        pad.hold(act);
        match.stepUntil([&] { return !me->hasDisk; }, 2);
        pad.releaseAll();
    }
    ASSERT_FALSE(me->hasDisk) << "the client played its disk";
    ASSERT_TRUE(match.stepUntil([&] { return queued(host, "hs").size() == 1; }, 2));
    match.stepFor(0.1);
    EXPECT_FALSE(added.valid()) << "the station used goes";
    EXPECT_TRUE(levels.valid()) << "the other stays";
    EXPECT_FALSE(rk::getBool(j.record, "hasDisk"));
    j.client.net().client_send_request({{"ac", "h_s"}});
    match.stepFor(0.3);
    EXPECT_EQ(queued(host, "hs").size(), 1u) << "no second play without a disk";
}

// The resident memory of this process (host and clients together), in MiB.
double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Ten thousand requests of each code that makes or moves objects, from one client whose record holds a little
// ammunition and no vehicle, banner, paint or disk: the host makes no more than that ammunition and the weapons'
// cool-downs allow, the record keeps its other counts, and a fresh client still joins. The figures (memory and
// join time against the honest start) are printed for the record.
TEST(RequestFloods, TenThousandOfEachCodeMakeOnlyWhatTheSenderHolds) {
    Match match;
    Match::Joined a = match.joinOne();
    Network& host = match.host->net();
    host.connectionTimeMax = 1e9;
    if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
    MainGame* g = match.host->level();
    const rk::Vec2 at = a.avatar->position();
    a.record["ammoBricks"] = 10;
    a.record["ammoSoups"] = 1;
    a.record["ammoFlowers"] = 3;
    a.record["ammoMolotov"] = 2;
    a.record["ammoMegaphones"] = 1;
    a.record["health"] = 1e6;  // its own stray throws do not end the test
    Enemy* unit = nullptr;
    for (const RegistryEntry& e : g->registry.entries()) {
        auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        if (u && u->deathStatus == 0 && u->position().distanceTo(at) > 3000) unit = u;
    }
    ASSERT_TRUE(unit) << "a unit far from the client";

    auto joinSeconds = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        match.join();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    match.stepFor(0.5);
    const double baseMiB = residentMiB();
    const double baseJoin = joinSeconds();
    std::printf("figure baseline: %.1f MiB resident, a fresh join %.2f s\n", baseMiB, baseJoin);

    const std::string xy = ", \"x\": " + std::to_string(std::lround(at.x)) + ", \"y\": " + std::to_string(std::lround(at.y));
    const std::string qw = ", \"q\": " + std::to_string(std::lround(at.x + 120)) + ", \"w\": " + std::to_string(std::lround(at.y));
    struct Case {
        const char* code;
        std::string request;
        const char* event;  // what the host announces for each request it honours
        std::size_t most;   // honoured at most: the ammunition, or the cool-down's hold for the mask gun
    };
    const Case cases[] = {
        {"d_m", R"({"ac": "d_m"})", "ce", 8},
        {"p_v", R"({"ac": "p_v", "t": 2, "l": 0, "md": 800})", "pv", 0},
        {"t_b", R"({"ac": "t_b")" + xy + qw + "}", "tb", 9},
        {"t_b soup", R"({"ac": "t_b", "v": 1)" + xy + qw + "}", "tb", 12},
        {"t_b flower", R"({"ac": "t_b", "v": 2)" + xy + qw + "}", "tb", 3},
        {"t_m", R"({"ac": "t_m")" + xy + qw + "}", "tm", 2},
        {"c_s", R"({"ac": "c_s")" + xy + R"(, "z": 0})", "shoot", 16},
        {"r_t", R"({"ac": "r_t", "t": 8})", "rt", 0},
        {"e_c", R"({"ac": "e_c"})", "ec", 0},
        {"t_a", R"({"ac": "t_a", "i": 1})", "ta", 0},
        {"b_f", R"({"ac": "b_f", "i": 1})", "bf", 0},
        {"h_s", R"({"ac": "h_s"})", "hs", 0},
        {"p_o", R"({"ac": "p_o", "i": )" + std::to_string(unit->instanceId()) + R"(, "x": 900, "y": 0})", "", 0},
    };
    const NetJson recordBefore = match.recordOf(a.id);
    const rk::Vec2 unitAt = unit->position();
    int marker = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        match.stepFor(4.5);
        const std::size_t objectsBefore = g->portal()->childCount();
        const auto t0 = std::chrono::steady_clock::now();
        test::LogCapture log;
        for (int k = 0; k < 10000; ++k) {
            Match::sendRaw(a.client, "receive", c.request);
            if (k % 250 == 249) match.frame();
        }
        // A chat line after the flood tells when the host has read all of it.
        ++marker;
        const std::string tag = "flood" + std::to_string(marker);
        Match::sendRaw(a.client, "receive", R"({"ac": "x_e", "w": 0, "t": ")" + tag + R"("})");
        ASSERT_TRUE(match.stepUntil(
            [&] {
                for (const NetJson& e : queued(host, "xe")) {
                    if (rk::getText(e, "t") == tag) return true;
                }
                return false;
            },
            60));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const std::size_t now = g->portal()->childCount();
        const std::size_t made = now - std::min(objectsBefore, now);
        EXPECT_LE(queued(host, c.event).size(), c.most) << "requests honoured";
        int lines = 0;
        for (const std::string& l : log.lines) lines += l.find("Refused") != std::string::npos ? 1 : 0;
        EXPECT_LE(lines, 3) << "one line per burst, no flood of lines";
        std::printf("figure %s: 10000 requests read in %.2f s, %zu honoured, %zu objects made, %d console lines, "
                    "%.1f MiB resident\n",
                    c.code, seconds, queued(host, c.event).size(), made, lines, residentMiB());
        host.server_flush.clear();
    }
    EXPECT_LT(unit->position().distanceTo(unitAt), 50) << "the far unit was not pushed";
    for (const char* key : {"ammoBanners", "ammoSpraypaint", "ammoCrossbow", "statsGraffiti", "statsActions", "isCart"}) {
        EXPECT_EQ(match.recordOf(a.id)[key], recordBefore[key]) << key;
    }
    for (const char* key : {"ammoBricks", "ammoSoups", "ammoFlowers", "ammoMolotov", "ammoMegaphones"}) {
        EXPECT_GE(rk::getInt(match.recordOf(a.id), key), 0) << key << " never below nothing";
    }
    EXPECT_EQ(rk::getInt(match.recordOf(a.id), "ammoMegaphones"), 0);
    const double afterJoin = joinSeconds();
    std::printf("figure after the floods: %.1f MiB resident (baseline %.1f), a fresh join %.2f s (baseline %.2f)\n",
                residentMiB(), baseMiB, afterJoin, baseJoin);
    EXPECT_EQ(match.clients.back()->net().connectionStatus, 2) << "a fresh client still joins";
}

}  // namespace
}  // namespace game
