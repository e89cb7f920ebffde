// Player: the body that drives each local player (`Player`, and `Player2` in two-player mode): its state and
// codes, set-up, and the per-frame update that reads input, aims and fires, walks and drives, moves the camera,
// lifts the fog and handles its contacts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/node_ref.h"
#include "game/level/level_player.h"
#include "game/level/seam.h"
#include "game/player/player_codes.h"
#include "game/player/player_controller.h"
#include "game/player/player_links.h"
#include "game/player/player_parts.h"

namespace rk {
class AnimatedSprite;
class AudioStreamPlayer;
class Camera2D;
class CollisionShape2D;
class Line2D;
class Sprite;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class Player : public LevelPlayer, public PlayerHittable, public ShotFacts {
public:
    Player();
    ~Player() override;

    // --- parts: the level scene's (found in the tree at set-up) and the player's own, unless a test set its own
    // before; a player with a part missing at set-up refuses to start ---
    void setLevel(PlayerLevel* level) { level_.set(level); }
    void setShell(PlayerShell* shell) { shell_.set(shell); }
    void setNetwork(PlayerNetwork* network) { network_.set(network); }
    void setController(PlayerController* controller) { controller_.set(controller); }
    // A test's part, or null for the player's own.
    void setArsenal(PlayerArsenal* arsenal) { setOrOwn(arsenal_, arsenal, *ownArsenal_); }
    void setEncounters(PlayerEncounters* encounters) { setOrOwn(encounters_, encounters, *ownEncounters_); }
    void setStory(PlayerStory* story) { setOrOwn(story_, story, *ownStory_); }
    void setLife(PlayerLife* life) { setOrOwn(life_, life, *ownLife_); }
    const SeamSet& seams() const { return seams_; }
    PlayerLevel& level() const { return level_.get(); }
    PlayerShell& shell() const { return shell_.get(); }
    PlayerNetwork& network() const { return network_.get(); }
    PlayerArsenal& arsenal() const { return arsenal_.get(); }
    PlayerEncounters& encounters() const { return encounters_.get(); }
    PlayerStory& story() const { return story_.get(); }
    PlayerLife& life() const { return life_.get(); }

    // The level scene's view (LevelPlayer) holds whichPlayer, connectionType, team, the weapon, health, death,
    // vehicle and mask codes, every counter, the police heat, the story array, the fog grid, the mouse centre and
    // waitingToClick.

    // --- identity, role and handles ---
    int whichGamepad = 0;
    int connectionStatus = 0;
    int connectionHeadless = 0;
    bool isMobile = true;

    // --- network timing ---
    double connectionTimePassed = 0;
    double connectionTimeMax = 0;
    double connectionClientTimeMax = 0;
    double connectionLevelTimer = 0, connectionLevelTimerMax = 0.4;
    rk::Vec2 connectionRespawnPosition;
    std::int64_t connectionRespawnNPC = 0;

    // --- movement and vehicles ---
    double speed = 100;
    double speedFactor = 1;
    rk::Vec2 velocity;
    rk::Vec2 lastVelocity;
    rk::Vec2 setDirection;
    double deg = 0;
    double cartDeg = 0;
    double tankAngle = 0;
    double waterCannonV = 0;
    int vehicleBackwards = 0, vehicleMoving = 0;
    double tankHealth = 1000;
    int recentlyExited = 0;
    int hasRiotTruckShield = 1;
    int hasRiotTruckShieldHealth = 8000;
    double footSteps = 0;
    int footStepThreshold = 60;
    int footStepLR = 0;

    // Engine sounds of the riot truck and the tank.
    rk::AudioStream rt_hose, rt_move1, rt_move2, ta_move1, ta_move2;

    // --- health, life and status ---
    int isStunned = 0;
    bool isVulnerable = true;
    std::string lastKilledBy;
    std::int64_t comradeID = -1;
    int respawnSeconds = 5;
    double respawnMaxout = 0;
    double smokeValue = 0;
    double clientFogDamage = 0;
    bool teaMode = false;
    bool alwaysShowCircle = true;
    int streakCount = 0;
    bool whichSpark = false;

    // --- weapons and aiming ---
    double gunRotation = 0;
    int gunStatus = 0;
    int startAim = 0;
    int throwOverride = 0;
    int isFiring = 0;
    double laserLevel = 0;
    int laserLevelMax = 10;
    int laserLevelStatus = 0;
    int forceLaser = 0;
    int currentLaserColor = 0;
    int weaponChanged = 0;
    std::int64_t whichTearGas = -1;
    int soupCounter = 0;
    int firstSoup = 0;
    int flowerbombsThrown = 0;
    double megaphoneRotation = 0;
    // Prisoner release: how many came out of the current release (0 to 10) and where.
    int totalSpawned = 0;
    rk::Vec2 totalSpawnPoint{};
    bool alreadySentAO = false;
    std::string lastArmsFrame;

    // --- input scratch ---
    bool gamepadMode = false;
    double xAxis = 0, yAxis = 0, xAxis2 = 0, yAxis2 = 0;
    double deadZone = 0.2;
    std::array<bool, 10> button{};  // button0 to button9
    int gamePadButtonPressed = 0;
    bool releasePressed = false, releasePressed2 = false;
    rk::Vec2 GamepadVelocity;
    bool mouseClicked = false;
    rk::Vec2 mouseClickVector;
    bool keyClicked = false;
    rk::Vec2 keyClickVector;
    bool wasMousePressed = false, wasGamepadPressed = false;
    int mousePressed = 0;
    bool oktoclick = true;
    rk::Vec2 jR;
    rk::Vec2 gamepadWeaponTarget;
    double gamepadWeaponTargetRateX = 420, gamepadWeaponTargetRateY = 300;

    // --- sprite state of the frame ---
    bool legs_flip_h = false;
    std::string_view legs_animation;  // the leg frame chosen this frame; empty when none
    std::string_view mask_animation;
    bool mask_flip_h = false;
    std::string_view whatshield;
    std::string_view arms_what;
    bool arms_flip_h = false;
    std::string_view head_animation;
    bool head_flip_h = false;

    // --- police ---
    int policeStatusCounter = 0;
    bool enemysAttack = true;

    // --- minimap fog (the grid itself is the level view's `matrix`) ---
    double canvasRatioX = 14, canvasRatioY = 15.5;
    int tileX = 0, tileY = 0, oldTileX = 0, oldTileY = 0;

    // --- story and level scripting ---
    std::array<rk::NodeRef<rk::Node>, 5> storyHandles{};
    int storyMode1 = 0;
    rk::Vec2 tweenbackgrounddestination;
    double tweenbackgrounddestinationsize = 60;
    std::array<int, 5> carryingFlag{};
    double fireX = -1500;
    std::vector<rk::NodeRef<rk::Node>> fires, smokers;  // the fire pools of levels 6 and 15

    // --- routines others call ---
    // Starting ammunition: all zero online, by difficulty offline.
    void defaultAmmo();
    // The pickup's touch handler and the contact loop call this for an item the player takes.
    void pickUpItem(rk::Node& item);
    // Raises the police alert at a point (the player's own position by default).
    void illegal(std::optional<rk::Vec2> position = std::nullopt);
    // The short darkening flash of the screen (a stun grenade, a boss's charge or zap).
    void startZap();
    void gotHit(std::string_view byWhat, const HitSource& byWho, rk::Vec2 netPushDir = {},
                std::int64_t realByWho = 0) override;
    // What projectiles read before they hit (ShotFacts).
    int shotEnemyType() const override { return 0; }
    double shotFacing() const override { return gunRotation; }
    int shotTeam() const override { return team; }
    int shotWeapon() const override { return weaponEquipped; }
    bool shotStanding() const override { return true; }
    bool shotShieldUp() const override { return false; }
    double shotShieldAngle() const override { return 0; }
    void updateHealth(double change, std::int64_t realByWho = -999);
    // A client placed by its host in the level-8 throne room resumes the boss fight: boss music, red level.
    void clientResumeCorvath();
    // Boards a vehicle pickup: `kind` 1 golf cart, 2 bike, 3 air, 10 cybersuck, facing `direction`.
    void boardVehicle(int kind, std::string_view direction);
    // Back on foot, the vehicle left behind (the level's exit buttons, the "r" action, gamepad buttons 2 / 6).
    void exitVehicle() override;
    // `recentlyExited` of both players back to 0 (items ignore a player who just left a vehicle).
    void unsetRecently();
    // Boards a riot truck facing frame `tt` (a leading "riottruck" is ignored).
    void becomeRiotTruck(std::string_view tt = "5");
    void hideForCart();
    // The end of a door's fade: places the player (and comrades) at the destination and fades back in.
    void tweenbackground_fadein();
    void _on_GunTimer_timeout();
    void _on_gamepadWeaponTargetTimer_timeout();
    void _on_PushTimer_timeout();

    // Story slot n of player 1 (this player's own when it is player 1 or no player 1 is known).
    StorySlot& storySlot(int slot);

    // --- routines of the level scene's view ---
    void updateAmmo() override;
    void becomeTank(std::string_view tt = "5", std::string_view ta = "7") override;
    // Taps of the right touch stick: the crossbow's quick volley and the megaphone's call.
    void rapidFire();
    void doMegaphone();
    void chatBox(std::string_view text, int speaker = 1) override;
    void snapCamera() override;

    // --- child nodes ---
    rk::AnimatedSprite* Head = nullptr;
    rk::AnimatedSprite* Arms = nullptr;
    rk::AnimatedSprite* Legs = nullptr;
    rk::AnimatedSprite* MaskGun = nullptr;
    rk::AnimatedSprite* ShieldSprite = nullptr;  // `Shield`
    rk::AnimatedSprite* ArmPepperspray = nullptr;
    rk::AnimatedSprite* SupportImage = nullptr;
    rk::AnimatedSprite* Cart = nullptr;
    rk::AnimatedSprite* Turret = nullptr;
    rk::AnimatedSprite* RiotTruckShield = nullptr;
    rk::AnimatedSprite* LaserFlash = nullptr;
    rk::Sprite* weaponTarget = nullptr;
    rk::Sprite* respawncircle = nullptr;
    rk::Line2D* Hose = nullptr;
    rk::CollisionShape2D* bodyShape = nullptr;  // `CollisionShape2D`
    rk::AudioStreamPlayer* vehiclesound1 = nullptr;
    rk::AudioStreamPlayer* vehiclesound2 = nullptr;
    rk::Tween* megaphoneTween = nullptr;
    rk::Tween* tweenbackground = nullptr;
    rk::Timer* GunTimer = nullptr;
    rk::Timer* MolotovTimer = nullptr;
    rk::Timer* PushTimer = nullptr;
    rk::Timer* VulnTimer = nullptr;
    rk::Timer* gamepadWeaponTargetTimer = nullptr;
    rk::Timer* LevelTimer = nullptr;
    rk::Timer* LevelTimer2 = nullptr;
    rk::Timer* PortalTimer = nullptr;
    rk::Timer* ItemRespawn = nullptr;
    rk::Timer* Timer13 = nullptr;
    rk::Timer* TimerTea = nullptr;
    rk::Camera2D* camera() const;  // null for player 2
    rk::Timer* timer(std::string_view name) const;

    // --- engine hooks ---
    void ready() override;
    void process(double dt) override;

    // The frame's input snapshot (after the controller polled).
    const ControllerState& input() const { return input_; }

protected:
    std::string_view nameHint() const override { return "Player"; }

private:
    void buildScene();
    void resolveLinks();
    void startLevelTimers();
    void buildFogGrid(int level);
    void buildFirePool();

    // Frame stages, in order.
    bool networkTick(double dt);
    void drawOrderOfPlayer2();
    void gasExposure(double dt);
    void keys();
    void mouseAndFireKeys();
    void gamepad();
    void teaSpin(double dt);
    void fogReveal();
    void shootKeys();
    void aimAndFire(double dt);
    void releaseBranch();
    void gamepadFireButtons();
    void walkingInput();
    void cameraLead();
    void stun();
    void facing();
    void push();
    void megaphonePose();
    void vehicleFacing();
    void sprites();
    void engineSounds();
    bool moving(double dt);
    void walkAnimation(double dt);
    void standing();

    // Aim helpers.
    void aimStart(int throwKind);
    void reticleStep(double dt, bool announced);
    void countFlowerBomb();
    bool usingPointer() const;
    void maskGun();
    void sprayWeapon();
    void waterCannon(double dt);
    void tankTurret(double dt);

    // Movement helpers.
    void leash();
    bool contacts();
    bool doorContact(rk::Node& door);
    bool levelExit(rk::Vec2 d, bool exitStep);
    void fade(rk::Node& door, rk::Vec2 d);
    void pickUpTearGas(rk::Node& canister);
    void pushMovable(rk::Node& prop);
    void takeFlag(rk::Node& flag, const rk::KinematicCollision& c);
    void boardWreck(rk::Node& wreck);
    void switchShape(std::string_view from, std::string_view to);
    void leftVehicle();
    void leaveBehind(int kind, const std::string& body, const std::string& turret, bool recordsOwn);
    void loadSounds();
    void setShapeEnabled(std::string_view name, bool on);

    bool isPlayerOne() const { return whichPlayer != 2; }
    // Offline nothing is announced, so no message is even built.
    bool online() const { return connectionType == kHost || connectionType == kClient; }
    bool twoPlayers() const;
    Player* otherPlayer() const;
    void announce(const nlohmann::ordered_json& hostEvent, const nlohmann::ordered_json& clientRequest);
    void playSound(std::string_view code) { shell().playSound(code); }

    template <class T>
    static void setOrOwn(Seam<T>& seam, T* part, T& own) {
        if (part) {
            seam.set(part);
        } else {
            seam.provide(own);
        }
    }

    std::unique_ptr<PlayerArsenal> ownArsenal_;
    std::unique_ptr<PlayerEncounters> ownEncounters_;
    std::unique_ptr<PlayerStory> ownStory_;
    std::unique_ptr<PlayerLife> ownLife_;
    SeamSet seams_;  // before the seams it lists
    Seam<PlayerLevel> level_{seams_, "level scene"};
    Seam<PlayerShell> shell_{seams_, "shell"};
    Seam<PlayerNetwork> network_{seams_, "network"};
    Seam<PlayerController> controller_{seams_, "controller"};
    Seam<PlayerArsenal> arsenal_{seams_, "arsenal"};
    Seam<PlayerEncounters> encounters_{seams_, "encounters"};
    Seam<PlayerStory> story_{seams_, "story"};
    Seam<PlayerLife> life_{seams_, "life"};

    ControllerState input_;
    rk::NodeRef<rk::Camera2D> camera_;
    rk::Vec2 frameVelocityInput_;  // the raw input vector before scaling, for the camera lead
    bool dedicated_ = false;
    int drivenLastFrame_ = 0;
    std::string_view vehicleShape_;  // the enabled vehicle shape (a name from a static table), or empty
    std::string_view shieldShape_;   // the enabled riot-truck shield shape, or empty
    // The door touched last and the frame of that touch: a contact is a run of touching frames.
    std::uint64_t lastDoorId_ = 0;
    std::uint64_t lastDoorContactFrame_ = 0;
};

}  // namespace game
