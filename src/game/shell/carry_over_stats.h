// The player counters that the exit door of a story level's first half carries into its second half.
#pragma once

namespace game {

// Named as the player's own fields; the root keeps one set per player (player 2's are the copies ending in 2).
struct CarryOverStats {
    int weaponEquipped = 0;
    double health = 0;
    int statsMasksDistributed = 0;
    int statsVostrelCarsTorched = 0;
    int statsNonVostrelCarsTorched = 0;
    int statsStoresLooted = 0;
    int statsPigsOffed = 0;
    int statsTotalDead = 0;
    int statsFriendlyStoresLooted = 0;
    int statsComradesLost = 0;
    int statsSmashedTVs = 0;
    int statsActions = 0;
    int statsStreak = 0;
    int ammoMace = 0;
    int ammoMolotov = 0;
    int ammoBricks = 0;
    int ammoSoups = 0;
    int ammoMegaphones = 0;
    int ammoSpraypaint = 0;
    int ammoAntifaShields = 0;
    int ammoCrossbow = 0;
    int statsDiapers = 0;
    int statsFlatscreens = 0;
    int statsJewels = 0;
    int statsShoes = 0;
    int statsSmartphones = 0;
    int statsHoverboards = 0;
    int statsCash = 0;
    int statsSoupsDelivered = 0;
    int statsFlagsRecovered = 0;
    int statsGraffiti = 0;
    int haveDiapers = 0;
    int haveFlatscreens = 0;
    int haveJewels = 0;
    int haveShoes = 0;
    int haveSmartphones = 0;
    int haveHoverboards = 0;
    int haveCash = 0;
    int haveGasmask = 0;
};

// The level scene's statsMasksDistributed: -1 a fresh start, the root's marker a carried one.
inline constexpr int kNoCarryOver = -1;
inline constexpr int kCarryOverMarker = 10;

}  // namespace game
