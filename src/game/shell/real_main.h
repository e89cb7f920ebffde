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
#include "game/shell/random_source.h"
#include "game/shell/server_options.h"
#include "game/shell/sound_voices.h"

namespace rk {
class Display;
}

namespace game {

class Audio;
class MainGame;
class Network;
class Slideshow;
class StartScreen;

// What the program hands the root at start.
struct ShellSetup {
    std::vector<std::string> args;   // the command line, program name included or not
    std::string platformName = "X11";
    std::uint64_t seed = 0;          // the random generator's seed (the clock in the program)
    std::unique_ptr<SoundVoices> voices;
    std::string settingsPath;        // "" keeps no settings file
    std::string settingsPassphrase;
    bool isArcade = false;
    rk::Display* display = nullptr;  // null on the dedicated server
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

    // Settings values (indexed by level number; index 0 unused).
    std::string configUsername;
    std::string configPassword;
    std::array<bool, 11> configLevel{};  // 1 to 10
    std::array<int, 10> configLevelScore{};  // 1 to 9
    std::string previousItems;

    // Carried counters: player 1's, player 2's copies, and the cheat flag.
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
    RandomSource& random() { return random_; }
    // The game window; null on the dedicated server and in tests without one.
    rk::Display* display() const { return setup_.display; }

    // --- routines ---
    void ready() override;
    void process(double dt) override;

    void load_config();
    void save_config();

    void loadLevelfrommap(int level, int difficulty, int skinIntro = 0);
    bool launchPending() const { return launchTimer_ >= 0; }
    void nextMap();
    void mainScreen(int buttonPressed = 0);
    void doFullScreen();

    // The root's Music player.
    void playMusic(const std::string& stream);
    void stopMusic();
    const std::string& musicStream() const { return musicStream_; }
    bool musicPlaying() const { return musicPlaying_; }

    // Title screen: the level and difficulty choices.
    void callLevel(int button);  // the handlers callLevel1 to callLevel20
    void loadLevel(int level);
    void callEasy() { chooseDifficulty(1); }
    void callMedium() { chooseDifficulty(2); }
    void callHard() { chooseDifficulty(3); }
    void pressCheatCode();

    // The program ends with this code once a frame finishes (quit, or a dedicated server that cannot listen).
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }
    void requestQuit(int code);

    const ServerOptions& serverOptions() const { return serverOptions_; }
    bool serverRoad() const { return serverRoad_; }

protected:
    std::string_view nameHint() const override { return "REALMain"; }

private:
    void startServerRoad();
    void startSplashRoad();
    void chooseDifficulty(int rating);
    void createLevelScene();
    void freeSlideshow();
    void newSlideshow(int level);

    ShellSetup setup_;
    SeededRandom random_;
    ServerOptions serverOptions_;
    bool serverRoad_ = false;

    Audio* soundCode_ = nullptr;
    Network* network_ = nullptr;
    StartScreen* startScreen_ = nullptr;

    // The pending launch: seconds left, or -1 when none waits.
    double launchTimer_ = -1;
    int launchLevel_ = 0;
    int launchDifficulty_ = 0;

    std::string musicStream_;
    bool musicPlaying_ = false;

    bool quitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace game
