// The shell's first-time markers, read in a file of their own: the shell's and the world objects' headers both
// declare `ShellSetup`.
#include "game/enemies/player_reads.h"

#include "game/level/main_game.h"
#include "game/shell/real_main.h"

namespace game {

std::string* shellMarkers(MainGame& level) {
    auto* root = dynamic_cast<REALMain*>(level.parent());
    return root ? &root->previousItems : nullptr;
}

}  // namespace game
