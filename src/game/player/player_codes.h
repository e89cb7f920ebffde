// The player's codes: weapons, vehicles, death states and roles, as the other subsystems read them.
#pragma once

namespace game {

// `weaponEquipped`.
enum WeaponCode : int {
    kWeaponMaskGun = 1,
    kWeaponCrossbow = 2,
    kWeaponBricks = 3,
    kWeaponMolotov = 4,
    kWeaponPlainShield = 5,  // tested with 6, never equipped
    kWeaponShield = 6,
    kWeaponMace = 7,
    kWeaponTearGas = 8,
    kWeaponMegaphone = 9,
    kWeaponSpraypaint = 10,
    kWeaponSoup = 11,
    kWeaponTank = 15,
    kWeaponWaterCannon = 16,
    kWeaponFlowerBomb = 25,
};

// `isCart`.
enum VehicleCode : int {
    kOnFoot = 0,
    kGolfCart = 1,
    kBike = 2,
    kAir = 3,
    kTank = 4,
    kRiotTruck = 5,
    kCybersuck = 10,
};

// `isDead`.
enum DeathState : int {
    kAlive = 0,
    kDownWaiting = 1,
    kOut = 2,
    kWalkingToComrade = 3,
    kClientTakeoverPending = 4,
    kClientWalkingToComrade = 5,
    kClientRespawnCountdown = 6,
    kHostRespawnCountdown = 7,
    kClientOut = 8,
};

// `connectionType`.
enum Role : int {
    kOffline = 0,
    kHost = 1,
    kClient = 2,
};

inline bool isShieldWeapon(int w) { return w == kWeaponPlainShield || w == kWeaponShield; }
inline bool isGunWeapon(int w) { return w == kWeaponMaskGun || w == kWeaponCrossbow; }
inline bool isSprayWeapon(int w) { return w == kWeaponMace || w == kWeaponSpraypaint; }
// Weapons whose arms face the reticle rather than the walk (bricks, molotov, tear gas, soup).
inline bool isReticleThrow(int w) {
    return w == kWeaponBricks || w == kWeaponMolotov || w == kWeaponTearGas || w == kWeaponSoup;
}

}  // namespace game
