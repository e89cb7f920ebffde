// Angle sectors of the player's pictures: which frame, mirror, rotation and depth each aim or heading shows.
// Angles are degrees from -180 to 180, 0 right and 90 down; every name is a static string.
#pragma once

#include <string_view>

namespace game {

struct SpritePose {
    std::string_view animation;
    bool mirrored = false;
    double rotation = 0;  // degrees
    int z = 2;            // 2 in front of the body, -2 behind
};

// Frame 1 to 16 of the tank, riot truck, turret and shield pictures: the 22.5-degree sector whose centre is
// (n - 5) x 22.5, each reaching from 11.25 below its centre (exclusive) to 11.25 above (inclusive); -180 is 13.
int sixteenFrame(double deg);
// The heading that frame n faces: n x 22.5 - 112.5.
inline double sixteenFrameAngle(int n) { return n * 22.5 - 112.5; }

// The eight vehicle pictures by heading: "right", "downright", ..., "upright" (no prefix). Index 0 to 7 is the
// order of `kEightPictures`.
int eightPictureIndex(double cartDeg);
inline constexpr std::string_view kEightPictures[8] = {"right", "downright", "down",  "downleft",
                                                       "left",  "upleft",    "up",    "upright"};

// Mask gun and crossbow by aim (the crossbow keeps the depth only).
SpritePose maskGunPose(double deg);
// Shield by aim; `prefix` 1 "antifa_", 3 "legion_", anything else none.
SpritePose shieldPose(double deg, int shieldKind);
// Arms for weapons 1, 2, 5 and 6 ("right_gun", ...), never mirrored.
std::string_view gunArms(double deg);
// Arms for every other weapon: "down", "left" or "up", mirrored "left" facing right.
SpritePose plainArms(double deg);
// Head by aim while firing or holding a throw.
SpritePose aimHead(double gunRotation);
// The held spray can: mirrored and depth by aim.
SpritePose sprayCan(double deg);

// Legs and head chosen from a stick movement angle.
struct WalkPose {
    std::string_view legs;
    std::string_view head;
    bool flipped = false;  // both flipped: facing right
};
WalkPose stickWalkPose(double deg);
// From a keyboard direction (any horizontal part decides).
WalkPose keyWalkPose(double x, double y);

// The "_idle" and "_throw" forms of the names above, without building strings.
std::string_view idleForm(std::string_view animation);
std::string_view throwForm(std::string_view headAnimation);

}  // namespace game
