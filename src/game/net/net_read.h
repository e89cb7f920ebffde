// Reading values that came over the wire: bounded whole numbers, ids, plain text and the message envelope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/math.h"
#include "engine/io/json.h"

namespace game::netread {

inline constexpr std::size_t kChatCap = 109;
inline constexpr std::size_t kNameCap = 24;
inline constexpr std::size_t kTextCap = 512;
inline constexpr std::size_t kMaxIdList = 1024;
inline constexpr int kStorySlots = 48;
// Every level lies well inside this many pixels of the origin, and no angle, speed or amount a peer sends comes
// near it; a received real beyond it is malformed.
inline constexpr double kMapReach = 1 << 20;

// A member that holds a number (or numeric text), cut toward zero; nothing when absent or not numeric.
std::optional<std::int64_t> whole(const rk::Json& m, std::string_view key);
// The same, kept only inside [lo, hi].
std::optional<std::int64_t> wholeIn(const rk::Json& m, std::string_view key, std::int64_t lo, std::int64_t hi);
// A finite real within ±kMapReach; nothing when absent, not numeric, not finite or beyond the map's range.
std::optional<double> real(const rk::Json& m, std::string_view key);
double realOr(const rk::Json& m, std::string_view key, double def);
// An id given as a JSON number or as a text of decimal digits only; nothing for anything else.
std::optional<std::int64_t> id(const rk::Json& m, std::string_view key);
// Plain text: control characters and the "//" separator removed, cut at `cap` characters (whole UTF-8
// sequences), never markup.
std::string plainText(std::string_view text, std::size_t cap = kTextCap);
// A member given as text, or as a number or truth value written out; plain and capped at a name's length either
// way; empty when missing or of another kind.
std::string shortText(const rk::Json& m, std::string_view key);
// A received nickname: plain text capped at 24 characters, with line breaks removed.
std::string nickname(std::string_view text);
// The JSON object of a received call, or nothing (with a console line naming `what`) for text that is not one.
std::optional<rk::Json> object(std::string_view text, std::string_view what);
// The JSON array of a received call, or nothing (with a console line) for text that is not one.
std::optional<rk::Json> array(std::string_view text, std::string_view what);

// A member of a record looked up through the slot it held last: the host's player records share one key order, so
// a lookup is usually one comparison. The slot is only a hint; a record of another shape is searched in full.
class RecordKey {
public:
    explicit RecordKey(std::string_view key) : key_(key) {}
    const rk::Json* in(const rk::Json& record) const;
    rk::Json* in(rk::Json& record) const { return const_cast<rk::Json*>(in(std::as_const(record))); }
    // The member, added as null at the end when the record (an object) lacks it.
    rk::Json& at(rk::Json& record) const;
    std::int64_t intIn(const rk::Json& record, std::int64_t def = 0) const;
    double realIn(const rk::Json& record, double def = 0.0) const;
    // Starts fetching the member at the remembered slot into the cache (the record's member table should be on
    // its way already): lets a pass over many cold records wait for its memory once rather than record by record.
    void prefetch(const rk::Json& record) const;

private:
    std::string_view key_;
    mutable std::size_t slot_ = 0;
};

// Whole pixels, cut toward zero; a value beyond the map's range stops at its edge, and NaN gives 0.
inline std::int64_t cut(double v) {
    if (!(v == v)) return 0;
    if (v > kMapReach) return static_cast<std::int64_t>(kMapReach);
    if (v < -kMapReach) return -static_cast<std::int64_t>(kMapReach);
    return static_cast<std::int64_t>(v);
}

}  // namespace game::netread
