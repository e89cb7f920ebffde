// The encrypted settings file on disk: round trip, refusal of other pass phrases and damage, safe writes.
#include "engine/io/settings_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace rk {
namespace {

namespace fs = std::filesystem;

// Every save and every matching load uses this one phrase. The round trip also searches the saved
// bytes for it, so it has to be a text that would not turn up there by chance.
constexpr const char* kPass = "kV8qZ2mW4rT7yB1nC5xP";

// Gives each test its own folder and settings path, plus raw access to the file's bytes, so a test
// can compare or damage what save wrote.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs that run side by side out of each
        // other's folders.
        dir_ = fs::path(::testing::TempDir()) /
               ("settings_" + std::to_string(::getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run with the same process id may have left behind; the test that
        // counts folder entries needs an empty start.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "settings.cfg").string();
    }
    // Removing the file needs write permission on the folder, so a test that takes that permission
    // away must give it back before it ends.
    void TearDown() override { fs::remove_all(dir_); }

    static SettingsFile sample() {
        SettingsFile s;
        s.set("game", "username", "rosa");
        // A quote, a line break and a two-byte UTF-8 letter, each of which a text format could
        // mangle. The escape \xB6 ends by itself because r is not a hex digit.
        s.set("game", "password", "pa\"ss\nw\xC3\xB6rd");
        s.set("game", "level1", true);
        s.set("game", "level2", false);
        // 2^53 + 1, the first whole number a double cannot hold: a detour through floating point
        // would bring it back as 9007199254740992.
        s.set("game", "level1score", std::int64_t{9007199254740993});
        s.set("game", "previousItems", ", molotov, cop2killed");
        s.set("video", "scale", 1.5);
        // Set after the video section was begun, so the key order check also covers a return to an
        // earlier section.
        s.set("game", "level3score", -4);
        return s;
    }

    // Reads in binary so that the bytes compare exactly. A file that cannot be opened reads as an
    // empty string.
    std::string readFile() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // bytes are written out before the next load.
    void writeFile(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

    fs::path dir_;
    std::string path_;
};

TEST_F(SettingsFileTest, RoundTripKeepsTypesAndOrder) {
    ASSERT_TRUE(sample().save(path_, kPass));
    SettingsFile s;
    ASSERT_EQ(s.load(path_, kPass), SettingsLoad::Ok);
    // Each default here differs from the stored value, for example true for level2, so a getter
    // that merely returned its default would fail.
    EXPECT_EQ(s.getText("game", "username", ""), "rosa");
    EXPECT_EQ(s.getText("game", "password", ""), "pa\"ss\nw\xC3\xB6rd");
    EXPECT_TRUE(s.getBool("game", "level1", false));
    EXPECT_FALSE(s.getBool("game", "level2", true));
    EXPECT_EQ(s.getInt("game", "level1score", 0), 9007199254740993);
    EXPECT_EQ(s.getInt("game", "level3score", 0), -4);
    EXPECT_DOUBLE_EQ(s.getReal("video", "scale", 0), 1.5);
    EXPECT_EQ(s.sections(), (std::vector<std::string>{"game", "video"}));
    EXPECT_EQ(s.keys("game"), (std::vector<std::string>{"username", "password", "level1", "level2", "level1score",
                                                         "previousItems", "level3score"}));
    // Missing keys and keys of another kind read as the default.
    EXPECT_EQ(s.getInt("game", "level9score", 7), 7);
    // level1 holds a bool, so reading it as text gives the default and not a converted "true".
    EXPECT_EQ(s.getText("game", "level1", "d"), "d");
    EXPECT_TRUE(s.getBool("nosuch", "level1", true));
    // The exception among kinds: a real can be read as an integer and loses its fraction, 1.5
    // giving 1 and not the default 0.
    EXPECT_EQ(s.getInt("video", "scale", 0), 1);
    // The pass phrase and the texts do not appear in the clear.
    const std::string bytes = readFile();
    EXPECT_EQ(bytes.find("rosa"), std::string::npos);
    EXPECT_EQ(bytes.find("previousItems"), std::string::npos);
    EXPECT_EQ(bytes.find(kPass), std::string::npos);
}

TEST_F(SettingsFileTest, SetReplacesInPlace) {
    SettingsFile s = sample();
    s.set("game", "username", "ana");
    s.set("game", "level1", false);
    // Removing the key and appending it again would leave "password" in front.
    EXPECT_EQ(s.keys("game").front(), "username");
    EXPECT_EQ(s.getText("game", "username", ""), "ana");
    EXPECT_FALSE(s.getBool("game", "level1", true));
}

TEST_F(SettingsFileTest, FailuresAreReportedAndKeepContents) {
    ASSERT_TRUE(sample().save(path_, kPass));
    const std::string good = readFile();

    SettingsFile s;
    // A marker value: no failed load below may replace or clear it, which the end of the test
    // checks once more.
    s.set("game", "username", "before");
    EXPECT_EQ(s.load(path_, "another pass phrase!"), SettingsLoad::AuthFailed);
    EXPECT_EQ(s.getText("game", "username", ""), "before");

    // A flipped bit anywhere after the magic and version is caught by the tag.
    for (std::size_t at : {std::size_t{5}, std::size_t{12}, std::size_t{30}, std::size_t{40}, good.size() / 2,
                           good.size() - 1}) {
        // Starts from the good bytes each time, so exactly one bit is wrong per round.
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        writeFile(damaged);
        const SettingsLoad r = s.load(path_, kPass);
        // Both results are accepted because the outcome depends on the place. Byte 5, for one,
        // belongs to the round count, where a flipped bit can either leave the permitted range or
        // just derive another key.
        EXPECT_TRUE(r == SettingsLoad::AuthFailed || r == SettingsLoad::Malformed) << at;
    }
    // One byte short still parses and fails at the tag, while 20 bytes are too few to be parsed at
    // all.
    writeFile(good.substr(0, good.size() - 1));
    EXPECT_EQ(s.load(path_, kPass), SettingsLoad::AuthFailed);
    writeFile(good.substr(0, 20));
    EXPECT_EQ(s.load(path_, kPass), SettingsLoad::Malformed);
    writeFile("[game]\nusername=rosa\n");
    EXPECT_EQ(s.load(path_, kPass), SettingsLoad::Malformed);
    writeFile("");
    EXPECT_EQ(s.load(path_, kPass), SettingsLoad::Malformed);
    // The size limit is checked apart from the format: these bytes have no valid header either,
    // yet the answer is Unreadable and not Malformed.
    writeFile(std::string(SettingsFile::kMaxFileBytes + 1, 'x'));
    EXPECT_EQ(s.load(path_, kPass), SettingsLoad::Unreadable);
    EXPECT_EQ(s.load((dir_ / "absent.cfg").string(), kPass), SettingsLoad::Missing);
    EXPECT_EQ(s.load(dir_.string(), kPass), SettingsLoad::Unreadable);

    EXPECT_EQ(s.getText("game", "username", ""), "before");
    EXPECT_STRNE(describe(SettingsLoad::AuthFailed), describe(SettingsLoad::Missing));
}

// The header's round count is bounded by what the program writes: a file asking for more is refused before
// any key derivation, so a damaged file costs no time at start-up.
TEST_F(SettingsFileTest, KeyDerivationRoundsAreBoundedByWhatTheProgramWrites) {
    // The limit itself is still allowed, both when writing and when reading; one round more, or
    // none, is refused.
    const auto atMost = sample().toBytes(kPass, SettingsFile::kMaxKdfIterations);
    ASSERT_TRUE(atMost);
    SettingsFile s;
    EXPECT_EQ(s.loadFromBytes(*atMost, kPass), SettingsLoad::Ok);
    EXPECT_FALSE(sample().toBytes(kPass, SettingsFile::kMaxKdfIterations + 1));
    EXPECT_FALSE(sample().toBytes(kPass, 0));

    // A single round keeps this cheap; the file only serves as a valid carrier for the forged
    // counts.
    const auto good = sample().toBytes(kPass, 1);
    ASSERT_TRUE(good);
    for (const std::uint32_t rounds : {SettingsFile::kMaxKdfIterations + 1, std::uint32_t{10'000'000},
                                       std::uint32_t{0xFFFFFFFF}, std::uint32_t{0}}) {
        std::string asks = *good;
        // The count sits in bytes 5 to 8, lowest byte first: 10000000 is 0x00989680 and is stored
        // as 80 96 98 00.
        for (int i = 0; i < 4; ++i) asks[5 + i] = static_cast<char>((rounds >> (8 * i)) & 0xFF);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(s.loadFromBytes(asks, kPass), SettingsLoad::Malformed) << rounds;
        // The time limit shows that the refusal comes before the derivation: running 4294967295
        // rounds would take far longer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << rounds;
    }
    EXPECT_EQ(s.getText("game", "username", ""), "rosa");
}

TEST_F(SettingsFileTest, WritesOwnerOnlyAndAtomically) {
    ::umask(022);
    // An existing file with wider permissions shows that the result does not inherit the old
    // file's mode.
    writeFile("old contents");
    ::chmod(path_.c_str(), 0644);
    ASSERT_TRUE(sample().save(path_, kPass));
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // Only the settings file is left in the folder: the temporary file was renamed over it.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "settings.cfg");
    }
    EXPECT_EQ(entries, 1);
    // Two saves of the same contents differ (fresh salt and nonce) and both load.
    const std::string first = readFile();
    ASSERT_TRUE(sample().save(path_, kPass));
    EXPECT_NE(readFile(), first);
    SettingsFile s;
    EXPECT_EQ(s.load(path_, kPass), SettingsLoad::Ok);
}

TEST_F(SettingsFileTest, FailedWriteLeavesOldFileAndSaysWhy) {
    std::string error;
    // save does not create a missing parent folder; it already fails at the temporary file, and
    // the error text says so.
    EXPECT_FALSE(sample().save((dir_ / "missing" / "settings.cfg").string(), kPass, &error));
    EXPECT_NE(error.find("temporary"), std::string::npos) << error;

    ASSERT_TRUE(sample().save(path_, kPass));
    const std::string good = readFile();
    ::chmod(dir_.c_str(), 0500);
    // Without write permission on the folder no temporary file can be created beside the old one,
    // so the save must fail before it touches the old bytes.
    if (::access(dir_.c_str(), W_OK) != 0) {  // root may write anyway
        SettingsFile other;
        other.set("game", "username", "x");
        EXPECT_FALSE(other.save(path_, kPass, &error));
        EXPECT_EQ(readFile(), good);
    }
    ::chmod(dir_.c_str(), 0700);
}

TEST_F(SettingsFileTest, UnreadableFileIsSetAside) {
    writeFile("garbage");
    // Setting aside moves the file to the same name with .bad added, so its contents survive and
    // the path is free for a new file.
    ASSERT_TRUE(setAsideSettingsFile(path_));
    EXPECT_FALSE(fs::exists(path_));
    std::ifstream bad(path_ + ".bad");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), "garbage");
    EXPECT_FALSE(setAsideSettingsFile((dir_ / "absent.cfg").string()));
}

TEST_F(SettingsFileTest, DataFolderFollowsTheEnvironment) {
    const char* old = std::getenv("RK_DATA_HOME");
    // Copied at once, because a later setenv or unsetenv may invalidate the pointer that getenv
    // returned.
    const std::string saved = old ? old : "";
    // Neither of the two levels exists yet, so userDataDir has to create both.
    const fs::path home = dir_ / "data" / "home";
    ::setenv("RK_DATA_HOME", home.c_str(), 1);
    EXPECT_EQ(userDataDir(), home.string());
    EXPECT_TRUE(fs::is_directory(home));
    struct stat st {};
    ASSERT_EQ(::stat(home.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700);

    ::unsetenv("RK_DATA_HOME");
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
    // RK_DATA_HOME is taken as the folder itself, whereas XDG_DATA_HOME is a shared base and gets
    // a subfolder.
    EXPECT_EQ(userDataDir(), (dir_ / "xdg" / "rackavale").string());
    // A variable that was unset must be unset again; setting it to an empty string would not be
    // the same state.
    if (oldXdg) {
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    // Needs no else branch, since the variable is already unset here.
    if (old) ::setenv("RK_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace rk
