// The triple crossbow's volley, the shared muzzle flash's end, and the ammunition display kept in step with the
// counts.
#pragma once

namespace game {

class Player;

// One volley of three bolts in a fan: `rapidFire` 0 along the aim, 1 along the facing (a touch tap).
void fireCrossbow(Player& p, int rapidFire);
// The right touch stick's short tap.
void rapidFire(Player& p);
// The ammunition label and, when the equipped weapon ran empty, the weapon board.
void updateAmmo(Player& p);
// The end of a muzzle-flash animation ("1" then "2").
void _on_LaserFlash_animation_finished(Player& p);

}  // namespace game
