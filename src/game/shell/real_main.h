// REALMain: the program's root node: start-up, the server and splash roads, level launch, map rotation, the
// settings values and the carried counters.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/node_ref.h"
#include "game/shell/carry_over_stats.h"
#include "game/shell/server_options.h"
#include "game/shell/silent_voices.h"

namespace rk {
class AudioStreamPlayer;
class CanvasItem;
class Control;
class Display;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class Audio;
class MainGame;
class Network;
class Slideshow;
class StartScreen;

// "settings.cfg" in the user's data folder ($RK_DATA_HOME when set); "" with a console line when there is none.
std::string settingsFilePath();

// What the program hands the root at start.
struct ShellSetup {
    std::vector<std::string> args;  // the command line, program name included or not
    std::string platformName = "X11";
    std::uint64_t seed = 0;  // the random generator's seed (the clock in the program)
    std::string settingsPath;  // "" keeps no settings file
    std::string settingsPassphrase;
    bool isArcade = false;
    bool keepWindowed = false;        // no fullscreen at start (tests, screenshots)
    rk::Display* display = nullptr;  // null on the dedicated server
    std::unique_ptr<SoundVoices> voices;  // unused (see silent_voices.h)
};

class REALMain : public rk::Node {
public:
    explicit REALMain(ShellSetup setup);
    ~REALMain() override;

    // --- fields other scripts read and write ---
    bool isMobile = false;
    bool isArcade = false;
    int realP1 = -1;
    int realP2 = -1;
    int whatLevel = 0;
    int difficultyRating = 0;
    int TwoPlayerMode = 0;
    int defaultTime = 300;
    int defaultScript = 1;
    rk::Vec2 newDestination{};
    int enteredPassword = 0;
    int startingUp = 0;
    int showingVideo = 1;

    // Settings values, indexed by level number (index 0 unused): configLevel1 to configLevel10 and
    // configLevel1Score to configLevel9Score.
    std::string configUsername;
    std::string configPassword;
    std::array<bool, 11> configLevel{};
    std::array<int, 10> configLevelScore{};
    std::string previousItems;

    // Carried counters: player 1's, player 2's copies (the fields ending in 2), and the cheat flag.
    CarryOverStats carryOverStats;
    CarryOverStats carryOverStats2;
    int enteredPasswordReal = 0;

    rk::NodeRef<MainGame> newGame;
    rk::NodeRef<rk::Node> gamepadMenu;
    rk::NodeRef<Slideshow> theSlideshow;
    rk::NodeRef<rk::Node> servers;

    // --- children ---
    Audio& soundCode() const { return *soundCode_; }
    Network& network() const { return *network_; }
    StartScreen& startScreen() const { return *startScreen_; }
    rk::AudioStreamPlayer& music() const { return *music_; }
    rk::CanvasItem& splash() const { return *splash_; }
    rk::CanvasItem& PREsplash() const { return *PREsplash_; }
    rk::CanvasItem& black() const { return *black_; }
    rk::Control& splashControl() const { return *splashControl_; }
    rk::Control& secondSplashControl() const { return *secondSplashControl_; }
    // The game window; null on the dedicated server and in tests without one.
    rk::Display* display() const { return setup_.display; }

    // --- routines ---
    void ready() override;
    void process(double dt) override;

    void load_config();
    void save_config();

    void loadLevelfrommap(int level, int difficulty, int skinIntro = 0);
    bool launchPending() const { return launchPending_; }
    void nextMap();
    void mainScreen(int buttonPressed = 0);
    void doFullScreen();
    // Puts `stream` on the Music player and plays it; stops it.
    void playMusic(const std::string& stream);
    void stopMusic();
    // The Music player's track ("" when none was set).
    const std::string& musicStream() const;

    // Splash chain (tween callbacks) and its skip handlers.
    void doneSplashTweenFirst();
    void doneSplashTweenPRE();
    void PREdoneSplashTweenFirst();
    void doneSplashTween();
    void splashInput();
    void secondSplashPressed();

    // Title screen: the first menu, the level and difficulty choices, the online buttons.
    void _on_singleplayer_pressed();
    void _on_twoplayer_pressed();
    void _on_playonline_pressed();
    void _on_About_pressed();
    void _on_AboutReturn_pressed();
    void _on_quit_pressed();
    void callLevel(int button);  // the handlers callLevel1 to callLevel20
    void loadLevel(int level);
    void callEasy() { chooseDifficulty(1); }
    void callMedium() { chooseDifficulty(2); }
    void callHard() { chooseDifficulty(3); }
    void pressCheatCode();
    void _on_Host_pressed();
    void _on_JoinShowIP_pressed();
    void _on_Join_pressed();
    void _on_JoinServer_pressed();

    // Ends the program with `code` once the frame finishes (quit, or a dedicated server that cannot listen).
    void requestQuit(int code);

    const ServerOptions& serverOptions() const { return serverOptions_; }
    bool serverRoad() const { return serverRoad_; }
    const ShellSetup& setup() const { return setup_; }

protected:
    std::string_view nameHint() const override { return "REALMain"; }

private:
    void detectCabinetJoysticks();
    void startServerRoad();
    void startSplashRoad();
    void stopSplashTweens();
    void chooseDifficulty(int rating);
    void createLevelScene();
    void freeSlideshow();
    void newSlideshow(int level);
    void freeGamepadMenu();
    void hideSplashControls();
    void onTitleVideoFinished();

    ShellSetup setup_;
    ServerOptions serverOptions_;
    bool serverRoad_ = false;

    Audio* soundCode_ = nullptr;
    Network* network_ = nullptr;
    StartScreen* startScreen_ = nullptr;
    rk::AudioStreamPlayer* music_ = nullptr;
    rk::CanvasItem* black_ = nullptr;
    rk::CanvasItem* splash_ = nullptr;
    rk::CanvasItem* PREsplash_ = nullptr;
    rk::Control* splashControl_ = nullptr;
    rk::Control* secondSplashControl_ = nullptr;
    rk::Tween* splashTween_ = nullptr;
    rk::Tween* splashTween2_ = nullptr;
    rk::Timer* launchTimer_ = nullptr;

    bool launchPending_ = false;
    int launchLevel_ = 0;
    int launchDifficulty_ = 0;
};

}  // namespace game
