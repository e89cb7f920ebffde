// Thrown weapons: bricks, soup bursts, molotovs (with their fuse) and flower bombs, each spending its count,
// posing the arms, starting the cool-down, making the projectile and announcing the throw online; and the
// player's arsenal part over every weapon.
#pragma once

#include "game/player/player_parts.h"

namespace game {

class Player;

void throwBrick(Player& p);
// One burst of four bowls; three bursts (0.1 s apart) spend one soup.
void throwSoup(Player& p);
// `throw_on_self`: the fuse ran out and it drops at the thrower's feet.
void launchMolotov(Player& p, bool throw_on_self = false);
void launchFlowerbomb(Player& p, bool throw_on_self = false);
void _on_MolotovTimer_timeout(Player& p);
// Ends the throwing pose when the arm animation finishes.
void throwAnimationReset(Player& p);

// The player's weapons: the throws, the crossbow, the tear-gas canister, the mask gun's shots, the spray puffs,
// the vehicle guns and the megaphone.
class PlayerWeapons final : public PlayerArsenal {
public:
    void attach(Player& p) override;
    void throwBrick(Player& p) override { game::throwBrick(p); }
    void throwSoup(Player& p) override { game::throwSoup(p); }
    void launchMolotov(Player& p) override { game::launchMolotov(p); }
    void launchFlowerbomb(Player& p) override { game::launchFlowerbomb(p); }
    void throwTearGas(Player& p) override;
    void fireCrossbow(Player& p, int mode) override;
    void shootTank(Player& p) override;
    void shootWater(Player& p) override;
    void doMegaphone(Player& p) override;
    void updateAmmo(Player& p) override;
    void fireMaskShot(Player& p, const MaskShot& shot) override;
    void spray(Player& p, const SprayPuff& puff) override;
};

}  // namespace game
