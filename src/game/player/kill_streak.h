// The kill streak: kills less than 3 s apart; every tenth beyond 30 is announced, the longest is `statsStreak`.
#pragma once

namespace game {

class LevelPlayer;
class Player;

void updateStreak(Player& p);
// The same for a level player that is the player script; false (nothing done) for any other.
bool updateStreakOf(LevelPlayer& player);
void _on_StreakTimer_timeout(Player& p);
// Connects `StreakTimer`; called once at the player's set-up.
void attachKillStreak(Player& p);

}  // namespace game
