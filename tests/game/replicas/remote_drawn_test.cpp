// A client's view of every kind of remote object, on clients that joined a dedicated server on level 1 over ENet:
// each is drawn, in pixels of its own, at its place. Pictures go under build/test-pictures.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "../net/net_fixture.h"
#include "../net/online_pictures.h"
#include "engine/core/convert.h"
#include "engine/render/animated_sprite.h"
#include "game/replicas/clone_player.h"
#include "game/world/brick.h"
#include "support/picture_support.h"

namespace game {
namespace {

using namespace pictures;

rk::Vec2 onScreen(testing::Machine& m, rk::Vec2 levelPoint) {
    return rk::screenTransformOf(m.portal()).xform(levelPoint);
}

// Every enemy, NPC, comrade, boss and banner kind the factory builds, created by the host's "ce" event.
TEST(RemoteDrawn, EveryReplicaKindIsDrawnOnAClient) {
    auto display = rk::test::offscreenDisplay();
    testing::TwoClients t;  // no periodic updates: replicas stay where they were made
    testing::Machine& a = t.a;
    const rk::Vec2 at = a.player()->position() + rk::Vec2{0, -150};
    std::uint64_t id = 900000;
    for (int kind = -5; kind <= 120; ++kind) {
        if (!replicaTypeBuilds(kind)) continue;
        SCOPED_TRACE("enemy type " + std::to_string(kind));
        const std::string name = std::to_string(++id);
        ASSERT_TRUE(t.send({{"a", "ce"}, {"t", kind}, {"i", id}, {"x", at.x}, {"y", at.y}},
                           [&] { return a.onPortal(name) != nullptr; }));
        t.match.stepFor(0.1);
        auto* r = dynamic_cast<RemoteReplica*>(a.onPortal(name));
        ASSERT_TRUE(r);
        const Diff d = drawnBy(*display, a.tree, *r, "replica_" + std::to_string(kind) + ".png");
        EXPECT_GT(d.pixels, 100) << "drawn";
        EXPECT_TRUE(d.box.grown(60).contains(onScreen(a, r->position()))) << "at its place " << rectText(d.box);
        r->queueFree();
        t.match.frame();
    }
}

// The other player's avatar in each pose and vehicle: the figure, and the vehicle's own picture, are drawn.
TEST(RemoteDrawn, AnAvatarIsDrawnInEveryPoseAndVehicle) {
    auto display = rk::test::offscreenDisplay();
    testing::TwoClients t;
    auto* avatar = dynamic_cast<ClonePlayer*>(t.aOnB);
    ASSERT_TRUE(avatar);
    avatar->setPosition(t.b.player()->position() + rk::Vec2{0, -150});
    struct Case {
        const char* what;
        int weapon, isCart, isThrowing;
        bool spraying;
        rk::Vec2 velocity;
        double aim;
    };
    const Case cases[] = {
        {"standing with the mask gun", 1, 0, 0, false, {}, 30},
        {"walking with the crossbow", 2, 0, 0, false, {120, 0}, -100},
        {"aiming a brick", 3, 0, 1, false, {}, 170},
        {"throwing a molotov", 4, 0, 2, false, {0, 80}, 90},
        {"behind a riot shield", 5, 0, 0, false, {}, -60},
        {"behind the antifa shield", 6, 0, 0, false, {}, 140},
        {"spraying mace", 7, 0, 0, true, {}, 10},
        {"with the megaphone", 9, 0, 0, false, {}, -170},
        {"spraying paint", 10, 0, 0, true, {}, 60},
        {"in a golf cart", 1, 1, 0, false, {100, 100}, 0},
        {"on a bike", 1, 2, 0, false, {-150, 0}, 0},
        {"in an air car", 1, 3, 0, false, {0, -150}, 0},
        {"in a tank", 15, 4, 0, false, {}, 45},
        {"in a riot truck", 16, 5, 0, false, {}, -45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        avatar->isCart = c.isCart;
        avatar->changeWeapon(c.weapon);
        if (c.weapon == 3 || c.weapon == 4) avatar->holdThrowable(c.weapon == 3 ? 1 : 2);
        avatar->isThrowing = c.isThrowing;
        avatar->showSprayArm(c.spraying);
        avatar->isSpraying = c.spraying;
        avatar->velocity = c.velocity;
        avatar->timeLeft = 0;  // stands where it is put
        avatar->gunRotation = c.aim;
        avatar->vehicleAngle = c.aim;
        avatar->part("Cart")->setVisible(c.isCart != 0);
        avatar->part("Turret")->setVisible(c.isCart == 4);
        avatar->part("RiotTruckShield")->setVisible(c.isCart == 5);
        avatar->calcAngle(c.aim);
        avatar->velocity = {};
        t.match.frame();
        const std::string file = std::string("avatar_") + c.what + ".png";
        const Diff d = drawnBy(*display, t.b.tree, *avatar, file);
        EXPECT_GT(d.pixels, 300) << "the figure";
        EXPECT_TRUE(d.box.grown(30).contains(onScreen(t.b, avatar->position()))) << rectText(d.box);
        if (c.isCart != 0) {
            EXPECT_GT(drawnBy(*display, t.b.tree, *avatar->part("Cart"), {}).pixels, 150) << "the vehicle";
        }
    }
}

// Props and pickups of the join snapshot, and a thrown brick of the other player, on the client's screen.
TEST(RemoteDrawn, PropsPickupsAndProjectilesAreDrawnOnAClient) {
    auto display = rk::test::offscreenDisplay();
    testing::TwoClients t;
    testing::Machine& b = t.b;
    // An open graffiti spot ("Tag_") shows nothing until it is sprayed, as offline.
    for (const char* prefix : {"Item_", "Window_", "Car_", "Door_", "Tree_", "Flag_", "Trophy_", "Senate_"}) {
        rk::CanvasItem* prop = nullptr;
        for (std::size_t i = 0; i < b.portal()->childCount() && !prop; ++i) {
            rk::Node* n = b.portal()->child(i);
            if (n->name().starts_with(prefix) && !n->isQueuedForDeletion()) prop = dynamic_cast<rk::CanvasItem*>(n);
        }
        if (!prop) continue;  // level 1 has none of this kind
        SCOPED_TRACE(prefix);
        auto* at = dynamic_cast<rk::Node2D*>(prop);
        ASSERT_TRUE(at);
        b.player()->setPosition(at->globalPosition() + rk::Vec2{0, 200});
        t.match.stepFor(1.5);  // the camera catches up
        const Diff d = drawnBy(*display, b.tree, *prop, std::string("prop_") + prefix + ".png");
        EXPECT_GT(d.pixels, 50) << "drawn";
        EXPECT_TRUE(d.box.grown(80).contains(onScreen(b, at->position()))) << rectText(d.box);
    }

    const rk::Vec2 from = b.player()->position() + rk::Vec2{-200, -100};
    t.sendAndSettle({{"a", "tb"}, {"x", from.x}, {"y", from.y}, {"q", from.x + 400}, {"w", from.y}, {"i", -t.idA}});
    std::vector<Brick*> bricks = testing::onPortal<Brick>(b);
    ASSERT_FALSE(bricks.empty()) << "the brick flies on B";
    EXPECT_GT(drawnBy(*display, b.tree, *bricks.front(), "projectile_brick.png").pixels, 20);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A level wall that a sweep of `body` meets within `reach`: the sweep's direction, and the contact.
struct Wall {
    rk::Vec2 direction, at, normal;
};
std::optional<Wall> wallNear(rk::KinematicBody2D& body, double reach) {
    const rk::Vec2 start = body.position();
    for (int k = 0; k < 16; ++k) {
        const rk::Vec2 dir = rk::fromAngleDegrees(k * 22.5);
        const auto hit = body.moveAndCollide(dir * reach);
        const rk::Vec2 stopped = body.position();
        body.setPosition(start);
        if (hit && dynamic_cast<rk::StaticBody2D*>(hit->collider)) return Wall{dir, stopped, hit->normal};
    }
    return std::nullopt;
}

// Between updates an avatar slides along the level's walls instead of passing them; it stops colliding with a
// team mate's avatar, and on a client with a replica outside capture the flag, once it touches them.
TEST(RemoteMoves, AnAvatarSlidesAlongWallsAndLetsTeamMatesAndReplicasPass) {
    testing::TwoClients t;
    RemoteAvatar* avatar = t.aOnB;
    const auto wall = wallNear(*avatar, 600);
    ASSERT_TRUE(wall) << "a wall near the start on level 1";
    const rk::Vec2 start = avatar->position();
    avatar->velocity = wall->direction * 300;
    avatar->timeLeft = 10;
    t.match.stepFor(2.5);  // 750 px of glide into the wall
    EXPECT_GT((avatar->position() - start).length(), 20) << "it moved";
    EXPECT_GE((avatar->position() - wall->at).dot(wall->normal), -1) << "it stays on its side of the wall";

    // A replica in the avatar's way on B, of no team in a co-op match.
    avatar->setPosition(start);
    const rk::Vec2 in = start + rk::Vec2{40, 0};
    ASSERT_TRUE(t.send({{"a", "ce"}, {"t", 1}, {"i", 910001}, {"x", in.x}, {"y", in.y}},
                       [&] { return t.b.onPortal("910001") != nullptr; }));
    auto* replica = dynamic_cast<RemoteReplica*>(t.b.onPortal("910001"));
    avatar->velocity = {120, 0};
    avatar->timeLeft = 10;
    for (int k = 0; k < 60 && !avatar->hasCollisionExceptionWith(replica); ++k) t.match.frame();
    EXPECT_TRUE(avatar->hasCollisionExceptionWith(replica));

    // On the host: A's and B's avatars of one team.
    RemoteAvatar* hostA = t.match.host->avatarOf(t.idA);
    RemoteAvatar* hostB = t.match.host->avatarOf(t.idB);
    ASSERT_TRUE(hostA && hostB);
    hostB->team = hostA->team;
    hostB->setPosition(hostA->position() + rk::Vec2{30, 0});
    hostA->velocity = {200, 0};
    for (int k = 0; k < 30 && !hostA->hasCollisionExceptionWith(hostB); ++k) t.match.frame();
    EXPECT_TRUE(hostA->hasCollisionExceptionWith(hostB));
}

}  // namespace
}  // namespace game
