// Steady play allocates nothing in the physics hot paths: moves, contacts, rays and area reports.
#include <cstdlib>
#include <new>

#include "physics_fixture.h"

namespace {
// Replaces the global allocation functions with versions that count while a flag is set, then runs
// a crowded yard until its containers have grown and expects further frames to count nothing. The
// flag is raised only inside a frame, so the test's own setup and checks stay out of the total.
bool gCounting = false;
long gAllocations = 0;
}  // namespace

// Counting replacements of the global allocation functions (malloc and free underneath).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    // malloc(0) may return null, which would be mistaken for running out of memory.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace rk::test {
namespace {

class AllocationTest : public PhysicsTest {};

TEST_F(AllocationTest, MovesRaysAndAreaReportsAllocateNothingAfterWarmUp) {
    // A walled yard with bouncing bodies, a few tiles and pickup areas that bodies cross.
    wall("North", {-20, -20, 640, 20});
    wall("South", {-20, 600, 640, 20});
    wall("West", {-20, 0, 20, 600});
    wall("East", {600, 0, 20, 600});
    for (int i = 0; i < 6; ++i) wall("tile" + std::to_string(i), {80.0 + i * 80, 300, 16, 16});
    for (int i = 0; i < 4; ++i) area("Item_" + std::to_string(i), {100.0 + i * 120, 100, 40, 40});
    std::vector<KinematicBody2D*> bodies;
    std::vector<Vec2> velocity;
    for (int i = 0; i < 40; ++i) {
        auto b = std::make_unique<KinematicBody2D>("Enemy_" + std::to_string(i));
        b->setPosition({30.0 + (i % 8) * 70, 30.0 + (i / 8) * 110});
        b->emplaceChild<CollisionShape2D>("Body", CircleShape{9});
        bodies.push_back(tree.root()->addChild(std::move(b)));
        // Speeds run from 120 to 315 px/s.
        velocity.push_back(Vec2::fromAngle(i * 0.7) * (120 + i * 5));
    }
    long contacts = 0;
    auto frame = [&](bool counting) {
        gCounting = counting;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->moveAndSlide(velocity[i]);
            contacts += bodies[i]->slideCollisionCount();
            if (bodies[i]->slideCollisionCount() > 0) {
                Vec2 n = bodies[i]->slideCollision(0).normal;
                // Reflects only a body heading into the surface: {100, 0} against normal {-1, 0}
                // becomes {-100, 0}. One already leaving would be turned back.
                if (velocity[i].dot(n) < 0) velocity[i] = velocity[i] - n * (2 * velocity[i].dot(n));
            }
            auto hit = world().intersectRay(bodies[i]->position(), {300, 300}, {bodies[i]}, 1);
            (void)hit;
        }
        world().afterProcess(kDt);
        gCounting = false;
    };
    // Warm-up frames follow the same path as the counted ones, with counting off.
    for (int i = 0; i < 600; ++i) frame(false);
    gAllocations = 0;
    contacts = 0;
    for (int i = 0; i < 120; ++i) frame(true);
    // Without contacts in the counted frames, a zero count would say nothing about collision
    // handling.
    EXPECT_GT(contacts, 0);
    EXPECT_EQ(gAllocations, 0);
}

}  // namespace
}  // namespace rk::test
