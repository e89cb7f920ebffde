// The level scripting's side of the player character: the routines its frame, timers and doors hand over, sent on
// to the level's LevelStory.
#pragma once

#include "game/player/player_parts.h"

namespace game {

class LevelStory;

class StoryForPlayer final : public PlayerStory {
public:
    // Player 1 entering the level starts the police timer.
    void attach(Player& p) override;
    void doLevelTriggers(Player& p, double delta) override;
    void run(Player& p, LevelRoutine routine) override;
    void startDarkCorvath(Player& p, int clientMode) override;
    void deleteAllEnemies(Player& p, int exceptions) override;
    void chatBox(Player& p, std::string_view text, int who) override;
    void moveComrades(Player& p, rk::Vec2 destination, double size) override;
    bool destinationEvents(Player& p, rk::Vec2 destination) override;
    // A crime of either player alerts the police near it against player 1.
    void illegal(Player& p, rk::Vec2 position) override;
    void startZap(Player& p) override;

    void twoplayerSanityCheck(Player& p) override;
    // Moves the player's fire pool (levels 6 and 15) and turns the screens to the pirate channel.
    void doFires(Player& p) override;
    void doDisk(Player& p) override;

    // The story of the level the player is in (three levels up), null outside a level scene.
    static LevelStory* storyOf(Player& p);
};

}  // namespace game
