// FastLZ level-1 blocks: round trips, the encoding of each instruction, and a decoder that refuses what is not a
// well-formed block without writing past its output.
#include "engine/net/fastlz.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rk::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// An update of the shape the host sends every period: one entry per unit, small numbers.
std::string updateLike(int units) {
    std::string s = "[";
    std::mt19937 rng(3);
    for (int k = 0; k < units; ++k) {
        if (k) s += ',';
        s += "{\"a\":" + std::to_string(int(rng() % 200) / 100.0).substr(0, 4) +
             ",\"b\":0.0,\"i\":" + std::to_string(1000 + k) + ",\"x\":" + std::to_string(rng() % 4000) +
             ",\"y\":" + std::to_string(rng() % 3000) + "}";
    }
    return s + "]";
}

std::optional<Bytes> roundTrip(const Bytes& in, std::size_t* packed = nullptr) {
    Bytes z(fastlz::worstCase(in.size()));
    const std::size_t n = fastlz::compress(in, z);
    if (packed) *packed = n;
    if (n == 0 && !in.empty()) return std::nullopt;
    z.resize(n);
    Bytes out(in.size() + 64, 0xee);
    const auto got = fastlz::decompress(z, out);
    if (!got) return std::nullopt;
    out.resize(*got);
    return out;
}

TEST(FastLz, RoundTripsATableOfInputs) {
    Bytes periodic;  // a pattern longer than one match and farther than a short one
    for (int k = 0; k < 3000; ++k) periodic.push_back(static_cast<std::uint8_t>(k % 37));
    Bytes farRepeat = randomBytes(9000, 5);  // a repeat at 8192 and one just beyond reach
    std::copy(farRepeat.begin(), farRepeat.begin() + 400, farRepeat.begin() + 8192);
    struct Case {
        const char* name;
        Bytes in;
        double maxRatio;  // compressed size over input size at most this
    } cases[] = {
        {"empty", {}, 1},
        {"one byte", {0x41}, 2},
        {"two bytes", {0x00, 0xff}, 2},
        {"three equal", {7, 7, 7}, 2},
        {"32 literals, one tag", randomBytes(32, 1), 33.0 / 32},
        {"33 literals, two tags", randomBytes(33, 2), 35.0 / 33},
        {"incompressible", randomBytes(4096, 3), 1.04},
        {"long run", Bytes(5000, 0), 0.02},
        {"run of 264 + 1", Bytes(266, 9), 0.1},
        {"periodic", periodic, 0.05},
        {"repeat at the distance limit", farRepeat, 1.0},
        {"update of 40 units", bytesOf(updateLike(40)), 0.6},
        {"update of 200 units", bytesOf(updateLike(200)), 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t packed = 0;
        const auto back = roundTrip(c.in, &packed);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.in);
        EXPECT_LE(packed, fastlz::worstCase(c.in.size()));
        if (!c.in.empty()) {
            EXPECT_LE(double(packed), c.maxRatio * double(c.in.size()) + 1e-9) << packed;
        }
    }
}

TEST(FastLz, WritesTheLevelOneInstructions) {
    Bytes z(64);
    // A literal run, then a short match at distance 1: "aaaaa" is 'a' then 4 copies of the byte before.
    ASSERT_EQ(fastlz::compress(bytesOf("aaaaa"), z), 4u);
    EXPECT_EQ(z[0], 0x00);  // one literal, level tag 0
    EXPECT_EQ(z[1], 'a');
    EXPECT_EQ(z[2], 2 << 5);  // length 4 = 2 + 2, distance 1 (code 0)
    EXPECT_EQ(z[3], 0x00);
    // A long match carries its length in a byte of its own, before the distance.
    ASSERT_EQ(fastlz::compress(Bytes(101, 'b'), z), 5u);  // 'b', then 100 copies
    EXPECT_EQ(z[2], 0xe0);     // 7 << 5, distance 1 (code 0)
    EXPECT_EQ(z[3], 100 - 9);  // 100 bytes copied
    EXPECT_EQ(z[4], 0x00);

    // Compressed by hand: literal "ab", copy 6 from distance 2.
    const Bytes hand = {0x01, 'a', 'b', 0x80, 0x01};
    Bytes out(16);
    ASSERT_EQ(fastlz::decompress(hand, out), 8u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 8), "abababab");
}

// The newest earlier "abc" is followed by "Z"; an older one runs on for ten bytes, and that one is copied.
TEST(FastLz, TakesTheLongestOfTheEarlierMatches) {
    const Bytes in = bytesOf("abcdefghijabcZabcdefghij");
    Bytes z(64);
    // Ten literals, "abc" from ten back, the literal "Z", then all ten bytes in one match: the newest "abc"
    // alone would give two matches and a byte more.
    ASSERT_EQ(fastlz::compress(in, z), 18u);
    EXPECT_EQ(z[0], 9);
    EXPECT_EQ(z[11], 1 << 5);  // three bytes
    EXPECT_EQ(z[12], 10 - 1);
    EXPECT_EQ(z[13], 0);
    EXPECT_EQ(z[15], 7 << 5);  // a long match
    EXPECT_EQ(z[16], 10 - 9);  // of ten bytes
    EXPECT_EQ(z[17], 14 - 1);  // from fourteen back
    Bytes out(in.size());
    EXPECT_EQ(fastlz::decompress(std::span(z.data(), 18), out), in.size());
    EXPECT_EQ(out, in);
}

TEST(FastLz, TheCompressorStaysWithinItsOutput) {
    const Bytes in = randomBytes(500, 7);
    Bytes room(fastlz::worstCase(500));
    const std::size_t full = fastlz::compress(in, room);
    ASSERT_GT(full, 500u);
    for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{100}, full - 1}) {
        Bytes out(limit + 8, 0xcd);
        EXPECT_EQ(fastlz::compress(in, std::span(out.data(), limit)), 0u) << limit;
        for (std::size_t k = limit; k < out.size(); ++k) ASSERT_EQ(out[k], 0xcd) << "wrote past " << limit;
    }
    // A workspace used before, on other data, changes nothing about correctness.
    fastlz::Workspace work;
    Bytes z(fastlz::worstCase(20000));
    fastlz::compress(randomBytes(20000, 8), z, work);
    const Bytes text = bytesOf(updateLike(30));
    const std::size_t n = fastlz::compress(text, z, work);
    Bytes out(text.size());
    EXPECT_EQ(fastlz::decompress(std::span(z.data(), n), out), text.size());
    EXPECT_EQ(out, text);
}

TEST(FastLz, TheDecompressorRefusesMalformedBlocks) {
    struct Case {
        const char* name;
        Bytes in;
    } cases[] = {
        {"level 2 tag", {0x20, 'a'}},
        {"level 7 tag", {0xe0, 'a'}},
        {"literal run past the end", {0x04, 'a', 'b'}},
        {"match at the start", {0x40, 0x00}},
        {"match before the output", {0x00, 'a', 0x40, 0x01}},
        {"far match before the output", {0x00, 'a', 0x5f, 0xff}},
        {"match without its distance", {0x00, 'a', 0x40}},
        {"long match without its length", {0x00, 'a', 0xe0}},
        {"long match without its distance", {0x00, 'a', 0xe0, 0x10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(1024);
        EXPECT_FALSE(fastlz::decompress(c.in, out));
    }

    // Every strict prefix of a real block either fails or gives a prefix of the input; none reads or writes out of
    // bounds (the sanitized build checks that).
    const Bytes text = bytesOf(updateLike(60));
    Bytes z(fastlz::worstCase(text.size()));
    z.resize(fastlz::compress(text, z));
    for (std::size_t cut = 1; cut < z.size(); ++cut) {
        Bytes out(text.size());
        const auto got = fastlz::decompress(std::span(z.data(), cut), out);
        if (got) {
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + *got, text.begin())) << cut;
        }
    }
}

TEST(FastLz, TheDecompressorNeverWritesPastItsLimit) {
    const Bytes text = bytesOf(updateLike(60));
    Bytes z(fastlz::worstCase(text.size()));
    z.resize(fastlz::compress(text, z));
    // A run expanding far beyond its input: 264 bytes from 5.
    const Bytes bomb = {0x00, 'x', 0xe0, 0xff, 0x00};
    for (const Bytes* block : std::vector<const Bytes*>{&z, &bomb}) {
        Bytes room(text.size() + 300);
        const std::size_t full = *fastlz::decompress(*block, room);
        for (std::size_t limit : {std::size_t{0}, std::size_t{1}, full / 2, full - 1}) {
            Bytes out(limit + 16, 0xcd);
            EXPECT_FALSE(fastlz::decompress(*block, std::span(out.data(), limit))) << limit;
            for (std::size_t k = limit; k < out.size(); ++k) ASSERT_EQ(out[k], 0xcd) << "wrote past " << limit;
        }
        Bytes exact(full);
        EXPECT_EQ(fastlz::decompress(*block, exact), full);
    }
}

}  // namespace
}  // namespace rk::test
