// OpenSSL calls behind the byte-level crypto helpers.
#include "engine/io/crypto.h"

#include <climits>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace rk {
namespace {

// Wraps OpenSSL's EVP and random calls so that binary data travels in strings. Both AES directions
// share one routine that checks sizes, runs init, update and final in that order, and trims the
// output to the bytes written; the context is freed on each return path. Failures come back as
// nullopt, except that base64 encoding and hashing return an empty string.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

std::optional<std::string> aesCbc(std::string_view in, std::string_view key, std::string_view iv, bool encrypt) {
    // EVP takes the key and IV as bare pointers, so their lengths must be checked here. The input
    // limit keeps the int cast and the output lengths in range.
    if (key.size() != kAesKeyBytes || iv.size() != kAesBlockBytes || in.size() > INT_MAX - 2 * kAesBlockBytes) {
        return std::nullopt;
    }
    // CBC ciphertext is whole blocks, and padding makes even an empty plaintext one block long.
    if (!encrypt && (in.empty() || in.size() % kAesBlockBytes != 0)) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytesOf(key), bytesOf(iv), encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // One spare block holds the padding: 16 plain bytes encrypt to 32.
    std::string out(in.size() + kAesBlockBytes, '\0');
    int len = 0;
    int tail = 0;
    // Final writes right after update's `len` bytes; when decrypting, it fails on malformed
    // padding.
    if (EVP_CipherUpdate(ctx.get(), bytesOf(out), &len, bytesOf(in), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), bytesOf(out) + len, &tail) != 1) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(len + tail));
    return out;
}

}  // namespace

std::optional<std::string> aesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    return aesCbc(plain, key, iv, true);
}

std::optional<std::string> aesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
    return aesCbc(cipher, key, iv, false);
}

std::string base64Encode(std::string_view bytes) {
    // Keeps the encoded length within int; oversized input gives the same empty result as empty
    // input.
    if (bytes.size() > (INT_MAX / 4) * 3) return {};
    // Four characters per started group of three, plus one for the terminating NUL that
    // EVP_EncodeBlock writes and the resize drops.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(bytesOf(out), bytesOf(bytes), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0 || text.size() > INT_MAX) return std::nullopt;
    if (text.empty()) return std::string();
    // EVP_DecodeBlock skips leading and trailing blanks and accepts '=' in the middle; refuse both here.
    std::size_t pad = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                           c == '/';
        if (c == '=') {
            // '=' may stand only in the last two places; the `pad > 0` test below also refuses
            // "AA=A".
            if (i + 2 < text.size()) return std::nullopt;
            ++pad;
        } else if (!alpha || pad > 0) {
            return std::nullopt;
        }
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(bytesOf(out), bytesOf(text), static_cast<int>(text.size()));
    // The count includes the bytes that stand for '=' padding.
    if (n < 0 || static_cast<std::size_t>(n) < pad) return std::nullopt;
    // "QQ==" decodes to 3 bytes with 2 pads, leaving 1.
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

std::string sha256(std::string_view bytes) {
    std::string out(32, '\0');
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), bytesOf(out), &len, EVP_sha256(), nullptr) != 1 || len != 32) {
        return {};
    }
    return out;
}

std::optional<std::string> randomBytes(std::size_t count) {
    if (count > INT_MAX) return std::nullopt;
    std::string out(count, '\0');
    // A zero count skips the generator and succeeds with an empty string.
    if (count > 0 && RAND_bytes(bytesOf(out), static_cast<int>(count)) != 1) return std::nullopt;
    return out;
}

}  // namespace rk
