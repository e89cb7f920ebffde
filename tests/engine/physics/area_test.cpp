// Area reports on a real tree: once per entry, after the step, with enabling, disabling, filters and frees.
#include <string>

#include "physics_fixture.h"

namespace rk::test {
namespace {

class AreaTest : public PhysicsTest {
protected:
    std::vector<std::string> log;

    Area2D* watched(std::string_view name, Rect2 r) {
        Area2D* a = area(name, r);
        a->bodyEntered.connect(nullptr, [this](Node* n) { log.push_back("in " + n->name()); });
        a->bodyExited.connect(nullptr, [this](Node* n) { log.push_back("out " + n->name()); });
        return a;
    }
};

using Log = std::vector<std::string>;

TEST_F(AreaTest, ReportsEachEntryOnceAndEachExit) {
    watched("Zone", {100, -50, 100, 100});
    Mover* m = body("Mover", {0, 0});
    m->velocity = {600, 0};  // 10 px a frame
    step(15);
    EXPECT_EQ(log, (Log{"in Mover"}));  // inside for several frames, reported once
    step(15);
    EXPECT_EQ(log, (Log{"in Mover", "out Mover"}));
    m->velocity = {-600, 0};
    step(30);
    EXPECT_EQ(log, (Log{"in Mover", "out Mover", "in Mover", "out Mover"}));
}

// Records how many reports had arrived when it processed.
struct Watcher : Node {
    const Log* log = nullptr;
    std::size_t seen = 99;
    void process(double) override { seen = log->size(); }
};

TEST_F(AreaTest, ReportsArriveAfterTheNodesProcessed) {
    watched("Zone", {100, -50, 100, 100});
    Mover* m = body("Mover", {85, 0});
    auto* w = tree.root()->emplaceChild<Watcher>();
    w->log = &log;
    m->velocity = {600, 0};
    step();
    EXPECT_EQ(w->seen, 0u);
    EXPECT_EQ(log, (Log{"in Mover"}));
}

TEST_F(AreaTest, EnablingOverABodyEntersItAndDisablingReportsItLeaving) {
    Area2D* a = watched("Zone", {100, -50, 100, 100});
    CollisionShape2D* zone = shapeOf(a, "Zone");
    zone->setDisabled(true);
    body("Mover", {150, 0});
    step(2);
    EXPECT_TRUE(log.empty());
    zone->setDisabled(false);
    step();
    EXPECT_EQ(log, (Log{"in Mover"}));
    zone->setDisabledDeferred(true);  // applied at the end of the next frame
    step();
    EXPECT_EQ(log, (Log{"in Mover"}));
    step();
    EXPECT_EQ(log, (Log{"in Mover", "out Mover"}));
}

// A switched-off shape is not placed while its object moves; switching it on places it where the object is now.
TEST_F(AreaTest, AnAreaMovedWhileSwitchedOffMeetsWhatLiesWhereItIsWhenSwitchedOn) {
    Area2D* a = watched("Zone", {100, -50, 100, 100});
    CollisionShape2D* zone = shapeOf(a, "Zone");
    body("Near", {150, 0}, CircleShape{10});
    step();
    ASSERT_EQ(log, (Log{"in Near"}));
    zone->setDisabled(true);
    step();
    ASSERT_EQ(log, (Log{"in Near", "out Near"}));
    body("Far", {1000, 0}, CircleShape{10});
    for (int k = 1; k <= 5; ++k) a->setPositionAndScale({150.0 + 170 * k, 0}, {0.5, 0.5});  // ends on Far
    step(2);
    EXPECT_EQ(log, (Log{"in Near", "out Near"}));
    zone->setDisabled(false);
    step();
    EXPECT_EQ(log, (Log{"in Near", "out Near", "in Far"}));
}

TEST_F(AreaTest, ABodyMovedWhileSwitchedOffBlocksWhereItIsWhenSwitchedOn) {
    StaticBody2D* w = wall("Wall", {-500, -50, 20, 100});
    shapeOf(w, "Shape")->setDisabled(true);
    w->setPosition({100, 0});
    shapeOf(w, "Shape")->setDisabled(false);
    Mover* m = body("Mover", {0, 0});
    m->velocity = {600, 0};
    step(30);
    EXPECT_NEAR(m->position().x, 80, 1);  // its circle stopped by the wall's left face at x = 90
}

TEST_F(AreaTest, DisabledBodyShapesNeverOverlap) {
    watched("Zone", {100, -50, 100, 100});
    Mover* m = body("Ghost", {0, 0});
    shapeOf(m, "Body")->setDisabled(true);
    m->velocity = {600, 0};
    step(30);
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(m->position().x, 300, 1e-6);
}

TEST_F(AreaTest, SeesOnlyBodiesWhoseLayerItsMaskMeets) {
    Area2D* a = watched("Zone", {100, -50, 100, 100});
    a->setCollisionMask(1u << 13);
    Mover* plain = body("Plain", {150, 0});
    Mover* carrier = body("Carrier", {150, 0});
    carrier->setCollisionLayerBit(13, true);
    wall("Wall", {140, -10, 20, 20});                  // layer 1: not seen
    area("OtherZone", {100, -50, 100, 100});          // areas are never seen
    step();
    EXPECT_EQ(log, (Log{"in Carrier"}));
    plain->setCollisionLayer(1u << 13);
    step();
    EXPECT_EQ(log, (Log{"in Carrier", "in Plain"}));
    carrier->setCollisionLayerBit(13, false);
    step();
    EXPECT_EQ(log, (Log{"in Carrier", "in Plain", "out Carrier"}));
}

TEST_F(AreaTest, AFreedBodyInsideLeavesWhileItStillExists) {
    Area2D* a = watched("Zone", {100, -50, 100, 100});
    Mover* first = body("First", {150, 0});
    Mover* second = body("Second", {160, 0});
    step();
    auto inside = a->overlappingBodies();
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0], first);
    EXPECT_EQ(inside[1], second);
    first->queueFree();
    step();
    EXPECT_EQ(log, (Log{"in First", "in Second", "out First"}));
    ASSERT_EQ(a->overlappingBodies().size(), 1u);
    EXPECT_EQ(a->overlappingBodies()[0], second);

    a->queueFree();  // an area that goes reports nothing and leaves nothing behind
    step();
    second->velocity = {600, 0};
    step(5);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(AreaTest, AnAreaCarriedByABodyMeetsWhatTheBodyApproaches) {
    Mover* player = body("Player", {0, 0});
    auto aura = std::make_unique<Area2D>("tea");
    aura->emplaceChild<CollisionShape2D>("collide", CircleShape{40});
    aura->bodyEntered.connect(nullptr, [this](Node* n) { log.push_back("in " + n->name()); });
    player->addChild(std::move(aura));
    wall("Wall", {100, -10, 20, 20});
    step();
    EXPECT_EQ(log, (Log{"in Player"}));  // its own carrier is a body like any other
    player->velocity = {600, 0};
    step(6);  // the aura's edge reaches x = 100, the wall's face, without entering it
    EXPECT_EQ(log, (Log{"in Player"}));
    step();
    EXPECT_EQ(log, (Log{"in Player", "in Wall"}));
}

}  // namespace
}  // namespace rk::test
