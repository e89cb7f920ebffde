// The real player taking hits in a real level scene: the table of kinds, the vehicle filters, the riot truck's
// shield, hand shields, the windows in which hits are ignored, and the flash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "world_fixture.h"

namespace game::testing {
namespace {

constexpr rk::Vec2 kAt{100, 100};

struct HitFixture : WorldFixture {
    Player* p = nullptr;
    rk::Node2D* attacker = nullptr;

    explicit HitFixture(int role = 0) : WorldFixture(role, 0, true) {
        p = player();
        p->setPosition(kAt);
        // Attacks come from the player's left unless a test moves the attacker.
        attacker = portal()->emplaceChild<rk::Node2D>("attacker");
        attacker->setPosition(kAt - rk::Vec2{40, 0});
        shell.sounds.clear();
    }
    void hit(std::string_view kind) { p->gotHit(kind, HitSource{attacker}); }
    // The player faces the attacker (180 degrees) or turns its back (0).
    void face(double degrees) { p->gunRotation = degrees; }
};

TEST(PlayerHits, TableOfKindsOnFoot) {
    struct Case {
        const char* kind;
        double loss;
        const char* sound;  // "" none
        double push;        // the push timer's period, 0 none
    } cases[] = {
        {"explode", 80, "", 0.1},   {"stun", 20, "", 0.1},        {"car", 20, "hurt", 0.1},
        {"punch", 20, "hurt", 0.1}, {"brick", 50, "hurt", 0.1},   {"lasertag", 50, "hurt", 0.1},
        {"bullet", 40, "hurt", 0.1}, {"laser", 25, "hurt", 0.1},  {"watercannon", 0, "", 0.07},
        {"pepperspray", 10, "", 0}, {"riottruck", 0, "", 0.07},   {"1776", 20, "hurt", 0.1},
        {"exla", 0, "", 0},         {"wclw", 0, "", 0},           {"bite", 0, "", 0},
        {"shield", 0, "", 0},       {"gas", 0, "", 0},
    };
    for (const auto& c : cases) {
        HitFixture f;
        f.hit(c.kind);
        EXPECT_DOUBLE_EQ(f.p->health, 100 - c.loss) << c.kind;
        EXPECT_EQ(f.heard("hurt"), std::string_view(c.sound) == "hurt") << c.kind;
        EXPECT_EQ(!f.p->PushTimer->isStopped(), c.push > 0) << c.kind;
        if (c.push > 0) {
            EXPECT_NEAR(f.p->PushTimer->timeLeft(), c.push, 1e-9) << c.kind;
        }
    }
}

TEST(PlayerHits, PushRunsAwayFromTheAttackerAndEndsWithItsTimer) {
    HitFixture f;
    f.hit("brick");
    EXPECT_EQ(f.p->setDirection, (rk::Vec2{200, 0}));
    f.frames(6);
    // A 0.1 s push on foot moves the player 20 px.
    EXPECT_NEAR(f.p->position().x, kAt.x + 20, 3.5);
    EXPECT_TRUE(f.p->PushTimer->isStopped());

    // A temporary attacker at the player's own spot: no push, the damage still counts.
    HitFixture g;
    g.p->gotHit("brick", HitSource{}, kAt);
    EXPECT_EQ(g.p->setDirection, rk::Vec2{});
    EXPECT_DOUBLE_EQ(g.p->health, 50);

    // A bare attacker code: the player only stops.
    HitFixture h;
    h.p->gotHit("punch", HitSource{nullptr, 35});
    EXPECT_EQ(h.p->setDirection, rk::Vec2{});
    EXPECT_DOUBLE_EQ(h.p->health, 80);
}

TEST(PlayerHits, ExplosionsBurnAndStunsHoldThePlayer) {
    HitFixture f(1);
    f.p->health = 10000;  // out of the clamp band, so both hits leave it standing
    f.hit("explode");
    EXPECT_TRUE(f.p->findChildAs<rk::CanvasItem>("fire")->visible());
    EXPECT_NEAR(f.p->timer("FireTimer")->timeLeft(), 1.0, 1e-9);
    f.hit("stun");  // later hits of the same frame still count
    EXPECT_EQ(f.p->isStunned, 1);
    EXPECT_NEAR(f.p->timer("FireTimer")->timeLeft(), 1.8, 1e-9);
    EXPECT_FALSE(f.p->timer("VulnTimerFlash")->isStopped());
    ASSERT_EQ(f.net.events.size(), 2u);
    EXPECT_EQ(f.net.events[0].dump(), R"({"a":"gs","w":"explode","x":0,"y":0,"i":1})");
    EXPECT_EQ(f.net.events[1]["w"], "stun");
    // Both end with the fire timer, 1.8 s after the stun.
    f.frames(100);
    EXPECT_EQ(f.p->isStunned, 1);
    f.frames(12);
    EXPECT_EQ(f.p->isStunned, 0);
    EXPECT_FALSE(f.p->findChildAs<rk::CanvasItem>("fire")->visible());
    EXPECT_TRUE(f.p->timer("VulnTimerFlash")->isStopped());
    EXPECT_TRUE(f.p->Head->visible());
}

TEST(PlayerHits, ArmouredVehiclesTakeOnlySomeKinds) {
    for (int cart : {kTank, kCybersuck}) {
        HitFixture f;
        f.p->isCart = cart;
        f.p->health = 3200;
        for (const char* ignored : {"punch", "car", "stun", "pepperspray", "riottruck", "watercannon"}) f.hit(ignored);
        EXPECT_DOUBLE_EQ(f.p->health, 3200) << cart;
        f.hit("bullet");
        EXPECT_DOUBLE_EQ(f.p->health, 3160) << cart;  // no clamp while driving these
    }
}

TEST(PlayerHits, RiotTruckShieldTakesFrontalHitsUntilItBreaks) {
    HitFixture f(1);
    f.p->isCart = kRiotTruck;
    f.p->hasRiotTruckShield = 1;
    f.p->hasRiotTruckShieldHealth = 300;
    f.p->RiotTruckShield->setAnimation("13");
    f.face(180);
    f.hit("bullet");
    EXPECT_DOUBLE_EQ(f.p->health, 100);
    EXPECT_EQ(f.p->hasRiotTruckShieldHealth, 250);
    EXPECT_TRUE(f.heard("shieldclash"));
    f.hit("laser");
    EXPECT_EQ(f.p->hasRiotTruckShieldHealth, 250);
    for (int i = 0; i < 5; ++i) f.hit("bullet");
    EXPECT_EQ(f.p->hasRiotTruckShield, 0);
    EXPECT_TRUE(f.heard("windowbreak"));
    EXPECT_EQ(f.probes("shard").size(), 60u);
    EXPECT_EQ(f.net.events.back().dump(), R"({"a":"rt","t":7,"i":1})");
    EXPECT_DOUBLE_EQ(f.p->health, 100);
    f.shell.sounds.clear();
    f.hit("bullet");
    EXPECT_DOUBLE_EQ(f.p->health, 60);
    EXPECT_TRUE(f.heard("shieldclash"));

    // From behind a laser becomes a punch.
    HitFixture g;
    g.p->isCart = kRiotTruck;
    g.p->hasRiotTruckShield = 1;
    g.p->hasRiotTruckShieldHealth = 300;
    g.face(0);
    g.hit("laser");
    EXPECT_DOUBLE_EQ(g.p->health, 80);
    EXPECT_EQ(g.p->hasRiotTruckShieldHealth, 300);
}

TEST(PlayerHits, HandShieldsTurnChargesAndBumpsAside) {
    HitFixture f;
    f.p->weaponEquipped = kWeaponShield;
    f.face(180);
    f.hit("1776");
    f.hit("shield");
    EXPECT_DOUBLE_EQ(f.p->health, 100);
    EXPECT_EQ(std::count(f.shell.sounds.begin(), f.shell.sounds.end(), "shieldclash"), 2);
    f.face(0);
    f.hit("1776");
    EXPECT_DOUBLE_EQ(f.p->health, 80);
}

TEST(PlayerHits, ASecondChargeDuringThePushIsIgnored) {
    HitFixture f;
    f.hit("1776");
    f.hit("1776");
    EXPECT_DOUBLE_EQ(f.p->health, 80);
    f.frames(7);
    f.hit("1776");
    EXPECT_DOUBLE_EQ(f.p->health, 60);
}

TEST(PlayerHits, IgnoredWhileDeadUnderTheAuraOrInvulnerable) {
    HitFixture dead, tea, vuln;
    dead.p->isDead = kDownWaiting;
    tea.p->teaMode = true;
    vuln.p->VulnTimer->start(1);
    for (HitFixture* f : {&dead, &tea, &vuln}) {
        f->hit("explode");
        EXPECT_DOUBLE_EQ(f->p->health, 100);
        EXPECT_TRUE(f->p->PushTimer->isStopped());
        EXPECT_TRUE(f->shell.sounds.empty());
    }
}

TEST(PlayerHits, GasMaskAndCheatProtect) {
    HitFixture mask;
    mask.p->haveGasmask = 1;
    mask.hit("pepperspray");
    EXPECT_DOUBLE_EQ(mask.p->health, 100);
    EXPECT_EQ(mask.p->Head->modulate(), (rk::Color{1, 1, 1, 1}));

    HitFixture cheat;
    cheat.level->enteredPasswordReal = 1;
    cheat.hit("bullet");
    EXPECT_DOUBLE_EQ(cheat.p->health, 100);
    EXPECT_FALSE(cheat.heard("hurt"));
    cheat.hit("explode");
    EXPECT_DOUBLE_EQ(cheat.p->health, 20);
}

TEST(PlayerHits, FlashGlaresRedOrFadesBack) {
    HitFixture f;
    f.hit("punch");
    f.frames(1);
    EXPECT_GT(f.p->Head->modulate().r, 5);
    f.frames(14);
    EXPECT_EQ(f.p->Head->modulate(), (rk::Color{1, 1, 1, 1}));

    // Yellow after 0.2 s, back to plain 0.2 s later.
    HitFixture g;
    g.hit("pepperspray");
    double peak = 0;
    for (int i = 0; i < 30; ++i) {
        g.frames(1);
        peak = std::max(peak, g.p->Legs->modulate().g);
    }
    EXPECT_NEAR(peak, 10, 1e-6);
    EXPECT_NEAR(g.p->Legs->modulate().g, 1, 1e-6);
}

}  // namespace
}  // namespace game::testing
