// Scene tree basics: order, paths, deferred frees and stale handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"

namespace rk {
namespace {

struct Recorder : Node {
    std::vector<std::string>* log;
    Recorder(std::string_view n, std::vector<std::string>* l) : Node(n), log(l) {}
    void ready() override { log->push_back("ready " + name()); }
    void process(double) override { log->push_back(name()); }
};

TEST(SceneTree, ProcessesParentsFirstInChildOrderAndReadiesChildrenFirst) {
    SceneTree tree;
    std::vector<std::string> log;
    auto a = std::make_unique<Recorder>("A", &log);
    a->emplaceChild<Recorder>("A1", &log);
    a->emplaceChild<Recorder>("A2", &log);
    tree.root()->addChild(std::move(a));
    tree.root()->emplaceChild<Recorder>("B", &log);
    EXPECT_EQ(log, (std::vector<std::string>{"ready A1", "ready A2", "ready A", "ready B"}));
    log.clear();
    tree.frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "A1", "A2", "B"}));
}

TEST(SceneTree, PathsResolveRelativeAndAbsolute) {
    SceneTree tree;
    Node* game = tree.root()->emplaceChild<Node>("MainGame");
    Node* portal = game->emplaceChild<Node>("GamePortal")->emplaceChild<Node>("Portal");
    Node* enemy = portal->emplaceChild<Node>("Enemy_7");
    EXPECT_EQ(enemy->getNode("../../.."), game);
    EXPECT_EQ(tree.root()->getNode("/root/MainGame/GamePortal/Portal"), portal);
    EXPECT_EQ(game->getNodeOrNull("GamePortal/Portal/Enemy_7"), enemy);
    EXPECT_EQ(game->getNodeOrNull("GamePortal/Nope"), nullptr);
    EXPECT_EQ(enemy->path(), "/root/MainGame/GamePortal/Portal/Enemy_7");
}

TEST(SceneTree, QueueFreeWaitsForFrameEndAndHandlesGoNull) {
    SceneTree tree;
    Node* n = tree.root()->emplaceChild<Node2D>("Thing");
    NodeRef<Node2D> ref(static_cast<Node2D*>(n));
    n->queueFree();
    n->queueFree();
    EXPECT_TRUE(ref.valid());
    tree.frame(1.0 / 60);
    EXPECT_FALSE(ref.valid());
    EXPECT_EQ(tree.root()->findChild("Thing"), nullptr);
}

TEST(SceneTree, NameClashKeepsTheHolderAndGivesTheNewcomerAnAtName) {
    SceneTree tree;
    Node* first = tree.root()->emplaceChild<Node>("Item_3");
    Node* second = tree.root()->emplaceChild<Node>("Item_3");
    EXPECT_EQ(tree.root()->findChild("Item_3"), first);
    EXPECT_EQ(second->name().front(), '@');
    EXPECT_GE(first->instanceId(), std::uint64_t{1} << 32);
    EXPECT_LT(second->instanceId(), std::uint64_t{1} << 53);
}

}  // namespace
}  // namespace rk
