// Helpers for picture tests: an offscreen software display and pixel reads in design coordinates.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/render/display.h"

namespace rk::test {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

inline std::unique_ptr<Display> offscreenDisplay(int w = kDesignWidth, int h = kDesignHeight) {
    DisplayConfig c;
    c.backend = DisplayBackend::Offscreen;
    c.width = w;
    c.height = h;
    return Display::create(c);
}

// Reads pixels of the frame being drawn; frees the surface with the object.
class Frame {
public:
    explicit Frame(Display& d) : s_(d.readPixels()) {}
    ~Frame() {
        if (s_) SDL_FreeSurface(s_);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    bool valid() const { return s_ != nullptr; }
    int width() const { return s_ ? s_->w : 0; }
    int height() const { return s_ ? s_->h : 0; }
    Rgba at(int x, int y) const {
        if (!s_ || x < 0 || y < 0 || x >= s_->w || y >= s_->h) return {-1, -1, -1, -1};
        const auto* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* s_;
};

inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

}  // namespace rk::test
