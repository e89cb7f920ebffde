// Placeholder pictures, drawn from the name alone so that every run shows the same thing.
#include "engine/assets/placeholder.h"

#include <SDL.h>

#include <string>

namespace rk {

TextureRef makePlaceholderTexture(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return Texture::lazy(std::string(name), 32, 32, [h]() -> SDL_Surface* {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, h & 255, (h >> 8) & 255, (h >> 16) & 255, 255));
        return s;
    });
}

}  // namespace rk
