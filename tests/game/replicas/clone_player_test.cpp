// The remote player's avatar under a level scene, stepped frame by frame: its frame tables at their borders, the
// sprite choice for guns, shields, vehicles and throws, the gun sweep across 180 degrees and the staleness glide.
#include <gtest/gtest.h>

#include "support/offline_parts.h"
#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/net/network.h"
#include "game/replicas/clone_player.h"
#include "game/replicas/enemy_replica.h"
#include "game/world/pepper_spray.h"

namespace game {
namespace {

// The tests advance the tree by this fixed step, so frame counts turn into times: 30 frames are
// half a second.
constexpr double kFrame = 1.0 / 60;

// An offline level with one avatar in its portal, stepped by hand with no connection. The tree
// owns both nodes; level and avatar are plain pointers that are valid as long as the tree keeps
// them.
struct Scene {
    rk::SceneTree tree;
    SceneLibrary library;
    MainGame* level = nullptr;
    ClonePlayer* avatar = nullptr;

    // The replicas are installed first because the avatar is then made from the library. The pause
    // is lifted after the level's first frame, and one more frame runs once the avatar is in the
    // tree, before a test touches it.
    Scene() {
        installReplicas(library);
        level = tree.root()->addChild(game::testing::offlineLevel(&library));
        tree.frame(kFrame);
        tree.setPaused(false);
        std::unique_ptr<ClonePlayer> a = library.get("ClonePlayer").instanceAs<ClonePlayer>();
        a->setName("Player_100001");
        avatar = level->portal()->addChild(std::move(a));
        tree.frame(kFrame);
    }
    void stepFor(double seconds) {
        // The small margin absorbs rounding in the summed steps. Without it, 30 additions of 1/60
        // could end just below 0.5 and run a 31st frame.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) tree.frame(kFrame);
    }
    std::string anim(std::string_view part) { return avatar->part(part)->animation(); }
};

TEST(AvatarFrames, TablesPickTheirRowsAtTheBorders) {
    using namespace avatar_frames;
    struct SectorCase {
        double deg;
        int sector;
    };
    // Sixteen sectors of 22.5 degrees, with 0 in the middle of sector 5. The upper border belongs
    // to the sector: 11.25 is still 5 and 12 is 6, while -11.25 already falls to 4. Sector 13
    // spans the wrap, so 180 and -168.75 share it.
    for (const SectorCase& c : std::vector<SectorCase>{{0, 5}, {11, 5}, {11.25, 5}, {12, 6}, {90, 9}, {-90, 1},
                                                       {180, 13}, {-168.75, 13}, {-168.7, 14}, {-11.25, 4}, {-11.2, 5}}) {
        EXPECT_EQ(sector(c.deg), c.sector) << c.deg;
    }
    EXPECT_EQ(cartDirection(-140), "upleft");
    EXPECT_EQ(cartDirection(157), "downleft");
    EXPECT_EQ(cartDirection(-156), "left");

    // At exactly 112 and -68 degrees.
    EXPECT_EQ(gunArms(112).name, "down_left_gun");
    EXPECT_EQ(gun(112).name, "down");
    // The sprite turns only by what its frame leaves over: 112 - 90 = 22 from straight down, and
    // likewise -68 + 90 = 22 from straight up.
    EXPECT_DOUBLE_EQ(gun(112).rotation, 22);
    EXPECT_EQ(head(112).name, "down");
    EXPECT_EQ(shield(112).name, "down_left");
    EXPECT_EQ(gunArms(-68).name, "up_gun");
    const Frame g = gun(-68);
    EXPECT_EQ(g.name, "up");
    EXPECT_TRUE(g.flipped);
    EXPECT_DOUBLE_EQ(g.rotation, 22);
    EXPECT_EQ(g.depth, -2);
    EXPECT_EQ(shield(-68).name, "up");
    EXPECT_EQ(legs(-30).name, "left");
    // There is no separate right-facing row here: -30 points right and uses the left frame
    // mirrored.
    EXPECT_TRUE(legs(-30).flipped);
    EXPECT_EQ(arms(-46).name, "up");
}

TEST(Avatar, TheSpriteChoiceFollowsWeaponVehicleAndThrow) {
    Scene s;
    ClonePlayer& a = *s.avatar;
    a.changeWeapon(1);
    EXPECT_TRUE(a.part("MaskGun")->visible());
    EXPECT_FALSE(a.part("Shield")->visible());
    a.gunRotation = 112;
    a.calcAngle(112);
    EXPECT_EQ(s.anim("Arms"), "down_left_gun") << "gun arms keep their name standing still";
    EXPECT_EQ(s.anim("MaskGun"), "down");
    EXPECT_EQ(s.anim("Head"), "down_idle");
    EXPECT_EQ(s.anim("Legs"), "left_idle");
    EXPECT_TRUE(a.part("Legs")->flipH());

    a.changeWeapon(6);
    a.ammoAntifaShields = 3;
    a.calcAngle(112);
    EXPECT_EQ(s.anim("Shield"), "legion_down_left");

    // A tank faces its vehicle angle standing still; its turret follows the aim.
    a.isCart = 4;
    a.vehicleAngle = 11;
    a.calcAngle(a.gunRotation);
    EXPECT_EQ(s.anim("Cart"), "tank5");
    a.vehicleAngle = 12;
    a.calcAngle(a.gunRotation);
    EXPECT_EQ(s.anim("Cart"), "tank6");
    // The turret uses the aim of 112, not the vehicle angle of 12: 112 lies between 101.25 and
    // 123.75, five sectors on from 5, hence 10.
    EXPECT_EQ(a.turret_which, "10");
    EXPECT_FALSE(a.part("Legs")->visible());

    // A golf cart keeps its last frame when it stops.
    a.isCart = 1;
    // Equal negative x and y point up and left, since y grows downwards. With the velocity back at
    // zero there is no direction to compute, so the frame chosen last has to stay.
    a.velocity = {-100, -100};
    a.calcAngle(a.gunRotation);
    EXPECT_EQ(s.anim("Cart"), "upleft");
    a.velocity = {};
    a.calcAngle(a.gunRotation);
    EXPECT_EQ(s.anim("Cart"), "upleft");

    // The throw pose holds the head's frame; the throw animation's end resets it.
    a.isCart = 0;
    a.changeWeapon(3);
    a.gunRotation = -90;
    // isThrowing goes through three states: 1 selects the throw pose, playThrow moves it to 2 and
    // arm_reset returns it to 0, which brings the head and the idle arms back.
    a.isThrowing = 1;
    a.calcAngle(-90);
    EXPECT_EQ(s.anim("Arms"), "up_throw");
    EXPECT_FALSE(a.part("Head")->visible());
    a.playThrow();
    EXPECT_EQ(a.isThrowing, 2);
    a.arm_reset();
    EXPECT_EQ(a.isThrowing, 0);
    EXPECT_TRUE(a.part("Head")->visible());
    EXPECT_EQ(s.anim("Arms"), "up_idle");
}

TEST(Avatar, TheGunSweepCrosses180AndTheGlideStopsWithoutUpdates) {
    Scene s;
    ClonePlayer& a = *s.avatar;
    a.gunRotation = 170;
    // The target of 190 lies past the wrap and must be stored as -170. Every frame on the way has
    // to stay within 180 either side, and the sweep must be over within the 12 frames.
    a.startGunSweep(190, 6.667);
    bool wrapped = false;
    for (int k = 0; k < 12; ++k) {
        s.tree.frame(kFrame);
        wrapped = wrapped || a.gunRotation < 0;
        EXPECT_LE(std::abs(a.gunRotation), 180);
    }
    EXPECT_TRUE(wrapped) << "the sweep shows the wrapped angles";
    EXPECT_DOUBLE_EQ(a.gunRotation, -170);

    // With p = 0.15 and 1.2 s left: a fast glide stops 0.1 s later; a slow one slows from 0.3 s and stops at 1.2 s.
    a.hostPeriod = 0.15;
    a.timeLeft = 1.2;
    a.velocity = {400, 0};
    s.stepFor(0.12);
    EXPECT_EQ(a.velocity, (rk::Vec2{0, 0}));
    // For the slow glide the checks fall at 0.25 s, before slowing starts, at 0.45 s, while it
    // slows, and at 1.25 s, after the stop.
    a.timeLeft = 1.2;
    a.velocity = {200, 0};
    s.stepFor(0.25);
    EXPECT_DOUBLE_EQ(a.velocity.x, 200);
    s.stepFor(0.2);
    EXPECT_LT(a.velocity.x, 200);
    EXPECT_GT(a.velocity.x, 0);
    s.stepFor(0.8);
    EXPECT_EQ(a.velocity, (rk::Vec2{0, 0}));
    EXPECT_TRUE(a.visible()) << "an avatar never hides for want of updates";
}

TEST(Avatar, SprayAndHoseMakeTheirOwnDisplayPuffs) {
    Scene s;
    ClonePlayer& a = *s.avatar;
    rk::Node2D* port = s.level->portal();
    // The argument only carries the type to count: callers pass a null pointer of that class, and
    // it is never dereferenced.
    const auto count = [&](auto* sample) {
        int n = 0;
        for (std::size_t k = 0; k < port->childCount(); ++k) {
            n += dynamic_cast<decltype(sample)>(port->child(k)) ? 1 : 0;
        }
        return n;
    };
    a.changeWeapon(7);
    a.isSpraying = true;
    a.gunRotation = 0;
    s.stepFor(0.5);
    const int puffs = count(static_cast<PepperspraySmoke*>(nullptr));
    EXPECT_GE(puffs, 5) << "a puff at most every other frame";
    EXPECT_EQ(s.anim("Arms"), "macebody");
    for (std::size_t k = 0; k < port->childCount(); ++k) {
        if (auto* p = dynamic_cast<PepperspraySmoke*>(port->child(k))) {
            EXPECT_EQ(p->byWho, -999);
        }
    }
    a.hasMace = false;
    s.stepFor(0.4);
    const int after = count(static_cast<PepperspraySmoke*>(nullptr));
    s.stepFor(0.1);
    // At most as many, not equal, because puffs made earlier may expire during this last 0.1 s.
    EXPECT_LE(count(static_cast<PepperspraySmoke*>(nullptr)), after) << "out of mace: the pose stays, no puffs";
    EXPECT_EQ(s.anim("Arms"), "macebody");

    // The hose: a jet every third frame at 60 frames per second.
    a.isSpraying = false;
    s.stepFor(1);
    const auto jets = [&] {
        int n = 0;
        for (std::size_t k = 0; k < port->childCount(); ++k) {
            auto* p = dynamic_cast<PepperspraySmoke*>(port->child(k));
            // The avatar's own jets; the forks a jet makes on its way (at random) live shorter.
            n += p && p->isWater() && p->maxTime == PepperspraySmoke::kWaterLife ? 1 : 0;
        }
        return n;
    };
    a.changeWeapon(16);
    a.isSpraying = true;
    // Frames are counted here rather than seconds, so one jet every third frame gives 30 / 3 = 10,
    // with one either way allowed for where the count starts.
    for (int k = 0; k < 30; ++k) s.tree.frame(kFrame);
    EXPECT_NEAR(jets(), 10, 1) << "a jet about every third frame";
    EXPECT_EQ(ClonePlayer::nozzleOffset("riottruck12"), (rk::Vec2{-60, -77}));
    // A frame name with no entry gives a zero offset.
    EXPECT_EQ(ClonePlayer::nozzleOffset("riottruck99"), (rk::Vec2{0, 0}));
}

}  // namespace
}  // namespace game
