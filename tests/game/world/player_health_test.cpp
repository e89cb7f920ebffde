// The real player's health and death in a real level scene on the fixed step: the clamp, the death branch, the
// death states with their tick and countdown, the comrade takeover and the game over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/loader/loaded_objects.h"
#include "game/level/level_widgets.h"
#include "world_fixture.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// A comrade the downed player can walk to and take over.
class TestComrade : public rk::StaticBody2D, public ShotFacts, public TakeoverComrade {
public:
    TestComrade(int type, double health) : rk::StaticBody2D("NPC_comrade"), type_(type), health_(health) {
        emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{10});
    }
    // These count the calls to holdForTakeover() and becomePlayer(), so a test can check that each
    // came once and in which phase.
    int held = 0, waits = 0;
    int shotEnemyType() const override { return type_; }
    double shotFacing() const override { return 0; }
    int shotTeam() const override { return 0; }
    bool shotStanding() const override { return true; }
    int shotWeapon() const override { return 0; }
    bool shotShieldUp() const override { return false; }
    double shotShieldAngle() const override { return 0; }
    // The answers from here on describe a comrade fit to be taken over: activated and no longer
    // appearing. Tests vary only its type and health.
    int comradeMovementMode() const override { return 1; }
    bool comradeActivated() const override { return true; }
    bool comradeAppearing() const override { return false; }
    double comradeHealth() const override { return health_; }
    double comradeMaxHealth() const override { return 100; }
    void holdForTakeover(Player&) override { ++held; }
    // Nothing is freed here, so the comrade's removal after a takeover has to come from the code
    // that calls this.
    void becomePlayer() override { ++waits; }

private:
    int type_;
    double health_;
};

struct DeathFixture : WorldFixture {
    Player* p = nullptr;
    std::vector<std::string> lines;

    // A role of 0 is offline, 1 the host and 2 a client. A twoPlayer value of 2 adds a second
    // local player.
    explicit DeathFixture(int role = 0, int twoPlayer = 0) : WorldFixture(role, twoPlayer, true) {
        p = player();
        // A fixed, round spot lets the tests give a comrade's distance as a plain x offset.
        p->setPosition({1000, 1000});
        rk::setLogSink([this](std::string_view text, bool) { lines.emplace_back(text); });
    }
    // The sink captures this fixture, so it is removed before the list of lines goes away.
    // Otherwise a later log line would write into a destroyed object.
    ~DeathFixture() { rk::setLogSink({}); }

    // The portal owns the comrade. A takeover frees it, so a test that looks at it afterwards
    // needs a NodeRef.
    TestComrade* comrade(rk::Vec2 at, int type = -1, double health = 50) {
        auto* c = portal()->addChild(std::make_unique<TestComrade>(type, health));
        c->setPosition(at);
        level->registry.add(c->instanceId(), type);
        return c;
    }
    // Ends at -5 whatever the health was: from 100 the change is -105. It goes through
    // updateHealth(), so the death branch runs as it would after a hit.
    void kill(Player& who) { who.updateHealth(-who.health - 5); }
    // Both the level's state and the visible panel are required, so neither alone passes for a
    // game over.
    bool gameOverShown() const {
        auto* scores = dynamic_cast<rk::CanvasItem*>(level->getNodeOrNull("HighScores"));
        return level->alreadyOnScreen == 3 && scores && scores->visible();
    }
};

TEST(PlayerHealth, ClampRule) {
    // A gain stops at 100 on foot: 60 + 50 gives 100. In a cart it does not, so 1500 + 20 gives
    // 1520. A loss does not pull a larger value down to 100: 999999 - 40 stays 999959.
    struct Case {
        double start, change;
        int cart;
        double expected;
    } cases[] = {
        {100, 50, 0, 100}, {60, 50, 0, 100}, {30, 50, 0, 80}, {-30, 8900, 0, 100},
        {999999, -40, 0, 999959}, {3200, -40, kTank, 3160}, {1500, 20, kCybersuck, 1520}, {100, -40, 0, 60},
    };
    for (const auto& c : cases) {
        // A new level for each case keeps one case's health and cart out of the next.
        DeathFixture f;
        f.p->health = c.start;
        f.p->isCart = c.cart;
        f.p->updateHealth(c.change);
        EXPECT_DOUBLE_EQ(f.p->health, c.expected) << c.start << " + " << c.change;
    }
}

TEST(PlayerDeath, OfflineWithNoComradeInReachTheGameIsOverASecondLater) {
    DeathFixture f;
    f.comrade({1000 + 600, 1000});  // beyond the reach of about 529 px
    f.p->gotHit("brick", HitSource{});
    f.p->gotHit("brick", HitSource{});
    // With nobody to walk to, the player is out at once and skips the waiting state; only the
    // game-over panel is delayed.
    EXPECT_EQ(f.p->isDead, kOut);
    EXPECT_FALSE(f.p->Head->visible());
    // 59 frames are just short of a second, and the two that follow just past it, so the panel
    // must come up between them.
    f.frames(59);
    EXPECT_FALSE(f.gameOverShown());
    f.frames(2);
    EXPECT_TRUE(f.gameOverShown());
    EXPECT_TRUE(f.tree.isPaused());
}

TEST(PlayerDeath, OfflineTheBodyWalksToTheNearestComradeAndTakesItOver) {
    // The two comrade types differ in what the player holds afterwards: -2 brings a shield, -1 the
    // mask gun.
    for (int type : {-1, -2}) {
        DeathFixture f;
        f.p->ammoBricks = 3;
        TestComrade* far = f.comrade({1000 + 500, 1000}, type, 50);
        // This one is in reach too and healthier, but 20 px further away, so distance must decide.
        f.comrade({1000 + 520, 1000}, -1, 80);
        // The comrade is freed by the takeover. The NodeRef shows that, and its id can still be
        // looked up in the registry.
        rk::NodeRef<TestComrade> chosen(far);
        f.kill(*f.p);
        EXPECT_EQ(f.p->isDead, kDownWaiting);
        EXPECT_EQ(f.p->comradeID, static_cast<std::int64_t>(far->instanceId()));
        EXPECT_EQ(far->held, 1);
        // The body waits for a second before it sets off, and becomePlayer() is called by then.
        f.frames(61);
        EXPECT_EQ(f.p->isDead, kWalkingToComrade);
        EXPECT_EQ(far->waits, 1);
        f.frames(60);
        // Half the walking speed: about 50 px in a second.
        EXPECT_NEAR(f.p->position().x, 1050, 3);
        f.frames(125);
        // Placed on the comrade after 3 s of walking, and taken over.
        EXPECT_EQ(f.p->isDead, kAlive) << type;
        // At 50 px a second, three seconds of walking cover only about 150 of the 500 px. Standing
        // exactly on the comrade shows that the body was placed there.
        EXPECT_EQ(f.p->position(), (rk::Vec2{1500, 1000}));
        // The player goes on with the comrade's health of 50, not with a full 100.
        EXPECT_DOUBLE_EQ(f.p->health, 50);
        EXPECT_EQ(f.p->statsComradesLost, 1);
        EXPECT_EQ(f.p->weaponEquipped, type == -2 ? kWeaponShield : kWeaponMaskGun);
        if (type == -2) {
            EXPECT_EQ(f.p->ammoAntifaShields, 1);
        }
        EXPECT_FALSE(f.p->VulnTimer->isStopped());
        EXPECT_FALSE(f.level->registry.contains(chosen.id()));
        // The registry entry is gone already, but the node itself needs one more frame.
        f.frames(1);
        EXPECT_FALSE(chosen);
        EXPECT_FALSE(f.gameOverShown());
    }
}

TEST(PlayerDeath, TwoPlayersTheFallenOnePollsNearItsPartnerUntilBothAreOut) {
    DeathFixture f(0, 2);
    Player* two = f.player(2);
    ASSERT_NE(two, nullptr);
    // The partner is 2000 px away, far out of the fallen player's own reach.
    two->setPosition({3000, 1000});
    f.kill(*f.p);
    EXPECT_EQ(f.p->isDead, kOut);
    // Three polls of a second each find nobody, and the living partner holds off the game over.
    f.frames(61 * 3);
    EXPECT_EQ(f.p->isDead, kOut);  // still polling
    // A comrade turns up beside player 2: player 1 comes back through it.
    f.comrade({3100, 1000});
    // The comrade is 100 px from player 2 but 2100 from the body, so it can only be found by
    // searching around the partner.
    f.frames(61);
    EXPECT_EQ(f.p->isDead, kWalkingToComrade);
    f.frames(60 * 4);
    EXPECT_EQ(f.p->isDead, kAlive);

    // The only comrade has been used up, so this time neither player has anyone left to come back
    // through.
    f.kill(*f.p);
    f.kill(*two);
    EXPECT_EQ(two->isDead, kOut);
    f.frames(62);
    EXPECT_TRUE(f.gameOverShown());
}

TEST(PlayerDeath, HostCountsDownAndRespawnsAtTheStartPoint) {
    DeathFixture f(1);
    f.level->startPosition = rk::Vec2{300, 400};
    f.p->lastKilledBy = "rival";
    f.kill(*f.p);
    EXPECT_EQ(f.p->isDead, kHostRespawnCountdown);
    ASSERT_FALSE(f.net.events.empty());
    // The reported spot is the start point, where the player will return, not the place of death
    // at 1000, 1000.
    EXPECT_EQ(f.net.events.back().dump(), R"({"a":"pd","i":1,"x":300,"y":400})");
    // Five seconds after the death: 5, 4, 3, 2, 1 on the level's banner, then back.
    std::vector<std::string> countdown;
    // Notes each new countdown text once. Other messages and an empty banner are passed over, so
    // the list holds just the texts in order.
    const auto note = [&] {
        auto* m = dynamic_cast<Message*>(f.level->newMsg.get());
        if (!m || m->theMessage.find("Respawning") == std::string::npos) return;
        if (countdown.empty() || countdown.back() != m->theMessage) countdown.push_back(m->theMessage);
    };
    note();
    // 295 frames end just before the five seconds are up and the ten after them go just past,
    // which pins the return to around frame 300.
    for (int i = 0; i < 295; ++i) {
        f.frames(1);
        note();
    }
    EXPECT_EQ(f.p->isDead, kHostRespawnCountdown);
    for (int i = 0; i < 10; ++i) {
        f.frames(1);
        note();
    }
    EXPECT_EQ(f.p->isDead, kAlive);
    EXPECT_EQ(f.p->position(), (rk::Vec2{300, 400}));
    EXPECT_DOUBLE_EQ(f.p->health, 100);
    EXPECT_FALSE(f.p->VulnTimer->isStopped());
    // The first text is the general one; the killer's name appears from the second on.
    EXPECT_THAT(countdown, ElementsAre("Comrade Down!\nRespawning in 5", "Defeated by rival\nRespawning in 4",
                                       "Defeated by rival\nRespawning in 3", "Defeated by rival\nRespawning in 2",
                                       "Defeated by rival\nRespawning in 1"));
    // The name is used up by this death, so it cannot show in the countdown of a later one.
    EXPECT_TRUE(f.p->lastKilledBy.empty());
}

TEST(PlayerDeath, DyingInTheTankLeavesItsShellAndABlast) {
    DeathFixture f(1);
    f.p->becomeTank("11", "6");
    ASSERT_EQ(f.p->isCart, kTank);
    f.kill(*f.p);
    EXPECT_EQ(f.p->isCart, 0);
    EXPECT_FALSE(f.p->Cart->visible());
    ASSERT_EQ(f.probes("Shell").size(), 1u);
    EXPECT_EQ(f.probes("Shell")[0]->setup, "tank 11 11");
    // The shell is there at once, while the blast is looked for only after another frame.
    f.frames(1);
    ASSERT_EQ(f.probes("ExplosionBigger").size(), 1u);
    EXPECT_EQ(f.probes("ExplosionBigger")[0]->setup, "60 -1");
}

TEST(PlayerDeath, TheKitIsScatteredAndTheCountsKept) {
    DeathFixture f(1);
    f.p->defaultAmmo();  // online: all zero
    f.p->hasWendal = true;
    // The amount does not matter for what is dropped: this huge count still leaves one bricks
    // item.
    f.p->ammoBricks = 999999999;
    f.p->ammoAntifaShields = 3;
    f.kill(*f.p);
    f.frames(1);
    std::vector<std::string> kinds;
    for (std::size_t i = 0; i < f.portal()->childCount(); ++i) {
        auto* prop = dynamic_cast<LoadedProp*>(f.portal()->child(i));
        if (prop && f.portal()->child(i)->name().starts_with("Item_")) kinds.push_back(prop->propFields().itemType);
    }
    EXPECT_THAT(kinds, ElementsAre("mittens", "bricks", "legionshield"));
    // The Wendal flag is cleared when its mittens drop, while the brick count stays as it was.
    EXPECT_FALSE(f.p->hasWendal);
    EXPECT_EQ(f.p->ammoBricks, 999999999);
    // Each of the three dropped items must have its own "ci" event.
    int announced = 0;
    for (const auto& e : f.net.events) announced += e["a"] == "ci" ? 1 : 0;
    EXPECT_EQ(announced, 3);
}

TEST(PlayerDeath, NotOnAClientNorWhileTheLevelIsComplete) {
    DeathFixture client(2);
    client.kill(*client.p);
    EXPECT_EQ(client.p->isDead, kAlive);
    // The loss itself does go through on a client; only the change to a death state is held back.
    EXPECT_LT(client.p->health, 0);

    DeathFixture done;
    // Showing the "complete" panel is enough to mark the level as finished, and the same kill then
    // leaves the player alive.
    dynamic_cast<rk::CanvasItem*>(done.level->getNodeOrNull("complete"))->show();
    done.kill(*done.p);
    EXPECT_EQ(done.p->isDead, kAlive);
}

}  // namespace
}  // namespace game::testing
