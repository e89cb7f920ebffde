// EnemyReplica: the client's picture of a host-simulated enemy, NPC, statue or boss. It has no decisions of its
// own: it glides by the host's velocity, ages and hides when updates stop, and draws the host's facing and code.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "game/net/remote_objects.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class MainGame;
class Network;
class SceneLibrary;

class EnemyReplica : public RemoteReplica {
public:
    explicit EnemyReplica(std::string_view name = "Clone");

    // Defaults the factory overwrites before the set-up.
    int enemyHealth = 100;
    int zindex = 0;
    int attachedRope = 0;
    int glowStatus = 0;
    int weaponAmmo = 0;
    int stabState = 0;
    int attacking = 0;
    std::uint64_t biteTarget = 0;
    int talkStatus = 0;

    std::string lastShotByWhat;
    int explodecount = 0;
    rk::Color startColor{0, 0, 0, 0}, endColor{0, 0, 0, 0};
    double tweenTime = 0.2;

    void calcAngle(double degrees, bool force = false) override;
    // Only banners and statues take a hit of their own ("brickreal"); `setHealth` not 0 is the host's health.
    void gotShot(std::string_view byWhat, rk::Vec2 pushDir = {}, AttackerCode byWho = 0) override;
    void gotShot(std::string_view byWhat, rk::Vec2 pushDir, AttackerCode byWho, double setHealth);
    void die(std::string_view byWhat = {}) override;
    void doTween(std::string_view kind);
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

    // The turn to the idle pose when the staleness clock runs out with animation code 0.
    void idleOnStop();

    // The body sprite and the held sprites, null when the kind's scene has none.
    rk::AnimatedSprite* bodySprite() const { return sprite_; }
    rk::AnimatedSprite* shieldSprite() const { return shield_; }
    rk::AnimatedSprite* umbrellaSprite() const { return umbrella_; }
    rk::CollisionShape2D* bodyShape() const { return shape_; }
    // The period T of the host's updates.
    double period() const;

protected:
    void ready() override;
    std::string_view nameHint() const override { return "Clone"; }

private:
    void buildTree();
    void setUpKind();
    void setUpBanner();
    void startZombiePulse();
    void finishZombieTween(int way);
    void hideForStaleness();
    void setStaleShown(bool shown);
    void depthOrder();
    void setShape(std::string_view name, bool on, bool deferred);
    void blinkAfter(double t);
    void freeAfter(double t);
    void bannerFall();
    void dropSprite(rk::Node2D* what, double by);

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
};

// Registers the replica scenes ("Clone") in the library.
void installReplicas(SceneLibrary& library);

}  // namespace game
