// The stand-ins of the player's parts owned elsewhere, and their installation. Each keeps the player's own state
// coherent (a throw ends its aim, a boarded vehicle drives) and makes nothing that another subsystem owns.
#include "game/player/player_parts.h"

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/player/contact_reads.h"
#include "game/player/player.h"
#include "game/player/player_upkeep.h"

namespace game {
namespace {

// A throw without its projectile: the count, the cool-down and the end of the aim.
void endThrow(Player& p, int& count) {
    if (count > 0) --count;
    p.updateAmmo();
    p.throwOverride = 0;
    p.MolotovTimer->stop();
    p.level().setTouchDeadZone(TouchSide::Right, 0.2);
    p.GunTimer->start(0.5);
    p.gunStatus = 1;
    p.startAim = 0;
    p.weaponTarget->hide();
    p.SupportImage->hide();
    if (p.isDead == 0) p.Head->show();
}

class StandInArsenal final : public PlayerArsenal {
public:
    void throwBrick(Player& p) override { endThrow(p, p.ammoBricks); }
    void throwSoup(Player& p) override { endThrow(p, p.ammoSoups); }
    void launchMolotov(Player& p) override { endThrow(p, p.ammoMolotov); }
    void launchFlowerbomb(Player& p) override { endThrow(p, p.ammoFlowers); }
    void throwTearGas(Player& p) override {
        int none = 0;
        endThrow(p, none);
        if (p.previousWeapon > 0) p.weaponEquipped = p.previousWeapon;
        p.whichTearGas = -1;
    }
    void fireCrossbow(Player& p, int) override {
        p.gunStatus = 1;
        p.GunTimer->start(0.3);
    }
    void shootTank(Player& p) override {
        p.level().setTouchDeadZone(TouchSide::Right, 0.2);
        p.GunTimer->start(0.5);
        p.gunStatus = 1;
        p.startAim = 0;
        p.weaponTarget->hide();
    }
    void shootWater(Player& p) override {
        p.level().setTouchDeadZone(TouchSide::Right, 0.2);
        p.startAim = 0;
        p.weaponTarget->hide();
    }
    // The megaphone is the player's own routine; every weapon layer passes it down to here.
    void doMegaphone(Player& p) override { game::doMegaphone(p); }
    void updateAmmo(Player& p) override { p.LevelPlayer::updateAmmo(); }
    void fireMaskShot(Player&, const MaskShot&) override {}
    void spray(Player&, const SprayPuff&) override {}
};

// Boards vehicle pickups; everything else belongs to the pickups' own subsystem.
class StandInEncounters final : public PlayerEncounters {
public:
    bool contact(Player&, ContactKind, rk::Node&, const rk::KinematicCollision&) override { return false; }
    void pickUpItem(Player& p, rk::Node& item) override {
        const std::string_view kind = itemTypeOf(item);
        p.shell().playSound("get_item");
        if (kind == "tank") {
            p.becomeTank("11", "6");
        } else if (kind == "riottruck") {
            p.becomeRiotTruck("11");
        } else {
            struct Vehicle {
                std::string_view prefix;
                int code;
            };
            // Longest prefix first: "cartbike" and "cartair" also begin with "cart".
            static constexpr Vehicle kVehicles[] = {
                {"cartbike", kBike}, {"cartair", kAir}, {"cybersuck", kCybersuck}, {"cart", kGolfCart}};
            for (const Vehicle& v : kVehicles) {
                if (kind.substr(0, v.prefix.size()) == v.prefix) {
                    p.boardVehicle(v.code, kind.substr(v.prefix.size()));
                    break;
                }
            }
        }
    }
    void itemPickup(Player&, rk::Node& wreck) override { wreck.queueFree(); }
};

class StandInStory final : public PlayerStory {
public:
    void doLevelTriggers(Player&, double) override {}
    void twoplayerSanityCheck(Player&) override {}
    void doFires(Player&) override {}
    void run(Player&, LevelRoutine) override {}
    void startDarkCorvath(Player&, int) override {}
    void deleteAllEnemies(Player&, int) override {}
    void chatBox(Player& p, std::string_view text, int who) override { p.LevelPlayer::chatBox(text, who); }
    void doDisk(Player&) override {}
    void moveComrades(Player&, rk::Vec2, double) override {}
    void destinationEvents(Player&, rk::Vec2) override {}
};

class StandInLife final : public PlayerLife {
public:
    void gotHit(Player&, std::string_view, const HitSource&, rk::Vec2, std::int64_t) override {}
    void updateHealth(Player& p, double change, std::int64_t) override {
        p.health += change;
        // Above 100 and below 9000 becomes 100, except in the tank and the cybersuck.
        if (p.health > 100 && p.health < 9000 && p.isCart != kTank && p.isCart != kCybersuck) p.health = 100;
    }
    void deathWalk(Player&, double) override {}
};

template <class Part, class StandIn>
struct Installed {
    Part* part = nullptr;
    Part& get() {
        static StandIn standIn;
        return part ? *part : standIn;
    }
};

Installed<PlayerArsenal, StandInArsenal> g_arsenal;
Installed<PlayerEncounters, StandInEncounters> g_encounters;
Installed<PlayerStory, StandInStory> g_story;
Installed<PlayerLife, StandInLife> g_life;

}  // namespace

PlayerArsenal& playerArsenal() { return g_arsenal.get(); }
void setPlayerArsenal(PlayerArsenal* arsenal) { g_arsenal.part = arsenal; }
PlayerEncounters& playerEncounters() { return g_encounters.get(); }
void setPlayerEncounters(PlayerEncounters* encounters) { g_encounters.part = encounters; }
PlayerStory& playerStory() { return g_story.get(); }
void setPlayerStory(PlayerStory* story) { g_story.part = story; }
PlayerLife& playerLife() { return g_life.get(); }
void setPlayerLife(PlayerLife* life) { g_life.part = life; }

void PlayerStory::serverSendMutualAid(Player& p, std::uint64_t who) {
    // Nine counts in the clients' order; the diapers come twice.
    std::string loot;
    for (int n : {p.ammoSoups, p.haveDiapers, p.haveJewels, p.haveShoes, p.haveSmartphones, p.haveHoverboards,
                  p.haveCash, p.haveDiapers, p.haveFlatscreens}) {
        if (!loot.empty()) loot += ',';
        loot += std::to_string(n);
    }
    p.network().appendEvent(nlohmann::ordered_json{{"a", "ma"}, {"i", who}, {"w", loot}});
}

std::string_view levelRoutineName(LevelRoutine r) {
    static constexpr std::array<std::string_view, static_cast<std::size_t>(LevelRoutine::Count)> kNames = {
        "_on_LevelTimer_timeout", "doLevel10",        "doLevel13",       "doLevel14",       "doLevel19",
        "doLevel20",              "doRome",           "doLaserTagSpawn", "spawnLiberals",   "spawnAntifa18",
        "spawnBikeBomberZombies", "level1textbox",    "level2textbox",   "level8textbox",   "level9textbox",
        "level10textbox",         "level11textbox",   "level12textbox",  "level13textbox",  "level14textbox",
        "level14textbox2",        "level15textbox",   "level16textbox",  "level17textbox",  "level19textbox",
        "level19nexttextbox",     "_on_PortalTimer_timeout", "_on_ItemRespawn_timeout", "_on_Timer13_timeout",
        "_on_PigTimer_timeout",   "_on_SpawnTimer_timeout",  "_on_FireTimer_timeout",
    };
    const auto i = static_cast<std::size_t>(r);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace game
