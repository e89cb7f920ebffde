// Web-service client pieces: settings, the encrypted post body, the post texts and the readers of every reply.
#pragma once

#include "game/net/net_settings.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"
#include "engine/web/http_client.h"

namespace rk {
class HttpRequest;
}

namespace game {


rk::HttpConfig webHttpConfig(const WebSettings& settings);

// Failure numbers of a request that could not start (shown after "Code" and "err code").
namespace web_error {
constexpr int kNoKey = 2001;      // post key or vector missing or of the wrong length
constexpr int kBadReply = 2002;  // a reply that arrived but could not be read
}

// Caps on text from the service: names and messages are plain and short; counts are bounded.
constexpr std::size_t kMaxServerName = 64;
constexpr std::size_t kMaxServiceText = 512;
constexpr std::size_t kMaxServers = 256;
constexpr std::size_t kMaxBanned = 1024;

// Received text made plain: control characters removed, cut to `cap` characters.
std::string plainText(std::string_view text, std::size_t cap = kMaxServiceText);
// Likewise, but keeping line feeds (multi-line messages).
std::string plainLines(std::string_view text, std::size_t cap = kMaxServiceText);
// A field joined into a "KEY: value" line: line breaks removed so it cannot add lines.
std::string postField(std::string_view text);

// The level the service files a level under: the two halves of the capitol level share 4.
int webLevel(int level);

// {"data": data} printed as ASCII JSON, padded, encrypted under the post key and vector, in Base64.
std::optional<std::string> webPostBody(const rk::Json& data, const WebSettings& settings);

// Posts `data` to `path` on `request`, encrypted under `settings`: returns 0 once started, else the failure
// number.
int startWebPost(rk::HttpRequest& request, std::string_view path, const rk::Json& data, const WebSettings& settings);
int startWebGet(rk::HttpRequest& request, std::string_view path);
int startFailure(rk::HttpStartError error);

// Transfer result as the screens see it: 0 only for an answered 2xx reply.
int transferResult(int result, long status);

void logDroppedReply(std::string_view what);

// The reply read by `parse` when the transfer succeeded. Otherwise nothing, with `failure` set to the transfer's
// number, or to kBadReply (and a console line naming `what`) for a body `parse` cannot read.
template <class Parse>
auto readReply(int result, long status, const std::string& body, Parse parse, std::string_view what, int& failure)
    -> decltype(parse(body)) {
    failure = transferResult(result, status);
    if (failure != 0) return {};
    auto read = parse(body);
    if (!read) {
        logDroppedReply(what);
        failure = web_error::kBadReply;
    }
    return read;
}

// --- post texts ---
struct ListingInfo {
    std::string connectionServerName;
    int level = 0;
    int players = 0;
    int connectionGameMode = 0;
    std::string connectionLocation = "USA";
    std::string connectionVersion = "1.1";
    int thePort = 50000;
    std::string theKey = "no";
};
std::string listingText(const ListingInfo& info);
std::string loginText(std::string_view handle, std::string_view password);

struct ScoreFields {
    std::int64_t statsCash = 0, statsDiapers = 0, statsFlatscreens = 0, statsJewels = 0, statsShoes = 0,
                 statsSmartphones = 0, statsHoverboards = 0, statsMasksDistributed = 0, statsPigsOffed = 0,
                 statsTotalDead = 0, statsComradesLost = 0, statsVostrelCarsTorched = 0,
                 statsNonVostrelCarsTorched = 0, statsStoresLooted = 0, statsFriendlyStoresLooted = 0,
                 statsSoupsDelivered = 0, statsFlagsRecovered = 0, statsGraffiti = 0, statsSmashedTVs = 0,
                 statsActions = 0, statsStreak = 0;
    std::string handle, password, message;
    int whatLevel = 1;
    int levelCompleted = 0;
    std::int64_t totalScore = 0;
    std::int64_t startTime = 0;
    std::int64_t now = 0;
    int difficultyRating = 1;
};
std::string scoreText(const ScoreFields& f);

// The final scores of the logged-in players; takes returning players out of `left`.
rk::Json finalScoresArray(const std::vector<rk::Json>& players, std::vector<rk::Json>& left, int whatLevel,
                          std::int64_t startTime, std::int64_t now);

// --- replies ---
struct ServerEntry {
    std::string name;
    int level = 0;
    int type = -1;
    int players = 0;
    std::string address;  // the join address and port
    int port = 0;
};
struct ServerList {
    std::string motd;
    std::vector<ServerEntry> servers;
};
// Nothing when the body is not a JSON object.
std::optional<ServerList> parseServerList(std::string_view body);
// "game_url_" text cut at ":": the address and the port read as a whole number.
void splitServerUrl(std::string_view url, std::string& address, int& port);

// Element 1 of an array reply, plain; nothing when the body is not an array with a text there.
std::optional<std::string> replyMessage(std::string_view body);
// Element 2 of an array reply (the login token), as received; empty when absent.
std::string replyToken(std::string_view body);

// The banned addresses carried by a successful listing reply's text.
std::vector<std::string> bannedAddresses(std::string_view text);

// The all-time records reply: every expected member as plain text (empty when missing or not text).
struct Records {
    std::string get(std::string_view key) const;
    std::map<std::string, std::string, std::less<>> values;
};
std::optional<Records> parseRecords(std::string_view body);

}  // namespace game
