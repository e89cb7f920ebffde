// The web-service client's encoding, texts and reply readers.
#include "game/net/web_service.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/input/utf8.h"
#include "engine/io/crypto.h"
#include "engine/web/http_request.h"

namespace game {
namespace {

// Turns game state into the texts and encrypted bodies the web service takes, and turns its
// replies back into capped plain values. A post starts as a text or JSON array, is wrapped,
// encrypted and Base64-encoded by webPostBody, then handed to the request by startWebPost. Reply
// readers take a whole body, parse it under fixed limits and return nothing when its outer shape
// is wrong, while missing members fall back to defaults. The functions keep no state between
// calls; settings and player records come in as arguments.
std::string fromEnv(const char* name, std::string def) {
    const char* v = std::getenv(name);
    // A variable that is set but empty still replaces the default, because getenv returns null
    // only for an unset name.
    return v ? std::string(v) : def;
}

const std::vector<std::string> kJsonHeader = {"Content-Type: application/json"};

// The members parseRecords copies out of a records reply. A name absent from this table is dropped
// there, and Records::get then gives an empty text for it.
constexpr const char* kRecordKeys[] = {
    "score0", "score1", "score2", "scoreusername0", "scoreusername1", "scoreusername2", "time0", "timeusername0",
    "totaldead0", "totaldeadusername0", "coptotal0", "copusername0", "loot0", "lootusername0", "graffiti0",
    "graffitiusername0", "tvs0", "tvsusername0", "streak0", "streakusername0"};

// Accepts strings and numbers only, so a missing member, null, boolean, array or object gives an
// empty text rather than printed JSON.
std::string memberText(const rk::Json& obj, const std::string& key, std::size_t cap) {
    const rk::Json* v = rk::member(obj, key);
    if (!v || !(v->is_string() || v->is_number())) return {};
    return plainText(rk::asText(*v), cap);
}

}  // namespace

// Starts from the defaults of WebSettings and overrides one field per variable. Key lengths are
// not checked here; webPostBody does that when a post is built.
WebSettings WebSettings::fromEnvironment() {
    WebSettings w;
    w.host = fromEnv("RK_WEB_HOST", w.host);
    w.caFile = fromEnv("RK_WEB_CA", w.caFile);
    w.postKey = fromEnv("RK_WEB_POST_KEY", w.postKey);
    w.postIv = fromEnv("RK_WEB_POST_IV", w.postIv);
    return w;
}

rk::HttpConfig webHttpConfig(const WebSettings& settings) {
    rk::HttpConfig c;
    c.host = settings.host;
    c.caFile = settings.caFile;
    // 1,048,576 bytes, the same figure the reply readers below pass to parseJson; change them
    // together, or a reply could pass one limit and fail the other.
    c.maxReplyBytes = 1u << 20;
    return c;
}

std::string plainText(std::string_view text, std::size_t cap) {
    std::string s = rk::utf8StripControls(text);
    // `cap` counts characters while resize counts bytes, so the offset of character `cap` is
    // looked up first; cutting at `cap` bytes could split a multi-byte character.
    if (rk::utf8Length(s) > cap) s.resize(rk::utf8Offset(s, cap));
    return s;
}

std::string plainLines(std::string_view text, std::size_t cap) {
    std::string out;
    std::size_t start = 0;
    // The `<=` lets a text ending in a line feed run one more round with an empty piece, which
    // keeps that final line feed: "a\n" stays "a\n". The line feeds are put back by hand since the
    // stripping works on the pieces between them.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (start > 0) out += '\n';
        out += rk::utf8StripControls(text.substr(start, end - start));
        start = end + 1;
    }
    // The cut comes after joining, so the line feeds count towards `cap` too.
    if (rk::utf8Length(out) > cap) out.resize(rk::utf8Offset(out, cap));
    return out;
}

std::string postField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\n' && c != '\r') out += c;
    }
    return out;
}

int webLevel(int level) { return level == 5 ? 4 : level; }

std::optional<std::string> webPostBody(const rk::Json& data, const WebSettings& settings) {
    // Checked before any work, so missing or wrongly sized settings give no body instead of
    // reaching the cipher.
    if (settings.postKey.size() != rk::kAesKeyBytes || settings.postIv.size() != rk::kAesBlockBytes) return {};
    rk::Json wrapped = rk::Json::object();
    wrapped["data"] = data;
    std::optional<std::string> cipher = rk::aesCbcEncrypt(rk::dumpJson(wrapped), settings.postKey, settings.postIv);
    if (!cipher) return {};
    return rk::base64Encode(*cipher);
}

int startFailure(rk::HttpStartError error) { return static_cast<int>(error); }

// An empty body stops the post before `request` is touched and returns kNoKey; otherwise the
// result is the start code of the request itself. The reply is not awaited here.
int startWebPost(rk::HttpRequest& request, std::string_view path, const rk::Json& data, const WebSettings& settings) {
    std::optional<std::string> body = webPostBody(data, settings);
    if (!body) {
        rk::logLine("Web posts need a 32-byte post key and a 16-byte vector (RK_WEB_POST_KEY, RK_WEB_POST_IV)");
        return web_error::kNoKey;
    }
    return startFailure(request.request(rk::HttpMethod::Post, path, kJsonHeader, *body));
}

int startWebGet(rk::HttpRequest& request, std::string_view path) {
    return startFailure(request.request(rk::HttpMethod::Get, path));
}

void logDroppedReply(std::string_view what) { rk::logLine("Dropped a malformed " + std::string(what)); }

// Only a bad-status result is swapped for the HTTP status, so a 404 reply shows as 404; other
// results, 0 for success included, pass through. readReply relies on 0 meaning success.
int transferResult(int result, long status) {
    if (result == rk::http_result::kBadStatus) return static_cast<int>(status);
    return result;
}

// One "KEY: value" pair per line with no final line feed. The text fields go through postField, so
// a server name holding a line feed cannot start a line of its own.
std::string listingText(const ListingInfo& i) {
    return "NAME: " + postField(i.connectionServerName) + "\nLEVEL:" + std::to_string(i.level) +
           "\nPLAYERS: " + std::to_string(i.players) + "\nTYPE: " + std::to_string(i.connectionGameMode) +
           "\nLOCATION: " + postField(i.connectionLocation) + "\nVERSION: " + postField(i.connectionVersion) +
           "\nPORT: " + std::to_string(i.thePort) + "\nKEY: " + postField(i.theKey);
}

// Unlike the listing and the scores, this text ends with a line feed and has no space after its
// colons.
std::string loginText(std::string_view handle, std::string_view password) {
    return "Login:" + postField(handle) + "\nPassword:" + postField(password) + "\n";
}

std::string scoreText(const ScoreFields& f) {
    const auto n = [](std::int64_t v) { return std::to_string(v); };
    // Cash and soups count towards the looted total, although both also have lines of their own;
    // distributed masks do not.
    const std::int64_t looted = f.statsCash + f.statsDiapers + f.statsFlatscreens + f.statsJewels + f.statsShoes +
                                f.statsHoverboards + f.statsSmartphones + f.statsSoupsDelivered;
    // The array order is the line order of the post. The level goes through webLevel, so level 5
    // is sent as 4. With startTime 1000 and now 1240, TIME COMPLETED is 240 and IDENTIFIER is
    // 1000.
    const std::pair<const char*, std::string> lines[] = {
        {"LOOTED CASH: ", n(f.statsCash)},
        {"DIAPERS: ", n(f.statsDiapers)},
        {"FLATSCREENS: ", n(f.statsFlatscreens)},
        {"JEWELS: ", n(f.statsJewels)},
        {"FLY SNEAKERS: ", n(f.statsShoes)},
        {"SMARTPHONES: ", n(f.statsSmartphones)},
        {"HOVERBOARDS: ", n(f.statsHoverboards)},
        {"Masks Distributed: ", n(f.statsMasksDistributed)},
        {"PIGS OFFED: ", n(f.statsPigsOffed)},
        {"TOTAL POLITICAL RIVALS DEFEATED: ", n(f.statsTotalDead)},
        {"COMRADES LOST: ", n(f.statsComradesLost)},
        {"VOSTREL VEHICLES TORCHED: ", n(f.statsVostrelCarsTorched)},
        {"- FRIENDLY VEHICLES TORCHED: ", n(f.statsNonVostrelCarsTorched)},
        {"STORES LOOTED: ", n(f.statsStoresLooted)},
        {"- FRIENDLY STORES LOOTED: ", n(f.statsFriendlyStoresLooted)},
        {"HANDLE: ", postField(f.handle)},
        {"PASSWORD: ", postField(f.password)},
        {"MESSAGE: ", postField(f.message)},
        {"SOUPS: ", n(f.statsSoupsDelivered)},
        {"FASCIST FLAGS: ", n(f.statsFlagsRecovered)},
        {"GRAFFITI TAGS: ", n(f.statsGraffiti)},
        {"LEVEL: ", n(webLevel(f.whatLevel))},
        {"LEVEL COMPLETED: ", n(f.levelCompleted)},
        {"SCORE: ", n(f.totalScore)},
        {"TIME COMPLETED: ", n(f.now - f.startTime)},
        {"TOTAL LOOTED ITEMS: ", n(looted)},
        {"DIFFICULTY: ", n(f.difficultyRating)},
        {"IDENTIFIER: ", n(f.startTime)},
        {"SMASHED TVS: ", n(f.statsSmashedTVs)},
        {"ACTIONS: ", n(f.statsActions)},
        {"STREAK: ", n(f.statsStreak)},
    };
    std::string out;
    for (const auto& [key, value] : lines) {
        // The separator goes before every line but the first, so the text has no trailing line
        // feed.
        if (!out.empty()) out += '\n';
        out += key;
        out += value;
    }
    return out;
}

// Lists present players first, then those who left, skipping records without a token. `left` is
// changed in place: a player found in both lists loses one entry there, which keeps that entry
// from being reported a second time.
rk::Json finalScoresArray(const std::vector<rk::Json>& players, std::vector<rk::Json>& left, int whatLevel,
                          std::int64_t startTime, std::int64_t now) {
    rk::Json out = rk::Json::array();
    const auto add = [&](const rk::Json& r, bool present) {
        rk::Json o = rk::Json::object();
        o["token"] = rk::getText(r, "token");
        o["handle"] = rk::getText(r, "name");
        // Someone who left is sent with score and rank 0, while kills, captures and time played
        // still come from the record.
        o["totalScore"] = present ? rk::getInt(r, "totalScore") : 0;
        o["playersDefeated"] = rk::getInt(r, "statsOnlineKills");
        o["timePlayed"] = now - rk::getInt(r, "started");
        o["totalKills"] = rk::getInt(r, "statsTotalDead");
        o["level"] = whatLevel;
        o["flagsCaptures"] = rk::getInt(r, "statsCaptures");
        o["starttime"] = startTime;
        o["rank"] = present ? rk::getInt(r, "rank") : 0;
        out.push_back(std::move(o));
    };
    for (const rk::Json& r : players) {
        if (!r.is_object() || !r.contains("token")) continue;
        add(r, true);
        const std::int64_t id = rk::getInt(r, "id");
        for (auto it = left.begin(); it != left.end(); ++it) {
            if (it->is_object() && rk::getInt(*it, "id") == id) {
                // The erase invalidates the iterator, so the loop must stop right here; one entry
                // at most is removed per present player.
                left.erase(it);
                break;
            }
        }
    }
    // Runs after the loop above has removed the returning players; swapping the two loops would
    // list them twice.
    for (const rk::Json& r : left) {
        if (r.is_object() && r.contains("token")) add(r, false);
    }
    return out;
}

std::optional<ServerList> parseServerList(std::string_view body) {
    std::optional<rk::Json> j = rk::parseJson(body, {1u << 20, 16});
    if (!j || !j->is_object()) return {};
    ServerList list;
    if (const rk::Json* m = rk::member(*j, "motd"); m && m->is_string()) list.motd = plainLines(m->get_ref<const std::string&>());
    for (std::size_t i = 0; i < kMaxServers; ++i) {
        const std::string n = std::to_string(i);
        // Entries are numbered without gaps from 0, and the first missing name ends the list: with
        // game_name_0 and game_name_2 only, one server is read.
        if (!j->contains("game_name_" + n)) break;
        ServerEntry e;
        e.name = memberText(*j, "game_name_" + n, kMaxServerName);
        if (const rk::Json* v = rk::member(*j, "game_level_" + n)) e.level = static_cast<int>(rk::asInt(*v));
        // An absent type keeps the entry's default of -1, and the same -1 is passed as the
        // fallback for a value that does not read as a number.
        if (const rk::Json* v = rk::member(*j, "game_type_" + n)) e.type = static_cast<int>(rk::asInt(*v, -1));
        if (const rk::Json* v = rk::member(*j, "game_players_" + n)) {
            // Clamped while still 64 bits wide, so the narrowing to int cannot overflow: 12000
            // becomes 9999 and -3 becomes 0.
            e.players = static_cast<int>(std::clamp<std::int64_t>(rk::asInt(*v), 0, 9999));
        }
        splitServerUrl(memberText(*j, "game_url_" + n, 270), e.address, e.port);
        list.servers.push_back(std::move(e));
    }
    return list;
}

// Cuts at the first colon. "host:7000" gives "host" and 7000, "host:70000" is clamped to 65535,
// and a text without a colon is all address with port 0.
void splitServerUrl(std::string_view url, std::string& address, int& port) {
    const std::size_t colon = url.find(':');
    address = std::string(url.substr(0, colon));
    const std::int64_t p = colon == std::string_view::npos ? 0 : rk::toInt(url.substr(colon + 1));
    port = static_cast<int>(std::clamp<std::int64_t>(p, 0, 65535));
}

std::optional<std::string> replyMessage(std::string_view body) {
    std::optional<rk::Json> j = rk::parseJson(body, {1u << 20, 16});
    if (!j || !j->is_array()) return {};
    // Index 1 is the second element, so ["ok", "hello"] gives "hello".
    const rk::Json* m = rk::element(*j, 1);
    if (!m || !m->is_string()) return {};
    // The listing's message carries the banned list, so it is cut only at a generous length.
    return plainText(m->get_ref<const std::string&>(), 64 * 1024);
}

// Returns an empty text for every failure, so callers cannot tell an unreadable body from a
// missing token. The token passes through plainText, which strips control characters and cuts it
// at 512 characters.
std::string replyToken(std::string_view body) {
    std::optional<rk::Json> j = rk::parseJson(body, {1u << 20, 16});
    if (!j || !j->is_array()) return {};
    const rk::Json* t = rk::element(*j, 2);
    return t ? plainText(rk::asText(*t), kMaxServiceText) : std::string();
}

// Splits on five slashes and keeps the pieces that have a separator on both sides.
// "msg/////a:1/////b/////" splits into "msg", "a:1", "b" and an empty end, giving "a" and "b".
std::vector<std::string> bannedAddresses(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find("/////", start);
        pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 5;
    }
    std::vector<std::string> out;
    // The first piece is the text before the list and the last is whatever follows the final
    // separator, so both are skipped. A text without separators has one piece and yields nothing.
    for (std::size_t i = 1; i + 1 < pieces.size() && out.size() < kMaxBanned; ++i) {
        // Drops the port; without a colon, find gives npos and the piece is kept whole.
        out.push_back(pieces[i].substr(0, pieces[i].find(':')));
    }
    return out;
}

std::string Records::get(std::string_view key) const {
    // The map's transparent comparator allows lookup by string_view without building a string.
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

std::optional<Records> parseRecords(std::string_view body) {
    std::optional<rk::Json> j = rk::parseJson(body, {1u << 20, 16});
    if (!j || !j->is_object()) return {};
    Records r;
    for (const char* key : kRecordKeys) {
        // Stores an entry even when the member is missing, so a parsed Records holds every key of
        // the table.
        r.values[key] = memberText(*j, key, kMaxServerName);
    }
    return r;
}

}  // namespace game
