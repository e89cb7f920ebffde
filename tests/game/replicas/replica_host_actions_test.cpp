// Single actions and running effects of the host's enemies as a client shows them, over a real connection: tank
// shots kick the turret back, laser beams end in sparks, dogs bark, bosses talk, engines and saws run, boss 15
// swings its flag, statue ropes follow their pullers, and the boss's thrown furniture lifts and flies.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../net/net_fixture.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/node_ref.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/polygon_2d.h"
#include "game/player/crossbow.h"
#include "game/replicas/enemy_replica.h"
#include "game/shell/audio.h"
#include "game/world/boss_throwables.h"
#include "game/world/bullet.h"
#include "game/world/effects.h"
#include "game/world/mask_shot.h"
#include "game/world/spray_paint.h"
#include "game/world/tree.h"

namespace game {
namespace {

// Whether the machine's sound bank plays a stream whose name holds `part`.
bool bankPlays(testing::Machine& m, std::string_view part) {
    for (const rk::AudioStreamPlayer* p : m.root->soundCode().theBus()) {
        if (p && p->playing() && p->stream().name().find(part) != std::string::npos) return true;
    }
    return false;
}

bool streamPlays(const rk::AudioStreamPlayer* p, std::string_view part) {
    return p && p->playing() && p->stream().name().find(part) != std::string::npos;
}

// A replica of kind `type` made by the host's creation event, `offset` from B's player.
EnemyReplica* create(testing::TwoClients& t, std::int64_t id, int type, rk::Vec2 offset, NetJson extra = {}) {
    const rk::Vec2 at = t.b.player()->position() + offset;
    NetJson e = {{"a", "ce"}, {"i", id}, {"t", type}, {"s", 0}, {"x", at.x}, {"y", at.y}};
    for (const auto& [k, v] : extra.items()) e[k] = v;
    const std::string name = std::to_string(id);
    if (!t.send(e, [&] { return t.b.onPortal(name) != nullptr; })) return nullptr;
    return dynamic_cast<EnemyReplica*>(t.b.onPortal(name));
}

// A host update for client B, through the host's own transport.
void update(testing::TwoClients& t, const NetJson& entries) {
    t.match.host->net().transport().send(static_cast<int>(t.idB), Network::kPositions, entries.dump());
    t.match.stepFor(0.1);
}

NetJson entryOf(const EnemyReplica& r, NetJson extra = {}) {
    NetJson e = {{"i", std::stoll(std::string(r.name()))}, {"x", r.position().x}, {"y", r.position().y}, {"a", 0}, {"b", 0}};
    for (const auto& [k, v] : extra.items()) e[k] = v;
    return e;
}

// An enemy tank's shot and another player's tank shot: the turret kicks 15 px back against the shot and returns,
// the shot's sound plays, and the shell flies.
TEST(TankShots, TheTurretKicksBackAndReturnsWithTheShotsSound) {
    testing::TwoClients t;
    ASSERT_TRUE(t.aOnB && t.b.player());
    EnemyReplica* tank = create(t, 4294997001LL, 60, {200, 0});
    ASSERT_TRUE(tank && tank->shieldSprite());
    rk::AnimatedSprite* turret = tank->shieldSprite();
    t.aOnB->setPosition(t.b.player()->position() + rk::Vec2{-200, 0});
    rk::AnimatedSprite* avatarTurret = testing::avatarPart(*t.aOnB, "Turret", "5");

    struct Case {
        const char* what;
        NetJson event;
        rk::AnimatedSprite* sprite;
        rk::Node2D* shooter;
        rk::Vec2 back;  // the kick, against the shot
        const char* sound;
        double rest;  // seconds back to rest
    };
    const Case cases[] = {
        {"enemy tank", {{"a", "tk"}, {"t", 1}, {"i", 4294997001LL}, {"l", 0}, {"md", 700}}, turret, tank, {-15, 0},
         "tank - shoot", 0.15},
        {"player's tank", {{"a", "pv"}, {"t", 1}, {"i", std::to_string(t.idA)}, {"l", 90}, {"md", 700}}, avatarTurret,
         t.aOnB, {0, -15}, "shots fired", 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shell = [&] {
            for (Bullet* b : onPortal<Bullet>(t.b)) {
                if (b->whoShot == static_cast<AttackerCode>(c.shooter->instanceId())) return true;
            }
            return false;
        };
        ASSERT_TRUE(t.send(c.event, shell));
        EXPECT_TRUE(bankPlays(t.b, c.sound));
        // Out in 0.075 s, back to rest afterwards.
        double farthest = 0;
        rk::Vec2 atFarthest;
        for (double s = 0; s < 0.075 + c.rest + 0.1; s += testing::kFrame) {
            if (c.sprite->offset().length() > farthest) farthest = c.sprite->offset().length(), atFarthest = c.sprite->offset();
            t.match.frame();
        }
        EXPECT_GT(farthest, 10);
        EXPECT_LT(atFarthest.distanceTo(c.back), 5.1);
        EXPECT_LT(c.sprite->offset().length(), 1e-6) << "back at rest";
    }
}

// A laser boss's shot: the beam turns from red to white, then leaves sparks at its target and fades.
TEST(ReplicaLasers, ABeamEndsInSparksAtItsTargetAndFades) {
    testing::TwoClients t;
    EnemyReplica* boss = create(t, 4294997101LL, 9, {-300, 0});
    ASSERT_TRUE(boss);
    const rk::Vec2 target = t.b.player()->position() + rk::Vec2{0, 200};
    ASSERT_TRUE(t.send({{"a", "go"}, {"i", 4294997101LL}, {"x", target.x}, {"y", target.y}},
                       [&] { return boss->targetStatus != 0; }));
    auto* beam = dynamic_cast<rk::Line2D*>(boss->findChild("beam"));
    ASSERT_TRUE(beam);
    t.match.stepFor(0.1);
    EXPECT_TRUE(beam->visible());
    EXPECT_GT(beam->modulate().r, beam->modulate().g) << "red on its way to white";
    ASSERT_TRUE(t.match.stepUntil([&] { return !onPortal<LaserSparks>(t.b).empty(); }, 0.5));
    EXPECT_LT(onPortal<LaserSparks>(t.b).front()->position().distanceTo(target), 1);
    t.match.stepFor(0.1);
    EXPECT_LT(beam->modulate().a, 0.9) << "the beam fades";
}

// Murdek and the drone queen glow in the body's firing pose while the beam grows (a third of a second), mirrored
// with the body and drawn over it; the Dark boss fires without a glow; a second shot glows again.
TEST(ReplicaLasers, MurdekAndTheQueenGlowWhileTheBeamGrows) {
    testing::TwoClients t;
    struct Case {
        int type;
        double dx;  // the boss's place relative to the player
        bool glows;
    };
    std::int64_t id = 4294997110LL;
    for (const Case c : {Case{9, -300, true}, Case{17, 300, true}, Case{61, -300, false}}) {
        SCOPED_TRACE(c.type);
        EnemyReplica* made = create(t, ++id, c.type, {c.dx, 0});
        ASSERT_TRUE(made && made->bodySprite());
        const rk::NodeRef<EnemyReplica> boss(made);
        auto* glow = dynamic_cast<rk::AnimatedSprite*>(boss->findChild("glow"));
        if (!c.glows) {
            EXPECT_EQ(glow, nullptr);
            const rk::Vec2 target = t.b.player()->position();
            ASSERT_TRUE(t.send({{"a", "go"}, {"i", id}, {"x", target.x}, {"y", target.y}},
                               [&] { return boss->targetStatus >= 3; }));
            EXPECT_EQ(boss->findChild("glow"), nullptr);
            boss->queueFree();
            continue;
        }
        ASSERT_TRUE(glow);
        EXPECT_FALSE(glow->visible());
        for (int shot = 0; shot < 2; ++shot) {
            SCOPED_TRACE(shot);
            const rk::Vec2 target = t.b.player()->position() + rk::Vec2{0, 150};
            ASSERT_TRUE(t.send({{"a", "go"}, {"i", id}, {"x", target.x}, {"y", target.y}},
                               [&] { return glow->visible(); }));
            const std::string pose = glow->animation();
            EXPECT_TRUE(pose.ends_with("_punching")) << pose;
            EXPECT_EQ(pose.find("_idle"), std::string::npos) << pose;
            EXPECT_EQ(pose.find("_punching"), pose.size() - 9) << "one firing suffix: " << pose;
            EXPECT_EQ(glow->flipH(), boss->bodySprite()->flipH());
            EXPECT_EQ(glow->zIndex(), boss->zindex + 30);
            const double shown = boss->targetStatus - 3;
            ASSERT_TRUE(t.match.stepUntil([&] { return !glow->visible(); }, 1));
            EXPECT_NEAR(boss->targetStatus - 3 - shown, 1.0 / 3, 0.05) << "hidden once the beam has grown";
            ASSERT_TRUE(t.match.stepUntil([&] { return boss->targetStatus == 0; }, 1));
        }
        boss->queueFree();
    }
}

// Boss 50's hurt event: its hurt cry, the first of its voice clips, plays on its own voice stream for a player
// within 1200 x 700 px, and it shows the hurt face either way.
TEST(ReplicaSounds, TheMainBossCriesOutWhenHurtNearThePlayer) {
    testing::TwoClients t;
    struct Case {
        rk::Vec2 offset;
        bool cries;
    };
    std::int64_t id = 4294997120LL;
    for (const Case c : {Case{{1200, 700}, true}, Case{{-300, 0}, true}, Case{{1201, 0}, false}, Case{{0, -701}, false}}) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << "," << c.offset.y);
        EnemyReplica* made = create(t, ++id, 50, c.offset);
        ASSERT_TRUE(made && made->audio() && !made->extraMem.empty());
        const rk::NodeRef<EnemyReplica> boss(made);
        ASSERT_EQ(t.b.net().theBoss(), static_cast<std::int64_t>(boss->instanceId()));
        auto* face = dynamic_cast<rk::AnimatedSprite*>(boss->bodySprite()->findChild("face"));
        ASSERT_TRUE(face);
        ASSERT_TRUE(t.send({{"a", "tr"}, {"t", 0}}, [&] { return face->animation() == "hurt"; }));
        EXPECT_EQ(streamPlays(boss->audio(), boss->extraMem.front()), c.cries);
        EXPECT_FALSE(bankPlays(t.b, "hurt")) << "the cry is the boss's own, not the bank's";
        boss->queueFree();
        t.match.stepFor(2 * testing::kFrame);
    }
}

// Sounds of the host's enemies on the client: a dog barks every 3 to 6 s, boss 12 talks to a player to its right
// but not as far to its left, a standing tank runs its standing engine.
TEST(ReplicaSounds, DogsBarkBossesTalkAndEnginesRun) {
    testing::TwoClients t;
    EnemyReplica* dog = create(t, 4294997201LL, 58, {150, 50});
    ASSERT_TRUE(dog);
    ASSERT_TRUE(t.match.stepUntil([&] { return bankPlays(t.b, "copdog awake"); }, 6.5)) << "the dog barks";

    struct Voice {
        double dx;  // the boss's place relative to the player
        bool talks;
    };
    std::int64_t id = 4294997210LL;
    for (const Voice& v : {Voice{-1500, true}, Voice{1500, false}}) {
        SCOPED_TRACE(v.dx);
        EnemyReplica* boss = create(t, ++id, 12, {v.dx, 0}, {{"k", 0}});
        ASSERT_TRUE(boss && boss->audio());
        t.match.stepFor(0.1);
        EXPECT_EQ(streamPlays(boss->audio(), "Sounds/voices/pelko"), v.talks);
        boss->queueFree();
    }

    EnemyReplica* tank = create(t, 4294997220LL, 60, {250, -100});
    ASSERT_TRUE(tank && tank->audio());
    t.match.stepFor(0.1);
    EXPECT_TRUE(streamPlays(tank->audio(), "ta - move 1")) << "standing";
}

// A ripper cutting a tree: its saw runs and chips fly from the tree, two at a time; a ripper whose tree is gone
// cuts nothing.
TEST(ReplicaSounds, ACuttingRipperSawsAndThrowsChipsFromItsTree) {
    testing::TwoClients t;
    std::vector<Tree*> trees = onPortal<Tree>(t.b);
    ASSERT_FALSE(trees.empty()) << "level 1 has trees";
    Tree* tree = trees.front();
    t.b.player()->setPosition(tree->position() + rk::Vec2{0, 150});
    t.match.stepFor(0.1);
    EnemyReplica* ripper = create(t, 4294997301LL, 59, tree->position() + rk::Vec2{-80, 0} - t.b.player()->position());
    ASSERT_TRUE(ripper && ripper->ripAudio());
    const std::string treeName(tree->name());
    ASSERT_TRUE(treeName.starts_with("Tree_"));
    // Chips fly off and are gone in a moment: each is counted when first seen.
    std::set<std::uint64_t> seen;
    int far = 0;
    const auto watch = [&](double seconds) {
        for (double s = 0; s < seconds; s += testing::kFrame) {
            t.match.frame();
            for (Shard* c : onPortal<Shard>(t.b)) {
                if (c->rockType != "tree" || !seen.insert(c->instanceId()).second) continue;
                far += c->position().distanceTo(tree->position()) > 60;
            }
        }
    };
    ASSERT_TRUE(t.send({{"a", "rp"}, {"i", 4294997301LL}, {"w", 1}, {"f", 90}, {"e", treeName.substr(5)}},
                       [&] { return ripper->movementMode == 161; }));
    watch(1.5);
    EXPECT_TRUE(streamPlays(ripper->ripAudio(), "ripper - saw"));
    EXPECT_TRUE(streamPlays(ripper->audio(), "ripper - engine"));
    // One pair every 0.15 to 0.65 s.
    EXPECT_GE(seen.size(), 4u);
    EXPECT_LE(seen.size(), 20u);
    EXPECT_EQ(seen.size() % 2, 0u) << "two chips a time";
    EXPECT_EQ(far, 0) << "the chips fly from the tree";

    ripper->cutTree = 0;  // the tree is gone
    const std::size_t before = seen.size();
    watch(1.0);
    EXPECT_EQ(seen.size(), before);
}

// Boss 15 leaving its attack (code 5 to 0) swings its flag toward the local player's side; the flag hides again
// after 0.6 s.
TEST(ReplicaFlag, BossFifteenSwingsItsFlagTowardThePlayersSide) {
    testing::TwoClients t;
    struct Case {
        double dx;
        double from, to;
    };
    std::int64_t id = 4294997400LL;
    for (const Case& c : {Case{-300, 130, 260}, Case{300, 50, -80}}) {
        SCOPED_TRACE(c.dx);
        EnemyReplica* boss = create(t, ++id, 15, {c.dx, 0});
        ASSERT_TRUE(boss);
        auto* flag = dynamic_cast<rk::Area2D*>(boss->findChild("flag"));
        ASSERT_TRUE(flag);
        EXPECT_FALSE(flag->visible());
        update(t, NetJson::array({entryOf(*boss, {{"s", 5}})}));
        ASSERT_EQ(boss->serverAnimationCode, 5);
        EXPECT_FALSE(flag->visible());
        update(t, NetJson::array({entryOf(*boss, {{"s", 0}})}));
        ASSERT_EQ(boss->serverAnimationCode, 0);
        EXPECT_TRUE(flag->visible());
        auto* pole = dynamic_cast<rk::CollisionShape2D*>(flag->findChild("CollisionShape2D"));
        ASSERT_TRUE(pole);
        EXPECT_FALSE(pole->disabled());
        const double r = flag->rotationDegrees();
        EXPECT_TRUE((r - c.from) * (c.to - c.from) > 0 && std::fabs(r - c.from) < std::fabs(c.to - c.from)) << r;
        t.match.stepFor(0.6);
        EXPECT_FALSE(flag->visible());
        EXPECT_NEAR(flag->rotationDegrees(), c.to, 1e-6);
        EXPECT_TRUE(pole->disabled());
        boss->queueFree();
    }
}

// A statue puller: its entries' "o" make it the rope's holder, which carries the rope's end with it; an entry
// without "o" lets the rope go, 30 px to the left.
TEST(ReplicaRopes, APullerHoldsItsRopeWhileTheEntriesSaySoAndLetsItGo) {
    testing::TwoClients t;
    EnemyReplica* puller = create(t, 4294997501LL, -1, {100, 0});
    ASSERT_TRUE(puller);
    MainGame& g = *t.b.level();
    auto* target = dynamic_cast<rk::Node2D*>(t.b.onPortal("Rope2Target"));
    ASSERT_TRUE(target);
    update(t, NetJson::array({entryOf(*puller, {{"o", 2}})}));
    EXPECT_EQ(puller->attachedRope, 2);
    EXPECT_EQ(g.ropeHolder[1], static_cast<std::int64_t>(puller->instanceId()));
    EXPECT_TRUE(puller->hasCollisionExceptionWith(target));
    EXPECT_LT(target->position().distanceTo(puller->position()), 1e-6) << "the rope's end goes with its holder";
    // Another number while one is held, and numbers out of range, change nothing.
    update(t, NetJson::array({entryOf(*puller, {{"o", 3}}), entryOf(*puller, {{"o", 9}})}));
    EXPECT_EQ(puller->attachedRope, 2);
    EXPECT_EQ(g.ropeHolder[2], -1);
    const rk::Vec2 held = target->position();
    update(t, NetJson::array({entryOf(*puller)}));
    EXPECT_EQ(puller->attachedRope, 0);
    EXPECT_EQ(g.ropeHolder[1], -1);
    EXPECT_LT(target->position().distanceTo(held - rk::Vec2{30, 0}), 1e-6);
}

// The senate boss picks up a piece of furniture on the host: the client's copy lifts with its green pulse and
// shadow, then flies on the host's course between updates.
TEST(ReplicaSenate, ALiftedPieceLiftsAndFliesOnTheHostsCourse) {
    testing::Match m(5);
    testing::Machine& c = m.join();
    std::vector<Senate*> onHost = onPortal<Senate>(*m.host);
    ASSERT_FALSE(onHost.empty());
    rk::NodeRef<Senate> hostPiece(onHost.front());
    const std::string name(hostPiece->name());
    ASSERT_TRUE(m.stepUntil([&] { return c.onPortal(name) != nullptr; }, 2));
    rk::NodeRef<Senate> piece(dynamic_cast<Senate*>(c.onPortal(name)));
    ASSERT_TRUE(piece.get());
    EXPECT_EQ(piece->status, 0);
    hostPiece->startRotation();
    ASSERT_TRUE(m.stepUntil([&] { return piece.get() && piece->status == 1; }, 2));
    auto* shadow = dynamic_cast<rk::CanvasItem*>(piece->findChild("shadow"));
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->visible());
    m.stepFor(0.3);
    ASSERT_TRUE(piece.get());
    if (piece->isSenateKind()) {
        EXPECT_GT(piece->picture()->modulate().g, 2) << "the green pulse";
    }
    EXPECT_GT(dynamic_cast<rk::Node2D*>(shadow)->position().y, 10) << "the shadow drops away";
    ASSERT_TRUE(m.stepUntil([&] { return hostPiece.get() && hostPiece->status == 2; }, 3));
    ASSERT_TRUE(m.stepUntil([&] { return piece.get() && piece->status == 2; }, 1));
    ASSERT_TRUE(hostPiece.get());
    EXPECT_NE(hostPiece->direction, rk::Vec2{});
    EXPECT_LT(piece->direction.distanceTo(hostPiece->direction), 0.02);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A client's own crossbow volley: its three bolts leave side by side and never meet each other.
TEST(LocalVolleys, TheBoltsOfOneVolleyAreExceptedFromEachOther) {
    testing::TwoClients t;
    Player* me = t.a.player();
    ASSERT_TRUE(me);
    me->ammoCrossbow = 5;
    me->gunRotation = 30;
    rapidFire(*me);
    const std::vector<Mask*> bolts = onPortal<Mask>(t.a);
    ASSERT_EQ(bolts.size(), 3u);
    for (Mask* x : bolts) {
        for (Mask* y : bolts) {
            if (x != y) {
                EXPECT_TRUE(x->hasCollisionExceptionWith(y));
            }
        }
    }
    std::vector<rk::NodeRef<Mask>> held(bolts.begin(), bolts.end());
    t.match.stepFor(0.1);
    for (const rk::NodeRef<Mask>& b : held) EXPECT_TRUE(b.get()) << "no bolt stopped at another";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Drones and wall cameras: the host's update places the search spot, which drifts on by its direction with the
// view cone spanning it; a wall camera's spot stays on its mount's side.
TEST(ReplicaCameras, SpotsTakeTheHostsPlaceDriftAndKeepToTheirMount) {
    testing::TwoClients t;
    EnemyReplica* drone = create(t, 4294997601LL, 13, {100, 0});
    EnemyReplica* wall = create(t, 4294997602LL, 14, {-200, 0}, {{"q", 2}});  // the "right" mount
    ASSERT_TRUE(drone && wall);
    auto spotOf = [](EnemyReplica& r) { return dynamic_cast<rk::Node2D*>(r.findChild("Camera")); };
    auto* cone = dynamic_cast<rk::Polygon2D*>(drone->findChild("cone"));
    ASSERT_TRUE(spotOf(*drone) && spotOf(*wall) && cone);
    ASSERT_TRUE(wall->findChild("laser"));
    update(t, NetJson::array({entryOf(*drone, {{"q", 50}, {"w", 60}, {"e", 10}, {"r", 0}, {"t", 0}}),
                              entryOf(*wall, {{"q", 10}, {"w", 10}, {"e", -10}, {"r", 0}, {"t", 0}})}));
    // 0.1 s after the update the drone's spot has gone on about 47 px to the right.
    const rk::Vec2 p = spotOf(*drone)->position();
    EXPECT_NEAR(p.y, 60, 1e-6);
    EXPECT_GT(p.x, 50 + 30);
    EXPECT_LT(p.x, 50 + 80);
    EXPECT_LT(cone->polygon()[1].distanceTo(p + rk::Vec2{85, 0}), 1e-6);
    EXPECT_LT(cone->polygon()[2].distanceTo(p - rk::Vec2{85, 0}), 1e-6);
    for (int k = 0; k < 30; ++k) {
        t.match.frame();
        const rk::Vec2 s = spotOf(*wall)->position();
        ASSERT_GE(s.x, 0) << "a right mount never looks left of itself";
        ASSERT_GE(s.y, 0);
    }
    EXPECT_GT(wall->enemyCameraMovedir.x, 0) << "turned back at the mount's edge";
}

}  // namespace
}  // namespace game
