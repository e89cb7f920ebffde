// The codes and tables of the enemy script: kind groups, the difficulty table, the cost of every hit kind and
// the flash and death timing by kind. Pure functions, shared by the script and its tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game::enemy {

// Kind groups.
inline bool isComrade(int t) { return t == -1 || t == -2; }
inline bool isNeutral(int t) { return t == -3 || t == -4 || t == -5; }
inline bool isBystander(int t) { return t == -4 || t == -5; }
inline bool isBanner(int t) { return t == 100 || t == -100; }
// Machines only blasts and bricks hurt.
inline bool isMachine(int t) { return t == 55 || t == 59 || t == 60; }
// Police for kill credit and the police counter.
inline bool isPoliceKill(int t) { return t == 4 || t == 5 || t == 6 || t == 8 || t == 35 || t == 32; }
// Police registered in `objPoliceID` and removed from it.
inline bool isPoliceListed(int t) { return t == 4 || t == 5 || t == 6 || t == -5 || t == 55 || t == 60; }
// Police kinds of the decision tick.
inline bool isPoliceKind(int t) { return t == 4 || t == 5 || t == 6 || t == 8 || t == 35 || t == 42 || t == 58; }
// VELK kinds of the decision tick.
inline bool isVelkKind(int t) { return t == 1 || t == 2 || t == 3 || t == 7 || t == 9 || t == 10 || t == 50; }
// Police units whose deaths raise the police status.
inline bool raisesPoliceStatus(int t) { return t == 4 || t == 5 || t == 6 || t == 55 || t == 60; }
// Police units held back while the police alert is 0.
inline bool isGatedPolice(int t) { return t == 4 || t == 5 || t == 6 || t == 8; }
// Kinds whose bricks and soup also raise the police alert.
inline bool alertsOnBrick(int t) {
    return t == 4 || t == 5 || t == 6 || t == 8 || t == 35 || t == 32 || t == -5 || t == -4;
}
// Bosses 9, 15 and 17 take less from soup, blasts and lasers.
inline bool isToughBoss(int t) { return t == 9 || t == 15 || t == 17; }
// Statues 103 to 133.
inline bool isStatue(int b) {
    return (b >= 103 && b <= 105) || (b >= 110 && b <= 117) || (b >= 120 && b <= 122) || (b >= 130 && b <= 133);
}

// Speed (px/s) and health of a kind at a difficulty (1 easy, 2 medium, 3 hard); absent where the table keeps the
// prepared scene's value.
struct KindStats {
    std::optional<double> speed;
    std::optional<double> health;
};
KindStats difficultyStats(int enemyType, int difficultyRating, int whatLevel);

// The hit kinds a unit knows.
enum class Hit : std::uint8_t {
    Gas, Stun, Flowerbomb, Car, Bullet, Brick, Soup, Punch, Bite, Lasertag, Mask, Explode, Laser, Pepperspray,
    Watercannon, Molotov, Other
};
Hit hitOf(std::string_view byWhat);

// The health change of a counted hit (0 where the kind only flashes, stuns or pushes). `smokeValue` is the gas.
double hitCost(Hit hit, int enemyType, std::int64_t byWho, double smokeValue);
// The flash shown for the hit, or empty for none.
std::string_view hitFlash(Hit hit, int enemyType);

// Hits that banners and statues count, and those that the riot truck, tank and tree ripper count.
bool bannerCounts(Hit hit);
bool machineCounts(Hit hit);
// Hits a boat counts.
bool boatCounts(Hit hit);

// The sector frame 1 to 16 of a heading in degrees: frame n is centred on -90 + (n - 1) x 22.5 and covers
// 11.25 degrees either side (the upper edge included).
int sectorFrame(double deg);
// The eight-way picture of an enemy vehicle's heading ("right", "downright", ..., "upright").
std::string_view eightWayName(double deg);

}  // namespace game::enemy
