// The program's root node.
#include "game/shell/real_main.h"

#include <filesystem>

#include "engine/assets/texture.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/input/input_service.h"
#include "engine/io/settings_file.h"
#include "engine/render/display.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "engine/video/video_player.h"
#include "game/level/main_game.h"
#include "game/net/lobby_shell.h"
#include "game/shell/audio.h"
#include "game/shell/gamepad_menu.h"
#include "game/shell/launch_table.h"
#include "game/shell/map_rotation.h"
#include "game/shell/menu_button.h"
#include "game/shell/network.h"
#include "game/shell/platform.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"

namespace game {
namespace {
// Roots the shell and carries the program from start-up to title screen, into levels and back.
// ready picks one of two roads: a dedicated server that launches a level at once, or splash
// pictures chained by tween callbacks that end in a slideshow. A launch goes through
// loadLevelfrommap, which shows the loading card and starts a timer; its timeout builds the scene
// in createLevelScene. The launch fields carry the request across that wait. mainScreen clears up
// whatever was showing, and nextMap moves a host on after a match.
constexpr double kLaunchDelay = 0.15;
constexpr std::string_view kCabinetJoystick = "P1 Joystick left side k";
constexpr std::string_view kSection = "game";

// The settings keys for level 3 are "level3" and, from scoreKey, "level3score". Renaming either
// loses the values already stored.
std::string levelKey(int n) { return "level" + std::to_string(n); }
std::string scoreKey(int n) { return "level" + std::to_string(n) + "score"; }

rk::TextureRect* splashPicture(rk::Node& parent, std::string_view name, std::string_view picture) {
    auto* t = parent.emplaceChild<rk::TextureRect>(name);
    t->setTexture(rk::loadTexture(picture));
    t->setExpand(true);
    t->setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    // The pictures let the mouse through, so that the splash controls receive the input.
    t->setMouseFilter(rk::MouseFilter::Ignore);
    return t;
}
}  // namespace

REALMain::REALMain(ShellSetup setup) : rk::Node("REALMain"), setup_(std::move(setup)) {
    isArcade = setup_.isArcade;
    configLevel.fill(true);
    soundCode_ = emplaceChild<Audio>();
    network_ = emplaceChild<Network>();
    installOnlineServices(*this);
    music_ = emplaceChild<rk::AudioStreamPlayer>("Music");
    startScreen_ = emplaceChild<StartScreen>();
    // Added after the start screen and before the splash, so it covers the title while the
    // pictures fade in and out.
    auto* black = emplaceChild<rk::ColorRect>("black");
    black->setColor(rk::Color::black());
    black->setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    black->setMouseFilter(rk::MouseFilter::Ignore);
    black_ = black;
    splash_ = splashPicture(*this, "splash", "Graphics/splash.png");
    // Any input on the first splash skips it; a press on the second (drawn over it while it shows) skips that.
    splashControl_ = emplaceChild<rk::Control>("splashControl");
    splashControl_->setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    splashControl_->setFocusMode(rk::FocusMode::Click);
    splashControl_->guiInput.connect(this, "splashInput", [this](const rk::InputEvent&) { splashInput(); });
    PREsplash_ = splashPicture(*this, "PREsplash", "Graphics/presplash.png");
    PREsplash_->hide();
    secondSplashControl_ = PREsplash_->emplaceChild<rk::Control>("control");
    secondSplashControl_->setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    secondSplashControl_->pressed.connect(this, "secondSplashPressed",
                                          [this](const rk::InputEvent*) { secondSplashPressed(); });
    splashTween_ = emplaceChild<rk::Tween>("SplashTween");
    splashTween2_ = emplaceChild<rk::Tween>("SplashTween2");
    // The launch wait goes on while the game is paused, as a level scene may ask for the next one from a pause.
    launchTimer_ = emplaceChild<rk::Timer>("LaunchTimer");
    // One timeout per start; a repeating timer would go on building level scenes.
    launchTimer_->setOneShot(true);
    launchTimer_->setPauseMode(rk::PauseMode::Process);
    launchTimer_->timeout.connect(this, "createLevelScene", [this] { createLevelScene(); });
    startScreen_->titleVideo()->finished.connect(this, "onTitleVideoFinished", [this] { onTitleVideoFinished(); });
    startScreen_->wire(*this);
}

REALMain::~REALMain() = default;

void REALMain::ready() {
    isMobile = !isDesktopPlatform(setup_.platformName);
    // An arcade machine goes full screen even where the platform name counts as mobile, and
    // keepWindowed overrules both. doFullScreen is a toggle, so it is called once.
    if ((!isMobile || isArcade) && !setup_.keepWindowed) doFullScreen();
    detectCabinetJoysticks();
    // Seeded before either road starts, as both the title video and the map rotation draw from
    // this source.
    tree()->seedRandom(setup_.seed);
    load_config();
    soundCode_->playSound("get_item");
    if (isMobile) startScreen_->hideDesktopButtons();
    if (hasServerFlag(setup_.args)) {
        startServerRoad();
    } else {
        startSplashRoad();
    }
    if (isArcade) {
        // 1 is the value callLevel accepts in place of an open level flag.
        enteredPassword = 1;
        startScreen_->showHiddenLevels();
    }
}

void REALMain::process(double) {
    if (rk::InputService::of(*tree()).isActionJustPressed("toggle_fullscreen")) doFullScreen();
}

void REALMain::requestQuit(int code) {
    if (tree()) tree()->quit(code);
}

void REALMain::detectCabinetJoysticks() {
    const rk::InputService& input = rk::InputService::of(*tree());
    // With a single pad there is nothing to tell apart, and the player order stays as it was.
    if (input.padCount() <= 1) return;
    if (input.padName(1) == kCabinetJoystick) {
        realP1 = 1;
        realP2 = 0;
        rk::logLine("Detected real P1 joystick is on port 1");
    }
    // Tested last, so if both pads carry the cabinet's name, port 0 becomes player 1.
    if (input.padName(0) == kCabinetJoystick) {
        realP1 = 0;
        realP2 = 1;
        rk::logLine("Detected real P1 joystick is on port 0");
    }
}

// ---------------------------------------------------------------- roads

void REALMain::startServerRoad() {
    serverRoad_ = true;
    difficultyRating = 2;
    // The options must be in place before start_server below, which reads the port and sets the
    // match clock from defaultTime. The mode stays as set because no transport is open yet.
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
    stopSplashTweens();
    black_->hide();
    splash_->hide();
    hideSplashControls();
    // Marks a process without a player at the screen; nextMap ends such a process when the port
    // cannot be reopened.
    network_->connectionHeadless = 1;
    if (!network_->start_server()) {
        rk::logError("Dedicated server: cannot listen on port " + std::to_string(network_->thePort));
        // A server that cannot listen has nothing to do, so the program ends with exit code 1.
        requestQuit(1);
        return;
    }
    loadLevelfrommap(whatLevel, 2);
}

void REALMain::startSplashRoad() {
    splashControl_->grabFocus();
    // The picture starts fully transparent, so it does not flash up before the tween's first step.
    splash_->setModulate({1, 1, 1, 0});
    splashTween_->interpolateAlpha(splash_, 0, 1, 0.4, rk::Transition::Linear, rk::Ease::InOut);
    // The fade takes 0.4 s and the callback comes at 1.0 s, so the picture stands for 0.6 s. The
    // fade-out that follows has its callback at 0.6 s, leaving 0.2 s of black. Both pictures use
    // these times, so the untouched chain lasts 1.0 + 0.6 + 1.0 + 0.6 = 3.2 s.
    splashTween_->interpolateCallback(this, 1.0, "doneSplashTweenFirst", [this] { doneSplashTweenFirst(); });
    splashTween_->start();
    // The highlight of button 20 runs in a tween of its own, which stopSplashTweens ends together
    // with the splash chain.
    if (rk::CanvasItem* b = startScreen_->levelButton(20)) {
        splashTween2_->interpolateModulate(b, rk::Color::white(), {0.5, 4, 0.5, 1}, 0.4, rk::Transition::Linear,
                                           rk::Ease::InOut);
        splashTween2_->start();
    }
}

void REALMain::stopSplashTweens() {
    splashTween_->stopAll();
    splashTween2_->stopAll();
}

void REALMain::doneSplashTweenFirst() {
    splashTween_->interpolateAlpha(splash_, 1, 0, 0.4, rk::Transition::Linear, rk::Ease::InOut);
    splashTween_->interpolateCallback(this, 0.6, "doneSplashTweenPRE", [this] { doneSplashTweenPRE(); });
    splashTween_->start();
}

void REALMain::doneSplashTweenPRE() {
    PREsplash_->show();
    soundCode_->playSound("explode");
    // The picture is shown first but made transparent in the same call, so it fades in from
    // nothing.
    PREsplash_->setModulate({1, 1, 1, 0});
    splashTween_->interpolateAlpha(PREsplash_, 0, 1, 0.4, rk::Transition::Linear, rk::Ease::InOut);
    splashTween_->interpolateCallback(this, 1.0, "PREdoneSplashTweenFirst", [this] { PREdoneSplashTweenFirst(); });
    splashTween_->start();
}

void REALMain::PREdoneSplashTweenFirst() {
    stopSplashTweens();
    splashTween_->interpolateAlpha(PREsplash_, 1, 0, 0.4, rk::Transition::Linear, rk::Ease::InOut);
    splashTween_->interpolateCallback(this, 0.6, "doneSplashTween", [this] { doneSplashTween(); });
    splashTween_->start();
}

void REALMain::doneSplashTween() {
    black_->hide();
    splash_->hide();
    PREsplash_->hide();
    hideSplashControls();
    newSlideshow(1);
}

void REALMain::splashInput() {
    // Input that still arrives after the control was hidden is dropped, or it would open the
    // slideshow over the title.
    if (!splashControl_->visible()) return;
    // The pending callbacks must go first; left running, they would carry on the old chain beside
    // the new one.
    stopSplashTweens();
    splash_->hide();
    PREsplash_->hide();
    // startingUp separates the two skips: the first input jumps to the second picture, a later one
    // goes to the slideshow.
    if (startingUp == 0) {
        startingUp = 1;
        doneSplashTweenPRE();
        return;
    }
    black_->hide();
    newSlideshow(1);
}

void REALMain::secondSplashPressed() {
    splashTween_->stopAll();
    black_->hide();
    splash_->hide();
    PREsplash_->hide();
    newSlideshow(1);
}

void REALMain::hideSplashControls() {
    splashControl_->hide();
    // A hidden control is made to give up the focus as well, so keys no longer go to the splash.
    splashControl_->releaseFocus();
}

void REALMain::freeSlideshow() {
    if (Slideshow* s = theSlideshow.get()) s->queueFree();
    // The reference is dropped at once, so a second call does not queue the same node again.
    theSlideshow.reset();
}

void REALMain::newSlideshow(int level) {
    freeSlideshow();
    auto s = std::make_unique<Slideshow>();
    // Set before addChild, so the slideshow knows its level when it enters the tree.
    s->level = level;
    theSlideshow = addChild(std::move(s));
}

void REALMain::freeGamepadMenu() {
    if (rk::Node* m = gamepadMenu.get()) m->queueFree();
    gamepadMenu.reset();
}

// ---------------------------------------------------------------- level launch

void REALMain::loadLevelfrommap(int level, int difficulty, int skinIntro) {
    // A second request during the wait would overwrite the stored level and restart the timer, so
    // the first one wins.
    if (launchPending_) {
        rk::logLine("A level is already being launched; ignoring level " + std::to_string(level));
        return;
    }
    // Offline, level 6 is preceded by slideshow 2 and nothing is launched yet. A nonzero skinIntro
    // goes past this branch to the real launch. Online play has no such stop.
    if (level == 6 && network_->connectionType == 0 && skinIntro == 0) {
        newSlideshow(2);
        freeGamepadMenu();
        difficultyRating = difficulty;
        return;
    }
    // The zero vector means no destination. When a level hands over a destination for the next
    // one, the gamepad menu is left in place.
    if (newDestination == rk::Vec2{}) freeGamepadMenu();
    startScreen_->show();
    if (std::optional<LevelMedia> media = levelMedia(level)) {
        playMusic(media->music);
        startScreen_->setPreview(media->preview);
    }
    // Offline passes -1, since 0 is itself a valid mode.
    startScreen_->setModeBadge(network_->connectionType != 0 ? network_->connectionGameMode : -1);
    startScreen_->showLoadingCard();

    launchPending_ = true;
    // The request is kept apart from whatLevel, which goes on naming the old level until the scene
    // is built.
    launchLevel_ = level;
    launchDifficulty_ = difficulty;
    // The tree keeps running during the wait, so the loading card can be drawn before the scene is
    // built in one go.
    launchTimer_->start(kLaunchDelay);
}

void REALMain::createLevelScene() {
    // Cleared before the scene exists, so a launch requested while it enters the tree is not
    // refused.
    launchPending_ = false;
    auto g = std::make_unique<MainGame>();
    whatLevel = launchLevel_;
    // The scene's settings must be complete before addChild, because entering the tree lets it
    // start using them.
    g->whatLevel = launchLevel_;
    g->difficultyRating = launchDifficulty_;
    g->newDestination = newDestination;
    // A destination marks a move between levels, so the new scene is told to take over the carried
    // stats.
    if (newDestination != rk::Vec2{}) g->statsMasksDistributed = kCarryOverMarker;
    // A destination serves one launch; left set, the next ordinary launch would start there too.
    newDestination = {};
    MainGame* scene = addChild(std::move(g));
    newGame = scene;
    startScreen_->hide();

    const bool online = network_->connectionType == 1 || network_->connectionType == 2;
    // The lookups go by path and the casts give null when the HUD lacks the node, in which case
    // nothing is shown.
    if (auto* b = dynamic_cast<rk::CanvasItem*>(scene->getNodeOrNull("HUD/viewscores")); b && online) b->show();
    if (auto* s = dynamic_cast<rk::CanvasItem*>(scene->getNodeOrNull("HUD/Scores"))) {
        // Mode 2 is capture the flag, the one mode that shows this node.
        s->setVisible(network_->connectionGameMode == 2);
    }
}

void REALMain::nextMap() {
    // The choice is made while connectionType and whatLevel still describe the finished match, as
    // the step from 17 to 18 depends on both.
    MapChoice c = chooseNextMap(network_->connectionType, whatLevel, network_->connectionGameMode, defaultScript,
                                rk::randomOf(*this));
    if (c.skippedTo18) rk::logLine("Skipping to level 18 instead...");
    network_->connectionGameMode = c.mode;
    if (MainGame* g = newGame.get()) g->queueFree();

    network_->connectionType = 1;
    // Closing the old transport here gives the port back and leaves start_server with a closed
    // one. If it found an open one, it would reset the mode just chosen to 0.
    network_->replaceTransport();
    difficultyRating = 2;
    if (!network_->start_server()) {
        rk::logError("Map change: cannot listen on port " + std::to_string(network_->thePort));
        // A dedicated server ends here with code 1, while a host with a screen stays running.
        if (network_->connectionHeadless == 1) requestQuit(1);
        return;
    }
    // The finished match left gameComplete at 1 and its clock run down; both are reset before the
    // next level loads.
    network_->gameComplete = 0;
    network_->timeEnd = defaultTime;
    loadLevelfrommap(c.level, 2);
}

// ---------------------------------------------------------------- title screen

void REALMain::mainScreen(int) {
    // The title can be reached from the splash, a slideshow or a level, so whatever each of them
    // may have left is cleared before the menu is shown.
    freeSlideshow();
    stopSplashTweens();
    black_->hide();
    PREsplash_->hide();
    hideSplashControls();
    enteredPassword = 0;
    // Only the level's own gamepad menu is removed here; the scene node itself is left alone.
    if (MainGame* g = newGame.get()) {
        if (rk::Node* m = g->gamepadMenu.get()) m->queueFree();
        g->gamepadMenu.reset();
    }
    startScreen_->message->hide();
    stopMusic();
    // goOffline replaces the transport and clears the mode, so it runs only when there is a
    // connection to end.
    if (network_->connectionType == 1 || network_->connectionType == 2) network_->goOffline();

    // Picks video 1 or 2 to begin with; onTitleVideoFinished then alternates between them.
    showingVideo = static_cast<int>(rk::roundDraw(rk::randomOf(*this), 1, 2));
    startScreen_->playVideo(showingVideo);

    startScreen_->difficulty->hide();
    startScreen_->levels->hide();
    startScreen_->aboutmenu->hide();
    startScreen_->firstmenu->show();
    startScreen_->dim->hide();
    startScreen_->loadtext->hide();
    startScreen_->preview->hide();
    startScreen_->show();
    startScreen_->focusFirst(startScreen_->firstmenu);
    freeGamepadMenu();
    auto menu = std::make_unique<GamepadMenu>();
    // The menu is told which page it serves before it enters the tree.
    menu->which = "first";
    menu->isPushing = 1;
    gamepadMenu = addChild(std::move(menu));
}

void REALMain::onTitleVideoFinished() {
    showingVideo = showingVideo == 1 ? 2 : 1;
    startScreen_->playVideo(showingVideo);
}

void REALMain::_on_singleplayer_pressed() {
    TwoPlayerMode = 0;
    startScreen_->firstmenu->hide();
    startScreen_->showLevels(false);
    switchGamepadMenu(gamepadMenu.get(), "mainmenu");
}

void REALMain::_on_twoplayer_pressed() {
    TwoPlayerMode = 2;
    startScreen_->firstmenu->hide();
    startScreen_->showLevels(true);
    switchGamepadMenu(gamepadMenu.get(), "mainmenu");
}

void REALMain::_on_playonline_pressed() {
    // The lobby takes the place of the title menu, so the gamepad menu is removed instead of being
    // switched to another page.
    freeGamepadMenu();
    TwoPlayerMode = 0;
    startScreen_->firstmenu->hide();
    openLobby(*this);
}

void REALMain::_on_About_pressed() {
    startScreen_->firstmenu->hide();
    startScreen_->aboutmenu->show();
    startScreen_->focusFirst(startScreen_->aboutmenu);
    switchGamepadMenu(gamepadMenu.get(), "mainmenu_about");
}

void REALMain::_on_AboutReturn_pressed() {
    startScreen_->firstmenu->show();
    startScreen_->aboutmenu->hide();
    startScreen_->focusFirst(startScreen_->firstmenu);
    switchGamepadMenu(gamepadMenu.get(), "first");
}

void REALMain::_on_quit_pressed() { requestQuit(0); }

void REALMain::callLevel(int button) {
    // The range check also guards the array index used below.
    if (button < 1 || button > 20) return;
    // Button 7 opens level 5, yet the gate below looks up flag 7, because it goes by button and
    // not by level.
    const int level = button == 7 ? 5 : button;
    // Every flag is set after a load; the test stays for the flags other screens clear.
    const bool gated = button == 2 || button == 3 || button == 4 || (button >= 6 && button <= 10);
    if (gated && !configLevel[static_cast<std::size_t>(button)] && enteredPassword != 1) return;
    loadLevel(level);
}

void REALMain::loadLevel(int level) {
    // Only notes the choice and asks for a difficulty; chooseDifficulty reads whatLevel back for
    // the launch.
    whatLevel = level;
    startScreen_->levels->hide();
    startScreen_->difficulty->show();
    startScreen_->focusDifficulty(1);
    switchGamepadMenu(gamepadMenu.get(), "difficulty", 1, 0);
}

void REALMain::chooseDifficulty(int rating) {
    difficultyRating = rating;
    startScreen_->stopVideo();
    // The menu goes before the launch, so it takes no more presses while the level loads.
    freeGamepadMenu();
    loadLevelfrommap(whatLevel, difficultyRating);
}

void REALMain::pressCheatCode() {
    // Two presses are needed: the first takes 0 to 2, the second 2 to 1, which unlocks. Further
    // presses change nothing until mainScreen sets 0 again.
    if (enteredPassword == 0) {
        enteredPassword = 2;
    } else if (enteredPassword == 2) {
        enteredPassword = 1;
        // No row is named "getitem": the bank plays its fallback explosion, as intended.
        soundCode_->playSound("getitem");
        startScreen_->showHiddenLevels();
    }
}

void REALMain::_on_Host_pressed() {
    if (!network_->start_server()) startScreen_->showMessage("Cannot host on port " + std::to_string(network_->thePort));
}

void REALMain::_on_JoinShowIP_pressed() { startScreen_->JoinIP->show(); }

void REALMain::_on_Join_pressed() {
    if (!network_->start_client(startScreen_->joinAddress())) startScreen_->showMessage("Cannot join that address");
}

void REALMain::_on_JoinServer_pressed() {
    if (!network_->start_client(network_->defaultServerHost)) startScreen_->showMessage("Cannot reach the game server");
}

void REALMain::playMusic(const std::string& stream) {
    music_->setStream(std::string_view(stream));
    music_->play();
}

void REALMain::stopMusic() { music_->stop(); }

const std::string& REALMain::musicStream() const { return music_->stream().name(); }

void REALMain::doFullScreen() {
    rk::Display* d = setup_.display;
    // Without a display the call does nothing.
    if (!d) return;
    d->toggleFullscreen();
    // The aiming centre has to follow the window: a 1920 by 1080 full screen gives (960, 540), and
    // windowed play returns to the fixed pair.
    if (MainGame* g = newGame.get()) {
        if (d->isFullscreen()) {
            g->setPlayerMouseCentre(d->windowWidth() / 2.0, d->windowHeight() / 2.0);
        } else {
            g->setPlayerMouseCentre(667, 375);
        }
    }
}

// ---------------------------------------------------------------- settings

std::string settingsFilePath() {
    const std::string dir = rk::userDataDir();
    if (dir.empty()) {
        rk::logLine("No user data folder; settings are not kept");
        // load_config and save_config take an empty path to mean that nothing is stored.
        return {};
    }
    return (std::filesystem::path(dir) / "settings.cfg").string();
}

void REALMain::load_config() {
    const std::string& path = setup_.settingsPath;
    if (path.empty()) return;
    rk::SettingsFile file;
    const rk::SettingsLoad result = file.load(path, setup_.settingsPassphrase);
    // Any failed load falls back to defaults and writes a new file. A missing file is the ordinary
    // first start, so it is neither logged nor set aside.
    if (result != rk::SettingsLoad::Ok) {
        configUsername.clear();
        configPassword.clear();
        configLevel.fill(true);
        configLevelScore.fill(0);
        previousItems.clear();
        if (result != rk::SettingsLoad::Missing) {
            // The unreadable file is kept beside the fresh one rather than lost.
            const bool kept = rk::setAsideSettingsFile(path);
            rk::logLine(std::string("Settings file unreadable (") + rk::describe(result) + ")" +
                        (kept ? "; kept as settings.cfg.bad" : "; no copy could be kept"));
        }
        // Must come after the old file has been set aside, since it writes to the same path.
        save_config();
        return;
    }
    configUsername = file.getText(kSection, "username", "");
    configPassword = file.getText(kSection, "password", "");
    // Only levels 1 to 9 are stored; the flags past 9 keep the value the constructor gave them.
    for (int n = 1; n <= 9; ++n) {
        const auto i = static_cast<std::size_t>(n);
        // The stored flag is read but every level opens after a load.
        (void)file.getBool(kSection, levelKey(n), true);
        configLevel[i] = true;
        configLevelScore[i] = static_cast<int>(file.getInt(kSection, scoreKey(n), 0));
    }
    previousItems = file.getText(kSection, "previousItems", "");
}

void REALMain::save_config() {
    const std::string& path = setup_.settingsPath;
    if (path.empty()) return;
    // The file is built from nothing on each save, so a key that load_config reads must also be
    // set here or its value is lost.
    rk::SettingsFile file;
    file.set(kSection, "username", configUsername);
    file.set(kSection, "password", configPassword);
    for (int n = 1; n <= 9; ++n) {
        // As a Value: a plain bool would pick the whole-number overload.
        file.set(kSection, levelKey(n), rk::SettingsFile::Value{configLevel[static_cast<std::size_t>(n)]});
    }
    for (int n = 1; n <= 9; ++n) file.set(kSection, scoreKey(n), configLevelScore[static_cast<std::size_t>(n)]);
    file.set(kSection, "previousItems", previousItems);
    std::string error;
    // A failed write is only logged; the values stay in memory and the game goes on.
    if (!file.save(path, setup_.settingsPassphrase, &error)) rk::logLine("Settings file not written: " + error);
}

}  // namespace game
