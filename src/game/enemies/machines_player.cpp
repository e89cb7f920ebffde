// The machines' links that reach into the player script: boarding a captured vehicle and the march music.
#include <memory>

#include "engine/audio/audio_stream_player.h"
#include "game/enemies/machines_links.h"
#include "game/player/player.h"

namespace game {

void GameMachineLinks::becomeRiotTruck(LevelPlayer& player, std::string_view frame) {
    if (auto* p = dynamic_cast<Player*>(&player)) p->becomeRiotTruck(frame);
}

void GameMachineLinks::becomeTank(LevelPlayer& player, std::string_view turret, std::string_view hull) {
    player.becomeTank(turret, hull);
}

rk::AudioStreamPlayer* GameMachineLinks::marchPlayer(LevelPlayer& player) {
    if (auto* march = player.findChildAs<rk::AudioStreamPlayer>("march")) return march;
    // A player scene without its march player gets one on first use.
    auto* march = player.emplaceChild<rk::AudioStreamPlayer>("march");
    march->setStream("Music/legion march.ogg");
    return march;
}

}  // namespace game
