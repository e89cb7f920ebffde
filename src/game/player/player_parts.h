// The parts the player's frame hands over to: the weapons (throws, the crossbow, the vehicle guns and the
// projectiles they create), the contacts with world objects and people, pickups, the level scripting's routines,
// and hits and health. Every player owns the real ones (thrown_weapons.h, player_encounters.h,
// story/player_story.h, player_health.h); a test may hand one player its own part instead.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/math.h"
#include "game/hits/hit_routines.h"

namespace rk {
class Node;
struct KinematicCollision;
}  // namespace rk

namespace game {

class Player;

// A mask-gun or laser shot (the prepared scene `Mask`), as the fire dispatch aims it.
struct MaskShot {
    rk::Vec2 position;     // global
    rk::Vec2 theDirection;  // px/s
    double rotation = 0;    // degrees
    int whoShot = 1;
    bool laser = false;     // takes the player's team colour
    int team = 0;
};

// A spray puff: bear mace or water jet (`PepperspraySmoke`), or spray paint (`Spraypaint`).
struct SprayPuff {
    enum class Kind : std::uint8_t { Mace, Paint, WaterCannon };
    Kind kind = Kind::Mace;
    rk::Vec2 position;      // global
    rk::Vec2 theDirection;  // px/s
    int byWho = 0;
    std::int64_t realByWho = 0;
    bool addNow = false;  // the water jet is added at once, puffs at the end of the frame
};

// Weapons that the fire dispatch calls into.
class PlayerArsenal {
public:
    virtual ~PlayerArsenal() = default;

    // Called once at the player's set-up: connect the scene's timers this part owns (fuse, soup bursts, flash).
    virtual void attach(Player& p) = 0;

    virtual void throwBrick(Player& p) = 0;
    virtual void throwSoup(Player& p) = 0;
    virtual void launchMolotov(Player& p) = 0;
    virtual void launchFlowerbomb(Player& p) = 0;
    virtual void throwTearGas(Player& p) = 0;
    virtual void fireCrossbow(Player& p, int mode) = 0;
    virtual void shootTank(Player& p) = 0;
    virtual void shootWater(Player& p) = 0;
    virtual void doMegaphone(Player& p) = 0;
    // Writes the equipped weapon's count into the player's ammunition label.
    virtual void updateAmmo(Player& p) = 0;

    virtual void fireMaskShot(Player& p, const MaskShot& shot) = 0;
    virtual void spray(Player& p, const SprayPuff& puff) = 0;
};

// What a contact hands over, by the touched body's name prefix.
enum class ContactKind : std::uint8_t {
    Tree,      // "Tree": a tank or riot truck knocks it down
    Enemy,     // "Enemy": a vehicle rams it
    Npc,       // "NPC": comrades and bystanders
    Car,       // "Car": a tank blows it up
    Trophy,    // "Trophy": capture-the-flag team flag
    Avatar,    // "Player_": a remote avatar, on the host
    Replica,   // a client's replica of a host object
};

// Contacts with people and world objects, and pickups.
class PlayerEncounters {
public:
    virtual ~PlayerEncounters() = default;

    // Called once at the player's set-up: connect the timers of the tea aura, the mask and the kill streak.
    virtual void attach(Player& p) = 0;

    // Returns true when the contact ends the player's frame (a flag capture).
    virtual bool contact(Player& p, ContactKind kind, rk::Node& body, const rk::KinematicCollision& c) = 0;
    // The player's routine for taking a pickup (`pickUpItem`).
    virtual void pickUpItem(Player& p, rk::Node& item) = 0;
    // A boardable wreck's own `itemPickup` (it tells the host or the clients and frees itself).
    virtual void itemPickup(Player& p, rk::Node& wreck) = 0;
};

// The level scripting's routines of the player, called by name from its timers and its frame.
enum class LevelRoutine : std::uint8_t {
    LevelTimer,  // `_on_LevelTimer_timeout`, the scene's own handler of every LevelTimer timeout
    doLevel10, doLevel13, doLevel14, doLevel19, doLevel20, doRome, doLaserTagSpawn, spawnLiberals, spawnAntifa18,
    spawnBikeBomberZombies,
    level1textbox, level2textbox, level8textbox, level9textbox, level10textbox, level11textbox, level12textbox,
    level13textbox, level14textbox, level14textbox2, level15textbox, level16textbox, level17textbox,
    level19textbox, level19nexttextbox,
    PortalTimer, ItemRespawn, Timer13, PigTimer, SpawnTimer, FireTimer,
    Count,
};
std::string_view levelRoutineName(LevelRoutine r);

class PlayerStory {
public:
    virtual ~PlayerStory() = default;

    virtual void attach(Player& p) = 0;

    virtual void doLevelTriggers(Player& p, double delta) = 0;
    virtual void twoplayerSanityCheck(Player& p) = 0;
    virtual void doFires(Player& p) = 0;
    virtual void run(Player& p, LevelRoutine routine) = 0;

    // Door steps that are story events.
    virtual void startDarkCorvath(Player& p, int clientMode) = 0;
    virtual void deleteAllEnemies(Player& p, int exceptions) = 0;
    virtual void chatBox(Player& p, std::string_view text, int who) = 0;
    virtual void doDisk(Player& p) = 0;
    // The police alert at a point: police near it that witness a crime give chase.
    virtual void illegal(Player& p, rk::Vec2 position) = 0;
    // The short darkening flash of the screen (a stun grenade, a boss's charge or zap).
    virtual void startZap(Player& p) = 0;
    // Moves the comrades within 300 px of the player to random points within `size` of `destination`.
    virtual void moveComrades(Player& p, rk::Vec2 destination, double size) = 0;
    // The story events of a door destination, once the screen is black; false when the players stay where they
    // are (a rocket door whose rocket is not there).
    virtual bool destinationEvents(Player& p, rk::Vec2 destination) = 0;
};

// Hits, health and the death walks.
class PlayerLife {
public:
    virtual ~PlayerLife() = default;

    // Called once at the player's set-up: connect the hit, push and death timers.
    virtual void attach(Player& p) = 0;

    virtual void gotHit(Player& p, std::string_view byWhat, const HitSource& byWho, rk::Vec2 netPushDir,
                        std::int64_t realByWho) = 0;
    virtual void updateHealth(Player& p, double change, std::int64_t realByWho) = 0;
    // The walk of a down player to the comrade it takes over (states 3 and 5); sets the frame's velocity.
    virtual void deathWalk(Player& p, double delta) = 0;
};

}  // namespace game
