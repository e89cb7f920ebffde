// The timed waves of the laser-tag arena (level 7) and the colosseum (level 9).
#include <algorithm>
#include <array>
#include <string>

#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {
namespace {

constexpr std::array<std::string_view, 3> kLaserTagWaves{"level7feds.xml", "level7pigs.xml", "level7velk.xml"};
constexpr int kEscapeWave = 7;
constexpr int kLastRomeTick = 11;
constexpr std::string_view kEscapeChat = "Escape from the colosseum!";

}  // namespace

void LevelStory::doLaserTagSpawn() {
    if (client()) return;
    if (host()) {
        StoryNetwork* net = storyNetwork();
        if (!net || net->playerRecordCount() == 0) return;
    }
    // Rounded, so the middle file comes twice as often as either end.
    const auto pick = rk::roundDraw(random(), 1, 3);
    loadStage(kLaserTagWaves[static_cast<std::size_t>(std::clamp<std::int64_t>(pick, 1, 3) - 1)]);
}

void LevelStory::doRome() {
    ++romeCounter;
    if (romeCounter == kEscapeWave && !client() && storySlot(18) == 0) {
        setStorySlot(18, 1);
        chatBox(kEscapeChat);
    }
    if (romeCounter >= kLastRomeTick) {
        LevelTimer().stop();
        return;
    }
    if (client()) return;
    // The first tick brings phase 5; ticks 2 to 10 bring phases 1 to 9.
    const int phase = romeCounter == 1 ? 5 : romeCounter - 1;
    loadStage("level9phase" + std::to_string(phase) + ".xml");
}

}  // namespace game
