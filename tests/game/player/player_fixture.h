// A player in a real scene tree with recording fakes of its level scene, shell and network node, driven by a
// scripted controller.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/offline_player_parts.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "game/player/player.h"

namespace game::testing {

// Queries are answered from public fields that a test sets directly, and commands append one line
// to calls. The wording of those lines is part of the contract with the tests, since they are
// compared as whole strings.
class FakeLevel final : public OfflinePlayerLevel {
public:
    int level = 1;
    int twoPlayer = 0;
    int difficulty = 2;
    bool mobile = false;
    bool mapOpen = false;
    bool chatOpen = false;
    int cheat = 0;
    Player* p1 = nullptr;
    Player* p2 = nullptr;
    // This and black stay null until the PlayerFixture constructor fills them in; a FakeLevel used
    // alone has neither.
    rk::Node2D* portalNode = nullptr;
    rk::CanvasItem* black = nullptr;
    TouchStick left, right;
    rk::SceneTree* tree = nullptr;
    // One list for all commands, so a test can check their order across different methods as well
    // as their number.
    std::vector<std::string> calls;

    int whatLevel() const override { return level; }
    int TwoPlayerMode() const override { return twoPlayer; }
    int difficultyRating() const override { return difficulty; }
    bool isMobile() const override { return mobile; }
    Player* playernode() const override { return p1; }
    Player* playernode2() const override { return p2; }
    rk::Node2D* portal() const override { return portalNode; }
    int enteredPasswordReal() const override { return cheat; }
    void setEnteredPasswordReal(int on) override { cheat = on; }
    void updateHUD() override { calls.push_back("updateHUD"); }
    // weaponShift(1, 1) is logged as "weaponShift 1 1": direction first, then the player.
    void weaponShift(int dir, int which) override {
        calls.push_back("weaponShift " + std::to_string(dir) + " " + std::to_string(which));
    }
    // Besides logging, it puts the player on foot, so that code running after the exit finds
    // isCart at 0. A which of 2 means p2, any other value p1, and a player not yet added is
    // skipped.
    void exitVehicle(int which) override {
        calls.push_back("exitVehicle " + std::to_string(which));
        Player* p = which == 2 ? p2 : p1;
        if (p) p->isCart = 0;
    }
    void showMenu(int button, int pad) override {
        calls.push_back("showMenu " + std::to_string(button) + " " + std::to_string(pad));
    }
    void showMap() override { calls.push_back("showMap"); }
    void showHelpMenu() override { calls.push_back("showHelpMenu"); }
    bool mapMenuVisible() const override { return mapOpen; }
    void setLaserIndicatorRed() override { calls.push_back("laser red"); }
    void redrawFog() override { calls.push_back("redrawFog"); }
    bool chatEntryVisible() const override { return chatOpen; }
    TouchStick touchStick(TouchSide side) const override { return side == TouchSide::Left ? left : right; }
    void completeLevel() override { calls.push_back("completeLevel"); }
    // The newspaper that follows pauses the game.
    void _on_CompleteTimer_timeout() override {
        calls.push_back("_on_CompleteTimer_timeout");
        // The pause is real: later frames run on a paused tree until the test lifts it, as nothing
        // in this fake does.
        if (tree) tree->setPaused(true);
    }
    rk::CanvasItem* blackbackground() const override { return black; }
    void feedAdd(std::string_view kind, std::string_view text) override {
        calls.push_back("feed " + std::string(kind) + " " + std::string(text));
    }
    void loadXML(std::string_view file, bool alsoAdd) override {
        // No file is read. With alsoAdd the line ends in " announced", so the two ways of loading
        // can be told apart.
        calls.push_back("loadXML " + std::string(file) + (alsoAdd ? " announced" : ""));
    }
    std::unique_ptr<rk::Node> instance(std::string_view scene) const override {
        // makeScene gets the first try. When it is unset or returns null, a bare Node2D named
        // after the scene takes its place, so the caller always receives a node and a test can
        // find it by that name.
        if (makeScene) {
            if (std::unique_ptr<rk::Node> n = makeScene(scene)) return n;
        }
        return std::make_unique<rk::Node2D>(std::string(scene));
    }
    void itemPause(std::string_view kind) override { calls.push_back("itemPause " + std::string(kind)); }
    void newMessage(std::string_view text) override { calls.push_back("message " + std::string(text)); }
    void setMapAnimation(std::string_view a) override { calls.push_back("map " + std::string(a)); }
    void showExitVehicleButton(int which, std::string_view icon, double scale, bool ownHalf) override {
        // std::to_string writes six decimals and the first three characters are kept, which cuts
        // rather than rounds: a scale of 1.35 becomes "1.350000" and then "1.3". A full line for
        // player 1 with icon "x", scale 0.5 and ownHalf reads "exitcart 1 x 0.5 own".
        calls.push_back("exitcart " + std::to_string(which) + " " + std::string(icon) + " " +
                        std::to_string(scale).substr(0, 3) + (ownHalf ? " own" : ""));
    }
    rk::CanvasItem* levelPicture() const override { return picture; }
    void forEachCharacter(const std::function<void(std::uint64_t, int)>& visit) const override {
        // Visits the pairs in the order the test listed them. The callback must not add to or
        // remove from characters, since that would invalidate the loop's iterators.
        for (const auto& [id, type] : characters) visit(id, type);
    }
    // Scenes the level makes by name (the pickup, the shell); a bare node otherwise.
    std::function<std::unique_ptr<rk::Node>(std::string_view)> makeScene;
    rk::CanvasItem* picture = nullptr;
    std::vector<std::pair<std::uint64_t, int>> characters;

    // Whole lines only: count("weaponShift") is 0 after "weaponShift 1 1" was logged.
    int count(std::string_view call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// Each kind of effect has its own list, so order is known within a list but not between, say, a
// sound and a destination.
class FakeShell final : public OfflinePlayerShell {
public:
    int twoPlayer = 0;
    std::vector<std::string> sounds;
    std::vector<rk::Vec2> destinations;
    std::vector<std::pair<int, int>> carried;  // (slot, the player's ammoBricks at the write)
    std::vector<int> cheatWrites;

    void playSound(std::string_view code) override { sounds.emplace_back(code); }
    int TwoPlayerMode() const override { return twoPlayer; }
    void setNewDestination(rk::Vec2 d) override { destinations.push_back(d); }
    // The brick count is copied out of the player, so what the player gains or loses afterwards
    // does not change the record.
    void writeCarried(int slot, const Player& p) override { carried.emplace_back(slot, p.ammoBricks); }
    void writeCheatFlag(int on) override { cheatWrites.push_back(on); }
    std::string markers;
    // A plain substring search over the joined string. After adding "x" and "y" the string is ",
    // x, y" and both are found; a test can also assign markers directly to start with some already
    // set.
    bool hasMarker(std::string_view m) const override { return markers.find(m) != std::string::npos; }
    void addMarker(std::string_view m) override { markers += ", " + std::string(m); }
};

// Sends are logged in calls, while events collect in batch until a flush. Set role and status
// before adding a player: a client reports client_loaded on entering the tree, before any frame
// has run.
class FakeNetwork final : public OfflinePlayerNetwork {
public:
    int role = 0;
    int status = 0;
    int headless = 0;
    int mode = 0;
    // The tick fires only once the elapsed time is past this value. At 60 Hz nine frames make
    // exactly 0.15 s and send nothing; the tenth frame sends.
    double timeMax = 0.15;
    double clientTimeMax = 0.15;
    int team = 0;

    std::vector<std::string> calls;  // sends, in order
    nlohmann::ordered_json batch = nlohmann::ordered_json::array();
    // Events meant for the batch after the current one. They stay out of hasPendingEvents and the
    // next flush line, and move up when that flush is done.
    nlohmann::ordered_json nextBatch = nlohmann::ordered_json::array();
    std::vector<nlohmann::ordered_json> requests;
    rk::Vec2 hostPosition;

    int connectionType() const override { return role; }
    int connectionStatus() const override { return status; }
    int connectionHeadless() const override { return headless; }
    int connectionGameMode() const override { return mode; }
    double connectionTimeMax() const override { return timeMax; }
    double connectionClientTimeMax() const override { return clientTimeMax; }
    std::int64_t myNetworkID() const override { return 100123; }
    int hostRecordTeam() const override { return team; }
    void setHostRecordPosition(rk::Vec2 p) override { hostPosition = p; }
    // Teams 1 to 16 have a colour, anything else has none. Only green varies, by t % 4: team 1
    // gets 0.25, team 3 gets 0.75 and team 4 gets 0, so team 5 looks the same as team 1.
    std::optional<rk::Color> colorTeam(int t) const override {
        if (t < 1 || t > 16) return std::nullopt;
        return rk::Color{0.5, 0.25 * (t % 4), 1, 1};
    }
    bool hasPendingEvents() const override { return !batch.empty(); }
    bool pendingHasOwnEvent(std::string_view code) const override {
        // Own means that "i" is 1; an event without "i" reads as 0 and does not count. nextBatch
        // is not searched.
        for (const auto& e : batch) {
            if (e.value("a", "") == code && e.value("i", 0) == 1) return true;
        }
        return false;
    }
    void appendEvent(const nlohmann::ordered_json& e) override { batch.push_back(e); }
    void appendNextEvent(const nlohmann::ordered_json& e) override { nextBatch.push_back(e); }
    void server_send_position_update() override { calls.push_back("position"); }
    void server_send_flush() override {
        // Logged before batch is replaced, or the line would show the following events.
        // ordered_json keeps keys in insertion order, which makes the dumped text predictable
        // enough to compare, as in flush [{"a":"tb"}].
        calls.push_back("flush " + batch.dump());
        // What was queued for later becomes current. With nothing queued this leaves an empty
        // array, so hasPendingEvents turns false.
        batch = nextBatch;
        nextBatch = nlohmann::ordered_json::array();
    }
    void client_send_position_update() override { calls.push_back("client position"); }
    void client_send_request(const nlohmann::ordered_json& r) override { requests.push_back(r); }
    void client_loaded() override { calls.push_back("client_loaded"); }
    std::vector<std::uint64_t> removedItems;
    void removeItemRecord(std::uint64_t id) override { removedItems.push_back(id); }
    // -1 means the setter was never called, which a test can tell apart from an explicit false,
    // stored as 0.
    int hostHidden = -1;
    void setHostRecordHidden(bool on) override { hostHidden = on ? 1 : 0; }
    std::vector<std::pair<std::int64_t, double>> healed;
    void healRecord(std::int64_t peer, double by) override { healed.emplace_back(peer, by); }
    std::array<int, 5> scores{};
    std::array<std::optional<rk::Vec2>, 5> flagHomes{};
    int captures = 0;
    // Nullopt has two causes: a team outside 0 to 4, or a team whose home the test has not set.
    // The range check comes before the cast, so a negative team never becomes a huge index.
    std::optional<rk::Vec2> flagPosition(int t) const override {
        return t >= 0 && t <= 4 ? flagHomes[static_cast<std::size_t>(t)] : std::nullopt;
    }
    int teamScore(int t) const override { return t >= 0 && t <= 4 ? scores[static_cast<std::size_t>(t)] : 0; }
    // Points for a team outside 0 to 4 are dropped, and teamScore answers 0 for such a team.
    void addTeamScore(int t, int by) override {
        if (t >= 0 && t <= 4) scores[static_cast<std::size_t>(t)] += by;
    }
    void addOwnCapture() override { ++captures; }
    std::string_view myNickname() const override { return "rosa"; }
    void updateScore() override { calls.push_back("updateScore"); }

    int count(std::string_view call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// Stands in for the level logic and carries none of it out; a test sees only that the player asked
// for it.
class RecordingStory final : public PlayerStory {
public:
    int triggers = 0;
    std::vector<std::string> calls;

    void attach(Player&) override {}
    // Counted instead of logged, because it comes with every played frame: 20 frames give 20
    // triggers, which would bury the other entries of calls.
    void doLevelTriggers(Player&, double) override { ++triggers; }
    void twoplayerSanityCheck(Player&) override { calls.push_back("twoplayerSanityCheck"); }
    void doFires(Player&) override { calls.push_back("doFires"); }
    // Logged under the routine's own name from levelRoutineName, so tests compare against that
    // text and not a number.
    void run(Player&, LevelRoutine r) override { calls.emplace_back(levelRoutineName(r)); }
    void startDarkCorvath(Player&, int) override { calls.push_back("startDarkCorvath"); }
    void deleteAllEnemies(Player&, int) override { calls.push_back("deleteAllEnemies"); }
    void chatBox(Player&, std::string_view text, int) override { calls.push_back("chatBox " + std::string(text)); }
    void doDisk(Player&) override { calls.push_back("doDisk"); }
    void illegal(Player&, rk::Vec2 at) override {
        // The casts cut toward zero, keeping the line free of decimals: (12.9, -3.5) is logged as
        // "illegal 12,-3".
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        calls.push_back("illegal " + std::to_string(x) + "," + std::to_string(y));
    }
    void startZap(Player&) override { calls.push_back("startZap"); }
    void moveComrades(Player&, rk::Vec2, double) override { calls.push_back("moveComrades"); }
    bool destinationEvents(Player&, rk::Vec2) override {
        calls.push_back("destinationEvents");
        // Always true, so with this fake the player only ever takes the path that follows a true
        // answer.
        return true;
    }

    int count(std::string_view call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// Nothing is thrown or fired; calls, shots and puffs hold what was asked for. The throws, the tank
// and the water go through end(), which also resets the aim, whereas crossbow, megaphone, mask
// shots and spray leave the aim as it was.
class RecordingArsenal final : public PlayerArsenal {
public:
    std::vector<std::string> calls;
    std::vector<MaskShot> shots;
    std::vector<SprayPuff> puffs;

    void attach(Player&) override {}
    void throwBrick(Player& p) override { end(p, "throwBrick"); }
    void throwSoup(Player& p) override { end(p, "throwSoup"); }
    void launchMolotov(Player& p) override { end(p, "launchMolotov"); }
    void launchFlowerbomb(Player& p) override { end(p, "launchFlowerbomb"); }
    void throwTearGas(Player& p) override { end(p, "throwTearGas"); }
    void fireCrossbow(Player&, int) override { calls.push_back("fireCrossbow"); }
    void shootTank(Player& p) override { end(p, "shootTank"); }
    void shootWater(Player& p) override { end(p, "shootWater"); }
    void doMegaphone(Player&) override { calls.push_back("doMegaphone"); }
    void updateAmmo(Player&) override { calls.push_back("updateAmmo"); }
    // A copy is stored, so the shot can still be examined after the caller's own object is gone.
    void fireMaskShot(Player&, const MaskShot& s) override { shots.push_back(s); }
    void spray(Player&, const SprayPuff& puff) override { puffs.push_back(puff); }

    int count(std::string_view call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

private:
    // Ends the aim as a throw does, so the next aim starts afresh.
    void end(Player& p, const char* what) {
        calls.emplace_back(what);
        // Without this reset the player would still be aiming after the throw, as no real arsenal
        // is there to clear the state.
        p.startAim = 0;
        p.throwOverride = 0;
    }
};

// A tree with a portal holding player 1 (and player 2 when asked), stepped at 60 Hz.
struct PlayerFixture {
    rk::SceneTree tree;
    FakeLevel level;
    FakeShell shell;
    FakeNetwork net;
    RecordingStory story;
    RecordingArsenal arsenal;
    ScriptedController pad1, pad2;
    rk::Node2D* portal = nullptr;
    Player* p1 = nullptr;
    Player* p2 = nullptr;
    PlayerLife* life = nullptr;  // the player's own unless set before `add`

    PlayerFixture() {
        // The tree owns the portal; the fixture and the fake level only keep pointers to it.
        portal = tree.root()->emplaceChild<rk::Node2D>("Portal");
        level.portalNode = portal;
        // Needed by the fake's _on_CompleteTimer_timeout, which pauses the game through this
        // pointer and does nothing to it while null.
        level.tree = &tree;
        level.black = tree.root()->emplaceChild<rk::Node2D>("blackbackground");
        level.black->hide();
    }

    // `devices`: the player reads the tree's input service instead of a script.
    Player* add(int which, rk::Vec2 at = {}, bool devices = false) {
        // All links, the name and the position are set while the player is still outside the tree,
        // because entering it already uses them. Adding player 2 does not change twoPlayer in the
        // level or the shell; a test that needs the mode sets both.
        auto p = std::make_unique<Player>();
        p->whichPlayer = which;
        p->setName(which == 2 ? "Player2" : "Player");
        p->setPosition(at);
        p->setLevel(&level);
        p->setShell(&shell);
        p->setNetwork(&net);
        p->setStory(&story);
        p->setArsenal(&arsenal);
        if (life) p->setLife(life);
        if (!devices) p->setController(which == 2 ? &pad2 : &pad1);
        // Taken before the move below empties p. The portal owns the player from then on, and the
        // returned pointer does not.
        Player* raw = p.get();
        if (which == 2) {
            // The fake level learns of the player before it enters the tree, so playernode() and
            // playernode2() already answer during its entry.
            level.p2 = p2 = raw;
        } else {
            level.p1 = p1 = raw;
        }
        portal->addChild(std::move(p));
        return raw;
    }

    void frames(int n = 1) {
        // Each step is 1/60 s whatever the real time, so frames(60) is one second of play and the
        // timing checks come out the same on every run.
        for (int i = 0; i < n; ++i) tree.frame(1.0 / 60);
    }
};

}  // namespace game::testing
