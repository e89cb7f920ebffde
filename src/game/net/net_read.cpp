// Bounded readers for what arrives over the wire.
#include "game/net/net_read.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json.h"

namespace game::netread {

namespace {

// Turns JSON from a peer into bounded values or an empty result. The numeric readers check that a
// member looks like a number, convert it through rk::asReal and then apply their range, and id
// adds a stricter path for text. Names and other short text go through plainText, which filters
// and caps them. object and array stand in front and parse a whole message, logging one of the
// wrong kind. RecordKey works apart from these: its const lookups update a remembered slot, so
// even a read changes state.
bool numeric(const rk::Json& v) {
    if (v.is_number()) return true;
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    std::size_t k = 0;
    while (k < s.size() && (s[k] == ' ' || s[k] == '-' || s[k] == '+' || s[k] == '.')) ++k;
    // Only the first character after the prefix has to be a digit: "-.5" passes, "-" and "abc" do
    // not. Nothing behind that digit is looked at here.
    return k < s.size() && s[k] >= '0' && s[k] <= '9';
}

}  // namespace

std::optional<std::int64_t> whole(const rk::Json& m, std::string_view key) {
    if (!m.is_object()) return std::nullopt;
    auto it = m.find(key);
    if (it == m.end() || !numeric(*it)) return std::nullopt;
    const double r = rk::asReal(*it);
    // The limit lies just under 2^53, so whole numbers up to it are exact in a double and the cast
    // below cannot overflow.
    if (!std::isfinite(r) || std::fabs(r) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(r));
}

std::optional<std::int64_t> wholeIn(const rk::Json& m, std::string_view key, std::int64_t lo, std::int64_t hi) {
    auto v = whole(m, key);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

std::optional<double> real(const rk::Json& m, std::string_view key) {
    if (!m.is_object()) return std::nullopt;
    auto it = m.find(key);
    if (it == m.end() || !numeric(*it)) return std::nullopt;
    const double r = rk::asReal(*it);
    if (!std::isfinite(r) || std::fabs(r) > kMapReach) return std::nullopt;
    return r;
}

double realOr(const rk::Json& m, std::string_view key, double def) { return real(m, key).value_or(def); }

std::optional<std::int64_t> id(const rk::Json& m, std::string_view key) {
    if (!m.is_object()) return std::nullopt;
    auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    // A JSON number is cut like any other, so 12.7 gives 12 and a negative id can come back. The
    // text path takes digits only and never yields a negative.
    if (it->is_number()) return whole(m, key);
    if (!it->is_string()) return std::nullopt;
    const std::string& s = it->get_ref<const std::string&>();
    // Sixteen digits stay far below the largest 64-bit value, so the sum below needs no overflow
    // check.
    if (s.empty() || s.size() > 16) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string shortText(const rk::Json& m, std::string_view key) {
    auto it = m.find(key);
    if (it == m.end()) return {};
    if (it->is_string()) return plainText(it->get_ref<const std::string&>(), kNameCap);
    if (it->is_number() || it->is_boolean()) return it->dump();
    return {};
}

std::string plainText(std::string_view text, std::size_t cap) {
    std::string out;
    out.reserve(std::min(text.size(), cap * 4));
    std::size_t chars = 0;
    for (std::size_t k = 0; k < text.size() && chars < cap;) {
        const auto c = static_cast<unsigned char>(text[k]);
        // Both slashes go at once: "a///b" loses the first two, keeps the third and becomes "a/b".
        if (c == '/' && k + 1 < text.size() && text[k + 1] == '/') {
            k += 2;
            continue;
        }
        // Nor may a removed character leave two slashes side by side.
        if (c == '/' && !out.empty() && out.back() == '/') {
            ++k;
            continue;
        }
        if (c < 0x20 || c == 0x7f) {
            ++k;
            continue;
        }
        // The lead byte's top bits give the sequence length: 0xE2 shifted by four is 0xE, so 3. A
        // continuation byte in lead position gives 0 and is dropped.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        bool whole = len != 0 && k + len <= text.size();
        for (std::size_t j = 1; whole && j < len; ++j) {
            whole = (static_cast<unsigned char>(text[k + j]) & 0xc0) == 0x80;
        }
        if (!whole) {
            ++k;  // a stray byte is dropped; what follows it is read on its own
            continue;
        }
        out.append(text.substr(k, len));
        k += len;
        // Counts sequences, not bytes, so a cap of 24 can return up to 96 bytes.
        ++chars;
    }
    return out;
}

std::string nickname(std::string_view text) { return plainText(text, kNameCap); }

std::optional<rk::Json> object(std::string_view text, std::string_view what) {
    auto v = rk::parseJson(text);
    if (!v || !v->is_object()) {
        rk::logLine("Dropped a malformed " + std::string(what) + " message");
        return std::nullopt;
    }
    return v;
}

std::optional<rk::Json> array(std::string_view text, std::string_view what) {
    auto v = rk::parseJson(text);
    if (!v || !v->is_array()) {
        rk::logLine("Dropped a malformed " + std::string(what) + " message");
        return std::nullopt;
    }
    return v;
}

const rk::Json* RecordKey::in(const rk::Json& record) const {
    if (!record.is_object()) return nullptr;
    const auto& members = record.get_ref<const rk::Json::object_t&>();
    const auto first = members.begin();
    // The size test must come first, because the slot may have been learnt from a longer record.
    // The key comparison then proves the hint.
    if (slot_ < members.size() && first[static_cast<std::ptrdiff_t>(slot_)].first == key_) {
        return &first[static_cast<std::ptrdiff_t>(slot_)].second;
    }
    for (auto it = first; it != members.end(); ++it) {
        if (it->first == key_) {
            slot_ = static_cast<std::size_t>(it - first);
            return &it->second;
        }
    }
    return nullptr;
}

void RecordKey::prefetch(const rk::Json& record) const {
    if (!record.is_object()) return;
    const auto& members = record.get_ref<const rk::Json::object_t&>();
    // The key is not compared here; a stale slot only fetches a member nobody needs.
    if (slot_ >= members.size()) return;
    const auto* member = &members.begin()[static_cast<std::ptrdiff_t>(slot_)];
    __builtin_prefetch(member);
    __builtin_prefetch(reinterpret_cast<const char*>(member) + sizeof *member - 1);  // a member may straddle two lines
}

// Adding a member can move the record's member table, so do not keep pointers from in() across a
// call that may add one.
rk::Json& RecordKey::at(rk::Json& record) const {
    if (rk::Json* m = in(record)) return *m;
    return record[std::string(key_)];
}

std::int64_t RecordKey::intIn(const rk::Json& record, std::int64_t def) const {
    const rk::Json* m = in(record);
    return m ? rk::asInt(*m, def) : def;
}

double RecordKey::realIn(const rk::Json& record, double def) const {
    const rk::Json* m = in(record);
    return m ? rk::asReal(*m, def) : def;
}

}  // namespace game::netread
