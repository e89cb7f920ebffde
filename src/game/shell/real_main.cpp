// The program's root node.
#include "game/shell/real_main.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/display.h"
#include "game/level/main_game.h"
#include "game/shell/audio.h"
#include "game/shell/launch_table.h"
#include "game/shell/map_rotation.h"
#include "game/shell/network.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"

namespace game {
namespace {
constexpr double kLaunchDelay = 0.15;

bool isDesktopPlatform(std::string_view name) {
    return name == "OSX" || name == "Windows" || name == "X11" || name == "WinRT";
}
}  // namespace

REALMain::REALMain(ShellSetup setup) : rk::Node("REALMain"), setup_(std::move(setup)), random_(setup_.seed) {
    isArcade = setup_.isArcade;
    configLevel.fill(true);
    soundCode_ = addChild(std::make_unique<Audio>(std::move(setup_.voices), random_));
    network_ = emplaceChild<Network>();
    startScreen_ = emplaceChild<StartScreen>();
}

REALMain::~REALMain() = default;

void REALMain::ready() {
    isMobile = !isDesktopPlatform(setup_.platformName);
    if (!isMobile || isArcade) doFullScreen();
    load_config();
    soundCode_->playSound("get_item");
    if (hasServerFlag(setup_.args)) {
        startServerRoad();
    } else {
        startSplashRoad();
    }
    if (isArcade) {
        enteredPassword = 1;
        startScreen_->showHiddenLevels();
    }
}

void REALMain::process(double dt) {
    if (launchTimer_ >= 0) {
        launchTimer_ -= dt;
        if (launchTimer_ < 0) createLevelScene();
    }
}

void REALMain::requestQuit(int code) {
    if (!quitRequested_) exitCode_ = code;
    quitRequested_ = true;
}

// ---------------------------------------------------------------- roads

void REALMain::startServerRoad() {
    serverRoad_ = true;
    difficultyRating = 2;
    serverOptions_ = parseServerOptions(setup_.args);
    whatLevel = serverOptions_.level;
    defaultTime = serverOptions_.time;
    defaultScript = serverOptions_.script;
    network_->theKey = serverOptions_.key;
    network_->connectionTimeMax = serverOptions_.rate;
    network_->connectionGameMode = serverOptions_.mode;
    network_->thePort = serverOptions_.port;
    rk::logLine(describeServerOptions(serverOptions_));

    startScreen_->stopVideo();
    network_->connectionHeadless = 1;
    if (!network_->start_server()) {
        rk::logError("Dedicated server: cannot listen on port " + std::to_string(network_->thePort));
        requestQuit(1);
        return;
    }
    loadLevelfrommap(whatLevel, 2);
}

void REALMain::startSplashRoad() { newSlideshow(1); }

void REALMain::freeSlideshow() {
    if (Slideshow* s = theSlideshow.get()) s->queueFree();
    theSlideshow.reset();
}

void REALMain::newSlideshow(int level) {
    freeSlideshow();
    auto s = std::make_unique<Slideshow>();
    s->level = level;
    theSlideshow = addChild(std::move(s));
}

// ---------------------------------------------------------------- level launch

void REALMain::loadLevelfrommap(int level, int difficulty, int skinIntro) {
    if (launchPending()) {
        rk::logLine("A level is already being launched; ignoring level " + std::to_string(level));
        return;
    }
    if (level == 6 && network_->connectionType == 0 && skinIntro == 0) {
        newSlideshow(2);
        if (rk::Node* m = gamepadMenu.get()) m->queueFree();
        gamepadMenu.reset();
        difficultyRating = difficulty;
        return;
    }
    if (newDestination == rk::Vec2{}) {
        if (rk::Node* m = gamepadMenu.get()) m->queueFree();
        gamepadMenu.reset();
    }
    startScreen_->show();
    if (std::optional<LevelMedia> media = levelMedia(level)) {
        playMusic(media->music);
        startScreen_->setPreview(media->preview);
    }
    startScreen_->setModeBadge(network_->connectionType != 0 ? network_->connectionGameMode : -1);
    startScreen_->showLoadingCard();

    launchLevel_ = level;
    launchDifficulty_ = difficulty;
    launchTimer_ = kLaunchDelay;
}

void REALMain::createLevelScene() {
    launchTimer_ = -1;
    auto g = std::make_unique<MainGame>();
    whatLevel = launchLevel_;
    g->whatLevel = launchLevel_;
    g->difficultyRating = launchDifficulty_;
    g->newDestination = newDestination;
    if (newDestination != rk::Vec2{}) g->statsMasksDistributed = kCarryOverMarker;
    newDestination = {};
    MainGame* scene = addChild(std::move(g));
    newGame = scene;
    startScreen_->hide();

    const bool online = network_->connectionType == 1 || network_->connectionType == 2;
    if (auto* b = dynamic_cast<rk::CanvasItem*>(scene->getNodeOrNull("HUD/viewscores")); b && online) b->show();
    if (auto* s = dynamic_cast<rk::CanvasItem*>(scene->getNodeOrNull("HUD/Scores"))) {
        s->setVisible(network_->connectionGameMode == 2);
    }
}

void REALMain::nextMap() {
    MapChoice c = chooseNextMap(network_->connectionType, whatLevel, network_->connectionGameMode, defaultScript,
                                random_);
    if (c.skippedTo18) rk::logLine("Skipping to level 18 instead...");
    network_->connectionGameMode = c.mode;
    if (MainGame* g = newGame.get()) g->queueFree();

    network_->replaceTransport();
    network_->connectionType = 1;
    difficultyRating = 2;
    if (!network_->start_server()) {
        rk::logError("Map change: cannot listen on port " + std::to_string(network_->thePort));
        if (network_->connectionHeadless == 1) requestQuit(1);
        return;
    }
    network_->gameComplete = 0;
    network_->timeEnd = defaultTime;
    loadLevelfrommap(c.level, 2);
}

// ---------------------------------------------------------------- title screen

void REALMain::mainScreen(int) {
    freeSlideshow();
    enteredPassword = 0;
    if (MainGame* g = newGame.get()) {
        if (rk::Node* m = g->gamepadMenu.get()) m->queueFree();
        g->gamepadMenu.reset();
    }
    startScreen_->message->hide();
    stopMusic();
    if (network_->connectionType == 1 || network_->connectionType == 2) network_->goOffline();

    showingVideo = roundDraw(random_, 1, 2);
    startScreen_->playVideo(showingVideo);

    startScreen_->difficulty->hide();
    startScreen_->levels->hide();
    startScreen_->firstmenu->show();
    startScreen_->dim->hide();
    startScreen_->loadtext->hide();
    startScreen_->show();
}

void REALMain::callLevel(int button) {
    if (button < 1 || button > 20) return;
    const int level = button == 7 ? 5 : button;
    // Every flag is set after a load; the test stays for files written by hand.
    const bool gated = button == 2 || button == 3 || button == 4 || (button >= 6 && button <= 10);
    if (gated && !configLevel[static_cast<std::size_t>(button)] && enteredPassword != 1) return;
    loadLevel(level);
}

void REALMain::loadLevel(int level) {
    whatLevel = level;
    startScreen_->levels->hide();
    startScreen_->difficulty->show();
}

void REALMain::chooseDifficulty(int rating) {
    difficultyRating = rating;
    startScreen_->stopVideo();
    if (rk::Node* m = gamepadMenu.get()) m->queueFree();
    gamepadMenu.reset();
    loadLevelfrommap(whatLevel, difficultyRating);
}

void REALMain::pressCheatCode() {
    if (enteredPassword == 0) {
        enteredPassword = 2;
    } else if (enteredPassword == 2) {
        enteredPassword = 1;
        // No row is named "getitem": the bank plays its fallback explosion, as intended.
        soundCode_->playSound("getitem");
        startScreen_->showHiddenLevels();
    }
}

void REALMain::doFullScreen() {
    rk::Display* d = setup_.display;
    if (!d) return;
    d->toggleFullscreen();
    if (MainGame* g = newGame.get()) {
        if (d->isFullscreen()) {
            g->setPlayerMouseCentre(d->windowWidth() / 2.0, d->windowHeight() / 2.0);
        } else {
            g->setPlayerMouseCentre(667, 375);
        }
    }
}

void REALMain::playMusic(const std::string& stream) {
    musicStream_ = stream;
    musicPlaying_ = true;
}

void REALMain::stopMusic() { musicPlaying_ = false; }

// ---------------------------------------------------------------- settings

void REALMain::load_config() {}
void REALMain::save_config() {}

}  // namespace game
