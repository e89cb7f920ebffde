// The program's machine links: the main boss's own shots and faces, the chat box check and the story's screen
// flash.
#include "game/enemies/machines_links.h"

#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {

void GameMachineLinks::vostrelShoot(Enemy& boss, double angleMod) { boss.vostrelShoot(angleMod); }
void GameMachineLinks::vostrelSmile(Enemy& boss) { boss.vostrelSmile(); }
void GameMachineLinks::vostrelAngry(Enemy& boss) { boss.vostrelAngry(); }
void GameMachineLinks::checkForChatbox(Enemy& unit) { unit.checkForChatbox(); }

void GameMachineLinks::startZap(LevelPlayer& player) {
    if (auto* level = dynamic_cast<MainGame*>(player.ancestor(3))) LevelStory::of(*level).startZap();
}

}  // namespace game
