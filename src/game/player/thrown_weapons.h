// Thrown weapons: bricks, soup bursts, molotovs (with their fuse) and flower bombs, each spending its count,
// posing the arms, starting the cool-down, making the projectile and announcing the throw online; and the
// arsenal part that installs them with the crossbow.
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

// The throws and the crossbow; every other weapon is left to the part that was installed before.
class WeaponArsenal final : public ArsenalLayer {
public:
    explicit WeaponArsenal(PlayerArsenal& below) : ArsenalLayer(below) {}

    void attach(Player& p) override;
    void throwBrick(Player& p) override { game::throwBrick(p); }
    void throwSoup(Player& p) override { game::throwSoup(p); }
    void launchMolotov(Player& p) override { game::launchMolotov(p); }
    void launchFlowerbomb(Player& p) override { game::launchFlowerbomb(p); }
    void fireCrossbow(Player& p, int mode) override;
    void updateAmmo(Player& p) override;
    // The tear-gas canister, the mask gun's shots and the spray puffs, as real world objects.
    void throwTearGas(Player& p) override;
    void fireMaskShot(Player& p, const MaskShot& shot) override;
    void spray(Player& p, const SprayPuff& puff) override;
};

// Installs the weapons as the player's arsenal (once; later calls change nothing).
void installPlayerWeapons();

}  // namespace game
