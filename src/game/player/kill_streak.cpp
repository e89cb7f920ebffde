// The kill streak's count, window and banner.
#include "game/player/kill_streak.h"

#include <string>

#include "engine/core/timer.h"
#include "game/player/player.h"

namespace game {

void updateStreak(Player& p) {
    ++p.streakCount;
    // Every kill starts the 3 s window anew.
    p.timer("StreakTimer")->start(3);
    // The first banner comes at 40, then 50, 60 and so on; 30 itself is excluded.
    if (p.streakCount > 30 && p.streakCount % 10 == 0) {
        std::string text = "VELK EXTERMINATION STREAK! " + std::to_string(p.streakCount);
        if (p.level().TwoPlayerMode() != 0) text = "PLAYER " + std::to_string(p.whichPlayer) + "\n" + text;
        p.level().newMessage(text);
    }
    // The record is kept up with each kill, so the timeout can simply set the count to zero.
    if (p.statsStreak < p.streakCount) p.statsStreak = p.streakCount;
}

bool updateStreakOf(LevelPlayer& player) {
    auto* p = dynamic_cast<Player*>(&player);
    if (p) updateStreak(*p);
    return p != nullptr;
}

void _on_StreakTimer_timeout(Player& p) { p.streakCount = 0; }

void attachKillStreak(Player& p) {
    p.timer("StreakTimer")->timeout.connect(&p, "_on_StreakTimer_timeout", [&p] { _on_StreakTimer_timeout(p); });
}

}  // namespace game
