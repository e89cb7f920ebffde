// Text-to-number conversion, rounding helpers and degree angles.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/convert.h"

namespace rk {
namespace {

// Checks the conversions with tables of text and expected values, then the rounding and angle
// helpers with single values. toInt and toReal are lenient: they skip leading spaces, read as much
// of a number as they can, ignore the rest and give 0 when nothing fits. Results out of range
// stick at the type's limits. isWholeNumber is the strict counterpart, for text that must be a
// whole number and nothing else.
TEST(Convert, ToIntReadsASignAndLeadingDigits) {
    struct Row {
        const char* text;
        std::int64_t expected;
    };
    // Reading stops at the first character that is not a digit, so "1e5" is 1 and "3.9" is 3. The
    // digits must follow the sign directly, so "- 5" and "--5" are 0. The exact limits are read in
    // full, and longer numbers stop there without wrapping.
    const Row rows[] = {
        {"12abc", 12}, {"abc12", 0}, {"", 0},   {"3.9", 3},     {"-2.5", -2}, {"+7", 7},    {"-", 0},
        {"  42", 42},  {"0", 0},     {"-0", 0}, {"007", 7},     {"1e5", 1},   {"- 5", 0},   {"--5", 0},
        {"5 6", 5},    {".9", 0},    {"12.", 12},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"-99999999999999999999999", std::numeric_limits<std::int64_t>::min()},
    };
    for (const Row& r : rows) EXPECT_EQ(toInt(r.text), r.expected) << '"' << r.text << '"';
}

TEST(Convert, ToRealReadsASignDigitsAFractionAndAnExponent) {
    struct Row {
        const char* text;
        double expected;
    };
    // An exponent without digits is dropped, so "2e+" is 2, while "7.e1" needs no digit after the
    // point. A comma ends the number. Too large an exponent gives the largest finite double, not
    // infinity, and too small a one gives 0.
    const Row rows[] = {
        {"12.5abc", 12.5}, {"abc", 0},     {"", 0},        {"-2.5", -2.5}, {".5", 0.5},     {"-.5", -0.5},
        {"5.", 5},         {"3", 3},       {"+1.25", 1.25}, {"1e3", 1000}, {"1.5E-2", 0.015}, {"2e", 2},
        {"2e+", 2},        {"7.e1", 70},   {".", 0},        {"-", 0},      {"  0.1", 0.1},  {"1,5", 1},
        {"1e999", std::numeric_limits<double>::max()}, {"-1e999", -std::numeric_limits<double>::max()},
        {"1e-999", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(toReal(r.text), r.expected) << '"' << r.text << '"';
    // The same limits hold without an exponent: this text is 1e-401, below the smallest double,
    // and 400 nines lie above the largest.
    EXPECT_EQ(toReal(std::string("0.") + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(toReal(std::string(400, '9')), std::numeric_limits<double>::max());
}

// One optional sign, then digits to the end. Spaces are refused here although toInt skips them,
// and 4294967296 (2^32) shows that the check is not bound to 32 bits.
TEST(Convert, IsWholeNumberIsStrict) {
    for (const char* yes : {"0", "12", "-3", "+4", "4294967296", "007"}) EXPECT_TRUE(isWholeNumber(yes)) << yes;
    for (const char* no : {"", "-", "+", "1.5", "12a", " 1", "1 ", "a", "1e3", "--1"}) {
        EXPECT_FALSE(isWholeNumber(no)) << '"' << no << '"';
    }
}

// The two differ on negative values: -2.5 rounds away from zero to -3, while -2.7 is cut to -2.
TEST(Convert, RoundingHelpers) {
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(roundHalfAway(2.49), 2);
    EXPECT_EQ(roundHalfAway(-0.4), 0);
    EXPECT_EQ(cutTowardZero(2.7), 2);
    EXPECT_EQ(cutTowardZero(-2.7), -2);
    EXPECT_EQ(cutTowardZero(-0.2), 0);
}

TEST(Convert, AnglesInDegreesWithYDown) {
    EXPECT_DOUBLE_EQ(angleDegrees({1, 0}), 0);
    EXPECT_DOUBLE_EQ(angleDegrees({0, 1}), 90);  // down
    EXPECT_DOUBLE_EQ(angleDegrees({0, -1}), -90);
    EXPECT_DOUBLE_EQ(angleDegrees({-1, 0}), 180);
    // The seam of the range: straight left is 180, and the slightest step upwards jumps to just
    // above -180.
    EXPECT_DOUBLE_EQ(angleDegrees({-1, -1e-12}), -180 + radToDeg(1e-12));
    EXPECT_DOUBLE_EQ(angleDegrees({0, 0}), 0);
    const Vec2 down = fromAngleDegrees(90);
    // The cosine of 90 degrees is not exactly 0 in floating point, hence the tolerance.
    EXPECT_NEAR(down.x, 0, 1e-12);
    EXPECT_NEAR(down.y, 1, 1e-12);
    const Vec2 turned = rotatedDegrees({1, 0}, 90);  // clockwise on screen
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    // A zero vector has no direction; it stays zero instead of dividing by its length.
    EXPECT_EQ(Vec2{}.normalized(), Vec2{});
}

}  // namespace
}  // namespace rk
