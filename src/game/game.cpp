// Start-up of the game library.
#include "game/game.h"

#include "game/enemies/airstrike.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_widgets.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/main_game_loader.h"
#include "game/net/score_screen.h"
#include "game/net/server_high_scores.h"
#include "game/player/player_scene.h"
#include "game/replicas/enemy_replica.h"
#include "game/shell/gamepad_menu.h"
#include "game/shell/slideshow.h"
#include "game/story/fire_wall.h"
#include "game/story/player_story.h"
#include "game/story/story_scenes.h"
#include "game/world/world_scenes.h"

namespace game {

namespace {

// Fills one local library by passing it through each installer in turn, then returns it to
// programLibrary(), which keeps the single shared copy.
SceneLibrary buildProgramLibrary() {
    SceneLibrary library;
    installLevelLoader(library);
    installPlayer(library);
    installWeaponsAndHits(library);
    registerEnemyScenes(library);
    installAirstrike(library);
    installHighwayChunks(library);  // levels 6 and 15
    installOnlinePlay(library);
    installReplicas(library);
    registerSlideshow(library);
    installScoreScreens(library);
    installGamepadMenu(library);
    installLevelWidgets(library);
    return library;
}

}  // namespace

const SceneLibrary& programLibrary() {
    // The language runs this initialiser once, even if several threads make the first call
    // together. Nothing called while building may call programLibrary() itself, as re-entering a
    // static's initialisation is undefined behaviour. The reference stays valid until statics are
    // destroyed at exit.
    static const SceneLibrary library = buildProgramLibrary();
    return library;
}

}  // namespace game
