// The enemy script's tables: difficulty by kind, hit costs and flashes.
#include "game/enemies/enemy_codes.h"

#include <array>
#include <cmath>

namespace game::enemy {
namespace {

// One enemy kind with its values for difficulty ratings 1, 2 and 3, stored at indices 0 to 2.
struct Row {
    int type;
    std::array<KindStats, 3> byDifficulty;
};

// Marks a value the table does not set. stats() then leaves that KindStats field at its default,
// as for the health of kind 14.
constexpr double kKeep = -1;

KindStats stats(double speed, double health) {
    KindStats s;
    if (speed != kKeep) s.speed = speed;
    if (health != kKeep) s.health = health;
    return s;
}

// Built once, on the first call. The array size must follow the number of rows: too many do not
// compile, and too few leave extra rows with type 0.
const std::array<Row, 19>& table() {
    static const std::array<Row, 19> rows{{
        {1, {stats(60, 50), stats(80, 50), stats(110, 50)}},
        {2, {stats(100, 100), stats(110, 100), stats(140, 100)}},
        {3, {stats(100, 50), stats(110, 50), stats(140, 50)}},
        {4, {stats(100, 100), stats(110, 100), stats(120, 100)}},
        {5, {stats(100, 100), stats(110, 100), stats(120, 100)}},
        {6, {stats(100, 100), stats(110, 100), stats(140, 100)}},
        {7, {stats(100, 150), stats(110, 150), stats(100, 300)}},
        {8, {stats(140, 300), stats(140, 300), stats(160, 600)}},
        {9, {stats(80, 1000), stats(100, 1000), stats(110, 1500)}},
        {10, {stats(60, 100), stats(70, 100), stats(90, 100)}},
        {13, {stats(140, 300), stats(140, 300), stats(140, 500)}},
        {14, {stats(140, kKeep), stats(140, kKeep), stats(140, kKeep)}},
        {15, {stats(500, 4000), stats(700, 4000), stats(900, 4000)}},
        {17, {stats(200, 2000), stats(200, 3000), stats(200, 4000)}},
        {-1, {stats(200, 350), stats(200, 150), stats(200, 200)}},
        {-2, {stats(200, 350), stats(200, 150), stats(200, 200)}},
        {-3, {stats(200, 350), stats(100, 100), stats(200, 200)}},
        {61, {stats(100, 8000), stats(150, 12000), stats(170, 15000)}},
        {59, {stats(70, 800), stats(90, 2000), stats(120, 3000)}},
    }};
    return rows;
}

}  // namespace

// Returns a default KindStats for an unknown kind or a rating outside 1 to 3. Kind 1 at rating 2
// gives speed 80 and health 50.
KindStats difficultyStats(int enemyType, int difficultyRating, int whatLevel) {
    // Checked before the conversion below, where a rating of 0 would wrap to a huge index.
    if (difficultyRating < 1 || difficultyRating > 3) return {};
    const auto d = static_cast<std::size_t>(difficultyRating - 1);
    // Kept out of the table because its health also depends on the level: rating 3 gives 7000, but
    // 11000 on level 18.
    if (enemyType == 50) {
        static constexpr double kSpeed[3] = {200, 300, 350};
        static constexpr double kHealth[3] = {2000, 5000, 7000};
        static constexpr double kHealth18[3] = {4000, 8000, 11000};
        return stats(kSpeed[d], whatLevel == 18 ? kHealth18[d] : kHealth[d]);
    }
    for (const Row& r : table()) {
        if (r.type == enemyType) return r.byDifficulty[d];
    }
    return {};
}

// The match is exact and case-sensitive. Any other text becomes Hit::Other, which costs nothing
// and has no flash.
Hit hitOf(std::string_view w) {
    struct Name {
        std::string_view text;
        Hit hit;
    };
    static constexpr Name kNames[] = {
        {"gas", Hit::Gas},           {"stun", Hit::Stun},         {"flowerbomb", Hit::Flowerbomb},
        {"car", Hit::Car},           {"bullet", Hit::Bullet},     {"brick", Hit::Brick},
        {"soup", Hit::Soup},         {"punch", Hit::Punch},       {"bite", Hit::Bite},
        {"lasertag", Hit::Lasertag}, {"mask", Hit::Mask},         {"explode", Hit::Explode},
        {"laser", Hit::Laser},       {"pepperspray", Hit::Pepperspray}, {"watercannon", Hit::Watercannon},
        {"molotov", Hit::Molotov},
    };
    for (const Name& n : kNames) {
        if (n.text == w) return n.hit;
    }
    return Hit::Other;
}

// Returns the change in health, so damage is negative. Flowerbomb, Watercannon, Molotov and Other
// fall to the default and cost nothing here.
double hitCost(Hit hit, int t, std::int64_t byWho, double smokeValue) {
    switch (hit) {
        case Hit::Gas: return -smokeValue;
        case Hit::Stun: return -20;
        case Hit::Car: return -20;
        case Hit::Bullet: return byWho == -99 ? -400 : -100;
        case Hit::Brick: return -100;
        case Hit::Soup: return isToughBoss(t) ? -20 : -100;
        case Hit::Punch:
        case Hit::Bite:
        case Hit::Lasertag: return -50;
        // Masks cost health for positive kinds other than 4, 5, 6 and 42. The negative kinds lose
        // nothing.
        case Hit::Mask: return (t > 0 && t != 4 && t != 5 && t != 6 && t != 42) ? -50 : 0;
        case Hit::Explode:
        // An enemy that is not a tough boss and has 600 health drops below zero from a single hit.
        case Hit::Laser: return isToughBoss(t) ? -100 : -601;
        case Hit::Pepperspray: return (t == 9 || t == 15) ? -20 : -40;
        default: return 0;
    }
}

// An empty result means no flash, which does not imply no damage: Gas and Lasertag cost health but
// return empty, and Mask flashes for kind 50 alone.
std::string_view hitFlash(Hit hit, int t) {
    switch (hit) {
        case Hit::Stun: return "virus";
        case Hit::Car:
        case Hit::Bullet:
        case Hit::Brick:
        case Hit::Soup:
        case Hit::Punch:
        case Hit::Bite:
        case Hit::Explode:
        case Hit::Laser: return "punch";
        case Hit::Mask: return t == 50 ? "punch" : "";
        case Hit::Pepperspray: return "pepperspray";
        default: return "";
    }
}

bool bannerCounts(Hit h) { return h == Hit::Flowerbomb || h == Hit::Brick || h == Hit::Explode || h == Hit::Soup; }

// Unlike bannerCounts and boatCounts, which accept the same four hits, this one takes Molotov in
// place of Soup.
bool machineCounts(Hit h) {
    return h == Hit::Brick || h == Hit::Molotov || h == Hit::Flowerbomb || h == Hit::Explode;
}

bool boatCounts(Hit h) { return h == Hit::Brick || h == Hit::Flowerbomb || h == Hit::Explode || h == Hit::Soup; }

// The sector frame "1" to "16" of an angle: frame n centred on -90 + (n - 1) x 22.5 degrees.
int sectorFrame(double deg) {
    // Converting NaN or infinity to int is undefined, so such angles get frame 1.
    if (!std::isfinite(deg)) return 1;
    // Adding 90 and half a sector puts each frame's centre mid-step. Angle 0 gives 101.25 / 22.5 =
    // 4.5, so frame 5. Angle -180 gives -3.5, rounded up to -3 and wrapped to 13.
    int n = static_cast<int>(std::ceil((deg + 90 + 11.25) / 22.5));
    while (n <= 0) n += 16;
    while (n > 16) n -= 16;
    return n;
}

// The eight-way name of an enemy vehicle's heading.
std::string_view eightWayName(double d) {
    // Expects degrees from -180 to 180 with 90 pointing down the screen. Larger values are not
    // wrapped, so 200 counts as "left".
    if (d > -23 && d <= 23) return "right";
    if (d > 23 && d <= 67) return "downright";
    if (d > 67 && d <= 112) return "down";
    if (d > 112 && d < 156) return "downleft";
    if (d >= 156 || d < -156) return "left";
    if (d >= -156 && d < -112) return "upleft";
    if (d >= -112 && d <= -68) return "up";
    // Reached for angles above -68 and up to -23, and also for NaN, which fails every comparison.
    return "upright";
}

}  // namespace game::enemy
