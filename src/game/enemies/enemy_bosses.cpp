// Per-kind stages of the drone queen, the laser-cycle bosses and the Tharvel boss with its copies.
#include "game/enemies/enemy.h"

namespace game {

void Enemy::droneQueen(double /*delta*/) {}

void Enemy::redLaserBoss(double /*delta*/) {}

void Enemy::blueLaserBoss(double /*delta*/) {}

void Enemy::tharvelCopies(double /*delta*/) {}

void Enemy::tharvelBoss(double /*delta*/) {}

}  // namespace game
