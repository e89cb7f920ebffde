// EnemyReplica: the client's picture of a host-simulated enemy, NPC, statue or boss. It has no decisions of its
// own: it glides by the host's velocity, ages and hides when updates stop, and draws the host's facing and code.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/net/remote_objects.h"

namespace rk {
class AnimatedSprite;
class AudioStreamPlayer;
class CollisionShape2D;
class RandomSource;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class MainGame;
class Network;
class SceneLibrary;

class EnemyReplica : public RemoteReplica, public HitFlashing, public Talker, public AngryFaced {
public:
    explicit EnemyReplica(std::string_view name = "Clone");

    // Defaults the factory overwrites before the set-up.
    int enemyHealth = 100;
    int zindex = 0;
    int glowStatus = 0;
    int stabState = 0;
    int attacking = 0;
    std::uint64_t biteTarget = 0;

    // Host-driven actions: the police dog, the legion, the ripper, the laser bosses, boss 50 and mutual aid.
    int windingUp = 0;
    double windupTime = 0;
    double stabAngle = 0, throwAngle = 0;
    std::uint64_t cutTree = 0;
    rk::Vec2 targetPosition;
    double targetStatus = 0;
    double shakeTime = 0;
    int totalItems = 0;
    int triangle_updownstatus = -1;

    std::string lastShotByWhat;
    int explodecount = 0;
    rk::Color startColor{0, 0, 0, 0}, endColor{0, 0, 0, 0};
    double tweenTime = 0.2;

    void calcAngle(double degrees, bool force = false) override;
    // Only banners and statues take a hit of their own ("brickreal"); `setHealth` not 0 is the host's health.
    void gotShot(std::string_view byWhat, rk::Vec2 pushDir = {}, AttackerCode byWho = 0) override;
    void gotShot(std::string_view byWhat, rk::Vec2 pushDir, AttackerCode byWho, double setHealth);
    void die(std::string_view byWhat = {}) override;
    void doTween(std::string_view kind) override;
    // The rope statue's glow chain: a pulse while it is pulled low, and after its fall the level's completion.
    void startGlow();
    void endGlow();
    void startZombification();
    void completeZombification();
    void _on_flickerTimer_timeout();
    void _on_deathTimer_timeout();
    void _on_bodySprite_animation_finished();
    void reappear() override;
    void process(double dt) override;

    // --- the local player's hijack of a riot truck (55) or tank (60) ---
    double hijackCount = 0;
    int hijackState = 0;  // 0 idle, 1 counting, 2 after the reset timer
    std::uint64_t hijacker = 0;
    static constexpr double kHijackSeconds = 5;
    void _on_Area2D_body_entered(rk::Node* body);
    void _on_takeover_body_exited(rk::Node* body);
    void _on_takeoverTimer_timeout();
    void _on_takeoverTimer2_timeout();

    // --- host-driven actions ---
    // The bobbing marker over a comrade that can be recruited.
    void showTriangle() override;
    void hideTriangle() override;
    void triangle_tween();
    // Tints the replica with team 1 to 16 (another number keeps the tint); a masked replica shows by team.
    void changeNetColor(int team);
    // The anonymous mask: faint to the own team (and in cooperative play), invisible to the others.
    void startAnonMask();
    // A speech bubble unless one shows (raised for boss 15).
    bool newTextBox(std::string_view text);
    int& talkStatus() override { return talkStatus_; }
    // The loot of mutual aid, nine counts joined by ",": one picture per item in columns of ten, then a heart.
    void doNetMutualAid(std::string_view loot);
    // Boss 50: the shake before a charge, and its hurt face.
    void startShake();
    void vostrelHurt();
    void vostrelSmile();
    void vostrelAngry() override;
    // The tree ripper's saw (angle -90 or 90) and its stop. The saw's hit area follows each 0.3 s later and
    // hurts only the local player, through the host.
    void startCut(double angle);
    void stopCut();
    void _on_ctimer_timeout();
    void _on_bullet_body_entered(rk::Node* body);
    // Boss 15 grows (the big contact shapes at 0.6 s) or shrinks away and is removed.
    void growBig();
    void shrinkAway();
    void flagtweenEnableBig();
    // Boss 15's flag swing when it leaves its attack: toward the local player's side, hidden again at 0.6 s.
    void swingFlag();
    void flagtweenCallback();
    // The contact area and the swung flag of bosses 15 and 26 hit the local player on this client only.
    void _on_col_body_entered(rk::Node* body);
    void _on_flag_body_entered(rk::Node* body);
    // The Dark boss's summon flash.
    void summonFlash();
    // A boss loses its glasses: hidden, and a fallen pair left on the ground.
    void dropGlasses();
    // Drones and wall cameras: alert (1) or calm (0), and the zap line to `target` in level coordinates.
    void setCameraAlert(bool alert);
    void _on_Camera_frame_changed();
    void zapTo(rk::Vec2 target);
    void laserEnd();
    // The end of a laser boss's beam: sparks at `targetPosition`, and the beam fades.
    void murdekLaserEnd();
    void _on_soundtimer_timeout();
    // A shot the host reports at `degrees`: the replica faces it, its muzzle flashes, the agent raises its laser
    // gun. The bullet is the event's.
    void showShot(double degrees) override;
    void throwingLook() override;
    void shieldFlash() override;
    void shieldtween_End();
    void tankRecoil(rk::Vec2 d) override;
    void tankEndRecoil(rk::Vec2 thePos);
    // The riot truck's shield thrust: out along the hose's aim, then back by `riottruckReturnShield`.
    void thrustStep(double d);
    void riottruckReturnShield(rk::Vec2 thrust, rk::Vec2 start);
    // Boss 50's dark afterimage where it stands.
    void afterimage();
    void _on_LaserFlash_animation_finished();

    // The riot truck pushes the local player it touches; boss 50 and the tank report their touch to the host.
    void playerContacts();
    // The hijack area and its timers, for the kinds that can be taken over.
    void buildTakeover();
    void buildBossAreas();
    void fallingDrone(double d);
    // A contact's exception and the player's immunity end this long after it unless a hit ended them before.
    static constexpr double kContactGrace = 1.0;

    // The per-kind effects of one frame: the dog's wind-up, boss 50's spin and shake, camera spots, laser beams.
    void kindEffects(double d);
    // The riot truck's water jets, a sprayer's pepper puffs and a damaged tank's smoke.
    void sprayEffects(double d);
    // Voices of bosses 12 and 50, engines of the tank, the riot truck and the ripper, the drone's hum, and the
    // ripper's saw with its wood chips.
    void soundEffects(double d);
    // The kind's voice clips (bosses 12 and 50), by their sound asset names.
    std::vector<std::string> extraMem;
    rk::AudioStreamPlayer* audio() const { return audio_; }
    rk::AudioStreamPlayer* ripAudio() const { return rip_; }
    // Plays `asset` on the kind's `audio` stream from its start.
    void playOnAudio(std::string_view asset);

    // The turn to the idle pose when the staleness clock runs out with animation code 0.
    void idleOnStop();

    // The body sprite and the held sprites, null when the kind's scene has none.
    rk::AnimatedSprite* bodySprite() const { return sprite_; }
    rk::AnimatedSprite* shieldSprite() const { return shield_; }
    rk::AnimatedSprite* umbrellaSprite() const { return umbrella_; }
    rk::AnimatedSprite* supportSprite() const { return support_; }
    rk::CollisionShape2D* bodyShape() const { return shape_; }
    // The period T of the host's updates.
    double period() const;

protected:
    void ready() override;
    std::string_view nameHint() const override { return "Clone"; }

private:
    void buildTree();
    void buildSaw();
    // Plays the saw on `rip` when the replica is on the local player's screen.
    void playSaw();
    void setUpKind();
    void setUpBanner();
    // The held sign, the skin, the riot truck's missing shield and the wall camera's mount, from the factory's
    // fields.
    void applyLook();
    // A comrade's sign keeps its own colours under its holder's tint.
    void keepSignColours();
    void startZombiePulse();
    void finishZombieTween(int way);
    void hideForStaleness();
    void setStaleShown(bool shown);
    void depthOrder();
    void setShape(std::string_view name, bool on, bool deferred);
    void blinkAfter(double t);
    void freeAfter(double t);
    // A vehicle's bigger blast of size code `sizeCode`, drawn only (the host's does the damage), at the end of
    // the frame.
    void deathBlast(int sizeCode);
    void bannerFall();
    void dropSprite(rk::Node2D* what, double by);
    // Death pictures, drawn only: `n` shards of `kind` ("" the default) at the offsets `offset` draws, a big
    // blast at `offset`, the sound `code` when the replica is on screen.
    void scatter(int n, std::string_view kind, const std::function<rk::Vec2(rk::RandomSource&)>& offset);
    void bigBlast(rk::Vec2 offset, bool mirrored);
    void soundOnScreen(std::string_view code) const;
    // The wreck picture of a cart (40) or car (41) facing `facing`, one of the eight directions; none otherwise.
    void wreckPicture(std::string_view facing);
    // The wall camera's break, and the blink of its fallen box mount.
    void cameraDie();
    void _on_flickerTimerCamera_timeout();
    // Banner 101's chain of blasts after its fall, one each 0.1 s while `explodecount` lasts.
    void addexplode();
    // A statue lands: its rock shards.
    void statueDown();
    // The legion leader's lance at the end of its stab.
    void throwLance();

    MainGame* masternode_ = nullptr;
    Network* network_ = nullptr;
    rk::AnimatedSprite* sprite_ = nullptr;
    rk::AnimatedSprite* shield_ = nullptr;
    rk::AnimatedSprite* support_ = nullptr;
    rk::AnimatedSprite* umbrella_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    rk::Tween* tween1_ = nullptr;
    rk::Tween* tween2_ = nullptr;
    rk::Tween* glow_ = nullptr;
    rk::Tween* zombieTween_ = nullptr;
    rk::Color startZombieColor_{1, 1, 1, 1}, endZombieColor_{1, 1, 1, 1};
    rk::Timer* flicker_ = nullptr;
    rk::Timer* death_ = nullptr;
    bool shieldShown_ = false;  // whether staleness should show the held sprite again
    int talkStatus_ = 0;
    rk::Timer* contactTimer_ = nullptr;
    rk::Tween* flagtween_ = nullptr;
    rk::Tween* armTween_ = nullptr;
    rk::Tween* laserTween_ = nullptr;
    rk::Tween* scaleTween_ = nullptr;
    double jetTime_ = 0;
    double afterimageTime_ = 0;
    bool weaponShooting_ = false;
    rk::Timer* sprayTimer_ = nullptr;
    rk::Timer* soundTimer_ = nullptr;
    rk::AudioStreamPlayer* audio_ = nullptr;
    rk::AudioStreamPlayer* rip_ = nullptr;
    rk::Timer* ctimer_ = nullptr;
    rk::Tween* camTween_ = nullptr;
    rk::CollisionShape2D* blade_ = nullptr;
    double shardTime_ = 0;
};

// Registers the replica scenes ("Clone" and "ClonePlayer") in the library.
void installReplicas(SceneLibrary& library);

}  // namespace game
