// BossRig: the extra parts a boss's body carries (beam, glow, timers, flag and contact areas), made once at set-up
// and found through one child so the frame never looks them up by name.
#pragma once

#include "engine/core/node.h"

namespace rk {
class Area2D;
class AnimatedSprite;
class AudioStreamPlayer;
class CollisionShape2D;
class Line2D;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class Enemy;

class BossRig : public rk::Node {
public:
    BossRig() : rk::Node("BossRig") {}

    // Builds the parts `unit`'s kind uses and connects their signals to it.
    static BossRig* build(Enemy& unit);

    // Laser bosses (17, 9, 61).
    rk::Line2D* beam = nullptr;
    rk::Tween* lasertween = nullptr;
    rk::Timer* runtimer = nullptr;
    rk::AnimatedSprite* glow = nullptr;
    rk::AnimatedSprite* summonflash = nullptr;
    rk::AudioStreamPlayer* audio = nullptr;
    // Tharvel and its copies (15, 26).
    rk::Area2D* flag = nullptr;
    rk::CollisionShape2D* flagFull = nullptr;
    rk::CollisionShape2D* flagSmall = nullptr;
    rk::Tween* flagtween = nullptr;
    rk::Area2D* col = nullptr;
    rk::CollisionShape2D* colFull = nullptr;
    rk::CollisionShape2D* colSmall = nullptr;
    rk::CollisionShape2D* colBig = nullptr;
    rk::CollisionShape2D* bodyBig = nullptr;
    rk::AnimatedSprite* glow1 = nullptr;
    rk::AnimatedSprite* glow2 = nullptr;
    rk::Tween* glowtween1 = nullptr;
    rk::Tween* glowtween2 = nullptr;
    rk::Tween* growtween = nullptr;
    rk::Timer* hornTimer = nullptr;
    rk::Timer* roarTimer = nullptr;
    rk::Timer* qTimer = nullptr;
    rk::Timer* tvTimer = nullptr;
    // The main boss's face inside its body sprite.
    rk::AnimatedSprite* face = nullptr;

protected:
    std::string_view nameHint() const override { return "BossRig"; }
};

}  // namespace game
