// The host's handling of clients' story beats, the pirate disk, the airstrike lock-on and chat, over ENet: each
// story code on its own level only, one lock-on per sweep, and team chat kept inside the team.
#include "engine/io/json.h"
#include "game/enemies/airstrike.h"
#include "engine/ui/line_edit.h"
#include "game/level/chat_box.h"
#include "game/level/level_widgets.h"
#include "game/loader/loaded_objects.h"
#include "game/story/level_story.h"
#include "net_fixture.h"
#include "web_test_util.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::queued;

// The texts of the feed's live entries.
std::vector<std::string> feedTexts(Machine& m) {
    // Each entry reads "nickname|text", in the order of the ring's slots. A machine without a
    // level or feed gives an empty list, and slots that hold no ChatBox are skipped.
    std::vector<std::string> out;
    Feed* feed = m.level() ? m.level()->feed.get() : nullptr;
    for (int k = 0; feed && k < Feed::kRing; ++k) {
        if (auto* box = dynamic_cast<ChatBox*>(feed->entry(k))) out.push_back(box->theNickname + "|" + box->talkText);
    }
    return out;
}

bool hasBubble(rk::Node& n) {
    // Looks at direct children only; a TextBox nested deeper isn't found.
    for (std::size_t k = 0; k < n.childCount(); ++k) {
        if (dynamic_cast<TextBox*>(n.child(k))) return true;
    }
    return false;
}

// A dedicated server whose batches stay queued for the test to read.
struct HeldMatch : Match {
    explicit HeldMatch(int level = 1) : Match(level) { hold(); }
    explicit HeldMatch(PlayingHost p) : Match(p) { hold(); }
    // The huge limits keep the queued batch from being sent during a test, so server_flush only
    // grows until the test clears it. A dedicated host has no player, hence the null check.
    void hold() {
        host->net().connectionTimeMax = 1e9;
        if (Player* me = host->player()) me->connectionTimeMax = 1e9;
    }
    Network& hostNet() { return host->net(); }
};

TEST(HostStory, EachStoryCodeActsOnlyOnItsOwnLevel) {
    HeldMatch match(1);
    Machine& a = match.join();
    Network& host = match.hostNet();
    MainGame* g = match.host->level();
    LevelStory& story = LevelStory::of(*g);
    // Drops what the join queued, so later counts see only what the story requests add.
    host.server_flush.clear();

    // Codes this level doesn't have, then a text that is no number and a number far beyond integer
    // range. All must end in the same refusal and not break the conversion.
    for (const NetJson& l : {NetJson(3), NetJson(2), NetJson(5), NetJson(7), NetJson(8), NetJson(10), NetJson(52),
                             NetJson("x"), NetJson(1e300)}) {
        SCOPED_TRACE(l.dump());
        // A new capture for each code, so an earlier refusal can't satisfy a later check.
        test::LogCapture log;
        a.net().client_send_request({{"ac", "d_l"}, {"l", l}});
        match.stepFor(0.1);
        EXPECT_TRUE(log.has("a story code that this level does not have"));
    }
    EXPECT_TRUE(queued(host, "dl").empty());
    // Slot 31 is the one code 10 sets on level 9, so a zero here shows that the refused codes left
    // no trace.
    EXPECT_EQ(story.storySlot(31), 0);
    EXPECT_EQ(story.storySlot(16), 0);

    // The number arrives as text this time and is accepted, unlike "x" above.
    a.net().client_send_request({{"ac", "d_l"}, {"l", "1"}});
    ASSERT_TRUE(match.stepUntil([&] { return story.storyMode1 == 1; }, 1.5));
    EXPECT_EQ(story.storySlot(0), 1) << "story beat 0 ran";

    // The pirate disk plays once, at a radio station: without a disk, nothing.
    {
        test::LogCapture log;
        a.net().client_send_request({{"ac", "h_s"}});
        match.stepFor(0.3);
        EXPECT_TRUE(queued(host, "hs").empty());
        EXPECT_TRUE(log.has("the sender has no disk"));
    }
    auto station = std::make_unique<Door>();
    station->doorType = 1;
    // The instance id makes the name unique among the portal's children.
    station->setName("Door_" + std::to_string(station->instanceId()));
    // Placed relative to the host's avatar of the sender, because the host decides whether the
    // sender stands at a station.
    station->setPosition(match.host->avatarOf(a.net().myNetworkID)->position() + rk::Vec2{60, 0});
    match.host->portal()->addChild(std::move(station));
    // Set in the host's record, which is where the request looks for the disk and where playing it
    // clears the flag.
    match.recordOf(a.net().myNetworkID)["hasDisk"] = true;
    // All three are sent before a frame runs. The first uses up the disk, so the other two find
    // none and only one "hs" is queued.
    for (int k = 0; k < 3; ++k) a.net().client_send_request({{"ac", "h_s"}});
    match.stepFor(0.5);
    EXPECT_EQ(queued(host, "hs").size(), 1u) << "the one disk played once";
    EXPECT_FALSE(rk::getBool(match.recordOf(a.net().myNetworkID), "hasDisk"));

    {
        test::LogCapture log;
        a.net().client_send_request({{"ac", "d_l"}, {"l", -2}});
        match.stepFor(0.3);
        EXPECT_EQ(g->levelCompleted, 0) << "this level has no exit a player could have touched";
        EXPECT_TRUE(log.has("the sender stands at no exit of this level"));
    }
}

// Level 4 ends at any of its doors: a client's -2 ends it only when its player stands at one.
TEST(HostStory, ALevelEndsOnlyWhenTheSenderStandsAtAnExit) {
    HeldMatch match(4);
    Match::Joined a = match.joinOne();
    MainGame* g = match.host->level();
    const Door* exit = nullptr;
    // The condition on exit stops the search at the first door.
    for (std::size_t k = 0; k < g->portal()->childCount() && !exit; ++k) exit = dynamic_cast<Door*>(g->portal()->child(k));
    ASSERT_TRUE(exit) << "level 4 has doors";
    const rk::Vec2 door = exit->position();
    const rk::Vec2 aside = door + rk::Vec2{0, 1500};
    // Asserted, since a refusal would prove nothing if the player weren't where the test put it.
    ASSERT_TRUE(match.place(a.client, aside));
    {
        test::LogCapture log;
        a.client.net().client_send_request({{"ac", "d_l"}, {"l", -2}});
        match.stepFor(0.3);
        EXPECT_EQ(g->levelCompleted, 0);
        EXPECT_TRUE(log.has("the sender stands at no exit of this level"));
    }
    // Next to the door, as when its player touches it.
    const rk::Vec2 near = door + rk::Vec2{0, 120};
    // The two distances bracket the reach: 1500 away is refused, 120 away ends the level.
    ASSERT_TRUE(match.place(a.client, near));
    a.client.net().client_send_request({{"ac", "d_l"}, {"l", -2}});
    EXPECT_TRUE(match.stepUntil([&] { return g->levelCompleted != 0; }, 1.5));
}

TEST(HostStory, TheShowdownStartsOnceOnLevelNine) {
    HeldMatch match(1);
    Machine& a = match.join();
    Network& host = match.hostNet();
    MainGame* g = match.host->level();
    LevelStory& story = LevelStory::of(*g);
    g->whatLevel = 9;  // the gate reads the level number; the stage file itself is not needed here
    host.server_flush.clear();
    a.net().client_send_request({{"ac", "d_l"}, {"l", 10}});
    ASSERT_TRUE(match.stepUntil([&] { return story.storySlot(31) == 1; }, 1.5));
    ASSERT_EQ(queued(host, "ch").size(), 1u) << "the host's chat box is mirrored to the clients";
    EXPECT_NE(rk::getText(queued(host, "ch")[0], "s").find("showdown"), std::string::npos);

    // The batch isn't cleared in between, so a count that stays at one proves the repeat queued
    // nothing.
    a.net().client_send_request({{"ac", "d_l"}, {"l", 10}});
    match.stepFor(0.3);
    EXPECT_EQ(queued(host, "ch").size(), 1u) << "a second request does nothing";
    // Puts back the number of the stage that is really loaded before the match is torn down.
    g->whatLevel = 1;
}

TEST(HostStory, AClientReachingTheBossRoomBringsTheBossOnTheHostOnce) {
    HeldMatch match(6);
    Machine& a = match.join();
    Network& host = match.hostNet();
    MainGame* g = match.host->level();
    LevelStory& story = LevelStory::of(*g);
    host.server_flush.clear();
    // Code 7 belongs to level 6; the same code is refused on level 1 in the first test.
    a.net().client_send_request({{"ac", "d_l"}, {"l", 7}});
    ASSERT_TRUE(match.stepUntil([&] { return story.storySlot(13) == 1; }, 1.5));
    EXPECT_EQ(story.storySlot(12), 210);
    EXPECT_NE(g->daboss2, 0) << "the boss figure stands in its room";
    EXPECT_EQ(queued(host, "dl").size(), 1u);
    {
        test::LogCapture log;
        a.net().client_send_request({{"ac", "d_l"}, {"l", 7}});
        match.stepFor(0.3);
        // Still the single entry from the first visit, since the batch wasn't cleared.
        EXPECT_EQ(queued(host, "dl").size(), 1u) << "a client's story enters the room once";
        EXPECT_TRUE(log.has("entered the boss room already"));
    }
    // Another player's first visit only tells the clients again.
    Machine& b = match.join();
    // Cleared after the second join, so the one "dl" awaited below can come only from this
    // player's visit.
    host.server_flush.clear();
    b.net().client_send_request({{"ac", "d_l"}, {"l", 7}});
    EXPECT_TRUE(match.stepUntil([&] { return queued(host, "dl").size() == 1; }, 1.5));
}

TEST(HostStory, ALockOnNeedsASweepingLightAndComesOncePerSweep) {
    HeldMatch match(1);
    Machine& a = match.join();
    Network& host = match.hostNet();
    MainGame* g = match.host->level();
    {
        test::LogCapture log;
        a.net().client_send_request({{"ac", "b_o"}, {"x", 100}, {"y", 200}});
        match.stepFor(0.2);
        EXPECT_TRUE(log.has("no sweeping search light"));
    }
    // The portal owns the light and g->swoop only points at it. Both are needed: the request is
    // refused while the level knows of no sweeping light.
    auto* light = g->portal()->addChild(std::make_unique<EnemySwoop>());
    g->swoop = light;
    // Starts a sweep so that the light is shown, which the lock-on requires.
    light->replaySweep({0, 0}, {500, 0});
    ASSERT_TRUE(light->lightShown());
    host.server_flush.clear();
    {
        test::LogCapture log;
        // The fractions are cut off, not rounded: 100.9 becomes 100 and 200.2 becomes 200.
        a.net().client_send_request({{"ac", "b_o"}, {"x", 100.9}, {"y", 200.2}});
        ASSERT_TRUE(match.stepUntil([&] { return !queued(host, "bo").empty(); }, 1.5));
        EXPECT_TRUE(log.has("Recieved client got targetted signal..."));
    }
    const NetJson bo = queued(host, "bo").at(0);
    EXPECT_EQ(rk::getInt(bo, "w"), 2);
    EXPECT_EQ(rk::getInt(bo, "x"), 100);
    EXPECT_EQ(rk::getInt(bo, "y"), 200);
    // Only bounds are checked for "m" and only the size of "f", so either sign passes.
    EXPECT_GE(rk::getInt(bo, "m"), 3);
    EXPECT_LE(rk::getInt(bo, "m"), 10);
    EXPECT_EQ(std::abs(rk::getInt(bo, "f")), 1);
    // This flag marks the sweep as used, and the next request is turned away with its own log
    // line.
    EXPECT_EQ(light->alreadyLocked, 1);
    {
        test::LogCapture log;
        a.net().client_send_request({{"ac", "b_o"}, {"x", 1}, {"y", 2}});
        match.stepFor(0.3);
        EXPECT_TRUE(log.has("Recieved client got targetted signal... but wa already locked on."));
    }
    EXPECT_EQ(queued(host, "bo").size(), 1u);
}

TEST(HostChat, ATeamLineReachesOnlyTheTeamAndTheHostShowsItOnlyToItsOwn) {
    HeldMatch match(Match::PlayingHost{1});
    Player* hostPlayer = match.host->player();
    ASSERT_TRUE(hostPlayer);
    auto a = match.joinOne();
    auto b = match.joinOne();
    Network& host = match.hostNet();
    // Returns a reference into the host's list, so assigning through it changes the record itself.
    // at() throws on an index outside the list.
    const auto record = [&](std::int64_t id) -> NetJson& {
        return host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(id)));
    };
    // The host's team is kept in its player and in the first record, so both are set. The list is
    // then sent out, and each client's own player is set as well, so all sides agree before anyone
    // chats.
    hostPlayer->team = 1;
    host.totalPlayers.front()["team"] = 1;
    record(a.id)["team"] = 2;
    record(b.id)["team"] = 1;
    host.server_send_player_list();
    a.client.player()->team = 2;
    b.client.player()->team = 1;
    // Each client must already show the other's avatar, because the bubble checks below
    // dereference it.
    ASSERT_TRUE(match.stepUntil([&] { return b.client.avatarOf(a.id) && a.client.avatarOf(b.id); }, 3));
    match.stepFor(0.3);
    host.server_flush.clear();
    // B's feed may already hold entries, so later checks compare against this count and not
    // against zero.
    const auto feedOnB = feedTexts(b.client).size();

    // A team line from team 2: only A's own client gets it; the host (team 1) shows nothing.
    a.client.net().client_send_request({{"ac", "x_e"}, {"t", "secret plan"}, {"w", 1}});
    ASSERT_TRUE(match.stepUntil([&] { return feedTexts(a.client).size() > 0; }, 2));
    // A's line has arrived by now; the extra time lets a stray copy reach B before B's feed is
    // checked.
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "xe").empty()) << "team chat never joins the shared batch";
    EXPECT_FALSE(hasBubble(*match.host->avatarOf(a.id)));
    EXPECT_EQ(feedTexts(b.client).size(), feedOnB) << "the other team hears nothing";
    EXPECT_FALSE(hasBubble(*b.client.avatarOf(a.id)));

    // The host's own team line, typed into its chat panel: only B (team 1) gets it, and never through the batch.
    MainGame* hostLevel = match.host->level();
    ASSERT_TRUE(hostLevel);
    // Switches the host's chat panel to its team; the matching call further down switches it back
    // before the line to all.
    hostLevel->_on_to_all2_pressed(nullptr, "gamepad");
    auto* field = dynamic_cast<rk::LineEdit*>(hostLevel->getNodeOrNull("chattext/chattext"));
    ASSERT_TRUE(field);
    field->setText("hold the bridge");
    const auto feedOnA = feedTexts(a.client).size();
    hostLevel->_on_send_text_pressed(nullptr, "gamepad");
    EXPECT_TRUE(queued(host, "xe").empty()) << "the host's team line never joins the shared batch";
    const auto heard = [](Machine& m) {
        const auto texts = feedTexts(m);
        // Searches inside each entry, since the nickname stands in front of the text.
        return std::any_of(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.find("hold the") != std::string::npos; });
    };
    ASSERT_TRUE(match.stepUntil([&] { return heard(b.client); }, 2)) << "the host's team mate hears the line";
    // B has heard the line; A gets the same extra time before its feed is compared.
    match.stepFor(0.3);
    EXPECT_EQ(feedTexts(a.client).size(), feedOnA) << "the other team hears nothing of the host's team line";
    hostLevel->_on_to_all_pressed(nullptr, "gamepad");

    // A line to all: queued once, bubble and feed on the host.
    a.client.net().client_send_request({{"ac", "x_e"}, {"t", "hello everybody"}, {"w", 0}});
    // In contrast to the team lines, a line with "w" 0 does go through the shared batch.
    ASSERT_TRUE(match.stepUntil([&] { return !queued(host, "xe").empty(); }, 2));
    EXPECT_TRUE(hasBubble(*match.host->avatarOf(a.id)));
    const auto hostFeed = feedTexts(*match.host);
    EXPECT_NE(std::find_if(hostFeed.begin(), hostFeed.end(),
                           [](const std::string& t) { return t.find("hello") != std::string::npos; }),
              hostFeed.end());

    // Emoji ids outside the panel's set are dropped.
    host.server_flush.clear();
    for (const char* bad : {"../../etc/passwd", "notanemoji", ""}) {
        // One capture for each id, so every refusal has to be logged on its own.
        test::LogCapture log;
        a.client.net().client_send_request({{"ac", "x_e"}, {"e", bad}, {"w", 0}});
        match.stepFor(0.1);
        EXPECT_TRUE(log.has("unknown emoji")) << bad;
    }
    // Checked once after the loop: the batch was cleared before it, so a single id let through
    // would show here.
    EXPECT_TRUE(queued(host, "xe").empty());
}

}  // namespace
}  // namespace game
