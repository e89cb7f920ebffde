// The tank's cannon and the riot truck's hose and shield flash: the shell fired along the turret with its recoil
// and muzzle flash, the hose stopped, and the flash of the truck's shield on a frontal hit.
#pragma once

#include "game/player/player_parts.h"

namespace game {

class Player;

void shootTank(Player& p);
// The second half of the turret's recoil, back to rest.
void tankEndRecoil(Player& p);
void shootWater(Player& p);
void shieldtween_Start(Player& p);
void shieldtween_End(Player& p);

// The vehicle guns over the weapons installed before them.
class VehicleGuns final : public PlayerArsenal {
public:
    explicit VehicleGuns(PlayerArsenal& others) : others_(others) {}

    void attach(Player& p) override { others_.attach(p); }
    void shootTank(Player& p) override { game::shootTank(p); }
    void shootWater(Player& p) override { game::shootWater(p); }

    void throwBrick(Player& p) override { others_.throwBrick(p); }
    void throwSoup(Player& p) override { others_.throwSoup(p); }
    void launchMolotov(Player& p) override { others_.launchMolotov(p); }
    void launchFlowerbomb(Player& p) override { others_.launchFlowerbomb(p); }
    void throwTearGas(Player& p) override { others_.throwTearGas(p); }
    void fireCrossbow(Player& p, int mode) override { others_.fireCrossbow(p, mode); }
    void doMegaphone(Player& p) override { others_.doMegaphone(p); }
    void updateAmmo(Player& p) override { others_.updateAmmo(p); }
    void fireMaskShot(Player& p, const MaskShot& shot) override { others_.fireMaskShot(p, shot); }
    void spray(Player& p, const SprayPuff& puff) override { others_.spray(p, puff); }

private:
    PlayerArsenal& others_;
};

}  // namespace game
