// LevelStory: construction, links to the level scene and the players, the story slots, the on-screen test, the
// level start and the spawning helpers that the other routines share.
#include "game/story/level_story.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "game/level/main_game.h"
#include "game/shell/real_main.h"
#include "game/story/level_player_story.h"
#include "game/story/story_scenes.h"
#include "game/story/story_texts.h"
#include "game/world/on_screen.h"

namespace game {
namespace {

// Keeps the level's scripting in one node under the level scene, found by this name, and links it
// to the players, the network and the shell. Progress lives in player 1's story slots, not here,
// so slot reads give 0 and slot writes are dropped while player 1 is absent. Entering a level
// starts the police and level timers, except on a client, and schedules the intro texts. Enemies
// are spawned in two steps: makeUnit returns an owned node that the caller may still set up, then
// enterUnit hands it to the portal, registers it and lets the host announce it.
constexpr std::string_view kStoryNode = "LevelStory";

}  // namespace

// Both timers repeat, but they are only wired here, not started; enterLevel and startLevelTimer do
// that. They serve while player 1 brings no timers of its own, as LevelTimer() and PigTimer()
// decide.
LevelStory::LevelStory(MainGame& level) : rk::Node(kStoryNode), level_(&level) {
    levelTimer_ = emplaceChild<rk::Timer>("LevelTimer");
    levelTimer_->setOneShot(false);
    levelTimer_->timeout.connect(this, "level", [this] { _on_LevelTimer_timeout(); });
    pigTimer_ = emplaceChild<rk::Timer>("PigTimer");
    pigTimer_->setOneShot(false);
    pigTimer_->setWaitTime(kPolicePeriod);
    pigTimer_->timeout.connect(this, "pig", [this] { _on_PigTimer_timeout(); });
    // The cut-scene swings the camera while the game is paused.
    cutTween_ = emplaceChild<rk::Tween>("cutTween");
    cutTween_->setPauseMode(rk::PauseMode::Process);
    zapTween_ = emplaceChild<rk::Tween>("zapTween");
}

LevelStory::~LevelStory() = default;

// The lookup goes by node name, so a second call finds the child that the first one added.
// Renaming the node would give the level a second story with its own state.
LevelStory& LevelStory::of(MainGame& level) {
    if (LevelStory* story = find(level)) return *story;
    return *level.addChild(std::make_unique<LevelStory>(level));
}

LevelStory* LevelStory::find(const MainGame& level) { return level.findChildAs<LevelStory>(kStoryNode); }

// ---------------------------------------------------------------------------------------------------------
// Links.

int LevelStory::role() const { return level_->connectionType(); }
ShellLink* LevelStory::shell() const { return level_->shell(); }
StoryNetwork* LevelStory::storyNetwork() const { return dynamic_cast<StoryNetwork*>(&level_->network()); }
rk::RandomSource& LevelStory::random() const { return level_->random(); }

// A set of scenes given through setScenes wins over the story's own, which are made on first need
// and then kept. Resetting it to null falls back to that same kept object.
StoryScenes& LevelStory::scenes() {
    if (scenes_) return *scenes_;
    if (!ownScenes_) ownScenes_ = std::make_unique<SequenceScenes>(*this);
    return *ownScenes_;
}

// The host check sits here so that spawning code can call this in every mode: offline and on a
// client the event is dropped.
void LevelStory::sendEvent(const nlohmann::ordered_json& event) {
    if (host()) level_->network().appendEvent(event);
}

void LevelStory::sendRequest(const nlohmann::ordered_json& request) {
    if (!client()) return;
    if (StoryNetwork* net = storyNetwork()) {
        net->client_send_request(request);
    } else {
        rk::logLine("Story: no network to send a request to");
    }
}

void LevelStory::playSound(std::string_view code) {
    if (ShellLink* s = shell()) s->playSound(code);
}

void LevelStory::loadStage(std::string_view file) { level_->loadXML(file, host(), false); }

void LevelStory::refreshHud() { level_->updateHUD(); }

// A first query for a key also records it, so asking is not free of side effects. The match is a
// plain substring search over one joined text, so no key may be contained in another. Under a
// REALMain parent the list is the shell's and outlasts this node; otherwise it ends with the
// story.
bool LevelStory::hintSeen(std::string_view key) {
    auto* root = dynamic_cast<REALMain*>(level_->parent());
    std::string& items = root ? root->previousItems : previousItems_;
    if (items.find(key) != std::string::npos) return true;
    items += ", ";
    items += key;
    return false;
}

StoryPlayer* LevelStory::player(int which) {
    rk::Node2D* portal = level_->portal();
    if (!portal) return nullptr;
    rk::Node* node = portal->findChild(which == 2 ? "Player2" : "Player");
    return node ? playerOf(node, which == 2 ? 1 : 0) : nullptr;
}

// A node that is itself a StoryPlayer is used directly, while a bare LevelPlayer gets a view
// cached per slot (0 for player 1, 1 for player 2). The instance id tells when the node was
// replaced: the old view refers to the former node, so a new one is built and the aim and laser
// values it held start again from 0. Callers should not keep the pointer across such a change.
StoryPlayer* LevelStory::playerOf(rk::Node* node, int slot) {
    if (auto* own = dynamic_cast<StoryPlayer*>(node)) return own;
    auto* bare = dynamic_cast<LevelPlayer*>(node);
    if (!bare) return nullptr;
    std::unique_ptr<LevelPlayerStory>& view = views_[static_cast<std::size_t>(slot)];
    if (!view || viewIds_[static_cast<std::size_t>(slot)] != bare->instanceId()) {
        view = std::make_unique<LevelPlayerStory>(*bare);
        viewIds_[static_cast<std::size_t>(slot)] = bare->instanceId();
    }
    return view.get();
}

// The choice is made anew on each call, since player 1 can appear or be replaced while the level
// runs.
rk::Timer& LevelStory::LevelTimer() {
    StoryPlayer* p1 = player(1);
    rk::Timer* own = p1 ? p1->levelTimer() : nullptr;
    return own ? *own : *levelTimer_;
}

rk::Timer& LevelStory::PigTimer() {
    StoryPlayer* p1 = player(1);
    rk::Timer* own = p1 ? p1->pigTimer() : nullptr;
    return own ? *own : *pigTimer_;
}

// ---------------------------------------------------------------------------------------------------------
// Story slots.

int LevelStory::storySlot(int k) {
    if (k < 0 || k >= kStorySlots) {
        rk::logLine("Story slot out of range: " + std::to_string(k));
        return 0;
    }
    StoryPlayer* p1 = player(1);
    return p1 ? p1->storySlot(k) : 0;
}

void LevelStory::setStorySlot(int k, int value) {
    if (k < 0 || k >= kStorySlots) {
        rk::logLine("Story slot out of range: " + std::to_string(k));
        return;
    }
    if (StoryPlayer* p1 = player(1)) p1->setStorySlot(k, value);
}

// Without player 1 each slot reads 0, so the text still has its full number of pieces.
std::string LevelStory::storyText() {
    std::string st;
    for (int k = 0; k < kStorySlots; ++k) {
        if (k > 0) st += ',';
        st += std::to_string(storySlot(k));
    }
    return st;
}

void LevelStory::applyStoryText(std::string_view st) {
    int k = 0;
    std::size_t from = 0;
    while (from <= st.size()) {
        // When no comma is left, min turns npos into the end of the text, so the last piece is
        // read too and the loop then stops. For example "7,x,3" sets slot 0 to 7, logs slot 1 and
        // sets slot 2 to 3.
        const std::size_t comma = std::min(st.find(',', from), st.size());
        // Tested before the piece is read, so slots 0 to 47 are already set when a 49th piece is
        // reported. A comma after the 48th piece counts as starting one.
        if (k == kStorySlots) {
            rk::logLine("Story text holds more than 48 slots; the rest is ignored");
            return;
        }
        const std::string_view piece = st.substr(from, comma - from);
        if (rk::isWholeNumber(piece)) {
            // Clamped in 64 bits before the cast, so 3000000000 is stored as 2147483647 rather
            // than wrapping to a negative number.
            const std::int64_t v = std::clamp<std::int64_t>(rk::toInt(piece), std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max());
            setStorySlot(k, static_cast<int>(v));
        } else {
            rk::logLine("Story text: slot " + std::to_string(k) + " is not a whole number");
        }
        ++k;
        from = comma + 1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The on-screen test.

bool LevelStory::isOnScreen(rk::Vec2 pos) {
    StoryPlayer* p1 = player(1);
    // Player 2 counts only in two-player mode. An absent player is passed on as null, whereas a
    // dead one is passed with its position and a false flag.
    StoryPlayer* p2 = level_->TwoPlayerMode != 0 ? player(2) : nullptr;
    const ScreenPlayer one{p1 ? p1->body().position() : rk::Vec2{}, p1 && !p1->isDead()};
    const ScreenPlayer two{p2 ? p2->body().position() : rk::Vec2{}, p2 && !p2->isDead()};
    return game::isOnScreen(pos, p1 ? &one : nullptr, p2 ? &two : nullptr, level_->TwoPlayerMode != 0);
}

// ---------------------------------------------------------------------------------------------------------
// Level start.

namespace {

// The intro texts that one-shot timers show when player 1 enters a level.
struct IntroText {
    int level;
    double delay;
    std::string_view routine;
    std::string_view text;
};
// Delays are in seconds. A level may have several rows, as 14 and 19 do, but routine names must be
// unique because levelTextbox stops at the first match.
constexpr IntroText kIntroTexts[] = {
    {1, 2, "level1textbox", story_text::level1Intro},
    {2, 2, "level2textbox", story_text::level2Intro},
    {8, 2, "level8textbox", story_text::level8Intro},
    {9, 2, "level9textbox", story_text::level9Intro},
    {10, 2, "level10textbox", story_text::level10Intro},
    {11, 2, "level11textbox", story_text::level11Intro},
    {12, 2, "level12textbox", story_text::level12Intro},
    {13, 15, "level13textbox", story_text::level13Intro},
    {14, 11, "level14textbox", story_text::level14Intro},
    {14, 60, "level14textbox2", story_text::level14Intro2},
    {15, 2, "level15textbox", story_text::level15Intro},
    {16, 2, "level16textbox", story_text::level16Intro},
    {17, 2, "level17textbox", story_text::level17Intro},
    {19, 2, "level19textbox", story_text::level19Intro},
    {19, 180, "level19nexttextbox", story_text::level19NextIntro},
};

}  // namespace

// On level 14 a client starts no police or level timer but still gets both texts, after 11 and 60
// seconds. On level 19 a client schedules nothing, while the host shows its texts after 2 and 180
// seconds.
void LevelStory::enterLevel() {
    const int level = level_->whatLevel;
    if (!client()) {
        startPoliceTimer();
        if (level == 3) startLevelTimer(15);
        if (level == 17) startLevelTimer(60);
    }
    for (const IntroText& t : kIntroTexts) {
        if (t.level != level) continue;
        // Levels 2 and 14 show theirs on every machine; elsewhere a client sees the host's echo.
        if (client() && level != 2 && level != 14) continue;
        const std::string_view routine = t.routine;
        rk::after(*this, t.delay, this, [this, routine] { levelTextbox(routine); });
    }
}

void LevelStory::startPoliceTimer() {
    // The police timer keeps its period all level long; ticks at heat 0 only pace the cooling.
    if (!client()) PigTimer().start(kPolicePeriod);
}

// An unknown routine name does nothing.
void LevelStory::levelTextbox(std::string_view routine) {
    for (const IntroText& t : kIntroTexts) {
        if (t.routine != routine) continue;
        chatBox(t.text);
        if (t.level == 1) doCutScene("hospital");
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Spawning.

std::unique_ptr<rk::Node> LevelStory::makeUnit(int enemyType, rk::Vec2 at) {
    const PreparedScene* scene = level_->scenes().enemyScene(enemyType);
    std::unique_ptr<rk::Node> node = scene ? scene->instance() : nullptr;
    if (!node) {
        rk::logLine("Story: no scene for enemy type " + std::to_string(enemyType));
        return nullptr;
    }
    if (auto* body = dynamic_cast<rk::Node2D*>(node.get())) body->setPosition(at);
    if (auto* unit = dynamic_cast<StoryUnit*>(node.get())) unit->setEnemyType(enemyType);
    // The instance id keeps the names of units of the same type apart.
    node->setName("Enemy_" + std::to_string(node->instanceId()));
    return node;
}

rk::Node* LevelStory::enterUnit(std::unique_ptr<rk::Node> node, int enemyType, bool police, bool deferred) {
    if (!node) return nullptr;
    ++level_->enemyCounter;
    // The id and position are read now because the node is moved into the portal below and the
    // local pointer is then empty.
    const InstanceId id = node->instanceId();
    rk::Vec2 at;
    if (auto* body = dynamic_cast<rk::Node2D*>(node.get())) at = body->position();
    rk::Node2D* portal = level_->portal();
    rk::Node* added = deferred ? portal->addChildNodeDeferred(std::move(node)) : portal->addChildNode(std::move(node));
    if (!added) return nullptr;
    level_->registry.add(id, enemyType);
    if (police) level_->objPoliceID.add(id);
    // Positions travel as whole pixels, so x 940.6 is sent as 941. The id sent is the one just
    // registered.
    sendEvent({{"a", "ce"}, {"t", enemyType}, {"s", 0}, {"i", id}, {"x", std::lround(at.x)}, {"y", std::lround(at.y)}});
    return added;
}

rk::Node* LevelStory::spawnVan(const VanOrder& order, rk::Vec2 at, bool lateJoin) {
    std::unique_ptr<rk::Node> node = level_->scenes().carResource0.instance();
    if (!node) {
        rk::logLine("Story: no vehicle scene");
        return nullptr;
    }
    if (auto* body = dynamic_cast<rk::Node2D*>(node.get())) body->setPosition(at);
    if (auto* car = dynamic_cast<StoryCar*>(node.get())) car->setUpVan(order);
    const InstanceId id = node->instanceId();
    node->setName("Car_" + std::to_string(id));
    rk::Node* added = level_->portal()->addChildNodeDeferred(std::move(node));
    // Offline and on a client the van is only added; the records below are the host's.
    if (!added || !host()) return added;
    nlohmann::ordered_json record{{"f", std::string(order.flip_h)}, {"e", std::string(order.isVostrel)},
                                  {"m", std::string(order.isMover)}, {"i", id},
                                  {"x", std::lround(at.x)}, {"y", std::lround(at.y)}, {"t", order.carType}};
    // The same record goes into the "cc" event and, if lateJoin is set, into the "j" 6 entry, so
    // both describe the van with the same id and rounded position. The van is listed as moving in
    // either case.
    nlohmann::ordered_json event{{"a", "cc"}};
    event.update(record);
    sendEvent(event);
    if (StoryNetwork* net = storyNetwork()) {
        if (lateJoin) {
            nlohmann::ordered_json j6{{"j", "6"}};
            j6.update(record);
            net->addLateJoinCar(j6);
        }
        net->addMovingCar(id);
    }
    return added;
}

}  // namespace game
