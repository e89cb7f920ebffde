// Per-kind stages of wall cameras, drifting and flying units, bottle throwers, bodyguards, banners and statues,
// gunmen, grenade throwers, guard posts and gunfire.
#include "game/enemies/enemy.h"

namespace game {

void Enemy::wallCamera(double /*delta*/) {}

void Enemy::drift(double /*delta*/) {}

void Enemy::droneStage(double /*delta*/) {}

void Enemy::bottleBursts(double /*delta*/) {}

void Enemy::bodyguard(double /*delta*/) {}

void Enemy::bannersAndStatues(double /*delta*/) {}

void Enemy::gunmen(double /*delta*/) {}

void Enemy::throwers(double /*delta*/) {}

void Enemy::guardPost(double /*delta*/) {}

void Enemy::gunfire(double /*delta*/) {}

}  // namespace game
