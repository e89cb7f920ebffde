// Each level's music and preview, and the host's map rotation under seeded and scripted draws.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/random.h"
#include "game/shell/launch_table.h"
#include "game/shell/map_rotation.h"

namespace game {
namespace {

// Checks levelMedia against a table of file names, then chooseNextMap in two ways. ScriptedRandom
// hands out chosen fractions, so one exact outcome can be asserted, while SeededRandom feeds
// thousands of calls whose counts are compared with expected shares. The helper at() turns a
// wanted value into the fraction that a scripted draw must return.
TEST(LaunchTable, MusicAndPreviewByLevel) {
    struct Row {
        int level;
        const char* music;
        const char* preview;
    };
    // Levels can share files, so a name does not follow from the level number: 5 shows level 4's
    // picture, 7 plays level 6's music and 18 takes both from 17.
    const Row rows[] = {
        {1, "Music/level1.ogg", "Graphics/level1screen.png"},
        {4, "Music/level4.ogg", "Graphics/level4screen.png"},
        {5, "Music/level5.ogg", "Graphics/level4screen.png"},
        {6, "Music/level6.ogg", "Graphics/level6screen.png"},
        {7, "Music/level6.ogg", "Graphics/level7screen.png"},
        {8, "Music/level8.ogg", "Graphics/level8screen.png"},
        {17, "Music/level17.ogg", "Graphics/level17screen.png"},
        {18, "Music/level17.ogg", "Graphics/level17screen.png"},
        {19, "Music/level19.ogg", "Graphics/level19screen.png"},
        {20, "Music/level20.ogg", "Graphics/level20screen.png"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        auto m = levelMedia(r.level);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->music, r.music);
        EXPECT_EQ(m->preview, r.preview);
    }
    EXPECT_FALSE(levelMedia(0));
    EXPECT_FALSE(levelMedia(21));
}

// The fraction that a draw over [a, b] turns into `value`.
double at(double value, double a, double b) { return (value - a) / (b - a); }

TEST(MapRotation, ScriptsChooseTheNextLevel) {
    rk::ScriptedRandom none({0.0});
    EXPECT_EQ(chooseNextMap(1, 9, 1, 1, none).level, 9);
    EXPECT_EQ(chooseNextMap(1, 9, 1, 5, none).level, 9);
    // Scripts 1 and 5 keep level 9 without drawing at all.
    EXPECT_EQ(none.drawsTaken(), 0u);

    MapChoice c = chooseNextMap(1, 17, 0, 2, none);
    EXPECT_EQ(c.level, 18);
    EXPECT_TRUE(c.skippedTo18);

    // The fraction is 6.2 / 12, about 0.517. The drawn 7.2 rounds to 7, which script 2 turns into
    // 10 in mode 0; below, 6.6 also rounds to 7, but mode 2 keeps it.
    rk::ScriptedRandom seven({at(7.2, 1, 13)});
    EXPECT_EQ(chooseNextMap(1, 3, 0, 2, seven).level, 10);
    rk::ScriptedRandom sevenCtf({at(6.6, 1, 13)});
    EXPECT_EQ(chooseNextMap(1, 3, 2, 2, sevenCtf).level, 7);

    // The level takes the first fraction and the mode the second: 2.4 / 3 is 0.8, which gives mode
    // 2.
    rk::ScriptedRandom levelAndMode({at(6.6, 1, 13), at(2.4, 0, 3)});
    c = chooseNextMap(1, 3, 1, 0, levelAndMode);
    EXPECT_EQ(c.level, 7);  // script 0 keeps a 7
    EXPECT_EQ(c.mode, 2);
}

TEST(MapRotation, SeededDrawsGiveEndValuesHalfWeight) {
    rk::SeededRandom random(1234);
    // Slot 0 stays empty so that a level is its own index; the range asserts in the loop must come
    // before the counting.
    std::array<int, 14> levels{};
    std::array<int, 4> modes{};
    // Only draws from 1 to 1.5 round to 1, half a full step, so level 1 expects about 2167 calls
    // and level 7 about 4333. Even weights would give 4000 each, far outside level 1's tolerance
    // of 312.
    const int n = 52000;
    for (int i = 0; i < n; ++i) {
        MapChoice c = chooseNextMap(1, 1, 0, 0, random);
        ASSERT_GE(c.level, 1);
        ASSERT_LE(c.level, 13);
        ASSERT_GE(c.mode, 0);
        ASSERT_LE(c.mode, 3);
        ++levels[static_cast<std::size_t>(c.level)];
        ++modes[static_cast<std::size_t>(c.mode)];
    }
    // 12 steps: ends 1/24 each, the rest 1/12; modes 1/6, 1/3, 1/3, 1/6.
    EXPECT_NEAR(levels[1], n / 24.0, n * 0.006);
    EXPECT_NEAR(levels[13], n / 24.0, n * 0.006);
    EXPECT_NEAR(levels[7], n / 12.0, n * 0.008);
    EXPECT_NEAR(modes[0], n / 6.0, n * 0.01);
    EXPECT_NEAR(modes[2], n / 3.0, n * 0.01);

    // If mode 3 kept a drawn 7, about 417 of these 5000 calls would return it.
    for (int i = 0; i < 5000; ++i) ASSERT_NE(chooseNextMap(1, 1, 3, 2, random).level, 7);
}

}  // namespace
}  // namespace game
