// Each level's music and preview picture.
#include "game/shell/launch_table.h"

namespace game {

std::optional<LevelMedia> levelMedia(int level) {
    if (level < 1 || level > 20) return std::nullopt;
    // The second halves of story levels and the online-only level borrow their neighbours' media.
    int musicOf = level;
    int previewOf = level;
    switch (level) {
        case 5: previewOf = 4; break;
        case 7: musicOf = 6; break;
        case 18: musicOf = 17; previewOf = 17; break;
        default: break;
    }
    return LevelMedia{"Music/level" + std::to_string(musicOf) + ".ogg",
                      "Graphics/level" + std::to_string(previewOf) + "screen.png"};
}

}  // namespace game
