// Replicas of units that a real host makes and drives, over a real connection: the split copies of the
// flag-waving boss, and the tree ripper's saw that hurts a client's player.
#include <gtest/gtest.h>

#include <string>

#include "../net/net_fixture.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/loader/main_game_loader.h"
#include "game/replicas/enemy_replica.h"
#include "game/world/tree.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// A unit of the prepared scene `scene` that the host adds at `at` and announces, as its spawners do.
Enemy* hostUnit(Match& match, std::string_view scene, int type, rk::Vec2 at) {
    Machine& h = *match.host;
    std::unique_ptr<Enemy> u = h.level()->library().get(scene).instanceAs<Enemy>();
    if (!u) return nullptr;
    u->enemyType = type;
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

}  // namespace
}  // namespace game
