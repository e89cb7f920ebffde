// The level trigger pass: the zone clock, the legion cycle, the zone triggers of the level and the laser-tag
// heat meter.
#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {

double LevelStory::connectionLevelTimer(int whichPlayer) const {
    return zoneClock_[whichPlayer == 2 ? 1 : 0];
}

void LevelStory::doLevelTriggers(StoryPlayer& runner, double delta) {
    double& clock = zoneClock_[runner.whichPlayer() == 2 ? 1 : 0];
    clock += delta;
    const bool onClock = clock > kZonePeriod;

    // Once per frame, on player 1's pass, however many local players run it.
    if (runner.whichPlayer() != 2) {
        MainGame& g = *level_;
        LegionState s{g.legionMode, g.legionTimer, g.legionNextTimer, g.legionDistance};
        advanceLegion(s, delta, g.difficultyRating, random());
        g.legionMode = s.mode;
        g.legionTimer = s.timer;
        g.legionNextTimer = s.next;
        g.legionDistance = s.distance;
    }

    // Levels 6 and 15: the fire front moves on every machine; the chase runs offline.
    if (level_->whatLevel == 6 || level_->whatLevel == 15) fireTriggers(runner, delta, onClock);
    if (!client()) runZoneRows(runner, onClock);
    coolLaserMeter(runner, delta);

    if (clock > kZonePeriod) clock = 0;
}

void LevelStory::runZoneRows(StoryPlayer& runner, bool onClock) {
    if (level_->whatLevel == 4) levelFourTriggers(runner, onClock);
    if (level_->whatLevel == 5) levelFiveTriggers(runner, onClock);
    if (level_->whatLevel == 6) levelSixTriggers(runner, onClock);
    if (level_->whatLevel == 18) levelEighteenTriggers(runner, onClock);
    // Levels 8, 11 and 13: the open maps.
    if (level_->whatLevel == 8 || level_->whatLevel == 11 || level_->whatLevel == 13) openMapTriggers(runner, onClock);
    runRows(zoneRows(level_->whatLevel), runner, onClock);
}

void LevelStory::runRows(std::span<const ZoneRow> rows, StoryPlayer& runner, bool onClock) {
    if (rows.empty()) return;
    if (offline()) {
        for (const ZoneRow& row : rows) {
            if (row.onClockOffline && !onClock) continue;
            if (storySlot(row.slot) != row.need || !row.rect.contains(runner.body().position())) continue;
            fireZoneRow(row);
        }
        return;
    }
    // The host: level 3's strike has no place in capture the flag.
    if (!onClock || (level_->whatLevel == 3 && level_->network().connectionGameMode() == 2)) return;
    // Every row for one player record, then the next record; a row fires once.
    StoryNetwork* net = storyNetwork();
    const std::size_t n = net ? net->playerRecordCount() : 0;
    for (std::size_t k = 0; k < n; ++k) {
        const rk::Vec2 at = net->playerRecordPosition(k);
        for (const ZoneRow& row : rows) {
            if (storySlot(row.slot) == row.need && row.rect.contains(at)) fireZoneRow(row);
        }
    }
}

void LevelStory::fireZoneRow(const ZoneRow& row) {
    setStorySlot(row.slot, row.set);
    for (int i = 0; i < row.stepCount; ++i) {
        const ZoneStep& step = row.steps[static_cast<std::size_t>(i)];
        switch (step.action) {
            case ZoneAction::Stage: loadStage(step.what); break;
            case ZoneAction::Chat: chatBox(step.what); break;
            case ZoneAction::CutScene: doCutScene(step.what); break;
        }
    }
}

void LevelStory::coolLaserMeter(StoryPlayer& runner, double delta) {
    const bool laserMode = level_->network().connectionGameMode() == 2 || runner.forceLaser() == 1;
    if (!laserMode || runner.laserLevel() == 0) return;
    double heat = runner.laserLevel() - 4 * delta;
    auto* meter = dynamic_cast<rk::Sprite*>(level_->getNodeOrNull("HUD/laserstatus"));
    if (meter) meter->setScale({100 - 10 * heat, 2});
    if (heat < 0) {
        heat = 0;
        runner.setLaserLevelStatus(0);
        if (meter) meter->setTexture("Graphics/laserstatus_green.png");
    }
    runner.setLaserLevel(heat);
}

}  // namespace game
