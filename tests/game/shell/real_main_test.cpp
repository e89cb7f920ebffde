// The root on a real scene tree: the server road, the splash chain, the delayed launch with its carry-over
// marker, map rotation, the title screen driven by clicks and keys, and the return to it.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/display.h"
#include "engine/ui/label.h"
#include "engine/video/video_player.h"
#include "game/shell/audio.h"
#include "game/level/main_game.h"
#include "game/shell/menu_button.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"
#include "shell_test_util.h"

namespace game {
namespace {

// Drives the game's root node frame by frame on a real scene tree and checks what each road leads
// to. A Shell owns the tree, hands the root its setup and feeds it injected clicks and keys, while
// step() moves game time on in fixed frames, so a wait of some seconds costs no real time.
// Launches are delayed, so the tests ask for a level, step past the delay and then look at
// level(). The set-up of pads or a display has to come before start(), because the root reads them
// as it enters the tree.
constexpr double kFrame = 1.0 / 60;

struct Shell {
    rk::SceneTree tree;
    REALMain* root = nullptr;

    // Enters the root at once, so whatever the root does on entering the tree has already happened
    // when the constructor returns and can be checked before the first frame.
    explicit Shell(std::vector<std::string> args, std::string platform = "X11") {
        ShellSetup s;
        s.args = std::move(args);
        s.platformName = std::move(platform);
        s.keepWindowed = true;
        start(std::move(s));
    }
    // Made without a root, so that the test can plug in pads or a display first.
    Shell() = default;
    // The fixed seed makes the random choices repeat from run to run. The tree owns the node;
    // `root` is a plain pointer that lives as long as `tree`.
    void start(ShellSetup s) {
        s.seed = 7;
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    }
    // Runs whole frames. The 1e-9 absorbs rounding in the sum, so step(0.1) gives 6 frames and not
    // 7, and step(kFrame) gives exactly one.
    void step(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) tree.frame(kFrame);
    }
    // Null until the delayed launch has built the scene, and null again once that scene is freed,
    // so tests assert it before use.
    MainGame* level() { return root->newGame.get(); }
    rk::InputService& input() { return rk::InputService::of(tree); }
    // A left click at the centre of `c`, over two frames.
    void click(rk::Control* c) {
        // A failed ASSERT here leaves just this helper; the calling test carries on with its next
        // line.
        ASSERT_TRUE(c);
        const rk::Vec2 at = c->globalRect().center();
        // Press and release go into separate frames, so that the tree processes the button as down
        // before it comes up.
        input().injectMouseButton(rk::kMouseLeft, true, at);
        step(kFrame);
        input().injectMouseButton(rk::kMouseLeft, false, at);
        step(kFrame);
    }
    void key(std::int32_t k) {
        input().injectKey(k, true);
        step(kFrame);
        input().injectKey(k, false);
        step(kFrame);
    }
    // From start to the title screen: the splash chain and the intro.
    void toTitle() {
        // Two splashes of 1.0 s and 0.6 s each make 3.2 s; the extra 0.1 s lets the intro come up
        // before it is asserted.
        step(1.0 + 0.6 + 1.0 + 0.6 + 0.1);
        ASSERT_TRUE(root->theSlideshow);
        // A press on the show skips it.
        click(root->theSlideshow.get());
        ASSERT_FALSE(root->theSlideshow);
    }
    // Matches by prefix, because a sound may be one of several numbered files: "Sounds/explosion"
    // also finds "Sounds/explosion1.wav".
    bool playing(std::string_view prefix) {
        for (auto* p : root->soundCode().theBus()) {
            if (p->playing() && p->stream().name().starts_with(prefix)) return true;
        }
        return false;
    }
    // Gives empty text for an idle player, so a comparison with a file name fails instead of
    // matching a sound that has already ended.
    std::string soundOn(int player) {
        auto* p = root->soundCode().theBus()[static_cast<std::size_t>(player)];
        return p->playing() ? p->stream().name() : std::string();
    }
};

TEST(REALMain, ServerRoadLaunchesItsLevelAfterTheLoadingCard) {
    const int port = freeUdpPort();
    Shell s({"rackavale", "--server", "LEVEL=9", "MODE=2", "PORT=" + std::to_string(port), "TIME=60", "KEY=k"});
    Network& net = s.root->network();
    // No frame has run yet: the host, the music and the loading card are all in place as soon as
    // the root has entered the tree.
    EXPECT_EQ(net.connectionType, 1);
    EXPECT_EQ(net.connectionHeadless, 1);
    EXPECT_EQ(net.thePort, port);
    EXPECT_TRUE(net.transport().isServer());
    EXPECT_EQ(net.transport().localPort(), port);
    EXPECT_FALSE(s.tree.quitRequested());
    EXPECT_EQ(net.connectionGameMode, 2);
    EXPECT_EQ(net.theKey, "k");
    EXPECT_EQ(net.timeEnd, 60);  // a 60 s match stays 60 s
    EXPECT_EQ(s.root->difficultyRating, 2);
    EXPECT_EQ(s.soundOn(0), "Sounds/get_item.wav");
    EXPECT_EQ(s.root->music().stream().name(), "Music/level9.ogg");
    EXPECT_TRUE(s.root->music().playing());
    EXPECT_EQ(s.root->startScreen().previewPicture(), "Graphics/level9screen.png");
    EXPECT_EQ(s.root->startScreen().modeBadge(), 2);
    EXPECT_FALSE(s.root->splash().visible());
    EXPECT_FALSE(s.level());

    // The launch delay lies between the two steps: after 0.1 s there is still no level, after 0.2
    // s there is. Other tests step 0.2 s for the same reason.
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

TEST(REALMain, DedicatedServerAcceptsAClientOverLoopback) {
    const int port = freeUdpPort();
    Shell s({"rackavale", "--server", "LEVEL=1", "PORT=" + std::to_string(port)});
    rk::EnetTransport client(Network::kCalls);
    bool joined = false;
    client.connectedToServer().connect(nullptr, [&] { joined = true; });
    client.setCompression(true);  // the host compresses; both ends must agree
    ASSERT_EQ(client.createClient("127.0.0.1", static_cast<std::uint16_t>(port)), rk::NetError::Ok);
    // Both ends need a turn in each round, the host through its frame and the client through
    // poll(). Packets travel in real time, so the sleep gives them time to arrive; 500 rounds of 2
    // ms wait at least a second before giving up.
    for (int i = 0; i < 500 && !joined; ++i) {
        s.step(kFrame);
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(joined);
    s.step(0.2);
    EXPECT_TRUE(s.level());
    EXPECT_NE(client.uniqueId(), 0);
}

TEST(REALMain, DedicatedServerThatCannotListenQuitsWithAnError) {
    rk::EnetTransport holder{"receive"};
    // Port 0 lets the system pick a free port. The holder stays open to the end of the test, so
    // the root's attempt to listen on the same port must fail.
    ASSERT_EQ(holder.createServer(0, 1), rk::NetError::Ok);
    Shell s({"rackavale", "--server", "PORT=" + std::to_string(holder.localPort())});
    EXPECT_TRUE(s.tree.quitRequested());
    EXPECT_EQ(s.tree.exitCode(), 1);
    EXPECT_EQ(s.root->network().connectionType, 0);
    // Goes past the launch delay to prove that no level was left pending by the failed start.
    s.step(0.3);
    EXPECT_FALSE(s.level());
}

TEST(REALMain, SplashChainAndItsSkips) {
    Shell s({"rackavale"});
    EXPECT_EQ(s.soundOn(0), "Sounds/get_item.wav");
    s.step(0.5);
    EXPECT_EQ(s.root->startScreen().levelButton(20)->modulate(), (rk::Color{0.5, 4, 0.5, 1}));
    // Brings the total to 1.65 s: the first splash's 1.0 s and 0.6 s, plus 0.05 s into the second
    // one. The 0.5 s already run is taken off.
    s.step(1.0 + 0.6 + 0.05 - 0.5);
    EXPECT_TRUE(s.root->PREsplash().visible());
    EXPECT_TRUE(s.playing("Sounds/explosion"));  // "explode" as the second splash comes up
    s.step(1.0 + 0.6);
    EXPECT_TRUE(s.root->theSlideshow);
    EXPECT_FALSE(s.root->splash().visible());
    EXPECT_FALSE(s.root->black().visible());

    // Three inputs: the first jumps to the second splash, each further one makes a new intro.
    Shell skip({"rackavale"});
    skip.step(0.2);
    // Mouse motion alone counts as input on the first splash; no button is needed.
    skip.input().injectMouseMotion({400, 300});
    skip.step(kFrame);
    EXPECT_EQ(skip.root->startingUp, 1);
    EXPECT_TRUE(skip.root->PREsplash().visible());
    EXPECT_FALSE(skip.root->theSlideshow);
    skip.click(&skip.root->secondSplashControl());
    ASSERT_TRUE(skip.root->theSlideshow);
    // Shows are told apart by instance id, since a new node could be given the address of the
    // freed one.
    const std::uint64_t first = skip.root->theSlideshow->instanceId();
    EXPECT_FALSE(skip.root->PREsplash().visible());
    EXPECT_EQ(skip.root->theSlideshow->level, 1);
    skip.root->splashInput();
    skip.step(kFrame);
    ASSERT_TRUE(skip.root->theSlideshow);
    EXPECT_NE(skip.root->theSlideshow->instanceId(), first);
}

TEST(REALMain, TitleByMouseLevelSevenCheatCodeAndReturn) {
    Shell s({"rackavale"});
    s.toTitle();
    StartScreen& screen = s.root->startScreen();
    EXPECT_TRUE(screen.firstmenu->visible());
    EXPECT_NE(screen.video(), 0);
    EXPECT_TRUE(screen.titleVideo()->isPlaying());

    s.click(screen.button("singleplayer"));
    EXPECT_TRUE(screen.levels->visible());
    EXPECT_EQ(s.root->TwoPlayerMode, 0);
    EXPECT_FALSE(screen.levelButton(8)->visible());

    // A missing node or one of another type gives null here, which click() reports as a failure.
    auto* cheat = dynamic_cast<rk::Control*>(screen.levels->findChild("cheatcode"));
    s.click(cheat);
    // The code takes two clicks. The first moves enteredPassword to 2 with the levels still
    // hidden; the second opens them and sets it back to 1. A third click leaves it at 1, so the
    // count does not start over.
    EXPECT_EQ(s.root->enteredPassword, 2);
    EXPECT_FALSE(screen.hiddenLevelsShown());
    s.click(cheat);
    EXPECT_TRUE(screen.hiddenLevelsShown());
    EXPECT_TRUE(screen.levelButton(10)->visible());
    EXPECT_EQ(s.root->enteredPassword, 1);
    EXPECT_EQ(s.soundOn(0), "Sounds/explosion1.wav");  // "getitem" is no code: the fallback plays
    s.click(cheat);
    EXPECT_EQ(s.root->enteredPassword, 1);

    s.click(screen.levelButton(7));
    // The button's number is not the level's number: button 7 starts level 5. Check whatLevel, not
    // the button, when changing the grid.
    EXPECT_EQ(s.root->whatLevel, 5);
    EXPECT_TRUE(screen.difficulty->visible());
    EXPECT_FALSE(screen.levels->visible());

    s.click(screen.button("medium"));
    EXPECT_EQ(s.root->difficultyRating, 2);
    // Choosing the difficulty commits the launch, so the title video is already off before the
    // level exists.
    EXPECT_EQ(screen.video(), 0);
    s.step(0.2);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->whatLevel, 5);
    EXPECT_EQ(s.root->music().stream().name(), "Music/level5.ogg");

    s.level()->mainScreen();
    // The level leaves the tree during the next frame, so the return is checked after one step.
    s.step(kFrame);
    EXPECT_FALSE(s.level());
    EXPECT_TRUE(screen.visible());
    EXPECT_TRUE(screen.firstmenu->visible());
    // The opened levels survive the trip through a game, while the click count goes back to 0.
    EXPECT_TRUE(screen.hiddenLevelsShown());
    EXPECT_EQ(s.root->enteredPassword, 0);
    EXPECT_FALSE(s.root->music().playing());
    EXPECT_TRUE(screen.titleVideo()->isPlaying());
}

TEST(REALMain, TitleByKeyboard) {
    Shell s({"rackavale"});
    s.toTitle();
    StartScreen& screen = s.root->startScreen();
    s.key(SDLK_DOWN);  // singleplayer -> twoplayer
    s.key(SDLK_RETURN);
    EXPECT_EQ(s.root->TwoPlayerMode, 2);
    ASSERT_TRUE(screen.levels->visible());
    EXPECT_TRUE(screen.button("TwoPlayerKey")->visible());
    s.key(SDLK_RIGHT);  // level1 -> level2
    s.key(SDLK_RIGHT);  // -> level3
    s.key(SDLK_SPACE);
    EXPECT_EQ(s.root->whatLevel, 3);
    ASSERT_TRUE(screen.difficulty->visible());
    // The difficulty menu opens with the focus on medium, so one step to the right is enough for
    // hard, rating 3.
    s.key(SDLK_RIGHT);  // medium -> hard
    s.key(SDLK_RETURN);
    EXPECT_EQ(s.root->difficultyRating, 3);
    s.step(0.2);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->whatLevel, 3);
    EXPECT_EQ(s.level()->difficultyRating, 3);
}

TEST(REALMain, CarriedDestinationMarksTheNextSceneOnly) {
    Shell s({"rackavale"});
    // A destination other than zero is what makes the next launch a carried one. It goes to the
    // scene along with the marker.
    s.root->newDestination = {1200, 340};
    s.root->carryOverStats.statsCash = 55;
    s.root->loadLevelfrommap(5, 3);
    s.step(0.2);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->statsMasksDistributed, kCarryOverMarker);
    EXPECT_EQ(s.level()->newDestination, (rk::Vec2{1200, 340}));
    // The root gives up the destination once it is used, while the carried stats stay. Without
    // this reset the second launch below would be marked as carried too.
    EXPECT_EQ(s.root->newDestination, rk::Vec2{});
    EXPECT_EQ(s.root->carryOverStats.statsCash, 55);
    // Pictures and music do not follow the level number throughout: level 5 shows picture 4, and
    // level 18 further down plays track 17, whereas level 9 uses 9 for both.
    EXPECT_EQ(s.root->startScreen().previewPicture(), "Graphics/level4screen.png");
    EXPECT_EQ(s.root->startScreen().modeBadge(), -1);

    // The old scene is only queued for freeing, and the new launch is asked for before any frame
    // runs. The delay leaves time for the old one to go first.
    s.level()->queueFree();
    s.root->loadLevelfrommap(18, 1);
    s.step(0.2);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->statsMasksDistributed, kNoCarryOver);
    EXPECT_EQ(s.root->music().stream().name(), "Music/level17.ogg");
}

TEST(REALMain, SecondLaunchWhileOneIsPendingIsIgnored) {
    Shell s({"rackavale"});
    s.root->loadLevelfrommap(3, 2);
    // Three frames are less than the launch delay, so the first launch is still pending when the
    // second is asked for.
    s.step(0.05);
    s.root->loadLevelfrommap(8, 2);
    s.step(0.3);
    int scenes = 0;
    // Counts the scenes among the root's children, because newGame can point to just one and would
    // hide a second.
    for (std::size_t i = 0; i < s.root->childCount(); ++i) scenes += dynamic_cast<MainGame*>(s.root->child(i)) ? 1 : 0;
    EXPECT_EQ(scenes, 1);
    EXPECT_EQ(s.level()->whatLevel, 3);
    // The ignored call must not touch the root's own level number either, or it would disagree
    // with the running scene.
    EXPECT_EQ(s.root->whatLevel, 3);
}

TEST(REALMain, LevelSixOfflineShowsTheStoryFirstOnlineItDoesNot) {
    Shell s({"rackavale"});
    s.toTitle();
    s.root->callLevel(6);
    s.root->callHard();
    EXPECT_EQ(s.root->difficultyRating, 3);
    ASSERT_TRUE(s.root->theSlideshow);
    EXPECT_EQ(s.root->theSlideshow->level, 2);
    // Well past the 0.2 s that a plain launch needs, so the level is really waiting for the show
    // to end.
    s.step(0.5);
    EXPECT_FALSE(s.level());
    s.root->theSlideshow->loadlevel();
    s.step(0.2);
    ASSERT_TRUE(s.level());
    EXPECT_EQ(s.level()->whatLevel, 6);
    // The difficulty was chosen before the show and has to last through it to the launch.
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
    // The 3 s match, the 10 s wait after its end and the 0.2 s launch delay.
    s.step(3.0 + 10.0 + 0.2);
    ASSERT_TRUE(s.level());
    // Another id proves that a new scene was built and the old one not just renumbered. The checks
    // below want the host open on the same port, with the match time still at 3.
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

TEST(REALMain, ReturningFromAnOnlineGameGoesOffline) {
    Shell s({"rackavale"});
    s.root->network().connectionGameMode = 3;
    s.root->network().thePort = freeUdpPort();
    // Opens a real host without starting a level, so the return is tested on the network state
    // alone.
    ASSERT_TRUE(s.root->network().start_server());
    s.root->mainScreen();
    EXPECT_EQ(s.root->network().connectionType, 0);
    EXPECT_EQ(s.root->network().connectionGameMode, 0);
    EXPECT_FALSE(s.root->network().transport().isOpen());
}

TEST(REALMain, CabinetJoysticksPreferPortZero) {
    struct Case {
        const char* pad0;
        const char* pad1;
        int p1, p2;
    };
    const char* cab = "P1 Joystick left side k";
    // The -1 stands for no cabinet stick found. With the stick on port 1 only, player one gets
    // port 1 and player two the remaining port 0; with sticks on both, port 0 wins.
    for (const Case& c : {Case{cab, cab, 0, 1}, Case{"Pad", cab, 1, 0}, Case{cab, "Pad", 0, 1}, Case{"Pad", "Pad", -1, -1}}) {
        Shell s;
        s.input().injectPadAdded(c.pad0);
        s.input().injectPadAdded(c.pad1);
        // One frame lets the input service take in the pads before the root enters and reads their
        // names.
        s.step(kFrame);
        ShellSetup setup;
        setup.keepWindowed = true;
        s.start(std::move(setup));
        EXPECT_EQ(s.root->realP1, c.p1) << c.pad0 << " / " << c.pad1;
        EXPECT_EQ(s.root->realP2, c.p2);
    }
    // A single pad is not enough, even with the cabinet's name: player one stays at -1.
    Shell one;
    one.input().injectPadAdded(cab);
    one.step(kFrame);
    one.start({});
    EXPECT_EQ(one.root->realP1, -1);
}

TEST(REALMain, FullscreenToggleResetsTheMouseCentre) {
    // Declared before the Shell, so it is destroyed after it; the root holds a plain pointer to
    // the display.
    auto display = rk::Display::create({rk::DisplayBackend::Null, "t", 1600, 900});
    Shell s;
    ShellSetup setup;
    setup.display = display.get();
    s.start(std::move(setup));
    EXPECT_TRUE(display->isFullscreen());  // a desktop starts fullscreen
    s.key(SDLK_F11);
    EXPECT_FALSE(display->isFullscreen());
    s.root->loadLevelfrommap(2, 1);
    s.step(0.2);
    ASSERT_TRUE(s.level());
    s.key(SDLK_F11);
    ASSERT_TRUE(s.level()->player1());
    // Fullscreen takes the display's 1600 by 900, whose half is 800 by 450. Going back to the
    // window must set the centre again, or aiming would use the middle of the old size.
    EXPECT_DOUBLE_EQ(s.level()->player1()->mouseCenterX, 800);
    EXPECT_DOUBLE_EQ(s.level()->player1()->mouseCenterY, 450);
    s.key(SDLK_F11);
    EXPECT_DOUBLE_EQ(s.level()->player1()->mouseCenterX, 667);
    EXPECT_DOUBLE_EQ(s.level()->player1()->mouseCenterY, 375);
}

TEST(REALMain, TitleVideosTakeTurns) {
    Shell s({"rackavale"});
    s.toTitle();
    // The first video may be either one, so the expectations are worked out from it. 3 - first
    // swaps the two numbers: 1 gives 2 and 2 gives 1.
    const int first = s.root->showingVideo;
    rk::VideoPlayer* v = s.root->startScreen().titleVideo();
    EXPECT_EQ(v->stream(), first == 1 ? "Videos/intro1.ogv" : "Videos/intro2.ogv");
    // Runs just past the video's end. The same player then goes on with the other stream, so `v`
    // stays valid.
    s.step(v->length() + 0.1);
    EXPECT_EQ(s.root->showingVideo, 3 - first);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_EQ(v->stream(), first == 1 ? "Videos/intro2.ogv" : "Videos/intro1.ogv");
}

TEST(REALMain, MobileHidesQuitAndTwoPlayers) {
    // Each Shell here is a temporary that is gone at the end of its statement, so the platforms do
    // not share a tree.
    for (const char* p : {"OSX", "Windows", "X11", "WinRT"}) EXPECT_FALSE(Shell({"x"}, p).root->isMobile) << p;
    Shell phone({"x"}, "Android");
    EXPECT_TRUE(phone.root->isMobile);
    StartScreen& screen = phone.root->startScreen();
    EXPECT_FALSE(screen.button("quit")->visible());
    EXPECT_FALSE(screen.button("twoplayer")->visible());
    // The remaining buttons stand 87 apart, with no gap where the hidden two-player button was.
    EXPECT_DOUBLE_EQ(screen.button("playonline")->position().y, 87);
    EXPECT_DOUBLE_EQ(screen.button("About")->position().y, 174);
}

}  // namespace
}  // namespace game
