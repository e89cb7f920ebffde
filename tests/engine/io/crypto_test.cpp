// The crypto helpers checked byte for byte against the openssl command.
#include "engine/io/crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace rk {
namespace {

// The loop variable is unsigned on purpose: a signed byte above 0x7F would shift to a negative
// index. For 0x2F the digits are 2 and 15, giving "2f".
std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Runs `openssl <args>` with the input on standard input and returns its standard output.
std::string openssl(const std::string& args, std::string_view input) {
    // `mkstemp` replaces the six X's in place, so the name must be a writable string; afterwards
    // it holds the real path. A file is used because `popen` offers a pipe in one direction only.
    std::string in = ::testing::TempDir() + "crypto_test_XXXXXX";
    const int fd = ::mkstemp(in.data());
    if (fd < 0) return {};
    ::close(fd);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the command reads them.
    std::ofstream(in, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
    std::string out;
    FILE* p = ::popen(("openssl " + args + " < '" + in + "'").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // A command that fails or is not installed fails the calling test here, instead of only
    // showing up as a puzzling mismatch.
    EXPECT_EQ(::pclose(p), 0) << args;
    std::remove(in.c_str());
    return out;
}

// A repeatable pattern starting 11, 48, 85. As 37 is odd, the first 256 bytes are all different,
// so longer inputs include zero and non-ASCII bytes.
std::string bytesOfLength(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return s;
}

const std::string kKey = "0123456789abcdefghijklmnopqrstuv";  // 32 bytes, as the post key setting holds it
const std::string kIv = "ABCDEFGHIJKLMNOP";

TEST(Crypto, AesCbcMatchesOpenssl) {
    const std::string args = "enc -aes-256-cbc -K " + hex(kKey) + " -iv " + hex(kIv);
    // Lengths on both sides of the block borders. Padding is always added: 15 bytes make 16, while
    // 16 make 32.
    for (std::size_t len : {0u, 1u, 15u, 16u, 17u, 32u, 100u}) {
        const std::string plain = bytesOfLength(len);
        auto cipher = aesCbcEncrypt(plain, kKey, kIv);
        ASSERT_TRUE(cipher) << len;
        EXPECT_EQ(cipher->size(), (len / 16 + 1) * 16) << "an aligned length gets a whole block";
        EXPECT_EQ(hex(*cipher), hex(openssl(args, plain))) << len;
        auto back = aesCbcDecrypt(*cipher, kKey, kIv);
        ASSERT_TRUE(back) << len;
        EXPECT_EQ(*back, plain);
        EXPECT_EQ(aesCbcDecrypt(openssl(args, plain), kKey, kIv), plain);
    }
    EXPECT_EQ(aesCbcEncrypt(std::string(32, 'j'), kKey, kIv)->size(), 48u);
}

TEST(Crypto, AesCbcRefusesBadInput) {
    // In order: a key one byte short, an IV one byte long, an empty cipher text, and one that is
    // not a multiple of 16 bytes.
    EXPECT_FALSE(aesCbcEncrypt("x", kKey.substr(0, 31), kIv));
    EXPECT_FALSE(aesCbcEncrypt("x", kKey, kIv + "!"));
    EXPECT_FALSE(aesCbcDecrypt("", kKey, kIv));
    EXPECT_FALSE(aesCbcDecrypt(std::string(17, 'a'), kKey, kIv));
    // A cipher text under another key decrypts to bad padding (checked over several keys, since a
    // wrong key yields valid-looking padding now and then).
    int refused = 0;
    // The real key starts with '0', so each of the sixteen letters gives a different key. Key, IV
    // and text are fixed, so the count is the same on every run.
    for (char k = 'a'; k < 'a' + 16; ++k) {
        std::string other = kKey;
        other[0] = k;
        if (!aesCbcDecrypt(*aesCbcEncrypt("hello world", kKey, kIv), other, kIv)) ++refused;
    }
    EXPECT_GE(refused, 12);
}

TEST(Crypto, Base64MatchesOpenssl) {
    // The lengths cover all three remainders modulo 3, and with them no, one and two padding
    // signs. 1000 bytes become 1336 characters, which must stay on one line.
    for (std::size_t len : {0u, 1u, 2u, 3u, 4u, 47u, 48u, 100u, 1000u}) {
        const std::string bytes = bytesOfLength(len);
        const std::string text = base64Encode(bytes);
        std::string expected = openssl("base64 -A", bytes);
        EXPECT_EQ(text, expected) << len;
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(base64Decode(text), bytes) << len;
    }
}

TEST(Crypto, Base64RefusesWhatIsNotStandard) {
    // Refused are missing or misplaced padding, spaces and line breaks, the URL alphabet with -
    // and _, and data after the padding.
    for (const char* bad : {"abc", "ab=c", "a===", "ab\ncd==", " abc", "ab-_", "@@@@", "YQ==YQ=="}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
    EXPECT_EQ(base64Decode("YQ=="), "a");
    EXPECT_EQ(base64Decode("YWI="), "ab");
    EXPECT_EQ(base64Decode(""), "");
}

TEST(Crypto, Sha256MatchesOpenssl) {
    for (std::size_t len : {0u, 3u, 64u, 1000u}) {
        const std::string bytes = bytesOfLength(len);
        EXPECT_EQ(hex(sha256(bytes)), hex(openssl("dgst -sha256 -binary", bytes))) << len;
    }
    // A known digest, so one check does not depend on the command.
    EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Crypto, RandomBytes) {
    auto a = randomBytes(32);
    auto b = randomBytes(32);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32u);
    EXPECT_NE(*a, *b);
    // Zero bytes is a success with an empty string, not a failure.
    EXPECT_EQ(randomBytes(0), std::string());
}

}  // namespace
}  // namespace rk
