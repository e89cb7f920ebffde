// The last levels' zones and waves: the districts of levels 16, 19 and 20 that fill as the players reach them,
// level 19's random waves until its final scene, and level 20's cycle of waves.
#include <array>
#include <string_view>

#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {

namespace {

// Level 16, the colony: offline every pass, on the host each record tests both rows.
constexpr ZoneRow kLevel16Rows[] = {
    {16, 11, 0, 1, {4360, 5020, 8973, 9153}, {{{ZoneAction::Stage, "level16pyramid.xml"}, {}, {}}}, 1, false},
    {16, 12, 0, 1, {4169, 5200, 7566, 7996}, {{{ZoneAction::Stage, "level16sun.xml"}, {}, {}}}, 1, false},
};

// Level 19 waits for the zone clock offline too; slot 31 is the final scene's, not a zone's.
constexpr ZoneRow kLevel19Rows[] = {
    {19, 32, 0, 1, {1380, 2720, 6940, 7260}, {{{ZoneAction::Stage, "level19sw.xml"}, {}, {}}}, 1, true},
    {19, 33, 0, 1, {10375, 11163, 8125, 8323}, {{{ZoneAction::Stage, "level19se.xml"}, {}, {}}}, 1, true},
    {19, 13, 0, 1, {1220, 2060, 2553, 3060}, {{{ZoneAction::Stage, "level19nw.xml"}, {}, {}}}, 1, true},
};

constexpr ZoneRow kLevel20Rows[] = {
    {20, 31, 0, 1, {11200, 12240, 6270, 6970}, {{{ZoneAction::Stage, "level20vostrel.xml"}, {}, {}}}, 1, true},
};

constexpr double kLevel19Period = 55;
constexpr double kLevel20Period = 10;

// Level 20's cycle, by slot 2; the last step starts it over.
constexpr std::array<std::string_view, 6> kLevel20Waves{
    "level20limo.xml", "level20tanks.xml", "level20limo.xml", "level20cops.xml", "level20velk.xml", "level20limo.xml",
};

}  // namespace

std::span<const ZoneRow> finaleZoneRows(int level) {
    switch (level) {
        case 16: return kLevel16Rows;
        case 19: return kLevel19Rows;
        case 20: return kLevel20Rows;
        default: return {};
    }
}

void LevelStory::doLevel19() {
    if (client() || storySlot(31) == 1) return;
    if (!waveGateOpen()) return;
    // 2 and 4 each come a quarter of the time, 3 half of it.
    const std::int64_t p = rk::roundDraw(random(), 2, 4);
    const std::string_view file = p == 2 ? "level19cops.xml" : p == 3 ? "level19chud.xml" : "level19left.xml";
    startLevelTimer(kLevel19Period);
    level_->loadXML(file, host(), true);
}

void LevelStory::doLevel20() {
    if (client()) return;
    int step = storySlot(2);
    if (step < 0 || step >= static_cast<int>(kLevel20Waves.size())) step = 0;
    const std::string_view file = kLevel20Waves[static_cast<std::size_t>(step)];
    setStorySlot(2, step == static_cast<int>(kLevel20Waves.size()) - 1 ? 0 : step + 1);
    level_->loadXML(file, true);
    startLevelTimer(kLevel20Period);
}

}  // namespace game
