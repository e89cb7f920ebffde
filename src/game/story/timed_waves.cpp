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
    const std::size_t needed = level_->headless() ? 1 : 2;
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

namespace {

// Level 10's cycle: each wave's file, and the slot that marks its first message (0: none).
struct Level10Wave {
    std::string_view file;
    int slot;
    std::string_view message;
    bool toFeed;  // the police chief's order is a quote in the feed, the others narrator lines
};
constexpr std::array<Level10Wave, 5> kLevel10Waves{{
    {"level10velk.xml", 21, story_text::level10VelkWave, false},
    {"level10liberals.xml", 23, story_text::level10LiberalWave, false},
    {"level10zombies.xml", 22, story_text::level10ChiefOrder, true},
    {"level10liberals.xml", 23, story_text::level10LiberalWave, false},
    {"level10cops.xml", 0, {}, false},
}};

}  // namespace

void LevelStory::doLevel10() {
    if (client() || !waveGateOpen()) return;
    double& index = fireX();
    // Only this routine writes the index on level 10; anything outside the cycle starts it again.
    if (index < 0 || index >= static_cast<double>(kLevel10Waves.size())) index = 0;
    const auto k = static_cast<std::size_t>(index);
    const Level10Wave& wave = kLevel10Waves[k];
    loadWave(wave.file, true, true);
    if (wave.slot != 0 && storySlot(wave.slot) == 0) {
        setStorySlot(wave.slot, 1);
        if (!wave.toFeed) {
            chatBox(wave.message);
        } else if (Feed* feed = level_->feed.get()) {
            feed->add("quote", "whiteshirt//" + std::string(wave.message));
        } else {
            rk::logLine("Story: no feed for the police chief's order");
        }
    }
    index = k + 1 == kLevel10Waves.size() ? 0 : index + 1;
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
