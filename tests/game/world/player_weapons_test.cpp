// The real player's thrown weapons and crossbow in a real level scene: counts, cool-down and pose, the
// projectiles they make, their announcements on each machine, the molotov's fuse, and the ammunition label.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/convert.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "game/player/crossbow.h"
#include "world_fixture.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// Every armed player starts here, so the literal coordinates below follow from it: with the marker
// at offset (200, 0) a throw aims at (300, 100), which the announcements carry as q 300 and w 100.
constexpr rk::Vec2 kAt{100, 100};

// Sets up one armed player per test. Role 0 is offline, 1 the host and 2 a client; a twoPlayer
// value of 2 adds the second local player that player(2) returns.
struct ArmedFixture : WorldFixture {
    Player* p = nullptr;

    explicit ArmedFixture(int role = 0, int twoPlayer = 0) : WorldFixture(role, twoPlayer, true) {
        p = player();
        p->setPosition(kAt);
        p->weaponTarget->setPosition({200, 0});  // aimed 200 px to the right
        p->jR = {1, 0};
        // Sounds recorded while the scene was built are dropped, so a later sound check answers
        // for the test's own actions.
        shell.sounds.clear();
    }
    // Looks through the portal's direct children. Bricks, soup bowls, molotovs and flower bombs
    // all arrive as Brick and differ in objectType, so callers check that field. The pointers stay
    // owned by the scene and must not be kept across frames in which a projectile may be freed.
    std::vector<Brick*> thrown() const {
        std::vector<Brick*> out;
        for (std::size_t i = 0; i < portal()->childCount(); ++i) {
            if (auto* b = dynamic_cast<Brick*>(portal()->child(i))) out.push_back(b);
        }
        return out;
    }
    // A client asks the host through net.requests, while the host broadcasts through net.events.
    // The result is a copy, so it does not grow with later throws.
    std::vector<nlohmann::ordered_json> sent() const { return role() == 2 ? net.requests : net.events; }
    int role() const { return net.role; }
};

TEST(ThrownWeapons, ABrickSpendsOneAndFliesToTheMarker) {
    ArmedFixture f;
    f.p->ammoBricks = 10;
    // This offset moves the release point away from the player's centre: 100 + 10 and 100 - 5 give
    // the (110, 95) expected in originalLocation. The target is still measured from the player's
    // own position.
    f.p->SupportImage->setPosition({10, -5});
    // The throwing pose takes its direction from the head: "down_idle" here leads to "down_throw"
    // on the arms.
    f.p->Head->setAnimation("down_idle");
    throwBrick(*f.p);
    EXPECT_EQ(f.p->ammoBricks, 9);
    EXPECT_EQ(f.p->gunStatus, 1);
    EXPECT_NEAR(f.p->GunTimer->timeLeft(), 0.5, 1e-9);
    EXPECT_EQ(f.p->startAim, 0);
    EXPECT_FALSE(f.p->weaponTarget->visible());
    EXPECT_EQ(f.p->throwOverride, 1);
    EXPECT_EQ(f.p->Arms->animation(), "down_throw");
    const auto bricks = f.thrown();
    ASSERT_EQ(bricks.size(), 1u);
    Brick* b = bricks[0];
    EXPECT_EQ(b->objectType, "brick");
    EXPECT_EQ(b->targetPosition, (rk::Vec2{300, 100}));
    EXPECT_EQ(b->originalLocation, (rk::Vec2{110, 95}));
    EXPECT_EQ(b->whoThrew, 0);
    EXPECT_TRUE(f.p->hasCollisionExceptionWith(b));
    EXPECT_TRUE(f.sent().empty());  // offline nothing is announced

    // The pose ends with the arm animation; the cool-down with its timer.
    f.frames(40);
    EXPECT_EQ(f.p->throwOverride, 0);
    EXPECT_EQ(f.p->Arms->animation().find("throw"), std::string::npos);
    EXPECT_EQ(f.p->gunStatus, 0);
}

// The same throw carries a different thrower code on each machine: offline 0 for the first player
// and -2 for the second, -1 on the host, -2 on a client. Offline nothing is sent, and the brick
// keeps team 0 even though the player's team is 3.
TEST(ThrownWeapons, ThrowerCodesAndAnnouncementsByRole) {
    struct Case {
        int role, twoPlayer, which;
        AttackerCode code;
        const char* message;  // "" none
    } cases[] = {
        {0, 0, 1, 0, ""},
        {0, 2, 2, -2, ""},
        {1, 0, 1, -1, R"({"a":"tb","x":100,"y":100,"q":300,"w":100,"i":-1})"},
        {2, 0, 1, -2, R"({"ac":"t_b","x":100,"y":100,"q":300,"w":100})"},
    };
    for (const auto& c : cases) {
        ArmedFixture f(c.role, c.twoPlayer);
        Player* p = f.player(c.which);
        ASSERT_NE(p, nullptr);
        // The fractions show that announced coordinates are cut, not rounded: x 100.9 is sent as
        // 100, and the target 100.9 + 200 = 300.9 as 300.
        p->setPosition({100.9, 100.2});
        p->weaponTarget->setPosition({200, 0});
        p->team = 3;
        p->ammoBricks = 2;
        throwBrick(*p);
        const auto bricks = f.thrown();
        ASSERT_EQ(bricks.size(), 1u);
        EXPECT_EQ(bricks[0]->whoThrew, c.code) << c.role << "/" << c.which;
        EXPECT_EQ(bricks[0]->whatTeam, c.role == 0 ? 0 : 3);
        const auto sent = f.sent();
        if (*c.message) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].dump(), c.message);
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

TEST(ThrownWeapons, OneSoupIsThreeBurstsOfFourBowlsEachAnnounced) {
    ArmedFixture f(2);
    f.p->ammoSoups = 5;
    f.p->weaponTarget->setPosition({});  // the marker on the player: the base length is 20 px
    f.p->VulnTimer->start(1);             // bowls landing on the thrower do not push it away
    throwSoup(*f.p);
    // Twenty frames, a third of a second, cover all three bursts. One soup is spent for the whole
    // series, and soupCounter is back at 0 when the last burst is out.
    f.frames(20);
    EXPECT_EQ(f.p->ammoSoups, 4);
    EXPECT_EQ(f.p->soupCounter, 0);
    // Bowls flying back over the thrower may strike it and send their own reports; these are the throws.
    std::vector<nlohmann::ordered_json> throws;
    for (const auto& r : f.net.requests) {
        if (r["ac"] == "t_b") throws.push_back(r);
    }
    ASSERT_EQ(throws.size(), 12u);
    for (const auto& r : throws) {
        EXPECT_EQ(r["ac"], "t_b");
        // The v field tells the receiver which projectile a "t_b" request means: soup sends 1,
        // while the plain brick above sends no v at all.
        EXPECT_EQ(r["v"], 1);
        EXPECT_EQ(r["x"], 125);  // released 25 px out along the aim
    }
    int bowls = 0;
    for (std::size_t i = 0; i < f.portal()->childCount(); ++i) {
        auto* b = dynamic_cast<Brick*>(f.portal()->child(i));
        if (!b) continue;
        ++bowls;
        EXPECT_EQ(b->objectType, "soup");
        // With a base length of 20 px the scattered bowls may land at most 60 px from the thrower;
        // the tiny margin absorbs floating-point error.
        EXPECT_LE(b->targetPosition.distanceTo(kAt), 60 + 1e-9);
        EXPECT_FALSE(f.p->hasCollisionExceptionWith(b));  // the thrower does not ignore its bowls
    }
    EXPECT_EQ(bowls, 12);
}

TEST(ThrownWeapons, AMolotovHeldTooLongDropsAtTheThrowersFeet) {
    ArmedFixture f(1);
    f.p->ammoMolotov = 3;
    // Starting the timer directly stands in for holding the molotov. No throw function is called
    // in this test, so the drop must come from the timer running out.
    f.p->MolotovTimer->start(2);
    // 119 frames are 1.98 s, just short of the 2 s fuse; three more bring it to 2.03 s.
    f.frames(119);
    EXPECT_TRUE(f.thrown().empty());
    f.frames(3);
    const auto molotovs = f.thrown();
    ASSERT_EQ(molotovs.size(), 1u);
    EXPECT_EQ(molotovs[0]->objectType, "molotov");
    // The target lies 0.01 px below the thrower. Cut to whole pixels it becomes (100, 100), which
    // is what the announcement carries.
    EXPECT_EQ(molotovs[0]->targetPosition, (kAt + rk::Vec2{0, 0.01}));
    EXPECT_EQ(f.p->ammoMolotov, 2);
    ASSERT_EQ(f.net.events.size(), 1u);
    // The announcement carries where it really lands.
    EXPECT_EQ(f.net.events[0].dump(), R"({"a":"tm","x":100,"y":100,"q":100,"w":100,"i":-1})");
}

TEST(ThrownWeapons, AFlowerBombIsAnnouncedAsAFlowerBomb) {
    ArmedFixture f(1);
    f.p->ammoFlowers = 4;
    // The flower bomb uses the same fuse timer as the molotov, so launching must stop it; left
    // running, it would still expire after the bomb had gone.
    f.p->MolotovTimer->start(2);
    launchFlowerbomb(*f.p);
    EXPECT_TRUE(f.p->MolotovTimer->isStopped());
    EXPECT_EQ(f.p->ammoFlowers, 3);
    ASSERT_EQ(f.thrown().size(), 1u);
    EXPECT_EQ(f.thrown()[0]->objectType, "flowerbomb");
    // A flower bomb travels as "tb" with v 2, not as the molotov's "tm".
    EXPECT_EQ(f.net.events[0].dump(), R"({"a":"tb","v":2,"x":100,"y":100,"q":300,"w":100,"i":-1})");
}

TEST(Crossbow, AVolleyFansThreeBoltsAt300PxPerSecond) {
    ArmedFixture f(1);
    f.p->ammoCrossbow = 1;
    fireCrossbow(*f.p, 0);
    const auto bolts = f.probes("Mask");
    ASSERT_EQ(bolts.size(), 3u);
    // The bolts appear in this order: centre first, then 15 degrees to either side. For the second
    // one the expected velocity is 300 * (cos 15, sin 15), about (289.8, 77.6).
    const double angles[] = {0, 15, -15};
    for (int i = 0; i < 3; ++i) {
        const SceneProbe* b = bolts[static_cast<std::size_t>(i)];
        const rk::Vec2 d = rk::fromAngleDegrees(angles[i]);
        EXPECT_NEAR(b->velocity.x, d.x * 300, 1e-9);
        EXPECT_NEAR(b->velocity.y, d.y * 300, 1e-9);
        EXPECT_NEAR(b->rotationDegrees(), angles[i], 1e-9);
        EXPECT_NEAR(b->position().distanceTo(kAt), 25, 1e-9);
        EXPECT_EQ(b->shooter, 1);
        // Outside laser mode a bolt has no team colour and carries -1.
        EXPECT_EQ(b->colour, -1);
    }
    EXPECT_GT(bolts[1]->velocity.y, 0);  // +15 points slightly down
    EXPECT_TRUE(f.heard("shoot_crossbow"));
    EXPECT_EQ(f.p->gunStatus, 1);
    EXPECT_NEAR(f.p->GunTimer->timeLeft(), 0.3, 1e-9);
    ASSERT_EQ(f.net.events.size(), 1u);
    EXPECT_EQ(f.net.events[0].dump(), R"({"a":"shoot","w":"cross","x":100,"y":100,"z":0,"i":1})");
}

TEST(Crossbow, LaserModeColoursByTeamAndFlashes) {
    ArmedFixture f(1);
    f.p->ammoCrossbow = 1;
    // Mode 2 is the laser mode. It changes the sound, starts the bolts 50 px out instead of 25,
    // and gives them the player's team as colour.
    f.net.mode = 2;
    f.p->team = 3;
    fireCrossbow(*f.p, 0);
    auto bolts = f.probes("Mask");
    ASSERT_EQ(bolts.size(), 3u);
    for (const SceneProbe* b : bolts) {
        EXPECT_NEAR(b->position().distanceTo(kAt), 50, 1e-9);
        EXPECT_EQ(b->colour, 3);
    }
    EXPECT_TRUE(f.heard("lasertag"));
    EXPECT_TRUE(f.p->LaserFlash->visible());
    EXPECT_EQ(f.p->LaserFlash->animation(), "1");
    EXPECT_EQ(f.p->LaserFlash->position(), (rk::Vec2{110, 0}));
    // The flash plays "1", then "2" fading out, then hides.
    f.frames(30);
    EXPECT_FALSE(f.p->LaserFlash->visible());

    // A tap volley flies along the facing; its centre bolt starts 25 px out, the side bolts 50.
    for (SceneProbe* b : bolts) b->queueFree();
    f.frames(1);
    // The facing now points down while jR was set to the right, so a centre bolt flying straight
    // down shows that the tap follows gunRotation.
    f.p->gunRotation = 90;
    rapidFire(*f.p);
    bolts = f.probes("Mask");
    ASSERT_EQ(bolts.size(), 3u);
    EXPECT_NEAR(bolts[0]->position().distanceTo(kAt), 25, 1e-9);
    EXPECT_NEAR(bolts[0]->velocity.y, 300, 1e-9);
    EXPECT_NEAR(bolts[1]->position().distanceTo(kAt), 50, 1e-9);
    // The tap announces the angle its bolts fly.
    EXPECT_EQ(f.net.events.back()["z"], 90);
}

// Both ways of firing must stop before any side effect: no bolts, no request to the host, and no
// cool-down started.
TEST(Crossbow, WithoutTheCrossbowNothingFires) {
    ArmedFixture f(2);
    f.p->ammoCrossbow = 0;
    fireCrossbow(*f.p, 0);
    rapidFire(*f.p);
    EXPECT_TRUE(f.probes("Mask").empty());
    EXPECT_TRUE(f.net.requests.empty());
    EXPECT_EQ(f.p->gunStatus, 0);
}

TEST(AmmoDisplay, LabelFollowsTheEquippedWeapon) {
    ArmedFixture f;
    rk::Label* label = f.level->ammoLabel(1);
    ASSERT_NE(label, nullptr);
    f.p->weaponEquipped = kWeaponBricks;
    f.p->ammoBricks = 7;
    updateAmmo(*f.p);
    EXPECT_EQ(label->text(), "7");
    // hasWendal replaces the brick count with "Unlimited", although ammoBricks is still 7.
    f.p->hasWendal = true;
    updateAmmo(*f.p);
    EXPECT_EQ(label->text(), "Unlimited");
    f.p->weaponEquipped = kWeaponMaskGun;
    updateAmmo(*f.p);
    EXPECT_EQ(label->text(), "Unlimited");  // other weapons leave the label as it was
    // hasWendal is still set here, yet the label shows the real count of 0: the unlimited supply
    // does not extend to molotovs. The same update also raises weaponChanged from 0 to 1.
    f.p->weaponEquipped = kWeaponMolotov;
    f.p->ammoMolotov = 0;
    f.p->weaponChanged = 0;
    updateAmmo(*f.p);
    EXPECT_EQ(label->text(), "0");
    EXPECT_EQ(f.p->weaponChanged, 1);

    // Two players: each player's own half, flower bombs included.
    ArmedFixture two(0, 2);
    Player* p2 = two.player(2);
    p2->weaponEquipped = kWeaponFlowerBomb;
    p2->ammoFlowers = 12;
    updateAmmo(*p2);
    rk::Label* half = two.level->ammoLabel(2);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->text(), "12");
}

}  // namespace
}  // namespace game::testing
