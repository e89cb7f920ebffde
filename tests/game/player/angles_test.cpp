// Every sector boundary of the player's angle-chosen pictures, on both sides of each bound.
#include <gtest/gtest.h>

#include <string>

#include "game/player/player_angles.h"

namespace game {
namespace {

// Runs angles in degrees through the functions that choose the player's pictures and compares each
// answer as a short text. Pic says which function a row is for, Case holds one row, and shown
// calls the function and writes its result in a common form, so one table can cover frame numbers,
// names, mirroring and depth. Angles run from -180 to 180, with 0 to the right, 90 down and -90
// up. Neighbouring rows often differ by a tenth of a degree or less, to show which side owns the
// bound.
enum class Pic { Sixteen, Eight, MaskGun, Shield, GunArms, PlainArms, Head, StickWalk, SprayCan };

struct Case {
    Pic pic;
    double deg;
    std::string expect;  // frame number, picture name, "name/m" when mirrored, "+" or "-" for a depth
};

// The text names the picture as drawn, not the direction aimed at: "left/m" is the left picture
// flipped, which is what the arms show when aiming right.
std::string shown(Pic pic, double d) {
    auto pose = [](const SpritePose& p) { return std::string(p.animation) + (p.mirrored ? "/m" : ""); };
    switch (pic) {
        case Pic::Sixteen: return std::to_string(sixteenFrame(d));
        case Pic::Eight: return std::string(kEightPictures[eightPictureIndex(d)]);
        // Only a depth above zero gives "+"; zero would read as "-", the same as behind the body.
        case Pic::MaskGun: return pose(maskGunPose(d)) + (maskGunPose(d).z > 0 ? "+" : "-");
        // Kind 0 has no name prefix, so the table can list bare picture names. The other kinds are
        // checked in the last test.
        case Pic::Shield: return pose(shieldPose(d, 0)) + (shieldPose(d, 0).z > 0 ? "+" : "-");
        case Pic::GunArms: return std::string(gunArms(d));
        case Pic::PlainArms: return pose(plainArms(d));
        case Pic::Head: return pose(aimHead(d));
        case Pic::StickWalk: {
            const WalkPose w = stickWalkPose(d);
            // Legs and head can differ, as in "down,up" when walking up. One flag mirrors the
            // pose, so "/m" is written once at the end.
            return std::string(w.legs) + "," + std::string(w.head) + (w.flipped ? "/m" : "");
        }
        // The can has no picture name to compare, so the text is only "m" when mirrored and the
        // depth sign.
        case Pic::SprayCan: return std::string(sprayCan(d).mirrored ? "m" : "") + (sprayCan(d).z > 0 ? "+" : "-");
    }
    // Every listed kind returns inside the switch; this line covers a value outside the enum.
    return {};
}

TEST(AimSectors, EveryBoundaryOnBothSides) {
    // Frame 6 is centred on (6 - 5) x 22.5 = 22.5 and covers angles above 11.25 up to 33.75, so
    // 11.25 still belongs to frame 5 and 11.26 does not. Frame 16 is centred on 247.5, which is
    // -112.5 after taking off 360. Its upper bound is therefore -101.25, and -101.24 already
    // belongs to frame 1.
    const Case cases[] = {
        // Sixteen frames: (c - 11.25, c + 11.25] around (n - 5) x 22.5; -180 and 180 are both 13.
        {Pic::Sixteen, 0, "5"}, {Pic::Sixteen, 11.25, "5"}, {Pic::Sixteen, 11.26, "6"}, {Pic::Sixteen, -11.25, "4"},
        {Pic::Sixteen, -11.24, "5"}, {Pic::Sixteen, -90, "1"}, {Pic::Sixteen, 90, "9"}, {Pic::Sixteen, 180, "13"},
        {Pic::Sixteen, -180, "13"}, {Pic::Sixteen, -168.75, "13"}, {Pic::Sixteen, -168.74, "14"},
        {Pic::Sixteen, 168.75, "12"}, {Pic::Sixteen, 168.76, "13"}, {Pic::Sixteen, -112.5, "16"},
        {Pic::Sixteen, -101.25, "16"}, {Pic::Sixteen, -101.24, "1"},
        // Eight vehicle pictures.
        {Pic::Eight, -23, "upright"}, {Pic::Eight, -22.9, "right"}, {Pic::Eight, 23, "right"},
        {Pic::Eight, 23.1, "downright"}, {Pic::Eight, 67, "downright"}, {Pic::Eight, 67.1, "down"},
        {Pic::Eight, 112, "down"}, {Pic::Eight, 112.1, "downleft"}, {Pic::Eight, 155, "downleft"},
        {Pic::Eight, 156, "left"}, {Pic::Eight, 180, "left"}, {Pic::Eight, -180, "left"},
        {Pic::Eight, -156.1, "left"}, {Pic::Eight, -156, "upleft"}, {Pic::Eight, -112.1, "upleft"},
        {Pic::Eight, -112, "up"}, {Pic::Eight, -68, "up"}, {Pic::Eight, -67.9, "upright"},
        // Mask gun: the same bounds as the vehicles, behind the body when aiming up.
        {Pic::MaskGun, 23, "right+"}, {Pic::MaskGun, 23.5, "down_right+"}, {Pic::MaskGun, 67, "down_right+"},
        {Pic::MaskGun, 67.5, "down+"}, {Pic::MaskGun, 112, "down+"}, {Pic::MaskGun, 112.5, "down_right/m+"},
        {Pic::MaskGun, 155.9, "down_right/m+"}, {Pic::MaskGun, 156, "right/m+"}, {Pic::MaskGun, -156.1, "right/m+"},
        {Pic::MaskGun, -156, "up_right/m-"}, {Pic::MaskGun, -112.1, "up_right/m-"}, {Pic::MaskGun, -112, "up/m-"},
        {Pic::MaskGun, -68, "up/m-"}, {Pic::MaskGun, -67.5, "up_right-"}, {Pic::MaskGun, -23, "up_right-"},
        {Pic::MaskGun, -22.5, "right+"},
        // Shield: one degree off the gun at several edges.
        {Pic::Shield, -22, "right+"}, {Pic::Shield, -22.5, "up_left/m-"}, {Pic::Shield, 22.9, "right+"},
        {Pic::Shield, 23, "down_right+"}, {Pic::Shield, 67, "down+"}, {Pic::Shield, 111.9, "down+"},
        {Pic::Shield, 112, "down_left+"}, {Pic::Shield, 156, "down_left+"}, {Pic::Shield, 156.1, "left+"},
        {Pic::Shield, -157, "left+"}, {Pic::Shield, -156.9, "up_left-"}, {Pic::Shield, -113, "up_left-"},
        {Pic::Shield, -112.9, "up-"}, {Pic::Shield, -68, "up-"}, {Pic::Shield, -67.5, "up_left/m-"},
        // Gun arms follow the shield's bounds and never mirror.
        {Pic::GunArms, -68, "up_gun"}, {Pic::GunArms, -67.5, "up_right_gun"}, {Pic::GunArms, 156.1, "left_gun"},
        // Other weapons' arms.
        {Pic::PlainArms, 45.9, "left/m"}, {Pic::PlainArms, 46, "down"}, {Pic::PlainArms, 133.9, "down"},
        {Pic::PlainArms, 134, "left"}, {Pic::PlainArms, -134, "up"}, {Pic::PlainArms, -134.1, "left"},
        {Pic::PlainArms, -46, "up"}, {Pic::PlainArms, -45.9, "left/m"},
        // Head by the aim.
        {Pic::Head, 44.9, "left/m"}, {Pic::Head, 45, "down"}, {Pic::Head, 134.9, "down"}, {Pic::Head, 135, "left"},
        {Pic::Head, -135, "up"}, {Pic::Head, -135.1, "left"}, {Pic::Head, -45, "up"}, {Pic::Head, -44.9, "left/m"},
        // Stick walking: later tests override earlier ones, so 45 is down, 135 left, -135 and -45 up.
        {Pic::StickWalk, 45, "down,down"}, {Pic::StickWalk, 44.9, "left,left/m"}, {Pic::StickWalk, 135, "left,left"},
        {Pic::StickWalk, -135, "down,up"}, {Pic::StickWalk, -135.1, "left,left"}, {Pic::StickWalk, -45, "down,up"},
        {Pic::StickWalk, -44.9, "left,left/m"},
        // The held spray can.
        {Pic::SprayCan, -68, "-"}, {Pic::SprayCan, -67.9, "m-"}, {Pic::SprayCan, -23, "m-"},
        {Pic::SprayCan, -22.9, "m+"}, {Pic::SprayCan, 112, "m+"}, {Pic::SprayCan, 112.1, "+"},
        {Pic::SprayCan, -156, "-"}, {Pic::SprayCan, -156.1, "+"},
    };
    for (const Case& c : cases) {
        // EXPECT lets the loop go on after a mismatch, so one run reports all the wrong rows. The
        // picture is printed as its position in Pic, counted from 0.
        EXPECT_EQ(shown(c.pic, c.deg), c.expect) << "picture " << static_cast<int>(c.pic) << " at " << c.deg;
    }
}

TEST(AimSectors, BoardedFrameHeadingsRoundTrip) {
    // Frames count from 1. Headings above 180 are brought back into the range the table uses by
    // taking off 360; a heading of 247.5 would be looked up as -112.5 and must give frame 16
    // again.
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(sixteenFrame(sixteenFrameAngle(n) > 180 ? sixteenFrameAngle(n) - 360
                                                                                      : sixteenFrameAngle(n)),
                                            n);
}

TEST(AimSectors, ShieldPrefixesByKind) {
    // Kinds 1 and 3 put their own prefix before the direction, while kind 2 uses the bare name as
    // kind 0 does. The angle still picks the direction: 0 gives right and -90 gives up.
    EXPECT_EQ(shieldPose(0, 1).animation, "antifa_right");
    EXPECT_EQ(shieldPose(0, 2).animation, "right");
    EXPECT_EQ(shieldPose(-90, 3).animation, "legion_up");
}

}  // namespace
}  // namespace game
