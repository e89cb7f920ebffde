// Data folder discovery and safe asset-name resolution.
#include "engine/assets/data_path.h"

#include <cstdlib>
#include <system_error>

#include <SDL.h>

namespace rk {
namespace {

// Discovery runs once, on the first dataRoot() call, and its result is kept. setDataRoot()
// overrides that result without erasing it, and dataRoot() looks for an override on every call, so
// one can be set at any time. findDataFile() checks the name before it touches the disk.
std::filesystem::path discoverRoot() {
    if (const char* env = std::getenv("RK_DATA_DIR"); env && *env) return env;
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path beside = std::filesystem::path(base) / "data";
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::is_directory(beside / "levels", ec)) return beside;
    }
    return RK_SOURCE_DATA_DIR;
}

std::optional<std::filesystem::path>& rootOverride() {
    static std::optional<std::filesystem::path> r;
    return r;
}

}  // namespace

const std::filesystem::path& dataRoot() {
    static const std::filesystem::path discovered = discoverRoot();
    return rootOverride() ? *rootOverride() : discovered;
}

void setDataRoot(std::filesystem::path root) { rootOverride() = std::move(root); }

bool isSafeAssetName(std::string_view name) {
    if (name.empty() || name.size() > 512) return false;
    if (name.front() == '/') return false;
    std::size_t start = 0;
    // The test is <= so that a name ending in a slash gets one more turn: for "a/", start becomes
    // 2, the size, and the empty last segment is refused.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string_view seg = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg) {
            auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::filesystem::path> findDataFile(std::string_view name) {
    if (!isSafeAssetName(name)) return std::nullopt;
    std::filesystem::path p = dataRoot() / std::filesystem::path(std::string(name));
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a path that can't be examined
    // gives nullopt just as a missing file does.
    if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
    return p;
}

}  // namespace rk
