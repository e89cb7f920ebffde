// The tea aura: ten seconds in which the player takes no hits and every hostile that enters the spinning aura is
// hit as by a bullet; it blinks for its last 1.5 s.
#pragma once

namespace rk {
class Node;
}

namespace game {

class Player;

// The start of the aura (the tea pickup).
void startTeaAura(Player& p);
void _on_TimerTea_timeout(Player& p);
void _on_flash_timeout(Player& p);
// One half of the spark pulse; the next half follows while the aura lasts.
void sparktween(Player& p);
void _on_tea_body_entered(Player& p, rk::Node* body);
// Connects the aura's timers and touch area; called once at the player's set-up.
void attachTeaAura(Player& p);

}  // namespace game
