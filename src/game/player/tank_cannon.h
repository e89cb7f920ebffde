// The tank's cannon and the riot truck's hose and shield flash: the shell fired along the turret with its recoil
// and muzzle flash, the hose stopped, and the flash of the truck's shield on a frontal hit.
#pragma once

namespace game {

class Player;

void shootTank(Player& p);
// The second half of the turret's recoil, back to rest.
void tankEndRecoil(Player& p);
void shootWater(Player& p);
void shieldtween_Start(Player& p);
void shieldtween_End(Player& p);

}  // namespace game
