// Inside the capitol (level 5, and level 18 with its own files): the inner door that lets the zombie flood in,
// the two wings that fill as the players move between them, the rush down the west stair and the attack on the
// press.
#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "game/enemies/enemy_links.h"
#include "game/hits/hit_routines.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"
#include "game/story/story_texts.h"

namespace game {

namespace {

constexpr ZoneRect kInnerDoor{5760, 6000, -ZoneRect::kOpen, 1560};
constexpr double kLeftWing = 4110;   // west of it is the Senate wing
constexpr double kRightWing = 5880;  // east of it is the House wing

constexpr ZoneRow kLevel5Rows[] = {
    {5, 2, 0, 1, {2640, 2960, -ZoneRect::kOpen, 837},
     {{{ZoneAction::Stage, "level5rush.xml"}, {ZoneAction::Chat, story_text::level5Rush}, {}}}, 2, false},
    {5, 0, 0, 1, {4490, 4773, 985, 1233},
     {{{ZoneAction::Stage, "level5press.xml"}, {ZoneAction::Chat, story_text::level5Press}, {}}}, 2, false},
};

}  // namespace

void LevelStory::breakInnerDoor() {
    setStorySlot(11, 1);
    if (auto* door = dynamic_cast<WindowShootable*>(level_->insideCapitolDoor.get())) {
        door->gotShot();
    } else {
        rk::logLine("Level 5: no inner capitol door to break");
    }
    insideCongressDoor();
    chatBox(story_text::level5Flood);
    // Each expiry of the level timer is one more tick of the flood (see _on_LevelTimer_timeout).
    startLevelTimer(0.5);
}

void LevelStory::levelFiveTriggers(StoryPlayer& runner, bool onClock) {
    static constexpr CapitolWings kWings{3, "level5left.xml", "level5right.xml", kLevel5Rows, true};
    capitolTriggers(kWings, runner, onClock);
}

void LevelStory::capitolTriggers(const CapitolWings& wings, StoryPlayer& runner, bool onClock) {
    if (offline()) {
        const rk::Vec2 at = runner.body().position();
        if (wings.innerDoor && storySlot(11) == 0 && kInnerDoor.contains(at)) breakInnerDoor();
        // The wings take turns: each entry loads its file again, and only the fallen come back.
        if (storySlot(wings.leftSlot) == 0 && at.x < kLeftWing && level_->levelCompleted == 0) {
            setStorySlot(wings.leftSlot, 1);
            setStorySlot(4, 0);
            loadStage(wings.left);
        }
        if (storySlot(4) == 0 && at.x > kRightWing && level_->levelCompleted == 0) {
            setStorySlot(wings.leftSlot, 0);
            setStorySlot(4, 1);
            loadStage(wings.right);
        }
        runRows(wings.rows, runner, onClock);
        return;
    }

    // The host fills the wing opposite the one where every player stands.
    StoryNetwork* net = storyNetwork();
    const std::size_t n = net ? net->playerRecordCount() : 0;
    if (!onClock || n == 0) return;
    bool allLeft = true, allRight = true;
    for (std::size_t k = 0; k < n; ++k) {
        const rk::Vec2 at = net->playerRecordPosition(k);
        if (wings.innerDoor && storySlot(11) == 0 && kInnerDoor.contains(at)) breakInnerDoor();
        if (!(at.x < kLeftWing)) allLeft = false;
        if (!(at.x > kRightWing)) allRight = false;
    }
    runRows(wings.rows, runner, onClock);
    if (storySlot(3) == 0 && allLeft) {
        setStorySlot(3, 1);
        loadStage(wings.right);
    }
    if (storySlot(4) == 0 && allRight) {
        setStorySlot(4, 1);
        loadStage(wings.left);
    }
    if (allLeft) {
        setStorySlot(3, 1);
        setStorySlot(4, 0);
    }
    if (allRight) {
        setStorySlot(3, 0);
        setStorySlot(4, 1);
    }
}

}  // namespace game
