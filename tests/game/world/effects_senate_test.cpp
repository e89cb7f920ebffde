// Boss-thrown objects in a real level scene: lifting and launching at the nearest player, shields, what a throw
// passes through, roaming balls and their q bursts, falling pillars, and what a client leaves to the host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "effects_fixture.h"
#include "engine/core/node_ref.h"
#include "engine/physics/collision_shape_2d.h"
#include "game/world/boss_throwables.h"
#include "game/world/effects.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// Boss-thrown objects are placed in a level already flying, waiting to be lifted, or roaming, and
// are then stepped frame by frame until they strike, land or expire. The status field carries an
// object through its stages: 0 at rest, 1 lifting, 2 in flight and 3 for a roaming ball. A strike
// that bursts sets isDead to 1 and the node lingers for a while before it is freed, so the tests
// check isDead and the node reference separately. Recording targets, real players and a recording
// network show who was hit and what the host announced.
constexpr rk::Vec2 kAt{1000, 1000};

// Skips the lift by starting in status 2, with direction holding the full velocity in pixels per
// second rather than a unit vector.
Senate* hurl(EffectsFixture& w, std::string_view kind, rk::Vec2 at, rk::Vec2 velocity) {
    return w.add<Senate>("Senate", at, [&](Senate& s) {
        s.which = std::string(kind);
        s.status = 2;
        s.direction = velocity;
    });
}

TEST(BossThrow, RiotCopFacingAChudBlocksItAndWithItsBackTurnedIsHit) {
    for (const bool facing : {true, false}) {
        EffectsFixture w;
        w.level->player1()->setPosition(kAt);
        Target* cop = w.target("Enemy_1", kAt + rk::Vec2{100, 0});
        cop->enemyType = 4;
        // The chud flies to the right, so a cop at 180 degrees looks straight at it and one at 0
        // has its back to it.
        cop->facing = facing ? 180 : 0;
        rk::NodeRef<Senate> chud(hurl(w, "chud", kAt, {400, 0}));
        EXPECT_EQ(chud->name(), "Senate_" + std::to_string(chud->instanceId()));
        EXPECT_DOUBLE_EQ(chud->rotateSpeed, 3);
        // 20 frames at 400 px/s cover 133 px, past the cop at 100 px. The object is spent by then
        // but still in the tree, and the 60 frames that follow see it freed.
        w.frames(20);
        ASSERT_TRUE(chud);
        EXPECT_EQ(chud->isDead, 1);
        if (facing) {
            EXPECT_TRUE(cop->calls.empty());
            EXPECT_TRUE(w.heard("shieldhit"));
        } else {
            EXPECT_THAT(cop->calls, ElementsAre("gotShot punch 0"));
            // The push passed on is the throw's whole velocity, not a unit direction.
            EXPECT_NEAR(cop->lastPush.x, 400, 1e-9);
        }
        w.frames(60);
        EXPECT_FALSE(chud);
    }
}

TEST(BossThrow, ChudPassesRioterAndLiberalPassesBystandersWithoutBursting) {
    EffectsFixture w;
    w.level->player1()->setPosition(kAt);
    Target* rioter = w.target("Enemy_1", kAt + rk::Vec2{60, 0});
    rioter->enemyType = 1;
    Target* bystander = w.target("NPC_2", kAt + rk::Vec2{60, 100});
    bystander->enemyType = -4;
    // The two throws fly in parallel lanes 100 px apart, each with its own unit 60 px ahead. In 20
    // frames they travel about 133 px, so both would have struck by then.
    Senate* chud = hurl(w, "chud", kAt, {400, 0});
    Senate* liberal = hurl(w, "liberal", kAt + rk::Vec2{0, 100}, {400, 0});
    w.frames(20);
    EXPECT_EQ(chud->isDead, 0);
    EXPECT_EQ(liberal->isDead, 0);
    EXPECT_GT(chud->position().x, rioter->position().x);
    EXPECT_TRUE(rioter->calls.empty());
    EXPECT_TRUE(bystander->calls.empty());
}

TEST(BossThrow, OnAClientAChudStrikingAComradeIsSpentWithoutBursting) {
    EffectsFixture w(2);
    w.level->player1()->setPosition(kAt);
    Target* comrade = w.target("NPC_5", kAt + rk::Vec2{60, 0});
    comrade->enemyType = -1;
    rk::NodeRef<Senate> chud(hurl(w, "chud", kAt, {400, 0}));
    // The frames run one at a time to show that isDead stays 0 up to the moment the node
    // disappears: a spent object on a client skips the burst stage altogether.
    for (int i = 0; i < 10 && chud; ++i) {
        w.frames(1);
        if (chud) {
            EXPECT_EQ(chud->isDead, 0);
        }
    }
    EXPECT_FALSE(chud);
    EXPECT_TRUE(comrade->calls.empty());
    EXPECT_TRUE(w.all<Shard>().empty());
}

TEST(BossThrow, OnTheSenateLevelObjectsLeavingTheWindowAroundThePlayerAreRemoved) {
    EffectsFixture w;
    w.level->whatLevel = 5;
    w.level->player1()->setPosition(kAt);
    // The side limit lies between 400 and 430 px from the player. The ball sits 600 px below and
    // stays, so roaming balls are not held to the same window.
    rk::NodeRef<Senate> near(hurl(w, "q", kAt + rk::Vec2{400, 0}, {0, 0}));
    rk::NodeRef<Senate> far(hurl(w, "q", kAt + rk::Vec2{430, 0}, {0, 0}));
    rk::NodeRef<Senate> ball(w.add<Senate>("Senate", kAt + rk::Vec2{0, 600}, [](Senate& s) { s.which = "qball3"; }));
    w.frames(2);
    EXPECT_TRUE(near);
    EXPECT_FALSE(far);
    EXPECT_TRUE(ball);
}

TEST(BossThrow, AShotThatNeverStrikesIsRemovedAfterItsLongestFlight) {
    EffectsFixture w(1);
    // Thrown upwards far from everything, the object can end only by its flight time, checked half
    // a second before and after kMaxFlight.
    rk::NodeRef<Senate> q(hurl(w, "q", {-5000, -5000}, {0, -400}));
    w.seconds(Senate::kMaxFlight - 0.5);
    EXPECT_TRUE(q);
    w.seconds(1);
    EXPECT_FALSE(q);
}

TEST(BossThrow, StrikesThePlayerAsAPunchUnlessItsShieldFacesTheThrow) {
    for (const bool shielded : {true, false}) {
        EffectsFixture w(0, 0, true);
        Player* p = w.player();
        p->setPosition(kAt);
        Senate* tv = hurl(w, "tv", kAt + rk::Vec2{-120, 0}, {400, 0});
        for (int i = 0; i < 20; ++i) {
            // Weapon and aim are set again before each frame, so the shield is up and turned left,
            // towards the incoming set, whenever the contact comes.
            p->weaponEquipped = shielded ? 6 : 1;
            p->gunRotation = 180;
            w.frames(1);
        }
        EXPECT_EQ(tv->isDead, 1);
        // An unblocked throw costs 20 health, from 100 to 80. The object is spent in both cases.
        EXPECT_DOUBLE_EQ(p->health, shielded ? 100 : 80) << shielded;
    }
}

TEST(BossThrow, FurnitureLiftsThenFliesAtTheNearestPlayerAndBurstsIntoRocks) {
    EffectsFixture w;
    w.level->player1()->setPosition(kAt + rk::Vec2{300, 0});
    Senate* desk = w.add<Senate>("Senate", kAt, [](Senate& s) { s.which = "senate3"; });
    desk->startRotation();
    EXPECT_EQ(desk->status, 1);
    // The lift raises the desk by 80 px in about one second, y growing downwards. The launch
    // follows within the next second, when status turns to 2 and direction is set towards the
    // player on the right.
    w.seconds(1.05);
    EXPECT_NEAR(desk->position().y, kAt.y - 80, 0.5);
    EXPECT_NE(desk->picture()->modulate(), (rk::Color{1, 1, 1, 1}));  // the green pulse runs
    w.seconds(1.0);
    EXPECT_EQ(desk->status, 2);
    EXPECT_NEAR(desk->direction.length(), Senate::kLaunchSpeed, 1e-6);
    EXPECT_GT(desk->direction.x, 0);
    // The wall is placed from the desk's current position, because the desk has already been
    // flying for part of the last second.
    w.target("tilemap", desk->position() + rk::Vec2{60, 0}, {10, 300});
    w.frames(20);
    EXPECT_EQ(desk->isDead, 1);
    EXPECT_GE(w.all<Shard>().size(), 100u);
}

TEST(BossThrow, LevelFileFurnitureTakesItsKindFromTheLoader) {
    EffectsFixture w;
    auto node = w.library.get("Senate").instance();
    // The level loader knows a node only through its LoadedProp side. The kind has to be written
    // before the node joins the tree, since the collision shape is chosen from it on entry.
    auto* prop = dynamic_cast<LoadedProp*>(node.get());
    ASSERT_TRUE(prop);
    prop->propFields().which = "senate2";
    node->setName("Senate_77");
    auto* desk = dynamic_cast<Senate*>(w.portal()->addChildNode(std::move(node)));
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->which, "senate2");
    // A name given by the loader is kept, whereas an object added without one is called Senate_
    // plus its instance id.
    EXPECT_EQ(desk->name(), "Senate_77");
    EXPECT_EQ(desk->status, 0);
    EXPECT_EQ(desk->shape()->name(), "COLLISION_SENATE2");
}

TEST(RoamingBall, NeverBurstsAndStaysInTheArena) {
    EffectsFixture w;
    w.level->player1()->setPosition(kAt);
    w.target("tilemap", kAt + rk::Vec2{150, 0}, {20, 600});
    Target* unit = w.target("Enemy_1", kAt + rk::Vec2{0, 150});
    Senate* ball = w.add<Senate>("Senate", kAt, [](Senate& s) {
        s.which = "qball1";
        s.status = 3;
    });
    // The ball starts along one of the axes, so its heading is a whole multiple of 90 degrees.
    EXPECT_EQ(std::fmod(ball->heading(), 90.0), 0.0);
    EXPECT_GE(ball->shots, 2);
    EXPECT_LE(ball->shots, 4);
    // Ten seconds of roaming with a wall 150 px to the right and a unit 150 px below; the bounds
    // are checked on each frame because a brief excursion would not show at the end.
    for (int i = 0; i < 600; ++i) {
        w.frames(1);
        ASSERT_EQ(ball->isDead, 0);
        ASSERT_GE(ball->position().x, Senate::kArenaLeft);
        ASSERT_LE(ball->position().x, Senate::kArenaRight);
        ASSERT_GE(ball->position().y, Senate::kArenaTop);
        ASSERT_LE(ball->position().y, Senate::kArenaBottom);
    }
    EXPECT_TRUE(unit->calls.empty());
}

// The host's records of hurled objects, recorded.
struct RecordingNetwork : WorldFakeNetwork, SenateRecords {
    std::vector<nlohmann::ordered_json> records;
    std::optional<rk::Vec2> nearest;
    // Gives back whatever the test has put in nearest, whichever point is asked about; an empty
    // value means no remote player is on record.
    std::optional<rk::Vec2> nearestPlayerRecord(rk::Vec2) const override { return nearest; }
    void addSenateRecord(const nlohmann::ordered_json& r) override { records.push_back(r); }
    // Removes the first record whose "i" equals the id; an unknown id changes nothing.
    void removeSenateRecord(std::uint64_t id) override {
        auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r["i"] == id; });
        if (it != records.end()) records.erase(it);
    }
};

TEST(RoamingBall, HostFiresBurstsOfQShotsWithRecordsAndEvents) {
    RecordingNetwork net;
    // This network is separate from the fixture's own, so it needs the host role as well. Declared
    // before the fixture, it is also destroyed after it, and the level never outlives it.
    net.role = 1;
    EffectsFixture w(1);
    w.level->setNetwork(&net);
    w.level->player1()->setPosition(kAt + rk::Vec2{-700, 0});
    Senate* ball = w.add<Senate>("Senate", kAt, [](Senate& s) {
        s.which = "qball2";
        s.status = 3;
    });
    // The q shots fly at the nearest record, a remote player below the ball.
    net.nearest = kAt + rk::Vec2{0, 600};
    // A burst fires one shot more than the ball's shots value: 2 gives three and 4 gives five.
    const int first = ball->shots + 1;
    // Waits for the burst to begin, then 0.3 s for each shot and a small margin. With four shots
    // that is 1.25 s after the start.
    w.seconds(ball->burstTimeLeft() + 0.3 * first + 0.05);
    int qs = 0;
    // Live q shots are matched by direction: an absolute cosine above 0.99 allows about 8 degrees
    // either way, and the absolute value accepts shots already beyond the record.
    for (Senate* s : w.all<Senate>()) {
        if (s->which != "q") continue;
        ++qs;
        // On the line through the record (a shot fired close by may already have passed it).
        EXPECT_GT(std::abs((*net.nearest - s->position()).normalized().dot(s->direction.normalized())), 0.99);
    }
    EXPECT_GE(qs, 1);
    int cs = 0;
    for (const auto& e : net.events) cs += e["a"] == "cs" ? 1 : 0;
    // Shots may already be gone from the level, so the exact size of the burst is counted from the
    // "cs" events instead.
    EXPECT_EQ(cs, first);
    ASSERT_FALSE(net.records.empty());
    EXPECT_EQ(net.records[0]["j"], "8");
    EXPECT_EQ(net.records[0]["t"], "q");
    w.level->setNetwork(&w.net);
}

TEST(Pillar, FallsOverThePlayerAndBurstsAtItsLandingLine) {
    EffectsFixture w(0, 0, true);
    Player* p = w.player();
    // This story value keeps the pillar in play; in the next test it is left unset and the pillar
    // is removed within two frames.
    p->storyCompleted[14].setValue(1);
    p->setPosition(kAt + rk::Vec2{0, 60});
    Senate* pillar = hurl(w, "pillar2", kAt, {0, 200});
    EXPECT_DOUBLE_EQ(pillar->finalY, kAt.y + 400);
    EXPECT_TRUE(pillar->shape()->disabled());
    // At 200 px/s the pillar has fallen 120 px after 0.6 s and is past the player, who stood 60 px
    // below. It needs 2 s for the 400 px to finalY, so 2.1 s in all is just past the landing.
    w.seconds(0.6);
    EXPECT_DOUBLE_EQ(p->health, 100);  // passed over the player
    w.seconds(1.5);
    EXPECT_EQ(pillar->isDead, 1);
    EXPECT_DOUBLE_EQ(pillar->direction.y, 0);
    EXPECT_GE(w.all<Shard>().size(), 100u);
}

TEST(Pillar, VanishesOnceThePillarSequenceIsOver) {
    EffectsFixture w(0, 0, true);
    rk::NodeRef<Senate> pillar(hurl(w, "pillar1", kAt, {0, 200}));
    w.frames(2);
    EXPECT_FALSE(pillar);
}

}  // namespace
}  // namespace game::testing
