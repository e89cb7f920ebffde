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

// --- frames kept as PNG files, and text bounds ---

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/label.h"

namespace rk::test {

// The folder for pictures that tests keep for a look (the build folder's test-pictures).
inline std::filesystem::path pictureFolder() {
#ifdef RK_TEST_PICTURE_DIR
    std::filesystem::path dir = RK_TEST_PICTURE_DIR;
#else
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "rk-test-pictures";
#endif
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// Draws the tree into a fresh frame and writes it as `<name>.png` in the picture folder; the path written.
inline std::filesystem::path savePicture(Display& display, Renderer& renderer, SceneTree& tree,
                                         const std::string& name) {
    const std::filesystem::path file = pictureFolder() / (name + ".png");
    display.beginFrame();
    renderer.drawTree(tree, display.canvas());
    EXPECT_TRUE(display.saveScreenshot(file)) << file;
    display.endFrame();
    return file;
}

// Draws the tree as `<name>.png` in the picture folder and keeps the frame's pixels for reading.
inline std::unique_ptr<Frame> drawKept(Display& display, Renderer& renderer, SceneTree& tree, const std::string& name,
                                       Color ground = Color(0, 0, 0)) {
    const std::filesystem::path file = pictureFolder() / (name + ".png");
    display.beginFrame(ground);
    renderer.drawTree(tree, display.canvas());
    EXPECT_TRUE(display.saveScreenshot(file)) << file;
    auto frame = std::make_unique<Frame>(display);
    display.endFrame();
    return frame;
}

// The screen rectangle a label's text covers, by its alignment (the block of all its lines).
inline Rect2 textRect(const Label& l) {
    const Vec2 m = measureText(l.shownText(), l.face(), l.fontSize());
    const Rect2 box = l.globalRect();
    double x = box.position.x;
    if (l.align() == TextAlign::Center) x += (box.size.x - m.x) / 2;
    if (l.align() == TextAlign::Right) x += box.size.x - m.x;
    return {x, box.position.y, m.x, m.y};
}

inline bool inside(const Rect2& inner, const Rect2& outer, double slack = 0.5) {
    return inner.position.x >= outer.position.x - slack && inner.position.y >= outer.position.y - slack &&
           inner.end().x <= outer.end().x + slack && inner.end().y <= outer.end().y + slack;
}

// The largest difference of any channel between two pixel lists of the same area (255 when their sizes differ).
inline int largestChange(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
    if (a.size() != b.size()) return 255;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        most = std::max({most, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
    }
    return most;
}

// Pixels that differ between two frames inside `r` (clipped to the frames).
inline int changedPixels(const Frame& a, const Frame& b, const Rect2& r) {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(r.position.x)), y0 = std::max(0, static_cast<int>(r.position.y));
    const int x1 = std::min(a.width(), static_cast<int>(r.end().x)), y1 = std::min(a.height(), static_cast<int>(r.end().y));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += a.at(x, y) == b.at(x, y) ? 0 : 1;
    }
    return n;
}

// Pixels of two whole frames whose channels differ by more than `tol`.
inline int changedPixels(const Frame& a, const Frame& b, int tol) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += near(a.at(x, y), b.at(x, y), tol) ? 0 : 1;
    }
    return n;
}

}  // namespace rk::test

namespace rk {
inline std::ostream& operator<<(std::ostream& o, const Rect2& r) {
    return o << "(" << r.position.x << "," << r.position.y << " " << r.size.x << "x" << r.size.y << ")";
}
}  // namespace rk
