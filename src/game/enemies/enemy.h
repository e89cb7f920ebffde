// Enemy: the script of every police unit, rioter, militia, vehicle crew, boss, banner, comrade and bystander of a
// level, offline and on the host. One kinematic body per unit under the level portal; its kind is `enemyType`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/core/node_ref.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/physics/spatial_grid.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_objects.h"
#include "game/level/node_kinds.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player_health.h"
#include "game/story/story_links.h"
#include "game/world/tree.h"

namespace rk {
class AnimatedSprite;
class AudioStreamPlayer;
class CollisionShape2D;
class RandomSource;
class Timer;
class Tween;
class VisibilityEnabler2D;
struct KinematicCollision;
}  // namespace rk

namespace game {

class BossRig;
class EnemyLinks;
class RemoteAvatar;
class LevelPlayer;
class MachineLinks;
class MainGame;
class UnitIndex;

// What a unit targets (`targetType`).
enum class TargetType : std::uint8_t { None, Player, Player2, NPC, Enemy, Rope };
std::string_view targetTypeName(TargetType t);

// A countdown that is only polled: a stamp on the tree's clock instead of a timer node.
struct Countdown {
    double endsAt = 0;
    void start(const rk::Node& owner, double seconds);
    bool running(const rk::Node& owner) const;
};

// The story's view of a unit. Its accessors carry the names of the script's own fields, which a class holding
// those fields cannot declare, so they forward to hooks of other names.
class StoryUnitBridge : public StoryUnit {
public:
    int enemyType() const final { return unitEnemyType(); }
    int deathStatus() const final { return unitDeathStatus(); }
    int movementMode() const final { return unitMovementMode(); }
    std::string_view storyStatus() const final { return unitStoryStatus(); }
    std::string_view targetType() const final { return unitTargetType(); }
    int localPoliceStatus() const final { return unitLocalPoliceStatus(); }
    int isSpawned() const final { return unitIsSpawned(); }

protected:
    virtual int unitEnemyType() const = 0;
    virtual int unitDeathStatus() const = 0;
    virtual int unitMovementMode() const = 0;
    virtual std::string_view unitStoryStatus() const = 0;
    virtual std::string_view unitTargetType() const = 0;
    virtual int unitLocalPoliceStatus() const = 0;
    virtual int unitIsSpawned() const = 0;
};

class Enemy : public rk::KinematicBody2D,
              public Shootable,
              public ShotFacts,
              public RiotShieldHittable,
              public SprayPaintable,
              public PushBackable,
              public LoadedCharacter,
              public StoryUnitBridge,
              public TreeCutter,
              public TakeoverComrade,
              public CharacterSetup {
public:
    // `enemyType` is the prepared scene's own code; creators set the exported settings before adding the unit.
    explicit Enemy(int enemyType = 1);
    ~Enemy() override;

    // ------------------------------------------------------------------------------------------------------
    // Exported settings (the prepared scene's defaults; the loader writes the ones a level file gives).
    int enemyType = 1;
    int movementMode = 1;
    int oldMovementMode = 1;
    int isSpawned = 0;
    double enemySpeed = 100;
    double enemyHealth = 100;
    int spraypaintLife = 0;
    bool friendly = false;
    double enemyAttackRange = 1600;
    double enemyFollowRange = 62500;
    double enemySprayRange = 22500;
    int weapon = 0;
    int weaponAmmo = 0;
    int weaponStatus = 0;
    int weaponStatusStatus = 0;
    std::vector<std::string> alertTexts;
    int enemyActivity = 0;
    double deg = 0;
    rk::Color startColor{0, 0, 0, 0}, endColor{0, 0, 0, 0};
    // The route: its name as the level file gives it, then its place in the level's `paths` (-1 unresolved).
    std::string pathIndexOld;
    int pathIndex = -1;
    int pathNext = -1;
    rk::Timer* pathTimer = nullptr;
    int pathAction = 0;
    rk::Vec2 pathStartingPosition;
    std::int64_t enemyTargetting = 0;
    int enemyThrowStatus = 0;
    std::string talkText;
    int talkStatus = 0;
    bool enemyNPCActivated = true;
    rk::Vec2 setDirection;

    // Health, damage and life state.
    double enemyMaxHealth = 100;
    int deathStatus = 0;
    int isStunned = 0;
    int isAppearing = 0;
    int isZombie = 0;
    std::string lastShotByWhat;
    double smokeValue = 0;
    int isHidden = 0;
    int localPoliceStatus = -1;
    std::uint64_t holdingSign = 0;
    std::int64_t isSitting = -1;
    int doingMutualAid = 0;
    int processRegardless = 0;
    std::string storyStatus;
    std::int64_t objMapID = -1;

    // Targeting and movement.
    rk::NodeRef<rk::Node2D> theTarget;
    TargetType targetType = TargetType::None;
    double distanceToPlayer = 0;
    double distanceToRealPlayer = 0;
    std::int64_t protectID = 0;
    rk::NodeRef<rk::Node2D> protectInstance;
    int team = 0;
    std::int64_t teamleader = 0;
    std::int64_t isAttached = -1;
    std::int64_t attachedID = 0;
    rk::NodeRef<rk::Node2D> attachedRope;
    double pushRate = 400;
    rk::Vec2 clientDirection, clientFacing;
    double realdeg = 0;
    rk::Vec2 followVector;
    // The stuck check's half second; `_on_traveltimer_timeout` runs when it has run out.
    Countdown notTravelTimer;
    bool notTravelPending = false;
    rk::Vec2 notTravelPosition;
    double directionMod = 0;
    Countdown directionModTimer;
    double directionLength = 0;
    bool oktogo = true;
    int whichPortal = -1;
    rk::Vec2 currentPathPoint, currentPathPointOld;
    // Above 0 a detour, below 0 a scripted point; a wanderer's start threshold.
    double currentPathComplete = 0;
    // The mode after a scripted point; a wanderer's clock.
    double currentPathPointOldMM = 0;
    int idleOldMM = 0;
    int pathOverride = 0;

    // Presentation and talk.
    std::string animation_which, animation_which_old;
    bool animation_flip_h = false;
    bool animation_playing = true;
    std::string whatshield;
    int zindex = 0;
    double tweenTime = 0.2;
    rk::Tween* tween1 = nullptr;
    rk::Tween* tween2 = nullptr;
    int triangle_updownstatus = -1;
    rk::Tween* zombieTween = nullptr;
    rk::Color startZombieColor, endZombieColor;
    int glowStatus = 0;
    int serverAnimationCode = 0;
    int forceRefresh = 0;
    rk::NodeRef<rk::Node2D> newTextBoxNode;
    int explodecount = 0;

    // Banners, holders and signs.
    int bannerType = -1;
    std::string bannerHolders;
    std::int64_t bannerHolder1 = -1, bannerHolder2 = -1;
    int holdingBanner = -1;
    std::int64_t holdingBannerInstance = -1;
    int bannerIsIdle = 0;
    double bannerOffsetX1 = 0, bannerOffsetY1 = 0, bannerOffsetX2 = 0, bannerOffsetY2 = 0;
    double bannerHolder1Z = 0, bannerHolder2Z = 0;
    std::vector<std::string> extraMem;

    // Scratch fields that kinds reuse (meanings per kind).
    double var5 = 0, var6 = 0, var8 = 0;
    rk::Vec2 var7;
    rk::NodeRef<rk::Node2D> umbrella;  // a shield comrade's umbrella (`var8` in the scene script)
    double enemyDroneStatus = 0, enemyCameraStatus = 0;
    rk::Vec2 enemyDroneMovedir, enemyCameraMovedir;
    int clientSkin = 0;
    bool isAntifa = false;

    // The per-frame vectors (px/s and a look direction), rebuilt every frame.
    rk::Vec2 direction, facing;

    // ------------------------------------------------------------------------------------------------------
    // Set-up and frame.
    void ready() override;
    void process(double delta) override;
    void enterTree() override;
    void exitTree() override;

    // Damage model.
    void gotShot(std::string_view byWhat, rk::Vec2 pushDir = {}, AttackerCode byWho = 0) override;
    void shieldHit(std::string_view byWhat, rk::Vec2 pushDir, AttackerCode byWho) override;
    void gotHitSpraypaint() override;

    // Hit flash, push-back and speech bubble.
    void doTween(std::string_view whichTween);
    void theTweenFadeOut();
    void shieldtween_End();
    // A timed shove along `dirr` (0.1 s at 400 px/s for the one-argument form).
    void pushBack(rk::Vec2 dirr) override { pushBack(dirr, 0.1, 400); }
    void pushBack(rk::Vec2 dirr, double howLong, double newPushRate = 400);
    void newTextBox(std::string_view whatToSay) override;

    // Timers.
    void _on_deathTimer_timeout();
    void _on_flickerTimer_timeout();
    void _on_flickerTimerCamera_timeout();
    void _on_pepperspray_timeout();
    void completeZombification();
    void completeBlueZombification();
    void _on_AITimer_timeout() override;
    void _on_traveltimer_timeout();
    void _on_HealthBarTimer_timeout();
    void _on_AnimatedSprite_animation_finished();

    // Services other scripts call.
    void delete_enemy();
    void awaken();
    // A comrade as a downed player chooses it and walks to it.
    int comradeMovementMode() const override { return movementMode; }
    bool comradeActivated() const override { return enemyNPCActivated; }
    bool comradeAppearing() const override { return isAppearing != 0; }
    double comradeHealth() const override { return enemyHealth; }
    double comradeMaxHealth() const override { return enemyMaxHealth; }
    void holdForTakeover(Player& p) override;
    void becomePlayer() override;
    // A character the level scene places itself (the level-5 comrades; its type and mode are set through the
    // story's view below).
    void addCollisionException(rk::Node* other) override { addCollisionExceptionWith(other); }
    // The rope-pulled statue's tilt in degrees (44 upright).
    void setAttachedID(double tilt) {
        tilt_ = tilt;
        attachedID = static_cast<std::int64_t>(tilt);
    }
    void showTriangle() override;
    void hideTriangle() override;
    void triangle_tween();
    void set_health_bar();
    void finishZombieTween(int way);
    void changeComradeColor(int which) override;
    void startAnonMask();
    void unattachRope();
    void bannerFall();
    void addexplode();

    // What projectiles read before they hit.
    int shotEnemyType() const override { return enemyType; }
    double shotFacing() const override { return deg; }
    int shotTeam() const override { return team; }
    bool shotStanding() const override { return deathStatus == 0; }
    int shotWeapon() const override { return 0; }
    bool shotShieldUp() const override { return enemyType == 55 && bannerOffsetX2 == 1; }
    double shotShieldAngle() const override { return bannerHolder2Z; }

    // The level file reader's view: it writes the fields before the unit enters the level.
    CharacterFields& characterFields() override;
    rk::Node* addUmbrella(bool rainbow) override;
    void setFacingAnimation(std::string_view animation) override;
    void signHanded() override;

    // The story's and the level scene's view.
    void setEnemyType(int type) override { enemyType = type; }
    void setMovementMode(int mode) override { movementMode = mode; }
    void setOldMovementMode(int mode) override { oldMovementMode = mode; }
    void setLocalPoliceStatus(int status) override { localPoliceStatus = status; }
    void setTarget(std::string_view type, rk::Node* target, std::int64_t targetting) override;
    void setIsSpawned(int spawned) override { isSpawned = spawned; }
    void joinRoute(std::size_t index, std::size_t next, rk::Vec2 point) override;
    void setPathName(std::string_view pathname) override { pathIndexOld = pathname; }
    void setEnemySpeed(double speed) override { enemySpeed = speed; }
    void setProcessRegardless(int on) override { processRegardless = on; }
    void setForceRefresh(int on) override { forceRefresh = on; }

    // ------------------------------------------------------------------------------------------------------
    // Children of the prepared scene (null where the kind has none).
    rk::AnimatedSprite* sprite() const { return sprite_; }
    rk::AnimatedSprite* supportSprite() const { return support_; }
    rk::AnimatedSprite* shieldSprite() const { return shield_; }
    rk::AnimatedSprite* healthbar() const { return healthbar_; }
    rk::AnimatedSprite* fire() const { return fire_; }
    rk::AnimatedSprite* triangle() const { return triangle_; }
    rk::CollisionShape2D* bodyShape() const { return bodyShape_; }
    rk::Timer* timer(std::string_view name) const;
    MainGame* masternode() const { return master_; }
    // The links of the unit's level scene; using them outside a level is a wiring fault (SeamError).
    EnemyLinks& links() const;
    MachineLinks& machines() const;
    LevelPlayer* playernode() const;
    LevelPlayer* playernode2() const;

    // Draws of this unit's decisions and motions: the random source of the level it belongs to.
    rk::RandomSource& random() const;

    // Whether the unit's body collides (off while appearing or flower-bombed).
    bool collisionEnabled() const;

protected:
    std::string_view nameHint() const override { return "Enemy"; }
    int unitEnemyType() const override { return enemyType; }
    int unitDeathStatus() const override { return deathStatus; }
    int unitMovementMode() const override { return movementMode; }
    std::string_view unitStoryStatus() const override { return storyStatus; }
    std::string_view unitTargetType() const override { return targetTypeName(targetType); }
    int unitLocalPoliceStatus() const override { return localPoliceStatus; }
    int unitIsSpawned() const override { return isSpawned; }

private:
    friend class UnitIndex;

    // --- set-up (enemy.cpp) ---
    void adoptFields();
    void findChildren();
    void linkBanner();
    void addFacingShapes();  // a banner's body shape per facing (banner 6: one per pole)
    void setSkin();
    void attachRoute();
    void applyDifficulty();
    void applyKindExtras();
    void startZombie();
    void connectTimers();

    // --- damage and death (enemy_damage.cpp) ---
    void dieFrom(std::string_view byWhat, rk::Vec2 pushDir, std::int64_t byWho);
    void deathLook();
    void creditKill(std::string_view byWhat, std::int64_t byWho);
    void dropLoot(std::string_view byWhat, rk::Vec2 pushDir);
    void raisePoliceStatus();
    void bossBar();
    bool playerNear(double w, double h) const;

    // --- the frame (enemy_frame.cpp) ---
    bool cullIdleRoute();
    void gasStage(double delta);
    void nurseEscort();
    void routeStep();
    void runRouteAction(const std::string& action);
    void sayOnRoute(std::string_view text);
    void targetUpkeep();
    void movementModes(double delta);
    void comradeStages(double delta);
    void facingRules();
    void wakeAndMelee();
    void deathMotion(double delta);
    void moveStep();
    void idleSuffix();

    // --- per-kind stages of the alive block, in frame order ---
    // Machines, legion, dogs and the tree ripper (enemy_machines.cpp).
    void pelkoVoice(double delta);      // enemyType 12
    void vostrelBoss(double delta);     // enemyType 50
    void legionMusic(double delta);     // enemyType 56 or 57
    void lanceLeader(double delta);     // enemyType 57
    void policeDog(double delta);       // enemyType 58, not stunned
    void legionary(double delta);       // enemyType 56
    void riotTruck(double delta);       // movementMode 55, not stunned
    void bikeCop(double delta);         // enemyType 42
    void tankStage(double delta);       // movementMode 60, not stunned
    // Laser-cycle and Tharvel bosses (enemy_bosses.cpp).
    void droneQueen(double delta);      // enemyType 17
    void redLaserBoss(double delta);    // movementMode 16
    void blueLaserBoss(double delta);   // movementMode 61
    void tharvelCopies(double delta);   // enemyType 26
    void treeRipper(double delta);      // enemyType 59, not stunned (enemy_machines.cpp)
    void tharvelBoss(double delta);     // enemyType 15
    // Cameras, drones, ranged units, guards, banners and statues (enemy_field.cpp).
    void wallCamera(double delta);      // enemyType 14
    void drift(double delta);           // movementMode 18
    void droneStage(double delta);      // enemyType 13
    void bottleBursts(double delta);    // movementMode 17, target visible
    void bodyguard(double delta);       // movementMode 11
    void bannersAndStatues(double delta);  // enemyType 100 or -100
    void gunmen(double delta);          // movementMode 6 or 36
    void throwers(double delta);        // movementMode 7 or 35, target visible
    void guardPost(double delta);       // enemyType 4 or 5 with var6 -5
    void gunfire(double delta);         // armed units with their target in range

    // --- decisions (enemy_decision.cpp) ---
    void shout();
    bool decideForAimer();
    void chooseAimerTarget();
    void targetPlayer1();
    void targetPlayer2();
    void targetNearerPlayer();
    bool isFoe(const Enemy& other) const;
    void sendBackToRoute();

    // --- contacts (enemy_contacts.cpp) ---
    // False ends the frame's contact handling.
    bool contactRules(const rk::KinematicCollision& c);
    void knock(rk::Node* collider, rk::Vec2 pushDir, bool withType);
    void pushCollider(rk::Node* collider, rk::Vec2 v, double t, double r);

    // --- animation (enemy_animation.cpp) ---
    void facingAnimation();
    void machineFrames(double angle);
    void animationSuffixes();
    void drawOrder();
    void heldSprites();
    void commitAnimation();

    // Children made on first use.
    rk::Tween* ensureTween1();
    rk::AnimatedSprite* ensureFire();
    rk::AnimatedSprite* ensureTriangle();

    // --- helpers ---
    // The target node, its player or unit view (resolved without a cast while the target stays the same).
    rk::Node2D* target() const;
    LevelPlayer* targetPlayer() const;
    Enemy* targetUnit() const;
    rk::Vec2 targetPosition() const;
    bool targetHidden() const;
    bool targetAlive() const;
    bool isPlayerTarget() const { return targetType == TargetType::Player || targetType == TargetType::Player2; }
    rk::Node2D* portal() const;
    void playSound(std::string_view code) const;
    bool onScreen(rk::Vec2 at) const;
    int connectionType() const;
    int level() const;
    double story(int slot) const;
    void setStory(int slot, double value);
    void startTimer(rk::Timer* t, double seconds);

    MainGame* master_ = nullptr;
    UnitIndex* index_ = nullptr;
    // The players, looked up once per frame while the frame runs.
    LevelPlayer* frameP1_ = nullptr;
    LevelPlayer* frameP2_ = nullptr;
    bool inFrame_ = false;
    // The last resolved target and its views.
    mutable std::uint64_t seenTargetId_ = 0;
    mutable std::uint64_t seenFrame_ = 0;
    mutable rk::Node* seenTarget_ = nullptr;
    mutable LevelPlayer* seenTargetPlayer_ = nullptr;
    mutable Enemy* seenTargetUnit_ = nullptr;
    mutable RemoteAvatar* seenTargetAvatar_ = nullptr;
    void resolveTarget() const;
    std::uint32_t indexSlot_ = 0;
    rk::SpatialGrid::CellRange indexCell_;
    rk::Vec2 indexedAt_;
    bool indexed_ = false;
    // Where this unit's row of the level registry was last found: checked before the registry's id lookup.
    std::size_t registryRow_ = 0;

    rk::AnimatedSprite* sprite_ = nullptr;
    rk::AnimatedSprite* support_ = nullptr;
    rk::AnimatedSprite* shield_ = nullptr;
    rk::AnimatedSprite* healthbar_ = nullptr;
    rk::AnimatedSprite* fire_ = nullptr;
    rk::AnimatedSprite* triangle_ = nullptr;
    rk::CollisionShape2D* bodyShape_ = nullptr;
    rk::Tween* shieldTween_ = nullptr;
    rk::Timer* aiTimer_ = nullptr;
    rk::Timer* deathTimer_ = nullptr;
    rk::Timer* flickerTimer_ = nullptr;
    rk::Timer* brickTimer_ = nullptr;
    rk::Timer* healthBarTimer_ = nullptr;
    Countdown punchTimer_;
    rk::Timer* peppersprayTimer_ = nullptr;
    rk::VisibilityEnabler2D* notifier_ = nullptr;

    // Which death the zombification delay ends (bite or liberal bite).
    bool blueZombie_ = false;
    // A flower bomb switched the body's collision off (its stun's end restores it).
    bool flowerCollisionOff_ = false;
    bool deleted_ = false;
    // The fields the level file reader wrote, taken over at set-up and once more in the first frame (the
    // reader hands signs to their holders after every object is made).
    CharacterFields fields_;
    bool fieldsOpened_ = false;
    bool fieldsTaken_ = false;
    int tintBeforeSetup_ = 0;

    // --- cameras, drones, ranged units, banners, statues, airstrike ---
public:
    // Hand-over of looted goods at a mutual-aid station; -1 keeps the giver recorded before.
    void doMutualAid(int whichPlayer = -1);
    // The level-2 statue's pulse and end sequence, and the rock shower of a fallen statue.
    void startGlow();
    void endGlow();
    void statueDown();
    // Camera light: its blink, its alarm tint and its fall.
    void swapCameraRates();
    void _on_Camera_frame_changed();
    void cameraDie();
    void _on_LaserFlash_animation_finished();
    // The camera's light spot (offset from the unit), sweep vector and state, for the host's updates.
    rk::Vec2 spotOffset() const;
    // A drone launched toward `toward`: its drift chosen, its sweep that way and a 5 s search first.
    void launchDrone(rk::Vec2 toward);

private:
    // Children the field kinds use that their prepared scenes may lack.
    void fieldSetUp();
    void watchSetUp();
    // Throws a projectile of `scene` at the target; `event` is the host's announcement ("bt", "ts", "tt").
    void throwAtTarget(std::string_view scene, std::string_view objectType, std::string_view event);
    // Line of sight to the target: the first body on layers 1 and 2 is named after the target's type.
    bool targetInSight(bool rideExceptions) const;
    void gunStage(double delta);
    void sprayStage();
    void agentGun();
    // The camera's and drone's choice of the watched player; the squared distance from the spot to it.
    double watchTarget(bool drone);
    void spotStage(double delta, double targetDistance, bool drone);
    void zap();
    // The end of a camera's or drone's zap on `target`.
    void zapLands(rk::Node2D* target);
    void setSpotScale(rk::Vec2 from, rk::Vec2 to);
    // The statue-102 tilt and hint of the banners' stage.
    void statueTilt(double delta);
    void bindHolders();
    void bannerFacing();

    Countdown gasTimer_;
    Countdown bottleTimer_;
    Countdown weaponCooldown_;
    bool weaponCooling_ = false;
    rk::AnimatedSprite* laserFlash_ = nullptr;
    rk::AnimatedSprite* spot_ = nullptr;
    rk::Node2D* cone_ = nullptr;
    rk::Node2D* laser_ = nullptr;
    rk::Tween* laserTween_ = nullptr;
    rk::Tween* camTween_ = nullptr;
    rk::Tween* scaleTween_ = nullptr;
    rk::Tween* glowTween_ = nullptr;
    rk::Node* hum_ = nullptr;
    // The rope-pulled statue's tilt in fractions of a unit (`attachedID` holds its whole part).
    double tilt_ = 44;

    // --- bosses ---
public:
    // Laser cycles, flag swings, contact areas and glow (boss_attacks.cpp).
    void murdekLaserEnd();
    void _on_runtimer_timeout();
    void _on_lasertimer_timeout();
    void flagtweenCallback();
    void flagtweenEnableBig();
    void _on_flag_body_entered(rk::Node* body);
    void _on_col_body_entered(rk::Node* body);
    void glowtween1end();
    void glowtween2end();
    // Summons (boss_summons.cpp).
    void createDrone();
    void doQMegaphone();
    void doQSplit();
    void _on_tvTimer_timeout();
    void _on_qTimer_timeout();
    void _on_tileTimer_timeout();
    void ambrelShoot();
    void _on_summonflash_animation_finished();
    void level9cutscene();
    // Talk and tints (boss_talk.cpp).
    void checkForChatbox();
    void changeNetColor(int whichTeam);
    // The main boss, gators and the hand-over pictures (boss_vostrel.cpp).
    void vostrelSmile();
    void vostrelAngry();
    void vostrelHurt();
    void _on_VostrelTimer_timeout();
    void vostrelShoot(double angleMod = 0);
    void addGators();
    void finishGators();
    void doNetMutualAid(std::string_view theStuff);
    // The boss parts made at set-up (null for other kinds).
    BossRig* bossRig() const { return rig_; }
    // The split Tharvel original in its last two seconds, shrinking away under the copies' kind.
    bool tharvelShrinking() const { return enemyType == 26 && currentPathPointOldMM == -201; }

private:
    void setUpBossRig();
    // One shot or manoeuvre of a laser boss; `variant` 0 drone queen, 1 red, 2 blue.
    void laserCycle(double delta, int variant);
    void laserFire(double delta, int variant);
    void laserManoeuvre(int variant);
    void laserShotOver(int variant);
    void darkBossExtras(double delta);
    void startSummon();
    void tharvelIntro();
    void tharvelGrow();
    void tharvelSplit();
    void tharvelRoam(double delta);
    void tharvelPace(double delta);
    void tharvelRoar();
    void tharvelTileTrigger();
    void swingFlag(bool right, bool smallShape);
    void postQuote(std::string_view speaker, std::string_view text);
    // Registers a unit made at run time, names it and adds it beside this unit.
    Enemy* enterSpawn(std::unique_ptr<Enemy> unit, int kind);
    // A "qball" or other hurled object launched from the boss and announced to late joiners.
    rk::Node2D* launchObject(std::string_view kind, int status, rk::Vec2 at, rk::Vec2 velocity);
    // The player a boss throw aims at: the nearest record on the host, the nearer local player offline.
    rk::Vec2 throwTarget(bool& found) const;
    // The squared distance to the nearest of the host's player records and its position; -1 without records.
    double nearestRecord(rk::Vec2& at) const;
    void sendEvent(const nlohmann::ordered_json& event) const;

    BossRig* rig_ = nullptr;
    bool ambrelRightHand_ = false;

    // --- machines, legion, dogs, tree ripper ---
public:
    // The hijack of an enemy riot truck or tank: its take-over area's handlers and timers.
    void _on_Area2D_body_entered(rk::Node* body);
    void _on_takeover_body_exited(rk::Node* body);
    void _on_takeoverTimer_timeout();
    void _on_takeoverTimer2_timeout();
    // The riot truck's shield and the tank's turret spring back after a thrust or a shot.
    void riottruckReturnShield(rk::Vec2 newpos, rk::Vec2 startpos);
    void tankEndRecoil(rk::Vec2 thePos);
    // The tree ripper's saw; a tree's rip area hands itself over with the ripper already in mode 161.
    void startCutting();
    void startCutting(Tree& tree) override;
    void endCutting();
    void stopCutting();
    void _on_ctimer_timeout();
    void _on_bullet_body_entered(rk::Node* body);
    // The dark boss's taunt to the news feed, every 8 to 12 s.
    void _on_Phrases_timeout();
    // The lance leader's lance leaves its hand at the end of its stabbing animation.
    void throwLance();

    // The ripper's tree (the node its scene script keeps in `bannerHolder1Z`), the trees it gave up on
    // (`bannerOffsetX2`), its stuck check's position and clock, and its wood-chip clock.
    rk::NodeRef<rk::Node2D> ripperTree;
    std::vector<std::uint64_t> ripperGivenUp;
    rk::Vec2 ripperStuckAt;
    double ripperStuckClock = 0, ripperChipClock = 0;
    // The length of a vehicle's current state or step in seconds (`holdingBannerInstance` of its script).
    double machineStateLength = 0;
    // The riot truck's cannon aim mode (0 slow, 1 fast, 2 locked on, 3 stop) and water-puff clock.
    int truckAimMode = 0;
    double truckPuffClock = 0;
    // The tank's fire step (-1 cool-down, 0 aim, 1 fire), the announced shot's angle and range, its smoke clock.
    int tankFireStep = 0;
    double tankShotAngle = 0, tankShotRange = 0, tankSmokeClock = 0;
    // The bike's last steering velocity, along which it coasts.
    rk::Vec2 bikeCoastVelocity;
    // The hijack's counted player (the count is `var5`, the count state `var6`).
    std::uint64_t hijackPlayer = 0;

private:
    // Children the machine and legion kinds use that their prepared scenes lack.
    void machinesSetUp();
    void vostrelFace(double delta);
    void vostrelRoam(double delta);
    void vostrelAfterimage();
    void legionaryRing();
    void dogLatched(double delta);
    void truckCannon(double delta);
    void truckLunge(double delta);
    void bikeSteer(rk::Vec2 goal, double delta);
    void bikeCoast(double delta);
    void tankTurret(double delta);
    void tankAim(double delta);
    void tankFire();
    void _on_tankFlash_animation_finished();
    void hijack(LevelPlayer& player);
    void ripperChoose();
    // The number in the unit's name after "Enemy_" (0 when there is none).
    std::int64_t nameNumber() const;
    // Plays `asset` on the unit's sound player `which`; null when it has none.
    void playOn(rk::AudioStreamPlayer* which, std::string_view asset);

    rk::AudioStreamPlayer* audio_ = nullptr;
    rk::AudioStreamPlayer* rip_ = nullptr;
    rk::Node2D* hose_ = nullptr;
    rk::AnimatedSprite* flash_ = nullptr;
    rk::AnimatedSprite* arm_ = nullptr;
    rk::CollisionShape2D* blade_ = nullptr;
    rk::Tween* thrust1_ = nullptr;
    rk::Tween* thrust2_ = nullptr;
    rk::Tween* armTween_ = nullptr;
    rk::Node2D* takeoverLabel_ = nullptr;
    rk::Timer* takeoverTimer_ = nullptr;
    rk::Timer* takeoverTimer2_ = nullptr;
    rk::Timer* ctimer_ = nullptr;
    rk::Timer* phrases_ = nullptr;
    // The route walk's verdict for a bike this frame: 1 it may ride to its point, -1 it waits, 0 not on a route.
    int bikeOnRoute_ = 0;
    // The main boss's face, over its spinning body.
    rk::AnimatedSprite* face_ = nullptr;
};

// The unit behind a node, when it is one.
inline Enemy* asEnemy(rk::Node* node) {
    return node && node->gameKind() == node_kind::kEnemy ? static_cast<Enemy*>(node) : nullptr;
}

}  // namespace game
