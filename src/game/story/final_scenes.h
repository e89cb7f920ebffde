// The finale's set pieces: the Dark boss's throne scene, the move into level 18's final fight, the boss's first
// hurl, and level 19's final scene. Each runs on player 1's story slots, at most once where a slot guards it.
// The story's set-piece seam (StoryScenes) and the network's level events forward to these.
#pragma once

#include "engine/core/math.h"

namespace game {

class LevelStory;

class FinalScenes {
public:
    explicit FinalScenes(LevelStory& story) : story_(story) {}

    // The throne drops into the throne room (slot 14 guards it); the host tells the clients with "db".
    // `whichPlayer` 2 (the second local player touched the door) runs no cut-scene.
    void startDarkCorvath(int clientmode = 0, int whichPlayer = 1);
    // Every machine's players land in level 18's final room.
    void beginFinal18();
    // The level's Dark boss throws its first object (`_on_tileTimer_timeout` of `corvath`).
    void wakeFinalBoss();
    // The first of level 19's four final doors brings in the bosses and stops the waves (slot 31).
    void startLevel19FinalScene(rk::Vec2 destination);

    static constexpr rk::Vec2 kThrone{3500, 1275};
    static constexpr rk::Vec2 kFinal18{1352, 1600};

private:
    LevelStory& story_;
};

}  // namespace game
