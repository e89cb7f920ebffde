// A player's story part that runs no level scripting: for tests of the player's own rules and the world objects
// on a level scene, where the level's intro texts, cut-scenes and police timer would only get in the way. Narrator
// lines are kept on the player.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "game/player/player.h"
#include "support/offline_parts.h"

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
    // The line is kept per player, and logged.
    void chatBox(Player& p, std::string_view text, int) override {
        lines_[&p] = text;
        rk::logLine(std::string(text));
    }
    std::string lastLine(const Player& p) const {
        auto it = lines_.find(&p);
        return it == lines_.end() ? std::string() : it->second;
    }
    void doDisk(Player&) override {}
    void illegal(Player&, rk::Vec2) override {}
    void startZap(Player&) override {}
    void moveComrades(Player&, rk::Vec2, double) override {}
    bool destinationEvents(Player&, rk::Vec2) override { return true; }

private:
    std::map<const Player*, std::string> lines_;
};

// The last narrator line a test player was given: kept by the stand-in player, or by a real player's quiet story.
inline std::string lastChatBox(const LevelPlayer& player) {
    if (auto* s = dynamic_cast<const StandInPlayer*>(&player)) return s->lastChatBox;
    if (auto* p = dynamic_cast<const Player*>(&player))
        if (auto* q = dynamic_cast<const QuietStory*>(&p->story())) return q->lastLine(*p);
    throw std::logic_error("this player keeps no narrator lines");
}

}  // namespace game::testing
