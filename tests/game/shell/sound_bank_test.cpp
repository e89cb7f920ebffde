// The sound bank: lowest idle player, bus parity, dropping when all 40 are busy, the fallback and the table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "game/shell/audio.h"
#include "shell_test_util.h"

namespace game {
namespace {

struct Bank {
    SeededRandom random{42};
    FakeVoices* voices = nullptr;
    std::unique_ptr<Audio> audio;
    Bank() {
        auto v = std::make_unique<FakeVoices>();
        voices = v.get();
        audio = std::make_unique<Audio>(std::move(v), random);
    }
    // Plays `code` once with every player idle and returns the stream it started ("" when none).
    std::string once(std::string_view code) {
        voices->finishAll();
        std::size_t before = voices->starts.size();
        audio->playSound(code);
        return voices->starts.size() > before ? voices->starts.back().stream : std::string();
    }
};

TEST(SoundBank, LowestIdlePlayerAndBusParity) {
    Bank b;
    b.audio->playSound("hurt");
    b.audio->playSound("chuddie");
    ASSERT_EQ(b.voices->starts.size(), 2u);
    EXPECT_EQ(b.voices->starts[0].player, 0);
    EXPECT_EQ(b.voices->starts[1].player, 1);
    EXPECT_EQ(busName(0), "audio1");
    EXPECT_EQ(busName(1), "audio2");
    EXPECT_EQ(busName(38), "audio1");
    EXPECT_EQ(busName(39), "audio2");
    EXPECT_DOUBLE_EQ(b.voices->starts[0].db, -1.0);
    EXPECT_DOUBLE_EQ(b.voices->starts[1].db, -21.0);

    b.voices->busy[0] = false;
    b.audio->playSound("text");
    EXPECT_EQ(b.voices->starts.back().player, 0);
}

TEST(SoundBank, DropsWhenAllFortyAreBusyAndReusesTheFirstFreed) {
    Bank b;
    for (int i = 0; i < 40; ++i) b.audio->playSound("get_item");
    ASSERT_EQ(b.voices->starts.size(), 40u);
    EXPECT_EQ(b.voices->starts.back().player, 39);
    b.audio->playSound("get_item");
    EXPECT_EQ(b.voices->starts.size(), 40u);
    b.voices->busy[17] = false;
    b.audio->playSound("explode");
    ASSERT_EQ(b.voices->starts.size(), 41u);
    EXPECT_EQ(b.voices->starts.back().player, 17);
}

TEST(SoundBank, UnknownCodesPlayTheFirstExplosionTrimmed) {
    for (std::string_view code : {"", "getitem", "Explode", "get_item ", "no such sound"}) {
        Bank b;
        b.audio->playSound(code);
        ASSERT_EQ(b.voices->starts.size(), 1u) << code;
        EXPECT_EQ(b.voices->starts[0].stream, "Sounds/explosion1.wav");
        EXPECT_DOUBLE_EQ(b.voices->starts[0].db, -1.0);
    }
}

TEST(SoundBank, SilentRowsNeverTakeAPlayer) {
    Bank b;
    b.audio->playSound("brick");
    b.audio->playSound("pepperspray");
    EXPECT_TRUE(b.voices->starts.empty());
    b.audio->playSound("text");
    EXPECT_EQ(b.voices->starts.at(0).player, 0);

    int played = 0;
    const int n = 58000;
    for (int i = 0; i < n; ++i) played += b.once("shieldclash").empty() ? 0 : 1;
    EXPECT_NEAR(played, n * 13.0 / 58.0, n * 0.01);
}

TEST(SoundBank, DrawsPickTheirFilesWithTheTableOdds) {
    Bank b;
    std::map<std::string, int> spray;
    std::set<std::string> wake, step1, step2, crossbow, mask;
    for (int i = 0; i < 20000; ++i) {
        ++spray[b.once("spraypaint_spray")];
        wake.insert(b.once("chud_wake"));
        step1.insert(b.once("footstep1"));
        step2.insert(b.once("footstep2"));
        crossbow.insert(b.once("shoot_crossbow"));
        mask.insert(b.once("shoot_mask"));
    }
    EXPECT_NEAR(spray["Sounds/spray1.wav"], 15000, 400);
    EXPECT_NEAR(spray["Sounds/spray2.wav"], 5000, 400);
    EXPECT_TRUE(wake.count("Sounds/chud_wake22.wav"));
    EXPECT_FALSE(wake.count("Sounds/chud_wake21.wav"));
    EXPECT_EQ(wake.size(), 21u);
    EXPECT_EQ(step1.size(), 11u);
    EXPECT_EQ(step2.size(), 10u);
    for (const std::string& s : step1) EXPECT_FALSE(step2.count(s)) << s;
    EXPECT_EQ(crossbow, mask);
    EXPECT_EQ(mask.size(), 3u);

    EXPECT_EQ(b.once("flowerbomb"), "Sounds/shieldhit3.wav");
    EXPECT_EQ(b.once("get_item"), b.once("scoreboard"));
    EXPECT_DOUBLE_EQ(b.voices->starts.back().db, -1.0);
}

TEST(SoundTable, SeventyOneDistinctCodesAndEveryStreamLoadedOnce) {
    std::set<std::string> codes;
    for (const SoundRow& r : soundTable()) {
        EXPECT_TRUE(codes.insert(r.code).second) << r.code;
        if (!r.silent) {
            EXPECT_EQ(r.files.size(), static_cast<std::size_t>(r.drawHi - r.drawLo + 1)) << r.code;
        }
    }
    EXPECT_EQ(codes.size(), 71u);

    Bank b;
    std::set<std::string> unique(b.voices->names.begin(), b.voices->names.end());
    EXPECT_EQ(unique.size(), b.voices->names.size());
    EXPECT_TRUE(unique.count("Sounds/newsounds/legion - stab3.wav"));
    EXPECT_TRUE(unique.count("Sounds/newsounds/copdog awake 2.wav"));
}

}  // namespace
}  // namespace game
