// The settings file through the root: first run, round trip, another pass phrase, a damaged file kept aside,
// level flags forced open, and a write failure reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/settings_file.h"
#include "game/shell/real_main.h"

namespace game {
namespace {

namespace fs = std::filesystem;
// Runs the root against a real settings file in a folder made for each test, then reads the file
// back with SettingsFile or a second root. Constructing a Run is what loads the settings, so a
// test prepares the file first and looks at the root's fields afterwards. Log lines are gathered
// in log_ for the tests that expect a report or check that the password is not printed. This pass
// phrase is the one the root uses throughout; one case saves under another to make loading fail.
constexpr const char* kPass = "abcdefghij0123456789";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders. Clearing the folder first removes what a crashed run with the same id may have
        // left.
        dir_ = fs::temp_directory_path() / ("rk_shell_settings_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("RK_DATA_HOME", dir_.c_str(), 1);
        rk::setLogSink([this](std::string_view t, bool) { log_.emplace_back(t); });
    }
    void TearDown() override {
        // The sink holds `this`, so it has to go before the fixture does. The environment variable
        // is taken back too, as it would reach later tests in the same process.
        rk::setLogSink({});
        ::unsetenv("RK_DATA_HOME");
        fs::remove_all(dir_);
    }
    std::string path() const { return (dir_ / "settings.cfg").string(); }

    // A root that loads the settings on entering the tree, as the program does.
    struct Run {
        rk::SceneTree tree;
        REALMain* root;
        // The root loads during addChild, so the fields are filled when the constructor returns.
        // The tree owns the root.
        Run(const std::string& path, const char* pass) {
            ShellSetup s;
            s.args = {"rackavale"};
            s.settingsPath = path;
            s.settingsPassphrase = pass;
            s.keepWindowed = true;
            root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
        }
    };

    fs::path dir_;
    std::vector<std::string> log_;
};

TEST_F(SettingsTest, HelperHonoursTheDataHomeOverride) {
    EXPECT_EQ(settingsFilePath(), path());
}

TEST_F(SettingsTest, FirstRunWritesDefaultsAndASaveRoundTrips) {
    {
        // The inner block ends this root before the file is read, so the values found later can
        // come from the file alone.
        Run r(path(), kPass);
        EXPECT_TRUE(fs::exists(path()));
        // Masked with all permission bits and compared for equality, so a bit for group or others
        // fails the test. The file holds the password.
        EXPECT_EQ((fs::status(path()).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(r.root->configUsername, "");
        EXPECT_EQ(r.root->configLevelScore[3], 0);
        r.root->configUsername = "ada";
        r.root->configPassword = "pa55 word";
        r.root->configLevelScore[5] = 1234;
        r.root->configLevelScore[9] = 7;
        r.root->previousItems = ", cop2killed";
        r.root->save_config();
    }
    rk::SettingsFile f;
    ASSERT_EQ(f.load(path(), kPass), rk::SettingsLoad::Ok);
    // Comparing the whole list fixes the order of the keys as well as their names, and an extra
    // key fails too.
    EXPECT_EQ(f.keys("game"), (std::vector<std::string>{
                                  "username", "password", "level1", "level2", "level3", "level4", "level5", "level6",
                                  "level7", "level8", "level9", "level1score", "level2score", "level3score",
                                  "level4score", "level5score", "level6score", "level7score", "level8score",
                                  "level9score", "previousItems"}));
    ASSERT_TRUE(f.find("game", "level4"));
    // The level flags must be stored as true or false, not as numbers.
    EXPECT_TRUE(std::holds_alternative<bool>(*f.find("game", "level4")));

    Run again(path(), kPass);
    EXPECT_EQ(again.root->configUsername, "ada");
    EXPECT_EQ(again.root->configPassword, "pa55 word");
    EXPECT_EQ(again.root->configLevelScore[5], 1234);
    EXPECT_EQ(again.root->configLevelScore[9], 7);
    EXPECT_EQ(again.root->previousItems, ", cop2killed");
    // The 2 in "cop2killed" breaks the match, so a text search for one item does not find the
    // other in the joined string.
    EXPECT_EQ(again.root->previousItems.find("copkilled"), std::string::npos);
    for (const std::string& l : log_) EXPECT_EQ(l.find("pa55"), std::string::npos) << l;
}

TEST_F(SettingsTest, ClosedLevelFlagsOpenOnLoadAndSaveAsOpen) {
    rk::SettingsFile f;
    f.set("game", "username", "bo");
    // Stores a closed flag on purpose and leaves out the scores, so one file tests both the forced
    // opening and the defaults.
    f.set("game", "level3", rk::SettingsFile::Value{false});
    ASSERT_TRUE(f.save(path(), kPass));
    Run r(path(), kPass);
    EXPECT_EQ(r.root->configUsername, "bo");
    EXPECT_TRUE(r.root->configLevel[3]);
    EXPECT_EQ(r.root->configLevelScore[1], 0);  // missing keys take their defaults
    r.root->save_config();
    rk::SettingsFile back;
    ASSERT_EQ(back.load(path(), kPass), rk::SettingsLoad::Ok);
    // The fallback is false, so a missing key fails here just like a closed flag.
    EXPECT_TRUE(back.getBool("game", "level3", false));
}

TEST_F(SettingsTest, AnotherPassPhraseOrDamageGivesDefaultsAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        bool damage;
    };
    for (const Case c : {Case{"another pass phrase", false}, Case{"damaged bytes", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove(path());
        // The second case must not find the .bad file of the first, or it would pass without one
        // being made.
        fs::remove(path() + ".bad");
        rk::SettingsFile f;
        f.set("game", "username", "old");
        f.set("game", "level2score", 99);
        ASSERT_TRUE(f.save(path(), c.damage ? kPass : "another-phrase-000000"));
        if (c.damage) {
            // Opening for both reading and writing keeps the contents, where writing alone would
            // cut the file to nothing. One byte is changed in place, so the size stays the same,
            // and the block closes the stream before the file is read.
            std::fstream io(path(), std::ios::in | std::ios::out | std::ios::binary);
            io.seekp(40);
            io.put('\x5a');
        }
        // Taken before the root runs. The .bad file must have this same size, which shows that the
        // old contents were set aside and not the new defaults.
        const auto oldSize = fs::file_size(path());
        log_.clear();
        Run r(path(), kPass);
        EXPECT_EQ(r.root->configUsername, "");
        EXPECT_EQ(r.root->configLevelScore[2], 0);
        ASSERT_TRUE(fs::exists(path() + ".bad"));
        EXPECT_EQ(fs::file_size(path() + ".bad"), oldSize);
        rk::SettingsFile fresh;
        // The root has to leave a new file that opens with its own phrase, so the next start does
        // not fail again.
        EXPECT_EQ(fresh.load(path(), kPass), rk::SettingsLoad::Ok);
        bool reported = false;
        for (const std::string& l : log_) reported |= l.find("settings.cfg.bad") != std::string::npos;
        EXPECT_TRUE(reported);
    }
}

TEST_F(SettingsTest, WriteFailureGivesAConsoleLine) {
    // The parent folder does not exist and the root is expected not to make it, so the first save
    // fails. The root must still come up.
    const std::string unwritable = (dir_ / "no-such-folder" / "settings.cfg").string();
    Run r(unwritable, kPass);
    EXPECT_FALSE(fs::exists(unwritable));
    bool reported = false;
    for (const std::string& l : log_) reported |= l.find("not written") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace game
