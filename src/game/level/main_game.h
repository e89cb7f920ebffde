// MainGame: the level scene the shell creates for every level played. It owns the level's state, the registries
// of live objects, the table of prepared scenes, the HUD and weapon board, the pause, help and map panels, and
// the ends of a level: completion, game over and the scoreboard tally.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/clock.h"
#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/input/input_event.h"
#include "engine/render/canvas_layer.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/machines_links.h"
#include "game/shell/carry_over_stats.h"
#include "game/level/feed.h"
#include "game/level/level_links.h"
#include "game/level/seam.h"
#include "game/level/level_lists.h"
#include "game/level/level_player.h"
#include "game/level/level_session.h"
#include "game/level/object_registry.h"
#include "game/level/prepared_scenes.h"
#include "game/level/scoreboard_tally.h"
#include "game/player/player_health.h"
#include "game/shell/press_watchers.h"

namespace rk {
class AnimatedSprite;
class Control;
class Label;
class Sprite;
class TextureProgress;
}  // namespace rk

namespace game {

// The level scene draws on a canvas layer of its own over the title screen: the world through its `GamePortal`
// viewport, and the HUD and panels over it in design pixels. Control handlers take the input event (null when
// called from code) and act on a touch or mouse press, or when the text argument is "gamepad".
class MainGame : public rk::CanvasLayer, public ClickParent, public WaitParent, public LevelMessages {
public:
    // The library supplies the prepared scenes (the program's own when null).
    explicit MainGame(const SceneLibrary* library = nullptr);

    // The level scene above `node`: its nearest MainGame ancestor, or null outside a level.
    static MainGame* above(const rk::Node& node);
    ~MainGame() override;

    // --- links (the parent shell, the network node, draws and clock); the program's by default ---
    // The root's side, the network node's level side, its side for the players, and its session (flag points,
    // reconnects): the root's unless a test set its own before the scene enters the tree; a level scene with no
    // root above it and none set refuses to start.
    void setShell(ShellLink* shell) { shell_.set(shell); }
    void setShell(std::unique_ptr<ShellLink> shell) { shell_.own(std::move(shell)); }
    void setPlayerNetwork(std::unique_ptr<PlayerNetwork> network) { playerNetwork_.own(std::move(network)); }
    void setNetwork(NetworkLink* network) { network_.set(network); }
    void setNetwork(std::unique_ptr<NetworkLink> network) { network_.own(std::move(network)); }
    void setSession(SessionLink* session) { session_.set(session); }
    void setSession(std::unique_ptr<SessionLink> session) { session_.own(std::move(session)); }
    bool hasShell() const { return shell_.filled(); }
    bool hasPlayerNetwork() const { return playerNetwork_.filled(); }
    bool hasNetwork() const { return network_.filled(); }
    bool hasSession() const { return session_.filled(); }
    // The level's one random source, which its content (units, world objects, loader, story) draws from: the one
    // a test set, else its tree's.
    void setRandom(rk::RandomSource* random) { random_ = random; }
    rk::RandomSource& random() const;
    // The clock the level reads: the one a test set, else its tree's.
    void setClock(const rk::Clock* clock) { clock_ = clock; }
    // Null only before the scene enters the tree.
    ShellLink* shell() const { return shell_.getIfFilled(); }
    PlayerNetwork& playerNetwork() const { return playerNetwork_.get(); }
    // The parts a test or the headless server may provide.
    const SeamSet& seams() const { return seams_; }
    // What the level's units ask of the players, the world, the story and the network (a test sets its own).
    EnemyLinks& enemyLinks() const { return enemyLinks_.get(); }
    MachineLinks& machineLinks() const { return machineLinks_.get(); }
    void setEnemyLinks(EnemyLinks* links) { enemyLinks_.set(links); }
    void setMachineLinks(MachineLinks* links) { machineLinks_.set(links); }
    NetworkLink& network() const { return network_.get(); }
    // The level file reader: the program's own, reading data/levels, unless a test set one before `ready()`.
    LevelLoaderLink& levelLoader() const { return levelLoader_.get(); }
    void setLevelLoader(LevelLoaderLink* loader) { levelLoader_.set(loader); }
    void setLevelLoader(std::unique_ptr<LevelLoaderLink> loader) { levelLoader_.own(std::move(loader)); }
    int connectionType() const { return network().connectionType(); }
    // A dedicated server: it runs the level and draws nothing.
    bool headless() const { return network_.filled() && network().connectionHeadless() == 1; }

    // --- set by the shell before the scene enters the tree ---
    int whatLevel = 1;
    int difficultyRating = 2;
    rk::Vec2 newDestination{};
    int statsMasksDistributed = kNoCarryOver;

    // --- state ---
    int TwoPlayerMode = 0;
    bool isMobile = false;
    bool isArcade = false;
    rk::NodeRef<LevelPlayer> playernode, playernode2;
    rk::NodeRef<Feed> feed;
    int levelCompleted = 0;
    int alreadyOnScreen = 0;
    int enteredPassword = 0;
    int enteredPasswordReal = 0;
    int totalScore = 0, totalScore1 = 0, totalScore2 = 0;
    double startTime = 0;
    int sendToWho = 0;
    rk::NodeRef<rk::Node> chatBoxOpen, newMsg;
    rk::NodeRef<rk::Node> gamepadMenu, newSS, newHS, serverHighScores;
    int heartTweenStatus = 0;
    std::optional<rk::Vec2> startPosition;
    int firstLoad = 0;
    int enemyCounter = 0;
    int serverRandom = 2;
    int difi = 0;
    rk::Vec2 aJ{};
    int c = 0;
    rk::NodeRef<rk::Node> newEnemy, newItem, newNPC, newCar, newWindow, newMovable;
    PreparedScene levelResource;
    rk::NodeRef<rk::Node> levelHandle;
    std::array<PreparedScene, 7> maxMap;  // maxMap1 to maxMap7
    std::array<rk::NodeRef<rk::Node>, 9> maxHandle{};
    int maxCurrent = 0;
    int permanentRevolution = 1;
    double legionDefaultDistance = 210, legionDistanceRate = 40, legionDistance = 210;
    int legionMode = 0;
    double legionTimer = 0, legionNextTimer = 6, legionMinimumDistance = 70;
    std::array<std::int64_t, 4> ropeHolder{-1, -1, -1, -1};  // rope1Holder to rope4Holder
    double orvantisHealth = 1;

    // Set-piece handles.
    rk::NodeRef<rk::Node> orvantis, swoop, droneQueen, vostrelTower, insideCapitolDoor;
    std::int64_t corvath = -1, vostrel = -1, vostrelTowerGate = -1, daboss = -1, daboss2 = -1;

    // Registries.
    ObjectRegistry registry;  // objIndexID, objEnemyType, objMapID
    IdList objPoliceID, objSenate, objTrees, notables, bosses, allRT, tvList;
    RouteTable paths;
    PortalTable portals;  // portals, portalids, portaltypes
    std::vector<rk::Vec2> spawnCop, spawnCopCar;
    std::vector<RespawnItem> respawnItems;

    // Prepared scenes held for this scene and the other scripts.
    const PreparedScenes& scenes() const { return scenes_; }
    const SceneLibrary& library() const { return *library_; }

    // --- scoreboard tally state ---
    std::string currentOn;
    int currentValue = 0, currentValue1 = 0, currentValue2 = 0;
    int totalLooted = 0, totalLooted1 = 0, totalLooted2 = 0;
    static constexpr int ratio = ScoreboardTally::ratio;
    const ScoreboardTally& tally() const { return tally_; }

    // --- level start ---
    // Connects the seams before the children's `ready()` (the players take their parts from them), and refuses to
    // start with one empty.
    void enterTree() override;
    void ready() override;
    void loadXML(std::string_view file, bool alsoAdd = false, bool overwrite = false);
    // The node that level objects go under.
    rk::Node2D* portal() const { return portal_; }
    LevelPlayer* player1() const { return playernode.get(); }
    LevelPlayer* player2() const { return playernode2.get(); }

    // --- widgets shared by the panels ---
    // Frees the banner message that still shows and shows `text` in its place.
    void newMessage(std::string_view text) override;
    // Moves a widget child (banner, arrow, narrator box, feed) in front of the menus and panels in draw order, so
    // that an open panel covers it.
    void keepUnderPanels(rk::Node* widget);
    void joystickShow();
    void joystickHide();
    // --- the level-2 statue's ropes ---
    // Draws free rope |which| (1 to 4) from the statue's top, or for a negative `which` (or a fallen statue) from
    // its fallen end; on another level, or with no statue, the rope is left empty.
    void doRopePoints(int which);
    // The same for clients, whatever the level; `who` (the asking replica) is not used.
    void doNetRopePoints(int which, rk::Node* who = nullptr);
    // Recounts the pull (`orvantisHealth`: 1 less one per held rope) and re-arms the free grab points at the end
    // of the frame.
    void updateOrvantis();

    // --- first-pickup hints ---
    // Shows the hint of "molotov" or "mace"; offline the game pauses until it is dismissed.
    void itemPause(std::string_view which);
    // The dismiss area's input: a touch press, or `gamepad` "gamepad", closes the hint that is up.
    void unPause(const rk::InputEvent* event, std::string_view gamepad = "");
    // The press-to-continue watcher's fresh gamepad press.
    void waitPressed() override;
    bool hintUp() const { return hintUp_; }

    // --- HUD and weapons ---
    void updateHUD();
    void updateWeaponBoard();
    void weaponShift(int dir, int whichPlayer);
    void _on_WeaponSelect_pressed(const rk::InputEvent* event);
    void _on_WeaponSelect2_pressed(const rk::InputEvent* event);
    void _on_WeaponChange_pressed(const rk::InputEvent* event);
    // The vehicle exit of player 1 or 2 (`Player::exitVehicle`).
    void _on_exitcart_pressed(const rk::InputEvent* event = nullptr, std::string_view other = "gamepad");
    void _on_exitcart2_pressed(const rk::InputEvent* event = nullptr, std::string_view other = "gamepad");
    // The label the player's `updateAmmo` writes its count into (player 1 or 2).
    rk::Label* ammoLabel(int whichPlayer) const;

    // --- pause menu, help and map ---
    void _on_pause_pressed(const rk::InputEvent* event);
    void showMenu(int releasedPressedButton = 11, int whichGamepad = 0);
    void showHelpMenu();
    void showMap();
    // The map marker's pulse, one half-beat per call.
    void swapHeart();
    // Places player 1's marker and, in capture the flag, the flag markers on the map picture.
    void updateHeartPosition();
    // Redraws the fog layer `MapMenu/map/canvas` from player 1's grid.
    void redrawFog();
    void _on_Help_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_Map_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_Viewscores_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_HelpReal_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_Quit_pressed(const rk::InputEvent* event, std::string_view other = "");
    // The help grid's cells 1 to 12 (_on_Control1_pressed to _on_Control12_pressed).
    void _on_ControlN_pressed(int page, const rk::InputEvent* event, std::string_view other = "");
    void _on_FullScreen_pressed(const rk::InputEvent* event, std::string_view other = "");
    int helpPage() const { return helpPage_; }
    // The point mouse aiming is measured from, on every local player (the shell's full-screen toggle sets it).
    void setPlayerMouseCentre(double x, double y);

    // --- completion and game over ---
    void completeLevel();
    void _on_CompleteTimer_timeout();
    // The newspaper's press (its Click watcher): 0 the space bar, else a gamepad button.
    void clickedButton(int which) override;
    bool isMobileScreen() const override { return isMobile; }
    void _on_Control_pressed(const rk::InputEvent* event, bool gamepadClicked = false);
    void _on_Resume_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_Continue_Playing(const rk::InputEvent* event, std::string_view other = "");
    void game_over();
    void titleScreen(std::string_view which);
    void _on_ReturnToTitle_pressed(const rk::InputEvent* event);
    void _on_GlobalHighScores_pressed(const rk::InputEvent* event);
    void mainScreen(int buttonpressed = 0);
    void nextMap2();

    // --- leaving online play, the closing dialogues, the boss room of level 6 and the final video ---
    // The automatic reconnect after a match, when `ReconnectTimer` expires.
    void _on_ReconnectTimer_timeout();
    void addReconnectMessage();
    // The host dropped the connection: the game pauses, the panel shows with its gamepad menu "disconnected".
    void openDisconnectedPanel();
    // The `Disconnected` panel's buttons.
    void _on_Disconnected_Reconnect(const rk::InputEvent* event, std::string_view other = "");
    void _on_Disconnect_MainMenu(const rk::InputEvent* event, std::string_view other = "");
    // The closing dialogues of level 5 (`EndControl`) and level 18 (`EndControl3`).
    void beginEndSequence();
    void beginEndSequence2();
    // Player 1 enters level 6's boss room (also the host on a client's request).
    void beginZelvik();
    // The boss-room figure (`daboss2`), if it still exists, plays "disappear" at double speed and goes 2 s later.
    void vanishBossFigure();
    // The final video of level 6: starts it, and its close control and its end.
    void startFinalVideo();
    void _on_FinalVideoClose_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_VideoPlayer_finished();

    // --- scoreboard ---
    void calculateHighScores();
    void calcOn();
    void _on_Submit_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_GlobalHS_pressed(const rk::InputEvent* event, std::string_view other = "");

    // --- chat and emoji panels (online) ---
    void _on_textemoji_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_textchat_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_to_all_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_to_all2_pressed(const rk::InputEvent* event, std::string_view other = "");
    void _on_send_text_pressed(const rk::InputEvent* event, std::string_view other = "");
    void sendEmoji(std::string_view id);

    // The menu name of the live gamepad menu ("" when none).
    std::string gamepadMenuName() const;

    // Typed access to the scene's fixed children ("HUD/pig", "complete/CompleteTimer"); a missing or other kind
    // of node logs a console line and gives null.
    template <class T = rk::CanvasItem>
    T* element(std::string_view path) const {
        auto* node = dynamic_cast<T*>(getNodeOrNull(path));
        if (!node) missingElement(path);
        return node;
    }
    rk::Timer* timer(std::string_view path) const;

protected:
    std::string_view nameHint() const override { return "MainGame"; }

private:
    void buildLayout();
    void connectControls();
    // Places the scoreboard's texts and buttons on the grid of the screen it is opened on.
    void layoutScoreboard(bool standsAlone);
    static void missingElement(std::string_view path);
    void resolveLinks();

    // Level start steps.
    void startTwoPlayers();
    void startOnlineHud();
    void startRopes();
    void startCaptureTheFlag();
    void startLevelFiles();
    void placeLevel5Comrades();
    void copyCarriedCounters();
    void placePlayers();
    void setMapPicture();
    void revealStartCells();
    void createFeed();
    rk::Node* addLevelScene(const PreparedScene& scene);
    rk::Node* createTower(rk::Vec2 at);
    void setPoliceAlert();

    // The HUD's elements, found once: the refresh runs several times a frame and looks nothing up.
    struct HudArea {
        rk::TextureProgress* health = nullptr;
        rk::AnimatedSprite *weapon = nullptr, *pig = nullptr, *pigFlash = nullptr, *exitSprite = nullptr;
        rk::Label *healthLabel = nullptr, *weaponLabel = nullptr, *ammoLabel = nullptr;
        rk::Node2D* square = nullptr;
        rk::CanvasItem *weaponChange = nullptr, *w8 = nullptr, *w15 = nullptr, *w16 = nullptr,
                       *w25 = nullptr, *gasmask = nullptr, *banners = nullptr, *anon = nullptr, *mittens = nullptr,
                       *disk = nullptr, *map = nullptr, *panel = nullptr, *death = nullptr, *exitcart = nullptr;
    };
    struct BoardIcons {
        rk::CanvasItem *w2 = nullptr, *w3 = nullptr, *w4 = nullptr, *w5 = nullptr, *w6 = nullptr,
                       *w5legion = nullptr, *w7 = nullptr, *w9 = nullptr, *w10 = nullptr, *w11 = nullptr;
    };
    void resolveHud();
    void setVehicleButton(const HudArea& hud, const LevelPlayer& p);
    void setPolicePig(const HudArea& area, const LevelPlayer& p);
    void setHealthBar(rk::TextureProgress* bar, double health, std::optional<double> maximum);
    void setWeaponArea(const HudArea& area, LevelPlayer& p, bool twoPlayers);
    void setTwoPlayerCover(const HudArea& area, const LevelPlayer& p);
    static void setShown(rk::CanvasItem* item, bool shown) {
        if (item) item->setVisible(shown);
    }
    void setShown(std::string_view path, bool shown);

    // Weapons.
    void equip(LevelPlayer& p, int code);
    void hiddenSlot(LevelPlayer& p, int& chosen);

    // Panels and menus.
    void buildChatPanels(rk::Control* emojiPanel);
    void closeChatPanel(std::string_view panel);
    void hideKeyboard();
    void setSendTo(int who);
    void openGamepadMenu(std::string_view name, bool releaseGuard = false, int whichGamepad = 0, int button = 0,
                         int isPushing = 1);
    void freeGamepadMenu();
    void freeScoreScreens(bool results = true);
    // Shows one of the help, map, scoreboard and how-to-play panels and hides the others (empty: hides all four).
    void showOnlyPanel(std::string_view panel);
    void openScoreScreen(const PreparedScene& scene, rk::NodeRef<rk::Node>& held);
    void leaveVehicle(LevelPlayer* p);
    void stopHelpAnimations();
    // Starts or stops the how-to-play panel's two animations.
    void playHowToPlay(bool on);
    void openHelpPage(int page);
    void pauseOffline();
    void unpause();
    void goToNextHalf();
    void openScoreboardAfterCompletion();
    void writeTallyTexts();
    void storeTallyResults();
    void leaveForTitle();
    SessionLink& session() const { return session_.get(); }
    void closingDialogue(std::string_view control);
    void placeStatueRope(int which, bool anyLevel);

    const SceneLibrary* library_;
    PreparedScenes scenes_;
    ScoreboardTally tally_;
    SeamSet seams_;  // before the seams it lists
    Seam<EnemyLinks> enemyLinks_{seams_, "enemy links"};
    Seam<MachineLinks> machineLinks_{seams_, "machine links"};
    Seam<LevelLoaderLink> levelLoader_{seams_, "level loader"};
    Seam<NetworkLink> network_{seams_, "network"};
    Seam<SessionLink> session_{seams_, "session"};
    Seam<ShellLink> shell_{seams_, "shell"};
    Seam<PlayerNetwork> playerNetwork_{seams_, "player network"};
    rk::RandomSource* random_ = nullptr;
    const rk::Clock* clock_ = nullptr;
    bool hintUp_ = false;
    rk::NodeRef<rk::Node> hintWatcher_;

    rk::Node2D* portal_ = nullptr;
    HudArea hudOne_, hudP1_, hudP2_;
    BoardIcons board_;
    rk::Control* boardControl_ = nullptr;
    // The health bar's fills: green, orange, red.
    std::array<rk::TextureRef, 3> healthFill_{};
    std::string gamepadMenuName_;
    int helpPage_ = 1;
};

}  // namespace game
