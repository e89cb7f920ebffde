// Byte-level cryptography on OpenSSL: AES-256-CBC for web-service posts, Base64, SHA-256, random bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rk {

// Byte strings are carried in std::string; sizes are in bytes.
constexpr std::size_t kAesKeyBytes = 32;
constexpr std::size_t kAesBlockBytes = 16;

// AES-256-CBC with PKCS#5 padding: an aligned length gets a whole block of 16. The output is the cipher
// blocks only. Nothing when the key is not 32 bytes or the IV not 16.
std::optional<std::string> aesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
// Nothing for a bad key or IV length, a length that is not a whole number of blocks, or bad padding.
std::optional<std::string> aesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);

// Standard alphabet with '=' padding and no line breaks.
std::string base64Encode(std::string_view bytes);
// Nothing for characters outside the alphabet, line breaks, or a length that is not a multiple of four.
std::optional<std::string> base64Decode(std::string_view text);

// The 32-byte digest.
std::string sha256(std::string_view bytes);

// Bytes from the system's secure random source; nothing if it fails.
std::optional<std::string> randomBytes(std::size_t count);

}  // namespace rk
