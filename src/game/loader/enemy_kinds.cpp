// The enemy kind table and the list of every type name a level file may use.
#include "game/loader/enemy_kinds.h"

#include <array>
#include <utility>

namespace game {
namespace {

// Turns the type name of a level element into the fixed data of an enemy kind, and tells whether a
// name is known at all. A name is first matched to a kind id, and that id is then the index of the
// kind's row, so several names can share one row. The wider check looks through the object types
// and the numbered start points before it falls back on the enemy names. All the tables are
// compile-time constants, and the lookups change nothing.
constexpr std::uint16_t P = kReadsProcess, R = kReadsProtect, S = kReadsStory, L4 = kTakesStageDigit,
                        Z = kReadsZombie, M = kReadsRiotmode, G = kReadsSign, O = kTakesRouteOverride;

using K = EnemyKindId;
// Rows must stand in the order of EnemyKindId, since the lookup uses the id as an index and does
// not compare the row's own id field. A row out of place would give one enemy another's scene and
// code. The code is not the index: Cop is row 2 but has code 5. A new kind needs its row at the
// same position as its enumerator, and the array size raised with it.
constexpr std::array<EnemyKind, 31> kKinds{{
    {K::ProudBoy, "EnemyProudBoy", 2, -15, 2, -1, -1, false, P | R | L4 | Z | G | O},
    {K::Patriot, "EnemyPatriot", 10, -15, 2, -1, -1, false, P | L4 | Z | G | O},
    {K::Cop, "EnemyCop", 5, 15, 4, 2, 3, true, P | R | S | L4 | Z | M | G | O},
    {K::CopDog, "EnemyCopDog", 58, 15, 4, 2, 3, true, P | R | S | L4 | Z | M | G | O},
    {K::Ripper, "EnemyRipper", 59, 15, 4, 2, 3, false, P | R | S | L4 | Z | G | O},
    {K::RiotCop, "EnemyRiotCop", 4, 15, 4, 1, 2, true, P | R | S | L4 | Z | M | G | O},
    {K::BikeCop, "EnemyBikecop", 42, 15, 4, 1, 1, true, P | R | S | L4 | Z | M | G | O},
    {K::Legion, "EnemyLegion", 56, 15, 4, 1, 2, false, P | R | S | L4 | Z | M | G | O},
    {K::LegionLeader, "EnemyLegionLeader", 57, 15, 4, 1, 2, false, P | R | S | L4 | Z | M | G | O},
    {K::Murdek, "EnemyMurdek", 9, 0, 0, -1, -1, false, P | R | S | L4 | M | G},
    {K::DarkCorvath, "EnemyDarkcorvath", 61, 0, 0, -1, -1, false, P | R | S | L4 | M | G},
    {K::QAnon, "EnemyQAnon", 15, 0, 0, -1, -1, false, R | S | L4 | M},
    {K::Boat, "EnemyBoat", 11, 0, 0, -1, -1, false, P | R | S | L4 | M},
    {K::Pelko, "EnemyPelko", 12, 0, 0, -1, -1, false, R | S | L4 | M | G},
    {K::Cart, "EnemyCart", 40, 0, 0, -1, -1, false, R | S | L4 | M},
    {K::Cybersuck, "EnemyCybersuck", 41, 0, 0, -1, -1, false, R | S | L4 | M},
    {K::RiotTruck, "RiotTruck", 55, 0, 0, -1, -1, false, R | S | L4 | M},
    {K::Tank, "EnemyTank", 60, 0, 0, -1, -1, false, R | S | L4 | M},
    {K::Vostrel, "EnemyVostrel", 50, 0, 0, -1, -1, false, R | S | L4 | M},
    {K::DroneQueen, "EnemyDroneQueen", 17, 0, 0, -1, -1, false, P | R | S | L4 | M},
    {K::Confederate, "EnemyConfed", 16, 0, 0, -1, -1, false, R | S | L4 | M},
    {K::Drone, "EnemyDrone", 13, 0, 0, -1, -1, false, P | R | S | L4 | M},
    {K::Camera, "EnemyCamera", 14, 0, 0, -1, -1, false, R | S | L4 | M},
    {K::CopBoss, "EnemyCopBoss", 8, 15, 0, -1, -1, false, P | R | S | L4 | Z | G},
    {K::Militia, "EnemyMilitia", 7, 15, 2, -1, -1, false, P | R | S | L4 | Z | G | O},
    {K::RiotCopGun, "EnemyRiotCopGun", 6, 15, 4, 2, 3, true, P | S | L4 | Z | M | O},
    {K::Booger, "EnemyBooger", 29, 15, 2, 2, 3, false, P | S | L4 | Z | M | G | O},
    {K::Chud, "Enemy", 1, 15, 2, -1, -1, false, P | L4 | Z | G | O},
    {K::FlagWalker, "EnemyFlagwaver", 3, 15, 2, -1, -1, false, P | L4 | Z | G | O},
    {K::Agent, "EnemyAgent", 35, 15, 0, -1, -1, false, P | L4 | Z | G | O},
    {K::Gator, "EnemyGator", 31, 15, 0, -1, -1, false, P},
}};

// Aliases share a kind here, but the level validator compares the names themselves: level 8
// requires a RIOTTRUCK element, and ENEMY_RIOTTRUCK does not meet that need although both give the
// same row.
constexpr std::array<std::pair<std::string_view, K>, 37> kNames{{
    {"ENEMY_PROUDBOY", K::ProudBoy},       {"ENEMY_PATRIOT", K::Patriot},
    {"ENEMY_COP", K::Cop},                 {"ENEMY_COPDOG", K::CopDog},
    {"ENEMY_RIPPER", K::Ripper},           {"ENEMY_RIOTCOP", K::RiotCop},
    {"ENEMY_BIKECOP", K::BikeCop},         {"ENEMY_LEGION", K::Legion},
    {"ENEMY_LEGIONLEADER", K::LegionLeader}, {"ENEMY_LEADERLEGION", K::LegionLeader},
    {"ENEMY_MURDEK", K::Murdek},           {"ENEMY_DARKCORVATH", K::DarkCorvath},
    {"ENEMY_QANON", K::QAnon},             {"ENEMY_BOAT", K::Boat},
    {"ENEMY_PELKO", K::Pelko},             {"ENEMY_CART", K::Cart},
    {"ENEMY_CYBERSUCK", K::Cybersuck},     {"ENEMY_LIMO", K::Cybersuck},
    {"RIOTTRUCK", K::RiotTruck},           {"ENEMY_RIOTTRUCK", K::RiotTruck},
    {"ENEMY_TANK", K::Tank},               {"TANK", K::Tank},
    {"ENEMY_VOSTREL", K::Vostrel},         {"ENEMY_DRONEQUEEN", K::DroneQueen},
    {"ENEMY_CONFEDERATE", K::Confederate}, {"ENEMY_DRONE", K::Drone},
    {"ENEMY_CAMERA", K::Camera},           {"ENEMY_CAMERAL", K::Camera},
    {"ENEMY_CAMERAR", K::Camera},          {"ENEMY_COPBOSS", K::CopBoss},
    {"ENEMY_MILITIA", K::Militia},         {"ENEMY_RIOTCOPGUN", K::RiotCopGun},
    {"ENEMY_BOOGER", K::Booger},           {"ENEMY_CHUD", K::Chud},
    {"ENEMY_FLAGWALKER", K::FlagWalker},   {"ENEMY_AGENT", K::Agent},
    {"ENEMY_GATOR", K::Gator},
}};

// Types that are not enemies. One that is absent from here and from the enemy names is reported as
// unknown by the validator.
constexpr std::array<std::string_view, 31> kObjectTypes{
    "PATH_ABSOLUTE", "PATH_RELATIVE", "ANIMATION", "PORTAL", "PORTAL1", "PORTAL2", "PORTAL3", "PORTAL4", "TREE",
    "FLAG1", "FLAG2", "FLAG3", "FLAG4", "STARTPOSITION", "DOOR", "SENATE", "SPAWNCOP", "SPAWNCOPCAR", "BANNERDROP",
    "ITEM", "TAG", "FLAG", "MOVABLE", "WINDOW", "CAR", "NURSE", "LIBERAL", "PEACEPATROL", "NPC", "BANNER", "",
};

}  // namespace

// Matching is exact and case-sensitive, so the caller must upper-case the name first. ENEMY_LIMO,
// for example, gives id Cybersuck, row 15, code 41. The pointer leads into the static table, so it
// stays valid for the whole run and must not be freed.
const EnemyKind* findEnemyKind(std::string_view upperType) {
    for (const auto& [name, id] : kNames) {
        if (name == upperType) return &kKinds[static_cast<std::size_t>(id)];
    }
    return nullptr;
}

bool isKnownLevelType(std::string_view upperType) {
    if (upperType.empty()) return false;
    for (std::string_view t : kObjectTypes) {
        if (t == upperType) return true;
    }
    // STARTPOSITION has 13 letters, so the length test leaves exactly one character, at index 13,
    // and must come before that index is read. STARTPOSITION7 passes, while STARTPOSITION0 and
    // STARTPOSITION10 do not.
    if (upperType.size() == 14 && upperType.starts_with("STARTPOSITION") && upperType[13] >= '1' &&
        upperType[13] <= '9') {
        return true;
    }
    return findEnemyKind(upperType) != nullptr;
}

}  // namespace game
