// Level 5 from its real files: the wings filled as the players move between them (offline and on a host), the
// inner door and its flood, the rush and the press, and the boss's last copy completing the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "game/loader/level_check.h"
#include "game/story/story_texts.h"
#include "level45_fixture.h"

namespace game {
namespace {

using testing::CapitolRun;
using testing::CapitolUnit;
using testing::CountingWindow;

int westOfTheRotunda(const CapitolRun& r) {
    int n = 0;
    for (CapitolUnit* u : r.units()) n += u->position().x < 4110 && u->c.enemyType > 0;
    return n;
}
int eastOfTheRotunda(const CapitolRun& r) {
    int n = 0;
    for (CapitolUnit* u : r.units()) n += u->position().x > 5880 && u->c.enemyType > 0;
    return n;
}

TEST(LevelFiveStory, OpensInTheRotundaWithComradesAndTheInnerDoor) {
    CapitolRun r(5);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(5000, 3000));
    EXPECT_EQ(r.player->policeStatus, 4);
    int comrades = 0;
    for (CapitolUnit* u : r.units()) comrades += u->c.objMapID < 0 && u->position().distanceTo(r.player->position()) < 40;
    EXPECT_EQ(comrades, 4) << "four comrades around the player";
    EXPECT_NE(dynamic_cast<CountingWindow*>(r.level->insideCapitolDoor.get()), nullptr);
    EXPECT_EQ(westOfTheRotunda(r), 0) << "no wing is filled before a player enters one";
}

TEST(LevelFiveStory, OfflineTheWingsTakeTurnsAndOnlyTheFallenComeBack) {
    CapitolRun r(5);
    ASSERT_NE(r.player, nullptr);
    const std::size_t start = r.level->registry.size();
    r.moveTo({3000, 1600});
    const int west = westOfTheRotunda(r);
    EXPECT_GE(west, 14);
    EXPECT_EQ(r.story->storySlot(3), 1);
    EXPECT_EQ(r.story->storySlot(4), 0);
    const std::size_t withLeft = r.level->registry.size();
    EXPECT_GT(withLeft, start);

    r.moveTo({7000, 1600});
    EXPECT_EQ(r.story->storySlot(3), 0);
    EXPECT_EQ(r.story->storySlot(4), 1);
    const std::size_t withBoth = r.level->registry.size();
    EXPECT_GE(withBoth, withLeft + 14);

    // One senator's guard falls; going back west brings only that one back.
    for (CapitolUnit* u : r.units()) {
        if (u->position().x < 4110 && u->c.enemyType > 0) {
            r.level->registry.remove(u->instanceId());
            u->queueFree();
            break;
        }
    }
    r.run(1.0 / 60);
    r.moveTo({3000, 1600});
    EXPECT_EQ(r.level->registry.size(), withBoth);
    EXPECT_EQ(westOfTheRotunda(r), west);

    // Once the level is won no wing fills any more.
    r.level->completeLevel();
    r.moveTo({7000, 1600});
    EXPECT_EQ(r.story->storySlot(4), 0);
    EXPECT_EQ(r.level->registry.size(), withBoth);
}

TEST(LevelFiveStory, TheInnerDoorBreaksOnceAndTheFloodKeepsComing) {
    CapitolRun r(5);
    ASSERT_NE(r.player, nullptr);
    auto* door = dynamic_cast<CountingWindow*>(r.level->insideCapitolDoor.get());
    ASSERT_NE(door, nullptr);
    r.moveTo({5880, 1500});
    EXPECT_EQ(door->hits, 1);
    EXPECT_EQ(r.story->storySlot(11), 2) << "the door's latch, then the first flood tick";
    EXPECT_EQ(r.chat(), story_text::level5Flood);
    const rk::Vec2 below = door->position() + rk::Vec2{0, 30};
    EXPECT_EQ(r.arrivalsNear(below, 20, 10), 1);
    r.run(2.1);
    const int arrived = r.arrivalsNear(below, 20, 10);
    EXPECT_GE(arrived, 3) << "one every 0.5 to 0.75 s, all out of the door";
    EXPECT_LE(arrived, 6);
    r.moveTo({5000, 3000});
    r.moveTo({5880, 1500});
    EXPECT_EQ(door->hits, 1);

    // Every fiftieth tick is empty, and the count starts over.
    r.story->setStorySlot(11, 49);
    const std::size_t before = r.level->registry.size();
    r.story->insideCongressDoor();
    EXPECT_EQ(r.story->storySlot(11), 1);
    EXPECT_EQ(r.level->registry.size(), before);
    r.story->insideCongressDoor();
    EXPECT_EQ(r.level->registry.size(), before + 1);

    // Once the roof is reached they come out up there.
    r.story->setStorySlot(12, 1);
    r.story->insideCongressDoor();
    EXPECT_EQ(r.arrivalsNear({7374, 1432}, 40, 40), 1);
}

TEST(LevelFiveStory, TheRushAndThePressLoadOnce) {
    CapitolRun r(5);
    ASSERT_NE(r.player, nullptr);
    const std::size_t start = r.level->registry.size();
    r.moveTo({2800, 500});
    EXPECT_EQ(r.story->storySlot(2), 1);
    EXPECT_EQ(r.chat(), story_text::level5Rush);
    int zombies = 0;
    for (CapitolUnit* u : r.units()) zombies += u->c.isZombie;
    EXPECT_EQ(zombies, 10);
    const std::size_t withRush = r.level->registry.size();
    r.moveTo({4600, 1100});
    EXPECT_EQ(r.story->storySlot(0), 1);
    EXPECT_EQ(r.chat(), story_text::level5Press);
    const std::size_t withPress = r.level->registry.size();
    EXPECT_GE(withPress, withRush + 6);
    r.moveTo({2800, 500});
    r.moveTo({4600, 1100});
    EXPECT_EQ(r.level->registry.size(), withPress);
    EXPECT_GT(withRush, start);
}

TEST(LevelFiveStory, TheHostFillsTheWingOppositeTheOneAllPlayersStandIn) {
    CapitolRun r(5, 1);
    auto& records = r.s.net.records;
    records = {{3000, 1600}, {7000, 1600}};
    r.run(0.5);
    const int westAtStart = westOfTheRotunda(r);  // the Q zone in the crypt
    EXPECT_EQ(eastOfTheRotunda(r), 0);
    EXPECT_EQ(r.story->storySlot(3), 0);
    EXPECT_EQ(r.story->storySlot(4), 0);

    // The host's counts are those of its difficulty, so only growth is checked.
    records[1] = {3200, 1700};
    r.run(0.5);
    const std::size_t withRight = r.level->registry.size();
    EXPECT_GT(eastOfTheRotunda(r), 5) << "all in the left wing: the right wing fills";
    EXPECT_EQ(westOfTheRotunda(r), westAtStart);
    r.run(1);
    EXPECT_EQ(r.level->registry.size(), withRight) << "once";

    records = {{7000, 1600}, {7200, 1700}};
    r.run(0.5);
    EXPECT_GT(westOfTheRotunda(r), westAtStart + 5) << "all in the right wing: the left wing fills";
    EXPECT_FALSE(r.s.net.events.empty()) << "what the host creates is announced";
    EXPECT_EQ(r.story->storySlot(3), 0);
    EXPECT_EQ(r.story->storySlot(4), 1);
}

// The copies that end the level come from the boss in the senate: without it the level cannot be won, and the
// validator refuses a copy of the files that lacks it.
TEST(LevelFiveFiles, TheSenateHoldsTheBossAndTheValidatorRefusesItsAbsence) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(RK_TEST_DIR) / ".." / "data" / "levels";
    std::ifstream in(shipped / "level5.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    const std::string boss = R"(<object type="ENEMY_QANON")";
    const std::size_t at = xml.find(boss);
    ASSERT_NE(at, std::string::npos) << "level5.xml places the boss";
    const std::size_t end = xml.find("/>", at);
    ASSERT_NE(end, std::string::npos);
    // Its place lies inside the arena its copies are kept in (x 650 to 1900, y 627 to 1745).
    const std::string element = xml.substr(at, end - at);
    const auto number = [&](const char* name) {
        const std::size_t p = element.find(std::string(name) + "=\"");
        return p == std::string::npos ? -1.0 : std::stod(element.substr(p + std::string(name).size() + 2));
    };
    EXPECT_GT(number("x"), 650);
    EXPECT_LT(number("x"), 1900);
    EXPECT_GT(number("y"), 627);
    EXPECT_LT(number("y"), 1745);

    const fs::path copy = fs::temp_directory_path() / ("rk_level5_noboss_" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().filename().string().starts_with("level5")) fs::copy_file(entry.path(), copy / entry.path().filename());
    }
    // The element becomes a comment, which keeps the reader's node count.
    xml.replace(at, end + 2 - at, "<!-- no boss -->");
    std::ofstream(copy / "level5.xml", std::ios::binary | std::ios::trunc) << xml;
    const LevelCheck check = checkLevel(copy, 5);
    std::string problems;
    for (const std::string& p : check.problems) problems += p + "\n";
    EXPECT_NE(problems.find("no ENEMY_QANON element"), std::string::npos) << problems;
    EXPECT_TRUE(checkLevel(shipped, 5).ok());
    fs::remove_all(copy);
}

TEST(LevelFiveStory, TheLastBossCopyEndsTheLevelAfterItsCutScene) {
    CapitolRun r(5);
    r.story->setStorySlot(5, -7);
    r.story->cutSceneEnd();
    EXPECT_EQ(r.level->levelCompleted, 0);
    r.story->setStorySlot(5, -8);
    r.story->cutSceneEnd();
    EXPECT_EQ(r.level->levelCompleted, 1);
}

}  // namespace
}  // namespace game
