// The nodes that stand for objects another machine simulates: a remote player's avatar and an enemy replica,
// with the fields the online layer reads and writes. Their full behaviours derive from these.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/node2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_widgets.h"
#include "game/player/player_encounters.h"

namespace game {

// Avatar `Player_<peer id>` of a remote player, under the level portal: a body that the local player, the
// shots and the auras meet. `isCart`, `team`, `deathStatus` (1 while down) and `enemyHealth` are its
// `AvatarFields`.
class RemoteAvatar : public rk::KinematicBody2D, public AvatarFields, public Shootable, public ShotFacts, public Talker {
public:
    explicit RemoteAvatar(std::string_view name = "ClonePlayer") : rk::KinematicBody2D(name) {}

    int enemyType = -2;
    std::string displayName;  // the label text, in upper case
    rk::Vec2 velocity;
    double gunRotation = 0;
    int weaponEquipped = 1;
    double vehicleAngle = 0;
    // The gun's sweep toward a reported angle: it lasts 1 / maskRatio seconds and settles fast.
    double startRotation = 0, endRotation = 0, maskRatio = 5.0;
    double sweepLeft = 0;
    // Starts the sweep from the present aim to `to` (outside -180..180 when it crosses the seam).
    void startGunSweep(double to, double ratio);
    int isThrowing = 0;
    bool hasMace = false, hasSpray = false, isSpraying = false;
    int ammoAntifaShields = 0;
    int hasRiotTruckShield = 0;
    int isHidden = 0;
    std::array<int, 5> carryingFlag{};  // slot t not 0 while carrying team t's flag
    rk::Color originalColor{};
    double timeLeft = 1.0;  // staleness clock: the glide slows and stops as it runs out
    // The host period the staleness clock is measured in.
    double hostPeriod = 0.15;
    // Where the avatar runs (a client's view) and the game mode, for the contact rules of its moves.
    bool onClient = false;
    int gameMode = 0;
    // The last hit the host applied (kind and attacker), for the damage accounting that builds on this.
    std::string lastHitKind;
    AttackerCode lastHitBy = 0;
    int hitsTaken = 0;
    // On the host: the comrade its last death handed it to go on with, 0 when none.
    std::uint64_t takeoverComrade = 0;
    // On the host: where the avatar shows again when its respawn timer ends.
    std::optional<rk::Vec2> respawnAt;

    int talk = 0;  // 1 while a speech bubble shows

    virtual void changeWeapon(int weapon) = 0;
    // The throw animation starts (`isThrowing` 2, the held object gone from the hand) and runs until it resets
    // the pose.
    virtual void playThrow() = 0;
    // The object raised to throw: 1 brick, 2 molotov, 3 tear-gas canister, 4 soup; 0 leaves the hand as it is.
    virtual void holdThrowable(int kind) = 0;
    // The spray arm of mace (weapon 7) or spray paint (10) raised, or lowered when `on` is false.
    virtual void showSprayArm(bool on) = 0;
    // The tea shield, the anonymous mask and (on the host) the megaphone's comrades.
    virtual void startTea() = 0;
    virtual void startAnonMask() = 0;
    // The end of the anonymous mask: the avatar is seen again (and, on the host, its comrades too).
    virtual void _on_MaskTimer_timeout() = 0;
    virtual void doNetMegaphone() = 0;
    // A bubble over the avatar (1 an emoji id, 2 a chat text) unless one shows; true when made.
    virtual bool newTextBox(std::string_view text, int isEmoji) = 0;
    // AvatarFields: a spoken line (not an emoji, not chat).
    void newTextBox(std::string_view text) override { newTextBox(text, 0); }
    int& talkStatus() override { return talk; }
    // Turns the body, arms and head toward `degrees`.
    virtual void calcAngle(double degrees) = 0;
    // The tank turret's kick against a shot along the unit vector `d`, and its return to rest.
    virtual void tankRecoil(rk::Vec2 d) = 0;

    // Shootable
    void gotShot(std::string_view byWhat, rk::Vec2 pushDir = {}, AttackerCode byWho = 0) override;
    // ShotFacts
    int shotEnemyType() const override { return 0; }
    double shotFacing() const override { return gunRotation; }
    int shotTeam() const override { return team; }
    int shotWeapon() const override { return weaponEquipped; }
    bool shotStanding() const override { return true; }
    bool shotShieldUp() const override { return false; }
    double shotShieldAngle() const override { return 0; }

    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "ClonePlayer"; }

private:
    // What a body met by the move does to the pair: a team mate's avatar, and on a client a replica of the own
    // team (or of any team outside capture the flag), stop colliding with it.
    void touched(rk::Node& body);
};

// Replica of a host-simulated enemy, NPC, statue or boss, named by the host's instance id in decimal.
// `enemyType`, `team`, `movementMode`, `enemyNPCActivated`, `isHidden`, `doingMutualAid` and `var9` are its
// `ReplicaFields`.
class RemoteReplica : public rk::KinematicBody2D, public ReplicaFields, public Shootable {
public:
    explicit RemoteReplica(std::string_view name = "Clone") : rk::KinematicBody2D(name) {
        team = -1;
        movementMode = 0;
    }

    rk::Vec2 velocity;
    double timeLeft = 1.0;
    int serverAnimationCode = 0;
    double lastDeg = 0;  // the angle the replica last turned to
    std::uint64_t isRiding = 0;
    int deathStatus = 0;
    int umbrellaAction = 0;
    double turretAngle = 0, hoseAngle = 0, hoseSweepRate = 0;
    // Hose (riot truck: 1 while it sprays) or pepper-spray puffs left, and the point the spray stands at.
    int weaponAmmo = 0;
    rk::Vec2 weaponPosition;
    double lungeTime = 0;  // the riot truck's shield-thrust clock, 0 when idle
    rk::Vec2 cameraSpot, enemyCameraMovedir;
    int enemyCameraStatus = 0;
    int clientSkin = 0;
    int isAppearing = 0;
    int isZombie = 0;
    int bannerType = 0;
    double bannerModifier = 0;
    int signType = 0;
    std::uint64_t holdingSign = 0;  // instance id of the sign made for `signType`
    int shieldUp = 0;
    double smokeTime = 0;
    int sitMarker = 0;
    int umbrellaKind = 0;
    int cameraMount = 0;
    double attachedID = 0;
    int attachedRope = 0;  // the statue rope 1 to 4 the host's object pulls, 0 for none
    std::string lastHitKind;
    int hitsTaken = 0;

    // Turns to `degrees`; `force` redraws even when the angle is unchanged.
    virtual void calcAngle(double degrees, bool force = false) = 0;
    // Shows a replica that staleness hid, when an update reports it again.
    virtual void reappear() = 0;
    // The host's word that the object died (`byWhat` "explode", "mask" or empty), and that it is gone.
    virtual void die(std::string_view byWhat = {}) = 0;
    // The bobbing marker over a comrade that can be recruited.
    virtual void showTriangle() = 0;
    // The host's shot at `degrees`: the replica faces it and its muzzle flashes.
    virtual void showShot(double degrees) = 0;
    // The throwing pose: the held shield away, the body's throwing animation at double speed.
    virtual void throwingLook() = 0;
    // A hit on the riot truck's shield flashes it white.
    virtual void shieldFlash() = 0;
    // The tank turret's kick against a shot along the unit vector `d`, and its return to rest.
    virtual void tankRecoil(rk::Vec2 d) = 0;
    virtual void delete_enemy() { queueFree(); }

    void gotShot(std::string_view byWhat, rk::Vec2 pushDir = {}, AttackerCode byWho = 0) override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Clone"; }
};

// The creation record of a replica, as the snapshot and the "ce" event carry it.
struct ReplicaRecord {
    int t = 0, s = 0;
    std::uint64_t id = 0;
    double x = 0, y = 0, a = 0, b = 0;
    int k = 0, p = 0, h = 0, q = 0, v = 0;
    double n = 0;
    int sk = 0, r = 0, ii = 0, m = 0, zo = 0, ts = 0, iss = 0, hu = 0;
};

// Whether the factory builds a replica for this enemy type.
bool replicaTypeBuilds(int enemyType);

}  // namespace game
