// Angle sectors of the player's pictures.
#include "game/player/player_angles.h"

#include <cmath>

namespace game {

// The sector number k is shifted so that right is frame 5. An angle of 0 gives k = 0 and frame 5,
// 90 gives k = 4 and frame 9, and -90 gives k = -4 and frame 1. Both 180 and -180 give frame 13.
int sixteenFrame(double deg) {
    // Sector k covers (-11.25 + 22.5k, 11.25 + 22.5k]; k = -8 (at or below -168.75) is sector 8.
    int k = static_cast<int>(std::ceil((deg - 11.25) / 22.5));
    if (k <= -8) k = 8;
    if (k > 8) k = 8;
    // In C++ the remainder of a negative number is negative, hence the added 16: k = -5 gives -1,
    // then 15, then frame 16.
    return ((k + 4) % 16 + 16) % 16 + 1;
}

// The result indexes kEightPictures. The two ends of the left sector differ: 156 is already left,
// while -156 still belongs to upleft.
int eightPictureIndex(double d) {
    if (d > -23 && d <= 23) return 0;    // right
    if (d > 23 && d <= 67) return 1;     // downright
    if (d > 67 && d <= 112) return 2;    // down
    if (d > 112 && d < 156) return 3;    // downleft
    if (d >= 156 || d < -156) return 4;  // left
    if (d >= -156 && d < -112) return 5;  // upleft
    if (d >= -112 && d <= -68) return 6;  // up
    return 7;                             // upright
}

// The rotation is what remains after the sector's centre is taken off, so the picture turns only
// slightly: 60 shows down_right turned by 15, and -170 shows the mirrored right turned by 10. The
// upward sectors go behind the body.
SpritePose maskGunPose(double d) {
    if (d > -23 && d <= 23) return {"right", false, d, 2};
    if (d > 23 && d <= 67) return {"down_right", false, d - 45, 2};
    if (d > 67 && d <= 112) return {"down", false, d - 90, 2};
    if (d > 112 && d < 156) return {"down_right", true, d - 135, 2};
    if (d >= 156) return {"right", true, d - 180, 2};
    if (d < -156) return {"right", true, d + 180, 2};
    if (d < -112) return {"up_right", true, d + 135, -2};
    if (d <= -68) return {"up", true, d + 90, -2};
    return {"up_right", false, d + 45, -2};
}

namespace {

// The eight shield sectors, shared by the shield and the gun arms.
int shieldSector(double d) {
    // These limits differ from eightPictureIndex at the edges, so the two cannot be merged
    // unnoticed: 23 is down_right here but right there, and 67 is down here but downright there.
    if (d >= -22 && d < 23) return 0;     // right
    if (d >= 23 && d < 67) return 1;      // down_right
    if (d >= 67 && d < 112) return 2;     // down
    if (d >= 112 && d <= 156) return 3;   // down_left
    if (d > 156 || d <= -157) return 4;   // left
    if (d > -157 && d <= -113) return 5;  // up_left
    if (d > -113 && d <= -68) return 6;   // up
    return 7;                             // up_left mirrored (-68, -22)
}

// Rows are the shield sets and columns the sectors. The last column repeats up_left because
// shieldPose mirrors it for sector 7.
constexpr std::string_view kShieldNames[3][8] = {
    {"right", "down_right", "down", "down_left", "left", "up_left", "up", "up_left"},
    {"antifa_right", "antifa_down_right", "antifa_down", "antifa_down_left", "antifa_left", "antifa_up_left",
     "antifa_up", "antifa_up_left"},
    {"legion_right", "legion_down_right", "legion_down", "legion_down_left", "legion_left", "legion_up_left",
     "legion_up", "legion_up_left"},
};

// Sector 7 has its own name here, so the gun arms need no mirroring.
constexpr std::string_view kGunArms[8] = {"right_gun", "down_right_gun", "down_gun", "down_left_gun",
                                          "left_gun",  "up_left_gun",    "up_gun",   "up_right_gun"};

}  // namespace

SpritePose shieldPose(double d, int shieldKind) {
    const int s = shieldSector(d);
    // Kinds 1 and 3 pick rows 1 and 2; every other value, 2 included, falls back to the plain row.
    // An angle of -45 with kind 3 gives a mirrored "legion_up_left" behind the body.
    const int set = shieldKind == 1 ? 1 : shieldKind == 3 ? 2 : 0;
    return {kShieldNames[set][s], s == 7, 0, s >= 5 ? -2 : 2};
}

std::string_view gunArms(double d) { return kGunArms[shieldSector(d)]; }

// The limits lie one degree off those of aimHead, so at 45 the arms still point sideways while the
// head already looks down.
SpritePose plainArms(double d) {
    if (d >= 46 && d < 134) return {"down", false};
    if (d >= 134 || d < -134) return {"left", false};
    if (d >= -134 && d <= -46) return {"up", false};
    return {"left", true};
}

SpritePose aimHead(double g) {
    if (g >= 45 && g < 135) return {"down", false};
    if (g >= 135 || g < -135) return {"left", false};
    if (g >= -135 && g <= -45) return {"up", false};
    return {"left", true};
}

// The animation stays empty; mirroring and depth are decided separately, so at -45 the can is both
// mirrored and behind the body.
SpritePose sprayCan(double d) {
    SpritePose p;
    p.mirrored = d > -68 && d <= 112;
    p.z = (d >= -156 && d <= -23) ? -2 : 2;
    return p;
}

WalkPose stickWalkPose(double d) {
    // Later matches override earlier ones, so 45 is down, 135 left, -135 and -45 up.
    WalkPose w{"down", "down", false};
    if (d >= 45 && d <= 135) w = {"down", "down", false};
    if (d >= 135 || d < -135) w = {"left", "left", false};
    // Walking up reuses the down legs; only the head changes.
    if (d >= -135 && d <= -45) w = {"down", "up", false};
    if (d > -45 && d < 45) w = {"left", "left", true};
    return w;
}

WalkPose keyWalkPose(double x, double y) {
    if (x < 0) return {"left", "left", false};
    if (x > 0) return {"left", "left", true};
    return {"down", y < 0 ? "up" : "down", false};
}

std::string_view idleForm(std::string_view a) {
    if (a == "down") return "down_idle";
    if (a == "left") return "left_idle";
    if (a == "up") return "up_idle";
    // Names without an idle form pass through unchanged, so one that is already idle stays as it
    // is.
    return a;
}

std::string_view throwForm(std::string_view head) {
    if (head == "down") return "down_throw";
    if (head == "up") return "up_throw";
    // Everything but "down" and "up" ends here, unknown names included.
    return "left_throw";
}

}  // namespace game
