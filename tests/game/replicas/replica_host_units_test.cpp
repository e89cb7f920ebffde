// Replicas of units that a real host makes and drives, over a real connection: the split copies of the
// flag-waving boss, and the tree ripper's saw that hurts a client's player.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "../net/net_fixture.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/physics/area_2d.h"
#include "engine/render/renderer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/loader/main_game_loader.h"
#include "game/replicas/enemy_replica.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "engine/video/video_player.h"
#include "game/level/feed.h"
#include "game/shell/audio.h"
#include "game/world/blast.h"
#include "game/world/bullet.h"
#include "game/world/effects.h"
#include "game/world/tree.h"
#include "support/picture_support.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// A unit of the prepared scene `scene` that the host adds at `at` and announces, as its spawners do; `setUp`
// sets its fields before it joins the level.
Enemy* hostUnit(Match& match, std::string_view scene, int type, rk::Vec2 at,
                const std::function<void(Enemy&)>& setUp = {}) {
    Machine& h = *match.host;
    std::unique_ptr<Enemy> u = h.level()->library().get(scene).instanceAs<Enemy>();
    if (!u) return nullptr;
    u->enemyType = type;
    if (setUp) setUp(*u);
    u->setPosition(at);
    u->setName("Enemy_" + std::to_string(u->instanceId()));
    Enemy* e = h.portal()->addChild(std::move(u));
    h.level()->registry.add(e->instanceId(), type);
    h.net().appendEvent({{"a", "ce"}, {"t", type}, {"i", e->instanceId()}, {"x", at.x}, {"y", at.y}, {"s", 0}});
    return e;
}

// The boss splits into eight copies on the host; the client builds each with the boss's picture and body,
// at half size, and none of them becomes the client's boss.
TEST(ReplicaSplit, TheBossesEightCopiesHavePictureAndBodyOnTheClient) {
    Match match;
    Machine& c = match.join();
    const rk::Vec2 at = c.player()->position() + rk::Vec2{0, -300};
    Enemy* boss = hostUnit(match, "EnemyQAnon", 15, at);
    ASSERT_TRUE(boss);
    match.stepFor(0.3);
    std::vector<std::string> copies;
    const auto before = match.host->net().server_flush.size();
    boss->doQSplit();
    for (std::size_t k = before; k < match.host->net().server_flush.size(); ++k) {
        const NetJson& e = match.host->net().server_flush[k];
        if (rk::getText(e, "a") == "ce" && rk::getInt(e, "t") == 26) copies.push_back(rk::getText(e, "i"));
    }
    ASSERT_EQ(copies.size(), 8u);
    ASSERT_TRUE(match.stepUntil([&] {
        for (const std::string& id : copies) {
            if (!c.onPortal(id)) return false;
        }
        return true;
    }, 3));
    for (const std::string& id : copies) {
        auto* r = dynamic_cast<EnemyReplica*>(c.onPortal(id));
        ASSERT_TRUE(r) << id;
        EXPECT_EQ(r->enemyType, 26);
        ASSERT_TRUE(r->bodySprite()) << "a picture";
        EXPECT_TRUE(r->bodySprite()->frames() != nullptr);
        EXPECT_EQ(r->bodySprite()->scale(), (rk::Vec2{0.5, 0.5}));
        EXPECT_TRUE(dynamic_cast<rk::CollisionShape2D*>(r->findChild("CollisionShape2D"))) << "a body";
        EXPECT_NE(LoaderRecords::of(*c.level()).theBoss, r->instanceId()) << "a copy is not the boss";
    }
}

// A ripper of the host saws at a tree next to client B's player: from 0.3 s after the cut starts the saw's
// area reaches the player, the client reports the hit, and the host's answer takes the player's health; the
// saw sound runs with the cut and stops with it.
TEST(ReplicaSaw, ACuttingRipperHurtsTheClientsPlayerThroughTheHost) {
    Match match;
    auto [b, idB, avB, rB] = match.joinOne();
    std::vector<Tree*> trees = testing::onPortal<Tree>(*match.host);
    ASSERT_FALSE(trees.empty()) << "level 1 has trees";
    Tree* tree = trees.front();
    const rk::Vec2 at = tree->position() + rk::Vec2{-80, 0};
    b.player()->setPosition(at + rk::Vec2{0, 60});
    Enemy* ripper = hostUnit(match, "EnemyRipper", 59, at);
    ASSERT_TRUE(ripper);
    const std::string name = std::to_string(ripper->instanceId());
    ASSERT_TRUE(match.stepUntil([&] { return b.onPortal(name) != nullptr; }, 2));
    rk::NodeRef<EnemyReplica> replica(dynamic_cast<EnemyReplica*>(b.onPortal(name)));
    ASSERT_TRUE(replica);
    const double health = b.player()->health;

    ripper->startCutting(*tree);
    ASSERT_TRUE(match.stepUntil([&] { return replica->movementMode == 161; }, 2)) << "the cut reaches the client";
    auto* blade = dynamic_cast<rk::CollisionShape2D*>(replica->getNodeOrNull("arm/bullet/CollisionShape2D"));
    ASSERT_TRUE(blade) << "the saw has a hit area";
    EXPECT_TRUE(blade->disabled()) << "not yet at the start";
    EXPECT_TRUE(replica->ripAudio() && replica->ripAudio()->playing()) << "the saw sounds";
    EXPECT_TRUE(match.stepUntil([&] { return !blade->disabled(); }, 0.5));
    EXPECT_TRUE(match.stepUntil([&] { return rk::getInt(rB, "health") < 100; }, 2)) << "the host took the report";
    EXPECT_TRUE(match.stepUntil([&] { return b.player()->health < health; }, 2)) << "and the player felt it";

    ripper->stopCutting();
    ripper->isStunned = 1;  // it would choose the tree again
    ASSERT_TRUE(match.stepUntil([&] { return replica->movementMode == 59; }, 2));
    EXPECT_FALSE(replica->ripAudio()->playing()) << "the saw stops";
    EXPECT_TRUE(match.stepUntil([&] { return blade->disabled(); }, 0.5)) << "and no longer hits";
}

// Whether the machine's sound bank plays a stream whose name holds `part`.
bool bankPlays(Machine& m, std::string_view part) {
    for (const rk::AudioStreamPlayer* p : m.root->soundCode().theBus()) {
        if (p && p->playing() && p->stream().name().find(part) != std::string::npos) return true;
    }
    return false;
}

// Units of the host that a late joiner's snapshot builds near its player, killed on the host: the client shows
// each death of its kind with its debris, blasts, pictures and sounds.
TEST(ReplicaDeaths, HostKillsShowTheirDebrisBlastsPicturesAndSounds) {
    Match match;
    const rk::Vec2 start = *match.host->level()->startPosition;
    struct Unit {
        const char* scene;
        int type;
        rk::Vec2 offset;
        std::function<void(Enemy&)> setUp;
        rk::NodeRef<Enemy> host;
        std::string name;
    };
    std::vector<Unit> units = {
        {"EnemyRipper", 59, {-250, -300}, {}, {}, {}},
        {"EnemyBoat", 11, {250, -300}, {}, {}, {}},
        {"EnemyLegion", 56, {-250, 300}, {}, {}, {}},
        {"EnemyRiotCop", 4, {0, 250}, {}, {}, {}},
        {"EnemyCamera", 14, {500, 250}, [](Enemy& e) { e.enemyDroneStatus = 3; }, {}, {}},
        {"EnemyCamera", 14, {-500, -250}, [](Enemy& e) { e.enemyDroneStatus = 1; }, {}, {}},
        {"EnemyBanner", 100, {600, -50}, [](Enemy& e) { e.bannerType = 101; }, {}, {}},
        {"EnemyBanner", 100, {-600, 50}, [](Enemy& e) { e.bannerType = 100; }, {}, {}},
        {"EnemyBanner", 100, {0, -450}, [](Enemy& e) { e.bannerType = 110; }, {}, {}},
        {"EnemyCart", 40, {300, 450}, {}, {}, {}},
    };
    for (Unit& u : units) {
        u.host = hostUnit(match, u.scene, u.type, start + u.offset, u.setUp);
        ASSERT_TRUE(u.host) << u.scene;
        u.name = std::to_string(u.host->instanceId());
    }
    match.host->net().server_flush.clear();  // the late joiner builds them from its snapshot
    match.stepFor(0.1);
    Machine& c = match.join();
    c.player()->setPosition(start);
    match.stepFor(0.3);
    std::vector<rk::NodeRef<EnemyReplica>> replicas;
    for (const Unit& u : units) {
        replicas.emplace_back(dynamic_cast<EnemyReplica*>(c.onPortal(u.name)));
        ASSERT_TRUE(replicas.back()) << u.scene;
    }
    EnemyReplica& box = *replicas[4].get();
    EnemyReplica& wall = *replicas[5].get();
    ASSERT_TRUE(box.supportSprite() && wall.supportSprite());
    ASSERT_EQ(box.supportSprite()->animation(), "box");
    ASSERT_NE(wall.supportSprite()->animation(), "box");
    ASSERT_EQ(replicas[6]->bannerType, 101);
    std::vector<rk::Vec2> where;
    for (const auto& r : replicas) where.push_back(r->position());
    const auto near = [&](const rk::Node2D& n, std::size_t k, double reach) {
        return n.position().distanceTo(where[k]) < reach;
    };
    std::map<std::size_t, int> biggerBlasts, bigBlasts, shards;
    std::set<std::uint64_t> seen;
    bool bannerDown = false;  // banner 101 falls last
    const auto watch = [&](double seconds) {
        for (double t = 0; t < seconds; t += testing::kFrame) {
            match.frame();
            for (std::size_t k = 0; k < units.size(); ++k) {
                for (auto* b : testing::onPortal<ExplosionBigger>(c)) {
                    if (near(*b, k, 120) && seen.insert(b->instanceId()).second) ++biggerBlasts[k];
                }
                for (auto* b : testing::onPortal<ExplosionBig>(c)) {
                    if (k == 6 && near(*b, k, 500) && seen.insert(b->instanceId()).second) ++bigBlasts[k];
                }
                // The cameras' glass and the banners' debris.
                if (k < 4 || (k == 6 && !bannerDown)) continue;
                const double reach = k == 4 || k == 5 ? 150 : k == 6 ? 380 : k == 7 ? 220 : 200;
                const char* kind = k < 6 ? "shard" : k < 8 ? "random" : "rock";
                for (auto* s : testing::onPortal<Shard>(c)) {
                    if (s->rockType == kind && near(*s, k, reach) && seen.insert(s->instanceId()).second) ++shards[k];
                }
            }
        }
    };

    const auto kill = [&](Unit& u) {
        u.host->enemyHealth = 1;
        u.host->gotShot(u.type == 100 ? "brick" : u.type == 59 || u.type == 11 || u.type == 40 ? "explode" : "bullet", {}, -1);
    };
    for (std::size_t k = 0; k < units.size(); ++k) {
        if (k != 6) kill(units[k]);
    }
    match.host->net().server_send_flush();
    ASSERT_TRUE(match.stepUntil([&] { return replicas[0]->deathStatus == 1; }, 2)) << "the deaths reach the client";
    EXPECT_TRUE(bankPlays(c, "chud die")) << "the riot cop cries out";
    EXPECT_TRUE(bankPlays(c, "explosion")) << "the ripper and the boat blow up";
    EXPECT_TRUE(bankPlays(c, "windowbreak")) << "glass breaks";
    EXPECT_FALSE(replicas[0]->ripAudio()->playing());
    watch(0.2);
    // The box camera topples off its box; the wall camera drops off its wall.
    watch(0.5);
    EXPECT_EQ(box.bodySprite()->animation(), "none");
    EXPECT_NEAR(box.supportSprite()->rotationDegrees(), 90, 1);
    EXPECT_GT(wall.bodySprite()->position().y, 60);
    watch(0.2);
    EXPECT_EQ(biggerBlasts[0], 1) << "the ripper's blast";
    EXPECT_EQ(biggerBlasts[1], 1) << "the boat's blast";
    EXPECT_EQ(shards[4], 20) << "the box camera's glass";
    EXPECT_EQ(shards[5], 20) << "the wall camera's glass";
    EXPECT_EQ(shards[7], 60) << "banner 100's debris";
    EXPECT_EQ(shards[8], 80) << "the statue's rocks as it falls and as it lands";
    EXPECT_NEAR(replicas[8]->rotationDegrees(), 90, 1) << "the statue lies";
    bool cartWreck = false;
    for (auto* w : testing::onPortal<rk::Sprite>(c)) {
        cartWreck = cartWreck || (w->name().starts_with("Wreck_") && w->texture() &&
                                  w->texture()->name().starts_with("Graphics/wrecks/cart") && near(*w, 9, 40));
    }
    EXPECT_TRUE(cartWreck) << "the cart's wreck picture";
    // Banner 101 burns down in a chain of blasts; the legionary leaves its skull when it goes.
    kill(units[6]);
    bannerDown = true;
    match.host->net().server_send_flush();
    ASSERT_TRUE(match.stepUntil([&] { return replicas[6]->deathStatus == 1; }, 2));
    watch(3.3);
    EXPECT_EQ(bigBlasts[6], 32);
    EXPECT_EQ(shards[6], 60);
    EXPECT_FALSE(replicas[2]) << "the legionary is gone";
    bool skull = false;
    for (auto* s : testing::onPortal<rk::Sprite>(c)) {
        skull = skull || (s->texture() && s->texture()->name() == "Graphics/skull - legion.png" &&
                          s->position().distanceTo(where[2] + rk::Vec2{1, 14}) < 60 && s->zIndex() == -750);
    }
    EXPECT_TRUE(skull);
}

// The rope statue pulled down on the host: on the client it falls, its head drops from the first rope's end,
// and 1.5 s later the client records the objective once, with its rocks and the statue's video in the feed.
TEST(ReplicaDeaths, TheRopeStatuesFallRecordsTheObjectiveOnTheClient) {
    Match match;
    const rk::Vec2 start = *match.host->level()->startPosition;
    Enemy* statue = hostUnit(match, "EnemyBanner", 100, start + rk::Vec2{0, -250}, [](Enemy& e) { e.bannerType = 102; });
    ASSERT_TRUE(statue);
    rk::NodeRef<Enemy> host(statue);
    const std::string name = std::to_string(statue->instanceId());
    match.host->net().server_flush.clear();
    Machine& c = match.join();
    c.player()->setPosition(start);
    match.stepFor(0.3);
    rk::NodeRef<EnemyReplica> replica(dynamic_cast<EnemyReplica*>(c.onPortal(name)));
    ASSERT_TRUE(replica);
    ASSERT_EQ(replica->bannerType, 102);
    // The rope as the host's rope events lay it.
    auto* rope = dynamic_cast<rk::Line2D*>(c.onPortal("Rope1"));
    ASSERT_TRUE(rope);
    const rk::Vec2 ropeEnd = replica->position() + rk::Vec2{40, -60};
    const rk::Vec2 line[] = {ropeEnd, ropeEnd + rk::Vec2{100, 0}};
    rope->setPoints(line);

    host->enemyHealth = 1;
    host->attachedID = 0;  // pulled all the way down
    host->gotShot("brick", {}, -1);
    match.host->net().server_send_flush();
    ASSERT_TRUE(match.stepUntil([&] { return replica->glowStatus == 2; }, 2)) << "the fall reaches the client";
    rk::Sprite* head = nullptr;
    for (auto* s : testing::onPortal<rk::Sprite>(c)) {
        if (s->texture() && s->texture()->name() == "Graphics/statue_head.png") head = s;
    }
    ASSERT_TRUE(head) << "the statue's head";
    EXPECT_NEAR(head->rotationDegrees(), -30, 0.01);
    match.stepFor(0.6);
    EXPECT_NEAR(head->position().y, ropeEnd.y + 160, 1) << "it dropped 160 px";
    EXPECT_NEAR(head->position().x, ropeEnd.x, 1);
    EXPECT_EQ(c.player()->storyCompleted[5].value, 0) << "not before the statue has lain a second";
    ASSERT_TRUE(match.stepUntil([&] { return replica->glowStatus == 4; }, 1.5));
    EXPECT_EQ(c.player()->storyCompleted[5].value, 1);
    bool video = false;
    Feed* feed = c.level()->feed.get();
    ASSERT_TRUE(feed);
    for (int k = 0; k < Feed::kRing; ++k) {
        auto* v = dynamic_cast<rk::VideoPlayer*>(feed->entry(k));
        video = video || (v && v->stream().find("orvantis") != std::string::npos);
    }
    EXPECT_TRUE(video) << "the statue's video plays in the feed";
    EXPECT_EQ(feed->pauseMode(), rk::PauseMode::Process) << "and goes on while the game is paused";
    replica->startGlow();
    EXPECT_EQ(replica->glowStatus, 4) << "once only";
}

// The client's screen after the host kills a legionary: its skull lies drawn where it fell.
TEST(ReplicaDeaths, TheLegionarysSkullIsDrawnOnTheClientsScreen) {
    Match match;
    const rk::Vec2 start = *match.host->level()->startPosition;
    Enemy* legionary = hostUnit(match, "EnemyLegion", 56, start + rk::Vec2{-200, 0});
    ASSERT_TRUE(legionary);
    const std::string name = std::to_string(legionary->instanceId());
    match.host->net().server_flush.clear();
    Machine& c = match.join();
    c.player()->setPosition(start);
    match.stepFor(0.3);
    ASSERT_TRUE(c.onPortal(name));
    legionary->enemyHealth = 1;
    legionary->gotShot("bullet", {}, -1);
    match.host->net().server_send_flush();
    rk::Sprite* skull = nullptr;
    ASSERT_TRUE(match.stepUntil([&] {
        for (auto* s : testing::onPortal<rk::Sprite>(c)) {
            if (s->texture() && s->texture()->name() == "Graphics/skull - legion.png") skull = s;
        }
        return skull != nullptr;
    }, 3));
    c.player()->setPosition(skull->position() + rk::Vec2{150, 0});
    match.stepFor(1.5);  // the camera catches up
    auto display = rk::test::offscreenDisplay();
    ASSERT_TRUE(display);
    rk::Renderer renderer(*display);
    const auto shown = rk::test::drawKept(*display, renderer, c.tree, "legion_skull");
    skull->hide();
    const auto hidden = rk::test::drawKept(*display, renderer, c.tree, "legion_skull_hidden");
    ASSERT_TRUE(shown->valid() && hidden->valid());
    const int differ = rk::test::changedPixels(*shown, *hidden, 8);
    EXPECT_GT(differ, 200) << "the skull covers its place on the screen";
}

// The legion leader's stab, as the host sends it: when its stab animation ends on the client, it throws one
// lance along its throw angle from 50 px ahead.
TEST(ReplicaDeaths, ALegionLeadersStabEndsInALance) {
    testing::TwoClients t;
    const rk::Vec2 at = t.b.player()->position() + rk::Vec2{200, 0};
    ASSERT_TRUE(t.send({{"a", "ce"}, {"i", 4294998801LL}, {"t", 57}, {"s", 0}, {"x", at.x}, {"y", at.y}},
                       [&] { return t.b.onPortal("4294998801") != nullptr; }));
    auto* leader = dynamic_cast<EnemyReplica*>(t.b.onPortal("4294998801"));
    ASSERT_TRUE(leader && leader->bodySprite());
    ASSERT_TRUE(t.send({{"a", "la"}, {"i", 4294998801LL}, {"t", 1}, {"l", 180}},
                       [&] { return leader->bodySprite()->animation().find("stab") != std::string::npos; }));
    const auto lances = [&] {
        std::vector<Bullet*> out;
        for (auto* b : testing::onPortal<Bullet>(t.b)) {
            if (b->whatType == Bullet::kLance && b->whoShot == static_cast<AttackerCode>(leader->instanceId())) out.push_back(b);
        }
        return out;
    };
    ASSERT_TRUE(t.match.stepUntil([&] { return !lances().empty(); }, 3)) << "a lance at the end of the stab";
    t.match.frame();
    ASSERT_EQ(lances().size(), 1u);
    Bullet* lance = lances().front();
    EXPECT_NEAR(lance->rotationDegrees(), leader->throwAngle, 0.5);
    EXPECT_NEAR(lance->theDirection.x, rk::fromAngleDegrees(leader->throwAngle).x * 500, 1);
    EXPECT_EQ(leader->stabState, 0);
}

}  // namespace
}  // namespace game
