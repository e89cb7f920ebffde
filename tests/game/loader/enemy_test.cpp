// Enemy creation: counts by difficulty, pairing on hard, host thinning with a seeded source, level-3 stage counts.
#include <gtest/gtest.h>

#include "fake_level.h"

namespace game {
namespace {

using testing::FakeLevel;
using testing::LevelFixture;

std::string elements(std::string_view type, int count, std::string_view extra = {}) {
    std::string s = "<level>\n  ";
    for (int i = 1; i <= count; ++i) {
        s += "<e type=\"" + std::string(type) + "\" id=\"" + std::to_string(i) + "\" x=\"100.6\" y=\"50\" " +
             std::string(extra) + "/>\n  ";
    }
    return s + "</level>";
}

std::vector<rk::Vec2> positions(const FakeLevel& level) {
    std::vector<rk::Vec2> out;
    for (rk::Node* n : level.objects("Enemy_")) out.push_back(FakeLevel::posOf(n));
    return out;
}

TEST(EnemyCreation, HardPairsFootKindsAndSkipsOneSlotHalfTheTime) {
    struct Case {
        const char* type;
        double always, sometimes;  // x of the slot always made and of the one made half the time
    };
    const Case cases[] = {{"ENEMY_COP", 85, 115}, {"ENEMY_PROUDBOY", 115, 85}, {"ENEMY_PATRIOT", 115, 85}};
    for (const Case& c : cases) {
        LevelFixture f;
        f.level->difficulty = 3;
        f.level->read("level1test.xml", elements(c.type, 200));
        int always = 0, sometimes = 0;
        for (rk::Vec2 p : positions(*f.level)) {
            EXPECT_EQ(p.y, 50);
            always += p.x == c.always;
            sometimes += p.x == c.sometimes;
        }
        EXPECT_EQ(always, 200) << c.type;
        EXPECT_GT(sometimes, 70) << c.type;
        EXPECT_LT(sometimes, 130) << c.type;
        // One more count per enemy of a two-slot element, on top of the 404 reads.
        EXPECT_EQ(f.level->counter, 404 + always + sometimes) << c.type;
        EXPECT_EQ(f.level->difiValue, 1);
    }
}

TEST(EnemyCreation, EasyAndNormalMakeOneEnemyAtThePosition) {
    for (int difficulty : {1, 2}) {
        for (const char* type : {"ENEMY_COP", "ENEMY_PROUDBOY", "ENEMY_GATOR", "ENEMY_MURDEK"}) {
            LevelFixture f;
            f.level->difficulty = difficulty;
            f.level->read("level1test.xml", elements(type, 5));
            const auto p = positions(*f.level);
            ASSERT_EQ(p.size(), 5u) << type;
            EXPECT_EQ(p[0], (rk::Vec2{100.6, 50})) << type;
        }
    }
    LevelFixture boss;  // single kinds stay single on hard
    boss.level->difficulty = 3;
    boss.level->read("level1test.xml", elements("ENEMY_MURDEK", 5));
    EXPECT_EQ(positions(*boss.level).size(), 5u);
}

TEST(EnemyCreation, HostThinsFootKindsByHalfOrQuarter) {
    struct Case {
        const char* type;
        int low, high;  // of 400 elements created
    };
    const Case cases[] = {{"ENEMY_CHUD", 160, 240},  {"ENEMY_MILITIA", 160, 240}, {"ENEMY_COP", 270, 330},
                          {"ENEMY_LEGION", 270, 330}, {"ENEMY_AGENT", 400, 400},  {"ENEMY_GATOR", 400, 400},
                          {"ENEMY_COPBOSS", 400, 400}, {"ENEMY_MURDEK", 400, 400}};
    for (const Case& c : cases) {
        LevelFixture f(7);
        f.level->role = 1;
        f.level->read("level1test.xml", elements(c.type, 400), true);
        const int made = static_cast<int>(f.level->objects("Enemy_").size());
        EXPECT_GE(made, c.low) << c.type;
        EXPECT_LE(made, c.high) << c.type;
        // Thinned elements leave no trace: no registry entry, no id, no event.
        EXPECT_EQ(f.level->registry.size(), static_cast<std::size_t>(made)) << c.type;
        EXPECT_EQ(f.level->flush.size(), static_cast<std::size_t>(made)) << c.type;
        int ids = 0;
        for (int id = 1; id <= 400; ++id) ids += f.level->levelIdCreated(id);
        EXPECT_EQ(ids, made) << c.type;
    }
}

TEST(EnemyCreation, ThinnedElementIsTriedAgainOnTheNextRead) {
    // A draw of 0.25 in [0, 2] rounds to 1: the chud is thinned; 0.0 keeps it.
    rk::ScriptedRandom draws({0.25, 0.0});
    LevelFixture f;
    f.level->rnd = &draws;
    f.level->role = 1;
    const std::string text = elements("ENEMY_CHUD", 1);
    f.level->read("level1test.xml", text);
    EXPECT_TRUE(f.level->objects("Enemy_").empty());
    EXPECT_FALSE(f.level->levelIdCreated(1));
    EXPECT_EQ(f.level->difiValue, -3);
    f.level->read("level1test.xml", text);
    EXPECT_EQ(f.level->objects("Enemy_").size(), 1u);
}

TEST(EnemyCreation, LevelThreeStageFilesRaisePoliceCounts) {
    // Host at normal: cops come in threes at one spot whatever the thinning drew.
    rk::ScriptedRandom thinAll({0.25});
    LevelFixture cops;
    cops.level->rnd = &thinAll;
    cops.level->role = 1;
    cops.level->read("level3stage4.xml", elements("ENEMY_COP", 2), true);
    const auto p = positions(*cops.level);
    ASSERT_EQ(p.size(), 6u);
    for (rk::Vec2 q : p) EXPECT_EQ(q, (rk::Vec2{100.6, 50}));
    EXPECT_EQ(cops.level->flush.size(), 6u);

    // Riot cops pair: 15 px left always, 15 px right half the time; proud boys can still be thinned.
    LevelFixture riot(3);
    riot.level->role = 1;
    riot.level->read("level3stage4.xml", elements("ENEMY_RIOTCOP", 100));
    int left = 0, right = 0;
    for (rk::Vec2 q : positions(*riot.level)) {
        left += q.x == 85;
        right += q.x == 115;
    }
    EXPECT_EQ(left, 100);
    EXPECT_GT(right, 30);
    EXPECT_LT(right, 70);

    LevelFixture brawlers;
    brawlers.level->rnd = &thinAll;
    brawlers.level->role = 1;
    brawlers.level->read("level3stage4.xml", elements("ENEMY_PROUDBOY", 3));
    EXPECT_TRUE(brawlers.level->objects("Enemy_").empty());

    LevelFixture easy;  // difficulty 1 keeps the ordinary count
    easy.level->difficulty = 1;
    easy.level->read("level3stage4.xml", elements("ENEMY_COP", 2));
    EXPECT_EQ(positions(*easy.level).size(), 2u);
}

TEST(EnemyCreation, TwoSlotElementAnnouncesEachEnemy) {
    rk::ScriptedRandom keepBoth({0.0});
    LevelFixture f;
    f.level->rnd = &keepBoth;
    f.level->role = 1;
    f.level->difficulty = 3;
    f.level->read("level1test.xml", elements("ENEMY_AGENT", 1, R"(zombie="TRUE")"), true);
    ASSERT_EQ(f.level->flush.size(), 2u);
    EXPECT_NE(f.level->flush[0]["i"], f.level->flush[1]["i"]);
    EXPECT_EQ(f.level->flush[0]["x"], 115);
    EXPECT_EQ(f.level->flush[1]["x"], 85);
    EXPECT_EQ(f.level->flush[0]["zo"], 1);
    EXPECT_EQ(f.level->mapIds.count(1), 2u);  // the level id twice, once per enemy
}

}  // namespace
}  // namespace game
