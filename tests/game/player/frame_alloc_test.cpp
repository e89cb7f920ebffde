// The player's frame allocates nothing once warm: walking every way, standing, shooting, driving.
#include <gtest/gtest.h>

#include "support/alloc_counter.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerFixture;

// Eight walking directions, a stand, and a walk while shooting east.
void walkAndShoot(PlayerFixture& f) {
    static constexpr Act kDirs[8][2] = {{Act::Up, Act::Count},   {Act::Up, Act::Right},  {Act::Right, Act::Count},
                                        {Act::Down, Act::Right}, {Act::Down, Act::Count}, {Act::Down, Act::Left},
                                        {Act::Left, Act::Count}, {Act::Up, Act::Left}};
    for (const auto& d : kDirs) {
        for (Act a : d) {
            if (a != Act::Count) f.pad1.hold(a);
        }
        f.frames(15);
        f.pad1.releaseAll();
    }
    f.frames(15);
    f.pad1.hold(Act::ShootRight);
    f.pad1.hold(Act::Down);
    f.frames(30);
    f.pad1.releaseAll();
}

void driveALoop(PlayerFixture& f) {
    for (Act a : {Act::Right, Act::Down, Act::Left, Act::Up}) {
        f.pad1.hold(a);
        f.frames(40);
        f.pad1.releaseAll();
    }
    f.frames(20);  // coasting
}

TEST(PlayerFrame, SteadyFramesAllocateNothing) {
    testing::OfflinePlayerShell quiet;  // plays nothing and records nothing
    PlayerFixture f;
    f.level.level = 5;  // no level timers
    // Each pass starts at the same point, so the second visits only grid cells the first has made.
    const rk::Vec2 start{2000, 2000};
    Player* p = f.add(1, start);
    p->setShell(&quiet);
    p->setArsenal(nullptr);
    walkAndShoot(f);
    p->setPosition(start);
    {
        rk::test::AllocCounter allocations;
        walkAndShoot(f);
        EXPECT_EQ(allocations.stop(), 0) << "walking and shooting";
    }

    // Every drive starts alike, so the measured one meets no picture and no grid cell for the first time.
    auto allocationsOfADrive = [&] {
        auto restart = [&] {
            p->setPosition(start);
            p->cartDeg = 0;
            p->lastVelocity = {};
        };
        restart();
        driveALoop(f);
        restart();
        rk::test::AllocCounter allocations;
        driveALoop(f);
        return allocations.stop();
    };
    p->boardVehicle(kGolfCart, "right");
    EXPECT_EQ(allocationsOfADrive(), 0) << "in a golf cart";
    p->isCart = 0;
    f.frames(2);
    p->becomeTank("5", "5");
    EXPECT_EQ(allocationsOfADrive(), 0) << "in a tank";
}

}  // namespace
}  // namespace game
