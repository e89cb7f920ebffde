// Bounded JSON parsing and the lenient readers that wire data goes through.
#include "engine/io/json.h"

#include "engine/core/convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

namespace rk {
namespace {

// Forwards to the library's DOM builder but stops the parse, without throwing, once nesting passes the cap.
class DepthCappedSax {
public:
    // The false tells the library's builder to record an error instead of throwing; failed() picks
    // that record up.
    DepthCappedSax(Json& result, int maxDepth) : dom_(result, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    // The new level is counted before the comparison, so a cap of 2 accepts "[[1]]" and refuses
    // "[[[1]]]" at its third bracket. Returning false makes the library stop there, so the count
    // need not be put back.
    bool start_object(std::size_t n) { return ++depth_ <= maxDepth_ && dom_.start_object(n); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    // Closing gives the level back, so the cap limits nesting and not the number of containers:
    // "[[],[]]" never goes past 2.
    bool end_object() { --depth_; return dom_.end_object(); }
    bool start_array(std::size_t n) { return ++depth_ <= maxDepth_ && dom_.start_array(n); }
    bool end_array() { --depth_; return dom_.end_array(); }
    // Syntax errors end here and are not passed on to dom_, so failed_ is their only record.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        failed_ = true;
        return false;
    }
    bool failed() const { return failed_ || dom_.is_errored(); }

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
    int maxDepth_;
    bool failed_ = false;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts toward zero, so -3.7 gives -3, and returns nothing when the result does not fit. Casting an
// out-of-range real to an integer is undefined, so the range check has to come first.
std::optional<std::int64_t> realToInt(double v) {
    constexpr double kTwo63 = 9223372036854775808.0;  // exactly representable
    // NaN would pass both range comparisons below, since each is false for it.
    if (!std::isfinite(v)) return std::nullopt;
    const double t = std::trunc(v);
    // The bounds differ on purpose: -2^63 is a valid 64-bit integer, 2^63 is one too many.
    if (t < -kTwo63 || t >= kTwo63) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

// A text stands for a number when a digit leads it, after blanks, a sign and a decimal point; the core
// conversions then read its leading number. Any other text gives the reader's default.
bool looksNumeric(std::string_view s) {
    // For " -.5" the steps leave "-.5", ".5" and "5", which counts as numeric. A lone "-", "inf"
    // and "nan" do not.
    s = trim(s);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    if (!s.empty() && s.front() == '.') s.remove_prefix(1);
    return !s.empty() && s.front() >= '0' && s.front() <= '9';
}

std::optional<double> textToReal(std::string_view s) {
    if (!looksNumeric(s)) return std::nullopt;
    const double v = toReal(s);
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<std::int64_t> textToInt(std::string_view s) {
    if (!looksNumeric(s)) return std::nullopt;
    // Whole-number texts are read exactly, beyond the 2^53 that a real holds.
    if (isWholeNumber(trim(s))) return toInt(s);
    // Any other numeric text goes through a real, so its fraction is cut and a value outside the
    // 64-bit range gives nothing.
    return realToInt(toReal(s));
}

// Whole values up to 2^53 print as integers, so 12.0 gives "12" and negative zero gives "0". The
// rest take the shortest text that reads back to the same value: 1e16 is past the limit and prints
// as "1e+16".
std::string formatReal(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= 9007199254740992.0) {
        return std::to_string(static_cast<std::int64_t>(v));
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, const JsonLimits& limits) {
    // The size is checked before any parsing, so oversized text costs no work; a text of exactly
    // maxBytes is accepted.
    if (text.size() > limits.maxBytes) return std::nullopt;
    Json result;
    DepthCappedSax sax(result, limits.maxDepth);
    // The final true is the strict flag: anything but white space after the first value fails the
    // parse.
    const bool ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true);
    if (!ok || sax.failed() || result.is_discarded()) return std::nullopt;
    return result;
}

std::string dumpJson(const Json& value) {
    // The -1 selects compact output and the true escapes non-ASCII. JSON has no form for NaN or
    // infinity, so the library prints such reals as null.
    return value.dump(-1, ' ', true, nlohmann::detail::error_handler_t::replace);
}

std::int64_t asInt(const Json& v, std::int64_t def) {
    switch (v.type()) {
        case Json::value_t::number_integer:
            return v.get_ref<const Json::number_integer_t&>();
        // The library's parser stores whole numbers without a minus sign as unsigned, so this is
        // the usual case for parsed data. Values above the signed maximum give the default instead
        // of wrapping to a negative number.
        case Json::value_t::number_unsigned: {
            const auto u = v.get_ref<const Json::number_unsigned_t&>();
            return u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? static_cast<std::int64_t>(u)
                       : def;
        }
        case Json::value_t::number_float:
            return realToInt(v.get_ref<const Json::number_float_t&>()).value_or(def);
        case Json::value_t::string:
            return textToInt(v.get_ref<const Json::string_t&>()).value_or(def);
        // Booleans, null, arrays and objects are not converted: true reads as the default, not as
        // 1.
        default:
            return def;
    }
}

double asReal(const Json& v, double def) {
    switch (v.type()) {
        case Json::value_t::number_integer:
            // Integers beyond 2^53 are rounded to a nearby real here.
            return static_cast<double>(v.get_ref<const Json::number_integer_t&>());
        case Json::value_t::number_unsigned:
            return static_cast<double>(v.get_ref<const Json::number_unsigned_t&>());
        case Json::value_t::number_float: {
            const double d = v.get_ref<const Json::number_float_t&>();
            return std::isfinite(d) ? d : def;
        }
        case Json::value_t::string:
            return textToReal(v.get_ref<const Json::string_t&>()).value_or(def);
        default:
            return def;
    }
}

std::string asText(const Json& v, std::string_view def) {
    switch (v.type()) {
        case Json::value_t::string:
            return v.get_ref<const Json::string_t&>();
        case Json::value_t::number_integer:
            return std::to_string(v.get_ref<const Json::number_integer_t&>());
        case Json::value_t::number_unsigned:
            return std::to_string(v.get_ref<const Json::number_unsigned_t&>());
        case Json::value_t::number_float:
            // Goes through formatReal, so a JSON 3.0 reads as "3".
            return formatReal(v.get_ref<const Json::number_float_t&>());
        case Json::value_t::boolean:
            return v.get_ref<const Json::boolean_t&>() ? "true" : "false";
        default:
            return std::string(def);
    }
}

bool asBool(const Json& v, bool def) {
    switch (v.type()) {
        case Json::value_t::boolean:
            return v.get_ref<const Json::boolean_t&>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Passing 0.0 as the default makes a number that is not finite read as false.
            return asReal(v, 0.0) != 0.0;
        case Json::value_t::string: {
            const std::string_view s = trim(v.get_ref<const Json::string_t&>());
            // Only the stored text is lowered, and only A to Z, so `word` must be given in lower
            // case.
            auto equalsIgnoreCase = [s](std::string_view word) {
                if (s.size() != word.size()) return false;
                for (std::size_t i = 0; i < s.size(); ++i) {
                    char c = s[i];
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                    if (c != word[i]) return false;
                }
                return true;
            };
            if (equalsIgnoreCase("true")) return true;
            if (equalsIgnoreCase("false")) return false;
            // Numeric text follows the rule for numbers: "0.0" is false and "2" is true, while
            // "yes" falls through to the default.
            if (auto r = textToReal(s)) return *r != 0.0;
            return def;
        }
        default:
            return def;
    }
}

// The pointer refers into `object`. Its members sit in a growing array, so adding or removing one
// can leave earlier pointers dangling.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    // A member that holds null is still found; the typed readers then turn it into their default.
    return it == object.end() ? nullptr : &*it;
}

const Json* element(const Json& array, std::size_t index) {
    // The index must be checked first, because the library's const operator[] does no bounds
    // handling of its own.
    if (!array.is_array() || index >= array.size()) return nullptr;
    return &array[index];
}

std::int64_t getInt(const Json& object, std::string_view key, std::int64_t def) {
    const Json* m = member(object, key);
    // An absent key and a value that cannot be converted give the same default, so callers cannot
    // tell the two apart.
    return m ? asInt(*m, def) : def;
}

double getReal(const Json& object, std::string_view key, double def) {
    const Json* m = member(object, key);
    return m ? asReal(*m, def) : def;
}

std::string getText(const Json& object, std::string_view key, std::string_view def) {
    const Json* m = member(object, key);
    return m ? asText(*m, def) : std::string(def);
}

bool getBool(const Json& object, std::string_view key, bool def) {
    const Json* m = member(object, key);
    return m ? asBool(*m, def) : def;
}

std::string formatPoint(double x, double y) {
    return "(" + formatReal(x) + ", " + formatReal(y) + ")";
}

std::optional<PointXY> parsePoint(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '(') {
        // This also refuses a lone "(", so at least two characters remain and the size() - 2 below
        // cannot wrap around.
        if (text.back() != ')') return std::nullopt;
        text = text.substr(1, text.size() - 2);
    }
    const auto comma = text.find(',');
    // Exactly one comma is required: "5" and "(1, 2, 3)" are both refused.
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
    auto x = textToReal(text.substr(0, comma));
    auto y = textToReal(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return PointXY{*x, *y};
}

}  // namespace rk
