// The tree ripper: choosing the nearest standing tree, giving up on one it cannot reach, sawing it with the arm
// and the blade, chips only on screen, flowers and stuns, the flower bomb that stops a cut, and who the blade hurts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_stream_player.h"
#include "engine/physics/area_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/machines_fixture.h"

namespace game::testing {
namespace {

// Enemy links that also count the wood chips.
struct ChipLinks : RecordingLinks {
    // Counts just the "tree" shards and does not pass them on, so no shard is made by this
    // override.
    int chips = 0;
    void shard(Enemy&, std::string_view rockType, rk::Vec2) override { chips += rockType == "tree"; }
};

// `more` runs after the default setting, so a test can change it as well as add to it.
Enemy* ripper(MachineFixture& f, rk::Vec2 at, const std::function<void(Enemy&)>& more = {}) {
    return f.spawn("EnemyRipper", at, [&](Enemy& u) {
        u.processRegardless = 1;
        if (more) more(u);
    });
}

rk::AnimatedSprite* arm(Enemy& r) { return r.findChildAs<rk::AnimatedSprite>("arm"); }
// The blade's shape hangs below the arm and therefore turns with it. Null comes back if any link
// of the chain is absent.
rk::CollisionShape2D* blade(Enemy& r) {
    auto* area = arm(r) ? arm(r)->findChildAs<rk::Area2D>("bullet") : nullptr;
    return area ? area->findChildAs<rk::CollisionShape2D>("CollisionShape2D") : nullptr;
}

TEST(MachinesRipper, SawsTheNearestTreeUntilItFallsThenMovesOn) {
    // Both sides are run as mirror images, since the drive, the arm's angle and `attackedFrom` all
    // take their sign from the side of the tree.
    for (const bool west : {false, true}) {
        SCOPED_TRACE(west);
        // Declared before the fixture so that it is destroyed after it: the fixture's destructor
        // still frees units that may call these links.
        ChipLinks chips;
        MachineFixture f;
        f.chooseLinks(chips);
        f.net.role = 1;
        f.player1()->setPosition({0, -300});
        const double side = west ? -1 : 1;
        Tree* near = f.plant({side * 150, 0});
        Tree* far = f.plant({-side * 400, 0});
        Enemy* r = ripper(f, {0, 0});
        f.frames(2);
        EXPECT_EQ(r->movementMode, 159);
        EXPECT_EQ(r->ripperTree.get(), near);
        // The full speed goes into x, toward the tree at 150 px and away from the one at 400 px.
        EXPECT_NEAR(r->direction.x, side * r->enemySpeed, 1e-6);
        int frames = 0;
        while (r->movementMode != 161 && frames++ < 300) f.frames(1);
        ASSERT_EQ(r->movementMode, 161);
        const auto started = f.events("rp");
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0]["w"], 1);
        // The sign follows the side: +90 for a tree to the east and -90 for one to the west.
        EXPECT_EQ(started[0]["f"], side * 90) << "the arm swings to its facing side";
        EXPECT_EQ(started[0]["e"], static_cast<std::int64_t>(near->instanceId()));
        // The event carries the ripper's number, which is what follows the first six characters of
        // its name.
        EXPECT_EQ(started[0]["i"].get<std::int64_t>(), std::stoll(r->name().substr(6)));
        // The blade is live before the arm has finished its swing, so at 0.35 s it can already
        // hurt while the tree is not yet being sawn. By 0.75 s the arm is in place and the tree
        // counts one cutter.
        f.run(0.35);
        EXPECT_FALSE(blade(*r)->disabled()) << "live 0.3 s into the cut";
        EXPECT_EQ(near->status, 0) << "the arm is still swinging";
        f.run(0.4);
        ASSERT_EQ(near->status, 1) << "one cutter at work";
        EXPECT_EQ(near->attackedFrom, west ? -1 : 1) << "the side the tree stands on";
        EXPECT_NEAR(arm(*r)->rotationDegrees(), side * 90, 1e-6);
        f.run(1);
        EXPECT_GT(chips.chips, 0);
        // Felled: the cut stops, the arm swings back and the other tree is next.
        const std::uint64_t nearId = near->instanceId();
        // A negative status means felled. The cap is six seconds of frames, so a cut that does not
        // finish fails below instead of hanging.
        int frames2 = 0;
        while (near->status >= 0 && frames2++ < 60 * 6) f.frames(1);
        ASSERT_LT(near->status, 0) << "sawn through";
        f.frames(2);
        ASSERT_TRUE(f.alive(nearId));
        EXPECT_LT(near->status, 0) << "it stays felled";
        EXPECT_EQ(r->movementMode, 159);
        EXPECT_EQ(r->ripperTree.get(), far);
        // The last event must be the stop, code 2, and not another start: the ripper is still on
        // its way to the far tree.
        EXPECT_EQ(f.events("rp").back()["w"], 2);
        // The arm needs time to swing back, so its angle and the blade are read 0.8 s later.
        f.run(0.8);
        EXPECT_NEAR(arm(*r)->rotationDegrees(), 0, 1e-6);
        EXPECT_TRUE(blade(*r)->disabled());
    }
}

// A pile of trees (a flower bomb's landing) holds none of its neighbours in the rip areas; a ripper driving into
// the pile is what the areas report, and it starts its cut.
TEST(MachinesRipper, RipAreasSeeOnlyRippersNotTheTreesAroundThem) {
    MachineFixture f;
    f.net.role = 1;
    f.player1()->setPosition({0, -300});
    std::vector<rk::NodeRef<Tree>> pile;
    // Four columns and three rows, 6 px apart. Tree 7, for example, is in column 3 and row 1, at
    // (218, 6).
    for (int i = 0; i < 12; ++i) pile.emplace_back(f.plant({200 + 6.0 * (i % 4), 6.0 * (i / 4)}));
    f.frames(2);
    // The trees stand well within reach of each other, yet their areas must report none of them.
    // Otherwise a dense pile would fill each area with its neighbours.
    for (const auto& t : pile) EXPECT_TRUE(t->ripArea()->overlappingBodies().empty());
    Enemy* r = ripper(f, {0, 0});
    int frames = 0;
    while (r->movementMode != 161 && frames++ < 300) f.frames(1);
    EXPECT_EQ(r->movementMode, 161);
    std::size_t seen = 0;
    for (const auto& t : pile) {
        for (rk::PhysicsBody2D* b : t->ripArea()->overlappingBodies()) {
            EXPECT_EQ(b, r);
            ++seen;
        }
    }
    // Without this the loop above would also pass if no area had seen anything.
    EXPECT_GT(seen, 0u);
}

TEST(MachinesRipper, GivesUpATreeItCannotReachInTenSeconds) {
    MachineFixture f;
    f.player1()->setPosition({0, -300});
    // The blocked tree is the nearer one, 400 against 500 px, so it is chosen first. The wall at x
    // 70 stands between it and the ripper.
    Tree* blocked = f.plant({400, 0});
    Tree* other = f.plant({-500, 0});
    auto wall = std::make_unique<rk::StaticBody2D>("Wall");
    wall->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::RectangleShape{{10, 600}});
    wall->setPosition({70, 0});
    f.level->portal()->addChild(std::move(wall));
    Enemy* r = ripper(f, {0, 0});
    // Just short of ten seconds it still pushes at the wall. The 0.4 s after that cross the limit.
    f.run(9.8);
    EXPECT_EQ(r->ripperTree.get(), blocked);
    EXPECT_LT(r->position().x, 40);
    f.run(0.4);
    EXPECT_EQ(r->ripperTree.get(), other);
    ASSERT_EQ(r->ripperGivenUp.size(), 1u);
    // The tree is remembered by its id. It is still standing and still the nearest, so without
    // this record the ripper would pick it again at once.
    EXPECT_EQ(r->ripperGivenUp[0], blocked->instanceId());
    EXPECT_LT(r->direction.x, 0);
}

// Driving almost straight down with a slight drift west, the saw arm stays on its side; a clear drive west turns
// it with the body.
TEST(MachinesRipper, TheArmFollowsTheBodyOnlyOnAClearSidewaysDrive) {
    MachineFixture f;
    f.player1()->setPosition({0, -300});
    // Half a pixel west over 1000 px down gives a sideways part of about 0.0005 of the speed:
    // negative, but too small to turn the arm.
    Tree* t = f.plant({-0.5, 1000});
    Enemy* r = ripper(f, {0, 0});
    f.frames(3);
    ASSERT_EQ(r->movementMode, 159);
    ASSERT_LT(r->direction.x, 0);
    ASSERT_GT(r->direction.x, -0.3);
    EXPECT_FALSE(arm(*r)->flipH()) << "the arm keeps its side";
    // Placed relative to the ripper, which has moved by now. 800 px west against 300 px down is a
    // clear sideways drive.
    t->setPosition(r->position() + rk::Vec2{-800, 300});
    f.frames(2);
    ASSERT_LT(r->direction.x, -0.3);
    EXPECT_TRUE(arm(*r)->flipH());
    // There is no change of animation for the west: the "right" one is mirrored.
    EXPECT_EQ(arm(*r)->animation(), "right");
}

TEST(MachinesRipper, IdlesWhenOnlyFlowersOrFelledTreesAreLeft) {
    MachineFixture f;
    // Kind 50 is a flower, as those begin at 43. It stands as near as the felled tree, so both
    // have to be ruled out by what they are and not by distance.
    f.plant({200, 0}, 50);
    f.plant({-200, 0})->status = -1;
    Enemy* r = ripper(f, {0, 0});
    f.frames(3);
    EXPECT_EQ(r->movementMode, 160);
    EXPECT_EQ(r->direction, rk::Vec2{});
}

TEST(MachinesRipper, AStunnedRipperNeitherChoosesNorDrivesNorStartsItsEngine) {
    MachineFixture f;
    f.player1()->setPosition({100, 100});
    f.plant({200, 0});
    // Stunned from the moment it is spawned, so it has had no chance to choose the tree 200 px
    // away.
    Enemy* r = ripper(f, {0, 0}, [](Enemy& u) { u.isStunned = 1; });
    f.frames(30);
    EXPECT_EQ(r->movementMode, 59);
    EXPECT_EQ(r->position(), (rk::Vec2{0, 0}));
    EXPECT_FALSE(r->findChildAs<rk::AudioStreamPlayer>("audio")->playing());
    r->isStunned = 0;
    f.frames(1);
    // One frame after the stun ends the engine starts. This shows that the player was near enough
    // all along and that the stun had kept it silent.
    EXPECT_TRUE(r->findChildAs<rk::AudioStreamPlayer>("audio")->playing()) << "its engine drones near the player";
}

TEST(MachinesRipper, OffScreenItSawsWithoutChips) {
    ChipLinks chips;
    MachineFixture f;
    f.chooseLinks(chips);
    // The player is 3000 px away. The helper's `processRegardless` keeps the ripper working at
    // that distance.
    f.player1()->setPosition({3000, 0});
    Tree* t = f.plant({60, 0});
    Enemy* r = ripper(f, {0, 0});
    f.run(2);
    EXPECT_EQ(r->movementMode, 161);
    // The tree is really being cut, so the zero below means chips were held back and not that the
    // saw was idle.
    EXPECT_EQ(t->status, 1);
    EXPECT_EQ(chips.chips, 0);
}

TEST(MachinesRipper, AFlowerBombStopsTheCutAndTheBlade) {
    MachineFixture f;
    f.net.role = 1;
    f.player1()->setPosition({0, -300});
    Tree* t = f.plant({60, 0});
    Enemy* r = ripper(f, {0, 0});
    f.run(1);
    ASSERT_EQ(r->movementMode, 161);
    // The checks right after the hit run no frame in between: the mode, the tree's count of
    // cutters and the stop event must all change within this call.
    r->gotShot("flowerbomb", {}, -1);
    EXPECT_EQ(r->movementMode, 59);
    EXPECT_EQ(t->status, 0) << "no longer sawn";
    EXPECT_EQ(f.events("rp").back()["w"], 2);
    // The blade is read later than the rest, half a second after the hit, and by then the ripper
    // must not have gone back to its tree.
    f.run(0.5);
    EXPECT_TRUE(blade(*r)->disabled());
    EXPECT_EQ(r->movementMode, 59) << "stunned where it stands";
}

TEST(MachinesRipper, TheBladeHurtsWhoeverItTouchesButMachines) {
    struct Row {
        const char* who;
        int cheat;
        bool hurt;
    };
    // The truck is spared for being a machine. The two rows with the cheat repeat a player and an
    // enemy that are hurt without it, so the cheat alone makes the difference.
    const Row rows[] = {{"Enemy", 0, true},       {"NPC", 0, true},       {"RiotTruck", 0, false},
                        {"Player", 0, true},      {"Player2", 0, true},   {"Player", 1, false},
                        {"Enemy", 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.who) + " cheat " + std::to_string(r.cheat));
        // Player 2 exists just in the row that needs it, hence the null check below.
        MachineFixture f(1, true, std::string_view(r.who) == "Player2" ? 1 : 0);
        f.level->enteredPasswordReal = r.cheat;
        f.player1()->setPosition({0, -400});
        if (f.player2()) f.player2()->setPosition({300, -400});
        Tree* t = f.plant({60, 0});
        Enemy* rip = ripper(f, {0, 0});
        // The victim is placed after the cut has begun, so it does not stand in the way while the
        // ripper drives to its tree.
        for (int n = 0; n < 60 && rip->movementMode != 161; ++n) f.frames(1);
        ASSERT_EQ(rip->movementMode, 161);
        Enemy* victim = nullptr;
        const rk::Vec2 at{0, 62};  // where the blade ends up, the arm swung down
        const std::string who = r.who;
        if (who == "Player") {
            f.player1()->setPosition(at);
        } else if (who == "Player2") {
            f.player2()->setPosition(at);
        } else {
            victim = f.spawn(r.who, at, [](Enemy& u) {
                u.movementMode = 0;
                u.processRegardless = 1;
            });
        }
        // Read before the blade reaches the victim. Players have no unit here, and their hits are
        // looked up in the recorded links instead.
        const double health = victim ? victim->enemyHealth : 0;
        f.run(1);
        if (victim) {
            EXPECT_EQ(victim->enemyHealth < health, r.hurt);
            if (r.hurt) {
                EXPECT_EQ(victim->lastShotByWhat, "punch");
            }
        } else {
            EXPECT_EQ(!f.links.playerHits.empty(), r.hurt);
        }
        (void)t;
    }
}

TEST(MachinesRipper, ADestroyedRipperLeavesItsTreeStandingAndFallsSilent) {
    MachineFixture f;
    f.player1()->setPosition({0, -300});
    Tree* t = f.plant({60, 0});
    Enemy* r = ripper(f, {0, 0});
    f.run(1);
    ASSERT_EQ(t->status, 1);
    // Both sounds are started by hand, so the silence checked at the end has to come from the
    // death.
    for (const char* sound : {"rip", "audio"}) r->findChildAs<rk::AudioStreamPlayer>(sound)->play();
    // One point of health makes the single explosion fatal whatever the ripper normally has.
    r->enemyHealth = 1;
    r->gotShot("explode", {}, -1);
    ASSERT_NE(r->deathStatus, 0);
    // Zero means standing with no cutter. If the dying ripper did not let go, the tree would keep
    // counting it as being at work.
    EXPECT_EQ(t->status, 0);
    EXPECT_FALSE(r->findChildAs<rk::AudioStreamPlayer>("rip")->playing());
    EXPECT_FALSE(r->findChildAs<rk::AudioStreamPlayer>("audio")->playing());
}

}  // namespace
}  // namespace game::testing
