// Test doubles for what the level scene links to: a shell, a network node, a level loader and scripted draws.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/offline_parts.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/texture_progress.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text_label.h"
#include "game/level/level_links.h"
#include "game/level/level_player.h"
#include "game/level/main_game.h"
#include "game/loader/main_game_loader.h"
#include "game/shell/carry_over_stats.h"

namespace game::testing {

// Stands in for the parts around a level scene, so a test can open one, drive it and read back
// what it did. The fakes answer the level's questions from plain fields the test fills in, and
// record its commands in lists the test compares afterwards. LevelFixture holds the fakes, links
// them to a new scene in open() and hands that scene to the tree; run() and tap() then advance
// frames. The level starts as it enters the tree, so whatever steers the start must be set before
// open(). The path helpers reduce a scene element to a plain value, with a fixed answer when it is
// absent.
class FakeShell : public testing::OfflineShell {
public:
    bool mobile = false;
    bool arcade = false;
    int twoPlayer = 0;
    int cheat = 0;
    CarryOverStats carried, carried2;
    std::vector<std::string> calls;  // roads out, music and saves, in order
    // Kept apart from calls, so a sound effect does not disturb a test that compares the order of
    // music, saves and exits.
    std::vector<std::string> sounds;
    std::map<int, bool> levels;
    std::map<int, int> scores;
    bool fullScreen = false;
    int saves = 0;

    bool isMobile() const override { return mobile; }
    bool isArcade() const override { return arcade; }
    int TwoPlayerMode() const override { return twoPlayer; }
    int enteredPasswordReal() const override { return cheat; }
    void applyCarriedCounters(int which, LevelPlayer& p) override {
        // Only 2 selects the second set; any other value of which gets the first.
        copyCarriedCounters(which == 2 ? carried2 : carried, p);
    }
    void playSound(std::string_view code) override { sounds.emplace_back(code); }
    void playMusic(std::string_view stream) override { calls.push_back("music " + std::string(stream)); }
    void stopMusic() override { calls.emplace_back("stopMusic"); }
    bool configLevel(int level) const override {
        // A level never set reads as closed. The lookup uses find because operator[] would insert
        // an entry and cannot be used in a const method.
        auto it = levels.find(level);
        return it != levels.end() && it->second;
    }
    // Writes the map that configLevel() reads, so the level sees its own change at once. Nothing
    // goes into calls until save_config().
    void setConfigLevel(int level, bool open) override { levels[level] = open; }
    int configLevelScore(int level) const override {
        auto it = scores.find(level);
        return it == scores.end() ? 0 : it->second;
    }
    void setConfigLevelScore(int level, int score) override { scores[level] = score; }
    void save_config() override {
        // The counter answers how often, the entry in calls answers when, relative to music and
        // scene changes.
        ++saves;
        calls.emplace_back("save");
    }
    bool isFullScreen() const override { return fullScreen; }
    void toggleFullScreen() override { fullScreen = !fullScreen; }
    // Follows toggleFullScreen(), so the level sees the size change together with the mode.
    rk::Vec2 windowSize() const override { return fullScreen ? rk::Vec2{1920, 1080} : rk::Vec2{1334, 750}; }
    void mainScreen() override { calls.emplace_back("mainScreen"); }
    void loadLevelfrommap(int level, int difficulty) override {
        calls.push_back("load " + std::to_string(level) + " " + std::to_string(difficulty));
    }
    void nextMap() override { calls.emplace_back("nextMap"); }
};

class FakeNetwork : public testing::OfflineNetwork {
public:
    // The tests use role 0 for offline, 1 for a host and 2 for a client; mode 1 is deathmatch and
    // 2 is capture the flag.
    int role = 0, mode = 0, headless = 0;
    std::map<int, rk::Vec2> starts;
    std::vector<nlohmann::ordered_json> events;
    std::vector<std::string> calls;

    int connectionType() const override { return role; }
    int connectionGameMode() const override { return mode; }
    int connectionHeadless() const override { return headless; }
    rk::Vec2 startPosition(int k) const override {
        // A start point the test did not list comes back as (0, 0), so a test should list points
        // away from the origin to tell a wrong index from a right one.
        auto it = starts.find(k);
        return it == starts.end() ? rk::Vec2{} : it->second;
    }
    // std::to_string writes a double with six decimals, so a period of 1 is recorded as "GameTimer
    // 1.000000" and must be compared in that form.
    void startGameTimer(double period) override { calls.push_back("GameTimer " + std::to_string(period)); }
    void update_server_listing() override { calls.emplace_back("listing"); }
    void appendEvent(const nlohmann::ordered_json& e) override { events.push_back(e); }
    void server_send_flush() override { calls.emplace_back("flush"); }
    void sendStats(int who) override { calls.push_back("sendStats " + std::to_string(who)); }
    void sendFinalScores() override { calls.emplace_back("finalScores"); }
    void clientTimeEnd() override { calls.emplace_back("clientTimeEnd"); }
    // What a client asks of the server, kept apart from events, which holds what was passed to
    // appendEvent().
    std::vector<nlohmann::ordered_json> requests;
    void client_send_request(const nlohmann::ordered_json& r) override { requests.push_back(r); }
};

// The network node's flag points and reconnects, recorded.
class FakeSession : public SessionLink {
public:
    std::map<int, rk::Vec2> flags;
    std::vector<std::string> calls;
    // Holds just the latest text; an earlier message is overwritten.
    std::string message;
    rk::Vec2 flagPosition(int team) const override {
        // A team without an entry reports (0, 0), which the map tests rely on for a team that has
        // no flag point yet.
        auto it = flags.find(team);
        return it == flags.end() ? rk::Vec2{} : it->second;
    }
    void reconnectAfterMatch() override { calls.emplace_back("reconnect"); }
    void rejoin() override { calls.emplace_back("rejoin"); }
    void showStartMessage(std::string_view text) override { message = text; }
};

// Records the files read; can set the start point as a level file would.
class FakeLoader : public LevelLoaderLink {
public:
    std::vector<std::string> files;
    // Left empty, no file sets a start point and the players stay where they are.
    std::optional<rk::Vec2> start;
    void loadXML(MainGame& level, std::string_view file, bool alsoAdd, bool) override {
        // The suffix makes the alsoAdd flag part of the compared string, as in "level5qzone.xml
        // +announce".
        files.push_back(std::string(file) + (alsoAdd ? " +announce" : ""));
        // Only the first file read while the level has no start point places the players; later
        // files of the same level leave them alone. Player 2 stands 30 px to the right, so a start
        // of (100, 200) puts it at (130, 200).
        if (start && !level.startPosition) {
            level.startPosition = start;
            if (LevelPlayer* p = level.player1()) p->setPosition(*start);
            if (LevelPlayer* p = level.player2()) p->setPosition(*start + rk::Vec2{30, 0});
        }
    }
};

// What the scene's elements show, read by path ("<missing>" when the path names no such element).
template <class T>
T* at(const MainGame* level, std::string_view path) {
    // Null means either that nothing is at the path or that the node there is not a T.
    return dynamic_cast<T*>(level->getNodeOrNull(path));
}
inline std::string textOf(const MainGame* level, std::string_view path) {
    if (auto* l = at<rk::Label>(level, path)) return l->text();
    if (auto* r = at<rk::RichTextLabel>(level, path)) return r->text();
    return "<missing>";
}
inline std::string animationOf(const MainGame* level, std::string_view path) {
    auto* a = at<rk::AnimatedSprite>(level, path);
    return a ? a->animation() : "<missing>";
}
inline std::string fillOf(const MainGame* level, std::string_view path) {
    auto* bar = at<rk::TextureProgress>(level, path);
    // A bar that exists but has no progress texture also reads as "<missing>".
    return bar && bar->progressTexture() ? bar->progressTexture()->name() : "<missing>";
}
inline bool shown(const MainGame* level, std::string_view path) {
    auto* item = at<rk::CanvasItem>(level, path);
    // False covers both a hidden item and a path that finds none; check the node with at() when
    // the difference matters.
    return item && item->visible();
}

inline rk::InputEvent touchEvent(bool pressed, rk::Vec2 at = {}) {
    rk::InputEvent e;
    e.type = rk::InputEventType::Touch;
    e.pressed = pressed;
    e.position = at;
    return e;
}

// A level scene inside a real scene tree, with every link faked.
struct LevelFixture {
    rk::SceneTree tree;
    FakeShell shell;
    FakeNetwork net;
    FakeLoader loader;
    MainGameLoader shippedFiles;        // the real reader of data/levels
    // Point it at shippedFiles before open() to play the real level files instead of the recorded
    // ones.
    LevelLoaderLink* reader = &loader;  // the reader open() gives the level
    FakeSession session;
    // Levels receive the address of this object, so a test scripts its draws by assigning a new
    // ScriptedRandom here before open().
    rk::ScriptedRandom random{{0.0}};
    rk::ManualClock clock{0, 1700000000};
    SceneLibrary library;
    MainGame* level = nullptr;
    // Runs on each level scene `open` makes, before it enters the tree (a fixture sets its own seams here).
    std::function<void(MainGame&)> beforeReady;

    // Initialised from tree, so it has to stay declared after it.
    rk::InputService& input = rk::InputService::of(tree);

    // Every draw from the tree's source (outside the level scene) repeats from run to run.
    LevelFixture() {
        tree.seedRandom(1);
        // Registered first, so a test can still add its own "player" scene before open().
        addStandInPlayerScene(library);
    }

    MainGame* open(int whatLevel, int marker = kNoCarryOver, rk::Vec2 destination = {}) {
        auto scene = game::testing::offlineLevel(&library);
        scene->whatLevel = whatLevel;
        scene->statsMasksDistributed = marker;
        scene->newDestination = destination;
        scene->setShell(&shell);
        scene->setNetwork(&net);
        scene->setSession(&session);
        scene->setRandom(&random);
        scene->setClock(&clock);
        scene->setLevelLoader(reader);
        // Runs after the fakes are linked, so the hook can replace any of them, and before
        // addChild(), which starts the level.
        if (beforeReady) beforeReady(*scene);
        // The tree takes ownership; level is a plain pointer that does not keep the scene alive.
        level = tree.root()->addChild(std::move(scene));
        return level;
    }

    // Steps whole 1/60 s frames for `seconds`.
    void run(double seconds) {
        // Adding 0.5 before the cut rounds to the nearest frame: 0.52 s gives 31.7, so 31 frames.
        // Less than half a frame steps nothing.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) tree.frame(1.0 / 60);
    }
    // A touch press and release at a design-pixel point, then one frame.
    void tap(rk::Vec2 at) {
        // Both events carry the same touch number, so the release ends this press, and both are in
        // before the frame runs.
        input.injectTouch(1, true, at);
        input.injectTouch(1, false, at);
        tree.frame(1.0 / 60);
    }
    // A tap on the middle of the control at `path`.
    void tap(std::string_view path) {
        auto* c = testing::at<rk::Control>(level, path);
        // A failed ASSERT leaves only this helper; the test that called it carries on, without a
        // tap.
        ASSERT_NE(c, nullptr) << path;
        // A control at (100, 40) sized (60, 20) is tapped at (130, 50).
        tap(c->globalRect().position + c->globalRect().size * 0.5);
    }
    // Searches by name instead of using level, which would dangle once the scene is freed.
    bool levelAlive() const { return tree.root()->findChild("MainGame") != nullptr; }
};

}  // namespace game::testing
