// The player's upkeep routines in a real level: the megaphone's call, a prisoner release, item respawn, the
// two-player watchdog, tank boarding and the riot truck's engine loop.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "support/offline_player_parts.h"
#include "game/story/story_scenes.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/speech_bubble.h"
#include "game/player/player_upkeep.h"
#include "game/world/item.h"
#include "arena_fixture.h"
#include "game/player/player_controller.h"

namespace game {
namespace {

using testing::ArenaRun;
using Json = nlohmann::ordered_json;

// The player's own network view, recording what it sends.
class RecordingNetwork final : public testing::OfflinePlayerNetwork {
public:
    explicit RecordingNetwork(int role) : role_(role) {}
    int connectionType() const override { return role_; }
    // Any online role reports mode 2, the same mode the online arenas below are opened with.
    int connectionGameMode() const override { return role_ == 0 ? 0 : 2; }
    void appendEvent(const Json& e) override { events.push_back(e); }
    std::vector<Json> eventsOf(std::string_view a) const {
        std::vector<Json> out;
        for (const Json& e : events) {
            if (e.value("a", "") == a) out.push_back(e);
        }
        return out;
    }
    void client_send_request(const Json& r) override { requests.push_back(r); }
    void addItemRecord(const Json& r) override { itemRecords.push_back(r); }
    std::vector<Json> events, requests, itemRecords;

private:
    int role_;
};

// Comrades are told apart by address, so the set serves as a snapshot for newcomers() to compare
// against.
std::set<Enemy*> asSet(const std::vector<Enemy*>& v) { return {v.begin(), v.end()}; }

// Comrades present now that were not in `before`, leaving out those waiting at portals.
std::vector<Enemy*> newcomers(const ArenaRun& r, const std::set<Enemy*>& before) {
    std::vector<Enemy*> out;
    for (Enemy* e : r.comrades()) {
        if (!before.count(e) && e->whichPortal == -1) out.push_back(e);
    }
    return out;
}

TEST(UpkeepMegaphone, EightComradesSixHundredPixelsOutNeverStraightBelowThenNothingWithoutMegaphones) {
    ArenaRun r(7);
    r.run(0.1);
    Player& p = *r.player;
    p.ammoMegaphones = 5;
    // Taken after the first frames, so comrades that the level made by itself do not count as
    // called ones.
    const std::set<Enemy*> before = asSet(r.comrades());
    // Five calls of eight give 40 comrades, a wider sample of the random angles than a single call
    // would offer.
    for (int i = 0; i < 5; ++i) p.doMegaphone();
    const std::vector<Enemy*> called = newcomers(r, before);
    ASSERT_EQ(called.size(), 40u);
    for (Enemy* c : called) {
        // No frame has run since the calls, so the comrades have not walked yet and the distance
        // can be checked tightly.
        const rk::Vec2 d = c->position() - p.position();
        EXPECT_NEAR(d.length(), 600, 1e-6);
        double deg = std::atan2(d.y, d.x) * 180 / std::numbers::pi;
        // atan2 gives -180 to 180, and the shift brings that to 0 to 360, so -40 becomes 320. y
        // grows downward on screen, which puts straight below the player at 90.
        if (deg < 0) deg += 360;
        EXPECT_TRUE(deg >= 3 && deg <= 330) << deg;
        EXPECT_FALSE(deg > 60 && deg < 120) << "straight below the player: " << deg;
        EXPECT_EQ(c->movementMode, 5);
        EXPECT_EQ(c->isAppearing, 1);
        EXPECT_EQ(c->team, p.team);
        EXPECT_TRUE(c->enemyType == -1 || c->enemyType == -2);
        EXPECT_TRUE(r.level->registry.contains(c->instanceId()));
    }
    EXPECT_EQ(p.ammoMegaphones, 0);
    EXPECT_EQ(p.gunStatus, 1);
    p.doMegaphone();
    EXPECT_EQ(newcomers(r, before).size(), 40u) << "none left, nothing happens";

    EXPECT_TRUE(p.SupportImage->visible());
    // 1.4 s outlasts the 1.3 s of the picture, after which its turn and scale must be back at
    // their resting values.
    r.run(1.4);
    EXPECT_FALSE(p.SupportImage->visible()) << "the megaphone picture ends after 1.3 s";
    EXPECT_EQ(p.megaphoneRotation, 0);
    EXPECT_EQ(p.SupportImage->scale(), (rk::Vec2{0.5, 0.5}));
}

TEST(UpkeepMegaphone, AHiddenHostsComradesAreHiddenAndAnnouncedAsSuch) {
    ArenaRun r(7, kHost, 2, {{2000, 2000}});
    r.run(0.1);
    Player& p = *r.player;
    RecordingNetwork net(kHost);
    // From here on the player's events go to this recorder instead of the arena's own network.
    p.setNetwork(&net);
    p.isHidden = 1;
    p.ammoMegaphones = 1;
    const std::set<Enemy*> before = asSet(r.comrades());
    p.doMegaphone();
    const std::vector<Enemy*> called = newcomers(r, before);
    ASSERT_EQ(called.size(), 8u);
    for (Enemy* c : called) {
        EXPECT_EQ(c->isHidden, 1);
        EXPECT_NEAR(c->modulate().a, 0.3, 1e-9);
    }
    // One event per comrade. A missing "ii" or "p" would read as the default 0, so the checks
    // below also fail when a key was left out.
    ASSERT_EQ(net.eventsOf("ce").size(), 8u);
    for (const Json& e : net.eventsOf("ce")) {
        EXPECT_EQ(e.value("ii", 0), 1);
        EXPECT_EQ(e.value("p", 0), 1);
        EXPECT_EQ(e.value("s", 0), p.team);
    }
}

TEST(UpkeepMegaphone, AClientAsksTheHostAndMakesNoComrades) {
    ArenaRun r(7, kClient, 2);
    r.run(0.1);
    Player& p = *r.player;
    RecordingNetwork net(kClient);
    p.setNetwork(&net);
    p.ammoMegaphones = 2;
    const std::set<Enemy*> before = asSet(r.comrades());
    p.doMegaphone();
    EXPECT_TRUE(newcomers(r, before).empty());
    // The client spends its megaphone at once, although the comrades are left to the host.
    EXPECT_EQ(p.ammoMegaphones, 1);
    ASSERT_EQ(net.requests.size(), 1u);
    // The whole object is compared, so an extra key in the request would fail too.
    EXPECT_EQ(net.requests[0], (Json{{"ac", "d_m"}}));
}

TEST(UpkeepPrisoners, AReleaseGivesTenComradesThenEndsAndANewOneCanStart) {
    ArenaRun r(7);
    r.run(0.1);
    const std::set<Enemy*> before = asSet(r.comrades());
    const rk::Vec2 jail{2000, 2600};
    r.level->enemyLinks().startSpawnTimer(*r.player, jail, 0.5);
    // 0.45 s is 27 frames, just short of the first prisoner at 0.5 s.
    r.run(0.45);
    EXPECT_TRUE(newcomers(r, before).empty());
    r.run(0.1);
    ASSERT_EQ(newcomers(r, before).size(), 1u) << "the first after 0.5 s";
    // This brings the time to 0.95 s, which covers the prisoners due at 0.5, 0.7 and 0.9 s.
    r.run(0.4);
    const std::vector<Enemy*> three = newcomers(r, before);
    ASSERT_EQ(three.size(), 3u) << "then one every 0.2 s";
    auto* bubble = dynamic_cast<SpeechBubble*>(three[2]->newTextBoxNode.get());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->talkText(), "We're free!!");
    // The time is now 2.35 s. The tenth prisoner is due at 0.5 + 9 x 0.2 = 2.3 s, so all ten are
    // out.
    r.run(1.4);
    EXPECT_EQ(newcomers(r, before).size(), 10u);
    r.run(2);
    EXPECT_EQ(newcomers(r, before).size(), 10u) << "the eleventh tick only ends the release";
    // The count must return to 0 when the release ends. The next release counts from there, and
    // the final check expects ten more.
    EXPECT_EQ(r.player->totalSpawned, 0);
    for (Enemy* c : newcomers(r, before)) {
        EXPECT_EQ(c->movementMode, 5);
        EXPECT_LT(c->position().distanceTo(jail), 400);
    }
    r.level->enemyLinks().startSpawnTimer(*r.player, jail, 0.5);
    r.run(3);
    EXPECT_EQ(newcomers(r, before).size(), 20u);
}

// Player records for the host, and the release behind jail banners.
class RecordLinks final : public GameEnemyLinks {
public:
    std::vector<PlayerRecordView> records;
    // The span points into `records`, so it is valid only until that vector changes. The test
    // below refills it between releases, not during one.
    std::span<const PlayerRecordView> playerRecords() const override { return records; }
};

TEST(UpkeepPrisoners, OnAHostEachPrisonerFollowsADrawnRecordAndIsAnnounced) {
    // Declared before the arena so that it is destroyed after it, since the level is given a
    // pointer to it.
    RecordLinks links;
    ArenaRun r(7, kHost, 2, {{2000, 2000}});
    r.run(0.1);
    links.attach(*r.level);
    r.level->setEnemyLinks(&links);
    const std::set<Enemy*> before = asSet(r.comrades());
    r.level->enemyLinks().startSpawnTimer(*r.player, {2000, 2600}, 0.5);
    r.run(3);
    EXPECT_TRUE(newcomers(r, before).empty()) << "no player records, no release";

    // Two players with different teams: a prisoner must take leader and team from the same record.
    // Leader 1 with team 2 would be a mix of both and fails the check below.
    links.records = {{1, {2000, 2000}, 3, false}, {42, {1000, 1000}, 2, false}};
    r.level->enemyLinks().startSpawnTimer(*r.player, {2000, 2600}, 0.5);
    r.run(3);
    const std::vector<Enemy*> freed = newcomers(r, before);
    ASSERT_EQ(freed.size(), 10u);
    for (Enemy* c : freed) {
        EXPECT_TRUE((c->teamleader == 1 && c->team == 3) || (c->teamleader == 42 && c->team == 2));
        EXPECT_TRUE(c->clientSkin >= 1 && c->clientSkin <= 3);
    }
    std::size_t announced = 0;
    for (const auto& e : r.s.f.net.events) {
        // The comparison adds 1 for each matching event. These events arrive in the arena's
        // network double, as no recorder was set on the player here.
        announced += e.value("a", "") == "ce" && e.value("p", 0) == 1 && e.value("t", 0) == -1;
    }
    EXPECT_EQ(announced, 10u);
}

// Pickups standing at a record's place.
int pickupsAt(const ArenaRun& r, rk::Vec2 at) {
    int n = 0;
    for (std::size_t i = 0; i < r.level->portal()->childCount(); ++i) {
        auto* item = dynamic_cast<Item*>(r.level->portal()->child(i));
        // A pickup that is queued for deletion can still hang in the tree for a moment, so it is
        // left out. Positions are compared exactly because a pickup stands precisely where its
        // record says.
        n += item && !item->isQueuedForDeletion() && item->position() == at;
    }
    return n;
}

TEST(UpkeepItemRespawn, ATakenPickupComesBackOnceAtItsPlaceAndAnUntakenOneIsNeverDuplicated) {
    ArenaRun r(7, kHost, 2, {{2000, 2000}});
    r.run(0.1);
    RecordingNetwork net(kHost);
    r.player->setNetwork(&net);
    // A reference, so the changes that a respawn makes to the level's own records show up in the
    // checks below.
    std::vector<RespawnItem>& records = r.level->respawnItems;
    ASSERT_EQ(records.size(), 5u) << "bricks twice, molotov, pizza and the flower bomb as bricks";
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const RespawnItem& i) { return i.itemtype == "bricks"; }),
              3);
    // A copy, because the respawn puts a new id into the record and the test still needs the old
    // one.
    const RespawnItem taken = records[1];
    rk::instanceFromId(taken.id)->queueFree();
    r.run(1);
    EXPECT_EQ(pickupsAt(r, taken.position), 0);
    // With the second above this makes 90.5 s. By then the taken pickup must be back, and the four
    // untaken ones must still be single.
    r.run(89.5);
    for (const RespawnItem& rec : records) EXPECT_EQ(pickupsAt(r, rec.position), 1) << rec.itemtype;
    // The record has to follow the new pickup. If it kept the old id, the item would look taken
    // again in the next round.
    EXPECT_NE(records[1].id, taken.id);
    auto* back = dynamic_cast<Item*>(rk::instanceFromId(records[1].id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->itemType, taken.itemtype);
    EXPECT_EQ(back->name(), "Item_" + std::to_string(records[1].id));
    const std::vector<Json> ci = net.eventsOf("ci");
    ASSERT_EQ(ci.size(), 1u);
    // Key order, the new id and whole-number coordinates are all part of the message; the position
    // is cut to integers.
    EXPECT_EQ(ci[0], (Json{{"a", "ci"},
                                   {"i", records[1].id},
                                   {"t", taken.itemtype},
                                   {"x", static_cast<std::int64_t>(taken.position.x)},
                                   {"y", static_cast<std::int64_t>(taken.position.y)}}));
    ASSERT_EQ(net.itemRecords.size(), 1u);
    EXPECT_EQ(net.itemRecords[0].value("j", ""), "2");
    EXPECT_EQ(net.itemRecords[0].value("i", std::uint64_t{0}), records[1].id);
    // Long enough for another respawn round, in which no pickup is missing.
    r.run(90);
    EXPECT_EQ(net.eventsOf("ci").size(), 1u) << "nothing gone, nothing sent";
}

TEST(UpkeepTwoPlayers, TheWatchdogRestartsOnlyAStoppedDownTimer) {
    ArenaRun r(7, kOffline, 0, {}, true);
    r.run(0.1);
    auto* p1 = r.player;
    auto* p2 = dynamic_cast<Player*>(r.level->player2());
    ASSERT_NE(p2, nullptr);
    rk::Timer* coffee1 = p1->timer("TimerCoffee");
    rk::Timer* coffee2 = p2->timer("TimerCoffee");
    p1->isDead = 1;
    // Down with a stopped timer is the state the watchdog has to mend; player 2 below is down with
    // a timer that still runs.
    coffee1->stop();
    p2->isDead = 1;
    coffee2->start(15);
    // Called on player 2 alone, yet it looks at both players, as the two printed lines show. The
    // number at the end of each line is the time left on that player's timer before any restart: 0
    // and 15.
    twoplayerSanityCheck(*p2);
    EXPECT_TRUE(r.printed("Running sanity and P1 is dead.0"));
    EXPECT_FALSE(coffee1->isStopped());
    // The stopped timer is started again with 1 s.
    EXPECT_DOUBLE_EQ(coffee1->timeLeft(), 1);
    EXPECT_TRUE(r.printed("Running sanity and P2 is dead.15"));
    EXPECT_DOUBLE_EQ(coffee2->timeLeft(), 15) << "a running down-timer is left alone";
}

// Player 2's pad button held while player 1 is down runs the check in every frame it is held.
TEST(UpkeepTwoPlayers, AHeldPadButtonRunsTheCheckEveryFrameWhileAPlayerIsDown) {
    // Declared before the arena so that it outlives player 2, who holds a pointer to it.
    ScriptedController pad;
    ArenaRun r(7, kOffline, 0, {}, true);
    r.run(0.1);
    auto* p1 = r.player;
    auto* p2 = dynamic_cast<Player*>(r.level->player2());
    ASSERT_NE(p2, nullptr);
    ASSERT_EQ(p2->whichGamepad, 0);
    pad.setPad(true);
    p2->setController(&pad);
    p1->isDead = 1;
    // 15 s is far longer than the ten frames of this test, so player 1 stays down throughout and
    // the check finds nothing to restart.
    p1->timer("TimerCoffee")->start(15);
    const auto checks = [&] {
        return std::count_if(r.lines.begin(), r.lines.end(),
                             [](const std::string& l) { return l.starts_with("Running sanity and P1 is dead."); });
    };
    // The lines are counted as a difference, so any printed before the button went down do not
    // matter.
    const auto before = checks();
    pad.setButton(3, true);
    // Five frames with the button held must give exactly five lines: the check follows the held
    // state, not the press.
    r.run(5.0 / 60);
    EXPECT_EQ(checks() - before, 5);
    pad.setButton(3, false);
    r.run(5.0 / 60);
    EXPECT_EQ(checks() - before, 5) << "none once it is let go";
}

// One boarding: the two frame codes given to becomeTank, the weapon carried on foot, and the
// expected results. Null codes stand for the call without arguments.
struct TankBoarding {
    const char* tt;
    const char* ta;
    int weapon;
    double tankAngle, cartDeg;
    bool armHidden;
    const char* line;
};

TEST(UpkeepTank, BoardingSetsTheAnglesFromTheFrameCodesAndKeepsTheWeaponOnFoot) {
    // The expected angles fit steps of 22.5 degrees per code. The first code starts at -90 for
    // "1", so "11" gives -90 + 10 x 22.5 = 135. The second gives 22.5 for "6" and 247.5 for "16",
    // which is ten steps further.
    const TankBoarding cases[] = {
        {nullptr, nullptr, kWeaponMace, 0, 45, true, "Should be tank w angle 45 and tankangle of 0"},
        {"11", "6", kWeaponSpraypaint, 135, 22.5, true, "Should be tank w angle 22.5 and tankangle of 135"},
        {"1", "16", kWeaponMaskGun, -90, 247.5, false, "Should be tank w angle 247.5 and tankangle of -90"},
    };
    for (const TankBoarding& c : cases) {
        ArenaRun r(7);
        r.run(0.1);
        Player& p = *r.player;
        p.weaponEquipped = c.weapon;
        p.ArmPepperspray->show();
        p.health = 80;
        c.tt ? p.becomeTank(c.tt, c.ta) : p.becomeTank();
        EXPECT_EQ(p.isCart, kTank);
        EXPECT_DOUBLE_EQ(p.tankAngle, c.tankAngle);
        EXPECT_DOUBLE_EQ(p.cartDeg, c.cartDeg);
        EXPECT_EQ(p.weaponEquipped, kWeaponTank);
        EXPECT_EQ(p.previousWeapon, c.weapon);
        // Boarding parks the health on foot, 80 here, in tankHealth, while `health` itself holds
        // the tank's 3200.
        EXPECT_EQ(p.tankHealth, 80);
        EXPECT_EQ(p.health, 3200);
        // Whether the arm is hidden depends on the weapon carried: with the mace or the spray
        // paint it is, with the mask gun it stays visible.
        EXPECT_EQ(p.ArmPepperspray->visible(), !c.armHidden);
        EXPECT_TRUE(r.printed(c.line)) << c.line;
    }
}

TEST(UpkeepRiotTruck, TheEngineSoundLoopsOnlyWhileTheTruckMoves) {
    ArenaRun r(7);
    r.run(0.1);
    Player& p = *r.player;
    p.becomeRiotTruck("riottruck5");
    p.vehiclesound1->setStream(r.s.f.tree.service<rk::AudioServer>().load("Sounds/rt - move 2.wav"));
    p.velocity = {};
    // The signal is sent by hand, so the handler runs at once and no sound has to be played to its
    // end.
    p.vehiclesound1->finished.emit();
    EXPECT_FALSE(p.vehiclesound1->playing()) << "standing still, the sound stays off";
    p.velocity = {40, 0};
    p.vehiclesound1->finished.emit();
    EXPECT_TRUE(p.vehiclesound1->playing());
    // The sound is stopped first, because the step before left it playing. The velocity is still
    // 40, so the changed vehicle is all that can keep the sound off.
    p.vehiclesound1->stop();
    p.isCart = kTank;
    p.vehiclesound1->finished.emit();
    EXPECT_FALSE(p.vehiclesound1->playing()) << "only the riot truck loops here";
}

}  // namespace
}  // namespace game
