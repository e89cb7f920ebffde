// Enemy replicas built from the library's replica scene under a level scene and fed host updates frame by frame: the glide,
// the staleness clock, the hiding, depth order, banners, and the facing and animation they draw.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "support/offline_parts.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/level/level_player.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/net/network.h"
#include "game/replicas/enemy_replica.h"
#include "game/replicas/replica_facing.h"

namespace game {
namespace {

// Runs a level with no host behind it and plays the host's part by hand, so what replicas do on a
// client can be checked to the frame. Client owns the scene tree, the network node and the level;
// its make functions put a replica under the level's portal, report feeds it one host update, and
// stepFor lets time pass. Later tests skip the updates and call calcAngle, gotShot, die or
// startZombification directly, then read animation, position and status fields. Time moves only
// when a test runs a frame, so the expected figures follow from counting frames of 1/60 s.
constexpr double kFrame = 1.0 / 60;

// Member order matters: net's initializer already uses the tree's root, so tree has to be declared
// before it. The raw pointers net and level refer to nodes that the tree owns.
struct Client {
    rk::SceneTree tree;
    SceneLibrary library;
    Network* net = tree.root()->addChild(std::make_unique<Network>());
    MainGame* level = nullptr;
    // Starts above 2^32 (4294967296), so an id cut to 32 bits anywhere on the way would no longer
    // match the replica's name.
    std::uint64_t nextId = 4294990000;

    // The replica and widget scenes go into the library before the level is made, because the
    // level is handed that library. The client role is set before the first frame, so the level's
    // first step already sees it.
    Client() {
        installReplicas(library);
        installLevelWidgets(library);
        level = tree.root()->addChild(game::testing::offlineLevel(&library));
        net->connectionType = 2;
        // The level scene without a shell takes itself for an offline game and pauses at its start.
        tree.frame(kFrame);
        // Without this the tree would stay paused and the frames that the tests step through would
        // not move the replicas.
        tree.setPaused(false);
    }
    // The time between updates that speeds are worked out from. The tests take it as 0.15 s: 8 * T
    // is their 1.2 s, and a report 15 px away gives 15 / 0.15 = 100 px/s.
    double T() const { return net->connectionTimeMax; }
    // Returns null for a type that cannot be built, before touching the library. Otherwise the
    // replica has already lived through one frame when the caller gets it, so its clock reads 1 -
    // 1/60 and not 1. The tree owns it; the pointer dies with the node.
    EnemyReplica* make(ReplicaRecord rec) {
        // The fields the factory sets before the set-up.
        if (!replicaTypeBuilds(rec.t)) return nullptr;
        std::unique_ptr<EnemyReplica> r = library.get("Clone").instanceAs<EnemyReplica>();
        if (!r) return nullptr;
        r->setName(std::to_string(nextId++));
        // A nonzero hu overrides the record's type, so such a replica is built as -2 whatever t
        // says.
        r->enemyType = rec.hu != 0 ? -2 : rec.t;
        // The record's s counts as a team for negative types alone; the others get -1.
        r->team = rec.t < 0 ? rec.s : -1;
        r->sitMarker = rec.iss;
        r->umbrellaKind = rec.hu;
        if (rec.v != 0) {
            r->bannerType = rec.v;
            r->bannerModifier = rec.n;
        }
        r->timeLeft = 1;
        r->setPosition({rec.x, rec.y});
        EnemyReplica* added = level->portal()->addChild(std::move(r));
        tree.frame(kFrame);
        return added;
    }
    EnemyReplica* make(int type, rk::Vec2 at = {}) {
        ReplicaRecord rec;
        rec.t = type;
        rec.x = at.x;
        rec.y = at.y;
        return make(rec);
    }
    // The default -2 is neither a health nor the -1 with which a banner starts already fallen, so
    // the banner stands with its own starting values.
    EnemyReplica* banner(int kind, double hostHealth = -2, rk::Vec2 at = {}) {
        ReplicaRecord rec;
        rec.t = 100;
        rec.v = kind;
        rec.n = hostHealth;
        rec.x = at.x;
        rec.y = at.y;
        return make(rec);
    }
    // Sends a one-entry update list through the network node, the path that host updates take. The
    // id is read back from the replica's name, so the name has to be a plain number. Fields in
    // extra replace the defaults: {"a": 500} turns the zero in a into 500.
    void report(EnemyReplica& r, rk::Vec2 at, NetJson extra = NetJson::object()) {
        NetJson e = {{"i", std::stoull(r.name())}, {"x", at.x}, {"y", at.y}, {"a", 0}, {"b", 0}};
        e.update(extra);
        net->applyHostUpdate(NetJson::array({e}), *level->portal());
    }
    void stepFor(double seconds) {
        // Part of a frame counts as a whole one: 5.5 frames' worth of time runs 6. The small
        // margin stops rounding in the summed t from adding a frame, so 0.2 s stays at 12 frames.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) tree.frame(kFrame);
    }
};

TEST(ReplicaState, TheSceneBuildsTheKindsTreeUnderThePortal) {
    Client c;
    EnemyReplica* r = c.make(6, {40, 50});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->parent(), c.level->portal());
    EXPECT_EQ(r->enemyType, 6);
    ASSERT_TRUE(r->bodySprite());
    ASSERT_TRUE(r->shieldSprite());
    EXPECT_TRUE(r->shieldSprite()->visible());
    // One frame has passed inside make, which set the clock to 1.
    EXPECT_DOUBLE_EQ(r->timeLeft, 1 - kFrame);
    // An unknown type builds nothing.
    EXPECT_EQ(c.make(999), nullptr);
}

TEST(ReplicaState, AWalkerFadesStopsAndTurnsIdleWhenUpdatesStop) {
    Client c;
    EnemyReplica* r = c.make(-1);
    ASSERT_TRUE(r);
    const double T = c.T();
    c.report(*r, {0, 15});  // 100 px/s downward
    EXPECT_NEAR(r->velocity.y, 100, 1e-9);
    EXPECT_EQ(r->bodySprite()->animation(), "walking_down");
    // Full speed until 0.3 s after the update.
    c.stepFor(0.3 - kFrame);
    // This is 17 frames after the report. At 100/60 px a frame the walker has come about 28 px,
    // past the reported 15, because it glides on while waiting for the next update.
    EXPECT_NEAR(r->velocity.y, 100, 1e-9);
    EXPECT_GT(r->position().y, 25);
    c.stepFor(2 * kFrame);
    // Frame 19 lies just past 0.3 s. A speed strictly between 0 and 100 shows that the walker
    // slows down gradually and is not cut to a stop.
    EXPECT_LT(r->velocity.y, 100);
    EXPECT_GT(r->velocity.y, 0);
    // Standing 1.2 s after the update, with the idle pose of its walk.
    c.stepFor(8 * T - 0.3);
    EXPECT_EQ(r->velocity, (rk::Vec2{}));
    EXPECT_LT(r->timeLeft, -3);
    EXPECT_EQ(r->bodySprite()->animation(), "walking_down_idle");
}

TEST(ReplicaState, AFastCatchUpLastsATenthOfASecond) {
    Client c;
    EnemyReplica* r = c.make(1);
    c.report(*r, {75, 0}, {{"a", 500}});  // a far report snaps and takes the host's 500 px/s
    ASSERT_NEAR(r->velocity.x, 500, 1e-9);
    // Taking off half a frame makes the loop run 6 frames, exactly 0.1 s, with no doubt from
    // rounding about a seventh.
    c.stepFor(0.1 - kFrame / 2);
    EXPECT_GT(r->velocity.x, 350);
    c.stepFor(2 * kFrame);
    EXPECT_EQ(r->velocity, (rk::Vec2{}));
    const double x = r->position().x;
    // 75 px from the snap plus 500 * 0.1 = 50 px of travel gives 125; the tolerance is one frame
    // at full speed, about 8.3 px.
    EXPECT_NEAR(x, 75 + 500 * 0.1, 500 * kFrame + 1e-6);
    c.stepFor(0.3);
    EXPECT_DOUBLE_EQ(r->position().x, x);
}

TEST(ReplicaState, ALongSilenceHidesAndTheNextUpdateShowsAgain) {
    Client c;
    EnemyReplica* walker = c.make(4, {0, 0});
    EnemyReplica* banner = c.banner(101, -2, {300, 0});
    EnemyReplica* boss = c.make(50, {-300, 0});
    ASSERT_TRUE(walker && banner && boss);
    // Reporting each replica where it already stands starts its clock without giving it a distance
    // to cover, so the walker is still at x = 0 for the later position check.
    for (EnemyReplica* r : {walker, banner, boss}) c.report(*r, r->position());
    c.stepFor(8 * c.T() + 2.0);  // stopped, not yet hidden
    EXPECT_TRUE(walker->bodySprite()->visible());
    c.stepFor(4.0);  // well past 5.1 s after the update
    // About 7.2 s have passed, roughly 2 s more than hiding takes, and the clock reads exactly
    // -10: it is held at that value once the replica is hidden and does not run on.
    EXPECT_DOUBLE_EQ(walker->timeLeft, -10);
    EXPECT_FALSE(walker->bodySprite()->visible());
    EXPECT_FALSE(walker->shieldSprite()->visible());
    EXPECT_TRUE(walker->bodyShape()->disabled());
    // A banner keeps its collision; the boss 50 keeps its body on screen but not its collision.
    EXPECT_FALSE(banner->bodySprite()->visible());
    EXPECT_FALSE(banner->bodyShape()->disabled());
    EXPECT_TRUE(boss->bodySprite()->visible());
    EXPECT_TRUE(boss->bodyShape()->disabled());
    // The hidden update does nothing, even with a velocity.
    walker->velocity = {100, 0};
    c.stepFor(0.2);
    EXPECT_DOUBLE_EQ(walker->position().x, 0);
    c.report(*walker, {0, 0});
    c.tree.frame(kFrame);
    EXPECT_TRUE(walker->bodySprite()->visible());
    EXPECT_TRUE(walker->shieldSprite()->visible());
    EXPECT_FALSE(walker->bodyShape()->disabled());
}

TEST(ReplicaState, RidersAndBannersNeverMoveByTheirOwnVelocity) {
    Client c;
    EnemyReplica* rider = c.make(1, {0, 0});
    rider->isRiding = 12345;
    EnemyReplica* banner = c.banner(101);
    for (EnemyReplica* r : {rider, banner}) {
        // A fresh clock rules out staleness as the reason for standing still. At 100 px/s a free
        // replica would cover 20 px in the 0.2 s that follow.
        r->timeLeft = 1;
        r->velocity = {100, 0};
    }
    c.stepFor(0.2);
    EXPECT_DOUBLE_EQ(rider->position().x, 0);
    EXPECT_DOUBLE_EQ(banner->position().x, 0);
}

TEST(ReplicaState, DepthFollowsTheYNearThePlayerAndSeatedComradesDrawAbove) {
    Client c;
    // Heights relative to the local player, when the level has one.
    const LevelPlayer* me = c.level->player1();
    // Cutting the player's height to a whole number puts the replicas at whole heights, so the
    // expected offset of 100 has no fraction to lose. With no player, heights count from 0.
    const double py = me ? std::trunc(me->position().y) : 0;
    EnemyReplica* standing = c.make(-1, {0, py + 100});
    ReplicaRecord seat;
    seat.t = -1;
    seat.y = py + 100;
    seat.iss = -11;
    EnemyReplica* seated = c.make(seat);
    EnemyReplica* far = c.make(1, {0, py + 450});
    far->setZIndex(7);
    c.tree.frame(kFrame);
    // Two different things with nearly the same name: the field zindex holds the height relative
    // to the player, while zIndex() is the draw order made from it. At the same offset of 100 a
    // standing comrade draws at 475 and a seated one at 580.
    EXPECT_EQ(standing->zindex, 100);
    EXPECT_EQ(standing->zIndex(), 475);
    EXPECT_EQ(seated->zIndex(), 580);
    // At 450 px below the player the replica is outside the range that gets sorted, so the 7 set
    // by hand survives the frame.
    EXPECT_EQ(far->zIndex(), 7);
}

TEST(ReplicaState, BannersStartFromTheHostsHealth) {
    Client c;
    struct Case {
        int kind;
        double modifier;
        double rotation;
        rk::Vec2 at;
        std::string animation;
    };
    // A kind-110 banner leans further as it loses health: 600 / 13.64 is about 44, so at 600 it
    // stands upright, at 300 it leans about 22 degrees and at 0 the full 44. A modifier of -1
    // means already fallen: kinds 110 and 104 lie at 90 degrees, moved down by 40 and 120 px,
    // while 101 keeps its place and shows its fall picture.
    for (const Case& k : {Case{110, 300, 44 - 300 / 13.64, {0, 0}, "110"}, Case{101, 300, 0, {0, 0}, "101"},
                          Case{110, -1, 90, {0, 40}, "110"}, Case{104, -1, 90, {0, 120}, "104"},
                          Case{101, -1, 0, {0, 0}, "101_fall"}}) {
        EnemyReplica* b = c.banner(k.kind, k.modifier);
        ASSERT_TRUE(b);
        EXPECT_NEAR(b->rotationDegrees(), k.rotation, 1e-9) << k.kind << " " << k.modifier;
        EXPECT_EQ(b->position(), k.at) << k.kind << " " << k.modifier;
        EXPECT_EQ(b->bodySprite()->animation(), k.animation);
        if (k.modifier > 0) {
            EXPECT_EQ(b->enemyHealth, 300);
        }
    }
}

// --- facing and animation ---

TEST(ReplicaFacing, TablesPickTheirRowsAtTheBorders) {
    struct Gun {
        double d;
        std::string_view animation;
        bool mirrored;
        double rotation;
        int depth;
    };
    // The rotation is what remains after taking off the direction the picture itself shows: 67 -
    // 45 = 22 for down_right, but 68 - 90 = -22 for down, so one degree changes the row and flips
    // the tilt. For -170 the mirrored right picture stands for -180, which leaves 10.
    for (const Gun& k : {Gun{67, "down_right", false, 22, 0}, Gun{68, "down", false, -22, 0},
                         Gun{-68, "up", true, 22, -1}, Gun{0, "right", false, 0, 0},
                         Gun{180, "right", true, 0, 0}, Gun{-170, "right", true, 10, 0}}) {
        const replica::ShieldPose p = replica::gunPose(k.d);
        EXPECT_EQ(p.animation, k.animation) << k.d;
        EXPECT_EQ(p.mirrored, k.mirrored) << k.d;
        EXPECT_DOUBLE_EQ(p.rotation, k.rotation) << k.d;
        EXPECT_EQ(p.depth, k.depth) << k.d;
    }
    struct Umbrella {
        double d;
        std::string_view umbrella;
        bool mirrored;
    };
    // Mirroring runs opposite to the gun table, since the umbrella's side picture faces left:
    // angle 0 needs the mirrored one and 180 the plain one.
    for (const Umbrella& k : {Umbrella{0, "left", true}, Umbrella{180, "left", false}, Umbrella{-157, "left", false},
                              Umbrella{-100, "up", false}, Umbrella{-30, "upleft", true}}) {
        EXPECT_EQ(replica::shieldPose(k.d).umbrella, k.umbrella) << k.d;
        EXPECT_EQ(replica::shieldPose(k.d).umbrellaMirrored, k.mirrored) << k.d;
    }
    struct Sector {
        double d;
        int sector;
    };
    // Sectors are 22.5 degrees wide and number 5 is centred on 0, so it ends at 11.25 with that
    // border included; 11.26 is already 6. Half a turn adds 8, giving 13 at both 180 and -180, and
    // 13 runs across that seam up to -168.75.
    for (const Sector& k : {Sector{11.25, 5}, Sector{11.26, 6}, Sector{180, 13}, Sector{-180, 13}, Sector{-90, 1},
                            Sector{90, 9}, Sector{-168.75, 13}, Sector{-168.74, 14}}) {
        EXPECT_EQ(replica::sector16(k.d), k.sector) << k.d;
    }
}

TEST(ReplicaFacing, BodiesAndShieldsFollowTheAngleAndCode) {
    Client c;
    EnemyReplica* cop = c.make(6);
    // The speed is needed for a walking picture; a walker with zero velocity would be turned to
    // its idle pose, as checked further down.
    cop->velocity = {50, 0};
    cop->calcAngle(67);
    EXPECT_EQ(cop->shieldSprite()->animation(), "down_right");
    EXPECT_NEAR(cop->shieldSprite()->rotationDegrees(), 22, 1e-9);
    // Body and shield split the circle differently: at 67 degrees the shield still points
    // down_right while the body already walks down.
    EXPECT_EQ(cop->bodySprite()->animation(), "walking_down");
    cop->calcAngle(0);
    EXPECT_EQ(cop->bodySprite()->animation(), "walking_right");
    EXPECT_TRUE(cop->bodySprite()->flipH());

    // Umbrella comrade: the umbrella turns, "_action" while the host says so.
    ReplicaRecord u;
    u.t = -2;
    u.hu = 1;
    EnemyReplica* comrade = c.make(u);
    ASSERT_TRUE(comrade->umbrellaSprite());
    EXPECT_FALSE(comrade->shieldSprite()->visible());
    comrade->velocity = {50, 0};
    comrade->calcAngle(0);
    EXPECT_EQ(comrade->umbrellaSprite()->animation(), "left");
    EXPECT_TRUE(comrade->umbrellaSprite()->flipH());
    comrade->umbrellaAction = 1;
    comrade->calcAngle(180);
    EXPECT_EQ(comrade->umbrellaSprite()->animation(), "left_action");
    EXPECT_FALSE(comrade->umbrellaSprite()->flipH());

    // A standing walker turns idle; a punch gives way to the walk for its direction.
    EnemyReplica* w = c.make(1);
    w->velocity = {};
    w->bodySprite()->setAnimation("walking_down");
    w->calcAngle(90);
    EXPECT_EQ(w->bodySprite()->animation(), "walking_down_idle");
    w->bodySprite()->setAnimation("walking_down_punching");
    w->calcAngle(90);
    EXPECT_EQ(w->bodySprite()->animation(), "walking_down");
    // Codes 3 and 4 show the walk down; 2 punches.
    w->velocity = {50, 0};
    for (int code : {3, 4}) {
        w->serverAnimationCode = code;
        w->calcAngle(0);
        EXPECT_EQ(w->bodySprite()->animation(), "walking_down") << code;
    }
    w->serverAnimationCode = 2;
    w->calcAngle(-90);
    EXPECT_EQ(w->bodySprite()->animation(), "walking_up_punching");
    // A throw holds through updates without a new code, until forced.
    w->serverAnimationCode = 1;
    w->calcAngle(-90, true);
    EXPECT_EQ(w->bodySprite()->animation(), "walking_up_throwing");
    w->calcAngle(90);
    EXPECT_EQ(w->bodySprite()->animation(), "walking_up_throwing");
    // The new angle is remembered even though the throw keeps the old picture. The boss below does
    // the same while holding its pose.
    EXPECT_DOUBLE_EQ(w->lastDeg, 90);

    // The tank's sector; a boss 50 keeps its pose; a dying replica keeps its direction.
    EnemyReplica* tank = c.make(60);
    // Just past the 11.25 border, so sector 6; the sector number itself is the animation's name.
    tank->calcAngle(11.3);
    EXPECT_EQ(tank->bodySprite()->animation(), "6");
    tank->calcAngle(180);
    EXPECT_EQ(tank->bodySprite()->animation(), "13");
    EnemyReplica* boss = c.make(50);
    const std::string pose = boss->bodySprite()->animation();
    boss->velocity = {50, 0};
    boss->calcAngle(-90);
    EXPECT_EQ(boss->bodySprite()->animation(), pose);
    EXPECT_DOUBLE_EQ(boss->lastDeg, -90);
    EnemyReplica* dying = c.make(5);
    dying->velocity = {50, 0};
    dying->calcAngle(90);
    // Set by hand instead of through die(), which may change the picture itself, so that the
    // status alone has to hold the direction.
    dying->deathStatus = 1;
    dying->calcAngle(-90);
    EXPECT_EQ(dying->bodySprite()->animation(), "walking_down");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// --- hits, deaths and removal ---

TEST(ReplicaDeath, OnlyBannersTakeBrickHitsOfTheirOwn) {
    Client c;
    struct Case {
        int kind;
        double start;
        std::string_view byWhat;
        double setHealth;
        int health;
        double rotation;
    };
    // A positive setHealth replaces the banner's health; with 0 the brick takes off 100, as in 250
    // to 150, and stops at 0, as in 50 to 0. The bullet changes nothing.
    for (const Case& k : {Case{110, 600, "brickreal", 300, 300, 44 - 300 / 13.64}, Case{101, 400, "brickreal", 300, 300, 0},
                          Case{110, 250, "brickreal", 0, 150, 44 - 150 / 13.64}, Case{110, 50, "brickreal", 0, 0, 44},
                          Case{110, 250, "bullet", 0, 250, 44 - 250 / 13.64}}) {
        EnemyReplica* b = c.banner(k.kind, k.start);
        b->gotShot(k.byWhat, {}, 0, k.setHealth);
        EXPECT_EQ(b->enemyHealth, k.health) << k.kind << " " << k.byWhat;
        // Kinds up to 102 do not lean with their health, so 101 is expected upright after its hit.
        EXPECT_NEAR(b->rotationDegrees(), k.kind > 102 ? k.rotation : 0, 1e-9) << k.kind << " " << k.byWhat;
    }
    EnemyReplica* comrade = c.make(-1);
    comrade->gotShot("brickreal");
    EXPECT_EQ(comrade->enemyHealth, 100);
    EXPECT_EQ(comrade->deathStatus, 0);
}

TEST(ReplicaDeath, WalkersCryBlinkAndGoAfterTheHostsDeathWord) {
    Client c;
    EnemyReplica* cop = c.make(4);
    EnemyReplica* tank = c.make(60);
    // The names are copied now because the replicas are freed during the test; afterwards they can
    // be looked up by name but not through their pointers.
    const std::string copName = cop->name();
    const std::string tankName = tank->name();
    rk::Node* portal = c.level->portal();
    cop->die();
    tank->die("explode");
    EXPECT_EQ(cop->deathStatus, 1);
    EXPECT_EQ(cop->bodySprite()->animation(), "crying");
    EXPECT_FALSE(cop->shieldSprite()->visible());
    c.tree.frame(kFrame);
    EXPECT_FALSE(portal->findChild(tankName));  // gone in the same frame
    c.stepFor(0.8);
    EXPECT_FALSE(cop->bodySprite()->visible());  // the first blink
    c.stepFor(0.1);
    EXPECT_TRUE(cop->bodySprite()->visible());
    c.stepFor(0.6);
    EXPECT_FALSE(portal->findChild(copName));
}

// Two carriers die on a client: each sign stays in the level under the portal, by a name of its own, playing its
// "_dead" look after its replica is gone.
TEST(ReplicaDeath, ACarriersSignFallsIntoThePortalAndOutlivesTheReplica) {
    Client c;
    // These references become empty when their node is freed, so a sign that went away together
    // with its replica would fail the check below instead of leaving a dangling pointer.
    std::vector<rk::NodeRef<Sign>> signs;
    for (const double x : {0.0, 100.0}) {
        // Built by hand because make sets no signType, and the field has to be in place before the
        // replica joins the portal and picks up its sign.
        std::unique_ptr<EnemyReplica> r = c.library.get("Clone").instanceAs<EnemyReplica>();
        ASSERT_TRUE(r);
        r->setName(std::to_string(c.nextId++));
        r->enemyType = -1;
        r->signType = -71;
        r->timeLeft = 1;
        r->setPosition({x, 50});
        EnemyReplica* added = c.level->portal()->addChild(std::move(r));
        c.tree.frame(kFrame);
        auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(added->holdingSign));
        ASSERT_TRUE(sign) << "the replica carries its sign";
        signs.emplace_back(sign);
        added->die();
    }
    c.stepFor(2);
    ASSERT_TRUE(signs[0] && signs[1]);
    EXPECT_NE(signs[0]->name(), signs[1]->name());
    for (const auto& s : signs) {
        EXPECT_EQ(s->parent(), c.level->portal());
        EXPECT_TRUE(s->sprite().animation().ends_with("_dead")) << s->sprite().animation();
    }
    EXPECT_EQ(signs[1]->position(), (rk::Vec2{100, 50 - 40})) << "where its carrier fell, at the low signs' lift";
}

TEST(ReplicaDeath, AFallenBannerLiesWithoutCollisionAndStays) {
    Client c;
    EnemyReplica* b = c.banner(101);
    const std::string name = b->name();
    b->die();
    EXPECT_EQ(b->deathStatus, 1);
    EXPECT_EQ(b->bodySprite()->animation(), "101_fall");
    EXPECT_EQ(b->bodySprite()->zIndex(), -500);
    // Twice as long as the crying cop above needs to disappear, so a banner removed in the same
    // way would be missing by now.
    c.stepFor(3);
    EXPECT_TRUE(c.level->portal()->findChild(name));
}

TEST(ReplicaDeath, TheRopeStatuesFallCompletesTheLevelOnce) {
    Client c;
    EnemyReplica* statue = c.banner(102);
    // Two ropes are marked as held, so the reset to -1 at the end of the fall can be seen.
    c.level->ropeHolder = {11, 12, -1, -1};
    const rk::Vec2 from = statue->position();
    statue->die();
    EXPECT_EQ(statue->glowStatus, 2);
    // glowStatus tracks the stages: 2 while falling, 3 once the statue lies turned by 90 degrees
    // and 120 px lower, and 4 about a second later, when the rope holders are cleared.
    c.stepFor(0.6);
    EXPECT_EQ(statue->glowStatus, 3);
    EXPECT_NEAR(statue->position().y, from.y + 120, 1e-6);
    EXPECT_NEAR(statue->rotationDegrees(), 90, 1e-6);
    c.stepFor(1.0);
    EXPECT_EQ(statue->glowStatus, 4);
    EXPECT_EQ(c.level->ropeHolder, (std::array<std::int64_t, 4>{-1, -1, -1, -1}));
    // A marker: if startGlow ran its ending a second time, it would overwrite this 7 with -1.
    c.level->ropeHolder[0] = 7;
    statue->startGlow();
    EXPECT_EQ(c.level->ropeHolder[0], 7);
}

TEST(ReplicaDeath, ABittenBystanderBlinksForFourSecondsThenWalksAsARioter) {
    Client c;
    EnemyReplica* r = c.make(-4);
    r->startZombification();
    EXPECT_EQ(r->isAppearing, 2);
    c.stepFor(2);
    EXPECT_EQ(r->enemyType, -4);
    // 2 s and then 2.1 s put the checks on either side of the 4 s mark. Unlike the blink of a
    // dying walker, this one ends in a change of type and the same node lives on.
    c.stepFor(2.1);
    EXPECT_EQ(r->enemyType, 1);
    EXPECT_EQ(r->movementMode, 1);
    EXPECT_EQ(r->bodySprite()->animation(), "walking_down");
    EXPECT_TRUE(r->bodySprite()->visible());
    c.stepFor(0.5);
    EXPECT_TRUE(r->bodySprite()->visible());  // steady: the blink stopped
    EXPECT_TRUE(c.level->portal()->findChild(r->name()));
}

TEST(ReplicaDeath, AnimationEndsTurnStabsAndThrowsBack) {
    Client c;
    EnemyReplica* legion = c.make(56);
    legion->bodySprite()->setAnimation("stabbing_down");
    // Calling the handler directly stands in for the animation's end, so no frames have to run.
    // The legionary goes from the stab into its stab run and keeps its direction; the thrower just
    // drops the "_throwing" ending.
    legion->_on_bodySprite_animation_finished();
    EXPECT_EQ(legion->stabState, 2);
    EXPECT_EQ(legion->bodySprite()->animation(), "stabrun_down");
    EnemyReplica* thrower = c.make(1);
    thrower->bodySprite()->setAnimation("walking_up_throwing");
    thrower->_on_bodySprite_animation_finished();
    EXPECT_EQ(thrower->bodySprite()->animation(), "walking_up");
}

}  // namespace
}  // namespace game
