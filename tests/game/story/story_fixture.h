// A level scene in a real scene tree with its story, fake characters and vehicles made from the scene library,
// and a network double that also keeps player records and client requests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/stand_in_objects.h"
#include "game/level/level_fakes.h"
#include "game/story/level_player_story.h"
#include "game/story/level_story.h"
#include "game/level/chat_box.h"
#include "game/level/level_widgets.h"

namespace game::testing {

// Opens a real level for story tests and swaps the story's surroundings for doubles that write
// what they are told into public fields. open() must come first: it sets role and mode, fills the
// scene library, opens the level, and then attaches the network, the random source and the set
// pieces to it. After that a test places players or units, steps frames, and reads the doubles.
// Each frame runs the story's trigger pass before the scene tree, so a position set by a test is
// judged before anything can move it.
class FakeUnit : public rk::Node2D, public StoryUnit {
public:
    int type = 1, death = 0, mode = 1, oldMode = 0, police = 0, spawned = 0, regardless = 0, refresh = 0;
    std::string story, target;
    rk::Node* theTarget = nullptr;
    std::int64_t targetting = 0;
    std::size_t pathIndex = 0, pathNext = 0;
    rk::Vec2 pathPoint;
    std::string pathName;
    double speed = 0;
    int aiTicks = 0;
    bool triangleHidden = false;
    std::vector<std::string> bubbles;

    int enemyType() const override { return type; }
    void setEnemyType(int t) override { type = t; }
    int deathStatus() const override { return death; }
    int movementMode() const override { return mode; }
    void setMovementMode(int m) override { mode = m; }
    void setOldMovementMode(int m) override { oldMode = m; }
    std::string_view storyStatus() const override { return story; }
    std::string_view targetType() const override { return target; }
    int localPoliceStatus() const override { return police; }
    void setLocalPoliceStatus(int s) override { police = s; }
    void setTarget(std::string_view t, rk::Node* who, std::int64_t e) override {
        target = t;
        theTarget = who;
        targetting = e;
    }
    int isSpawned() const override { return spawned; }
    void setIsSpawned(int s) override { spawned = s; }
    void joinRoute(std::size_t index, std::size_t next, rk::Vec2 point) override {
        pathIndex = index;
        pathNext = next;
        pathPoint = point;
    }
    void setPathName(std::string_view name) override { pathName = name; }
    void setEnemySpeed(double s) override { speed = s; }
    void setProcessRegardless(int on) override { regardless = on; }
    void setForceRefresh(int on) override { refresh = on; }
    void _on_AITimer_timeout() override { ++aiTicks; }
    void newTextBox(std::string_view text) override { bubbles.emplace_back(text); }
    void hideTriangle() override { triangleHidden = true; }
};

class FakeCar : public rk::Node2D, public StoryCar {
public:
    int carType = 0, moveDirection = 0, moveStatus = 0;
    std::string isMover, isVostrel, flip_h;
    double alreadyStarted = 0, health = 100;

    // Keeps the order's values in plain fields, so a test can compare the van that was built with
    // the one the story asked for.
    void setUpVan(const VanOrder& o) override {
        carType = o.carType;
        isMover = o.isMover;
        isVostrel = o.isVostrel;
        flip_h = o.flip_h;
        moveDirection = o.moveDirection;
        moveStatus = o.moveStatus;
        alreadyStarted = o.alreadyStarted;
    }
    double carHealth() const override { return health; }
};

// Joins the general network double with the story's own network interface, so a single object
// attached to the level collects events, requests and car records together.
class StoryNet : public FakeNetwork, public StoryNetwork {
public:
    std::vector<rk::Vec2> records;
    std::vector<nlohmann::ordered_json> requests, lateJoinCars;
    std::vector<std::uint64_t> movingCars;

    std::size_t playerRecordCount() const override { return records.size(); }
    // The index is not checked, so k must stay below playerRecordCount().
    rk::Vec2 playerRecordPosition(std::size_t k) const override { return records[k]; }
    void client_send_request(const nlohmann::ordered_json& r) override { requests.push_back(r); }
    void addLateJoinCar(const nlohmann::ordered_json& r) override { lateJoinCars.push_back(r); }
    void addMovingCar(std::uint64_t id) override { movingCars.push_back(id); }

    // The events of one kind ("a"), in order.
    std::vector<nlohmann::ordered_json> eventsOf(std::string_view a) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : events) {
            // An event without an "a" key reads as "" and is passed over for a real kind. value()
            // throws when an entry is not a JSON object or its "a" is not a string.
            if (e.value("a", "") == a) out.push_back(e);
        }
        return out;
    }
};

// Records the set pieces that door events start.
class FakeScenes : public StoryScenes {
public:
    std::vector<std::string> calls;
    void startDarkCorvath() override { calls.emplace_back("darkCorvath"); }
    void startLevel19FinalScene(rk::Vec2 d) override {
        // Keeps just the x part, cut toward zero, so a call with {120.9, 5} is stored as "final
        // 120".
        calls.push_back("final " + std::to_string(static_cast<int>(d.x)));
    }
    void beginVostrelTower() override { calls.emplace_back("tower"); }
    void startRocketDoor() override { calls.emplace_back("rocket"); }
    void startRoof() override { calls.emplace_back("roof"); }
    void wakeFinalBoss() override { calls.emplace_back("wake"); }
};

struct StoryFixture {
    LevelFixture f;
    StoryNet net;
    FakeScenes scenes;
    // The fixed seed makes the story's random draws repeat from run to run.
    rk::SeededRandom random{7};
    // Both pointers stay null until open() and own nothing. A second open() points them at the new
    // level, so references taken earlier from p1() or unit() belong to the old one.
    MainGame* level = nullptr;
    LevelStory* story = nullptr;

    StoryFixture() {
        for (const char* name : {"Enemy", "EnemyProudBoy", "EnemyFlagwaver", "EnemyRiotCop", "EnemyCop",
                                 "EnemyRiotCopGun", "NPC", "Nurse", "NPC_Liberal_PeacePatrol", "EnemyBikecop"}) {
            f.library.add(name, [] { return std::make_unique<FakeUnit>(); });
        }
        f.library.add("Car", [] { return std::make_unique<FakeCar>(); });
    }

    // Opens `whatLevel` in `role` (0 offline, 1 host, 2 client) with `twoPlayers` local players.
    LevelStory& open(int whatLevel, int role = 0, bool twoPlayers = false, int mode = 0) {
        // Both doubles get the same role and mode because `net` is attached only after f.open()
        // has returned. Until then the fixture's own f.net is the one in place.
        f.net.role = net.role = role;
        f.net.mode = net.mode = mode;
        // The shell holds a number here, 0 or 2, not a yes/no flag.
        f.shell.twoPlayer = twoPlayers ? 2 : 0;
        // Every scene the level files name that the fixture did not register keeps the reader's fields only.
        addStandIns(f.library);
        level = f.open(whatLevel);
        level->setNetwork(&net);
        story = &LevelStory::of(*level);
        story->level().setRandom(&random);
        story->setScenes(&scenes);
        return *story;
    }

    StoryPlayer& p1() { return *story->player(1); }
    StoryPlayer& p2() { return *story->player(2); }
    // The reference cast throws std::bad_cast if the player is of another type, so a wrong
    // assumption fails the test at once.
    LevelPlayerStory& standIn(int which) { return dynamic_cast<LevelPlayerStory&>(*story->player(which)); }

    // A character under the portal, entered in the registry (and the police list when `police`).
    FakeUnit& unit(int type, rk::Vec2 at, bool police = false) {
        auto u = std::make_unique<FakeUnit>();
        u->type = type;
        u->setPosition(at);
        // addChild takes ownership and leaves `u` empty, so the returned pointer is the one to use
        // from here on. The type and position are set before the unit enters the tree.
        FakeUnit* added = level->portal()->addChild(std::move(u));
        level->registry.add(added->instanceId(), type);
        if (police) level->objPoliceID.add(added->instanceId());
        return *added;
    }

    // Steps whole 1/60 s frames; each frame runs the trigger pass of every local player, as the player does.
    void run(double seconds, bool triggers = true) {
        // Adding 0.5 before the cut rounds to the nearest whole frame: 0.42 s is 25.2 frames and
        // runs 25, while 0.15 s runs 9.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) frame(triggers);
    }
    void frame(bool triggers = true) {
        // A paused tree skips the trigger pass but is still stepped below, so time goes on for
        // whatever runs during a pause.
        if (triggers && !f.tree.isPaused()) {
            story->doLevelTriggers(p1(), 1.0 / 60);
            if (level->TwoPlayerMode != 0) story->doLevelTriggers(p2(), 1.0 / 60);
        }
        f.tree.frame(1.0 / 60);
    }

    // Children of the portal whose name starts with `prefix`.
    template <class T>
    std::vector<T*> under(std::string_view prefix) const {
        // Looks at the portal's direct children alone. A child must match both the name prefix and
        // the type T, and the order is that of the children.
        std::vector<T*> out;
        for (std::size_t i = 0; i < level->portal()->childCount(); ++i) {
            rk::Node* n = level->portal()->child(i);
            if (!n->name().starts_with(prefix)) continue;
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        }
        return out;
    }
    // The text of the chat box on screen ("" when none).
    std::string chatOnScreen() const {
        // The cast gives null both when no box is open and when the open node is not a ChatBox,
        // and both cases read as "".
        auto* box = dynamic_cast<ChatBox*>(level->chatBoxOpen.get());
        return box ? box->talkText : std::string();
    }
};

}  // namespace game::testing
