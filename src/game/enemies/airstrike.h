// The airstrike of a high police alert: the search light that sweeps toward a player every 25 s (`Enemy_Swoop`)
// and one strike of a bomber pass with its line of missiles (`bomberTarget`).
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "game/level/level_objects.h"
#include "game/level/prepared_scenes.h"
#include "game/world/world_links.h"

namespace rk {
class Area2D;
class AnimatedSprite;
class CollisionShape2D;
class Sprite;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class LevelPlayer;

class EnemySwoop : public rk::Node2D, public AirstrikeSetup {
public:
    EnemySwoop();

    int scanStatus = 0;
    int alreadyLocked = 0;
    PreparedScene targetRes;
    // The sweep timer's first period (the later ones are 25 s).
    static constexpr double kFirstSweep = 10;
    static constexpr double kSweepPeriod = 25;

    void ready() override;
    void enterTree() override;
    void stopSwoopTimer() override;

    void startSwoop();
    void doneSwoop();
    void lockedOn();
    void _on_scan_body_entered(rk::Node* body);
    void _on_scan_body_exited(rk::Node* body);

    // --- what the online layer hands over ---
    // On the host: a client's player was caught at `at` ("b_o").
    void clientCaught(rk::Vec2 at);
    // On a client: the host's sweep from `from` to `to` ("bo" w 1), its strike ("bo" w 2), its alert ("ha").
    void replaySweep(rk::Vec2 from, rk::Vec2 to);
    void replayStrike(int bombAmount, rk::Vec2 at, int fromDir);
    void replayAlert(int highAlert);

    rk::Area2D* scan() const { return scan_; }
    rk::Timer* swoopTimer() const { return swoopTimer_; }
    bool lightShown() const;

protected:
    std::string_view nameHint() const override { return "Enemy_Swoop"; }

private:
    void buildChildren();
    void showLight(bool on);
    void sweep(rk::Vec2 from, rk::Vec2 to);
    void strikeAt(rk::Vec2 at, int bombAmount, int fromDir);
    LevelPlayer* player1() const;

    WorldLinks links_;
    rk::Area2D* scan_ = nullptr;
    rk::Sprite* light_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    rk::Tween* moveTween_ = nullptr;
    rk::Tween* lookTween_ = nullptr;
    rk::Timer* swoopTimer_ = nullptr;
    bool timerStopped_ = false;
};

class BomberTarget : public rk::Node2D {
public:
    BomberTarget();

    int bombAmount = 3;
    double bombSpeed = 0.6;
    int fromDir = -2;
    // The delay of the pass after the strike is placed.
    static constexpr double kPassDelay = 0.5;

    void ready() override;
    void enterTree() override;
    void die(int which = 0);
    void _on_Timer_timeout();
    void stopBomber();

    rk::Sprite* bomber() const { return bomber_; }

protected:
    std::string_view nameHint() const override { return "bomberTarget"; }

private:
    void explode(int j, int k);
    void launch(int k);
    void tintLevel(rk::Color from, rk::Color to, bool freeAfter);

    WorldLinks links_;
    std::array<rk::NodeRef<rk::Node2D>, 11> missiles_{};
    std::array<rk::AnimatedSprite*, 11> pictures_{};
    std::array<rk::Tween*, 11> tweens_{};
    rk::Timer* bombTimer_ = nullptr;
    int pendingWhich_ = 0;
    rk::Sprite* bomber_ = nullptr;
    rk::Node* engine_ = nullptr;
    rk::Tween* moveTween_ = nullptr;
    rk::Tween* colorTween_ = nullptr;
    rk::Timer* passTimer_ = nullptr;
};

// Registers `Enemy_Swoop` and `bomberTarget`.
void installAirstrike(SceneLibrary& library);

}  // namespace game
