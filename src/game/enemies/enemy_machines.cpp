// Per-kind stages of the Pelko and Vostrel bosses, the legion, police dogs, riot trucks, bike cops, tanks and the
// tree ripper.
#include "game/enemies/enemy.h"

namespace game {

void Enemy::pelkoVoice(double /*delta*/) {}

void Enemy::vostrelBoss(double /*delta*/) {}

void Enemy::legionMusic(double /*delta*/) {}

void Enemy::lanceLeader(double /*delta*/) {}

void Enemy::policeDog(double /*delta*/) {}

void Enemy::legionary(double /*delta*/) {}

void Enemy::riotTruck(double /*delta*/) {}

void Enemy::bikeCop(double /*delta*/) {}

void Enemy::tankStage(double /*delta*/) {}

void Enemy::treeRipper(double /*delta*/) {}

}  // namespace game
