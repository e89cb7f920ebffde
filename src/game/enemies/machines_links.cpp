// The machines' default links: the main boss's own shots and faces, the chat box check and the story's screen
// flash.
#include "game/enemies/machines_links.h"

#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {
namespace {

MachineLinks gDefault;
MachineLinks* gLinks = nullptr;

}  // namespace

MachineLinks& machineLinks() { return gLinks ? *gLinks : gDefault; }
void setMachineLinks(MachineLinks* links) { gLinks = links; }

void MachineLinks::vostrelShoot(Enemy& boss, double angleMod) { boss.vostrelShoot(angleMod); }
void MachineLinks::vostrelSmile(Enemy& boss) { boss.vostrelSmile(); }
void MachineLinks::vostrelAngry(Enemy& boss) { boss.vostrelAngry(); }
void MachineLinks::checkForChatbox(Enemy& unit) { unit.checkForChatbox(); }

void MachineLinks::startZap(LevelPlayer& player) {
    if (auto* level = dynamic_cast<MainGame*>(player.ancestor(3))) LevelStory::of(*level).startZap();
}

}  // namespace game
