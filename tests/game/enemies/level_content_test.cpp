// The characters the shipped levels place for their fights and lines, on the real levels: Pelko's plain skin on
// level 4, the carried banners, the cop boss of the police sweep, and what the level validator requires of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>

#include "engine/assets/data_path.h"
#include "game/loader/level_check.h"
#include "real_level.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// The first living registered unit whose level id is `mapId`.
Enemy* byLevelId(const MainGame& level, LevelId mapId) {
    for (const RegistryEntry& e : level.registry.entries()) {
        if (e.mapId != mapId) continue;
        if (Enemy* u = asEnemy(rk::instanceFromId(e.id)); u && !u->isQueuedForDeletion()) return u;
    }
    return nullptr;
}

// Pelko (skin 0) speaks its lines on level 4 when the player comes within 316 px; its first line goes to the
// feed (its feed flag turns 1). A host with no player records has nobody near, so it stays silent there.
TEST(LevelContent, PelkoOnLevelFourSpeaksToANearPlayerAndToNobodyOnAnEmptyHost) {
    struct Case {
        int role;
        double distance;
        double fed;
    };
    for (const Case c : {Case{0, 200, 1}, Case{0, 600, 0}, Case{1, 200, 0}}) {
        SCOPED_TRACE("role " + std::to_string(c.role) + " at " + std::to_string(c.distance));
        RealLevel r(4, 5, c.role);
        r.f.tree.frame(1.0 / 60);
        Enemy* pelko = byLevelId(*r.level, 40206);
        ASSERT_NE(pelko, nullptr) << "level4.xml places Pelko";
        EXPECT_EQ(pelko->enemyType, 12);
        EXPECT_EQ(pelko->clientSkin, 0);
        const rk::NodeRef<Enemy> held(pelko);
        Player* p = r.player();
        for (int second = 0; second < 12 && held; ++second) {
            p->health = 100;
            p->setPosition(held->position() + rk::Vec2{0, c.distance});
            r.f.run(1);
        }
        ASSERT_TRUE(held);
        EXPECT_EQ(held->bannerHolder2Z, c.fed);
    }
}

// The cop boss leads the police sweep that levels 10 and 12 load; it speaks to a near player.
TEST(LevelContent, TheCopBossComesWithThePoliceSweepAndSpeaks) {
    RealLevel r(10);
    r.f.tree.frame(1.0 / 60);
    r.level->loadXML("level10cops.xml");
    r.f.tree.frame(1.0 / 60);
    Enemy* boss = byLevelId(*r.level, 100103);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->enemyType, 8);
    const rk::NodeRef<Enemy> held(boss);
    Player* p = r.player();
    for (int second = 0; second < 12 && held && held->bannerHolder2Z == 0; ++second) {
        p->health = 100;
        p->setPosition(held->position() + rk::Vec2{0, 150});
        r.f.run(1);
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(held->bannerHolder2Z, 1) << "its first line went to the feed";
}

// Offline the carried banners stay and lead their holders; on a host each becomes a sign of its kind carried by
// its holder.
TEST(LevelContent, CarriedBannersStayOfflineAndBecomeTheirHoldersSignsOnAHost) {
    struct Banner {
        int level;
        LevelId banner, holder;
        int kind;
    };
    for (const Banner b : {Banner{4, 40207, 40027, -60}, Banner{4, 40208, 40028, -61}, Banner{5, 50127, 50011, 50},
                           Banner{5, 50128, 50014, 51}}) {
        SCOPED_TRACE(b.kind);
        {
            RealLevel offline(b.level);
            Enemy* banner = byLevelId(*offline.level, b.banner);
            ASSERT_NE(banner, nullptr);
            EXPECT_EQ(banner->bannerType, b.kind);
            Enemy* holder = byLevelId(*offline.level, b.holder);
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(holder->holdingSign, 0u);
        }
        RealLevel host(b.level, 3, 1);
        host.f.tree.frame(1.0 / 60);
        EXPECT_EQ(byLevelId(*host.level, b.banner), nullptr) << "the banner object is gone";
        Enemy* holder = byLevelId(*host.level, b.holder);
        if (!holder) continue;  // the host's thinning took the holder
        ASSERT_NE(holder->holdingSign, 0u);
        auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(holder->holdingSign));
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->parent(), holder);
        EXPECT_EQ(sign->signType, std::to_string(b.kind));
    }
}

// A copy of the shipped levels with one line changed.
struct LevelCopy {
    fs::path folder = fs::temp_directory_path() / ("rk_levels_" + std::to_string(::getpid()));
    LevelCopy() {
        fs::remove_all(folder);
        fs::copy(rk::dataRoot() / "levels", folder);
    }
    ~LevelCopy() { fs::remove_all(folder); }
    // Replaces the line containing `marker` with `replacement` (a whole line, or nothing to drop it).
    void rewrite(const std::string& file, const std::string& marker, const std::string& replacement) {
        std::ifstream in(folder / file);
        std::ostringstream out;
        std::string line;
        bool found = false;
        while (std::getline(in, line)) {
            if (!found && line.find(marker) != std::string::npos) {
                found = true;
                if (!replacement.empty()) out << replacement << "\n";
                continue;
            }
            out << line << "\n";
        }
        ASSERT_TRUE(found) << marker;
        in.close();
        std::ofstream(folder / file) << out.str();
    }
};

TEST(LevelContent, TheValidatorRequiresTheFightsCharacters) {
    for (int level : {2, 4, 5, 8, 9, 10, 12}) {
        const LevelCheck shipped = checkLevel(rk::dataRoot() / "levels", level);
        std::string problems;
        for (const std::string& p : shipped.problems) problems += p + "\n";
        EXPECT_TRUE(shipped.ok()) << "level " << level << ":\n" << problems;
    }
    struct Case {
        int level;
        const char* file;
        const char* marker;
        const char* replacement;
        const char* problem;
    };
    const Case cases[] = {
        {4, "level4.xml", "id=\"40206\"", "", "level4: no Pelko with skin 0"},
        {4, "level4.xml", "id=\"40206\"", "  <object type=\"ENEMY_PELKO\" id=\"40206\" x=\"1150\" y=\"8450\" skin=\"4\"/>",
         "level4: no Pelko with skin 0"},
        {4, "level4.xml", "id=\"40207\"", "", "level4: no small banner -60"},
        {5, "level5.xml", "id=\"50126\"", "", "level5: no Tharvel boss in the senate"},
        {5, "level5.xml", "id=\"50126\"", "  <object type=\"ENEMY_QANON\" id=\"50126\" x=\"5000\" y=\"3000\"/>",
         "level5: no Tharvel boss in the senate"},
        {5, "level5.xml", "id=\"50128\"", "", "level5: no banner 51"},
        {5, "level5.xml", "id=\"50127\"",
         "  <object type=\"BANNER\" id=\"50127\" x=\"5558\" y=\"1642\" bannertype=\"50\" holders=\"59999\"/>",
         "holder 59999 is no character of the level"},
        {10, "level10cops.xml", "id=\"100103\"", "", "level10: no cop boss"},
        {12, "level10cops.xml", "id=\"100103\"", "", "level12: no cop boss"},
        // The red-laser and Dark bosses fight only in their own movement modes.
        {2, "level2.xml", "id=\"20024\"",
         "  <object type=\"ENEMY_MURDEK\" id=\"20024\" x=\"4100\" y=\"3300\" movementmode=\"1\"/>",
         "Murdek fights only in movement mode 16, placed in 1"},
        {8, "level8corvath.xml", "id=\"89001\"",
         "  <object type=\"ENEMY_DARKCORVATH\" id=\"89001\" x=\"3500\" y=\"1150\" movementmode=\"3\"/>",
         "the Dark boss fights only in movement mode 61, placed in 3"},
        {9, "level9showdown.xml", "id=\"99002\"",
         "  <object type=\"ENEMY_DARKCORVATH\" id=\"99002\" x=\"6300\" y=\"12200\"/>",
         "(type ENEMY_DARKCORVATH, id 99002): the Dark boss fights only in movement mode 61, placed in none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.marker);
        LevelCopy copy;
        copy.rewrite(c.file, c.marker, c.replacement);
        const LevelCheck check = checkLevel(copy.folder, c.level);
        bool named = false;
        for (const std::string& p : check.problems) named = named || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(named) << c.problem;
    }
}

}  // namespace
}  // namespace game::testing
