// LevelStory: the level scripting's routines of player 1, kept in one node under the level scene: the trigger
// pass, the story slots, police heat, story beats and narrator chat, the level timer, door transitions,
// cut-scenes, the zap and enemy clearing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/node.h"
#include "engine/core/node_ref.h"
#include "game/story/story_links.h"
#include "game/story/story_rules.h"

namespace rk {
class CanvasItem;
class Node2D;
class RandomSource;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class MainGame;
class Player;
class ShellLink;
class LevelPlayerStory;
struct MapRow;  // levels 8, 11 and 13

class LevelStory : public rk::Node {
public:
    explicit LevelStory(MainGame& level);
    ~LevelStory() override;

    // The story of `level`: its child "LevelStory", made on first use.
    static LevelStory& of(MainGame& level);
    static LevelStory* find(const MainGame& level);

    MainGame& level() const { return *level_; }
    // The set pieces that door events start; null runs the story's own (SequenceScenes).
    void setScenes(StoryScenes* scenes) { scenes_ = scenes; }
    // Online play: the set pieces, and the full final fight of level 18, as the host runs them for a client.
    StoryScenes& setPieces() { return scenes(); }
    void hostFinalFight() { finalFight(true, true); }
    // Player 1 or 2 of the level, null when absent.
    StoryPlayer* player(int which);

    // Player 1 enters the level: the intro texts, the police timer and the level timers that start with the
    // level (for a player that does not start its own).
    void enterLevel();
    void startPoliceTimer();
    // An intro text routine (`level1textbox`, `level14textbox2`, ...): its chat box, and level 1's cut-scene.
    void levelTextbox(std::string_view routine);

    // --- the trigger pass ---
    // Once per frame for each local player (`doLevelTriggers`).
    void doLevelTriggers(StoryPlayer& runner, double delta);
    double connectionLevelTimer(int whichPlayer) const;

    // --- story state: player 1's slots 0 to 47 ---
    // A slot out of range reads 0 and is not written, with a console line.
    int storySlot(int k);
    void setStorySlot(int k, int value);
    // The join answer "st": every slot as its decimal text, joined by ",".
    std::string storyText();
    // Reads "st" on a client: piece i sets slot i; at most 48 pieces; a malformed piece leaves its slot.
    void applyStoryText(std::string_view st);

    // --- police heat ---
    // A crime at `thePos` (player 1's position when absent) turns the police near it against player 1.
    void illegal(std::optional<rk::Vec2> thePos = std::nullopt);
    void _on_PigTimer_timeout();
    // The heat rises one step (0 to 1, 1 to 3, 2 to 4); the host reports a change; the police timer restarts.
    void raisePoliceStatus(bool restartTimer = true);
    // The level-1 alarm: the story bystander was recruited next to `crimeAt`.
    void levelOneAlarm(rk::Vec2 crimeAt);
    int policeStatusCounter = 0;
    rk::NodeRef<rk::Node> spawnedCopCar;
    // Player 1's police timer, or the story's own while player 1 has none.
    rk::Timer& PigTimer();

    // --- story beats and narrator chat ---
    void chatBox(std::string_view whatToSay, int who = 1);
    void doStory(int which);
    // Player 1 met a level-1 nurse (or a client reported it): `storyMode1` 1 and beat 0.
    void startNurseStory();
    // Called by the level scene at completion; nothing happens.
    void doStoryBox(std::string_view whatStory, int level) {
        (void)whatStory;
        (void)level;
    }
    int storyMode1 = 0;

    // --- the level timer ---
    // Starts (or restarts) `LevelTimer`, which repeats with the period of its last start.
    void startLevelTimer(double seconds);
    void _on_LevelTimer_timeout();
    // Player 1's `LevelTimer`, or the story's own while player 1 has none.
    rk::Timer& LevelTimer();

    // --- doors (the players run the touch and the fade) ---
    // The events of a destination once the screen is black: whether the player then moves to it.
    enum class Arrival : std::uint8_t { Move, Stay, LevelEnded };
    Arrival destinationEvents(StoryPlayer& p, rk::Vec2 destination);
    // A local player's door fade is running: it owns the black overlay.
    bool doorFadeRunning() const;
    // Comrades within 300 px of the player land within `size` of `destination`.
    void moveComrades(StoryPlayer& p, rk::Vec2 destination, double size);

    // The Dark-boss throne scene (a set piece of its own Part).
    void startDarkCorvath() { scenes().startDarkCorvath(); }

    // --- cut-scenes, zap and clearing ---
    void doCutScene(std::string_view which, rk::Vec2 where = {});
    void cutSceneReturn();
    void cutSceneEnd();
    // Frees every hostile (types above 0 and peace patrols) but those of type `exceptions`.
    void deleteAllEnemies(int exceptions = -1000);
    void startZap();
    void endZap();
    std::string lastCutScene;
    rk::Vec2 oldPosition;
    double camSpeed = kCutSceneSwing;
    double returnSpeed = 0;

    // `isOnScreen` for this machine's local players.
    bool isOnScreen(rk::Vec2 pos);

    // --- the capitol floods ---
    // One tick of the zombie flood (`insideCongressDoor`): out of the inner door on level 5 (the roof once
    // slot 12 is 1), out of the White House gate on level 4; other levels hand it to the enemies' side.
    void insideCongressDoor();

    // --- level 4's stages ---
    // Removes every hostile object of stage `whatStage` (1 to 4) wherever it stands; the host announces each.
    void deleteFromStage(int whatStage);
    // The host's stage of player record `k` (1 to 4; 1 before the record's first pass).
    int recordStage(std::size_t k) const;
    static constexpr std::size_t kMaxStageRecords = 17;  // the host's own record and sixteen clients

    // --- levels 7 and 9: the laser-tag and colosseum waves (arena_waves.cpp) ---
    // One laser-tag wave: a random one of the three wave files, offline or on a host with player records.
    void doLaserTagSpawn();
    // The next colosseum wave; the eleventh tick stops the level timer.
    void doRome();
    int romeCounter = 0;
    // --- levels 6 and 15: the fire walls, the highway chase and the level-6 sequences ---
    // (level6_story.cpp, fire_wall.cpp, highway_chase.cpp, story_scenes.cpp)
    void startGolfScene();
    void continueGolfScene();
    // The end of the tower collapse, 5 s after it began.
    void vostreltower_dead();
    void beginVostrelTower();
    void vostrelRoom();
    void startRocketDoor();
    void beginSpaceship();
    void startRoof();
    void doDisk();
    // Moves `runner`'s fire pool: the wall behind the player, or the street fires after the tower fell.
    void doFires(Player& runner);
    void spawnBikeBomberZombies();
    void spawnTruckLeft();
    // Level 15: the next map chunk joins the road ahead.
    void placeNextChunk();

    // --- timed waves (levels 10 and 14; timed_waves.cpp) ---
    // The host gate of the wave routines: a host waits until a second player has joined (a headless one for
    // any player); offline it is always open.
    bool waveGateOpen();
    // A wave's stage file through the level loader (not on a client); with `alsoAdd` a host announces what it
    // creates.
    void loadWave(std::string_view file, bool alsoAdd, bool overwrite = false);
    // Level 10's wave index: player 1's `fireX`, or the story's own while player 1 has none.
    double& fireX();
    // `doLevel10`: velk, liberals, zombies, liberals, cops, one wave per tick, then again.
    void doLevel10();
    // `doLevel14`: thirteen stages by slot 2, each after 30 s (60 s after the twelfth), then again.
    void doLevel14();
    // --- levels 18, 19 and 20: the timed waves (level18_story.cpp, final_waves.cpp) ---
    // Level 18's comrades pouring in, one tick of player 1's `LevelTimer`.
    void spawnAntifa18();
    // One wave of level 19 (a random stage file every 55 s until the final scene) and of level 20 (a cycle).
    void doLevel19();
    void doLevel20();

    // --- levels 8, 11 and 13, the open maps (open_map_triggers.cpp, liberal_march.cpp, nuke_countdown.cpp) ---
    // Level 8's march: one `LevelTimer` tick (nothing on a client).
    void spawnLiberals();
    // Level 13's waves: one `LevelTimer` tick, a random front's stage file.
    void doLevel13();
    // The nuke countdown of level 13 in cooperative play, on player 1's `Timer13`.
    void _on_Timer13_timeout();
    // A client takes the host's count (the event "dl" 10), bounded to -7 to 120.
    void clientStartTimer13(int lll = 120);
    void startNuke();
    void endNuke();
    void endNuke2();
    rk::Timer& Timer13();
    // The HUD text of the countdown: minutes, ":" and two digits of seconds.
    static std::string countdownText(int n);
    // Level 11's pending completion timer (the third story handle), null when none.
    rk::Node* holdOutTimer();

protected:
    std::string_view nameHint() const override { return "LevelStory"; }

private:
    int role() const;
    bool offline() const { return role() == 0; }
    bool host() const { return role() == 1; }
    bool client() const { return role() == 2; }
    ShellLink* shell() const;
    StoryNetwork* storyNetwork() const;
    StoryScenes& scenes();
    rk::RandomSource& random() const;
    void sendEvent(const nlohmann::ordered_json& event);
    void sendRequest(const nlohmann::ordered_json& request);
    void playSound(std::string_view code);
    void loadStage(std::string_view file);
    void refreshHud();
    bool hintSeen(std::string_view key);
    StoryPlayer* playerOf(rk::Node* node, int slot);

    // Trigger pass.
    void runZoneRows(StoryPlayer& runner, bool onClock);
    void runRows(std::span<const ZoneRow> rows, StoryPlayer& runner, bool onClock);
    void fireZoneRow(const ZoneRow& row);
    void coolLaserMeter(StoryPlayer& runner, double delta);

    // Level 4: the stages, the capitol march, the zombie town and the wave timer (level4_story.cpp).
    void levelFourTriggers(StoryPlayer& runner, bool onClock);
    void levelFourStagesOffline(StoryPlayer& runner);
    void levelFourStagesHost();
    void capitolMarch();
    // Level 5: the inner door, the two wings (level5_story.cpp); the rush and the press are plain rows.
    void levelFiveTriggers(StoryPlayer& runner, bool onClock);
    void breakInnerDoor();
    // The capitol's wings, rush and press, shared by levels 5 and 18: each level's files and left-wing slot.
    struct CapitolWings {
        int leftSlot;            // offline; the host keeps slot 3
        std::string_view left, right;
        std::span<const ZoneRow> rows;  // the rush and the press
        bool innerDoor;          // the inner door's flood
    };
    void capitolTriggers(const CapitolWings& wings, StoryPlayer& runner, bool onClock);
    void levelEighteenTriggers(StoryPlayer& runner, bool onClock);
    // Level 4's flood runs on player 1's `LevelTimer2`: connected at the first tick, started at each.
    rk::Timer* floodTimer();
    // Levels 6 and 15: the fire front, the level-6 zones and the level-15 chase pass.
    void fireTriggers(StoryPlayer& runner, double delta, bool onClock);
    void levelSixTriggers(StoryPlayer& runner, bool onClock);
    void levelFifteenTriggers(Player& p1, double delta, bool onClock);
    // The host's bound on the live bike bombers, which no chunk placement clears there.
    void boundHostChase();
    // One tick of the level-6 tower collapse: the shaking and a falling pillar.
    void towerCollapseTick();
    // The shared step of the tower, spaceship and final-fight teleports.
    void teleportPlayers(rk::Vec2 destination);
    // Levels 8, 11 and 13: the zone rows, the spawned marchers, the countdown's parts.
    void openMapTriggers(StoryPlayer& runner, bool onClock);
    void fireMapRow(const MapRow& row);
    void startHoldOut();
    void siloExit();
    rk::Node* enterMarcher(std::unique_ptr<rk::Node> node, int enemyType, int skin, int sign);
    void redTint();
    void makeSiloMarker();

    // Police.
    std::optional<rk::Vec2> policeReference();
    void sendVan(rk::Vec2 ref, double aimDeg);
    void cullFarCops(rk::Vec2 ref);
    void sendFootCops(rk::Vec2 ref, double aimDeg);

    // Spawning: a unit is made and set up, then entered (registered, added under the portal, announced).
    std::unique_ptr<rk::Node> makeUnit(int enemyType, rk::Vec2 at);
    rk::Node* enterUnit(std::unique_ptr<rk::Node> node, int enemyType, bool police, bool deferred);
    // A vehicle joins the portal at the end of the frame; the host announces it.
    rk::Node* spawnVan(const VanOrder& order, rk::Vec2 at, bool lateJoin);

    // Beats.
    void levelOneBeat();
    void levelThreeStage(int which);

    // Doors.
    void droneQueenArrival();
    void finalFight(bool fullFight, bool teleport);

    // Cut-scenes.
    rk::CanvasItem* overlay() const;
    void setOverlayAlpha(double alpha);
    void zapAlpha(double alpha);

    friend class FinalScenes;  // the finale's set pieces (final_scenes.cpp)

    MainGame* level_;
    StoryScenes* scenes_ = nullptr;
    std::unique_ptr<StoryScenes> ownScenes_;
    rk::Timer* levelTimer_ = nullptr;
    rk::Timer* pigTimer_ = nullptr;
    rk::Tween* cutTween_ = nullptr;
    rk::Tween* zapTween_ = nullptr;
    std::array<double, 2> zoneClock_{};
    std::array<std::unique_ptr<LevelPlayerStory>, 2> views_;
    std::array<std::uint64_t, 2> viewIds_{};
    std::string previousItems_;  // first-time hints when no shell keeps them
    // Level 4 on the host: each player's stage by its record's id (id 0 a free entry).
    struct PlayerStage {
        std::int64_t id = 0;
        int stage = 1;
    };
    std::array<PlayerStage, kMaxStageRecords> whatStage_{};
    std::array<bool, 5> stageMulti_{};               // level 4 on the host: stages 1 to 4 occupied
    rk::NodeRef<rk::Timer> floodTimer_;              // level 4: player 1's LevelTimer2, once connected
    double ownFireX_ = -1500;                        // level 10's wave index while player 1 has no fireX
    // Levels 8, 11 and 13.
    rk::Timer* timer13_ = nullptr;        // `Timer13` while player 1 has none of its own
    rk::NodeRef<rk::Node> siloMarker_;    // the silo marker (slot 43 holds numbers only)
    rk::NodeRef<rk::Node> holdOut_;       // level 11's completion timer while player 1 keeps no handles
    std::vector<std::uint64_t> hostChase_;  // level 15 on the host: the live bike bombers, oldest first
    bool droneQueenShown_ = false;          // level 6: her cut-scene has run
};

}  // namespace game
