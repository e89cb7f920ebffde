// Helpers for picture tests: an offscreen software display and pixel reads in design coordinates.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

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

// A w x h texture of one colour.
inline TextureRef solidTexture(int w, int h, Rgba c, const char* name = "solid") {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return Texture::fromSurface(name, s);
}

// Channels within `tol` of each other.
inline bool near(const Rgba& a, const Rgba& b, int tol = 2) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

struct PixelCheck {
    int x, y;
    Rgba expected;
};

// Every listed pixel of the frame has its expected colour.
inline void expectPixels(const Frame& f, std::initializer_list<PixelCheck> checks) {
    for (const auto& c : checks) EXPECT_EQ(f.at(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
}

}  // namespace rk::test
