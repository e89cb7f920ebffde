// JSON values for messages, records and files: bounded non-throwing parsing and lenient typed readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace rk {

// Members print in the order they were written; every value that travels or is stored uses this type.
using Json = nlohmann::ordered_json;

struct JsonLimits {
    std::size_t maxBytes = 8u << 20;
    int maxDepth = 64;
};

// Parses a whole JSON text. Returns nothing for bad text, text over the size cap, nesting deeper than the
// depth cap or trailing garbage; never throws.
std::optional<Json> parseJson(std::string_view text, const JsonLimits& limits = {});

// Prints compact JSON with every non-ASCII character escaped as \uXXXX, so the text is pure ASCII.
// Invalid UTF-8 in strings is replaced rather than thrown on.
std::string dumpJson(const Json& value);

// Lenient readers: whole numbers, reals and numeric text are all accepted where a number is wanted. A text
// is numeric when a digit leads it (after blanks, a sign and a point); its leading number is read as
// toInt/toReal read it ("12abc" is 12). Anything else gives the default. None of them throws.
std::int64_t asInt(const Json& value, std::int64_t def = 0);  // reals are cut toward zero
double asReal(const Json& value, double def = 0.0);
std::string asText(const Json& value, std::string_view def = {});  // numbers and booleans as their text
bool asBool(const Json& value, bool def = false);                // numbers: non-zero; text: "true"/"false"

// Member of an object, or element of an array; null when absent or when the value has another type.
const Json* member(const Json& object, std::string_view key);
const Json* element(const Json& array, std::size_t index);

std::int64_t getInt(const Json& object, std::string_view key, std::int64_t def = 0);
double getReal(const Json& object, std::string_view key, double def = 0.0);
std::string getText(const Json& object, std::string_view key, std::string_view def = {});
bool getBool(const Json& object, std::string_view key, bool def = false);

// The "(x, y)" text of a 2D point. Whole values print without a fraction: (12, -3.5).
struct PointXY {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const PointXY&) const = default;
};
std::string formatPoint(double x, double y);
// Accepts "(x, y)", with or without the parentheses and blanks; nothing when either part is not a number.
std::optional<PointXY> parsePoint(std::string_view text);

}  // namespace rk
