// Ray queries: the first body hit, with exclusions, masks, long rays across the grid and rays from inside.
#include <cmath>

#include "physics_fixture.h"

namespace rk::test {
namespace {

class RayTest : public PhysicsTest {
protected:
    StaticBody2D* a = nullptr;
    StaticBody2D* b = nullptr;
    StaticBody2D* c = nullptr;
    Mover* unit = nullptr;

    void SetUp() override {
        unit = body("Enemy_1", {0, 0});
        a = wall("tilemap", {100, -20, 10, 40});
        b = wall("Player", {200, -20, 10, 40});
        b->setCollisionLayer(2);
        c = wall("NPC_3", {300, -20, 10, 40});
        area("Zone", {40, -50, 20, 100});  // areas are never hit
    }
};

TEST_F(RayTest, GivesTheFirstBodyWithPointNormalAndShape) {
    auto hit = world().intersectRay({0, 0}, {400, 0}, {unit});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, a);
    EXPECT_EQ(hit->shapeName(), "Shape");
    EXPECT_NEAR(hit->position.x, 100, 1e-9);
    EXPECT_NEAR(hit->normal.x, -1, 1e-9);
}

TEST_F(RayTest, SkipsExcludedBodiesAndLayersOutsideTheMask) {
    struct Case {
        std::vector<Node*> exclude;
        std::uint32_t mask;
        Node* expected;
    };
    const Case cases[] = {
        {{unit, a}, kAllLayers, b},
        {{unit, a}, 1, c},
        {{unit}, 2, b},
        {{unit, tree.root()}, 3, a},  // a node that is not a body changes nothing
        {{unit, a, b, c}, kAllLayers, nullptr},
    };
    for (const auto& tc : cases) {
        auto hit = world().intersectRay({0, 0}, {400, 0}, tc.exclude, tc.mask);
        EXPECT_EQ(hit ? hit->collider : nullptr, tc.expected);
    }
    // Without excluding itself, a ray from inside a body hits that body where it starts.
    auto self = world().intersectRay({0, 0}, {400, 0});
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->collider, unit);
    EXPECT_EQ(self->position, (Vec2{0, 0}));
}

TEST_F(RayTest, LongRaysWalkTheGridAndStillFindTheNearestHit) {
    // A body far along a diagonal, and a wide one whose cells the ray enters before the nearer hit.
    StaticBody2D* far = wall("Far", {2990, 2990, 20, 20});
    auto hit = world().intersectRay({1000, 1000}, {4000, 4000});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, far);
    EXPECT_NEAR(hit->position.x, 2990, 1e-6);

    StaticBody2D* wide = wall("Wide", {-3000, 495, 6000, 10});
    StaticBody2D* near = wall("Near", {-1000, 300, 10, 400});
    hit = world().intersectRay({-2500, 400}, {2500, 600});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, near);
    hit = world().intersectRay({-2500, 400}, {2500, 600}, {near});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, wide);
}

}  // namespace
}  // namespace rk::test
