// The enemy kinds that level files place: type names, prepared scenes, codes, pairing, thinning and options.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// Options a kind reads from its element (a kind that does not read one leaves its scene's value).
enum EnemyOption : std::uint16_t {
    kReadsProcess = 1u << 0,
    kReadsProtect = 1u << 1,
    kReadsStory = 1u << 2,
    kTakesStageDigit = 1u << 3,  // level 4: the stage digit of the file name becomes its story status
    kReadsZombie = 1u << 4,
    kReadsRiotmode = 1u << 5,
    kReadsSign = 1u << 6,
    kTakesRouteOverride = 1u << 7,  // level 7: the drawn coloured route replaces its own
};

enum class EnemyKindId : std::uint8_t {
    ProudBoy, Patriot, Cop, CopDog, Ripper, RiotCop, BikeCop, Legion, LegionLeader, Murdek, DarkCorvath, QAnon,
    Boat, Pelko, Cart, Cybersuck, RiotTruck, Tank, Vostrel, DroneQueen, Confederate, Drone, Camera, CopBoss,
    Militia, RiotCopGun, Booger, Chud, FlagWalker, Agent, Gator,
};

struct EnemyKind {
    EnemyKindId id;
    std::string_view scene;  // prepared scene
    int code;                // enemy type code
    int pairOffset;          // x offset of the slot that may be skipped at difficulty 3; 0: never paired
    int thinning;            // host removes 1 in `thinning` elements (2 or 4); 0: never
    int stage2, stage3;      // count selector on "level3stage" files at difficulty 2 and 3; -1: none
    bool police;
    std::uint16_t options;
};

// The kind for an upper-cased type name (with its aliases), null for any other name.
const EnemyKind* findEnemyKind(std::string_view upperType);

// True for every upper-cased type the reader acts on (objects, points, enemies).
bool isKnownLevelType(std::string_view upperType);

}  // namespace game
