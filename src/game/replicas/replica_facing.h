// The facing tables of a replica: which sprite names, mirroring, rotation and depth an angle in degrees picks.
#pragma once

#include <string_view>

namespace game::replica {

struct ShieldPose {
    std::string_view animation;
    bool mirrored = false;
    double rotation = 0;  // degrees
    int depth = 0;        // draw order relative to the replica
};

// Held guns and shields of the riot cop with a gun, the militia and its look-alike (6, 7, 29).
ShieldPose gunPose(double deg);

// Shields of the shield comrade and the riot cop (-2, 4), and the umbrella a comrade may carry instead.
struct ShieldAndUmbrella {
    ShieldPose shield;
    std::string_view umbrella;
    bool umbrellaMirrored = false;
};
ShieldAndUmbrella shieldPose(double deg);

// The agent's (35) laser gun as it fires at `deg`; the ranges include their ends and a later one wins a border.
ShieldPose agentGunPose(double deg);

// Row 0 to 8 of the gun table for `deg` (the eight-way vehicles name their body by it).
int gunRow(double deg);

// The four-way walking ending ("_down", "_right", "_up") and whether the body is mirrored.
struct FourWay {
    std::string_view ending;
    bool mirrored = false;
};
FourWay fourWay(double deg);

// Sector 1 to 16 of the sixteen-way vehicles: 1 faces up, 5 right, 9 down, 13 left.
int sector16(double deg);

// The standing statues among the banner kinds.
bool isStatueKind(int bannerType);

// While a busy animation plays, a standing replica keeps it instead of turning idle.
bool isBusyAnimation(std::string_view name);

}  // namespace game::replica
