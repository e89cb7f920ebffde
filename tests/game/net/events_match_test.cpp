// Host events applied on real clients over ENet: team flags, kills, chat, alerts and story beats; thrown objects,
// pillars, flying screens and breaking windows; and malformed events dropped without effect.
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/label.h"
#include "game/level/chat_box.h"
#include "game/level/level_widgets.h"
#include "game/story/level_story.h"
#include "game/world/boss_throwables.h"
#include "game/world/breakables.h"
#include "game/world/effects.h"
#include "game/world/team_flag.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::TwoClients;

// The default spot lies far from every position these tests give a player, so a flag that no test
// moves stays out of reach. Each machine has its own portal, so a test adds one flag per client it
// looks at.
Trophy* addTrophy(Machine& m, int team, rk::Vec2 at = {-30000, -30000}) {
    auto t = std::make_unique<Trophy>();
    t->setName("Trophy_" + std::to_string(team));
    t->team = team;
    t->setPosition(at);
    return m.portal()->addChild(std::move(t));
}

// Gives an empty string both when no message is up and when the node held there is of another
// type, so a comparison with expected text fails instead of crashing.
std::string message(Machine& m) {
    auto* msg = dynamic_cast<Message*>(m.level()->newMsg.get());
    return msg ? msg->theMessage : std::string();
}

// Reads the feed slot by slot in ring order, which need not be the order of arrival. Slots holding
// neither a chat box nor a label add nothing, and a level without a feed gives an empty list, so
// the size counts the readable entries.
std::vector<std::string> feedTexts(Machine& m) {
    std::vector<std::string> out;
    Feed* feed = m.level()->feed.get();
    for (int k = 0; feed && k < Feed::kRing; ++k) {
        if (auto* box = dynamic_cast<ChatBox*>(feed->entry(k))) out.push_back(box->talkText);
        if (auto* line = dynamic_cast<rk::Label*>(feed->entry(k))) out.push_back(line->text());
    }
    return out;
}

// Compares whole entries, not parts of them: " flag returned!" with its leading space does not
// match "Pink flag returned!".
bool feedHas(Machine& m, std::string_view text) {
    for (const std::string& t : feedTexts(m)) {
        if (t == text) return true;
    }
    return false;
}

// Looks at direct children only; a node nested deeper is not counted.
int countOf(rk::Node& parent, const std::function<bool(rk::Node*)>& is) {
    int n = 0;
    for (std::size_t k = 0; k < parent.childCount(); ++k) n += is(parent.child(k)) ? 1 : 0;
    return n;
}

TEST(FlagEvents, ATakenFlagSlowsOnlyItsTakerAndACaptureSetsTheHostsScores) {
    TwoClients t;
    Trophy* onA = addTrophy(t.a, 3);
    Trophy* onB = addTrophy(t.b, 3);
    Player* meA = t.a.player();
    Player* meB = t.b.player();
    ASSERT_TRUE(meA && meB);

    // Waits for both clients, because each applies the event to its own copy of the flag in its
    // own time.
    ASSERT_TRUE(t.send({{"a", "pt"}, {"i", t.idA}, {"f", 3}}, [&] { return onA->carriedBy == t.idA && onB->carriedBy == t.idA; }));
    EXPECT_DOUBLE_EQ(meA->speedFactor, Trophy::kCarrierSpeed);
    EXPECT_DOUBLE_EQ(meB->speedFactor, 1.0);
    EXPECT_EQ(meA->carryingFlag[3], t.idA);
    // B keeps the carrier on its avatar of A, while A keeps it on its own player; both must name
    // the same id.
    EXPECT_EQ(t.aOnB->carryingFlag[3], t.idA);
    EXPECT_EQ(message(t.a), "Yellow flag taken!");
    EXPECT_EQ(message(t.b), "Yellow flag taken!");

    // The score list has one entry per team index, so 3 at index 1 gives team 1 three points,
    // whichever flag was captured.
    ASSERT_TRUE(t.send({{"a", "fp"}, {"i", 3}, {"x", 700}, {"y", 800}, {"w", t.idA}, {"z", {0, 3, 0, 0, 0}}},
                       [&] { return onA->carriedBy == 0 && t.a.net().teamScore[1] == 3; }));
    EXPECT_EQ(meA->carryingFlag[3], 0);
    EXPECT_EQ(onA->position(), (rk::Vec2{700, 800}));
    EXPECT_EQ(onA->picture()->animation(), "stand");
    EXPECT_EQ(t.a.net().teamScore, (std::array<int, 5>{0, 3, 0, 0, 0}));
    // The label's text is checked only when the level has this node; the score itself is checked
    // above either way.
    if (auto* label = dynamic_cast<rk::Label*>(t.a.level()->getNodeOrNull("HUD/Scores/t1"))) {
        EXPECT_EQ(label->text(), "3");
    }
    // The wait before looked at client A alone, so B needs its own before its state is read.
    ASSERT_TRUE(t.match.stepUntil([&] { return t.aOnB->carryingFlag[3] == 0; }, 1));
    // Position 0 means the message starts with this text; the name that follows is left open.
    EXPECT_EQ(message(t.b).find("Yellow flag captured by "), 0u);
}

TEST(FlagEvents, ReturnsAndDropsTellTheFeedAndLeaveTheFlagLying) {
    TwoClients t;
    Trophy* flag = addTrophy(t.b, 2);
    // The carried state is set by hand on B, on the flag and on the avatar alike, so the drop has
    // both sides to clear.
    flag->carriedBy = t.idA;
    t.aOnB->carryingFlag[2] = static_cast<int>(t.idA);

    // The carrier's avatar may be gone: the drop still happens.
    ASSERT_TRUE(t.send({{"a", "fd"}, {"i", 2}}, [&] { return flag->carriedBy == 0; }));
    EXPECT_EQ(t.aOnB->carryingFlag[2], 0);
    EXPECT_EQ(flag->picture()->animation(), "dead");
    EXPECT_TRUE(feedHas(t.b, "Pink flag dropped!"));
    EXPECT_EQ(message(t.b), "Pink flag dropped!");

    ASSERT_TRUE(t.send({{"a", "fr"}, {"i", t.idA}, {"f", 2}, {"x", 10}, {"y", 20}},
                       [&] { return flag->picture()->animation() == "stand"; }));
    EXPECT_EQ(flag->position(), (rk::Vec2{10, 20}));
    EXPECT_TRUE(feedHas(t.b, "Pink flag returned!"));
    EXPECT_TRUE(feedHas(t.b, "Player returned the flag!"));

    // The return above left the picture at "stand". Without this reset the next wait would succeed
    // at once, before the second return had arrived.
    flag->picture()->setAnimation("dead");
    ASSERT_TRUE(t.send({{"a", "frr"}, {"i", 1}, {"f", 2}, {"x", 30}, {"y", 40}},
                       [&] { return flag->picture()->animation() == "stand"; }));
    EXPECT_EQ(flag->position(), (rk::Vec2{30, 40}));
    // This form of the event gives the line without a colour, and the exact match tells it from
    // the "Pink flag returned!" already in the feed.
    EXPECT_TRUE(feedHas(t.b, " flag returned!"));
}

TEST(MatchEvents, KillsChatAndAlertsReachTheRightPlayers) {
    TwoClients t;
    Player* meA = t.a.player();
    ASSERT_TRUE(meA);
    // The kill line carries names, not ids, so each client must know its own nickname to tell
    // whether it is the winner or the loser.
    t.a.net().myNickname = "ALICE";
    t.b.net().myNickname = "BOB";
    ASSERT_TRUE(t.send({{"a", "ff"}, {"s", "BOB\ndefeated\nALICE"}}, [&] { return meA->lastKilledBy == "BOB"; }));
    EXPECT_EQ(message(t.a), "Defeated by BOB");
    ASSERT_TRUE(t.match.stepUntil([&] { return message(t.b) == "You defeated ALICE"; }, 1));
    EXPECT_TRUE(feedHas(t.b, "BOB\ndefeated\nALICE"));

    // A team line of another team shows nothing; the own team's shows a bubble over the sender's avatar.
    const int teamA = static_cast<int>(rk::getInt(t.b.net().totalPlayers.at(
        static_cast<std::size_t>(t.b.net().find_client_index(t.idA))), "team"));
    Player* meB = t.b.player();
    meB->team = teamA + 1;
    const std::size_t before = feedTexts(t.b).size();
    // Nothing visible should follow, so there is no condition to wait for; the event gets time to
    // arrive before the feed is compared.
    t.sendAndSettle({{"a", "xe"}, {"t", "only us"}, {"i", t.idA}, {"w", 1}});
    EXPECT_EQ(feedTexts(t.b).size(), before);
    meB->team = teamA;
    ASSERT_TRUE(t.send({{"a", "xe"}, {"t", "abcdefghijklmno"}, {"i", t.idA}, {"w", 1}},
                       [&] { return feedTexts(t.b).size() > before; }));
    EXPECT_EQ(countOf(*t.aOnB, [](rk::Node* n) { return dynamic_cast<TextBox*>(n) != nullptr; }), 1);

    ASSERT_TRUE(t.send({{"a", "ps"}, {"w", 3}}, [&] { return meA->policeStatus == 3; }));
    ASSERT_TRUE(t.send({{"a", "ha"}, {"m", 2}}, [&] { return meA->highAlert == 2; }));
    // Sent after a valid 3, so an ignored value shows as 3 still standing and not as a default.
    t.sendAndSettle({{"a", "ps"}, {"w", 99}});
    EXPECT_EQ(meA->policeStatus, 3) << "an alert outside its range is ignored";

    LevelStory& story = LevelStory::of(*t.a.level());
    ASSERT_TRUE(t.send({{"a", "dl"}, {"l", 7}}, [&] { return story.storySlot(13) == 1; }));
    EXPECT_EQ(story.storySlot(12), 210);
    ASSERT_TRUE(t.send({{"a", "dl"}, {"l", 52}}, [&] { return story.storySlot(16) == 1; }));
    EXPECT_EQ(story.storySlot(7), 1);
    // The nuke countdown a newcomer joins into runs on from the host's count, bounded.
    ASSERT_TRUE(t.send({{"a", "dl"}, {"l", 10}, {"lll", 65}}, [&] { return story.storySlot(40) != 0; }));
    // Only an upper bound, as the countdown may already have ticked by the time it is read.
    EXPECT_LE(story.storySlot(40), 65);
    EXPECT_FALSE(story.Timer13().isStopped());
    // The low 32 bits of 1 << 40 are all zero, so a count narrowed before it was bounded would
    // give 0 and not the limit of 120.
    ASSERT_TRUE(t.send({{"a", "dl"}, {"l", 10}, {"lll", 1LL << 40}}, [&] { return story.storySlot(40) == 120; }));
}

TEST(WorldEvents, ThrownObjectsPillarsAndFlyingScreensAreBuiltUnderTheirHostIds) {
    TwoClients t;
    rk::Node2D* port = t.a.portal();
    Player* me = t.a.player();
    ASSERT_TRUE(me);
    // The id is 2^32 + 100. Cut to 32 bits it would be 100, and the node would be named
    // Senate_100. The position 10.7, 20.2 loses its fractions and becomes 10, 20.
    ASSERT_TRUE(t.send({{"a", "cs"}, {"i", 4294967396LL}, {"x", 10.7}, {"y", 20.2}, {"t", "chair"}, {"s", 2},
                        {"v", 3}, {"b", 4}},
                       [&] { return port->findChild("Senate_4294967396") != nullptr; }));
    auto* chair = dynamic_cast<Senate*>(port->findChild("Senate_4294967396"));
    ASSERT_TRUE(chair);
    EXPECT_EQ(chair->which, "chair");
    EXPECT_EQ(chair->status, 2);
    EXPECT_EQ(chair->direction, (rk::Vec2{3, 4}));
    EXPECT_EQ(chair->position(), (rk::Vec2{10, 20}));
    EXPECT_TRUE(t.a.level()->objSenate.contains(chair->instanceId()));

    // Level 6's pillars are built only where the player can see them, and start the collapse once.
    MainGame* g = t.a.level();
    g->whatLevel = 6;
    // The player's position decides whether this client builds the pillar, so it is set before the
    // event is sent.
    me->setPosition({100, 100});
    t.sendAndSettle({{"a", "cs"}, {"i", 4294967397LL}, {"x", 0}, {"y", 0}, {"t", "Pillar1"}});
    EXPECT_FALSE(port->findChild("Senate_4294967397"));
    me->setPosition({1000, 5000});
    ASSERT_TRUE(t.send({{"a", "cs"}, {"i", 4294967398LL}, {"x", 0}, {"y", 0}, {"t", "pillar2"}},
                       [&] { return port->findChild("Senate_4294967398") != nullptr; }));
    EXPECT_EQ(me->storyCompleted[14].value, 1);
    EXPECT_EQ(me->storyCompleted[15].value, 2);
    // The later events run under the ordinary level again, without the pillar rule.
    g->whatLevel = 1;

    // A flying screen travels for 30 s and can be broken by the host's later "wb".
    ASSERT_TRUE(t.send({{"a", "qt"}, {"i", 4294967399LL}, {"x", 0}, {"y", 0}, {"v", 3000}, {"b", 0}, {"t", "tv"}},
                       [&] { return port->findChild("Window_4294967399") != nullptr; }));
    auto* tv = dynamic_cast<Window*>(port->findChild("Window_4294967399"));
    ASSERT_TRUE(tv);
    EXPECT_TRUE(tv->isFlyingScreen());
    EXPECT_TRUE(tv->items.empty());
    // 3000 units in 30 s is 100 a second, so half a second moves the screen about 50; the bounds
    // of 20 and 200 leave room for delay.
    t.match.stepFor(0.5);
    EXPECT_GT(tv->position().x, 20) << "it moves toward its end point";
    EXPECT_LT(tv->position().x, 200);
    const auto isShard = [](rk::Node* n) { return dynamic_cast<Shard*>(n) != nullptr; };
    // Counted first, so that the exact number of new shards can be checked whatever already lies
    // on the portal.
    const int shards = countOf(*port, isShard);
    ASSERT_TRUE(t.send({{"a", "wb"}, {"i", 4294967399LL}, {"b", "tv_broken"}, {"w", 0}},
                       [&] { return countOf(*port, isShard) > shards; }));
    EXPECT_EQ(countOf(*port, isShard), shards + Window::kShards);
    EXPECT_EQ(tv->picture()->animation(), "tv_broken") << "the look the host sent";
}

TEST(WorldEvents, MalformedEventsChangeNothingAndStopNoBatch) {
    TwoClients t;
    Player* me = t.a.player();
    ASSERT_TRUE(me);
    Trophy* flag = addTrophy(t.a, 1);
    // The entries mix ids of the wrong type, numbers that are text, flag numbers and levels out of
    // range, score lists of the wrong length, unknown senders and a value that is no object at
    // all.
    const std::vector<NetJson> bad{
        {{"a", "cs"}, {"i", "../Player"}, {"x", 1}, {"y", 1}, {"t", "tv"}},
        {{"a", "cs"}, {"i", 5}, {"x", "inf"}, {"y", 1}},
        {{"a", "qt"}, {"i", 6}, {"x", 1}, {"y", 1}, {"v", NetJson::array()}, {"b", 0}},
        {{"a", "pt"}, {"i", t.idA}, {"f", 7}},
        {{"a", "pt"}, {"i", "Player_1"}, {"f", 1}},
        {{"a", "fp"}, {"i", 0}, {"z", {1, 2, 3, 4, 5}}},
        {{"a", "fp"}, {"i", 1}, {"z", {9, 9}}, {"w", 1}},
        {{"a", "fd"}, {"i", "Trophy_1"}},
        {{"a", "xe"}, {"e", "../../secret"}, {"i", t.idA}},
        {{"a", "xe"}, {"t", "hi"}, {"i", 424242}},
        {{"a", "ai"}, {"x", "far"}, {"y", 1}},
        {{"a", "ch"}, {"s", 12}},
        {{"a", "dl"}, {"l", "every"}},
        {{"a", "ha"}, {"m", -1}},
        "not an object",
    };
    const std::array<int, 5> scores = t.a.net().teamScore;
    // All of them are queued without a frame in between and leave with the good event in one
    // flush.
    for (const NetJson& e : bad) t.match.host->net().appendEvent(e);
    // A good event after the bad ones still applies.
    t.match.host->net().appendEvent({{"a", "ps"}, {"w", 2}});
    t.match.host->net().server_send_flush();
    // The good event was queued last, so once its effect shows, those before it have been handled
    // and the checks below need no further wait.
    ASSERT_TRUE(t.match.stepUntil([&] { return me->policeStatus == 2; }, 2));
    EXPECT_EQ(flag->carriedBy, 0);
    EXPECT_EQ(t.a.net().teamScore, scores) << "a score list of the wrong length is ignored";
    EXPECT_EQ(me->highAlert, 0);
    EXPECT_EQ(t.a.net().connectionType, 2);
}

}  // namespace
}  // namespace game
