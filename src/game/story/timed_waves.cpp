// Timed waves: the host gate and stage loads that the wave routines share, and the waves of levels 10 and 14.
#include <array>
#include <string>

#include "engine/core/log.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/story/level_story.h"
#include "game/story/story_texts.h"

namespace game {

bool LevelStory::waveGateOpen() {
    if (!host()) return true;
    StoryNetwork* net = storyNetwork();
    const std::size_t records = net ? net->playerRecordCount() : 0;
    // A playing host's list holds its own record too.
    const std::size_t needed = level_->network().connectionHeadless() == 1 ? 1 : 2;
    return records >= needed;
}

void LevelStory::loadWave(std::string_view file, bool alsoAdd, bool overwrite) {
    // Waves run offline and on the host only; offline the announcement has no effect.
    if (client()) return;
    level_->loadXML(file, alsoAdd, overwrite);
}

double& LevelStory::fireX() {
    auto* p1 = dynamic_cast<Player*>(level_->player1());
    return p1 ? p1->fireX : ownFireX_;
}

void LevelStory::doLevel10() {
    if (client() || !waveGateOpen()) return;
    double& wave = fireX();
    // Only this routine writes the index on level 10; anything outside the cycle starts it again.
    if (wave < 0 || wave > 4) wave = 0;
    switch (static_cast<int>(wave)) {
        case 0:
            loadWave("level10velk.xml", true, true);
            if (storySlot(21) == 0) {
                setStorySlot(21, 1);
                chatBox(story_text::level10VelkWave);
            }
            break;
        case 1:
        case 3:
            loadWave("level10liberals.xml", true, true);
            if (storySlot(23) == 0) {
                setStorySlot(23, 1);
                chatBox(story_text::level10LiberalWave);
            }
            break;
        case 2:
            loadWave("level10zombies.xml", true, true);
            if (storySlot(22) == 0) {
                setStorySlot(22, 1);
                if (Feed* feed = level_->feed.get()) {
                    feed->add("quote", "whiteshirt//" + std::string(story_text::level10ChiefOrder));
                } else {
                    rk::logLine("Story: no feed for the police chief's order");
                }
            }
            break;
        default:
            loadWave("level10cops.xml", true, true);
            wave = -1;
            break;
    }
    wave += 1;
}

namespace {

struct Level14Wave {
    std::string_view file;
    std::string_view chat;  // empty: no chat line
};
constexpr std::array<Level14Wave, 13> kLevel14Waves{{
    {"level14justrippers.xml", {}},
    {"level14mideast.xml", story_text::level14MidEast},
    {"level14ripperwest.xml", {}},
    {"level14mideast.xml", {}},
    {"level14copraideast.xml", story_text::level14CopRaid},
    {"level14ripperwest.xml", {}},
    {"level14copraidwest.xml", {}},
    {"level14comrades.xml", story_text::level14Comrades},
    {"level14copraidtanks.xml", story_text::level14Military},
    {"level14ripperwest.xml", {}},
    {"level14chuds.xml", story_text::level14Chuds},
    {"level14copraidtanks.xml", {}},
    {"level14comrades.xml", {}},
}};

}  // namespace

void LevelStory::doLevel14() {
    if (client()) return;
    int step = storySlot(2);
    if (step < 0 || step >= static_cast<int>(kLevel14Waves.size())) step = 0;
    const Level14Wave& wave = kLevel14Waves[static_cast<std::size_t>(step)];
    if (!wave.chat.empty()) chatBox(wave.chat);
    const bool last = step + 1 == static_cast<int>(kLevel14Waves.size());
    setStorySlot(2, last ? 0 : step + 1);
    // The loader places every level-14 file over what is there.
    loadWave(wave.file, host());
    startLevelTimer(step == 11 ? 60 : 30);
}

}  // namespace game
