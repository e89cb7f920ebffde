// Textures, their lazily made pixels and alpha-boosted copies, device-handle owners and the name cache.
#include "engine/assets/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/assets/data_path.h"
#include "engine/assets/placeholder.h"
#include "engine/core/log.h"

namespace rk {
namespace {

// Ties an id to the callback that frees device handles. A texture keeps just the id, and its
// destructor looks the callback up here.
struct DeviceOwner {
    std::uint32_t id;
    void* context;
    DeviceRelease release;
};
std::vector<DeviceOwner>& deviceOwners() {
    static std::vector<DeviceOwner> owners;
    return owners;
}
// Counts up from 1 and ids are not handed out again after unregistering, so, short of 32-bit
// wraparound, an old id left in a texture cannot match a newer owner.
std::uint32_t nextOwnerId = 1;

// Takes ownership of s: the result is either s itself or a converted copy with s freed. If the
// conversion fails the result is null and s is gone all the same. RGBA32 means the bytes lie in
// memory as R, G, B, A on either endianness, which the pixel code below relies on.
SDL_Surface* toRgba32(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

// Alpha-boost copies are cached per eighth of a step.
int boostKey(double factor) { return static_cast<int>(std::lround(std::min(factor, 64.0) * 8.0)); }

}  // namespace

// The context is kept as a bare pointer and passed back to release, so it must stay valid until
// the owner is unregistered.
std::uint32_t registerDeviceOwner(void* context, DeviceRelease release) {
    std::uint32_t id = nextOwnerId++;
    deviceOwners().push_back({id, context, release});
    return id;
}

void unregisterDeviceOwner(std::uint32_t owner) {
    std::erase_if(deviceOwners(), [owner](const DeviceOwner& o) { return o.id == owner; });
}

bool isDeviceOwnerLive(std::uint32_t owner) {
    for (const auto& o : deviceOwners()) {
        if (o.id == owner) return true;
    }
    return false;
}

Texture::Texture(std::string name, int w, int h, bool placeholder)
    : name_(std::move(name)), width_(w), height_(h), placeholder_(placeholder) {}

Texture::~Texture() {
    // If the owner has already unregistered, no entry matches and the handle is dropped without a
    // release call.
    if (device_.handle) {
        for (const auto& o : deviceOwners()) {
            if (o.id == device_.owner) {
                o.release(o.context, device_.handle);
                break;
            }
        }
    }
    if (surface_) SDL_FreeSurface(surface_);
}

// Consumes the surface even when it returns null; callers must not free it afterwards.
std::shared_ptr<Texture> Texture::fromSurface(std::string name, SDL_Surface* surface, bool placeholder) {
    surface = toRgba32(surface);
    if (!surface) return nullptr;
    std::shared_ptr<Texture> t(new Texture(std::move(name), surface->w, surface->h, placeholder));
    t->surface_ = surface;
    return t;
}

// Sizes below 1 are raised to 1, and make must deliver exactly the raised size: asked for 0 by 5,
// it has to return a 1 by 5 surface or surface() rejects it.
std::shared_ptr<Texture> Texture::lazy(std::string name, int width, int height, PixelMaker make, bool placeholder) {
    std::shared_ptr<Texture> t(new Texture(std::move(name), std::max(width, 1), std::max(height, 1), placeholder));
    t->maker_ = std::move(make);
    return t;
}

// Runs the maker at most once and keeps the outcome. After a failure makeFailed_ makes each later
// call return null at once, so the error is not logged again. The texture owns the surface;
// callers only borrow it.
SDL_Surface* Texture::surface() const {
    if (surface_ || makeFailed_) return surface_;
    if (maker_) {
        SDL_Surface* s = toRgba32(maker_());
        // Dropping the maker also frees whatever it captured.
        maker_ = nullptr;
        // The declared size may already have been used by callers, so a mismatched picture is
        // discarded instead of changing it.
        if (s && (s->w != width_ || s->h != height_)) {
            logError("Texture " + name_ + ": pixels do not match the declared size");
            SDL_FreeSurface(s);
            s = nullptr;
        }
        surface_ = s;
    }
    if (!surface_) makeFailed_ = true;
    return surface_;
}

Color Texture::pixel(int x, int y) const {
    SDL_Surface* s = surface();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return Color::transparent();
    // Rows are stepped by pitch, which is in bytes and may be larger than four times the width.
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return Color::rgba8(p[0], p[1], p[2], p[3]);
}

// Factor 1.5 gives key 12 and f = 1.5, so alpha 100 becomes 150 and alpha 200 becomes 300, held at
// 255. The copy belongs to this texture, so the returned reference must not outlive it.
const Texture& Texture::alphaBoosted(double factor) const {
    int key = boostKey(factor);
    // Key 8 is a factor of 1, so this never dims: 1.05 rounds to 8 and 0.5 gives 4, and both
    // return the texture itself.
    if (key <= 8) return *this;
    for (const auto& [k, t] : boosted_) {
        if (k == key) return *t;
    }
    SDL_Surface* src = surface();
    std::shared_ptr<Texture> copy;
    if (src) {
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_RGBA32);
        if (dst) {
            const double f = key / 8.0;
            for (int y = 0; y < src->h; ++y) {
                const auto* in = static_cast<const std::uint8_t*>(src->pixels) + y * src->pitch;
                auto* out = static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch;
                for (int x = 0; x < src->w * 4; x += 4) {
                    out[x] = in[x];
                    out[x + 1] = in[x + 1];
                    out[x + 2] = in[x + 2];
                    out[x + 3] = static_cast<std::uint8_t>(std::min(255.0, std::floor(in[x + 3] * f + 0.5)));
                }
            }
            copy = fromSurface(name_ + "#alpha", dst, placeholder_);
        }
    }
    // Without pixels or memory for the copy, the unboosted texture is shown. Nothing is cached
    // here, so a failed allocation is tried again on the next call.
    if (!copy) return *this;
    boosted_.emplace_back(key, copy);
    return *copy;
}

// --- the name cache ---

namespace {

// Past this many placeholders, unknown names share the "missing" texture: names can arrive over the network.
constexpr std::size_t kMaxPlaceholders = 4096;

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct TextureCache {
    std::unordered_map<std::string, TextureRef, StringHash, std::equal_to<>> byName;
    // Number of placeholder entries in byName; loadTexture raises it and pruneTextureCache lowers
    // it, and the two must stay in step for the limit to hold.
    std::size_t placeholders = 0;
    TextureRef missing;
};
TextureCache& cache() {
    static TextureCache c;
    return c;
}

TextureRef missingTexture() {
    auto& c = cache();
    // Held outside byName, so it is neither counted nor pruned.
    if (!c.missing) c.missing = makePlaceholderTexture("missing");
    return c.missing;
}

TextureRef loadFile(std::string_view name, const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) {
        logLine("Cannot load picture " + std::string(name) + ": " + IMG_GetError());
        return nullptr;
    }
    return Texture::fromSurface(std::string(name), s, false);
}

}  // namespace

TextureRef loadTexture(std::string_view name) { return loadTexture(name, 0, 0); }

// The size matters only when a placeholder is made on the first load; a later call with another
// size gets the cached picture.
TextureRef loadTexture(std::string_view name, int placeholderWidth, int placeholderHeight) {
    auto& c = cache();
    if (auto it = c.byName.find(name); it != c.byName.end()) return it->second;
    if (!isSafeAssetName(name)) {
        logLine("Refused picture name: " + std::string(name.substr(0, 200)));
        return missingTexture();
    }
    TextureRef t;
    if (auto file = findDataFile(name)) t = loadFile(name, *file);
    if (!t) {
        // Reached only when no file could be loaded, so real pictures still load past the limit.
        // The name is not stored, and a later call looks for its file again.
        if (c.placeholders >= kMaxPlaceholders) {
            logLine("Too many unknown pictures; showing a blank for " + std::string(name.substr(0, 200)));
            return missingTexture();
        }
        t = placeholderWidth > 0 && placeholderHeight > 0
                ? makePlaceholderTexture(name, placeholderWidth, placeholderHeight)
                : makePlaceholderTexture(name);
        ++c.placeholders;
    }
    // Placeholders are stored too, so a file added later is not noticed while the entry remains.
    c.byName.emplace(std::string(name), t);
    return t;
}

bool isTextureCached(std::string_view name) { return cache().byName.find(name) != cache().byName.end(); }

void pruneTextureCache() {
    auto& c = cache();
    for (auto it = c.byName.begin(); it != c.byName.end();) {
        // A count of 1 means only the cache holds the texture. Frames in a cached sprite set hold
        // references too, so their pictures stay.
        if (it->second.use_count() == 1) {
            // Must come before the erase, which destroys the texture being asked.
            if (it->second->isPlaceholder()) --c.placeholders;
            it = c.byName.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rk
