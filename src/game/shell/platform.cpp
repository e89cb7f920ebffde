// The platform names.
#include "game/shell/platform.h"

#include <SDL2/SDL_platform.h>

namespace game {

// Translates SDL's platform names into the game's own, which isDesktopPlatform compares literally,
// so a renamed result must change in both functions.
std::string platformName() {
    const std::string_view sdl = SDL_GetPlatform();
    if (sdl == "Linux" || sdl == "FreeBSD" || sdl == "OpenBSD" || sdl == "NetBSD") return "X11";
    if (sdl == "Mac OS X") return "OSX";
    return std::string(sdl);
}

bool isDesktopPlatform(std::string_view name) {
    return name == "OSX" || name == "Windows" || name == "X11" || name == "WinRT";
}

}  // namespace game
