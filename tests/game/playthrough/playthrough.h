// A level played on the real program: the root on a real scene tree, the title, the level select and the
// difficulty panel by clicks, the shipped level files, and the player driven only by injected keys, mouse and pads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"

namespace rk {
class Control;
class InputService;
}  // namespace rk

namespace game {
class Enemy;
class MainGame;
class Player;
class REALMain;
}  // namespace game

namespace game::testing {

class Playthrough {
public:
    // Starts REALMain, goes title -> level select -> level `level` -> difficulty by clicks, and steps until the
    // level scene is running with its player(s). players 2: two local players, player 2 on virtual pad 0. `seed`
    // seeds the program's random draws.
    explicit Playthrough(int level, int difficulty = 2, int players = 1, std::uint64_t seed = 3);
    ~Playthrough();
    Playthrough(const Playthrough&) = delete;
    Playthrough& operator=(const Playthrough&) = delete;

    rk::SceneTree& tree() { return tree_; }
    REALMain& root() { return *root_; }
    MainGame& level();
    bool hasLevel() const;
    Player& player(int which = 1);
    rk::InputService& input();
    int levelNumber() const { return levelNumber_; }
    const std::filesystem::path& settingsPath() const { return settingsPath_; }

    double gameTime() const { return frames_ / 60.0; }  // seconds of game time since the level started
    void step(double seconds);                          // fixed 60 Hz frames
    void frame();
    // Steps until `done()` or `maxSeconds` of game time; on time-out records a gtest failure naming the level, the
    // game time and `what`, and returns false.
    bool runUntil(const std::function<bool()>& done, double maxSeconds, std::string_view what);

    void cheat();                                 // holds the gamepad cheat chord for a frame, checks it took
    void restock();                               // the cheat chord held again for two frames: a full kit
    // A waypoint move; it fails the test unless the player could walk there from where it stands, through the
    // doors that would take it now, with the level's solids, gates and doors as they are.
    void teleport(rk::Vec2 to, int which = 1);
    bool canWalkTo(rk::Vec2 to, int which = 1);
    bool walkTo(rk::Vec2 to, double maxSeconds, int which = 1);  // WASD (or the pad stick for the pad player)
    void holdWalk(rk::Vec2 direction, int which = 1);           // keys (or stick) held towards `direction`; {} lets go
    void aimAt(rk::Vec2 worldPoint);
    void fireAt(rk::Vec2 worldPoint, double holdSeconds);
    // Cycles the weapons (Enter, or the right shoulder of the pad player) until `weapon` is in hand.
    bool switchWeapon(int weapon, int which = 1);
    void pressKey(std::int32_t sdlKey);
    void holdKey(std::int32_t sdlKey, bool down);
    void pressPadButton(int button, int pad = 0);
    void click(rk::Control* c);
    void clickPath(std::string_view pathUnderLevel);

    // Hostiles near the player, nearest first (real Enemy nodes under the level's portal, live only).
    std::vector<rk::NodeRef<Enemy>> hostilesNear(double radius, int which = 1);
    // Aims and fires at the nearest hostile for a while; false when none was in range.
    bool fightNearby(double radius, double seconds);
    // Closes in on `target` (or fires from where a wall stops the walk) until it dies or `seconds` pass, keeping
    // `weapon` in hand when given; true when it died.
    bool attack(const rk::NodeRef<Enemy>& target, double seconds, double range = 220, int weapon = -1);
    // Fights the hostiles around player 1 with `weapon` until `done()` or `maxSeconds` of game time: the nearest of
    // the `first` kinds when one is in range, else the nearest of all. The player closes in on a target out of
    // throwing range, takes its weapon up again after a pickup changed it, and restocks by the cheat chord.
    bool fightUntil(const std::function<bool()>& done, double maxSeconds, std::string_view what,
                    const std::vector<int>& first, int weapon, double range = 1200);
    // Walks into a door and takes it the way a player does; false (with a failure) when it does not take them.
    bool useDoorAt(rk::Vec2 door, double maxSeconds = 10);
    // The end: completion banner shown, newspaper passed by a key (levels 5 and 18 have none), tally shown, and the
    // next level unlocked in the settings; `nextLevelUnlocked` 0: the tally's save without an unlock, below 0:
    // nothing stored to check (two players).
    void expectCompleted(int nextLevelUnlocked);
    // A level with a second half: completion banner shown, newspaper passed by a key, and the next level's scene
    // running with its player(s), the game time counted from its start.
    void expectNextHalf(int nextLevel);

    // Reads of what the screen shows.
    bool shown(std::string_view pathUnderLevel);
    bool completionBannerShown();
    // The window point of a world point, under player 1's camera.
    rk::Vec2 screenPointOf(rk::Vec2 worldPoint);
    // Where the mouse goes to aim the weapon in hand at a world point (a throw's reticle is scaled from the
    // pointer), pulled in along the line from the player when it would fall on the HUD or outside the window.
    rk::Vec2 aimPointOf(rk::Vec2 worldPoint);

private:
    void startLevel(int level, int difficulty, int players);
    void toTitle();
    void releaseWalk(int which);
    void addPad();

    std::filesystem::path settingsPath_;
    rk::SceneTree tree_;
    REALMain* root_ = nullptr;
    int levelNumber_ = 0;
    long frames_ = 0;
    int pad_ = -1;  // the virtual pad of player 2, or of the cheat chord
    std::uint32_t keysHeld_ = 0;
};

}  // namespace game::testing
