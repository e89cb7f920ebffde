// The root on a real scene tree: the server road, the delayed launch with its carry-over marker, map rotation,
// the title screen's choices and the return to it.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "game/shell/audio.h"
#include "game/level/main_game.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"
#include "shell_test_util.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60;

struct Shell {
    rk::SceneTree tree;
    REALMain* root = nullptr;
    FakeVoices* voices = nullptr;

    explicit Shell(std::vector<std::string> args, std::string platform = "X11") {
        ShellSetup s;
        s.args = std::move(args);
        s.platformName = std::move(platform);
        s.seed = 7;
        auto v = std::make_unique<FakeVoices>();
        voices = v.get();
        s.voices = std::move(v);
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    }
    void step(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) tree.frame(kFrame);
    }
    MainGame* level() { return root->newGame.get(); }
};

TEST(REALMain, ServerRoadLaunchesItsLevelAfterTheLoadingCard) {
    const int port = freeUdpPort();
    Shell s({"rackavale", "--server", "LEVEL=9", "MODE=2", "PORT=" + std::to_string(port), "TIME=120", "KEY=k"});
    Network& net = s.root->network();
    EXPECT_EQ(net.connectionType, 1);
    EXPECT_EQ(net.connectionHeadless, 1);
    EXPECT_EQ(net.thePort, port);
    EXPECT_TRUE(net.transport().isServer());
    EXPECT_EQ(net.transport().localPort(), port);
    EXPECT_FALSE(s.root->quitRequested());
    EXPECT_EQ(net.connectionGameMode, 2);
    EXPECT_EQ(net.theKey, "k");
    EXPECT_EQ(net.timeEnd, 120);
    EXPECT_EQ(s.root->difficultyRating, 2);
    EXPECT_EQ(s.voices->starts.at(0).stream, "Sounds/get_item.wav");
    EXPECT_EQ(s.root->musicStream(), "Music/level9.ogg");
    EXPECT_EQ(s.root->startScreen().previewPicture(), "Graphics/level9screen.png");
    EXPECT_EQ(s.root->startScreen().modeBadge(), 2);
    EXPECT_FALSE(s.level());

    s.step(0.1);
    EXPECT_FALSE(s.level());
    s.step(0.1);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->whatLevel, 9);
    EXPECT_EQ(s.level()->difficultyRating, 2);
    EXPECT_EQ(s.level()->statsMasksDistributed, kNoCarryOver);
    EXPECT_FALSE(s.root->startScreen().visible());
    EXPECT_FALSE(s.root->theSlideshow);
}

TEST(REALMain, DedicatedServerThatCannotListenQuitsWithAnError) {
    rk::EnetTransport holder{"receive"};
    ASSERT_EQ(holder.createServer(0, 1), rk::NetError::Ok);
    Shell s({"rackavale", "--server", "PORT=" + std::to_string(holder.localPort())});
    EXPECT_TRUE(s.root->quitRequested());
    EXPECT_EQ(s.root->exitCode(), 1);
    EXPECT_EQ(s.root->network().connectionType, 0);
    s.step(0.3);
    EXPECT_FALSE(s.level());
}

TEST(REALMain, CarriedDestinationMarksTheNextSceneOnly) {
    Shell s({"rackavale"});
    s.root->newDestination = {1200, 340};
    s.root->carryOverStats.statsCash = 55;
    s.root->loadLevelfrommap(5, 3);
    s.step(0.2);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->statsMasksDistributed, kCarryOverMarker);
    EXPECT_EQ(s.level()->newDestination, (rk::Vec2{1200, 340}));
    EXPECT_EQ(s.root->newDestination, rk::Vec2{});
    EXPECT_EQ(s.root->carryOverStats.statsCash, 55);
    EXPECT_EQ(s.root->startScreen().previewPicture(), "Graphics/level4screen.png");
    EXPECT_EQ(s.root->startScreen().modeBadge(), -1);

    s.level()->queueFree();
    s.root->loadLevelfrommap(18, 1);
    s.step(0.2);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->statsMasksDistributed, kNoCarryOver);
    EXPECT_EQ(s.root->musicStream(), "Music/level17.ogg");
}

TEST(REALMain, SecondLaunchWhileOneIsPendingIsIgnored) {
    Shell s({"rackavale"});
    s.root->loadLevelfrommap(3, 2);
    s.step(0.05);
    s.root->loadLevelfrommap(8, 2);
    s.step(0.3);
    int scenes = 0;
    for (std::size_t i = 0; i < s.root->childCount(); ++i) scenes += dynamic_cast<MainGame*>(s.root->child(i)) ? 1 : 0;
    EXPECT_EQ(scenes, 1);
    EXPECT_EQ(s.level()->whatLevel, 3);
    EXPECT_EQ(s.root->whatLevel, 3);
}

TEST(REALMain, LevelSixOfflineShowsTheStoryFirstOnlineItDoesNot) {
    Shell s({"rackavale"});
    s.step(Slideshow::kStandInSeconds + 0.1);  // the intro ends on the title screen
    EXPECT_FALSE(s.root->theSlideshow);
    s.root->callLevel(6);
    s.root->callHard();
    EXPECT_EQ(s.root->difficultyRating, 3);
    ASSERT_TRUE(s.root->theSlideshow);
    EXPECT_EQ(s.root->theSlideshow->level, 2);
    s.step(0.5);
    EXPECT_FALSE(s.level());
    s.root->theSlideshow->skip();
    s.step(0.2);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->whatLevel, 6);
    EXPECT_EQ(s.level()->difficultyRating, 3);

    Shell online({"rackavale", "--server", "LEVEL=6", "PORT=" + std::to_string(freeUdpPort())});
    online.step(0.2);
    ASSERT_TRUE(online.level());
    EXPECT_EQ(online.level()->whatLevel, 6);
}

TEST(REALMain, MatchEndRotatesTheMapAndRestartsTheHost) {
    const int port = freeUdpPort();
    Shell s({"rackavale", "--server", "LEVEL=17", "TIME=3", "SCRIPT=1", "PORT=" + std::to_string(port)});
    s.step(0.2);
    ASSERT_TRUE(s.level());
    const std::uint64_t first = s.level()->instanceId();
    s.step(3.0 + 10.0 + 0.2);
    ASSERT_TRUE(s.level());
    EXPECT_NE(s.level()->instanceId(), first);
    EXPECT_EQ(s.level()->whatLevel, 18);
    EXPECT_EQ(s.root->network().connectionType, 1);
    EXPECT_EQ(s.root->network().timeEnd, 3);
    EXPECT_EQ(s.root->network().gameComplete, 0);
    EXPECT_EQ(s.root->network().transport().localPort(), port);

    s.root->nextMap();
    s.step(0.2);
    EXPECT_EQ(s.level()->whatLevel, 18);  // script 1: the same level again
}

TEST(REALMain, TitleChoicesLevelSevenCheatCodeAndReturn) {
    Shell s({"rackavale"});
    s.step(Slideshow::kStandInSeconds + 0.1);
    StartScreen& screen = s.root->startScreen();
    EXPECT_TRUE(screen.firstmenu->visible());
    EXPECT_NE(screen.video(), 0);

    s.root->callLevel(7);
    EXPECT_EQ(s.root->whatLevel, 5);
    EXPECT_TRUE(screen.difficulty->visible());
    EXPECT_FALSE(screen.levels->visible());

    s.voices->finishAll();
    std::size_t before = s.voices->starts.size();
    s.root->pressCheatCode();
    EXPECT_FALSE(screen.hiddenLevelsShown());
    s.root->pressCheatCode();
    EXPECT_TRUE(screen.hiddenLevelsShown());
    EXPECT_EQ(s.root->enteredPassword, 1);
    ASSERT_EQ(s.voices->starts.size(), before + 1);
    EXPECT_EQ(s.voices->starts.back().stream, "Sounds/explosion1.wav");
    s.root->pressCheatCode();
    EXPECT_EQ(s.voices->starts.size(), before + 1);

    s.root->callMedium();
    s.step(0.2);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->whatLevel, 5);
    EXPECT_EQ(screen.video(), 0);
    s.level()->mainScreen();
    s.step(kFrame);
    EXPECT_FALSE(s.level());
    EXPECT_TRUE(screen.visible());
    EXPECT_TRUE(screen.firstmenu->visible());
    EXPECT_TRUE(screen.hiddenLevelsShown());
    EXPECT_EQ(s.root->enteredPassword, 0);
    EXPECT_FALSE(s.root->musicPlaying());
}

TEST(REALMain, ReturningFromAnOnlineGameGoesOffline) {
    Shell s({"rackavale"});
    s.root->network().connectionGameMode = 3;
    s.root->network().thePort = freeUdpPort();
    ASSERT_TRUE(s.root->network().start_server());
    s.root->mainScreen();
    EXPECT_EQ(s.root->network().connectionType, 0);
    EXPECT_EQ(s.root->network().connectionGameMode, 0);
    EXPECT_FALSE(s.root->network().transport().isOpen());
}

TEST(REALMain, MobilePlatformsAreNotDesktop) {
    for (const char* p : {"OSX", "Windows", "X11", "WinRT"}) EXPECT_FALSE(Shell({"x"}, p).root->isMobile) << p;
    for (const char* p : {"Android", "iOS", "x11", ""}) EXPECT_TRUE(Shell({"x"}, p).root->isMobile) << p;
}

}  // namespace
}  // namespace game
