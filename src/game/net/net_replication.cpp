// Replication: clients' position reports, the host's periodic update and its application on clients, the join
// snapshot, and the factory that builds replicas from creation records.
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/level/map_panel.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/main_game_loader.h"
#include "game/net/net_read.h"
#include "game/net/json_text.h"
#include "game/net/net_guard.h"
#include "game/net/network.h"
#include "game/net/record_slots.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/replicas/enemy_replica.h"
#include "game/story/final_scenes.h"
#include "game/story/level_story.h"
#include "game/world/boss_throwables.h"
#include "game/world/team_flag.h"
#include "game/world/tree.h"
#include "game/world/vehicle_prop.h"

namespace game {

namespace {

using netread::cut;

// Moves positions between the peers and builds the replicas that show them. A client's report
// reaches server_receive_position, which bounds it, stores it in totalPlayers and moves the
// avatar. writeHostUpdate then writes those records with the units and objects into one array, and
// applyHostUpdate plays it on each client. An update never creates anything: replicas come from
// creation records through client_create_enemy, and entries for unknown ids are skipped. The
// lookup hints, the name buffer and the update text in slots_ are shared and reused, so a later
// call overwrites what an earlier one left there.
constexpr double kNearX = 850;
// With kNearX, half the size of the box around each player outside which units and moving cars are
// left out of the update.
constexpr double kNearY = 600;
constexpr double kDeadZone = 0.3;
// Compared with the sum of both axis distances, not the straight line: a replica off by 40 and 35
// is 75 away and jumps, one off by 40 and 20 glides.
constexpr double kSnap = 70;
// Farther than an avatar glides in two periods at a vehicle's speed.
constexpr double kAvatarSnap = 400;
constexpr std::size_t kMaxSnapshotRecords = 65536;

// A real number of the update to the nearest 1/`per`: still a real number, printed in a few characters rather
// than seventeen digits, which every client's update carries and compresses.
double rounded(double v, double per) { return std::isfinite(v) ? std::round(v * per) / per : 0.0; }
// 3.14159 becomes 3.14. A value that is not finite becomes 0, as JSON has no way to write it.
double hundredths(double v) { return rounded(v, 100); }
// Velocities of units and cars in pixels per second: what a client needs of their moves, and about twenty bytes
// less an update in a crowd.
double tenths(double v) { return rounded(v, 10); }

// A record's pair ("position", "velocity") rewritten in place: a report a client sends every period allocates nothing.
void setPair(NetJson& member, std::int64_t a, std::int64_t b) {
    // A member just added by RecordKey::at is null, and an older one may be text; both are
    // replaced by a fresh array once and rewritten in place from then on.
    if (member.is_array() && member.size() == 2) {
        member[0] = a;
        member[1] = b;
    } else {
        member = NetJson::array({a, b});
    }
}

// A box test with its edges included: 850 across and 600 down is still near.
bool near(rk::Vec2 a, rk::Vec2 b) { return std::fabs(a.x - b.x) <= kNearX && std::fabs(a.y - b.y) <= kNearY; }

// Both axes must be small for the vector to vanish: (0.2, -0.1) becomes zero, while (0.2, 5) keeps
// its small part.
rk::Vec2 deadZone(rk::Vec2 v) { return std::fabs(v.x) < kDeadZone && std::fabs(v.y) < kDeadZone ? rk::Vec2{} : v; }

// The numeric members of a position report, raw: bounds are applied when they are read.
struct PositionReport {
    // Empty means that the member was absent, which the host treats differently from 0 for the
    // position and the weapon.
    std::optional<double> x, y, a, b, c, d, f, l, v;

    // Null for a key that is not part of a report. readReportMembers dereferences the result
    // unchecked, so each key in its list needs a case here.
    std::optional<double>* slot(std::string_view key) {
        if (key.size() != 1) return nullptr;
        switch (key[0]) {
            case 'x': return &x;
            case 'y': return &y;
            case 'a': return &a;
            case 'b': return &b;
            case 'c': return &c;
            case 'd': return &d;
            case 'f': return &f;
            case 'l': return &l;
            case 'v': return &v;
            default: return nullptr;
        }
    }
};

// A JSON number at the front of `s` (strict grammar); its length, or 0 when there is none.
std::size_t jsonNumberLength(std::string_view s) {
    // "-0.5e3" gives 6. "1." gives 0, because a point must be followed by digits.
    std::size_t k = 0;
    auto digits = [&] {
        const std::size_t from = k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
        return k > from;
    };
    if (k < s.size() && s[k] == '-') ++k;
    // A leading zero stands alone: "01" gives length 1, and the caller then finds a digit where it
    // needs a comma and refuses the text.
    if (k < s.size() && s[k] == '0') {
        ++k;
    } else if (!digits()) {
        return 0;
    }
    if (k < s.size() && s[k] == '.') {
        ++k;
        if (!digits()) return 0;
    }
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        ++k;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (!digits()) return 0;
    }
    return k;
}

// The compact form peers send, {"key":number,...} with no spaces, read without building a document. False for
// any other text, which the full parser then reads (and drops when malformed).
bool readFlatReport(std::string_view text, PositionReport& out) {
    // The length test keeps a lone brace from serving as both ends. "{}" is accepted with nothing
    // set, and the host then drops it for lack of a position.
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return false;
    std::string_view rest = text.substr(1, text.size() - 2);
    while (!rest.empty()) {
        if (rest.front() != '"') return false;
        const std::size_t close = rest.find('"', 1);
        // Leaves room for keys of up to 16 characters; text with a longer one goes to the full
        // parser.
        if (close == std::string_view::npos || close > 17) return false;
        const std::string_view key = rest.substr(1, close - 1);
        for (char ch : key) {
            // Escapes are not decoded here, so a key with one is left to the full parser. Raw
            // control characters are not valid in a JSON string.
            if (ch == '\\' || static_cast<unsigned char>(ch) < 0x20) return false;
        }
        rest.remove_prefix(close + 1);
        if (rest.empty() || rest.front() != ':') return false;
        rest.remove_prefix(1);
        const std::size_t len = jsonNumberLength(rest);
        if (len == 0) return false;
        double value = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + len, value);
        if (end != rest.data() + len) return false;
        // from_chars leaves value at 0 for a number out of range, which would pass for a real 0.
        // Infinity makes the bounded readers refuse it instead.
        if (ec == std::errc::result_out_of_range) value = rest.front() == '-' ? -HUGE_VAL : HUGE_VAL;
        // An unknown key is skipped although its number was checked, and the last of several equal
        // keys wins.
        if (std::optional<double>* s = out.slot(key)) *s = value;
        rest.remove_prefix(len);
        if (rest.empty()) break;
        // A comma with nothing behind it is refused, as strict JSON does.
        if (rest.front() != ',' || rest.size() == 1) return false;
        rest.remove_prefix(1);
    }
    return true;
}

// The same members from a parsed document: numbers and numeric text, as the bounded readers take them.
void readReportMembers(const NetJson& m, PositionReport& out) {
    // These keys must match the cases of PositionReport::slot.
    for (const char* key : {"x", "y", "a", "b", "c", "d", "f", "l", "v"}) {
        // A member no bounded reader takes (not numeric, not finite, huge) stays absent: it is refused either way.
        if (netread::whole(m, key)) *out.slot(key) = rk::asReal(*m.find(key));
    }
}

// Bounded reads of a raw member, as netread::real and netread::whole bound them.
std::optional<double> boundedReal(const std::optional<double>& v) {
    // A value out of bounds counts as absent; it is not clamped.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > netread::kMapReach) return std::nullopt;
    return v;
}
std::optional<std::int64_t> boundedWhole(const std::optional<double>& v) {
    // Keeps the cast below within 64 bits. The cut goes toward zero, so -3.7 gives -3.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(*v));
}

// Used on both sides: a number not in this set leaves the weapon as it was.
bool isKnownWeapon(std::int64_t w) { return (w >= 1 && w <= 11) || w == 15 || w == 16 || w == 25; }

// The animation code from the body sprite's animation, leaving an action only through 0.
int animationCode(int current, const std::string& anim) {
    auto holds = [&](int code) {
        switch (code) {
            case 1: return anim.find("throwing") != std::string::npos;
            case 2: return anim.find("punching") != std::string::npos;
            case 3: return anim == "roar";
            case 4: return anim == "horn";
            case 5: return anim == "attack";
            default: return false;
        }
    };
    // An action that ends gives 0 first, even if another has already begun. From code 2 with a
    // "throwing" animation this call returns 0, and the next one, starting from 0, returns 1.
    // Clients thus see each action end.
    if (current != 0) return holds(current) ? current : 0;
    for (int code = 1; code <= 5; ++code) {
        if (holds(code)) return code;
    }
    return 0;
}

// A rope's id: the digits after the four letters of its node name ("Rope12"); nothing for other names.
std::optional<std::int64_t> ropeId(std::string_view name) {
    // One to sixteen characters may follow the first four, which keeps the number within 64 bits.
    // The four letters themselves are not compared.
    if (name.size() <= 4 || name.size() > 20) return std::nullopt;
    std::int64_t v = 0;
    for (char ch : name.substr(4)) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

// The periodic entry of one unit. `advance` counts its forced move on and works out its animation code, as the
// update does; the respawn refresh reads without changing either.
void periodicEntry(JsonText& out, Enemy& unit, const MainGame& g, bool advance) {
    out.beginObject();
    out.member("i", unit.instanceId());
    out.member("x", cut(unit.position().x));
    out.member("y", cut(unit.position().y));
    out.member("a", tenths(unit.clientDirection.x));
    out.member("b", tenths(unit.clientDirection.y));
    // A value of 1 marks two written updates: the first turns it into 2 and the second into 0.
    // Updates travel unreliably, so losing one of the two does not lose the mark.
    if (unit.forceRefresh == 1 || unit.forceRefresh == 2) {
        out.member("p", 1);
        if (advance) unit.forceRefresh = unit.forceRefresh == 2 ? 0 : 2;
    }
    if (unit.enemyType == 100 && unit.bannerType == 102) {
        out.member("k", unit.attachedID);
        out.member("l", g.orvantisHealth);
    } else if (unit.enemyType == 13 || unit.enemyType == 14) {
        const auto* spot = dynamic_cast<const rk::Node2D*>(unit.findChild("Camera"));
        const rk::Vec2 at = spot ? spot->position() : rk::Vec2{};
        out.member("q", cut(at.x));
        out.member("w", cut(at.y));
        out.member("e", cut(unit.enemyCameraMovedir.x));
        out.member("r", cut(unit.enemyCameraMovedir.y));
        out.member("t", cut(unit.enemyCameraStatus));
    } else if (unit.enemyType == 55) {
        out.member("q", unit.bannerHolder2Z);
        out.member("u", unit.enemyDroneStatus);
        out.member("w", cut(unit.enemyCameraStatus));
    } else if (unit.enemyType == 60) {
        out.member("q", unit.enemyCameraStatus);
    }
    if (unit.enemyType == -2 && unit.umbrella) {
        auto* u = dynamic_cast<rk::AnimatedSprite*>(unit.umbrella.get());
        if (u && u->animation().find("_action") != std::string::npos) out.member("hu", 1);
    }
    if (unit.movementMode == 13) {
        // The unit may be on a rope that no longer exists, or whose name has no number; the entry
        // then goes without "o", which makes a client let go of a rope it holds.
        if (const rk::Node2D* rope = unit.attachedRope.get()) {
            if (auto n = ropeId(rope->name())) out.member("o", *n);
        }
    }
    // Facing is sent only when it differs from the movement; without it the client works out the
    // angle from the velocity.
    if (unit.clientFacing != rk::Vec2{} && unit.clientFacing != unit.clientDirection) {
        out.member("f", cut(rk::angleDegrees(unit.clientFacing)));
    }
    // This part changes the unit: a new animation code is stored and sent once, in the update that
    // notices it. A caller that only reads must pass false, or it would use up a change that the
    // other clients still wait for.
    if (advance) {
        static const std::string kNone;
        const std::string& anim = unit.sprite() ? unit.sprite()->animation() : kNone;
        const int code = animationCode(unit.serverAnimationCode, anim);
        if (code != unit.serverAnimationCode) {
            unit.serverAnimationCode = code;
            out.member("s", code);
        }
    }
    out.endObject();
}

}  // namespace

// --- player records ---

rk::Vec2 Network::pointOf(const NetJson& member) {
    // A point is stored as a pair or as text, and both forms are read. Anything else gives the
    // origin.
    if (member.is_array() && member.size() == 2) return {rk::asReal(member[0]), rk::asReal(member[1])};
    if (member.is_string()) {
        if (auto p = rk::parsePoint(member.get_ref<const std::string&>())) return {p->x, p->y};
    }
    return {};
}

// Between two frames the records leave the cache (the host sleeps; other processes run), and each is a chain of
// heap blocks. Each link of every record is fetched before any is read, so that the misses overlap: a cold read
// of sixteen records fell from 16 us to 6 us.
void Network::prefetchRecords(std::initializer_list<const netread::RecordKey*> keys,
                              std::initializer_list<const netread::RecordKey*> pairs) const {
    for (const NetJson& r : totalPlayers) {
        if (r.is_object()) __builtin_prefetch(&r.get_ref<const NetJson::object_t&>());
    }
    for (const NetJson& r : totalPlayers) {
        for (const netread::RecordKey* key : keys) key->prefetch(r);
    }
    for (const NetJson& r : totalPlayers) {
        for (const netread::RecordKey* key : pairs) {
            // This lookup reads the members that the pass above asked for, so a key given in pairs
            // should be in keys as well. Text positions have no array to fetch and are passed
            // over.
            const NetJson* m = key->in(r);
            if (m && m->is_array()) __builtin_prefetch(&m->get_ref<const NetJson::array_t&>());
        }
    }
    for (const NetJson& r : totalPlayers) {
        for (const netread::RecordKey* key : pairs) {
            const NetJson* m = key->in(r);
            if (m && m->is_array()) __builtin_prefetch(m->get_ref<const NetJson::array_t&>().data());
        }
    }
}

void Network::readPlayerRecords(std::vector<PlayerRecordView>& out) const {
    const RecordSlots& k = *slots_;
    out.clear();
    prefetchRecords({&k.id, &k.position, &k.team, &k.haveGasmask}, {&k.position});
    for (const NetJson& r : totalPlayers) {
        // A record without a position is still listed, at the origin, so the output keeps the
        // order and length of totalPlayers.
        const NetJson* at = k.position.in(r);
        out.push_back({k.id.intIn(r), at ? pointOf(*at) : rk::Vec2{}, static_cast<int>(k.team.intIn(r)),
                       k.haveGasmask.intIn(r) == 1});
    }
}

// --- client report ---

void Network::client_send_position_update() {
    Player* p = localPlayer();
    // Type 2 is a client and type 1 the host; each entry point here checks for its own side.
    if (!p || connectionType != 2) return;
    NetJson m = {{"x", cut(p->position().x)},
                 {"y", cut(p->position().y)},
                 {"a", cut(p->velocity.x)},
                 {"b", cut(p->velocity.y)},
                 {"c", cut(p->gunRotation)},
                 {"d", p->weaponEquipped}};
    // The damage is the amount since the last report, which the host subtracts from the health in
    // its record. Clearing it keeps the next report from charging it again.
    if (p->clientFogDamage != 0) {
        m["f"] = p->clientFogDamage;
        p->clientFogDamage = 0;
    }
    // Sent only for these two vehicles. On the host "l" replaces the gun rotation from "c", so it
    // must be absent on foot.
    if (p->isCart == 4 || p->isCart == 5) {
        m["l"] = cut(p->tankAngle);
        m["v"] = cut(p->cartDeg);
    }
    sendTo(rk::EnetTransport::kHostId, kServerPosition, m, rk::Delivery::Unreliable);
}

rk::Vec2 Network::admittedPosition(int sender, const RemoteAvatar& av, rk::Vec2 reported) {
    std::vector<rk::Vec2> starts;
    if (MainGame* g = level()) {
        if (g->startPosition) starts.push_back(*g->startPosition);
        for (int n = 1; n <= 9; ++n) {
            // A zero vector stands for a start point the level does not have, and it must not
            // become a place to land.
            if (const rk::Vec2 s = startPoint(n); s != rk::Vec2{}) starts.push_back(s);
        }
    }
    // The final fight of level 18 takes every player to the arena, once.
    if (MainGame* g = level(); g && g->whatLevel == 18 && LevelStory::of(*g).storySlot(16) == 1) {
        // The avatar's instance id is remembered, so the landing is granted once per avatar and a
        // newly made one gets it again. It has to be granted before admitMove judges the report
        // below.
        if (PeerGuard* pg = guard_->peer(sender); pg && pg->finalArenaAvatar != av.instanceId()) {
            pg->finalArenaAvatar = av.instanceId();
            guard_->allowLanding(sender, FinalScenes::kFinal18, 90 + MoveLimits::kSlack, 30);
        }
    }
    const MoveVerdict v = guard_->admitMove(sender, reported, av.instanceId(), av.position(), starts);
    // A client that keeps reporting too far would otherwise write a line for each report.
    if (v.firstOfBurst) {
        rk::logLine("Clamped the position reports of Player_" + std::to_string(sender) + ": (" +
                    std::to_string(cut(reported.x)) + ", " + std::to_string(cut(reported.y)) +
                    ") lies beyond what it can move (the rest of this burst is clamped quietly)");
    }
    return v.at;
}

void Network::server_receive_position(int sender, std::string_view text) {
    if (connectionType != 1) return;
    // A sender without a player record has nowhere to store its report.
    const int index = find_client_index(sender);
    if (index < 0) return;
    PositionReport m;
    if (!readFlatReport(text, m)) {
        // The quick reader may have filled some members before it gave up, so the report starts
        // empty for the full parser.
        m = {};
        auto parsed = netread::object(text, "position report");
        if (!parsed) return;
        readReportMembers(*parsed, m);
    }
    const auto x = boundedReal(m.x), y = boundedReal(m.y);
    // Only the position is required. Missing speeds and gun rotation count as 0, while a missing
    // or unknown weapon keeps the recorded one.
    if (!x || !y) {
        rk::logLine("Dropped a position report without a position");
        return;
    }
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    const RecordSlots& k = *slots_;
    RemoteAvatar* av = avatar(sender);
    // The player moves no faster than it can: a report beyond that moves it the allowed distance towards it.
    rk::Vec2 at{static_cast<double>(cut(*x)), static_cast<double>(cut(*y))};
    if (av) at = admittedPosition(sender, *av, at);
    rk::Vec2 v{boundedReal(m.a).value_or(0), boundedReal(m.b).value_or(0)};
    // Shortens the vector to the limit but keeps its direction.
    if (v.length() > MoveLimits::kMaxSpeed) v = v.normalized() * MoveLimits::kMaxSpeed;
    const double a = v.x, b = v.y;
    setPair(k.position.at(r), cut(at.x), cut(at.y));
    setPair(k.velocity.at(r), cut(a), cut(b));
    k.gunRotation.at(r) = cut(boundedReal(m.c).value_or(0));
    if (auto d = boundedWhole(m.d); d && isKnownWeapon(*d)) k.weaponEquipped.at(r) = *d;

    // The record is already up to date at this point; damage and movement need the avatar itself.
    if (!av) return;
    // Only a positive amount counts, as a negative one would add health. With 30 left, 45 gives
    // -15, which is stored before the death is handled.
    if (auto f = boundedReal(m.f); f && *f > 0) {
        const double health = k.health.realIn(r) - *f;
        k.health.at(r) = health;
        if (health <= 0) playerDied(*av);
    }
    // An avatar standing still is not moved again: a move refreshes its bodies.
    const rk::Vec2 to{static_cast<double>(cut(at.x)), static_cast<double>(cut(at.y))};
    if (av->position() != to) av->setPosition(to);
    av->velocity = {static_cast<double>(cut(a)), static_cast<double>(cut(b))};
    // The avatar lives through eight periods without a report; each one that arrives starts the
    // count anew.
    av->timeLeft = 8 * connectionTimeMax;
    av->hostPeriod = connectionTimeMax;
    const int weapon = static_cast<int>(k.weaponEquipped.intIn(r, 1));
    if (av->weaponEquipped != weapon) av->changeWeapon(weapon);
    // Runs after the gun rotation from "c" was stored and before the avatar reads it back, so that
    // in a vehicle the turret angle wins in both the record and the avatar.
    if (auto l = boundedWhole(m.l)) {
        k.gunRotation.at(r) = *l;
        av->vehicleAngle = static_cast<double>(boundedWhole(m.v).value_or(0));
    }
    av->gunRotation = static_cast<double>(k.gunRotation.intIn(r));
    av->calcAngle(rk::angleDegrees(av->velocity));
}

// --- host update ---

std::string Network::buildHostUpdate(MainGame& level, const Player* me) {
    // Returns a copy of the text, which stays valid when the next update overwrites the shared
    // buffer.
    writeHostUpdate(level, me);
    return slots_->update;
}

bool Network::writeHostUpdate(MainGame& level, const Player* me) {
    MainGame* g = &level;
    RecordSlots& k = *slots_;
    // A host that plays has a record of its own, so it needs a second one before anybody is there
    // to receive. A headless host has none and sends from the first. The cleared text and false
    // mean that there is nothing to send.
    if (connectionHeadless == 0 ? totalPlayers.size() < 2 : totalPlayers.empty()) {
        k.update.clear();
        return false;
    }
    // Writes straight into the shared text; it is complete only after finish.
    JsonText out(k.update);
    prefetchRecords({&k.id, &k.position, &k.velocity, &k.gunRotation, &k.weaponEquipped, &k.isCart},
                    {&k.position, &k.velocity});
    // Positions of every record, read once.
    std::array<rk::Vec2, 32> where{};
    // The first 32 positions take part in the nearness test. Every record still gets its own
    // entry.
    const std::size_t players = std::min(totalPlayers.size(), where.size());
    for (std::size_t n = 0; n < totalPlayers.size(); ++n) {
        const NetJson& r = totalPlayers[n];
        const std::int64_t id = k.id.intIn(r);
        const NetJson* at = k.position.in(r);
        const rk::Vec2 p = at ? pointOf(*at) : rk::Vec2{};
        if (n < players) where[n] = p;
        out.beginObject();
        // The minus sign marks a player: peer 7 is written as -7, while units keep their positive
        // instance ids. The client tells the two apart by the sign alone.
        out.member("i", -id);
        // The host's own entry comes from the live player, with fractions, as its record may lag
        // behind. Other players are written from their records in whole pixels.
        if (id == 1 && me) {
            out.member("x", hundredths(me->position().x));
            out.member("y", hundredths(me->position().y));
            out.member("a", hundredths(me->velocity.x));
            out.member("b", hundredths(me->velocity.y));
            out.member("c", cut(me->gunRotation));
            out.member("d", me->weaponEquipped);
            if (me->isCart == 4 || me->isCart == 5) {
                out.member("l", cut(me->tankAngle));
                out.member("v", cut(me->cartDeg));
            }
        } else {
            out.member("x", cut(p.x));
            out.member("y", cut(p.y));
            const NetJson* v = k.velocity.in(r);
            // The record may hold another shape, so it is checked before it is indexed; without a
            // pair the speed is 0.
            const bool hasV = v && v->is_array() && v->size() == 2;
            out.member("a", hasV ? hundredths(rk::asReal((*v)[0])) : 0.0);
            out.member("b", hasV ? hundredths(rk::asReal((*v)[1])) : 0.0);
            out.member("c", k.gunRotation.intIn(r));
            out.member("d", k.weaponEquipped.intIn(r, 1));
            const std::int64_t cart = k.isCart.intIn(r);
            if (cart == 4 || cart == 5) {
                const RemoteAvatar* av = avatar(id);
                // For these vehicles server_receive_position put the turret angle into the
                // avatar's gunRotation, so this hands it on to the others.
                out.member("l", cut(av ? av->gunRotation : 0));
                out.member("v", cut(av ? av->vehicleAngle : 0));
            }
        }
        out.endObject();
    }
    auto nearAny = [&](rk::Vec2 p) {
        for (std::size_t n = 0; n < players; ++n) {
            if (near(p, where[n])) return true;
        }
        return false;
    };
    for (const RegistryEntry& entry : g->registry.entries()) {
        auto* unit = asEnemy(rk::instanceFromId(entry.id));
        // A unit far from all players is not written at all, so its forced refresh and its
        // animation change wait until somebody is near.
        if (!unit || !nearAny(unit->position())) continue;
        periodicEntry(out, *unit, *g, true);
    }
    rk::Node2D* port = g->portal();
    auto named = [&](std::string_view prefix, std::uint64_t id) -> rk::Node2D* {
        if (!port) return nullptr;
        k.name.assign(prefix);
        // The largest 64-bit id has 20 digits, so the conversion fits. The name is built in the
        // shared buffer to spare an allocation per object.
        char digits[24];
        k.name.append(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
        return dynamic_cast<rk::Node2D*>(port->findChild(k.name));
    };
    for (const NetJson& rec : lateJoin(LateJoinList::totalSenate)) {
        const auto id = netread::id(rec, "i");
        rk::Node2D* obj = id ? named("Senate_", static_cast<std::uint64_t>(*id)) : nullptr;
        // These objects are written at any distance, unlike units and cars; only one that has left
        // the portal is skipped.
        if (!obj) continue;
        // The live object's flight and state; the record keeps only what it was made with.
        const auto* live = dynamic_cast<const Senate*>(obj);
        out.beginObject();
        out.member("j", 8);
        out.member("i", *id);
        out.member("x", cut(obj->position().x));
        out.member("y", cut(obj->position().y));
        // If the node is of another class, the values it was recorded with are sent in place of
        // the live ones.
        out.member("v", hundredths(live ? live->direction.x : rk::getReal(rec, "v")));
        out.member("b", hundredths(live ? live->direction.y : rk::getReal(rec, "b")));
        out.member("s", live ? static_cast<std::int64_t>(live->status) : rk::getInt(rec, "s"));
        out.endObject();
    }
    for (const NetJson& rec : lateJoin(LateJoinList::totalCarsMoving)) {
        const auto id = netread::id(rec, "i");
        auto* car = id ? dynamic_cast<Car*>(named("Car_", static_cast<std::uint64_t>(*id))) : nullptr;
        // A car that is gone or far from everybody is left out; its copy on the clients gets no
        // new position until it is near again.
        if (!car || !nearAny(car->position())) continue;
        out.beginObject();
        out.member("j", 6);
        out.member("i", *id);
        out.member("x", cut(car->position().x));
        out.member("y", cut(car->position().y));
        out.member("a", tenths(car->clientDirection.x));
        out.member("b", tenths(car->clientDirection.y));
        out.endObject();
    }
    out.finish();
    return true;
}

void Network::server_send_position_update() {
    if (connectionType != 1) return;
    MainGame* g = level();
    if (!g) return;
    // The update is written before the connection is tested, so refresh marks and animation codes
    // move on even when nothing is sent.
    if (!writeHostUpdate(*g, localPlayer()) || !net->isOpen()) return;
    // Delivery may fail for any one update; the next one brings fresh positions, so none is sent
    // twice.
    net->send(rk::EnetTransport::kAllPeers, kPositions, slots_->update, rk::Delivery::Unreliable);
}

// --- client use of the update ---

void Network::client_receive_positions(int sender, std::string_view text) {
    if (connectionType != 2 || sender != rk::EnetTransport::kHostId) {
        rk::logLine("Dropped positions from a peer that is not the host");
        return;
    }
    // The status becomes 2 when the snapshot arrives. Before that there are no replicas for an
    // update to move.
    if (!level() || connectionStatus != 2) return;
    auto entries = netread::array(text, "positions");
    if (!entries) return;
    if (rk::Node2D* port = portal()) applyHostUpdate(*entries, *port);
}

void Network::applyHostUpdate(const NetJson& entries, rk::Node2D& portalNode) {
    rk::Node2D* port = &portalNode;
    if (!entries.is_array()) return;
    // Speeds below are distances divided by the period, so it must not be zero.
    const double T = connectionTimeMax > 0 ? connectionTimeMax : 0.15;
    // One draw for the whole update, true about once in 560. It puts everything exactly on the
    // host's positions and so clears small errors that gliding leaves behind.
    const bool keyFrame = rk::randReal(rk::randomOf(*this), 0, 560) <= 1;
    // The minimap dots of the last update go; the open map gets new ones for the players this one reports.
    for (std::uint64_t dot : totalSprites) {
        // A dot may already have gone with its map, so it is looked up by id instead of being kept
        // as a pointer.
        if (rk::Node* n = rk::instanceFromId(dot)) n->queueFree();
    }
    totalSprites.clear();
    MainGame* g = level();
    auto* mapMenu = g ? dynamic_cast<rk::CanvasItem*>(g->findChild("MapMenu")) : nullptr;
    rk::Node* map = mapMenu && mapMenu->visible() ? mapMenu->findChild("map") : nullptr;
    const Player* me = localPlayer();
    std::string name;
    for (const NetJson& e : entries) {
        if (!e.is_object()) continue;
        const auto id = netread::whole(e, "i");
        const auto x = netread::real(e, "x"), y = netread::real(e, "y");
        // An entry without an id and a full position is skipped, and the rest of the update still
        // applies.
        if (!id || !x || !y) continue;
        const rk::Vec2 at{std::trunc(*x), std::trunc(*y)};
        const rk::Vec2 ab{netread::realOr(e, "a", 0), netread::realOr(e, "b", 0)};
        const auto j = netread::whole(e, "j");
        if (j == 8) {
            auto* obj = dynamic_cast<Senate*>(port->findChild("Senate_" + std::to_string(*id)));
            if (!obj) continue;
            obj->setPosition(at);
            obj->direction = {netread::realOr(e, "v", 0), netread::realOr(e, "b", 0)};
            const auto status = netread::wholeIn(e, "s", 0, 3);
            // The lift is shown only when the status goes from 0 to 1, so the old value must be
            // compared before it is overwritten.
            if (obj->status == 0 && status == 1) obj->liftShown();
            if (status) obj->status = static_cast<int>(*status);
            continue;
        }
        if (j == 6) {
            if (auto* car = dynamic_cast<Car*>(port->findChild("Car_" + std::to_string(*id)))) car->clientUpdate(at, T, keyFrame);
            continue;
        }
        if (*id < 0) {
            // The local player moves itself; applying the host's echo would pull it back by the
            // delay.
            if (-*id == myNetworkID) continue;
            name = "Player_" + std::to_string(-*id);
            auto* a = dynamic_cast<RemoteAvatar*>(port->findChild(name));
            if (!a) continue;
            if (map && (connectionGameMode == 0 || (me && a->team == me->team))) {
                auto dot = std::make_unique<rk::Sprite>();
                dot->setTexture("Graphics/antifahead.png");
                dot->setScale({2, 2});
                // Uses the place where the avatar stands now, before this entry moves it.
                dot->setPosition(minimapDotPosition(g->whatLevel, a->position()));
                // The id must be taken before the move below empties the pointer.
                totalSprites.push_back(dot->instanceId());
                map->addChild(std::move(dot));
            }
            // An avatar slides along walls, so one reported far away (a respawn, a door) takes its place at once
            // instead of sticking behind the first wall on its way.
            const rk::Vec2 off = at - a->position();
            if (keyFrame || std::fabs(off.x) + std::fabs(off.y) > kAvatarSnap) a->setPosition(at);
            // The speed covers the remaining way in one period: 15 pixels at a period of 0.15 give
            // 100 pixels a second. After a jump the difference is zero and the avatar stands.
            a->velocity = deadZone((at - a->position()) / T);
            // Its presence means a vehicle, whose turret and hull angles are set at once. On foot
            // the gun turns through a sweep instead.
            if (auto l = netread::whole(e, "l")) {
                a->gunRotation = static_cast<double>(*l);
                a->vehicleAngle = static_cast<double>(netread::whole(e, "v").value_or(0));
            } else if (auto c = netread::whole(e, "c"); c && static_cast<double>(*c) != a->gunRotation) {
                // The sweep takes the short way across 180 degrees.
                const double g = a->gunRotation, to = static_cast<double>(*c);
                // From 170 to -170 the target becomes 190, so the gun turns 20 degrees instead of
                // 340 the other way.
                a->startGunSweep(g > 0 && to < -90 && to < g - 180   ? to + 360
                                 : g < 0 && to > 90 && to > g + 180 ? to - 360
                                                                     : to,
                                 6.667);
            }
            a->calcAngle(a->gunRotation);
            a->timeLeft = 8 * T;
            a->hostPeriod = T;
            if (auto d = netread::whole(e, "d"); d && isKnownWeapon(*d) && *d != a->weaponEquipped) {
                a->changeWeapon(static_cast<int>(*d));
            }
            continue;
        }
        name = std::to_string(*id);
        auto* r = dynamic_cast<RemoteReplica*>(port->findChild(name));
        if (!r) continue;
        r->velocity = ab;
        // A riding replica, or one of type 13 or 100 whose deathStatus is not 0, keeps its place;
        // the rest of the entry still applies.
        const bool pinned = r->isRiding != 0 || ((r->enemyType == 13 || r->enemyType == 100) && r->deathStatus != 0);
        if (!pinned) {
            // The "p" mark matters only for a replica whose time ran out by 5 or more: it is put
            // straight on the host's point. Otherwise it glides.
            if (r->timeLeft > -5 || !e.contains("p")) {
                if (keyFrame) r->setPosition(at);
                r->velocity = deadZone((at - r->position()) / T);
                const rk::Vec2 d = r->position() - at;
                if (std::fabs(d.x) + std::fabs(d.y) > kSnap) {
                    r->setPosition(at);
                    // After a jump the difference is gone and would give a speed of zero, so the
                    // host's own speed is used.
                    r->velocity = ab;
                }
            } else {
                r->setPosition(at);
                r->velocity = ab;
            }
        }
        // Has to be tested before the next line refills timeLeft, or a replica that faded out
        // would never come back.
        if (r->timeLeft <= -10) r->reappear();
        r->timeLeft = 8 * T;
        // The host sends "hu" only while the action lasts, so its absence ends it.
        if (r->enemyType == -2) r->umbrellaAction = static_cast<int>(netread::wholeIn(e, "hu", 0, 2).value_or(0));
        const auto k = netread::real(e, "k"), l = netread::real(e, "l");
        if (k && l) {
            r->attachedID = *k;
            if (g) g->orvantisHealth = *l;
        }
        // Also called when the entry has no "o" but the replica still holds a rope: that is how a
        // release arrives.
        if (g && (e.contains("o") || r->attachedRope != 0)) holdRope(*g, *port, *r, e);
        if (r->enemyType == 60) {
            // The same member means different things by type: for 60 "q" is the turret's angle,
            // while 55 takes its angle from "w".
            if (auto q = netread::real(e, "q")) r->turretAngle = *q;
        } else if (r->enemyType == 55) {
            if (auto w = netread::real(e, "w")) {
                r->hoseAngle = *w;
                r->hoseSweepRate = netread::realOr(e, "u", 0);
            }
        }
        // All three must be present, because types 55 and 60 send "q" for other purposes but never
        // "e" and "r".
        if (e.contains("q") && e.contains("e") && e.contains("r")) {
            r->cameraSpot = {netread::realOr(e, "q", 0), netread::realOr(e, "w", 0)};
            if (auto* spot = dynamic_cast<rk::Node2D*>(r->findChild("Camera"))) spot->setPosition(r->cameraSpot);
            r->enemyCameraMovedir = {netread::realOr(e, "e", 0), netread::realOr(e, "r", 0)};
            r->enemyCameraStatus = static_cast<int>(netread::whole(e, "t").value_or(0));
        }
        double angle = 0;
        if (auto f = netread::real(e, "f")) {
            angle = *f;
        } else {
            // Without a facing, the angle follows the actual movement. A replica already at its
            // goal barely moves, so the host's direction is used instead.
            angle = rk::angleDegrees(deadZone(r->velocity) == rk::Vec2{} ? ab : r->velocity);
        }
        r->calcAngle(angle);
        if (auto s = netread::wholeIn(e, "s", 0, 5); s && *s != r->serverAnimationCode) {
            auto* body = dynamic_cast<rk::AnimatedSprite*>(r->findChild("AnimatedSprite"));
            // These tests look for particular changes from one code to another, so they must come
            // before the stored code is replaced.
            if (r->serverAnimationCode == 1 && *s == 0 && body) body->setSpeedScale(1);
            if (r->serverAnimationCode == 0 && *s == 2 && (r->enemyType == 1 || r->enemyType == 10)) {
                playSoundOnScreen("chud_wake", r->position());
            }
            if (r->enemyType == 15 && r->serverAnimationCode == 5 && *s == 0) {
                if (auto* boss = dynamic_cast<EnemyReplica*>(r)) boss->swingFlag();
            }
            r->serverAnimationCode = static_cast<int>(*s);
            // Repeated after the new code is stored, since the call above still saw the old one.
            r->calcAngle(angle, true);
        }
    }
}

// A puller's rope of the level-2 statue: taken while its entries carry "o", let go when one comes without.
void Network::holdRope(MainGame& g, rk::Node2D& port, RemoteReplica& r, const NetJson& e) {
    if (e.contains("o")) {
        const auto o = netread::wholeIn(e, "o", 1, 4);
        if (!o) return rk::logLine("Dropped a rope number out of range");
        if (r.attachedRope != 0) return;  // another number while one is held changes nothing
        r.attachedRope = static_cast<int>(*o);
        // Rope numbers start at 1 and the slots at 0, so rope 3 sits in slot 2. The holder is kept
        // as the local instance id.
        g.ropeHolder[static_cast<std::size_t>(*o - 1)] = static_cast<std::int64_t>(r.instanceId());
        if (rk::Node* target = port.findChild("Rope" + std::to_string(*o) + "Target")) r.addCollisionExceptionWith(target);
        return;
    }
    // Never 0 here: applyHostUpdate calls this without "o" only for a replica that holds a rope,
    // so the index below stays within 0 to 3.
    const int n = r.attachedRope;
    if (auto* target = dynamic_cast<rk::Node2D*>(port.findChild("Rope" + std::to_string(n) + "Target"))) {
        target->setPosition(target->position() - rk::Vec2{30, 0});
    }
    // The negative number stands for a release of that rope.
    g.doNetRopePoints(-n);
    g.ropeHolder[static_cast<std::size_t>(n - 1)] = -1;
    r.attachedRope = 0;
}

// --- join snapshot ---

void Network::server_send_full_objects(std::int64_t toWho, bool secondTime) {
    MainGame* g = level();
    if (!g) return;
    NetJson out = NetJson::array();
    if (secondTime) {
        // The respawn refresh carries periodic entries, which its receiver reads as an update.
        std::string text;
        JsonText refresh(text);
        for (const RegistryEntry& entry : g->registry.entries()) {
            // All units are written whatever their distance. Passing false matters, since this
            // text goes to one client and must not consume the marks and animation changes due to
            // the others.
            if (auto* unit = asEnemy(rk::instanceFromId(entry.id))) periodicEntry(refresh, *unit, *g, false);
        }
        refresh.finish();
        // Sent reliably, unlike the periodic update, as nothing repeats it.
        if (net->isOpen()) net->send(static_cast<int>(toWho), kPositions, text, rk::Delivery::Reliable);
        return;
    }
    for (const RegistryEntry& entry : g->registry.entries()) {
        auto* unit = asEnemy(rk::instanceFromId(entry.id));
        if (!unit) continue;
        // A unit's record has no "j"; that absence is how the receiver tells it from a prop.
        // Optional members below are left out when they hold their default, which the reader fills
        // in.
        NetJson e = {{"i", entry.id},
                     {"x", cut(unit->position().x)},
                     {"y", cut(unit->position().y)},
                     {"a", unit->clientDirection.x},
                     {"b", unit->clientDirection.y},
                     {"t", entry.enemyType},
                     {"s", unit->team}};
        // The sign must still be a child of this unit; one that was dropped or passed on is not
        // reported.
        if (auto* sign = dynamic_cast<const Sign*>(rk::instanceFromId(unit->holdingSign)); sign && sign->parent() == unit) {
            if (const std::int64_t kind = rk::toInt(sign->signType); kind != 0) e["sk"] = kind;
        }
        if (unit->movementMode == 10) e["r"] = 1;
        if (unit->isHidden == 1) e["ii"] = 1;
        if (unit->isSitting != -1) e["iss"] = 1;
        // With a maximum of 400 the mark is set below 100 health; the client starts the smoke from
        // it.
        if (unit->enemyType == 60 && unit->enemyHealth < unit->enemyMaxHealth / 4) e["ts"] = 1;
        if (unit->enemyType == 55 && unit->bannerOffsetX2 != 0) e["ts"] = cut(unit->bannerOffsetX2);
        if (unit->enemyType == 100) {
            e["v"] = unit->bannerType;
            e["n"] = unit->enemyHealth;
        }
        if ((entry.enemyType < 0 || entry.enemyType == 12) && unit->clientSkin != 0) e["k"] = unit->clientSkin;
        if ((entry.enemyType < 0 || entry.enemyType == 12) && !unit->enemyNPCActivated) e["h"] = 1;
        if (entry.enemyType == 14 && unit->supportSprite()) {
            const std::string_view mount = unit->supportSprite()->animation();
            if (mount == "left") e["q"] = 1;
            if (mount == "right") e["q"] = 2;
            if (mount == "box") e["q"] = 3;
        }
        if (const rk::Node2D* u = unit->umbrella.get()) {
            if (u->name() == "umbrella") e["hu"] = 1;
            if (u->name() == "umbrella2") e["hu"] = 2;
        }
        out.push_back(std::move(e));
    }
    // Pickups, hostile flags and thrown objects leave the lists when they go; a record whose object is gone from
    // the host is not sent, whichever list still holds it. An object that has not yet taken its name (a wreck
    // in its first second) is there by its instance id.
    rk::Node2D* props = portal();
    auto gone = [&](const NetJson& rec) {
        // Indexed by the record's "j": 2 is an item, 4 a flag, 5 a door and 8 a Senate. An empty
        // entry marks a kind that is not checked, and such records are kept.
        static constexpr std::array<std::string_view, 9> prefix{"", "", "Item_", "", "Flag_", "Door_", "", "", "Senate_"};
        const auto j = netread::wholeIn(rec, "j", 0, 8);
        const auto i = netread::id(rec, "i");
        if (!props || !j || !i || prefix[static_cast<std::size_t>(*j)].empty()) return false;
        if (props->findChild(std::string(prefix[static_cast<std::size_t>(*j)]) + std::to_string(*i))) return false;
        const rk::Node* byId = *i > 0 ? rk::instanceFromId(static_cast<std::uint64_t>(*i)) : nullptr;
        // Reached when no child has the expected name. The object still counts as present if its
        // instance id leads to a live child of the portal.
        return !byId || byId->parent() != props || byId->isQueuedForDeletion();
    };
    auto appendList = [&](LateJoinList kind) {
        for (const NetJson& rec : lateJoin(kind)) {
            if (!gone(rec)) out.push_back(rec);
        }
    };
    appendList(LateJoinList::totalFlags);
    appendList(LateJoinList::totalWindows);
    appendList(LateJoinList::totalItems);
    appendList(LateJoinList::totalBanners);
    // Team flags carry their carrier of this moment; the stored records stay as they are.
    const std::size_t trophiesFrom = out.size();
    appendList(LateJoinList::totalTrophies);
    for (std::size_t k = trophiesFrom; k < out.size(); ++k) {
        const auto team = netread::wholeIn(out[k], "i", 1, 4);
        auto* flag = team && portal() ? dynamic_cast<Trophy*>(portal()->findChild("Trophy_" + std::to_string(*team))) : nullptr;
        // Writes into the copy in the outgoing list, not into the stored record, so a later
        // snapshot reads the carrier afresh.
        if (flag && flag->carriedBy != 0) out[k]["c"] = flag->carriedBy;
    }
    appendList(LateJoinList::totalCars);
    appendList(LateJoinList::totalTags);
    appendList(LateJoinList::totalSenate);
    rk::Node2D* port = portal();
    for (const NetJson& tree : lateJoin(LateJoinList::totalTrees)) {
        const auto id = netread::id(tree, "i");
        auto* node = id && port ? dynamic_cast<rk::Node2D*>(port->findChild("Tree_" + std::to_string(*id))) : nullptr;
        if (node) {
            const auto* standing = dynamic_cast<const Tree*>(node);
            out.push_back({{"j", 11}, {"i", *id}, {"x", cut(node->position().x)}, {"y", cut(node->position().y)},
                           {"t", standing ? standing->treeType : rk::getInt(tree, "t")}, {"s", rk::getInt(tree, "s", -1)},
                           {"d", 0}});
        } else {
            // A tree that no longer stands is sent all the same, with -1 in place of its type and
            // state, so that the client can tell it from one it was never told about.
            out.push_back({{"j", 11}, {"i", id.value_or(0)}, {"x", rk::getInt(tree, "x")}, {"y", rk::getInt(tree, "y")},
                           {"t", -1}, {"s", -1}, {"d", -1}});
        }
    }
    sendTo(toWho, kFullPositions, out);
}

void Network::client_receive_full_positions(int sender, std::string_view text) {
    if (connectionType != 2 || sender != rk::EnetTransport::kHostId) {
        rk::logLine("Dropped a snapshot from a peer that is not the host");
        return;
    }
    MainGame* g = level();
    rk::Node2D* port = portal();
    if (!g || !port) return;
    // From here on client_receive_positions accepts updates.
    connectionStatus = 2;
    auto records = netread::array(text, "snapshot");
    if (!records) return;
    // Bounds how many objects one message can make this client build.
    if (records->size() > kMaxSnapshotRecords) {
        rk::logLine("Dropped a snapshot of " + std::to_string(records->size()) + " records");
        return;
    }
    for (const NetJson& rec : *records) {
        if (!rec.is_object()) continue;
        const auto id = netread::id(rec, "i");
        // Negative ids belong to players in the updates, and one would wrap to a huge number in
        // the unsigned cast below.
        if (!id || *id < 0) continue;
        // A prop takes its own path; what remains is a unit and needs a type.
        if (const auto j = netread::wholeIn(rec, "j", 1, 11)) {
            buildSnapshotProp(static_cast<int>(*j), *id, rec);
            continue;
        }
        const auto t = netread::whole(rec, "t");
        if (!t) continue;
        ReplicaRecord r;
        r.t = static_cast<int>(*t);
        r.id = static_cast<std::uint64_t>(*id);
        r.s = static_cast<int>(netread::whole(rec, "s").value_or(0));
        r.x = static_cast<double>(netread::whole(rec, "x").value_or(0));
        r.y = static_cast<double>(netread::whole(rec, "y").value_or(0));
        r.a = static_cast<double>(netread::whole(rec, "a").value_or(0));
        r.b = static_cast<double>(netread::whole(rec, "b").value_or(0));
        r.k = static_cast<int>(netread::whole(rec, "k").value_or(0));
        r.p = static_cast<int>(netread::whole(rec, "p").value_or(0));
        r.m = static_cast<int>(netread::whole(rec, "m").value_or(0));
        r.h = static_cast<int>(netread::whole(rec, "h").value_or(0));
        r.q = static_cast<int>(netread::whole(rec, "q").value_or(0));
        r.v = static_cast<int>(netread::whole(rec, "v").value_or(0));
        r.sk = static_cast<int>(netread::whole(rec, "sk").value_or(0));
        r.ii = static_cast<int>(netread::whole(rec, "ii").value_or(0));
        r.hu = static_cast<int>(netread::whole(rec, "hu").value_or(0));
        // Defaults to -1 rather than 0, so that a missing value differs from a real zero.
        r.n = netread::realOr(rec, "n", -1);
        r.r = static_cast<int>(netread::whole(rec, "r").value_or(0));
        // Reduced to a plain flag and accepted for these two types only, whatever number arrived.
        r.ts = (r.t == 55 || r.t == 60) && netread::whole(rec, "ts") == 1 ? 1 : 0;
        // Only the presence of the member counts. -11 is the value client_create_enemy tests for.
        r.iss = rec.contains("iss") ? -11 : 0;
        client_create_enemy(r);
    }
}

// --- factory ---

bool replicaTypeBuilds(int t) {
    // The list decides which types a record may build. A new replica type must be added here, or
    // client_create_enemy returns null for it without a log line.
    switch (t) {
        case -5: case -4: case -3: case -2: case -1:
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
        case 14: case 15: case 16: case 17: case 26: case 29: case 31: case 35: case 40: case 41: case 50: case 55:
        case 56: case 57: case 58: case 59: case 60: case 61: case 100:
            return true;
        default:
            return false;
    }
}

RemoteReplica* Network::client_create_enemy(const ReplicaRecord& rec) {
    rk::Node2D* port = portal();
    MainGame* g = level();
    if (!port || !g || !replicaTypeBuilds(rec.t)) return nullptr;
    const std::string name = std::to_string(rec.id);
    // A second record with the same id builds nothing and returns null, so a repeated snapshot
    // does not double the replicas.
    if (port->findChild(name)) return nullptr;
    std::unique_ptr<RemoteReplica> r;
    if (g->library().has("Clone")) r = g->library().get("Clone").instanceAs<RemoteReplica>();
    if (!r) {
        rk::logError("The scene library has no replica scene Clone");
        return nullptr;
    }
    Player* me = localPlayer();
    r->setName(name);
    // An umbrella makes the replica type -2 even if the record says -1. The tests below still use
    // the type from the record.
    r->enemyType = rec.hu != 0 ? -2 : rec.t;
    if (rec.zo != 0) r->isZombie = rec.zo;
    r->signType = rec.sk;
    r->shieldUp = rec.t == 55 && rec.ts == 1 ? 1 : 0;
    r->smokeTime = rec.t == 60 && rec.ts == 1 ? 0.01 : 0;
    r->cameraMount = rec.t == 14 ? rec.q : 0;
    r->team = -1;
    bool marker = false, walkThrough = false;
    if (rec.t == -1 || rec.t == -2) {
        int s = rec.s;
        // Sitting is looked at first, so "h" does not reset the team of a sitting comrade.
        if (rec.iss == -11) {
            r->sitMarker = -11;
        } else if (s == -1 || rec.h == 1) {
            s = 0;
            r->enemyNPCActivated = false;
            marker = true;
        }
        // Comes after the step above and holds for a sitting comrade too: the triangle shows and
        // it stays inactive, whatever its team.
        if (rec.r == 1) {
            marker = true;
            r->movementMode = 10;
            r->enemyNPCActivated = false;
        }
        r->team = s;
        // Guards the index into the team colours. Any other team, 0 included, means a comrade who
        // has not joined: no tint, a triangle and inactive.
        if (s >= 1 && s <= 16) {
            r->setModulate(colorTeam[static_cast<std::size_t>(s)]);
        } else {
            marker = true;
            r->enemyNPCActivated = false;
        }
        if (rec.ii == 1) {
            r->isHidden = 1;
            // Only the opacity changes, so this must follow the team colour. Allies see a hidden
            // comrade at 0.3, others not at all.
            rk::Color c = r->modulate();
            c.a = (me && me->team == r->team) || connectionGameMode == 0 ? 0.3 : 0;
            r->setModulate(c);
        }
        r->umbrellaKind = rec.hu;
        // Includes the test of me, which is why me is used without a check when the exception is
        // added below.
        walkThrough = rec.r != 1 && me && ((r->team == me->team && r->team != 0) ||
                                            (connectionGameMode == 0 && r->enemyNPCActivated));
    }
    if (rec.v != 0) {
        r->bannerType = rec.v;
        r->bannerModifier = rec.n;
    }
    if (rec.t == 31 && rec.s == 20) r->setModulate({1, 4, 1, 1});
    r->clientSkin = rec.k;
    r->isAppearing = rec.p == 1 ? 1 : 0;
    // A short start; each update that names the replica extends it to eight periods.
    r->timeLeft = 1;
    r->velocity = {rec.a, rec.b};
    r->setPosition({rec.x, rec.y});
    RemoteReplica* added = port->addChild(std::move(r));
    // The pointer r was given away by the call above; from here on only added may be used.
    if (!added) return nullptr;
    // This client's own id for the object. The host's id lives on only as the node's name, so
    // fields that are looked up by instance need this one.
    const auto id = static_cast<std::int64_t>(added->instanceId());
    if (rec.t == 15 || rec.t == 50 || rec.t == 61) setTheBoss(id);
    if (rec.t == 61) g->corvath = id;
    if (rec.t == 50 && me) me->storyCompleted[21].setValue(1);
    if (rec.v == 102) g->orvantis = rk::NodeRef<rk::Node>(added);
    // Triangle and collision exception were only noted above, and are applied once the replica is
    // in the tree.
    if (marker) added->showTriangle();
    if (walkThrough) me->addCollisionExceptionWith(added);
    if (rec.r == 1) {
        auto aid = std::make_unique<rk::Sprite>();
        // Carries the host's id, so the sign can be found again from the replica's name.
        aid->setName("MutualAid_" + name);
        aid->setTexture(g->scenes().mutualaidResource);
        aid->setPosition({rec.x, rec.y + 28});
        port->addChild(std::move(aid));
    }
    // No flash for type 1 on level 6, or when the record has a nonzero "m".
    if (!(g->whatLevel == 6 && rec.t == 1) && rec.m == 0) {
        std::unique_ptr<rk::Node> node = g->library().get("Flash").instance();
        if (auto* flash = dynamic_cast<rk::Node2D*>(node.get())) {
            flash->setPosition(added->position());
            flash->setModulate({1, 4, 1, 1});
            port->addChildNode(std::move(node));
        }
    }
    if (rec.t == 59) {
        std::unique_ptr<Indicate> arrow = g->scenes().indicateResource.instanceAs<Indicate>();
        if (arrow) {
            // The arrow follows by instance id, so it holds no pointer that could outlive the
            // replica.
            arrow->following = added->instanceId();
            arrow->indicateType = 6;
            g->addChild(std::move(arrow));
        }
    }
    return added;
}

}  // namespace game
