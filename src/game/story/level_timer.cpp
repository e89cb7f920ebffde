// The level timer's own handler: the timed story work of levels 1, 2, 3, 4, 6 and 17.
#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"
#include "game/story/story_texts.h"

namespace game {

// Turns each timeout of the level timer into the next story step of the current level. The handler
// keeps no state of its own: the story slots carry the progress from one tick to the next. The
// timer repeats, so a branch that returns without a restart is called again after the same period,
// and one that calls startLevelTimer sets a new period. Clients leave before any of this.
void LevelStory::startLevelTimer(double seconds) { LevelTimer().start(seconds); }

void LevelStory::_on_LevelTimer_timeout() {
    const int level = level_->whatLevel;
    // Level 8's timer drives its waves; clients run no story.
    if (level == 8 || client()) return;

    switch (level) {
        case 17: {
            if (!offline()) return;
            // Slot 31 counts the ticks. The third one, about 180 seconds in at 60 seconds a tick,
            // adds stage 4 and its chat line; each tick loads stage 5.
            const int waves = storySlot(31) + 1;
            setStorySlot(31, waves);
            if (waves == 3) {
                loadStage("level17stage4.xml");
                chatBox(story_text::level17Stage4);
            }
            loadStage("level17stage5.xml");
            startLevelTimer(60);
            return;
        }
        case 6: {
            // Checked once per batch, so a batch that begins at 200 still runs and ends at 203 or
            // 204. Later ticks then stop here.
            if (storySlot(12) > 200) return;
            const int count = static_cast<int>(rk::randInt(random(), 3, 4));
            for (int i = 0; i < count; ++i) {
                const std::int64_t draw = rk::randInt(random(), 0, 3);
                // Draws 2 and 3 both give type 1, so it comes up about half the time and types 2
                // and 3 a quarter each.
                const int type = draw == 0 ? 3 : draw == 1 ? 2 : 1;
                const rk::Vec2 at =
                    rk::Vec2{940, 8550} + rk::Vec2{rk::randReal(random(), -40, 40), rk::randReal(random(), -40, 40)};
                setStorySlot(12, storySlot(12) + 1);
                std::unique_ptr<rk::Node> chaser = makeUnit(type, at);
                auto* unit = dynamic_cast<StoryUnit*>(chaser.get());
                if (unit) {
                    unit->setMovementMode(4);
                    unit->setOldMovementMode(4);
                    unit->setPathName("CHASE");
                    unit->setProcessRegardless(1);
                }
                // The raw pointer outlives the move because the portal now owns the node. Speed is
                // set only on a unit that really entered, between 250 and 350.
                if (enterUnit(std::move(chaser), type, false, false) && unit) {
                    unit->setEnemySpeed(300 + rk::randReal(random(), -50, 50));
                }
            }
            startLevelTimer(rk::randReal(random(), 0.2, 0.4));
            return;
        }
        case 4:
            startLevelTimer(30);
            loadStage("level4stage5.xml");
            return;
        case 5:
            // The zombie flood through the broken inner door: its tick sets the next period itself.
            insideCongressDoor();
            return;
        case 2: {
            chatBox(story_text::level2PoliceJoin);
            // The timer would repeat otherwise; this step is meant to run once.
            LevelTimer().stop();
            for (const RegistryEntry& e : level_->registry.entries()) {
                auto* unit = dynamic_cast<StoryUnit*>(rk::instanceFromId(e.id));
                if (!unit) continue;
                const int type = unit->enemyType();
                if ((type == 4 || type == 5 || type == 6) && unit->storyStatus() == "2") unit->setMovementMode(4);
            }
            return;
        }
        case 3: {
            StoryNetwork* net = storyNetwork();
            // A host with no player records yet holds the story back and looks again in 30
            // seconds.
            if (host() && (!net || net->playerRecordCount() == 0)) {
                startLevelTimer(30);
                return;
            }
            // With the three stages done, one tick plays beat 5 and a later one beat 6, each only
            // while its slot is 0.
            if (storySlot(2) == 1 && storySlot(3) == 1 && storySlot(4) == 1) {
                if (storySlot(5) == 0) {
                    doStory(5);
                } else if (storySlot(6) == 0) {
                    doStory(6);
                }
                return;
            }
            // Redrawing until an open stage comes up is the same as one even draw among the open ones.
            std::array<int, 3> open{};
            int n = 0;
            for (int stage = 2; stage <= 4; ++stage) {
                // Packs the open stages to the front: with slot 2 at 1 and slots 3 and 4 at 0,
                // open starts with 3, 4 and n is 2, so the draw picks index 0 or 1.
                if (storySlot(stage) == 0) open[static_cast<std::size_t>(n++)] = stage;
            }
            doStory(open[static_cast<std::size_t>(rk::randInt(random(), 0, n - 1))]);
            return;
        }
        case 1:
            if (storySlot(4) == 0) {
                level_->completeLevel();
            } else {
                // A set slot 4 buys one more period: it is cleared here, and the next tick
                // completes the level unless it was set again.
                setStorySlot(4, 0);
            }
            return;
        default: return;
    }
}

}  // namespace game
