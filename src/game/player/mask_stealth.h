// The anonymous mask: the player (and the comrades following it) drawn faint and hidden from enemies' choice of
// target for the mask's time, pulsing for its last five seconds.
#pragma once

namespace game {

class Player;

void startAnonMask(Player& p);
// The masked or the normal frame sets of the head and arms.
void setMaskLook(Player& p, bool masked);
// The warning pulse; `what` 0 fades in, 1 fades back out.
void _on_MaskTimer2_timeout(Player& p, int what = 0);
// The end of the mask (also at death).
void _on_MaskTimer_timeout(Player& p);
// Connects the mask's timers; called once at the player's set-up.
void attachMaskStealth(Player& p);

}  // namespace game
