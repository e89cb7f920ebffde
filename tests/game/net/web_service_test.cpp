// The web-service client: the encrypted body, the post texts, the reply readers, and the host's listing and
// final-scores posts over HTTPS to the local double.
#include "game/net/web_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/timer.h"
#include "engine/io/crypto.h"
#include "game/game.h"
#include "game/level/main_game.h"
#include "game/net/web_posts.h"
#include "game/net/network.h"
#include "game/shell/real_main.h"
#include "web_test_util.h"

namespace game {
namespace {

using test::LogCapture;
using test::requestsTo;
using test::stepUntil;

// Checks the web client from its text functions up to real HTTPS posts against a local double. The
// first tests call the body, text and reply functions directly, with keyed supplying settings that
// allow encryption. The next group runs WebPosts on a FakeHost, which supplies the level, player
// lists and ban list that WebPosts reads and changes. The last tests start a whole dedicated
// server and also try posting without a key. In the posting tests the listing timer is the signal
// to watch: it runs again once an attempt has been handled.
WebSettings keyed() {
    WebSettings s;
    s.postKey = "0123456789abcdef0123456789abcdef";
    s.postIv = "fedcba9876543210";
    return s;
}

TEST(WebPostBody, PadsEncryptsAndEncodesTheJsonText) {
    const WebSettings s = keyed();
    // {"data":"...."} of exactly 32 characters gains a whole block of padding.
    const rk::Json data = std::string(21, 'a');
    // The wrapper takes 9 characters before the text and 2 after it, so 21 letters give 9 + 21 + 2
    // = 32, an exact multiple of the 16-byte AES block.
    ASSERT_EQ(rk::dumpJson(rk::Json{{"data", data}}).size(), 32u);
    std::optional<std::string> body = webPostBody(data, s);
    ASSERT_TRUE(body);
    std::optional<std::string> cipher = rk::base64Decode(*body);
    ASSERT_TRUE(cipher);
    // Padding is added even when the text already fills its blocks, so 32 bytes become 32 + 16 =
    // 48.
    EXPECT_EQ(cipher->size(), 48u);
    EXPECT_EQ(rk::aesCbcDecrypt(*cipher, s.postKey, s.postIv), R"({"data":")" + std::string(21, 'a') + R"("})");

    // A line feed is written as its JSON escape, and other characters stay ASCII.
    std::optional<std::string> two = webPostBody("a\nb\xC3\xA9", s);
    ASSERT_TRUE(two);
    // The bytes C3 A9 are UTF-8 for U+00E9 and come out as a six-character escape. The raw string
    // means the expected text holds a backslash and an n, not a line feed.
    EXPECT_EQ(rk::aesCbcDecrypt(*rk::base64Decode(*two), s.postKey, s.postIv), R"({"data":"a\nb\u00e9"})");

    WebSettings noKey;
    EXPECT_FALSE(webPostBody("x", noKey)) << "no built-in key: posts need a configured one";
}

TEST(WebTexts, ListingLoginAndScoreLines) {
    ListingInfo i;
    // The listing is read line by line, so a break inside the name would start a second KEY line.
    // Only the break characters go; the rest of the name stays.
    i.connectionServerName = "Night\r\nKEY: forged";
    i.level = 4;
    i.players = 3;
    i.connectionGameMode = 2;
    i.thePort = 50001;
    i.theKey = "k";
    // Location and version are not set above, so these two come from the defaults of ListingInfo.
    EXPECT_EQ(listingText(i),
              "NAME: NightKEY: forged\nLEVEL:4\nPLAYERS: 3\nTYPE: 2\nLOCATION: USA\nVERSION: 1.1\nPORT: 50001\nKEY: k");
    // Here both lines end in a line feed, unlike the listing, whose last line has none.
    EXPECT_EQ(loginText("ann", "pw\nx"), "Login:ann\nPassword:pwx\n");

    ScoreFields f;
    f.statsCash = 2;
    f.statsSoupsDelivered = 3;
    f.statsSmartphones = 4;
    f.whatLevel = 5;
    f.startTime = 1000;
    f.now = 1090;
    f.handle = "ann";
    f.message = "hi\nthere";
    const std::string t = scoreText(f);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 30) << "31 lines, no line feed after the last";
    EXPECT_NE(t.find("LOOTED CASH: 2\nDIAPERS: 0\n"), std::string::npos);
    EXPECT_NE(t.find("\nMESSAGE: hithere\n"), std::string::npos);
    // The level line is not a plain copy of whatLevel: 5 is written as 4, while 18 further down
    // stays 18.
    EXPECT_NE(t.find("\nLEVEL: 4\n"), std::string::npos);
    // Time is now minus start, 1090 - 1000 = 90. The looted total adds the three counts set above,
    // 2 + 3 + 4 = 9.
    EXPECT_NE(t.find("\nTIME COMPLETED: 90\nTOTAL LOOTED ITEMS: 9\n"), std::string::npos);
    EXPECT_NE(t.find("\nIDENTIFIER: 1000\n"), std::string::npos);
    EXPECT_TRUE(t.ends_with("\nSTREAK: 0"));
    f.whatLevel = 18;
    EXPECT_NE(scoreText(f).find("\nLEVEL: 18\n"), std::string::npos);
}

// Addresses sit between "/////" marks and count only when another mark follows. That is why the
// second row gives nothing and "tail" in the last row is dropped. A port after the colon is cut
// off.
TEST(WebReplies, BannedAddressesFromTheListingText) {
    const struct {
        const char* text;
        std::vector<std::string> banned;
    } cases[] = {
        {"Successfully listed", {}},
        {"Successfully/////1.2.3.4:9", {}},
        {"Successfully/////1.2.3.4:9/////", {"1.2.3.4"}},
        {"Successfully/////5.6.7.8/////9.9.9.9:1/////tail", {"5.6.7.8", "9.9.9.9"}},
    };
    for (const auto& c : cases) EXPECT_EQ(bannedAddresses(c.text), c.banned) << c.text;
}

TEST(WebReplies, ServerListIsBoundedAndPlain) {
    rk::Json j = rk::Json::object();
    // The hex escape ends at the space, so this is one control character followed by " all".
    // Reading the list removes the control character and keeps the space.
    j["motd"] = "hello\x01 all";
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        // The first name is both too long and ends in a line feed; it must come back cut to
        // kMaxServerName.
        j["game_name_" + n] = i == 0 ? std::string(100, 'x') + "\n" : "s" + n;
        // Level and players arrive as digit strings and are read as integers, while the type is
        // sent as a number.
        j["game_level_" + n] = "20";
        j["game_type_" + n] = 1;
        j["game_players_" + n] = "3";
        j["game_url_" + n] = "10.0.0.1:50002";
    }
    std::optional<ServerList> list = parseServerList(rk::dumpJson(j));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->motd, "hello all");
    // 300 entries are offered and the list stops at kMaxServers.
    EXPECT_EQ(list->servers.size(), kMaxServers);
    EXPECT_EQ(list->servers[0].name, std::string(kMaxServerName, 'x'));
    EXPECT_EQ(list->servers[1].level, 20);
    EXPECT_EQ(list->servers[1].players, 3);
    EXPECT_EQ(list->servers[1].address, "10.0.0.1");
    EXPECT_EQ(list->servers[1].port, 50002);

    // An empty text, an array, an unclosed object, a bare string and an object with text after it
    // are all refused as a whole.
    for (const char* bad : {"", "[1,2]", "{", "\"text\"", "{\"motd\": 1} trailing"}) EXPECT_FALSE(parseServerList(bad));
    // A message needs an array whose second element is text, so an object and the number 7 both
    // give nothing.
    EXPECT_FALSE(replyMessage("{\"a\": 1}"));
    EXPECT_FALSE(replyMessage("[\"ok\", 7]"));
    // The doubled backslashes leave JSON escapes in the reply; they decode to a carriage return
    // and line feed, which are then removed from the message.
    EXPECT_EQ(replyMessage("[\"ok\", \"Welcome\\r\\n!\"]"), "Welcome!");
    EXPECT_EQ(replyToken("[\"ok\", \"Welcome\"]"), "");
}

TEST(WebFinalScores, ReturningPlayersOnceLeftPlayersWithoutScore) {
    // A record gets a token only when asked, which stands for a logged-in player. Scores and ranks
    // follow the id, so each result below can be traced to its record.
    const auto rec = [](int id, std::string name, bool token) {
        rk::Json r = rk::Json::object();
        r["name"] = name;
        r["id"] = id;
        if (token) r["token"] = "t" + std::to_string(id);
        r["totalScore"] = 50 * id;
        r["rank"] = id;
        r["started"] = 100;
        r["statsOnlineKills"] = 2;
        r["statsTotalDead"] = 7;
        r["statsCaptures"] = 1;
        return r;
    };
    std::vector<rk::Json> players = {rec(1, "host", true), rec(2, "anon", false), rec(3, "back", true)};
    std::vector<rk::Json> left = {rec(3, "back", true), rec(4, "gone", true), rec(5, "anonleft", false)};
    // Ids 2 and 5 have no token and drop out. Id 3 is in both lists and is reported once, from the
    // current players. That leaves 1, 3 and 4, in that order.
    const rk::Json out = finalScoresArray(players, left, 5, 90, 400);
    ASSERT_EQ(out.size(), 3u);
    // Time played is 400 - 100 = 300, counted from the player's own start, while starttime is the
    // level's 90. Comparing the dump also fixes the order of the keys.
    EXPECT_EQ(rk::dumpJson(out[0]),
              R"({"token":"t1","handle":"host","totalScore":50,"playersDefeated":2,"timePlayed":300,)"
              R"("totalKills":7,"level":5,"flagsCaptures":1,"starttime":90,"rank":1})");
    EXPECT_EQ(rk::getText(out[1], "handle"), "back");
    EXPECT_EQ(rk::getInt(out[1], "totalScore"), 150);
    EXPECT_EQ(rk::getText(out[2], "handle"), "gone");
    // The leaver's record holds 200 points and rank 4, but both are posted as 0.
    EXPECT_EQ(rk::getInt(out[2], "totalScore"), 0);
    EXPECT_EQ(rk::getInt(out[2], "rank"), 0);
    // The function edits the list passed in: id 3 is removed, while 4 and 5 stay, even though 5
    // was not posted.
    ASSERT_EQ(left.size(), 2u) << "the returning player left the list of leavers";

    std::vector<rk::Json> none;
    EXPECT_TRUE(finalScoresArray(none, none, 1, 0, 0).empty());
}

// ---------------------------------------------------------------- over HTTPS

struct FakeHost : WebPostsSource {
    // The tests flip these flags and lists between posts to play a host whose state changes while
    // WebPosts is alive.
    bool level = true;
    bool hosts = true;
    std::vector<rk::Json> players, left;
    bool hasLevel() const override { return level; }
    bool hosting() const override { return hosts; }
    int runningLevel() const override { return 9; }
    std::int64_t levelStartTime() const override { return 1234; }
    int thePort() const override { return 50010; }
    int connectionGameMode() const override { return 1; }
    std::string theKey() const override { return "sekrit-listing-key"; }
    std::string name = "Rackavale official server #7";
    std::vector<std::string> bans;
    // Counts the notices, so a test can tell a rebuilt ban list from one left alone.
    int refreshes = 0;
    std::string connectionServerName() const override { return name; }
    std::string connectionLocation() const override { return "USA"; }
    std::string connectionVersion() const override { return "1.1"; }
    // Hands out the list itself, so WebPosts changes bans in place and the tests read the result
    // there.
    std::vector<std::string>& banned() override { return bans; }
    void bannedRefreshed() override { ++refreshes; }
    WebSettings settings;
    const WebSettings& webSettings() const override { return settings; }
    std::vector<rk::Json>& totalPlayers() override { return players; }
    std::vector<rk::Json>& totalPlayersThatLeft() override { return left; }
};

// The double is declared before the tree and therefore destroyed after it, so it outlives the
// posts that talk to it. Both pointers only observe objects that live in the tree.
struct PostsFixture {
    rk::test::WebDouble web;
    rk::SceneTree tree;
    FakeHost* host = nullptr;
    WebPosts* posts = nullptr;

    bool start(bool trusted = true) {
        if (!web.start()) return false;
        auto src = std::make_unique<FakeHost>();
        // Needs the double to be running already, since the settings take their address from it.
        src->settings = test::webSettingsFor(web, trusted);
        // Taken before the move below, which leaves src empty.
        host = src.get();
        posts = tree.root()->emplaceChild<WebPosts>(std::move(src));
        return true;
    }
    // Posts the listing and steps until its reply has been handled.
    void postListing() {
        // The wait below ends as soon as the timer runs. Left running from an earlier listing, it
        // would end the wait before the new reply came.
        posts->ServerUpdate().stop();
        posts->update_server_listing();
        stepUntil(tree, [&] { return !posts->ServerUpdate().isStopped(); });
    }
};

TEST(WebPosts, HostPostsItsListingAndRebuildsTheBannedList) {
    PostsFixture f;
    ASSERT_TRUE(f.start()) << f.web.error();
    LogCapture log;
    f.web.setScript({{"banned", {"1.2.3.4:77", "5.6.7.8"}}});
    f.host->players = {rk::Json{{"name", "host"}, {"id", 1}}, rk::Json{{"name", "c"}, {"id", 100001}}};
    f.host->name = "Pub";
    f.postListing();

    const auto seen = requestsTo(f.web, "/scores/server_status.php");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(rk::getText(seen[0]["headers"], "Content-Type"), "application/json");
    EXPECT_EQ(rk::getText(seen[0]["data"], "data"),
              "NAME: Pub\nLEVEL:9\nPLAYERS: 2\nTYPE: 1\nLOCATION: USA\nVERSION: 1.1\nPORT: 50010\nKEY: "
              "sekrit-listing-key");
    EXPECT_EQ(f.host->bans, (std::vector<std::string>{"1.2.3.4", "5.6.7.8"}));
    EXPECT_EQ(f.host->refreshes, 1) << "the host is told of the new list";
    // The tolerance allows for frames that pass between the timer's restart and this check.
    EXPECT_NEAR(f.posts->ServerUpdate().timeLeft(), WebPosts::kListingPeriod, 1.0);
    EXPECT_TRUE(log.has("Updated status. 2 players, level 9 at "));
    EXPECT_FALSE(log.has("sekrit")) << "the listing key is never printed";

    // A refusal keeps the list; so does an error page that happens to say "Successfully".
    f.web.setScript({{"listingAccepted", false}});
    // A refusal also restarts the timer, so the same wait works for failed listings.
    f.postListing();
    EXPECT_TRUE(log.has(" err code: Listing refused."));
    f.web.setScript({{"failures",
                      {{"/scores/server_status.php", {{"status", 500}, {"body", "[0, \"Successfully/////9.9.9.9/////\"]"}}}}}});
    f.postListing();
    EXPECT_TRUE(log.has(" err code 500"));
    EXPECT_EQ(f.host->bans.size(), 2u);
    EXPECT_EQ(f.host->refreshes, 1);
}

TEST(WebPosts, ListingCycleEndsWhenTheMachineStopsHosting) {
    PostsFixture f;
    ASSERT_TRUE(f.start()) << f.web.error();
    f.host->hosts = false;
    f.posts->update_server_listing();
    // 0.3 seconds is 18 frames, stepped without waiting in real time.
    test::stepFor(f.tree, 0.3);
    EXPECT_TRUE(requestsTo(f.web, "/scores/server_status.php").empty());

    f.host->hosts = true;
    f.postListing();
    // Back at the title when the timer runs out (an offline level may run): nothing more is sent.
    f.host->hosts = false;
    // Shortened so the timer runs out well within the 0.3 seconds stepped next. The count of 1 is
    // the post made while hosting.
    f.posts->ServerUpdate().start(0.05);
    test::stepFor(f.tree, 0.3);
    EXPECT_EQ(requestsTo(f.web, "/scores/server_status.php").size(), 1u);
}

TEST(WebPosts, UntrustedCertificateIsAFailedTransfer) {
    PostsFixture f;
    // The settings name a different CA file, so the double's certificate does not verify.
    ASSERT_TRUE(f.start(/*trusted=*/false)) << f.web.error();
    LogCapture log;
    f.host->bans = {"7.7.7.7"};
    f.posts->update_server_listing();
    stepUntil(f.tree, [&] { return !f.posts->ServerUpdate().isStopped(); });
    EXPECT_TRUE(log.has(" err code 60")) << "peer certificate refused";
    // With no reply to read, the ban list must stay as it was.
    EXPECT_EQ(f.host->bans, std::vector<std::string>{"7.7.7.7"});
}

TEST(WebPosts, FinalScoresPostTheLoggedInPlayersEvenWhenNoneAre) {
    PostsFixture f;
    ASSERT_TRUE(f.start()) << f.web.error();
    LogCapture log;
    f.posts->sendFinalScores();
    stepUntil(f.tree, [&] { return !requestsTo(f.web, "/scores/onlinehighscores.php").empty(); });
    auto seen = requestsTo(f.web, "/scores/onlinehighscores.php");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["data"]["data"], nlohmann::json::array());

    f.host->players = {rk::Json{{"name", "ann"}, {"id", 1}, {"token", "tok-secret-1"}, {"totalScore", 40}}};
    f.posts->sendFinalScores();
    // The double keeps earlier requests, so this waits for the second one and not just for any.
    stepUntil(f.tree, [&] { return requestsTo(f.web, "/scores/onlinehighscores.php").size() >= 2; });
    seen = requestsTo(f.web, "/scores/onlinehighscores.php");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1]["data"]["data"][0]["token"], "tok-secret-1");
    // Level and start time come from the host, not from the player's record.
    EXPECT_EQ(seen[1]["data"]["data"][0]["level"], 9);
    EXPECT_EQ(seen[1]["data"]["data"][0]["starttime"], 1234);
    // The token has to reach the posted body but must not show up in the log.
    EXPECT_FALSE(log.has("tok-secret"));

    f.web.setScript({{"failures", {{"/scores/onlinehighscores.php", {{"close", true}}}}}});
    f.posts->sendFinalScores();
    // A dropped connection is only known once its error is logged, so the wait is on the log and
    // not on the request.
    stepUntil(f.tree, [&] { return log.has(" err code :"); });
    EXPECT_TRUE(log.has(" err code :"));
}

}  // namespace
}  // namespace game

// ---------------------------------------------------------------- through the root

namespace game {
namespace {

TEST(WebPostsOnTheRoot, DedicatedServerListsNoPlayersAndPostsFinalScoresAtCompletion) {
    rk::test::WebDouble web;
    ASSERT_TRUE(web.start()) << web.error();
    rk::SceneTree tree;
    ShellSetup s;
    s.args = {"rackavale", "--server", "LEVEL=1", "PORT=" + std::to_string(test::freeLoopbackUdpPort()), "KEY=k9"};
    s.keepWindowed = true;
    auto made = std::make_unique<REALMain>(std::move(s));
    // Set before the root enters the tree, because setting up the level already posts the listing.
    made->network().webSettings = test::webSettingsFor(web);
    REALMain* root = tree.root()->addChild(std::move(made));
    // 600 frames are ten seconds of game time, enough for start-up and the level to load.
    stepUntil(tree, [&] { return !requestsTo(web, "/scores/server_status.php").empty(); }, 600);
    const auto listing = requestsTo(web, "/scores/server_status.php");
    ASSERT_EQ(listing.size(), 1u) << "the level's set-up posts the listing once";
    const std::string text = rk::getText(listing[0]["data"], "data");
    EXPECT_NE(text.find("\nLEVEL:1\nPLAYERS: 0\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nKEY: k9"));

    MainGame* level = root->newGame.get();
    ASSERT_TRUE(level);
    level->completeLevel();
    stepUntil(tree, [&] { return !requestsTo(web, "/scores/onlinehighscores.php").empty(); }, 1200);
    const auto scores = requestsTo(web, "/scores/onlinehighscores.php");
    ASSERT_EQ(scores.size(), 1u);
    // A dedicated server has no player of its own, so with no clients the final scores are an
    // empty array, and they are still posted.
    EXPECT_EQ(scores[0]["data"]["data"], nlohmann::json::array());
}

TEST(WebPostsOnTheRoot, WithoutAKeyNothingIsPostedAndTheCycleStops) {
    {
        rk::SceneTree tree;
        LogCapture log;
        auto src = std::make_unique<FakeHost>();
        src->settings.host = "https://127.0.0.1:1";  // and no key
        auto* posts = tree.root()->emplaceChild<WebPosts>(std::move(src));
        posts->update_server_listing();
        // Without a key no body can be built, so the error is logged during the call itself and no
        // frame has to be stepped.
        EXPECT_TRUE(log.has(" err code 2001"));
        // A stopped timer means no later attempt, unlike a refused or failed listing, which is
        // tried again.
        EXPECT_TRUE(posts->ServerUpdate().isStopped());
        posts->sendFinalScores();
        EXPECT_TRUE(log.has("An error occurred in the HTTP request."));
    }
}

}  // namespace
}  // namespace game
