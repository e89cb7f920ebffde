/*
 * Plays one level on the real program by feeding key, mouse and pad events into a scene tree
 * stepped at a fixed 60 Hz. The constructor clicks its way from the splash chain to a running
 * level; the walking, aiming and fighting calls then inject input and run frames, and the expect
 * calls check how the level ends. They share the frame count behind the time limits, the mask of
 * held walk keys and the index of the virtual pad. Scene and players are looked up anew on use,
 * since a frame can replace or free them. Waypoint moves are checked by turning the live collision
 * shapes into a grid and flooding it from the player.
 */
#include "game/playthrough/playthrough.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unistd.h>

#include "engine/core/node2d.h"
#include "engine/core/tween.h"
#include "engine/input/input_event.h"
#include "engine/input/input_service.h"
#include "engine/io/settings_file.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/ui/control.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/level/main_game.h"
#include "game/loader/level_map.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player.h"
#include "game/player/player_codes.h"
#include "game/shell/menu_button.h"
#include "game/shell/real_main.h"
#include "game/shell/silent_voices.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"
#include "game/story/story_rules.h"
#include "level_reach.h"

namespace game::testing {
namespace {

// The time limits below turn seconds into frames with a literal 60, and gameTime() divides by 60,
// so this step cannot change without them.
constexpr double kFrame = 1.0 / 60;

// The process id keeps parallel test processes apart and the counter keeps instances within one
// process apart. The settings file gets a directory of its own because the destructor deletes the
// whole parent directory.
std::filesystem::path freshSettingsPath() {
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("rk_playthrough_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A directory left by an earlier process with the same id would otherwise hand its settings to
    // this run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir / "settings.cfg";
}

// The order is the bit order of keysHeld_: bit 0 is W (up), 1 is S (down), 2 is A (left), 3 is D
// (right). holdWalk builds its mask from the same bits, so the two must change together.
constexpr std::int32_t kWalkKeys[4] = {SDLK_w, SDLK_s, SDLK_a, SDLK_d};

// Every static body under `node` that stops `player` as it stands now: map solids, props, gates still up, and the
// doors (with, for each door that would take the player now, where it leads).
struct LiveSolids {
    std::vector<std::vector<rk::Vec2>> polygons;
    std::vector<std::pair<rk::Vec2, double>> circles;
    std::vector<reach::Link> links;
    // Holds nothing meaningful until `any` is true.
    rk::Rect2 bounds;
    bool any = false;

    // The first point replaces the empty rectangle instead of widening it; otherwise the world
    // origin would count as part of the bounds even when no solid is near it.
    void grow(rk::Vec2 p) {
        bounds = any ? bounds.expandedTo(p) : rk::Rect2{p, {}};
        any = true;
    }
};

// Whether touching `door` now moves the player to its destination, by the story's door rules.
bool doorTakesNow(const Door& door, const Player& player, int level) {
    // Type 1 doors and doors with a destination x of exactly -1 yield no link, whatever the story
    // state.
    if (door.doorType == 1 || door.destination.x == -1) return false;
    const auto slot = [&](int k) { return player.storyCompleted[static_cast<std::size_t>(k)].value; };
    switch (doorTouchEvent(level, door.destination)) {
        case DoorTouch::ShutTower: return slot(15) == 2;
        case DoorTouch::Rocket: return slot(9) == 1;
        // No link is made for this case, so the flood sees such a door as a plain obstacle.
        case DoorTouch::LevelExit: return false;
        default: return true;
    }
}

// Walks the whole subtree depth first and appends to `out`. Children are visited even when the
// node itself is no body or does not stop the player, so a solid nested under a passable node is
// still found.
void collectSolids(const rk::Node& node, const Player& player, int level, LiveSolids& out) {
    if (auto* body = dynamic_cast<const rk::StaticBody2D*>(&node)) {
        // The same two conditions decide for map, props and doors alike: a layer bit shared with
        // the player's mask, and no exception registered on the player for this body.
        const bool stops = (body->collisionLayer() & player.collisionMask()) != 0 && !player.hasCollisionExceptionWith(body);
        if (stops) {
            for (const rk::CollisionShape2D* shape : body->shapes()) {
                // A switched-off shape leaves a gap in the grid although its body is still in the
                // tree.
                if (!shape->isActive()) continue;
                const rk::Transform2D t = shape->globalTransform();
                // Corners are transformed one by one, so rotation and uneven scale carry over into
                // the world polygon.
                auto polygon = [&](std::vector<rk::Vec2> local) {
                    std::vector<rk::Vec2> world;
                    for (rk::Vec2 p : local) {
                        world.push_back(t.xform(p));
                        out.grow(world.back());
                    }
                    out.polygons.push_back(std::move(world));
                };
                const rk::Shape2D& s = shape->shape();
                if (auto* r = std::get_if<rk::RectangleShape>(&s)) {
                    const rk::Vec2 e = r->extents;
                    // Extents are half sizes: {16, 8} gives a box 32 wide and 16 high around the
                    // shape's origin.
                    polygon({{-e.x, -e.y}, {e.x, -e.y}, {e.x, e.y}, {-e.x, e.y}});
                } else if (auto* c = std::get_if<rk::CircleShape>(&s)) {
                    // Under uneven scale the larger factor is used, so the circle covers the
                    // stretched shape: radius 10 at scale (1, 2) blocks a radius of 20.
                    const double radius = c->radius * std::max(t.scale().x, t.scale().y);
                    out.circles.emplace_back(t.origin, radius);
                    out.grow(t.origin - rk::Vec2{radius, radius});
                    out.grow(t.origin + rk::Vec2{radius, radius});
                } else if (auto* k = std::get_if<rk::CapsuleShape>(&s)) {
                    // The height is taken to include both round ends. Height 60 with radius 10
                    // gives 20: a box from -20 to 20 and circles centred at its two ends, reaching
                    // -30 and 30. A capsule shorter than its own width gives 0, and the two
                    // circles coincide.
                    const double half = std::max(0.0, k->height / 2 - k->radius);
                    polygon({{-k->radius, -half}, {k->radius, -half}, {k->radius, half}, {-k->radius, half}});
                    const double radius = k->radius * std::max(t.scale().x, t.scale().y);
                    out.circles.emplace_back(t.xform({0, -half}), radius);
                    out.circles.emplace_back(t.xform({0, half}), radius);
                } else if (auto* v = std::get_if<rk::ConvexPolygonShape>(&s)) {
                    polygon(v->points);
                }
            }
            // A door blocks and links at once: its shapes went into the solids above, and the link
            // carries the flood past them. Doors that do not stop the player never get here and
            // add no link.
            if (auto* door = dynamic_cast<const Door*>(body); door && doorTakesNow(*door, player, level)) {
                const rk::Vec2 at = door->globalPosition();
                // The area that triggers the link is 80 x 80 around the door's position, wider
                // than the spot itself so that the flood can touch it from beside the solid. A
                // door at (500, 300) covers (460, 260) to (540, 340).
                out.links.push_back({rk::Rect2{at - rk::Vec2{40, 40}, {80, 80}}, door->destination});
            }
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) collectSolids(*node.child(i), player, level, out);
}

}  // namespace

// A fatal assertion inside startLevel returns from that function but not from here, so the object
// is built even when the level did not load; level() and player() then throw.
Playthrough::Playthrough(int level, int difficulty, int players, std::uint64_t seed)
    : settingsPath_(freshSettingsPath()) {
    levelNumber_ = level;
    // Plugged in before the program's root joins the tree, so the pad is already there when the
    // title offers two players.
    if (players == 2) addPad();
    ShellSetup s;
    s.args = {"rackavale"};
    s.seed = seed;
    s.keepWindowed = true;
    s.settingsPath = settingsPath_.string();
    s.voices = std::make_unique<SilentVoices>();
    // The tree owns the root; root_ is a plain pointer that is valid as long as tree_ is.
    root_ = tree_.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    startLevel(level, difficulty, players);
}

// The error code overload keeps a failed removal from throwing out of the destructor.
Playthrough::~Playthrough() {
    std::error_code ec;
    std::filesystem::remove_all(settingsPath_.parent_path(), ec);
}

// Waits at most 600 frames, ten seconds of program time, for the slideshow to appear.
void Playthrough::toTitle() {
    // The splash chain, then a press on the intro skips it.
    for (int i = 0; i < 600 && !root_->theSlideshow; ++i) tree_.frame(kFrame);
    ASSERT_TRUE(root_->theSlideshow) << "the intro slideshow after the splash chain";
    click(root_->theSlideshow.get());
    ASSERT_FALSE(root_->theSlideshow) << "a press skips the intro";
    ASSERT_TRUE(root_->startScreen().firstmenu->visible()) << "the title's first menu";
}

void Playthrough::startLevel(int level, int difficulty, int players) {
    toTitle();
    // An assertion that fails in toTitle leaves toTitle alone, so the failure has to be asked for
    // here before clicking on a title that is not there.
    if (::testing::Test::HasFatalFailure()) return;
    StartScreen& screen = root_->startScreen();
    click(screen.button(players == 2 ? "twoplayer" : "singleplayer"));
    ASSERT_TRUE(screen.levels->visible()) << "the level select";
    if (players == 2) {
        // The two-player options: player 1 on the keyboard, player 2 on the pad.
        if (MenuButton* key = screen.button("TwoPlayerKey")) click(key);
    }
    // The button of a level (level 5 has its own at 7) and the cheat code for the hidden ones.
    const int button = level == 5 ? 7 : level;
    MenuButton* b = screen.levelButton(button);
    ASSERT_NE(b, nullptr) << "level button " << button;
    // Hidden levels need up to three clicks on the cheat control; the loop ends early once they
    // are shown, so no click is spent beyond that.
    if (!b->isVisibleInTree()) {
        auto* cheat = dynamic_cast<rk::Control*>(screen.levels->findChild("cheatcode"));
        ASSERT_NE(cheat, nullptr);
        for (int i = 0; i < 3 && !screen.hiddenLevelsShown(); ++i) click(cheat);
    }
    ASSERT_TRUE(b->isVisibleInTree()) << "level button " << button;
    click(b);
    ASSERT_TRUE(screen.difficulty->visible()) << "the difficulty panel after level " << level;
    static constexpr const char* kDifficulty[] = {"easy", "medium", "hard"};
    // Difficulty runs from 1 to 3 and is clamped before indexing: 2 picks "medium", 0 picks "easy"
    // and 7 picks "hard".
    click(screen.button(kDifficulty[std::clamp(difficulty, 1, 3) - 1]));
    // The scene can exist before its player does, so both are waited for.
    for (int i = 0; i < 600 && !(root_->newGame && root_->newGame->player1()); ++i) {
        // Level 6 offline opens with its lead-in slideshow, which a press skips.
        if (root_->theSlideshow && root_->theSlideshow->level == 2) click(root_->theSlideshow.get());
        tree_.frame(kFrame);
    }
    ASSERT_TRUE(root_->newGame) << "level " << level << " loads";
    ASSERT_EQ(root_->newGame->whatLevel, level);
    // Checks the cast that player() relies on, so a wrong node type is reported here and not as an
    // exception in the middle of a test.
    ASSERT_NE(dynamic_cast<Player*>(root_->newGame->player1()), nullptr);
    if (players == 2) {
        ASSERT_NE(dynamic_cast<Player*>(root_->newGame->player2()), nullptr);
    }
    // The clicks above ran through frame() and were counted; game time starts from the loaded
    // level.
    frames_ = 0;
}

// The reference is good for the scene of the moment. Do not keep it across frames that may end the
// level or open its second half; ask hasLevel() first where the scene may be gone, as this throws.
MainGame& Playthrough::level() {
    MainGame* g = root_->newGame.get();
    if (!g) throw std::runtime_error("no level scene");
    return *g;
}

bool Playthrough::hasLevel() const { return root_->newGame.get() != nullptr; }

Player& Playthrough::player(int which) {
    auto* p = dynamic_cast<Player*>(which == 2 ? level().player2() : level().player1());
    if (!p) throw std::runtime_error("no player " + std::to_string(which));
    return *p;
}

rk::InputService& Playthrough::input() { return rk::InputService::of(tree_); }

// Code that has a time limit must step through here. Calling the tree directly moves the program
// on without moving frames_, and a loop waiting on frames_ would not end.
void Playthrough::frame() {
    tree_.frame(kFrame);
    ++frames_;
}

void Playthrough::step(double seconds) {
    // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1, and 0.005 s is none.
    const int n = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) frame();
}

// The condition is tested before the deadline, so one that comes true on the last frame still
// counts, and a limit of 0 tests it once. A condition may run frames itself, as in fightUntil; the
// limit is then noticed only after it returns.
bool Playthrough::runUntil(const std::function<bool()>& done, double maxSeconds, std::string_view what) {
    const long limit = frames_ + static_cast<long>(std::lround(maxSeconds * 60));
    while (!done()) {
        if (frames_ >= limit) {
            ADD_FAILURE() << "level " << levelNumber_ << " at " << gameTime() << " s of game time: " << what
                          << " did not happen within " << maxSeconds << " s";
            return false;
        }
        frame();
    }
    return true;
}

void Playthrough::cheat() {
    if (pad_ < 0) addPad();
    // The three buttons go down before the next frame runs, so the program sees them as held
    // together. Two frames down and two up make a clear press and release.
    for (int b : {rk::kPadLeftShoulder, rk::kPadRightShoulder, rk::kPadLeftStick}) input().injectPadButton(pad_, b, true);
    frame();
    frame();
    for (int b : {rk::kPadLeftShoulder, rk::kPadRightShoulder, rk::kPadLeftStick}) input().injectPadButton(pad_, b, false);
    frame();
    frame();
    // With two players the pad belongs to player 2, so the chord acts on that player and its
    // health is the one to read.
    const int which = level().TwoPlayerMode != 0 ? 2 : 1;
    // Its health is set to 999999; a blow in the frames since may have taken a little.
    EXPECT_GT(player(which).health, 990000) << "level " << levelNumber_ << ": the cheat chord took";
}

// Costs four frames of game time, in which enemies go on moving; callers must look at their
// targets again afterwards.
void Playthrough::restock() {
    if (pad_ < 0) addPad();
    for (bool down : {true, false}) {
        for (int b : {rk::kPadLeftShoulder, rk::kPadRightShoulder, rk::kPadLeftStick}) {
            input().injectPadButton(pad_, b, down);
        }
        frame();
        frame();
    }
}

void Playthrough::addPad() {
    input().injectPadAdded("virtual pad");
    // The new pad is looked for after a frame has run. The tree is stepped directly, so the frame
    // is not counted as game time.
    tree_.frame(kFrame);
    ASSERT_FALSE(input().connectedPads().empty()) << "the virtual pad is plugged in";
    pad_ = input().connectedPads().back();
}

// Nothing is cached: the solids are gathered on each call, so a gate opened or a story slot
// changed since the last call is taken into account.
bool Playthrough::canWalkTo(rk::Vec2 to, int which) {
    Player& p = player(which);
    const rk::Vec2 from = p.position();
    LiveSolids solids;
    collectSolids(level(), p, level().whatLevel, solids);
    // The map and a margin past its edges, where nothing stops a player; the highway's chunks lie side by side, so
    // there it is what stands.
    const int levelNumber = level().whatLevel;
    LevelMap map;
    rk::Rect2 area;
    if (levelNumber != 15 && loadLevelMap(levelNumber, map)) {
        area = rk::Rect2{{0, 0}, map.size}.grown(reach::kBeyondEdge);
    } else {
        area = solids.bounds;
        // A door may lead far outside the standing solids, and its destination must lie on the
        // grid for the flood to go on from there. The same holds for the start and the target,
        // added next.
        for (const reach::Link& l : solids.links) area = area.expandedTo(l.to);
        area = area.expandedTo(from).expandedTo(to).grown(reach::kBeyondEdge);
    }
    reach::WalkGrid grid(area);
    for (const auto& poly : solids.polygons) grid.blockPolygon(poly);
    for (const auto& [c, r] : solids.circles) grid.blockCircle(c, r);
    // The walk counts as possible only if the flood itself succeeds from the start and the target
    // was among what it reached.
    return grid.flood(from, solids.links) && grid.reached(to);
}

void Playthrough::teleport(rk::Vec2 to, int which) {
    const rk::Vec2 from = player(which).position();
    // Tested before the move, since the flood starts from where the player stands. As an
    // expectation and not an assertion it lets the move happen anyway, so the rest of the test
    // still runs.
    EXPECT_TRUE(canWalkTo(to, which)) << "level " << levelNumber_ << " at " << gameTime() << " s: player " << which
                                      << " cannot walk from (" << from.x << ", " << from.y << ") to the waypoint ("
                                      << to.x << ", " << to.y << ")";
    player(which).setPosition(to);
    frame();
}

void Playthrough::releaseWalk(int which) {
    // No state is kept for the stick, so both axes are simply set back to zero.
    if (which == 2) {
        input().injectPadAxis(pad_, rk::kPadLeftX, 0);
        input().injectPadAxis(pad_, rk::kPadLeftY, 0);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // Lets go of the keys recorded in keysHeld_. A walk key pressed through holdKey is not
        // recorded and stays down.
        if (keysHeld_ & (1u << i)) input().injectKey(kWalkKeys[i], false);
    }
    keysHeld_ = 0;
}

// The direction stays held over later frames until another call changes it, so each walk has to
// end with an empty direction or releaseWalk.
void Playthrough::holdWalk(rk::Vec2 d, int which) {
    if (which == 2) {
        const double len = d.length();
        // The stick is pushed fully whatever the distance; a zero direction centres it and avoids
        // dividing by zero.
        const rk::Vec2 n = len > 0 ? d / len : rk::Vec2{};
        input().injectPadAxis(pad_, rk::kPadLeftX, n.x);
        input().injectPadAxis(pad_, rk::kPadLeftY, n.y);
        return;
    }
    const double len = d.length();
    std::uint32_t want = 0;
    if (len > 0) {
        const rk::Vec2 n = d / len;
        // Eight directions: a key is held when its axis carries at least sin(22.5 deg) of the direction.
        constexpr double kLean = 0.38;
        // Down is positive y. A direction of (100, 50) normalises to (0.89, 0.45) and holds D and
        // S; (100, 30) gives (0.96, 0.29) and holds D alone.
        if (n.y < -kLean) want |= 1u;
        if (n.y > kLean) want |= 2u;
        if (n.x < -kLean) want |= 4u;
        if (n.x > kLean) want |= 8u;
    }
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t bit = 1u << i;
        // Only changes are sent, so a key held over many frames gives one press and, later, one
        // release.
        if ((want & bit) != (keysHeld_ & bit)) input().injectKey(kWalkKeys[i], (want & bit) != 0);
    }
    keysHeld_ = want;
}

bool Playthrough::walkTo(rk::Vec2 to, double maxSeconds, int which) {
    const long limit = frames_ + static_cast<long>(std::lround(maxSeconds * 60));
    rk::Vec2 last = player(which).position();
    int stuck = 0;
    while (true) {
        const rk::Vec2 at = player(which).position();
        const rk::Vec2 d = to - at;
        // Arrival means within 24 px, and it is tested before the deadline. A smaller distance
        // could be overstepped from frame to frame with only eight directions to steer by.
        if (d.length() < 24) break;
        if (frames_ >= limit) {
            // The keys are let go before the failure is recorded, so the player does not keep
            // walking through whatever the test does next.
            releaseWalk(which);
            frame();
            ADD_FAILURE() << "level " << levelNumber_ << " at " << gameTime() << " s of game time: player " << which
                          << " did not walk from (" << at.x << ", " << at.y << ") to (" << to.x << ", " << to.y
                          << ") within " << maxSeconds << " s";
            return false;
        }
        // Held against a wall: slide along it by trying the sideways direction for a moment.
        stuck = (at - last).length() < 0.5 ? stuck + 1 : 0;
        last = at;
        rk::Vec2 dir = d;
        // From 21 frames without progress on, the walk turns at right angles to the target and
        // swaps sides as the count passes each multiple of 30. For a target straight to the right,
        // frames 21 to 29 go down and 30 to 59 go up. One frame that moves half a pixel or more
        // resets the count, and the walk heads for the target again.
        if (stuck > 20) dir = (stuck / 30) % 2 == 0 ? rk::Vec2{-d.y, d.x} : rk::Vec2{d.y, -d.x};
        holdWalk(dir, which);
        frame();
    }
    releaseWalk(which);
    frame();
    return true;
}

rk::Vec2 Playthrough::screenPointOf(rk::Vec2 worldPoint) {
    Player& p = player(1);
    const rk::Node2D* holder = p.cameraPosition();
    const rk::Vec2 lead = holder ? holder->position() : rk::Vec2{};
    // The player is drawn at the pointer's centre less the camera's lead, and one world unit is
    // one pixel. With the centre at (640, 360) and a lead of (50, 0), a point 100 to the player's
    // right is at (690, 360).
    return rk::Vec2{p.mouseCenterX, p.mouseCenterY} - lead + (worldPoint - p.position());
}

rk::Vec2 Playthrough::aimPointOf(rk::Vec2 worldPoint) {
    Player& p = player(1);
    const rk::Vec2 from = screenPointOf(p.position());
    rk::Vec2 d = worldPoint - p.position();
    // Guns aim along the pointer; a throw lands on the reticle, which sits at 330 x 160 px per half screen.
    if (!isGunWeapon(p.weaponEquipped)) d = {d.x * p.mouseCenterX / 330, d.y * p.mouseCenterY / 160};
    const rk::Vec2 to = from + d;
    // Kept off the HUD's strips and inside the window, along the same line from the player.
    double k = 1;
    // Shrinks one factor shared by both axes, so the direction is kept and only the distance
    // changes. From x 640 to a wanted 1540 with a limit of 1200, k is 560 / 900, about 0.62. The
    // second test in each line keeps the divisor above zero.
    const auto limit = [&](double value, double origin, double lo, double hi) {
        if (value < lo && origin - value > 0) k = std::min(k, (origin - lo) / (origin - value));
        if (value > hi && value - origin > 0) k = std::min(k, (hi - origin) / (value - origin));
    };
    limit(to.x, from.x, 140, 1200);
    limit(to.y, from.y, 150, 720);
    // If the player's own point is already past a limit, k comes out negative; zero puts the
    // pointer on the player instead of aiming backwards.
    return from + d * std::max(k, 0.0);
}

void Playthrough::aimAt(rk::Vec2 worldPoint) { input().injectMouseMotion(aimPointOf(worldPoint)); }

void Playthrough::fireAt(rk::Vec2 worldPoint, double holdSeconds) {
    // At least one frame is run, so even a hold of 0 seconds has a frame between press and
    // release.
    const long end = frames_ + std::max(1L, static_cast<long>(std::lround(holdSeconds * 60)));
    input().injectMouseButton(rk::kMouseLeft, true, aimPointOf(worldPoint));
    while (frames_ < end) {
        frame();
        // The shot may have ended the level, and aiming looks up the player, which throws without
        // a scene.
        if (!hasLevel()) return;
        // The same world point moves on the screen as the player and camera move, so the pointer
        // is set again after each frame.
        aimAt(worldPoint);
    }
    input().injectMouseButton(rk::kMouseLeft, false, aimPointOf(worldPoint));
    frame();
}

bool Playthrough::switchWeapon(int weapon, int which) {
    // Gives up after 24 presses. Each press takes four frames, so a failed switch costs 96 frames,
    // or 1.6 s of game time.
    for (int i = 0; i < 24 && player(which).weaponEquipped != weapon; ++i) {
        if (which == 2) {
            pressPadButton(rk::kPadRightShoulder, pad_);
        } else {
            pressKey(SDLK_RETURN);
        }
    }
    if (player(which).weaponEquipped == weapon) return true;
    ADD_FAILURE() << "level " << levelNumber_ << " at " << gameTime() << " s of game time: player " << which
                  << " could not switch to weapon " << weapon << " (has " << player(which).weaponEquipped << ")";
    return false;
}

// Independent of the walk mask: the caller must release the key itself.
void Playthrough::holdKey(std::int32_t sdlKey, bool down) { input().injectKey(sdlKey, down); }

// Two frames down and two up, so that presses made one after another arrive as separate ones.
void Playthrough::pressKey(std::int32_t sdlKey) {
    input().injectKey(sdlKey, true);
    frame();
    frame();
    input().injectKey(sdlKey, false);
    frame();
    frame();
}

void Playthrough::pressPadButton(int button, int pad) {
    input().injectPadButton(pad, button, true);
    frame();
    frame();
    input().injectPadButton(pad, button, false);
    frame();
    frame();
}

void Playthrough::click(rk::Control* c) {
    ASSERT_NE(c, nullptr);
    // The point is read before any frame runs, and the control is not touched afterwards, because
    // the click may free it, as it does with a slideshow.
    const rk::Vec2 at = c->globalRect().center();
    input().injectMouseButton(rk::kMouseLeft, true, at);
    frame();
    input().injectMouseButton(rk::kMouseLeft, false, at);
    frame();
}

void Playthrough::clickPath(std::string_view path) {
    auto* c = dynamic_cast<rk::Control*>(level().getNodeOrNull(path));
    ASSERT_NE(c, nullptr) << "level " << levelNumber_ << ": no control " << path;
    // A click is sent to a point and not to a control, so on a hidden one it could land on
    // whatever is shown there.
    ASSERT_TRUE(c->isVisibleInTree()) << "level " << levelNumber_ << ": " << path << " is hidden";
    click(c);
}

bool Playthrough::shown(std::string_view path) {
    if (!hasLevel()) return false;
    auto* item = dynamic_cast<rk::CanvasItem*>(level().getNodeOrNull(path));
    return item && item->isVisibleInTree();
}

bool Playthrough::completionBannerShown() { return hasLevel() && level().levelCompleted == 1 && shown("complete"); }

// Gives references and not plain pointers because the callers run frames while they hold the list,
// and an enemy can be freed in between. Test get() again after each frame before using one.
std::vector<rk::NodeRef<Enemy>> Playthrough::hostilesNear(double radius, int which) {
    std::vector<std::pair<double, Enemy*>> found;
    const Player& p = player(which);
    rk::Node* portal = level().portal();
    if (!portal) return {};
    for (std::size_t i = 0; i < portal->childCount(); ++i) {
        auto* e = dynamic_cast<Enemy*>(portal->child(i));
        // Leaves out nodes that are no enemies, types of 0 or below, type 100, and enemies that
        // are dying or out of health.
        if (!e || e->enemyType <= 0 || e->enemyType == 100 || e->deathStatus != 0 || e->enemyHealth <= 0) continue;
        const double d = (e->position() - p.position()).length();
        if (d <= radius) found.emplace_back(d, e);
    }
    // Compares distances alone, so enemies equally far away have no fixed order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<rk::NodeRef<Enemy>> out;
    out.reserve(found.size());
    for (const auto& [d, e] : found) out.emplace_back(e);
    return out;
}

bool Playthrough::fightNearby(double radius, double seconds) {
    const long end = frames_ + static_cast<long>(std::lround(seconds * 60));
    bool any = false;
    // A click on the completion banner would skip it: the fight stops as the level ends.
    const auto playing = [&] { return hasLevel() && level().levelCompleted == 0; };
    while (frames_ < end && playing()) {
        std::vector<rk::NodeRef<Enemy>> near = hostilesNear(radius);
        if (near.empty()) {
            // Time has to pass even with nobody in range, or the loop would not reach its end.
            frame();
            continue;
        }
        any = true;
        const rk::NodeRef<Enemy> target = near.front();
        // Press, hold for a quarter second on the target, let go: a click per throw or burst.
        input().injectMouseButton(rk::kMouseLeft, true, aimPointOf(target->position()));
        for (int i = 0; i < 15 && frames_ < end && playing(); ++i) {
            frame();
            if (target.get()) aimAt(target->position());
        }
        // If the target was freed during the burst, the button is let go where the pointer last
        // was.
        input().injectMouseButton(rk::kMouseLeft, false,
                                  target.get() ? aimPointOf(target->position()) : input().mousePosition());
        frame();
    }
    return any;
}

// A target that is freed counts as dead, the same as one with a death status or no health left.
// The result is therefore also true when its node went away with the scene.
bool Playthrough::attack(const rk::NodeRef<Enemy>& target, double seconds, double range, int weapon) {
    const long end = frames_ + static_cast<long>(std::lround(seconds * 60));
    const auto alive = [&] { return target.get() && target->deathStatus == 0 && target->enemyHealth > 0; };
    rk::Vec2 last = player().position();
    int stuck = 0;
    // hasLevel() comes before level(), which throws without a scene.
    while (frames_ < end && hasLevel() && level().levelCompleted == 0 && alive()) {
        // A pickup puts its own weapon in hand; the chosen one is taken up again.
        if (weapon >= 0 && player().weaponEquipped != weapon && !switchWeapon(weapon)) return false;
        const rk::Vec2 to = target->position() - player().position();
        stuck = (player().position() - last).length() < 0.5 ? stuck + 1 : 0;
        last = player().position();
        // After 30 frames without progress the walk is taken to be blocked, and the burst is fired
        // from there even though the target is out of range.
        if (to.length() > range && stuck < 30) {
            holdWalk(to);
            frame();
            continue;
        }
        holdWalk({});
        // Gives the walk another 30 frames after the burst, since the target or the obstacle may
        // have moved.
        stuck = 0;
        input().injectMouseButton(rk::kMouseLeft, true, aimPointOf(target->position()));
        for (int i = 0; i < 15 && frames_ < end && alive(); ++i) {
            frame();
            if (target.get()) aimAt(target->position());
        }
        input().injectMouseButton(rk::kMouseLeft, false, input().mousePosition());
        frame();
    }
    holdWalk({});
    frame();
    return !alive();
}

// The fighting happens inside the condition given to runUntil: each pass picks a target, fires one
// burst and returns. A pass takes 13 frames or more, so the fight can run a little past
// maxSeconds.
bool Playthrough::fightUntil(const std::function<bool()>& done, double maxSeconds, std::string_view what,
                             const std::vector<int>& first, int weapon, double range) {
    return runUntil(
        [&] {
            if (done()) return true;
            const std::vector<rk::NodeRef<Enemy>> near = hostilesNear(range);
            if (near.empty()) return false;
            rk::NodeRef<Enemy> target = near.front();
            // The list is sorted by distance, so the first match is the nearest of the preferred
            // kinds; without one the nearest of all stays chosen.
            for (const rk::NodeRef<Enemy>& e : near) {
                if (std::find(first.begin(), first.end(), e->enemyType) != first.end()) {
                    target = e;
                    break;
                }
            }
            if (player().ammoBricks < 3 || player().ammoMolotov < 3) restock();
            if (player().weaponEquipped != weapon && !switchWeapon(weapon)) return false;
            // Restocking and switching both run frames, so the target picked above may be gone by
            // now.
            if (!target.get()) return done();
            const rk::Vec2 at = target->position();
            const rk::Vec2 d = at - player().position();
            // Beyond 150 px the player walks towards the target during the burst; closer than that
            // it stands still.
            holdWalk(d.length() > 150 ? d : rk::Vec2{});
            // A press and a fifth of a second held with the pointer on the target, then let go.
            input().injectMouseButton(rk::kMouseLeft, true, screenPointOf(at));
            for (int i = 0; i < 12 && hasLevel(); ++i) frame();
            input().injectMouseButton(rk::kMouseLeft, false, screenPointOf(at));
            frame();
            return done();
        },
        maxSeconds, what);
}

bool Playthrough::useDoorAt(rk::Vec2 door, double maxSeconds) {
    // Walks at the door until it takes the player: a fade, a jump to its destination, a pause or the level's end.
    const std::uint64_t scene = level().instanceId();
    const long limit = frames_ + static_cast<long>(std::lround(maxSeconds * 60));
    const auto taken = [&](rk::Vec2 before) {
        // The missing scene is tested first, because the later tests look up the level and the
        // player and would throw.
        if (!hasLevel() || level().instanceId() != scene || level().levelCompleted != 0 || tree_.isPaused()) return true;
        if (player().tweenbackground && player().tweenbackground->isActive()) return true;
        // `before` is one frame old, so over 100 px means a jump: walking that far in a frame
        // would take 6000 px per second.
        return (player().position() - before).length() > 100;
    };
    while (frames_ < limit) {
        const rk::Vec2 before = player().position();
        const rk::Vec2 d = door - before;
        // Past the centre the walk goes on the same way, as a player runs through.
        holdWalk(d.length() > 4 ? d : rk::Vec2{0, -1});
        frame();
        if (taken(before)) {
            releaseWalk(1);
            frame();
            return true;
        }
    }
    releaseWalk(1);
    frame();
    ADD_FAILURE() << "level " << levelNumber_ << " at " << gameTime() << " s of game time: the door at (" << door.x
                  << ", " << door.y << ") did not take the player within " << maxSeconds << " s";
    return false;
}

void Playthrough::expectNextHalf(int nextLevel) {
    if (!runUntil([this] { return completionBannerShown(); }, 30, "the completion banner")) return;
    if (!runUntil([this] { return shown("complete/newspaper"); }, 20, "the newspaper after the banner")) return;
    // Read before the key is pressed, so the wait below cannot be satisfied by the first half's
    // scene.
    const std::uint64_t before = level().instanceId();
    pressKey(SDLK_SPACE);
    const bool opened = runUntil(
        [&] {
            MainGame* g = root_->newGame.get();
            return g && g->instanceId() != before && g->whatLevel == nextLevel && g->player1() &&
                   (g->TwoPlayerMode == 0 || g->player2());
        },
        10, "the second half, level " + std::to_string(nextLevel));
    if (!opened) return;
    EXPECT_FALSE(tree_.isPaused()) << "level " << nextLevel << " starts unpaused";
    // From here on failure messages name the new level, and game time counts from its start.
    levelNumber_ = nextLevel;
    frames_ = 0;
}

// Call it before the tally has saved: it first alters the settings on disk, and a save made
// earlier would be undone by that.
void Playthrough::expectCompleted(int nextLevelUnlocked) {
    // The file the program wrote at start opens every level. With a level to unlock, that level is marked locked
    // on disk so that only the tally's save can open it again; with none, the file goes so that the save shows.
    const std::string passphrase = root_->setup().settingsPassphrase;
    if (nextLevelUnlocked > 0) {
        rk::SettingsFile file;
        ASSERT_EQ(file.load(settingsPath_.string(), passphrase), rk::SettingsLoad::Ok) << "the settings file";
        // Changes the disk alone. The program's own configLevel may still hold the level open, so
        // it is the stored flag that shows the tally saved.
        file.set("game", "level" + std::to_string(nextLevelUnlocked), rk::SettingsFile::Value{false});
        ASSERT_TRUE(file.save(settingsPath_.string(), passphrase));
    } else if (nextLevelUnlocked == 0) {
        std::filesystem::remove(settingsPath_);
    }
    if (!runUntil([this] { return completionBannerShown(); }, 30, "the completion banner")) return;
    // Levels 5 and 18 go straight to the scoreboard; the others show their newspaper first.
    if (!runUntil([this] { return shown("complete/newspaper") || shown("HighScores"); }, 20,
                  "the newspaper or the scoreboard after the banner")) {
        return;
    }
    if (shown("complete/newspaper")) {
        pressKey(SDLK_SPACE);
        if (!runUntil([this] { return shown("HighScores"); }, 10, "the scoreboard after the newspaper")) return;
    }
    if (nextLevelUnlocked < 0) return;
    // Read twice a second: each read derives the file's key.
    const auto stored = [&] {
        // Skips 29 of 30 frames. A file that is missing or cannot be loaded is no failure yet,
        // just a reason to try again half a second later.
        if (frames_ % 30 != 0) return false;
        rk::SettingsFile file;
        if (file.load(settingsPath_.string(), passphrase) != rk::SettingsLoad::Ok) return false;
        if (nextLevelUnlocked == 0) return true;
        // A missing entry reads as locked, so the level must be written as open in the file and be
        // open in the running program too.
        return file.getBool("game", "level" + std::to_string(nextLevelUnlocked), false) &&
               root_->configLevel[static_cast<std::size_t>(nextLevelUnlocked)];
    };
    // The tally counts up line by line and stores its result at its end.
    runUntil(stored, 60,
             nextLevelUnlocked == 0 ? std::string("the tally's save of the settings")
                                    : "the tally's unlock of level " + std::to_string(nextLevelUnlocked) +
                                          " in the settings");
}

}  // namespace game::testing
