// The characters the shipped levels place for their fights and lines, on the real levels: Pelko's plain skin on
// level 4, the carried banners, the cop boss of the police sweep, level 13's banner drop, level 3's pirate and
// radio station, and what the level validator requires of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>
#include <string>

#include "engine/assets/data_path.h"
#include "engine/core/log.h"
#include "engine/render/animated_sprite.h"
#include "game/loader/level_check.h"
#include "game/level/chat_box.h"
#include "game/level/feed.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player_controller.h"
#include "game/world/breakables.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"
#include "real_level.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Whether the feed holds a box by `speaker` (and with `text`, when given).
bool feedHolds(const MainGame& level, std::string_view speaker, std::string_view text = {}) {
    const Feed* feed = level.feed.get();
    for (int k = 0; feed && k < Feed::kRing; ++k) {
        auto* box = dynamic_cast<const ChatBox*>(feed->entry(k));
        if (box && box->altIcon == speaker && (text.empty() || box->talkText == text)) return true;
    }
    return false;
}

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

// Level 13's forest occupation: the banner found on the road there is carried to the camp's drop and unfurled;
// walking over the drop without a banner leaves it furled.
TEST(LevelContent, LevelThirteensBannerIsCarriedToTheForestCampAndUnfurled) {
    RealLevel r(13);
    r.f.tree.frame(1.0 / 60);
    Item* banner = nullptr;
    for (Item* item : r.under<Item>()) {
        if (item->itemType == "bannerdrop") banner = item;
    }
    const std::vector<BannerDrop*> drops = r.under<BannerDrop>();
    ASSERT_TRUE(banner) << "level13.xml lays a banner";
    ASSERT_EQ(drops.size(), 1u);
    BannerDrop* drop = drops.front();
    EXPECT_EQ(drop->itemType, "nocopcity");
    EXPECT_FALSE(drop->unfurled());
    EXPECT_TRUE(drop->indicator()->visible());
    Player* p = r.player();
    const rk::Vec2 bannerAt = banner->position(), dropAt = drop->position();
    const int actions = p->statsActions;
    const auto standOn = [&](rk::Vec2 at) {
        p->setPosition(at);
        r.f.run(0.3);
        p->setPosition(at + rk::Vec2{0, 400});
        r.f.run(0.3);
    };

    standOn(dropAt);
    EXPECT_FALSE(drop->unfurled()) << "no banner carried";
    standOn(bannerAt);
    EXPECT_EQ(p->ammoBanners, 1);
    standOn(dropAt);
    EXPECT_TRUE(drop->unfurled());
    EXPECT_EQ(p->ammoBanners, 0);
    EXPECT_EQ(p->statsActions, actions + 1);
    EXPECT_FALSE(drop->indicator()->visible());
    EXPECT_TRUE(r.runUntil([&] { return drop->banner()->animation() == "wave-nocopcity"; }, 3)) << "the unfurl ends";
}

// Level 3's pirate hands over its disk with its line, and the radio station takes the disk: the station goes, the
// feed shows the pirate's cry and the TV shop's screen shows the pirate broadcast. Without the disk it is a wall.
TEST(LevelContent, LevelThreesPirateDiskGoesToTheRadioStation) {
    ScriptedController pad;  // outlives the level, whose last frames still read it
    RealLevel r(3);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    p->setController(&pad);
    const auto walkInto = [&](rk::Vec2 at, const std::function<bool()>& done) {
        p->setPosition(at - rk::Vec2{120, 0});
        pad.hold(Act::Right);
        const bool held = r.runUntil(done, 3);
        pad.hold(Act::Right, false);
        return held;
    };
    Item* pirate = nullptr;
    for (Item* item : r.under<Item>()) {
        if (item->itemType == "pirate") pirate = item;
    }
    Door* radio = nullptr;
    for (Door* d : r.under<Door>()) {
        if (d->doorType == 1) radio = d;
    }
    Window* tv = nullptr;
    for (Window* w : r.under<Window>()) {
        if (w->windowType == "LEVEL3") tv = w;
    }
    ASSERT_TRUE(pirate && radio && tv) << "level3.xml's pirate, radio station and TV shop";
    rk::NodeRef<Door> station(radio);
    const rk::Vec2 stationAt = radio->position();

    EXPECT_FALSE(walkInto(stationAt, [&] { return !station; })) << "no disk: a wall";
    ASSERT_TRUE(walkInto(pirate->position(), [&] { return feedHolds(*r.level, "pirate"); })) << "its line";
    r.f.run(1);  // the disk lands
    Item* disk = nullptr;
    for (Item* item : r.under<Item>()) {
        if (item->itemType == "disk") disk = item;
    }
    ASSERT_TRUE(disk) << "the pirate's disk";
    ASSERT_TRUE(walkInto(disk->position(), [&] { return p->hasDisk; }));
    const int actions = p->statsActions;
    ASSERT_TRUE(walkInto(stationAt, [&] { return !station; }));
    EXPECT_FALSE(p->hasDisk);
    EXPECT_EQ(p->statsActions, actions + 1);
    EXPECT_TRUE(feedHolds(*r.level, "pirate", "hack the system!!"));
    EXPECT_EQ(tv->windowType, "PIRATE");
    ASSERT_TRUE(tv->picture());
    EXPECT_EQ(tv->picture()->animation(), "PIRATE");
}

// Level 1's sign carriers drop their signs as they fall: each sign goes under the portal by a name of its own (no
// clash with the signs dropped before it) and plays its "_dead" look.
TEST(LevelContent, FallenCarriersDropTheirSignsUnderThePortalEachByItsOwnName) {
    RealLevel r(1);
    r.f.tree.frame(1.0 / 60);
    std::vector<rk::NodeRef<Enemy>> carriers;
    for (const RegistryEntry& e : r.level->registry.entries()) {
        if (Enemy* u = asEnemy(rk::instanceFromId(e.id)); u && u->holdingSign != 0) carriers.emplace_back(u);
    }
    ASSERT_GE(carriers.size(), 2u) << "level1.xml gives signs to its marchers";
    std::vector<std::string> log;
    rk::setLogSink([&](std::string_view text, bool) { log.emplace_back(text); });
    std::vector<rk::NodeRef<Sign>> signs;
    for (const auto& c : carriers) {
        signs.emplace_back(dynamic_cast<Sign*>(rk::instanceFromId(c->holdingSign)));
        for (int shot = 0; shot < 40 && c && c->deathStatus == 0; ++shot) c->gotShot("explode");
        r.f.tree.frame(1.0 / 60);
    }
    rk::setLogSink({});
    std::set<std::string> names;
    for (const auto& s : signs) {
        ASSERT_TRUE(s) << "a dropped sign stays in the level";
        EXPECT_EQ(s->parent(), r.level->portal());
        EXPECT_TRUE(s->sprite().animation().ends_with("_dead")) << s->sprite().animation();
        names.insert(std::string(s->name()));
    }
    EXPECT_EQ(names.size(), signs.size());
    for (const std::string& line : log) EXPECT_EQ(line.find("Node name clash"), std::string::npos) << line;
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
    for (int level : {2, 3, 4, 5, 8, 9, 10, 12, 13}) {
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
        {13, "level13.xml", "id=\"130054\"", "", "level13: no banner drop at the forest occupation"},
        {13, "level13.xml", "id=\"130054\"",
         "  <object type=\"BANNERDROP\" id=\"130054\" x=\"9000\" y=\"6000\" bannertype=\"nocopcity\"/>",
         "level13: no banner drop at the forest occupation"},
        {13, "level13.xml", "id=\"130053\"", "", "level13: no banner to carry to the drop"},
        {3, "level3.xml", "id=\"30076\"", "", "level3: no pirate"},
        {3, "level3.xml", "id=\"30077\"", "", "level3: no radio station"},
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
