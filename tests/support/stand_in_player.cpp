// The stand-in player's ammunition label: the count of the equipped weapon, as the level's HUD shows it.
#include <cstdio>
#include <string_view>

#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/level/weapon_cycle.h"
#include "support/offline_parts.h"

namespace game::testing {

void StandInPlayer::updateAmmo() {
    // The level scene sits three levels up: Portal, GamePortal, MainGame.
    auto* level = dynamic_cast<MainGame*>(ancestor(3));
    if (!level) return;
    const bool two = level->TwoPlayerMode != 0;
    rk::Label* label = level->ammoLabel(whichPlayer);
    int count = -1;
    int empty = -1;
    switch (weaponEquipped) {
        case kCrossbow: empty = ammoCrossbow; break;
        case kBrick: count = empty = ammoBricks; break;
        case kMolotov: count = empty = ammoMolotov; break;
        case kShield: empty = ammoAntifaShields; break;
        case kBearMace: count = empty = ammoMace; break;
        case kMegaphone: count = empty = ammoMegaphones; break;
        case kSpraypaint: count = empty = ammoSpraypaint; break;
        case kSoup: count = empty = ammoSoups; break;
        case kFlowerBombs: if (!two) count = ammoFlowers; break;
        default: break;
    }
    if (empty == 0) level->updateWeaponBoard();
    if (!label || count < 0) return;
    if (weaponEquipped == kBrick && hasWendal) {
        label->setText("Unlimited");
    } else {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", count);
        label->setText(std::string_view(digits, n > 0 ? static_cast<std::size_t>(n) : 0));
    }
}

}  // namespace game::testing
