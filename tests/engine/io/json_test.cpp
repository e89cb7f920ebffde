// Bounded JSON parsing, the lenient readers on wire values, ASCII dumps and point texts.
#include "engine/io/json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace rk {
namespace {

// After a failed parse this returns a null value, so the test records the failure and goes on
// without reading an empty optional.
Json parsed(const std::string& text) {
    auto j = parseJson(text);
    EXPECT_TRUE(j.has_value()) << text;
    return j.value_or(Json());
}

TEST(Json, ParseRefusesBadTextWithoutThrowing) {
    // Among them are text after a complete value, single quotes, and a string with broken UTF-8,
    // where 0xC3 is not followed by a continuation byte.
    const std::vector<std::string> bad = {
        "", "{", "[1,]", "{\"a\":1} x", "nul", "{\"a\" 1}", "\"\xC3\x28\"", "[1] [2]", "NaN", "{'a':1}",
    };
    for (const auto& text : bad) EXPECT_FALSE(parseJson(text).has_value()) << text;
    EXPECT_EQ(parsed("  {\"a\": [1, 2.5, \"x\", null, true]}  ").dump(), "{\"a\":[1,2.5,\"x\",null,true]}");
}

TEST(Json, ParseCapsSizeAndDepth) {
    JsonLimits limits;
    // The limit counts open containers, and objects count like arrays: the third text opens
    // object, object, array, object, array, which is five and one too many.
    limits.maxDepth = 4;
    EXPECT_TRUE(parseJson("[[[[1]]]]", limits).has_value());
    EXPECT_FALSE(parseJson("[[[[[1]]]]]", limits).has_value());
    EXPECT_FALSE(parseJson("{\"a\":{\"b\":[{\"c\":[]}]}}", limits).has_value());
    // Deep nesting far past the default cap fails cleanly rather than exhausting the stack.
    EXPECT_FALSE(parseJson(std::string(100000, '[') + std::string(100000, ']')).has_value());

    // Starting again from the defaults lifts the depth limit of 4. The two texts are 9 and 11
    // bytes long, on either side of the cap.
    limits = JsonLimits{};
    limits.maxBytes = 10;
    EXPECT_TRUE(parseJson("[1,2,3,4]", limits).has_value());
    EXPECT_FALSE(parseJson("[1,2,3,4,5]", limits).has_value());
}

// The order matters for the dumped text; a map sorted by key would put "level" before "name".
TEST(Json, ObjectsKeepInsertionOrder) {
    Json j;
    j["name"] = "x";
    j["port"] = 50000;
    j["level"] = 4;
    j["type"] = 0;
    EXPECT_EQ(dumpJson(j), "{\"name\":\"x\",\"port\":50000,\"level\":4,\"type\":0}");
    EXPECT_EQ(dumpJson(parsed("{\"z\":1,\"a\":2,\"m\":3}")), "{\"z\":1,\"a\":2,\"m\":3}");
}

TEST(Json, DumpIsAscii) {
    Json j;
    // é becomes one escape, while the emoji lies above U+FFFF and needs a surrogate pair. Reading
    // the dump back must give the original text.
    j["data"] = "Caf\xC3\xA9 \xF0\x9F\x98\x80\nline";
    EXPECT_EQ(dumpJson(j), "{\"data\":\"Caf\\u00e9 \\ud83d\\ude00\\nline\"}");
    EXPECT_EQ(asText(*member(parsed(dumpJson(j)), "data")), j["data"].get<std::string>());
    // Broken UTF-8 is replaced instead of throwing.
    j["data"] = "bad \xC3";
    EXPECT_EQ(dumpJson(j), "{\"data\":\"bad \\ufffd\"}");
}

TEST(Json, IntegersUpTo2Pow53RoundTrip) {
    // Up to 2^53 a double holds every integer exactly, so an id survives whether it arrives as an
    // integer, a real or a string. One more, 2^53 + 1, would already be rounded.
    const std::int64_t big = (std::int64_t{1} << 53);
    for (std::int64_t id : {big, big - 1, std::int64_t{1} << 32, -big}) {
        Json asInteger = id;
        Json asRealValue = static_cast<double>(id);  // every number from the wire may arrive as a real
        EXPECT_EQ(asInt(parsed(dumpJson(asInteger))), id);
        EXPECT_EQ(asInt(parsed(dumpJson(asRealValue))), id) << dumpJson(asRealValue);
        EXPECT_EQ(asInt(Json(std::to_string(id))), id);
    }
}

// One wire value with the result expected from each of the four readers.
struct LenientCase {
    const char* json;
    std::int64_t asInt;
    double asReal;
    const char* asText;
    bool asBool;
};

TEST(Json, LenientReaders) {
    // Defaults used below: asInt -7, asReal -0.5, asText "def", asBool false.
    const std::vector<LenientCase> cases = {
        {"12", 12, 12.0, "12", true},
        {"-3", -3, -3.0, "-3", true},
        {"0", 0, 0.0, "0", false},
        {"12.0", 12, 12.0, "12", true},
        {"12.9", 12, 12.9, "12.9", true},
        {"-12.9", -12, -12.9, "-12.9", true},
        {"1e300", -7, 1e300, "1e+300", true},
        {"18446744073709551615", -7, 18446744073709551615.0, "18446744073709551615", true},
        {"\"42\"", 42, 42.0, "42", true},
        {"\" 7.5 \"", 7, 7.5, " 7.5 ", true},
        {"\"+3\"", 3, 3.0, "+3", true},
        {"\"-2e2\"", -200, -200.0, "-2e2", true},
        {"\"0\"", 0, 0.0, "0", false},
        {"\"abc\"", -7, -0.5, "abc", false},
        {"\"12abc\"", 12, 12.0, "12abc", true},
        {"\"-.5\"", 0, -0.5, "-.5", true},
        {"\"1e3\"", 1000, 1000.0, "1e3", true},
        {"\"9007199254740993\"", 9007199254740993, 9007199254740992.0, "9007199254740993", true},
        {"\"\"", -7, -0.5, "", false},
        {"\"inf\"", -7, -0.5, "inf", false},
        {"\"nan\"", -7, -0.5, "nan", false},
        {"\"TRUE\"", -7, -0.5, "TRUE", true},
        {"\"false\"", -7, -0.5, "false", false},
        {"true", -7, -0.5, "true", true},
        {"false", -7, -0.5, "false", false},
        {"null", -7, -0.5, "def", false},
        {"[1]", -7, -0.5, "def", false},
        {"{\"a\":1}", -7, -0.5, "def", false},
    };
    // Reals are cut towards zero, so -12.9 gives -12. Numbers that do not fit 64 signed bits, such
    // as 1e300, give the default -7 as an integer but still read as a real. Text is read by its
    // numeric start, so "12abc" is 12. The text "9007199254740993" keeps its last digit as an
    // integer, which shows that it does not pass through a double.
    for (const auto& c : cases) {
        const Json j = parsed(c.json);
        EXPECT_EQ(asInt(j, -7), c.asInt) << c.json;
        EXPECT_DOUBLE_EQ(asReal(j, -0.5), c.asReal) << c.json;
        EXPECT_EQ(asText(j, "def"), c.asText) << c.json;
        EXPECT_EQ(asBool(j, false), c.asBool) << c.json;
    }
    EXPECT_TRUE(asBool(parsed("null"), true));
    // "yes" is not a recognised word, so the result is the default passed in, here true.
    EXPECT_TRUE(asBool(parsed("\"yes\""), true));
}

TEST(Json, GettersByKeyAndIndex) {
    // The members hold types that differ from the ones asked for, so the getters convert just like
    // the plain readers: "5" gives 5 and 3 gives "3".
    const Json j = parsed("{\"x\": 12.7, \"t\": \"5\", \"s\": 3, \"b\": \"true\", \"list\": [\"a\", 2]}");
    EXPECT_EQ(getInt(j, "x"), 12);
    EXPECT_EQ(getInt(j, "t"), 5);
    EXPECT_EQ(getText(j, "s"), "3");
    EXPECT_TRUE(getBool(j, "b"));
    EXPECT_DOUBLE_EQ(getReal(j, "x"), 12.7);
    EXPECT_EQ(getInt(j, "missing", 99), 99);
    EXPECT_EQ(getText(j, "missing", "none"), "none");
    EXPECT_EQ("Item_" + std::to_string(getInt(j, "s")), "Item_3");

    const Json* list = member(j, "list");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(element(*list, 1), nullptr);
    EXPECT_EQ(asInt(*element(*list, 1)), 2);
    // An index past the end and an index into an object both give null, so one check covers both.
    EXPECT_EQ(element(*list, 2), nullptr);
    EXPECT_EQ(element(j, 0), nullptr);
    // Getters on a value that is not an object give the default.
    EXPECT_EQ(getInt(*list, "x", -1), -1);
    EXPECT_EQ(member(parsed("5"), "x"), nullptr);
}

TEST(Json, PointText) {
    EXPECT_EQ(formatPoint(12, 34), "(12, 34)");
    EXPECT_EQ(formatPoint(-3.5, 0.25), "(-3.5, 0.25)");
    EXPECT_EQ(formatPoint(0.1, 1e-7), "(0.1, 1e-07)");

    struct Case {
        const char* text;
        std::optional<PointXY> point;
    };
    // Spaces are allowed and the brackets may be left out, but only as a pair: "5, 6" is a point
    // and "(1, 2" is not. Anything other than exactly two numbers gives no point.
    const std::vector<Case> cases = {
        {"(12, 34)", PointXY{12, 34}},
        {"(-3.5,0.25)", PointXY{-3.5, 0.25}},
        {" ( 1 , 2 ) ", PointXY{1, 2}},
        {"5, 6", PointXY{5, 6}},
        {"(1e3, -2)", PointXY{1000, -2}},
        {"(1, 2", std::nullopt},
        {"(1; 2)", std::nullopt},
        {"(a, 2)", std::nullopt},
        {"(1, 2, 3)", std::nullopt},
        {"(, 2)", std::nullopt},
        {"()", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parsePoint(c.text), c.point) << c.text;
    auto back = parsePoint(formatPoint(0.1, -123456.789));
    ASSERT_TRUE(back);
    // Compared without tolerance: the text must carry enough digits to read back as the very same
    // double, although 0.1 is still written as "0.1".
    EXPECT_EQ(back->x, 0.1);
    EXPECT_EQ(back->y, -123456.789);
}

}  // namespace
}  // namespace rk
