// Settings file storage: JSON sections sealed with AES-256-GCM under a PBKDF2-SHA-256 key.
//
// Layout: "RKSF", version byte, PBKDF2 iterations (u32 little-endian), 16-byte salt, 12-byte nonce,
// cipher text, 16-byte tag. The header is authenticated along with the text.
#include "engine/io/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "engine/io/crypto.h"
#include "engine/io/json.h"

namespace rk {
namespace {

// Keeps sections of typed entries in memory and moves them to and from an encrypted, authenticated
// file. Saving prints the entries as JSON, derives a key from the pass phrase and a new salt,
// seals the text together with the header and renames a finished temporary file over the target.
// Loading runs the other way: read, check the header, derive the key, verify and decrypt, parse,
// and only then replace sections_. Both directions rely on the same byte offsets, so a change to
// the layout has to be made in toBytes and loadFromBytes together.
constexpr std::string_view kMagic = "RKSF";
constexpr unsigned char kVersion = 1;
// This size and the next two are part of the file format. Changing one moves the fields behind it,
// and files already written no longer load.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
// 4 + 1 + 4 + 16 + 12 = 37 bytes; the cipher text starts at this offset.
constexpr std::size_t kHeaderBytes = 4 + 1 + 4 + kSaltBytes + kNonceBytes;
// Writing and reading share this cap, so toBytes cannot produce a file whose iteration count the
// loader refuses.
constexpr std::uint32_t kMaxKdfIterations = SettingsFile::kMaxKdfIterations;

// Lets a unique_ptr own the OpenSSL context, so every early return in gcm frees it.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

unsigned char* u8(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Stretches the pass phrase into a 32-byte AES key. The same pass phrase, salt and iteration count
// give the same key, which is why the file carries the last two in its header.
std::optional<std::string> deriveKey(std::string_view passphrase, std::string_view salt, std::uint32_t iterations) {
    // OpenSSL takes the length and the count as int, so both are bounded before the casts below.
    if (passphrase.size() > INT_MAX || iterations == 0 || iterations > kMaxKdfIterations) return std::nullopt;
    std::string key(kAesKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), u8(salt),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(key.size()), u8(key)) != 1) {
        return std::nullopt;
    }
    return key;
}

// Encrypts or decrypts `in` with AES-256-GCM; on decryption `tag` is checked, on encryption it is filled.
bool gcm(bool encrypt, std::string_view key, std::string_view nonce, std::string_view aad, std::string_view in,
         std::string& out, std::string& tag) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || in.size() > INT_MAX) return false;
    int len = 0;
    // The order matters: choose the cipher, set the nonce length, then give key and nonce. The
    // last call has no output buffer, which is how OpenSSL is told that the bytes are
    // authenticated but not encrypted.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
        EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, u8(key), u8(nonce), encrypt ? 1 : 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), nullptr, &len, u8(aad), static_cast<int>(aad.size())) != 1) {
        return false;
    }
    // GCM adds no padding, so the output is exactly as long as the input.
    out.assign(in.size(), '\0');
    if (EVP_CipherUpdate(ctx.get(), u8(out), &len, u8(in), static_cast<int>(in.size())) != 1) return false;
    // The expected tag has to be in place before the final call, which compares it.
    if (!encrypt &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) != 1) {
        return false;
    }
    int tail = 0;
    // On decryption this is where the tag is verified. Until it succeeds `out` holds unverified
    // bytes, so callers must ignore `out` when the result is false.
    if (EVP_CipherFinal_ex(ctx.get(), u8(out) + len, &tail) != 1) return false;
    if (encrypt) {
        // The tag exists only once encryption has been finished.
        tag.assign(kTagBytes, '\0');
        if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), tag.data()) != 1) {
            return false;
        }
    }
    return true;
}

// Reads errno, so call it straight after the failing call, before another one can change the
// value.
std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may accept only part of the bytes; the loop drops what was taken and goes on with
        // the rest. On failure errno is left for errnoText.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

const char* describe(SettingsLoad result) {
    switch (result) {
        case SettingsLoad::Ok: return "ok";
        case SettingsLoad::Missing: return "no settings file";
        case SettingsLoad::Unreadable: return "settings file cannot be read";
        case SettingsLoad::Malformed: return "not a settings file";
        case SettingsLoad::AuthFailed: return "settings file damaged or written with another pass phrase";
    }
    // Reached only for a value outside the enumeration; the switch has no default, so compilers
    // can warn when a new result is not handled.
    return "unknown";
}

void SettingsFile::set(std::string_view section, std::string_view key, Value value) {
    auto sec = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return s.name == section; });
    if (sec == sections_.end()) {
        sections_.push_back(Section{std::string(section), {}});
        // push_back may move the whole array, so the iterator has to be taken again.
        sec = sections_.end() - 1;
    }
    for (Entry& e : sec->entries) {
        if (e.key == key) {
            // Replacing in place keeps the key's position; the new value may be of another type.
            e.value = std::move(value);
            return;
        }
    }
    sec->entries.push_back(Entry{std::string(key), std::move(value)});
}

// The pointer refers into sections_ and may dangle after a later set, clear or successful load.
const SettingsFile::Value* SettingsFile::find(std::string_view section, std::string_view key) const {
    for (const Section& s : sections_) {
        if (s.name != section) continue;
        for (const Entry& e : s.entries) {
            if (e.key == key) return &e.value;
        }
    }
    return nullptr;
}

bool SettingsFile::has(std::string_view section, std::string_view key) const { return find(section, key) != nullptr; }

bool SettingsFile::getBool(std::string_view section, std::string_view key, bool def) const {
    const Value* v = find(section, key);
    // No conversion takes place: a stored integer 1 is not a bool and gives the default.
    const bool* b = v ? std::get_if<bool>(v) : nullptr;
    return b ? *b : def;
}

std::int64_t SettingsFile::getInt(std::string_view section, std::string_view key, std::int64_t def) const {
    const Value* v = find(section, key);
    if (!v) return def;
    if (const auto* i = std::get_if<std::int64_t>(v)) return *i;
    if (const auto* d = std::get_if<double>(v)) {
        // The limit lies just under 2^63, about 9.22e18, so the cast cannot overflow. -2.7 reads
        // as -2, while 1e19 and NaN give the default.
        if (std::isfinite(*d) && std::fabs(*d) < 9.2e18) return static_cast<std::int64_t>(*d);
    }
    return def;
}

double SettingsFile::getReal(std::string_view section, std::string_view key, double def) const {
    const Value* v = find(section, key);
    if (!v) return def;
    if (const auto* d = std::get_if<double>(v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
    return def;
}

std::string SettingsFile::getText(std::string_view section, std::string_view key, std::string_view def) const {
    const Value* v = find(section, key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    // Numbers and booleans are not turned into text; they give the default.
    return s ? *s : std::string(def);
}

std::vector<std::string> SettingsFile::sections() const {
    std::vector<std::string> out;
    for (const Section& s : sections_) out.push_back(s.name);
    return out;
}

std::vector<std::string> SettingsFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    for (const Section& s : sections_) {
        if (s.name != section) continue;
        for (const Entry& e : s.entries) out.push_back(e.key);
    }
    return out;
}

std::optional<std::string> SettingsFile::toBytes(std::string_view passphrase, std::uint32_t kdfIterations) const {
    Json doc = Json::object();
    for (const Section& s : sections_) {
        Json& sec = doc[s.name];
        // Made an object at once, so a section without entries is written as {} and not as null,
        // which loadFromBytes would refuse.
        sec = Json::object();
        for (const Entry& e : s.entries) {
            // The JSON type follows the type held by the variant, so a real 3.0 is written as 3.0
            // and loads as a real again.
            std::visit([&](const auto& v) { sec[e.key] = v; }, e.value);
        }
    }
    const std::string plain = dumpJson(doc);

    // Drawn anew on each call, so saving the same contents twice gives different bytes. GCM must
    // not use a nonce twice under one key.
    auto salt = randomBytes(kSaltBytes);
    auto nonce = randomBytes(kNonceBytes);
    if (!salt || !nonce) return std::nullopt;
    auto key = deriveKey(passphrase, *salt, kdfIterations);
    if (!key) return std::nullopt;

    std::string out;
    out.reserve(kHeaderBytes + plain.size() + kTagBytes);
    out.append(kMagic);
    out.push_back(static_cast<char>(kVersion));
    // Lowest byte first: 100000 is 0x000186A0 and is stored as A0 86 01 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((kdfIterations >> (8 * i)) & 0xFF));
    out.append(*salt);
    out.append(*nonce);
    std::string cipher;
    std::string tag;
    // At this point `out` holds exactly the header, which goes in as the authenticated data. The
    // cipher text and tag may be appended only afterwards.
    if (!gcm(true, *key, *nonce, out, plain, cipher, tag)) return std::nullopt;
    out.append(cipher);
    out.append(tag);
    return out;
}

SettingsLoad SettingsFile::loadFromBytes(std::string_view bytes, std::string_view passphrase) {
    if (bytes.size() > kMaxFileBytes) return SettingsLoad::Unreadable;
    // The smallest file is 37 + 16 = 53 bytes. Testing the size first keeps the fixed offsets and
    // the subtraction below within range.
    if (bytes.size() < kHeaderBytes + kTagBytes || bytes.substr(0, 4) != kMagic ||
        static_cast<unsigned char>(bytes[4]) != kVersion) {
        return SettingsLoad::Malformed;
    }
    std::uint32_t iterations = 0;
    // The cast to unsigned char stops a byte such as 0xA0 from being sign-extended and setting the
    // higher bits.
    for (int i = 0; i < 4; ++i) iterations |= std::uint32_t{static_cast<unsigned char>(bytes[5 + i])} << (8 * i);
    // Checked before the key is derived, because the count comes from a header that is not yet
    // authenticated and decides how long the derivation runs.
    if (iterations == 0 || iterations > kMaxKdfIterations) return SettingsLoad::Malformed;

    const std::string_view header = bytes.substr(0, kHeaderBytes);
    // 9 is the magic, version and iteration count: 4 + 1 + 4. The salt fills bytes 9 to 24, the
    // nonce 25 to 36.
    const std::string_view salt = bytes.substr(9, kSaltBytes);
    const std::string_view nonce = bytes.substr(9 + kSaltBytes, kNonceBytes);
    const std::string_view cipher = bytes.substr(kHeaderBytes, bytes.size() - kHeaderBytes - kTagBytes);
    // A copy, because gcm takes the tag as a writable string.
    std::string tag(bytes.substr(bytes.size() - kTagBytes));

    auto key = deriveKey(passphrase, salt, iterations);
    if (!key) return SettingsLoad::AuthFailed;
    std::string plain;
    // GCM cannot tell a wrong key from altered bytes, so both give the same result.
    if (!gcm(false, *key, nonce, header, cipher, plain, tag)) return SettingsLoad::AuthFailed;

    // The document is level 1 and a section level 2. A container stored as a value is level 3: it
    // parses, then the switch below refuses it.
    auto doc = parseJson(plain, JsonLimits{kMaxFileBytes, 3});
    if (!doc || !doc->is_object()) return SettingsLoad::Malformed;
    // Collected apart from sections_, so that a failure halfway leaves the current contents alone.
    std::vector<Section> loaded;
    for (const auto& [name, sec] : doc->items()) {
        if (!sec.is_object()) return SettingsLoad::Malformed;
        Section s{name, {}};
        for (const auto& [key, v] : sec.items()) {
            switch (v.type()) {
                case Json::value_t::boolean: s.entries.push_back({key, v.get<bool>()}); break;
                case Json::value_t::number_integer:
                // Integers that toBytes wrote fit in 64 signed bits; a larger one would read as
                // asInt's default of 0.
                case Json::value_t::number_unsigned: s.entries.push_back({key, asInt(v)}); break;
                case Json::value_t::number_float: s.entries.push_back({key, v.get<double>()}); break;
                case Json::value_t::string: s.entries.push_back({key, v.get<std::string>()}); break;
                case Json::value_t::null: break;  // a real that was not finite when written
                default: return SettingsLoad::Malformed;
            }
        }
        loaded.push_back(std::move(s));
    }
    sections_ = std::move(loaded);
    return SettingsLoad::Ok;
}

SettingsLoad SettingsFile::load(const std::string& path, std::string_view passphrase) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? SettingsLoad::Missing : SettingsLoad::Unreadable;
    struct stat st {};
    std::string bytes;
    // Asks about the open descriptor and not the path, so the answer concerns the very file that
    // is read. Folders, pipes and devices are refused.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= kMaxFileBytes;
    if (ok) {
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            bytes.append(buf, static_cast<std::size_t>(n));
            // The file may grow after fstat, so the cap is applied again to what was really read.
            if (bytes.size() > kMaxFileBytes) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    if (!ok) return SettingsLoad::Unreadable;
    return loadFromBytes(bytes, passphrase);
}

bool SettingsFile::save(const std::string& path, std::string_view passphrase, std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    auto bytes = toBytes(passphrase);
    if (!bytes) return fail("encryption failed");

    // It has to lie in the target's folder, since rename cannot cross file systems. mkstemp
    // overwrites the six X's in place, hence the writable string.
    std::string tmp = path + ".tmp.XXXXXX";
    const int fd = ::mkstemp(tmp.data());  // created with mode 0600
    if (fd < 0) return fail(errnoText("cannot create temporary file"));
    // The data is synced before the rename, so that after a crash the final name does not point at
    // contents that never reached the disk. The chain stops at the first failure, leaving its
    // errno for the message.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, *bytes) && ::fsync(fd) == 0;
    std::string why = ok ? "" : errnoText("cannot write temporary file");
    // close can report a late write error. The test of `ok` keeps an earlier reason from being
    // overwritten.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errnoText("cannot write temporary file");
    }
    // rename swaps the file in one step, so a reader finds either the old file or the new one in
    // full.
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = errnoText("cannot replace settings file");
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // Make the rename itself durable.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path, so "." is used. The new file is already in place by
    // now, so a failure here does not turn the save into an error.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool setAsideSettingsFile(const std::string& path) {
    // An earlier ".bad" file at that name is replaced.
    return ::rename(path.c_str(), (path + ".bad").c_str()) == 0;
}

std::string userDataDir() {
    namespace fs = std::filesystem;
    fs::path dir;
    const char* override = std::getenv("RK_DATA_HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The first usable variable wins. The override is taken as it stands, even when relative,
    // while the other two count only as absolute paths.
    if (override && *override) {
        dir = override;
    } else if (xdg && *xdg == '/') {
        dir = fs::path(xdg) / "rackavale";
    } else if (home && *home == '/') {
        dir = fs::path(home) / ".local" / "share" / "rackavale";
    } else {
        return {};
    }
    std::error_code ec;
    // True only when the folder was created just now, so the permissions of an existing one are
    // left alone.
    if (fs::create_directories(dir, ec)) {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // The final word on success: earlier errors do not matter as long as a folder exists at the
    // path.
    if (!fs::is_directory(dir, ec)) return {};
    return dir.string();
}

}  // namespace rk
