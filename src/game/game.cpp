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

void installGameContent() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    installLevelLoader(SceneLibrary::global());
    installPlayer(SceneLibrary::global());
    installWeaponsAndHits(SceneLibrary::global());
    registerEnemyScenes(SceneLibrary::global());
    installAirstrike(SceneLibrary::global());
    installHighwayChunks(SceneLibrary::global());  // levels 6 and 15
    installOnlinePlay(SceneLibrary::global());
    installReplicas(SceneLibrary::global());
    registerSlideshow(SceneLibrary::global());
    installScoreScreens(SceneLibrary::global());
    installGamepadMenu(SceneLibrary::global());
    installLevelWidgets(SceneLibrary::global());
}

}  // namespace game
