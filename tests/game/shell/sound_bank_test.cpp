// The sound bank on the null audio back end: lowest idle player, bus parity, dropping when all 40 are busy, the
// fallback, the silent rows and the odds of the draws.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "game/shell/audio.h"

namespace game {
namespace {

// Stands up a sound bank under a real scene tree. The tree owns the Audio node and `audio` only
// borrows it, so the pointer holds as long as the Bank does. The fixed seed makes the random draws
// repeat from run to run, which the odds tests below rely on.
struct Bank {
    rk::SceneTree tree;
    rk::SeededRandom random{42};
    Audio* audio = nullptr;
    Bank() { audio = tree.root()->addChild(std::make_unique<Audio>(&random)); }

    // The index isn't checked: callers stay within 0 to 39, the size of the bank.
    rk::AudioStreamPlayer& player(int i) { return *audio->theBus()[static_cast<std::size_t>(i)]; }
    int playingCount() {
        int n = 0;
        for (auto* p : audio->theBus()) n += p->playing() ? 1 : 0;
        return n;
    }
    // Plays `code` with every player idle; returns the stream it started ("" when none) and idles it again.
    std::string once(std::string_view code) {
        // Looking at player 0 alone is enough because the bank hands out the lowest idle player.
        // If player 0 were still busy here, the name returned would be that of the earlier sound.
        audio->playSound(code);
        rk::AudioStreamPlayer& p = player(0);
        // A silent row, or a draw that lands on nothing, leaves player 0 idle, and the empty
        // string reports it.
        if (!p.playing()) return {};
        std::string name = p.stream().name();
        // Without this stop the next call would start its sound on player 1 and this helper would
        // read a stale name.
        p.stop();
        return name;
    }
};

// Even players sit on audio1 and odd ones on audio2; both ends of the bank are checked.
TEST(SoundBank, LowestIdlePlayerAndBusParity) {
    Bank b;
    EXPECT_EQ(b.player(0).bus(), "audio1");
    EXPECT_EQ(b.player(1).bus(), "audio2");
    EXPECT_EQ(b.player(38).bus(), "audio1");
    EXPECT_EQ(b.player(39).bus(), "audio2");

    // No frame runs between the two calls, so player 0 has to count as busy at once for the second
    // sound to land on player 1.
    b.audio->playSound("hurt");
    b.audio->playSound("chuddie");
    EXPECT_EQ(b.playingCount(), 2);
    EXPECT_TRUE(b.player(0).stream().name().starts_with("Sounds/hurt"));
    EXPECT_DOUBLE_EQ(b.player(0).volumeDb(), -1.0);
    EXPECT_TRUE(b.player(1).stream().name().starts_with("Sounds/chud die"));
    EXPECT_DOUBLE_EQ(b.player(1).volumeDb(), -21.0);

    // Player 1 is still busy, so the freed player 0 is taken again rather than player 2, and its
    // stream is replaced.
    b.player(0).stop();
    b.audio->playSound("text");
    EXPECT_EQ(b.player(0).stream().name(), "Sounds/text.wav");
    EXPECT_DOUBLE_EQ(b.player(0).volumeDb(), -1.0);
}

TEST(SoundBank, DropsWhenAllFortyAreBusyUntilOnePlaysOut) {
    Bank b;
    // The clock stands still during the loop, so none of the 40 sounds can end and free a player
    // early.
    for (int i = 0; i < 40; ++i) b.audio->playSound("get_item");
    EXPECT_EQ(b.playingCount(), 40);
    b.audio->playSound("text");
    // A dropped sound must not cut off a running one: had any player been taken over, its stream
    // would now be text.wav.
    for (auto* p : b.audio->theBus()) EXPECT_EQ(p->stream().name(), "Sounds/get_item.wav");

    b.player(17).stop();
    b.audio->playSound("text");
    EXPECT_EQ(b.player(17).stream().name(), "Sounds/text.wav");

    // On the frame clock every sound plays out; the next one takes player 0 again.
    const double longest = b.player(0).stream().length() + b.player(17).stream().length();
    // Both sounds start at time zero, so the sum of their lengths outlasts either one; the extra
    // 0.1 s absorbs the rounding to whole frames.
    for (double t = 0; t < longest + 0.1; t += 1.0 / 60) b.tree.frame(1.0 / 60);
    EXPECT_EQ(b.playingCount(), 0);
    b.audio->playSound("carexplode");
    EXPECT_EQ(b.player(0).stream().name(), "Sounds/carexplode1.wav");
}

TEST(SoundBank, UnknownCodesPlayTheFirstExplosionTrimmed) {
    Bank b;
    // Codes match exactly: an empty code, a missing underscore, a capital letter and a trailing
    // space each miss the table and get the fallback.
    for (std::string_view code : {"", "getitem", "Explode", "get_item ", "no such sound"}) {
        b.audio->playSound(code);
        EXPECT_EQ(b.player(0).stream().name(), "Sounds/explosion1.wav") << code;
        EXPECT_DOUBLE_EQ(b.player(0).volumeDb(), -1.0);
        b.player(0).stop();
    }
}

TEST(SoundBank, SilentRowsNeverTakeAPlayer) {
    Bank b;
    b.audio->playSound("brick");
    b.audio->playSound("pepperspray");
    EXPECT_EQ(b.playingCount(), 0);

    int played = 0;
    // 58000 is 1000 draws for each of the 58 outcomes. With 13 audible ones, about 13000 plays are
    // expected, and the tolerance is 580.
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
    // Odds of three to one over 20000 draws give 15000 and 5000; 400 is more than six standard
    // deviations, so chance alone hardly breaks it.
    EXPECT_NEAR(spray["Sounds/spray1.wav"], 15000, 400);
    EXPECT_NEAR(spray["Sounds/spray2.wav"], 5000, 400);
    EXPECT_TRUE(wake.count("Sounds/chud_wake22.wav"));
    EXPECT_FALSE(wake.count("Sounds/chud_wake21.wav"));
    // The set would also hold the empty string if a draw were silent, so the exact size shows that
    // every draw here played one of 21 files.
    EXPECT_EQ(wake.size(), 21u);
    EXPECT_EQ(step1.size(), 11u);
    EXPECT_EQ(step2.size(), 10u);
    // The two footstep codes draw from separate pools: no file may occur in both.
    for (const std::string& s : step1) EXPECT_FALSE(step2.count(s)) << s;
    EXPECT_EQ(crossbow, mask);
    EXPECT_EQ(mask.size(), 3u);

    EXPECT_EQ(b.once("flowerbomb"), "Sounds/shieldhit3.wav");
    EXPECT_EQ(b.once("get_item"), b.once("scoreboard"));
}

TEST(SoundTable, SeventyOneDistinctCodesAndEveryStreamLoadedOnce) {
    std::set<std::string> codes;
    std::set<std::string> files;
    for (const SoundRow& r : soundTable()) {
        EXPECT_TRUE(codes.insert(r.code).second) << r.code;
        if (!r.silent) {
            // The draw range includes both ends, hence the + 1: a range of 1 to 4 needs four
            // entries, one per possible draw.
            EXPECT_EQ(r.files.size(), static_cast<std::size_t>(r.drawHi - r.drawLo + 1)) << r.code;
        }
        for (const std::string& f : r.files) {
            // An empty name is a draw without a stream, so it must not count among the files to
            // load.
            if (!f.empty()) files.insert(f);
        }
    }
    EXPECT_EQ(codes.size(), 71u);
    EXPECT_TRUE(files.count("Sounds/newsounds/legion - stab3.wav"));
    EXPECT_TRUE(files.count("Sounds/newsounds/copdog awake 2.wav"));

    Bank b;
    // Comparing with the set of distinct names catches a file that was never loaded as well as one
    // counted twice because two codes share it.
    EXPECT_EQ(b.audio->loadedStreams(), files.size());
    EXPECT_EQ(b.tree.service<rk::AudioServer>().cachedStreams(), files.size());
}

}  // namespace
}  // namespace game
