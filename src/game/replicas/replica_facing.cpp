// The facing tables of a replica.
#include "game/replicas/replica_facing.h"

#include <array>
#include <cmath>

namespace game::replica {

// Turns an angle in degrees, 0 to the right and 90 down, into the sprite choice for a replica. The
// functions keep no state and expect angles from -180 to 180, apart from sector16, which wraps.
// gunPose builds on gunRow; the other tables have borders of their own, so a change to one does
// not carry over.
int gunRow(double d) {
    if (d > -23 && d <= 23) return 0;
    if (d > 23 && d <= 67) return 1;
    if (d > 67 && d <= 112) return 2;
    if (d > 112 && d < 156) return 3;
    if (d >= 156) return 4;
    if (d < -156) return 5;
    if (d >= -156 && d < -112) return 6;
    if (d >= -112 && d <= -68) return 7;
    return 8;  // -68 < d <= -23
}

ShieldPose gunPose(double d) {
    switch (gunRow(d)) {
        case 0: return {"right", false, d, 0};
        case 1: return {"down_right", false, d - 45, 0};
        case 2: return {"down", false, d - 90, 0};
        case 3: return {"down_right", true, d - 135, 0};
        case 4: return {"right", true, d - 180, 0};
        // The rotation is what remains after the drawing's own direction. The left side is split
        // in two because the angle jumps there: 170 gives -10 and -170 gives 10.
        case 5: return {"right", true, d + 180, 0};
        case 6: return {"up_right", true, d + 135, -1};
        case 7: return {"up", true, d + 90, -1};
        default: return {"up_right", false, d + 45, -1};
    }
}

ShieldAndUmbrella shieldPose(double d) {
    if (d >= -22 && d < 23) return {{"right", false, 0, 0}, "left", true};
    if (d >= 23 && d < 67) return {{"down_right", false, 0, 0}, "downleft", true};
    if (d >= 67 && d < 112) return {{"down", false, 0, 0}, "down", false};
    if (d >= 112 && d <= 156) return {{"down_left", false, 0, 0}, "downleft", false};
    if (d > 156 || d <= -157) return {{"right", true, 0, 0}, "left", false};
    if (d > -157 && d <= -113) return {{"up_left", false, 0, -2}, "upleft", false};
    if (d > -113 && d <= -68) return {{"up", false, 0, -2}, "up", false};
    return {{"up_left", true, 0, -2}, "upleft", true};  // -68 < d < -22
}

FourWay fourWay(double d) {
    if (d >= 45 && d <= 135) return {"_down", false};
    // Mirroring runs opposite to gunPose: "_right" is plain around 180 and mirrored around 0.
    if (d > 135 || d < -135) return {"_right", false};
    if (d >= -135 && d <= -45) return {"_up", false};
    return {"_right", true};
}

int sector16(double d) {
    // Sector k covers (centre - 11.25, centre + 11.25] with centre -90 + 22.5 (k - 1).
    const double steps = std::ceil((d + 90 - 11.25) / 22.5);
    int k = static_cast<int>(steps) + 1;
    // % keeps the sign in C++, hence the added 16. At -180 k is -3 and becomes 13, the same sector
    // as 180.
    k = ((k - 1) % 16 + 16) % 16 + 1;
    return k;
}

bool isStatueKind(int k) {
    return k == 103 || k == 104 || k == 105 || (k >= 110 && k <= 117) || k == 120 || k == 121 || k == 122 ||
           (k >= 130 && k <= 133);
}

bool isBusyAnimation(std::string_view name) {
    static constexpr std::array<std::string_view, 9> kMarkers = {
        "_throwing", "_punching", "crying", "running", "_mace", "stab", "none", "firing", "_run"};
    for (std::string_view m : kMarkers) {
        // Matches anywhere in the name, so "_run" also covers "_running".
        if (name.find(m) != std::string_view::npos) return true;
    }
    return false;
}

ShieldPose agentGunPose(double l) {
    const auto in = [l](double lo, double hi) { return l >= lo && l <= hi; };
    ShieldPose p{"right", false, l, 2};
    if (in(23, 157)) p = {"down", false, l - 90, 2};
    if (in(-23, 23)) p = {"right", false, l, 2};
    if (in(-68, -23)) p = {"up", false, l + 90, -2};
    // Overrides the "down" set above for 156 to 157: 156.5 ends as a mirrored "right" turned by
    // -23.5.
    if (l >= 156 || l <= -156) p = {"right", true, l >= 156 ? l - 180 : l + 180, 2};
    if (in(-156, -68)) p = {"up", true, l + 90, -2};
    return p;
}

}  // namespace game::replica
