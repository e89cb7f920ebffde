// A player's story part that runs no level scripting: for tests of the player's own rules and the world objects
// on a level scene, where the level's intro texts, cut-scenes and police timer would only get in the way. Narrator
// lines are kept on the player.
#pragma once

#include "game/player/player.h"

namespace game::testing {

class QuietStory final : public PlayerStory {
public:
    void attach(Player&) override {}
    void doLevelTriggers(Player&, double) override {}
    void twoplayerSanityCheck(Player&) override {}
    void doFires(Player&) override {}
    void run(Player&, LevelRoutine) override {}
    void startDarkCorvath(Player&, int) override {}
    void deleteAllEnemies(Player&, int) override {}
    // The line is kept where the level's view of the player keeps it (`lastChatBox`), and logged.
    void chatBox(Player& p, std::string_view text, int who) override { p.LevelPlayer::chatBox(text, who); }
    void doDisk(Player&) override {}
    void illegal(Player&, rk::Vec2) override {}
    void startZap(Player&) override {}
    void moveComrades(Player&, rk::Vec2, double) override {}
    bool destinationEvents(Player&, rk::Vec2) override { return true; }
};

}  // namespace game::testing
