// Scoreboard tally steps and texts.
#include "game/level/scoreboard_tally.h"

#include <algorithm>

#include "game/level/level_player.h"

namespace game {
namespace {

using Stage = ScoreboardTally::Stage;

// What one stage counts and what a unit is worth. The member pointer names a counter without
// naming a player, so one row serves both players.
struct StageInfo {
    int TallyCounters::*count;  // null for trees (player 1's count) and the streak
    int points;                 // per unit, before the ratio
    bool multiplied;
};

// With `ratio` at 3 a mask is worth 1 * 3 = 3 points, an enemy vehicle 15 and a friendly vehicle
// -30. Rows marked false skip the ratio, so an action stays at 200.
StageInfo info(Stage s) {
    switch (s) {
        case Stage::Masks: return {&TallyCounters::masks, 1, true};
        case Stage::Pigs: return {&TallyCounters::pigs, 2, true};
        case Stage::EnemyVehicles: return {&TallyCounters::vostrelCars, 5, true};
        case Stage::Stores: return {&TallyCounters::stores, 5, true};
        case Stage::Graffiti: return {&TallyCounters::graffiti, 5, true};
        case Stage::Flags: return {&TallyCounters::flags, 3, true};
        case Stage::Televisions: return {&TallyCounters::tvs, 3, true};
        case Stage::Streak: return {&TallyCounters::streak, 3, false};
        case Stage::Actions: return {&TallyCounters::actions, 200, false};
        case Stage::ComradesLost: return {&TallyCounters::comradesLost, -1, true};
        case Stage::Trees: return {nullptr, -1, true};
        case Stage::FriendlyVehicles: return {&TallyCounters::friendlyCars, -10, true};
        case Stage::FriendlyStores: return {&TallyCounters::friendlyStores, -10, true};
        case Stage::Cash: return {&TallyCounters::cash, 1, true};
        case Stage::Diapers: return {&TallyCounters::diapers, 1, true};
        case Stage::Flatscreens: return {&TallyCounters::flatscreens, 1, true};
        case Stage::Jewels: return {&TallyCounters::jewels, 1, true};
        case Stage::Sneakers: return {&TallyCounters::shoes, 1, true};
        case Stage::Smartphones: return {&TallyCounters::smartphones, 1, true};
        case Stage::Hoverboards: return {&TallyCounters::hoverboards, 1, true};
        case Stage::Soups: return {&TallyCounters::soups, 1, true};
        case Stage::Done: break;
    }
    // `Done` ends up here with no counter and no points.
    return {nullptr, 0, false};
}

// A one-player run goes from `Televisions` straight to `Actions`, whose opening text shows the
// streak, so the streak earns no points there. Other steps follow the order of the enum, so moving
// an enumerator changes the run. `Done` stays `Done`.
Stage nextStage(Stage s, bool two) {
    if (s == Stage::Televisions && !two) return Stage::Actions;
    return s == Stage::Done ? Stage::Done : static_cast<Stage>(static_cast<int>(s) + 1);
}

// Rewrites the number after the last ':' of the panel, so the last line shows the running count.
void showCount(std::string& panel, int n) {
    // The search runs from the end because earlier lines of the panel hold colons too. With n = 4,
    // "PIGS OFFED: 3" is cut to "PIGS OFFED" and becomes "PIGS OFFED: 4".
    const auto colon = panel.rfind(':');
    if (colon == std::string::npos) return;
    panel.resize(colon);
    panel += ": ";
    panel += std::to_string(n);
}

// The line break goes before the new line, so an empty panel does not begin with a blank one and
// the last line has nothing after it.
void appendLine(std::string& panel, const std::string& line) {
    if (!panel.empty()) panel += '\n';
    panel += line;
}

std::string endLines(int looted) { return "-----------------\nTOTAL LOOT\nREDISTRIBUTED: " + std::to_string(looted); }

}  // namespace

// Takes a snapshot: changes to the player's statistics after this call do not reach a tally
// already started.
TallyCounters TallyCounters::of(const LevelPlayer& p) {
    TallyCounters c;
    c.masks = p.statsMasksDistributed;
    c.pigs = p.statsPigsOffed;
    c.totalDead = p.statsTotalDead;
    c.vostrelCars = p.statsVostrelCarsTorched;
    c.stores = p.statsStoresLooted;
    c.graffiti = p.statsGraffiti;
    c.flags = p.statsFlagsRecovered;
    c.tvs = p.statsSmashedTVs;
    c.streak = p.statsStreak;
    c.actions = p.statsActions;
    c.comradesLost = p.statsComradesLost;
    c.friendlyCars = p.statsNonVostrelCarsTorched;
    c.friendlyStores = p.statsFriendlyStoresLooted;
    c.cash = p.statsCash;
    c.diapers = p.statsDiapers;
    c.flatscreens = p.statsFlatscreens;
    c.jewels = p.statsJewels;
    c.shoes = p.statsShoes;
    c.smartphones = p.statsSmartphones;
    c.hoverboards = p.statsHoverboards;
    c.soups = p.statsSoupsDelivered;
    return c;
}

// Adds plain units, with no points or ratio: 5 cash and 2 jewels make 7.
int TallyCounters::looted() const {
    return cash + diapers + flatscreens + jewels + shoes + hoverboards + smartphones + soups;
}

// The stage's number is the index, so the names must keep the order and the length of `Stage`,
// `Done` included. A stage added to the enum needs its name at the same place.
std::string_view ScoreboardTally::currentOn() const {
    static constexpr std::string_view kNames[] = {
        "masks",    "pigs",     "vehicles",  "stores",         "graffiti",     "flags",        "tvs",
        "streak",   "actions",  "comrades",  "trees",          "friendlycars", "friendlystores", "cash",
        "diapers",  "flatscreens", "jewels", "sneakers",       "smartphones",  "hoverboards",  "soups",
        "done"};
    return kNames[static_cast<int>(stage_)];
}

// Resets the scores, counters, stage and texts, so one object can serve several runs. The counters
// are copied, so `p1` and `p2` need not outlive the call.
void ScoreboardTally::start(const TallyCounters& p1, const TallyCounters* p2, int trees) {
    two_ = p2 != nullptr;
    c1_ = p1;
    c2_ = p2 ? *p2 : TallyCounters{};
    trees_ = trees;
    looted1_ = c1_.looted();
    looted2_ = two_ ? c2_.looted() : 0;
    score1_ = score2_ = 0;
    value1_ = value2_ = 0;
    stage_ = Stage::Masks;
    // The first line is written here because `closeStage` only opens the stage it moves to.
    text1_ = "Masks Distributed: 0";
    text2_ = two_ ? "Masks Distributed: 0" : "";
    writeTitles();
}

// Trees belong to no player's counters, so both players get the same number whichever `c` is
// passed.
int ScoreboardTally::countOf(const TallyCounters& c) const {
    const StageInfo si = info(stage_);
    if (stage_ == Stage::Trees) return trees_;
    return si.count ? c.*si.count : 0;
}

int ScoreboardTally::pointsPerUnit() const {
    const StageInfo si = info(stage_);
    return si.multiplied ? si.points * ratio : si.points;
}

// Lines for counted stages end in ": 0", the part that `showCount` rewrites. Where a stage has two
// lines, the counted one must come last: the total of defeated rivals stands above the vehicle
// count and stays untouched.
std::string ScoreboardTally::openingLine(Stage s, const TallyCounters& c) const {
    switch (s) {
        case Stage::Pigs: return "PIGS OFFED: 0";
        case Stage::EnemyVehicles:
            return "TOTAL POLITICAL RIVALS DEFEATED: " + std::to_string(c.totalDead) + "\nVOSTREL VEHICLES TORCHED: 0";
        case Stage::Stores: return "STORES LOOTED: 0";
        case Stage::Graffiti: return "GRAFFITI TAGS: 0";
        case Stage::Flags: return "FASCIST FLAGS: 0";
        case Stage::Televisions: return "SMASHED TVS: 0";
        case Stage::Streak: return "BEST STREAK: " + std::to_string(c.streak);
        case Stage::Actions:
            return two_ ? "ACTIONS: 0" : "STREAK: " + std::to_string(c.streak) + "\nACTIONS: 0";
        case Stage::ComradesLost: return " - COMRADES LOST: 0";
        case Stage::Trees: return " - TREES DEFORESTED: 0";
        case Stage::FriendlyVehicles: return " - FRIENDLY VEHICLES TORCHED: 0";
        case Stage::FriendlyStores: return " - FRIENDLY STORES LOOTED: 0";
        case Stage::Cash: return "LOOTED CASH: 0";
        case Stage::Diapers: return "DIAPERS: 0";
        case Stage::Flatscreens: return "FLATSCREENS: 0";
        case Stage::Jewels: return "JEWELS: 0";
        case Stage::Sneakers: return "FLY SNEAKERS: 0";
        case Stage::Smartphones: return "SMARTPHONES: 0";
        case Stage::Hoverboards: return "HOVERBOARDS: 0";
        case Stage::Soups: return "SOUPS: 0";
        case Stage::Masks: return "Masks Distributed: 0";
        case Stage::Done: break;
    }
    return {};
}

std::string& ScoreboardTally::panelFor(int player) {
    // With one player the argument has no effect and the stage picks the panel.
    if (two_) return player == 1 ? text1_ : text2_;
    // One player: the deeds in `stats`, the loot from "LOOTED CASH" on in `stats2`.
    return stage_ >= Stage::Cash ? text2_ : text1_;
}

void ScoreboardTally::writeTitles() {
    if (two_) {
        title1_ = "P1 SCORE: " + std::to_string(score1_);
        title2_ = "P2 SCORE: " + std::to_string(score2_);
    } else {
        title1_ = "SCORE - " + std::to_string(score1_);
        title2_.clear();
    }
}

// The stage advances before any text is written, because `panelFor` chooses by the current stage.
// `closing` keeps the old one, so that the end of `Soups` can be told apart.
void ScoreboardTally::closeStage() {
    value1_ = value2_ = 0;
    const Stage closing = stage_;
    stage_ = nextStage(stage_, two_);
    if (closing == Stage::Soups) {
        // The end lines go below the last loot line; with one player that is the second panel.
        appendLine(two_ ? text1_ : text2_, endLines(looted1_));
        if (two_) appendLine(text2_, endLines(looted2_));
        stage_ = Stage::Done;
        return;
    }
    if (!two_ && stage_ == Stage::Cash) {
        text2_ = openingLine(stage_, c1_);
        return;
    }
    appendLine(panelFor(1), openingLine(stage_, c1_));
    if (two_) appendLine(panelFor(2), openingLine(stage_, c2_));
}

// Each call either closes a stage or counts up by one step. Two pigs take three calls: two that
// add 6 points each, and a third that opens the next line.
ScoreboardTally::Step ScoreboardTally::step() {
    if (stage_ == Stage::Done) return {};
    const bool trees = stage_ == Stage::Trees;
    // A stage ends once its counter has reached the count (a negative count ends it at once).
    const int n1 = countOf(c1_);
    const int n2 = two_ ? countOf(c2_) : 0;

    // The streak line already shows its final number, so the points are paid at once: a streak of
    // 10 gives 30. The counters are still 0 from the last `closeStage`, so `Actions` can start
    // directly.
    if (two_ && stage_ == Stage::Streak) {
        score1_ += 3 * c1_.streak;
        score2_ += 3 * c2_.streak;
        writeTitles();
        stage_ = Stage::Actions;
        appendLine(text1_, openingLine(Stage::Actions, c1_));
        appendLine(text2_, openingLine(Stage::Actions, c2_));
        return {true, kCountDelay, false};
    }

    const bool done1 = value1_ >= n1;
    const bool done2 = !two_ || value2_ >= n2;
    // The stage waits for the slower player; a stage with nothing to count closes on its first
    // call.
    if (done1 && done2) {
        const bool last = stage_ == Stage::Soups;
        closeStage();
        // The negative delay ends the run. The stage is `Done` by now, so further calls return an
        // empty step and change nothing.
        return {true, last ? -1.0 : kCloseDelay, last};
    }

    const int points = pointsPerUnit();
    auto countUp = [&](int& value, int n, int& score) {
        // A player who has reached the count stands still and scores nothing more while the other
        // goes on.
        if (value >= n) return;
        // Trees advance by three, held at the count, but the points are charged once per call: 7
        // trees run 3, 6, 7 and cost three times -3, which is -9.
        value = trees ? std::min(value + 3, n) : value + 1;
        score += points;
    };
    countUp(value1_, n1, score1_);
    if (two_) countUp(value2_, n2, score2_);
    writeTitles();
    showCount(panelFor(1), value1_);
    if (two_) showCount(panelFor(2), value2_);
    return {false, kCountDelay, false};
}

}  // namespace game
