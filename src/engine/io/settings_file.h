// Encrypted key-value settings file: sections of typed keys, authenticated encryption, atomic owner-only writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rk {

enum class SettingsLoad {
    Ok,
    Missing,      // no file at the path
    Unreadable,   // the file exists but could not be read, or is too large
    Malformed,    // not a settings file of this format
    AuthFailed,   // another pass phrase, or damaged bytes
};
const char* describe(SettingsLoad result);

// Keys keep the order in which they were first set, within sections kept in the same way. Names and texts
// are UTF-8; invalid sequences are written as U+FFFD.
class SettingsFile {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    static constexpr std::uint32_t kDefaultKdfIterations = 100000;
    // The most key-derivation rounds a file may ask for: what the program writes, so that a damaged or
    // hostile header cannot make start-up spend seconds deriving a key.
    static constexpr std::uint32_t kMaxKdfIterations = kDefaultKdfIterations;
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    void set(std::string_view section, std::string_view key, Value value);
    void set(std::string_view section, std::string_view key, const char* text) { set(section, key, std::string(text)); }

    bool has(std::string_view section, std::string_view key) const;
    const Value* find(std::string_view section, std::string_view key) const;

    // The stored value, or the default when the key is missing or holds another kind of value.
    // Whole numbers and reals read as each other (reals cut toward zero).
    bool getBool(std::string_view section, std::string_view key, bool def) const;
    std::int64_t getInt(std::string_view section, std::string_view key, std::int64_t def) const;
    double getReal(std::string_view section, std::string_view key, double def) const;
    std::string getText(std::string_view section, std::string_view key, std::string_view def) const;

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    void clear() { sections_.clear(); }

    // Replaces the contents with the file's only when the whole file reads and verifies; otherwise the
    // contents stay as they were.
    SettingsLoad load(const std::string& path, std::string_view passphrase);
    SettingsLoad loadFromBytes(std::string_view bytes, std::string_view passphrase);

    // Writes a temporary file beside the target with mode 0600 and renames it over the target. On failure
    // the old file is untouched and `error` (when given) says why.
    bool save(const std::string& path, std::string_view passphrase, std::string* error = nullptr) const;
    // Nothing when `kdfIterations` is 0 or above kMaxKdfIterations.
    std::optional<std::string> toBytes(std::string_view passphrase,
                                       std::uint32_t kdfIterations = kDefaultKdfIterations) const;

private:
    struct Entry {
        std::string key;
        Value value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;
};

// Renames an unreadable settings file to "<path>.bad" so that writing defaults does not destroy it.
bool setAsideSettingsFile(const std::string& path);

// The user's data folder, created owner-only when missing: $RK_DATA_HOME when set, else
// $XDG_DATA_HOME/rackavale, else ~/.local/share/rackavale. "" when none can be made.
std::string userDataDir();

}  // namespace rk
