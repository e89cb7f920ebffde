// The scoreboard tally: counts every counter of the level up one unit a step, turning it into points, and keeps
// the panel texts that the scoreboard shows. Pure arithmetic; the level scene runs its steps on a timer.
#pragma once

#include <string>
#include <string_view>

namespace game {

class LevelPlayer;

// The counters a tally reads from one player.
struct TallyCounters {
    int masks = 0, pigs = 0, totalDead = 0, vostrelCars = 0, stores = 0, graffiti = 0, flags = 0, tvs = 0,
        streak = 0, actions = 0, comradesLost = 0, friendlyCars = 0, friendlyStores = 0, cash = 0, diapers = 0,
        flatscreens = 0, jewels = 0, shoes = 0, smartphones = 0, hoverboards = 0, soups = 0;

    static TallyCounters of(const LevelPlayer& player);
    // Cash, diapers, flat screens, jewels, sneakers, hoverboards, smartphones and soups delivered.
    int looted() const;
};

class ScoreboardTally {
public:
    static constexpr int ratio = 3;
    static constexpr double kCountDelay = 0.02;
    static constexpr double kCloseDelay = 0.1;

    enum class Stage {
        Masks, Pigs, EnemyVehicles, Stores, Graffiti, Flags, Televisions, Streak, Actions, ComradesLost, Trees,
        FriendlyVehicles, FriendlyStores, Cash, Diapers, Flatscreens, Jewels, Sneakers, Smartphones, Hoverboards,
        Soups, Done
    };

    struct Step {
        bool sound = false;       // the "scoreboard" sound of a new line
        double nextDelay = -1;    // seconds to the next step; below 0 when the run is over
        bool finished = false;    // this step wrote the end lines
    };

    // Starts a run over one player (p2 null) or two; `trees` is player 1's tree count, charged to both.
    void start(const TallyCounters& p1, const TallyCounters* p2, int trees);
    // One step of the run (calcOn, or calcOn2 for two players).
    Step step();

    bool twoPlayers() const { return two_; }
    bool running() const { return stage_ != Stage::Done; }
    Stage stage() const { return stage_; }
    // The stage's name as the scene keeps it in `currentOn`.
    std::string_view currentOn() const;
    int currentValue() const { return value1_; }
    int currentValue1() const { return value1_; }
    int currentValue2() const { return value2_; }
    int totalScore() const { return score1_; }
    int totalScore1() const { return score1_; }
    int totalScore2() const { return score2_; }
    int totalLooted1() const { return looted1_; }
    int totalLooted2() const { return looted2_; }

    // One player: `stats` (the deeds), `stats2` (the loot), `scoretitle`. Two players: `TP/stats` and
    // `TP/stats2` (players 1 and 2), `TP/scoretitle1` and `TP/scoretitle2`.
    const std::string& stats() const { return text1_; }
    const std::string& stats2() const { return text2_; }
    const std::string& scoretitle() const { return title1_; }
    const std::string& scoretitle1() const { return title1_; }
    const std::string& scoretitle2() const { return title2_; }

private:
    int countOf(const TallyCounters& c) const;
    int pointsPerUnit() const;
    std::string openingLine(Stage s, const TallyCounters& c) const;
    void closeStage();
    void writeTitles();
    std::string& panelFor(int player);

    bool two_ = false;
    TallyCounters c1_, c2_;
    int trees_ = 0;
    Stage stage_ = Stage::Done;
    int value1_ = 0, value2_ = 0;
    int score1_ = 0, score2_ = 0;
    int looted1_ = 0, looted2_ = 0;
    std::string text1_, text2_, title1_, title2_;
};

}  // namespace game
