// Trees in level 1: two rippers fell a tree in 2 s, a felled tree drops its sitter, leaves a stump and counts
// toward the limit that ends the game, fire spreads from tree to tree, and a flower bomb's flower stuns enemies
// it lands among but never blocks.
#include <gtest/gtest.h>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/sprite.h"
#include "game/world/tree.h"
#include "props_level.h"
#include "support/quiet_story.h"

namespace game::testing {
namespace {

// Stumps are separate sprites, known by their name, so they can still be counted after their tree
// has been freed.
std::size_t stumps(const PropsLevel& L) {
    std::size_t n = 0;
    for (rk::Sprite* s : L.all<rk::Sprite>()) n += s->name().starts_with("Stump_") ? 1 : 0;
    return n;
}

// A tree of a fixed type at a chosen place, for tests that should not depend on which trees the
// level file plants.
Tree* tree(PropsLevel& L, rk::Vec2 at, int type = 5) {
    return L.make<Tree>("tree", at, [&](Tree& t) { t.treeType = type; });
}

TEST(PropsTrees, TwoCuttersFellALevelTreeInTwoSecondsAndItIsGoneAfterItsRemovalSteps) {
    PropsLevel L;
    Tree* t = L.near<Tree>({1800, 1300});
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->name().starts_with("Tree_"));
    EXPECT_TRUE(L.level->objTrees.contains(t->instanceId()));
    EXPECT_GE(t->treeType, 0);
    EXPECT_LE(t->treeType, 38);
    EXPECT_GE(t->picture()->scale().x, 0.8);

    // Two calls stand for two cutters, whose damage adds up. The side of -1 given by the first
    // shows later as a fall to -90 degrees.
    t->startCut(-1);
    t->startCut();
    EXPECT_TRUE(t->healthbar()->visible());
    // 1.2 s at 50 health per second takes 60 of 100 and leaves 40. Another 0.82 s passes the 2 s
    // mark by a hair.
    L.seconds(1.2);
    EXPECT_NEAR(t->health, 40, 1.0) << "50 health per second";
    EXPECT_EQ(t->healthbar()->animation(), "orange");
    L.seconds(0.82);
    EXPECT_EQ(t->status, -1);
    EXPECT_EQ(stumps(L), 1u);
    L.frames(1);
    EXPECT_TRUE(t->blockingShape()->disabled());
    L.seconds(0.5);
    EXPECT_NEAR(t->picture()->rotationDegrees(), -90, 1e-6) << "falls toward its attacker's side";

    // Falling: further knocks and cuts do nothing.
    t->knockDown(1);
    t->cutDown();
    L.frames(1);
    EXPECT_EQ(stumps(L), 1u);

    const std::uint64_t id = t->instanceId();
    L.seconds(1.9);
    EXPECT_FALSE(rk::isInstanceIdValid(id));
    EXPECT_EQ(L.p->statsTreesKilled, 1);
}

TEST(PropsTrees, StopCutEndsAllCuttingAtOnce) {
    PropsLevel L;
    Tree* t = tree(L, L.p->position() + rk::Vec2{300, 0});
    t->startCut(1);
    t->startCut(1);
    L.seconds(0.5);
    // One stop ends the work of both cutters: the calls are not paired with startCut.
    t->stopCut();
    EXPECT_EQ(t->status, 0);
    const double h = t->health;
    L.seconds(1);
    // Exact equality, since not even one more tick of damage may land after the stop. The picture
    // must also be back at its zero offset.
    EXPECT_EQ(t->health, h);
    EXPECT_EQ(t->picture()->position(), rk::Vec2{});
    EXPECT_FALSE(t->healthbar()->visible());
}

TEST(PropsTrees, AFelledTreeDropsItsSitter) {
    PropsLevel L;
    Tree* t = L.near<Tree>({2300, 1250});
    ASSERT_NE(t, nullptr);
    // The tree keeps its sitter as an instance id and not as a pointer, so it has to be looked up
    // and may turn out to be gone.
    auto* sitter = dynamic_cast<rk::Node2D*>(rk::instanceFromId(t->theSitter));
    ASSERT_NE(sitter, nullptr) << "the level file seats a sitter in this tree";
    auto* seat = dynamic_cast<rk::CanvasItem*>(t->sitObj.get());
    ASSERT_NE(seat, nullptr);
    const double y = sitter->position().y;
    t->knockDown(1);
    // The seat is hidden in the same call, before any frame has run.
    EXPECT_FALSE(seat->visible());
    L.seconds(0.55);
    // The sitter may have been freed during its fall, so the id is tested before the pointer is
    // used. A sitter still there has dropped 100 px.
    if (rk::isInstanceIdValid(t->theSitter)) {
        EXPECT_NEAR(sitter->position().y, y + 100, 1.0);
    }
}

TEST(PropsTrees, FireSpreadsFromTreeToTreeAndABurntTreeIsNotCounted) {
    PropsLevel L;
    const rk::Vec2 at = L.p->position() + rk::Vec2{400, 0};
    Tree* first = tree(L, at);
    // The neighbour at 80 px must catch fire and the tree at 400 px must not, so the reach of the
    // fire is held between the two.
    Tree* second = tree(L, at + rk::Vec2{80, 0});
    Tree* far = tree(L, at + rk::Vec2{0, 400});
    const std::uint64_t firstId = first->instanceId();
    L.frames(1);
    first->explode();
    EXPECT_TRUE(first->burning());
    first->explode();
    EXPECT_EQ(L.probes("Smoker").size(), 1u) << "a burning tree ignores another blast";
    L.seconds(1.3);
    EXPECT_TRUE(second->burning()) << "the fire took hold and reached the tree beside it";
    EXPECT_FALSE(far->burning());
    L.seconds(1.0);
    EXPECT_FALSE(rk::isInstanceIdValid(firstId));
    EXPECT_GE(stumps(L), 1u);
    // Fire leaves a stump as felling does, but adds nothing to the player's count.
    EXPECT_EQ(L.p->statsTreesKilled, 0);

    // A felled tree set on fire both falls and burns: two stumps.
    L.seconds(2);
    Tree* both = tree(L, at + rk::Vec2{-600, 300});
    const std::size_t before = stumps(L);
    // Once felled, a tree ignores further knocks and cuts, yet it can still be set on fire. Each
    // of the two adds its own stump.
    both->cutDown();
    both->explode();
    L.seconds(3);
    EXPECT_EQ(stumps(L), before + 2);
}

TEST(PropsTrees, TheHundredthAndHundredFortyFifthFelledTreesWarnAndTheHundredFiftiethEndsTheGame) {
    struct Case {
        int before;
        bool chat, over;
    };
    // The counter starts one short, so the single tree felled makes it 100, 145, 121 or 150. The
    // 121 is the control that neither warns nor ends the game, and 150 ends it without the warning
    // chat.
    for (const Case c : {Case{99, true, false}, Case{144, true, false}, Case{120, false, false}, Case{149, false, true}}) {
        PropsLevel L;
        L.p->statsTreesKilled = c.before;
        const std::string chatBefore = game::testing::lastChatBox(*L.p);
        tree(L, L.p->position() + rk::Vec2{300, 0})->cutDown();
        L.seconds(2.5);
        EXPECT_EQ(L.p->statsTreesKilled, c.before + 1);
        EXPECT_EQ(game::testing::lastChatBox(*L.p) != chatBefore, c.chat) << c.before;
        EXPECT_EQ(L.level->alreadyOnScreen == 3, c.over) << c.before;
    }
}

TEST(PropsTrees, AThrownFlowerNeverBlocksAndStunsTheEnemiesItLandsAmongButNotComrades) {
    PropsLevel L;
    const rk::Vec2 to = L.p->position() + rk::Vec2{400, 0};
    // Both targets stand 20 px from the landing point, so distance cannot explain the difference:
    // the enemy is hit and the comrade is not.
    Target* cop = L.portal()->addChild(std::make_unique<Target>("Enemy_cop"));
    cop->enemyType = 5;
    cop->setPosition(to + rk::Vec2{20, 0});
    Target* comrade = L.portal()->addChild(std::make_unique<Target>("NPC_comrade"));
    comrade->enemyType = -1;
    comrade->setPosition(to + rk::Vec2{-20, 0});
    Tree* flower = L.make<Tree>("tree", to - rk::Vec2{100, 0}, [&](Tree& t) { t.setThrownTree(50, to); });
    EXPECT_TRUE(flower->blockingShape()->disabled());
    L.frames(1);
    // Colour values above 1 brighten the picture beyond its own colours, which makes the glow.
    EXPECT_GT(flower->picture()->modulate().g, 3) << "glows green as it grows in";
    L.seconds(0.5);
    // The full list of calls is compared, so a second stun from the same flower would fail here.
    EXPECT_EQ(cop->calls, (std::vector<std::string>{"gotShot flowerbomb 0"}));
    EXPECT_TRUE(comrade->calls.empty());
    L.seconds(2);
    EXPECT_EQ(flower->position(), to);
    EXPECT_NEAR(flower->picture()->modulate().a, 0.95, 1e-9);
}

TEST(PropsTrees, AThrownFlowerBombGrowsTreesThatTheLevelKnows) {
    PropsLevel L;
    const std::size_t trees = L.level->objTrees.size();
    auto bomb = L.library.get("Brick").instanceAs<Brick>();
    bomb->objectType = "flowerbomb";
    // Kind, place and target are all set before the bomb enters the level, where it starts to fly.
    bomb->setPosition(L.p->position() + rk::Vec2{0, -30});
    bomb->targetPosition = L.p->position() + rk::Vec2{0, -250};
    L.portal()->addChild(std::move(bomb));
    L.seconds(1.5);
    std::size_t grown = 0;
    // A bomb's trees are told from the level's own by either mark, as isThrown or a running
    // tweenTime is enough.
    for (Tree* t : L.all<Tree>()) grown += t->isThrown != 0 || t->tweenTime > 0 ? 1 : 0;
    EXPECT_GT(grown, 0u);
    // Each grown tree must be entered in the level's list once: one left out or entered twice
    // would upset the sum.
    EXPECT_EQ(L.level->objTrees.size(), trees + grown);
}

TEST(PropsTrees, OnlineTheHostTellsFallsAndFiresAndAClientWaitsForItsWordToFell) {
    PropsLevel host(1);
    Tree* t = tree(host, host.p->position() + rk::Vec2{300, 0});
    // The two events share the name "tra" and differ in "w": 2 for a fall, with its side in "f",
    // and 1 for a fire.
    t->knockDown(-1);
    t->explode();
    ASSERT_EQ(host.events("tra").size(), 2u);
    EXPECT_EQ(host.events("tra")[0], (nlohmann::ordered_json{{"a", "tra"}, {"w", 2}, {"f", -1}, {"i", t->instanceId()}}));
    EXPECT_EQ(host.events("tra")[1]["w"], 1);

    PropsLevel client(2);
    Tree* copy = tree(client, client.p->position() + rk::Vec2{300, 0});
    copy->startCut(1);
    // One cutter needs twice the time of two: 100 health at 25 per second is 4 s.
    client.seconds(4.1);
    EXPECT_EQ(copy->status, -1);
    EXPECT_EQ(stumps(client), 1u);
    EXPECT_TRUE(copy->blockingShape()->disabled());
    client.seconds(1);
    // On a client the cut tree already has its stump and no longer blocks, but it stays upright.
    EXPECT_EQ(copy->picture()->rotationDegrees(), 0) << "the fall waits for the host";
    // Plays the host's word. A client's tree must accept this call although its status is already
    // -1, and it then falls to the given side and plants a second stump.
    copy->cutDown(1);
    client.seconds(0.6);
    EXPECT_NEAR(copy->picture()->rotationDegrees(), 90, 1e-6);
    EXPECT_EQ(stumps(client), 2u);
}

TEST(PropsTrees, Textures) {
    // Types do not map evenly to file numbers. Types 0 to 3 are trees 1 to 4, then 5 is skipped,
    // so type 4 is tree6 and type 42 is tree44. Flowers begin at type 43 and skip 14, so type 55
    // is flower 13 and type 56 is flower 15.
    EXPECT_EQ(treeTexture(0), "Graphics/trees/tree1.png");
    EXPECT_EQ(treeTexture(3), "Graphics/trees/tree4.png");
    EXPECT_EQ(treeTexture(4), "Graphics/trees/tree6.png");
    EXPECT_EQ(treeTexture(42), "Graphics/trees/tree44.png");
    EXPECT_EQ(treeTexture(43), "Graphics/trees/flower 1.png");
    EXPECT_EQ(treeTexture(55), "Graphics/trees/flower 13.png");
    EXPECT_EQ(treeTexture(56), "Graphics/trees/flower 15.png");
    EXPECT_EQ(treeTexture(60), "Graphics/trees/flower 19.png");
}

}  // namespace
}  // namespace game::testing
