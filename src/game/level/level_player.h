// LevelPlayer: the player fields and routines that the level scene reads, writes and calls. The player character
// (`Player`) builds on it and implements the routines that only it can run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics_body_2d.h"
#include "game/level/node_kinds.h"

namespace game {

// The 39 counters carried from the exit door of a story level's first half into its second half, by name.
#define RK_CARRIED_COUNTERS(X)                                                                                  \
    X(weaponEquipped) X(health) X(statsMasksDistributed) X(statsVostrelCarsTorched)                              \
    X(statsNonVostrelCarsTorched) X(statsStoresLooted) X(statsPigsOffed) X(statsTotalDead)                       \
    X(statsFriendlyStoresLooted) X(statsComradesLost) X(statsSmashedTVs) X(statsActions) X(ammoMace)             \
    X(ammoMolotov) X(ammoBricks) X(ammoSoups) X(ammoMegaphones) X(ammoSpraypaint) X(ammoAntifaShields)           \
    X(ammoCrossbow) X(statsDiapers) X(statsFlatscreens) X(statsJewels) X(statsShoes) X(statsSmartphones)         \
    X(statsHoverboards) X(statsCash) X(statsSoupsDelivered) X(statsFlagsRecovered) X(statsGraffiti)              \
    X(haveDiapers) X(haveFlatscreens) X(haveJewels) X(haveShoes) X(haveSmartphones) X(haveHoverboards)           \
    X(haveCash) X(haveGasmask) X(statsStreak)

// Copies every carried counter between two objects that name them alike (the root's copies, a player).
template <class From, class To>
void copyCarriedCounters(const From& from, To& to) {
#define RK_COPY_COUNTER(f) to.f = static_cast<decltype(to.f)>(from.f);
    RK_CARRIED_COUNTERS(RK_COPY_COUNTER)
#undef RK_COPY_COUNTER
}

// One slot of the story state: a number, or a list for the few slots that hold one.
struct StorySlot {
    double value = 0;
    std::vector<double> list;
    bool isList = false;

    void setValue(double v) { value = v; list.clear(); isList = false; }
    void setList(std::vector<double> l) { list = std::move(l); isList = true; value = 0; }
};

class LevelPlayer : public rk::KinematicBody2D {
public:
    LevelPlayer();
    ~LevelPlayer() override;

    int whichPlayer = 1;
    int connectionType = 0;
    int team = 1;

    // Weapon, health and vehicle.
    int weaponEquipped = 1;
    int previousWeapon = 1;
    double health = 100;
    int isDead = 0;
    int isCart = 0;
    int isHidden = 0;

    // Counters.
    int statsMasksDistributed = 0, statsVostrelCarsTorched = 0, statsNonVostrelCarsTorched = 0,
        statsStoresLooted = 0, statsPigsOffed = 0, statsTotalDead = 0, statsFriendlyStoresLooted = 0,
        statsComradesLost = 0, statsSmashedTVs = 0, statsActions = 0, statsStreak = 0, statsDiapers = 0,
        statsFlatscreens = 0, statsJewels = 0, statsShoes = 0, statsSmartphones = 0, statsHoverboards = 0,
        statsCash = 0, statsSoupsDelivered = 0, statsFlagsRecovered = 0, statsGraffiti = 0, statsTreesKilled = 0;
    int haveDiapers = 0, haveFlatscreens = 0, haveJewels = 0, haveShoes = 0, haveSmartphones = 0,
        haveHoverboards = 0, haveCash = 0, haveGasmask = 0;
    int ammoCrossbow = 0, ammoBricks = 0, ammoMolotov = 0, ammoAntifaShields = 0, ammoMace = 0,
        ammoMegaphones = 0, ammoSpraypaint = 0, ammoSoups = 0, ammoFlowers = 0, ammoBanners = 0;
    bool hasMap = false, hasDisk = false, hasWendal = false;

    // Police heat.
    int policeStatus = 0;
    int highAlert = 0;

    std::array<StorySlot, 48> storyCompleted{};
    // Levels 6 and 15: the fire group moved last (0 to 3), and the level-15 chunk placement (the x where the
    // last chunk ends, its width, the vertical shift of the chunk being placed and of the last one placed).
    int fireOn = 0;
    double maxMapMax = 6800, maxCurrentMax = 6800, maxOffsetY = 0, maxMapMaxY = 0;

    // Fog grid: matrix[column][row], 0 fog and 1 revealed; a cell covers mapRatioX by mapRatioY level units.
    std::vector<std::vector<std::uint8_t>> matrix;
    int maxRows = 50;
    int maxCols = 50;
    double mapRatioX = 160;
    double mapRatioY = 160;
    void setFogGrid(int rows, int cols, double ratioX, double ratioY);

    double mouseCenterX = 667;
    double mouseCenterY = 375;
    bool waitingToClick = false;
    // Level 4's stage state.
    int stageWhich = 1;
    int stageBorderNext = 7800;
    int stageBorderPrevious = 10800;

    // Child sprites that follow the weapon, and the camera holder.
    rk::Node2D* maskGun() const;
    rk::Node2D* shield() const;
    rk::Node2D* supportImage() const;
    rk::Node2D* armPepperspray() const;
    rk::Node2D* cameraPosition() const;

    // --- routines the level scene calls ---
    // Writes the equipped weapon's count into this player's ammunition label.
    virtual void updateAmmo() = 0;
    virtual void becomeTank(std::string_view turret = "5", std::string_view hull = "7") = 0;
    // A narrator line for this player; `speaker` goes with it to the peers.
    virtual void chatBox(std::string_view text, int speaker = 1) = 0;
    // A speech bubble over the player (0 speech, 1 emoji id, 2 chat text), unless one shows; true when made.
    virtual bool newTextBox(std::string_view text, int isEmoji = 0);
    int talkStatus = 0;
    // Snaps the camera to its target without smoothing, the holder back at (0, 0).
    virtual void snapCamera();
    // Leaves the vehicle, back on foot with the weapon held before.
    virtual void exitVehicle() = 0;
    std::uint64_t cameraSnaps() const { return cameraSnaps_; }

protected:
    std::string_view nameHint() const override { return "Player"; }

private:
    std::uint64_t cameraSnaps_ = 0;
};

// The level player `node` is, or null: a cheap dynamic_cast<LevelPlayer*>.
inline LevelPlayer* asLevelPlayer(rk::Node* node) {
    return node && node->gameKind() == node_kind::kLevelPlayer ? static_cast<LevelPlayer*>(node) : nullptr;
}

}  // namespace game
