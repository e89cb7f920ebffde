// The player's own entries in the level's news feed and the keyboard chat, on the real level 1 from its files
// with the real player: a pickup, a recruit and a death write to the real feed; "t" opens the real chat entry and
// "enter" sends what was typed.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <string>
#include <vector>

#include "support/offline_parts.h"
#include "engine/input/input_service.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "game/level/chat_box.h"
#include "game/level/feed.h"
#include "level_one_world.h"
#include "people_world.h"

namespace game {
namespace {

using LevelOne = testing::LevelOneWorld;

// Tries both casts on each ring slot: a ChatBox gives its talkText, a Label its text(). A null
// entry fails both casts, so unused slots add nothing, and a level with no feed gives an empty
// list. The texts come in the order of k.
std::vector<std::string> feedTexts(const MainGame& level) {
    std::vector<std::string> texts;
    const Feed* feed = level.feed.get();
    if (!feed) return texts;
    for (int k = 0; k < Feed::kRing; ++k) {
        const rk::Node* e = feed->entry(k);
        if (auto* box = dynamic_cast<const ChatBox*>(e)) texts.push_back(box->talkText);
        if (auto* label = dynamic_cast<const rk::Label*>(e)) texts.push_back(label->text());
    }
    return texts;
}

// Compares whole texts, line breaks and blanks included, so "You found \nsome Bricks" matches only
// with the blank before its break. A hit in one slot is enough; how often or in which order lines
// were written is not checked.
bool feedHolds(const MainGame& level, std::string_view text) {
    for (const std::string& t : feedTexts(level)) {
        if (t == text) return true;
    }
    return false;
}

TEST(PlayerFeed, APickupARecruitAndADeathReachTheRealFeed) {
    // true registers the real unit scenes, without which the comrade looked up below would not be
    // a real Enemy. The constructor has already played the opening cut-scene when it returns.
    LevelOne L(true);
    ASSERT_NE(L.p, nullptr);
    ASSERT_NE(L.level->feed.get(), nullptr);
    Player& p = *L.p;

    // The bricks the level file lays north of the start (1450, 3150).
    p.setPosition({1450, 3230});
    // y grows southward, so Act::Up closes the 80 px from 3230 to 3150. At the walking speed of
    // 100 px/s that takes at most 48 frames of play, well inside the 120 allowed.
    ASSERT_LT(L.walkUntil(Act::Up, 120, [&] { return p.ammoBricks > 0; }), 120) << "the player walks into the bricks";
    EXPECT_TRUE(feedHolds(*L.level, "You found \nsome Bricks"));

    // The comrade the police harass in the south-east lot.
    Enemy* c = L.byLevelId(10029);
    ASSERT_NE(c, nullptr);
    // The offset is taken from where the comrade stands now, after the frames of the first walk.
    // Starting 60 px to the west leaves roughly 36 frames of walking east before the two meet.
    p.setPosition(c->position() + rk::Vec2{-60, -14});
    ASSERT_LT(L.walkUntil(Act::Right, 120, [&] { return c->enemyNPCActivated; }), 120)
        << "the player walks into the comrade";
    EXPECT_TRUE(feedHolds(*L.level, "Recruited a\nComrade!"));

    // The death comes from the health loss alone; one frame later its line must be in the feed.
    p.updateHealth(-1000);
    L.frames(1);
    EXPECT_TRUE(feedHolds(*L.level, "Comrade Down!")) << "the feed's own spelling of the line";
}

// The real level 1 on a host: the chat entry works only online.
struct HostLevelOne {
    people::Network net;
    SceneLibrary library;
    rk::SceneTree tree;
    MainGame* level = nullptr;
    Player* p = nullptr;
    std::unique_ptr<DeviceController> keys;

    HostLevelOne() {
        // The role is set before the level is created and linked, so the level and its player find
        // a host as soon as they enter the tree.
        net.role = kHost;
        installLevelLoader(library);
        installPlayer(library);
        auto owned = game::testing::offlineLevel(&library);
        owned->whatLevel = 1;
        owned->setNetwork(&net);
        level = tree.root()->addChild(std::move(owned));
        p = dynamic_cast<Player*>(level->player1());
        // The keyboard as the program reads it.
        keys = std::make_unique<DeviceController>(rk::InputService::of(tree));
        // A missing player is let through here so that the test's own ASSERT_NE reports it instead
        // of the constructor crashing.
        if (p) p->setController(keys.get());
        frames(2);
    }
    ~HostLevelOne() {
        // The level is freed while the controller, tree, library and network still exist. Members
        // are destroyed only after this body, in reverse order, with keys first, and the player
        // holds a plain pointer to keys.
        level->queueFree();
        tree.frame(1.0 / 60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.frame(1.0 / 60);
    }
    // Press and release each get a frame of their own, so a tap costs two frames and the key is up
    // again before the next tap.
    void tap(SDL_Keycode key) {
        rk::InputService& in = rk::InputService::of(tree);
        in.injectKey(key, true);
        frames(1);
        in.injectKey(key, false);
        frames(1);
    }
};

TEST(PlayerChat, TOpensTheChatEntryAndEnterSendsTheLine) {
    HostLevelOne h;
    ASSERT_NE(h.p, nullptr);
    auto* entry = dynamic_cast<rk::CanvasItem*>(h.level->getNodeOrNull("chattext"));
    auto* field = dynamic_cast<rk::LineEdit*>(h.level->getNodeOrNull("chattext/chattext"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(entry->visible());

    h.tap(SDLK_t);
    ASSERT_TRUE(entry->visible()) << "\"t\" opens the chat entry";
    EXPECT_TRUE(field->hasFocus());
    h.tap(SDLK_t);
    EXPECT_TRUE(entry->visible()) << "a second \"t\" does not close it";

    // The text is set directly, replacing whatever the second "t" may have typed, so the sent line
    // can be compared exactly.
    field->setText("hold the line");
    // Counted before "enter", so that events from loading the level cannot pass for the sent line.
    const std::size_t before = h.net.events.size();
    const int weapon = h.p->weaponEquipped;
    h.tap(SDLK_RETURN);
    EXPECT_FALSE(entry->visible()) << "\"enter\" sends and closes";
    ASSERT_GT(h.net.events.size(), before);
    bool sent = false;
    for (std::size_t i = before; i < h.net.events.size(); ++i) {
        const auto& e = h.net.events[i];
        // One matching event among the new ones is enough. The "" defaults let events without "a"
        // or "t" count as no match instead of throwing.
        sent |= e.value("a", "") == "xe" && e.value("t", "") == "hold the line";
    }
    EXPECT_TRUE(sent) << "the host tells the clients";
    EXPECT_EQ(h.p->weaponEquipped, weapon) << "with the entry open, \"enter\" changes no weapon";
}

TEST(PlayerChat, OfflineTheKeysLeaveTheChatShut) {
    LevelOne L;
    ASSERT_NE(L.p, nullptr);
    // The same entry that opens on a host must stay hidden here, where the world links no network
    // of its own.
    L.pad.press(Act::Chat);
    L.frames(1);
    auto* entry = dynamic_cast<rk::CanvasItem*>(L.level->getNodeOrNull("chattext"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->visible());
}

}  // namespace
}  // namespace game
