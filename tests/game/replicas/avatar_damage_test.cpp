// Hits on a remote player's avatar at a real host with clients over ENet: health and riot-truck shield points in
// the player's record, the events that tell the clients, the stun, the gas mask, and kills credited to a player.
#include <gtest/gtest.h>

#include "../net/net_fixture.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/replicas/clone_player.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::queued;

// Runs a real host with two joined clients and checks what a hit or an item does to client b's
// avatar there. Some actions arrive as a request from a client and need the match stepped until
// the host has handled them, while most call the avatar or the host directly and take effect at
// once. Results are read in two places: b's record at the host, and the events queued for the
// clients. Member order matters, since both joins need the match and the avatar is looked up by
// b's id. Tests clear the queue before an action whose events they count.
struct DamageMatch {
    Match match{1};
    Match::Joined a = match.joinOne();
    Match::Joined b = match.joinOne();
    Network& host = match.host->net();
    ClonePlayer* avatarB = dynamic_cast<ClonePlayer*>(match.host->avatarOf(b.id));

    DamageMatch() {
        host.connectionTimeMax = 1e9;
        if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
        // Joining has already queued events of its own; dropping them lets a test count only those
        // it causes.
        host.server_flush.clear();
    }
    // Looked up afresh on each call and returned by reference, so a test can also write fields
    // such as shieldhealth straight into the host's record.
    NetJson& recordB() { return host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(b.id))); }
    // A record without a health entry reads as the full 100.
    double health() { return rk::getReal(recordB(), "health", 100); }
};

TEST(AvatarDamage, AReportedHitTakesHealthAndTheLastOneCreditsTheShooter) {
    DamageMatch t;
    ASSERT_TRUE(t.avatarB) << "avatars are built from the avatar scene";
    // This hit takes the whole way: client a reports it, naming the target by its node name and
    // itself as the shooter in "u". The later hits skip the network and call gotShot on the host's
    // avatar.
    t.a.client.net().client_send_request({{"ac", "g_s"}, {"i", "Player_" + std::to_string(t.b.id)}, {"bw", "bullet"},
                                          {"x", 1}, {"y", 0}, {"u", t.a.id}});
    // The request crosses a real connection, so the match is stepped until the health drops, for 2
    // s at most.
    ASSERT_TRUE(t.match.stepUntil([&] { return t.health() < 100; }, 2));
    EXPECT_DOUBLE_EQ(t.health(), 60);
    const auto gs = queued(t.host, "gs");
    ASSERT_EQ(gs.size(), 1u);
    EXPECT_EQ(rk::getText(gs[0], "w"), "bullet");
    EXPECT_EQ(rk::getInt(gs[0], "i"), t.b.id);
    // "sh" marks a hit taken by the shield, so an ordinary hit must leave it out.
    EXPECT_FALSE(gs[0].contains("sh"));

    // 60 - 40 - 20: exactly 0 is a death, credited to the shooter with a kill line.
    t.host.server_flush.clear();
    // The bullet leaves 60 - 40 = 20 and the punch takes exactly those 20, which tests the border:
    // 0 counts as dead.
    t.avatarB->gotShot("bullet", {}, t.a.id);
    t.avatarB->gotShot("punch", {}, t.a.id);
    EXPECT_EQ(t.avatarB->deathStatus, 1);
    EXPECT_DOUBLE_EQ(t.health(), 100) << "a death resets the record's health";
    ASSERT_EQ(queued(t.host, "ff").size(), 1u);
    EXPECT_NE(rk::getText(queued(t.host, "ff")[0], "s").find("\ndefeated\n"), std::string::npos);
    // The queue is emptied so that an event from the hit on the dead avatar would stand out.
    t.host.server_flush.clear();
    t.avatarB->gotShot("bullet", {}, t.a.id);
    EXPECT_TRUE(queued(t.host, "gs").empty()) << "a dead player takes no hits";
}

TEST(AvatarDamage, TheRiotTrucksShieldTakesFrontalHitsUntilItBreaks) {
    DamageMatch t;
    ClonePlayer& av = *t.avatarB;
    // With the riot truck equipped and the aim at 0 degrees, a hit direction of {1, 0} counts as
    // frontal and {-1, 0} as from behind.
    av.weaponEquipped = 16;
    av.gunRotation = 0;
    t.recordB()["shieldhealth"] = 300;
    struct Case {
        const char* kind;
        double shieldAfter;
    };
    // The cases share one shield, so each value is a running total and the order counts: 300 - 50
    // = 250 after the bullet, 250 - 200 = 50 after the explosion. Molotov and laser take nothing
    // from it, yet each still queues a shield hit.
    for (const Case& c : {Case{"bullet", 250}, Case{"explode", 50}, Case{"molotov", 50}, Case{"laser", 50}}) {
        SCOPED_TRACE(c.kind);
        t.host.server_flush.clear();
        av.gotShot(c.kind, {1, 0}, -99);
        EXPECT_DOUBLE_EQ(rk::getReal(t.recordB(), "shieldhealth"), c.shieldAfter);
        ASSERT_EQ(queued(t.host, "gs").size(), 1u);
        EXPECT_EQ(rk::getInt(queued(t.host, "gs")[0], "sh"), 1);
        EXPECT_DOUBLE_EQ(t.health(), 100);
    }
    t.host.server_flush.clear();
    av.gotShot("punch", {1, 0}, -99);
    EXPECT_TRUE(t.host.server_flush.empty()) << "a riot truck ignores punches";

    // 50 points left: one more bullet breaks it.
    av.gotShot("bullet", {1, 0}, -99);
    // The bullet takes the last 50 points. The avatar's flag and the record's points both drop to
    // 0, and one "rt" event tells the clients.
    EXPECT_EQ(av.hasRiotTruckShield, 0);
    EXPECT_DOUBLE_EQ(rk::getReal(t.recordB(), "shieldhealth"), 0);
    ASSERT_EQ(queued(t.host, "rt").size(), 1u);
    EXPECT_EQ(rk::getInt(queued(t.host, "rt")[0], "t"), 7);
    av.gotShot("bullet", {1, 0}, -99);
    EXPECT_DOUBLE_EQ(t.health(), 60) << "once broken, frontal hits take health";

    // From behind: health, no shield, and a bump of 0.1 s.
    av.hasRiotTruckShield = 1;
    t.host.server_flush.clear();
    av.gotShot("bullet", {-1, 0}, -99);
    EXPECT_DOUBLE_EQ(t.health(), 20);
    EXPECT_FALSE(queued(t.host, "gs").at(0).contains("sh"));
    // The hit blocks further ones for a moment; stepping 0.2 s passes the 0.1 s bump and the
    // avatar can be hit again.
    EXPECT_FALSE(av.isVulnerable);
    t.match.stepFor(0.2);
    EXPECT_TRUE(av.isVulnerable);
}

TEST(AvatarDamage, StunsFlickerAndMasksTeaAndDeathFilterHits) {
    DamageMatch t;
    ClonePlayer& av = *t.avatarB;
    av.gotShot("stun");
    EXPECT_DOUBLE_EQ(t.health(), 80);
    EXPECT_EQ(av.isStunned, 1);
    rk::AnimatedSprite* body = av.part("bodySprite");
    bool blinked = false;
    // The flicker switches the sprite on and off, so one look could fall on a visible frame. Each
    // of the 30 frames is sampled and a single hidden one is enough.
    for (int k = 0; k < 30; ++k) {
        t.match.frame();
        blinked = blinked || !body->visible();
    }
    EXPECT_TRUE(blinked);
    t.match.stepFor(0.8);
    EXPECT_EQ(av.isStunned, 0);
    EXPECT_TRUE(body->visible());

    t.host.server_flush.clear();
    // The same spray is tried with and without the mask: with it no event is queued, without it
    // health goes from 80 to 70.
    t.recordB()["haveGasmask"] = 1;
    av.gotShot("pepperspray");
    EXPECT_TRUE(t.host.server_flush.empty());
    t.recordB()["haveGasmask"] = 0;
    av.gotShot("pepperspray");
    EXPECT_DOUBLE_EQ(t.health(), 70);

    av.teaMode = true;
    t.host.server_flush.clear();
    av.gotShot("explode");
    EXPECT_TRUE(t.host.server_flush.empty()) << "the tea shield ignores every hit";
    EXPECT_DOUBLE_EQ(t.health(), 70);
}

TEST(AvatarActions, TheMegaphoneCallsEightComradesAroundTheAvatar) {
    DamageMatch t;
    ClonePlayer& av = *t.avatarB;
    av.setPosition({5000, 5000});
    // One megaphone is in stock and the call uses it up, so the record must end at 0.
    t.recordB()["ammoMegaphones"] = 1;
    const std::size_t registered = t.match.host->level()->registry.size();
    t.b.client.net().client_send_request({{"ac", "d_m"}});
    ASSERT_TRUE(t.match.stepUntil([&] { return queued(t.host, "ce").size() >= 8; }, 2));
    const auto ce = queued(t.host, "ce");
    EXPECT_EQ(ce.size(), 8u);
    EXPECT_EQ(t.match.host->level()->registry.size(), registered + 8);
    for (const NetJson& e : ce) {
        const rk::Vec2 at{rk::getReal(e, "x"), rk::getReal(e, "y")};
        // All eight stand on a circle of radius 600 around the avatar, with 1 unit allowed for
        // rounding.
        EXPECT_NEAR(at.distanceTo(av.position()), 600, 1);
        const double angle = (at - av.position()).angleDegrees();
        // Negative angles are moved into 0 to 360, so -90 becomes 270 and the forbidden ranges can
        // be tested as plain intervals. With y growing downwards, 90 degrees is straight below.
        const double a360 = angle < 0 ? angle + 360 : angle;
        EXPECT_FALSE(a360 > 60 && a360 < 120) << "none stands below the avatar";
        EXPECT_FALSE(a360 > 330 || a360 < 3);
        EXPECT_EQ(rk::getInt(e, "p"), 1);
        const std::int64_t type = rk::getInt(e, "t");
        EXPECT_TRUE(type == -1 || type == -2);
        const std::int64_t id = rk::getInt(e, "i");
        // The "i" in the event is the unit's instance id at the host, so the node can be found
        // from it directly.
        const rk::Node* unit = rk::instanceFromId(static_cast<std::uint64_t>(id));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->name(), "NPC_" + std::to_string(id)) << "named by its own id";
    }
    EXPECT_EQ(rk::getInt(t.recordB(), "ammoMegaphones"), 0);
}

TEST(AvatarActions, TheMaskHidesTheAvatarAndItsEndIsAnnounced) {
    DamageMatch t;
    ClonePlayer& av = *t.avatarB;
    t.host.client_pickup_item("anon", t.b.id);
    EXPECT_EQ(av.isHidden, 1);
    EXPECT_EQ(rk::getInt(t.recordB(), "isHidden"), 1);
    ASSERT_EQ(queued(t.host, "mg").size(), 1u);
    EXPECT_EQ(rk::getText(queued(t.host, "mg")[0], "w"), "") << "no comrades follow it";
    EXPECT_DOUBLE_EQ(av.modulate().a, 0.3) << "cooperative play shows masked players faintly";
    // The timer's handler is called directly, which ends the mask without stepping through its
    // whole duration.
    av._on_MaskTimer_timeout();
    EXPECT_EQ(av.isHidden, 0);
    EXPECT_DOUBLE_EQ(av.modulate().a, 1);
    ASSERT_EQ(queued(t.host, "mr").size(), 1u);
    EXPECT_EQ(rk::getText(queued(t.host, "mr")[0], "w"), ",-" + std::to_string(t.b.id));

    // One bubble at a time; the name plate hides under it.
    EXPECT_TRUE(av.newTextBox("hello", 2));
    EXPECT_FALSE(av.newTextBox("again", 2));
    EXPECT_FALSE(dynamic_cast<rk::CanvasItem*>(av.findChild("name"))->visible());

    t.host.client_pickup_item("tea", t.b.id);
    EXPECT_TRUE(av.teaMode);
    t.match.stepFor(10.2);
    EXPECT_FALSE(av.teaMode) << "the tea shield lasts 10 s";
    EXPECT_FALSE(av.part("tea")->visible());
}

}  // namespace
}  // namespace game
