// The zone triggers of the open maps: level 8's districts and march stages, level 11's hold-out at the voting
// centre and level 13's fronts, districts and silo exit; and level 13's waves from a random front.
#include <string>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/story/level_story.h"
#include "game/story/open_map_rows.h"

namespace game {

void LevelStory::openMapTriggers(StoryPlayer& runner, bool onClock) {
    // Offline as on the host, these zones wait for the clock.
    if (!onClock) return;
    const std::span<const MapRow> rows = openMapRows(level_->whatLevel);
    if (offline()) {
        const rk::Vec2 at = runner.body().position();
        for (const MapRow& row : rows) {
            if (storySlot(row.slot) == row.need && row.rect.contains(at)) fireMapRow(row);
        }
        return;
    }
    // The host: the first record inside fires the row, once per pass however many stand in it.
    StoryNetwork* net = storyNetwork();
    const std::size_t n = net ? net->playerRecordCount() : 0;
    for (const MapRow& row : rows) {
        if (storySlot(row.slot) != row.need) continue;
        for (std::size_t k = 0; k < n; ++k) {
            if (!row.rectFor(true).contains(net->playerRecordPosition(k))) continue;
            fireMapRow(row);
            break;
        }
    }
}

void LevelStory::fireMapRow(const MapRow& row) {
    setStorySlot(row.slot, row.set);
    for (int i = 0; i < row.stepCount; ++i) {
        const MapStep& step = row.steps[static_cast<std::size_t>(i)];
        switch (step.action) {
            case MapAction::Chat: chatBox(step.what); break;
            case MapAction::Stage: loadStage(step.what); break;
            case MapAction::HoldOut: startHoldOut(); break;
            case MapAction::SiloExit: siloExit(); break;
            case MapAction::CopCityTimer: {
                const std::string_view file = step.what;
                // The district fills whether or not the players are still there.
                rk::after(*this, kCopCityDelay, this, [this, file] { loadStage(file); });
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Level 11: the hold-out at the voting centre.

rk::Node* LevelStory::holdOutTimer() {
    auto* p1 = dynamic_cast<Player*>(level_->player1());
    return p1 ? p1->storyHandles[kHoldOutHandle].get() : holdOut_.get();
}

void LevelStory::startHoldOut() {
    // A death frees the pending timer; one still pending from an earlier arrival gives way to the new one.
    if (rk::Node* old = holdOutTimer()) old->queueFree();
    auto* timer = emplaceChild<rk::Timer>();
    timer->setOneShot(true);
    timer->timeout.connect(this, "completeLevel", [this, timer] {
        timer->queueFree();
        // Slot 31 is set back by a death; a host whose death handling left the timer running ends nothing.
        if (storySlot(31) == 0) return;
        level_->completeLevel();
    });
    timer->start(kHoldOutSeconds);
    if (auto* p1 = dynamic_cast<Player*>(level_->player1())) {
        p1->storyHandles[kHoldOutHandle] = timer;
    } else {
        holdOut_ = timer;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Level 13: the silo exit and the waves.

void LevelStory::siloExit() {
    // Slot 42 is already set: every later countdown tick does nothing.
    Timer13().stop();
    level_->completeLevel();
}

void LevelStory::doLevel13() {
    if (client() || !waveGateOpen()) return;
    static constexpr std::string_view kFronts[] = {
        "level-1-texaszombies.xml", "level-1-floridazombies.xml", "level-1-texastanks.xml",
        "level-1-floridatanks.xml", "level-1-ultravelk.xml",
    };
    // A rounded draw: the two end fronts come half as often as the three between.
    const std::int64_t p = rk::roundDraw(random(), 2, 6);
    startLevelTimer(35);
    loadWave(kFronts[static_cast<std::size_t>(p - 2)], host(), true);
}

}  // namespace game
