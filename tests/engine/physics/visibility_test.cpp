// Visibility enablers: a unit stops processing while off every view box and resumes when one covers it.
#include "engine/physics/visibility_enabler_2d.h"
#include "physics_fixture.h"

namespace rk::test {
namespace {

struct Unit : Mover {
    using Mover::Mover;
    int frames = 0;
    void process(double dt) override {
        ++frames;
        Mover::process(dt);
    }
};

class VisibilityTest : public PhysicsTest {
protected:
    Unit* unitAt(std::string_view name, Vec2 at) {
        Unit* u = body<Unit>(name, at);
        u->emplaceChild<VisibilityEnabler2D>("VisibilityEnabler2D")->setRect({-20, -20, 40, 40});
        return u;
    }
    void view(std::initializer_list<Rect2> boxes) {
        std::vector<Rect2> v(boxes);
        world().setViewBoxes(v);
    }
};

TEST_F(VisibilityTest, AUnitOffEveryViewBoxStopsAndResumesWhenOneCoversIt) {
    view({{0, 0, 1334, 750}, {5000, 0, 1334, 750}});
    Unit* near = unitAt("Near", {600, 300});
    Unit* remote = unitAt("Remote", {5600, 300});  // beside the second player only
    Unit* away = unitAt("Away", {3000, 3000});
    step();  // every unit runs in the frame it arrives; the enablers decide after it
    step(4);
    EXPECT_EQ(near->frames, 5);
    EXPECT_EQ(remote->frames, 5);
    EXPECT_EQ(away->frames, 1);

    view({{2500, 2500, 1334, 750}});
    step();  // decided after this frame's processing
    step(2);
    EXPECT_EQ(near->frames, 6);
    EXPECT_EQ(remote->frames, 6);
    EXPECT_EQ(away->frames, 3);
}

TEST_F(VisibilityTest, AStoppedUnitMovedIntoViewByOthersResumes) {
    view({{0, 0, 1334, 750}});
    Unit* u = unitAt("Enemy_1", {3000, 300});
    step(3);
    EXPECT_EQ(u->frames, 1);
    u->setPosition({1000, 300});  // shoved or placed by someone else
    step();
    step();
    EXPECT_EQ(u->frames, 2);
}

TEST_F(VisibilityTest, RemovingTheEnablerLetsTheUnitRunAnywhere) {
    view({{0, 0, 1334, 750}});
    Unit* u = unitAt("Enemy_1", {3000, 300});
    step(2);
    EXPECT_EQ(u->frames, 1);
    u->findChild("VisibilityEnabler2D")->queueFree();
    step();
    step(3);
    EXPECT_EQ(u->frames, 4);
}

}  // namespace
}  // namespace rk::test
