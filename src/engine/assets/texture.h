// Textures: shared images with a known size, looked up by the game's names through a cache.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

struct SDL_Surface;

namespace rk {

class Texture;
using TextureRef = std::shared_ptr<const Texture>;

// An immutable RGBA image. The size is known at creation; pixels may be made on first use, so a headless run
// that never draws never pays for them.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    using PixelMaker = std::function<SDL_Surface*()>;

    // Takes ownership of `surface` (converted to RGBA32 when needed). Null when the surface is null.
    static std::shared_ptr<Texture> fromSurface(std::string name, SDL_Surface* surface, bool placeholder = false);
    // Pixels come from `make` on first use; it must return a surface of exactly w x h (or null on failure).
    static std::shared_ptr<Texture> lazy(std::string name, int width, int height, PixelMaker make,
                                         bool placeholder = true);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<double>(width_), static_cast<double>(height_)}; }
    // True when made here because no real file exists for the name.
    bool isPlaceholder() const { return placeholder_; }

    // A placeholder's picture without its label and the label alone (same size, transparent elsewhere), so that a
    // mirrored or upside-down draw can lay the label on upright. Null for other textures.
    struct UprightLabel {
        std::shared_ptr<const Texture> bare, label;
    };
    const UprightLabel* uprightLabel() const { return upright_.bare && upright_.label ? &upright_ : nullptr; }
    void setUprightLabel(std::shared_ptr<const Texture> bare, std::shared_ptr<const Texture> label) {
        upright_ = {std::move(bare), std::move(label)};
    }

    // RGBA32 pixels, made on first use; null only when making them failed.
    SDL_Surface* surface() const;
    // The colour of one pixel (transparent outside the image).
    Color pixel(int x, int y) const;

    // A copy whose alpha is multiplied by `factor` (> 1) and clamped; cached per factor step. Draws whose tint
    // alpha exceeds 1 use it so that partly transparent pixels turn opaque as the product reaches 1.
    const Texture& alphaBoosted(double factor) const;

    // Back-end slot: the device texture made from these pixels and the id of the back end that made it.
    struct DeviceSlot {
        void* handle = nullptr;
        std::uint32_t owner = 0;
        bool failed = false;  // the owner could not make one: not retried every frame
    };
    DeviceSlot& deviceSlot() const { return device_; }

private:
    Texture(std::string name, int w, int h, bool placeholder);

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    bool placeholder_ = false;
    mutable SDL_Surface* surface_ = nullptr;
    mutable bool makeFailed_ = false;
    mutable PixelMaker maker_;
    mutable DeviceSlot device_;
    UprightLabel upright_;
    mutable std::vector<std::pair<int, std::shared_ptr<Texture>>> boosted_;
};

// The texture for a game name ("Graphics/Items/map.png"): the file under the data folder when it exists (loaded
// with SDL2_image), otherwise a deterministic placeholder made once. Never null: an unsafe name or a name past
// the cache's bound gets the shared "missing" texture, with a console line.
TextureRef loadTexture(std::string_view name);
// The same, but a placeholder made for the name takes the size the picture is drawn at. The first load of a name
// decides its size.
TextureRef loadTexture(std::string_view name, int placeholderWidth, int placeholderHeight);
// True when `name` is cached already (loaded or placeholder).
bool isTextureCached(std::string_view name);
// Drops cached textures that nothing else holds (between levels).
void pruneTextureCache();

// Back-end use: each back end that makes device textures takes an owner id and a release hook, so a texture
// that dies hands its device handle back to a live owner (and a stale slot of a closed one is ignored).
using DeviceRelease = void (*)(void* context, void* handle);
std::uint32_t registerDeviceOwner(void* context, DeviceRelease release);
void unregisterDeviceOwner(std::uint32_t owner);
bool isDeviceOwnerLive(std::uint32_t owner);

}  // namespace rk
