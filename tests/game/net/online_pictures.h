// Picture helpers for the online tests: a machine's tree drawn offscreen (and kept under build/test-pictures),
// what one node adds to the picture, and screen rectangles of drawn items.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>

#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "support/picture_support.h"

namespace game::pictures {

inline std::filesystem::path folder() { return rk::test::pictureFolder(); }

// The tree drawn; saved as `file` under the pictures folder unless empty. The caller frees the pixels.
inline SDL_Surface* draw(rk::Display& display, rk::SceneTree& tree, const std::string& file = {}) {
    rk::Renderer renderer(display);
    display.beginFrame(rk::Color(0.1, 0.1, 0.12));
    renderer.drawTree(tree, display.canvas());
    SDL_Surface* pixels = display.readPixels();
    if (!file.empty()) {
        const auto path = folder() / file;
        EXPECT_TRUE(display.saveScreenshot(path)) << path;
        std::cout << "picture " << path.string() << "\n";
    }
    display.endFrame();
    return pixels;
}

// A part of a picture enlarged `factor` times, for a close look.
inline void saveZoom(SDL_Surface* s, const rk::Rect2& r, int factor, const std::string& file) {
    if (!s) return;
    SDL_Rect src{static_cast<int>(r.position.x), static_cast<int>(r.position.y), static_cast<int>(r.size.x),
                 static_cast<int>(r.size.y)};
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, src.w * factor, src.h * factor, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect dst{0, 0, out->w, out->h};
    SDL_BlitScaled(s, &src, out, &dst);
    IMG_SavePNG(out, (folder() / file).string().c_str());
    SDL_FreeSurface(out);
}

inline bool samePixel(const SDL_Surface* a, const SDL_Surface* b, int x, int y) {
    const auto* pa = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch + x * 4;
    const auto* pb = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch + x * 4;
    return pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2];
}

// The pixels that differ between two pictures, and their bounding box.
struct Diff {
    int pixels = 0;
    rk::Rect2 box{};
};
inline Diff diff(const SDL_Surface* a, const SDL_Surface* b) {
    Diff d;
    if (!a || !b || a->w != b->w || a->h != b->h) return d;
    int x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            if (samePixel(a, b, x, y)) continue;
            ++d.pixels;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (d.pixels > 0) d.box = rk::Rect2(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    return d;
}

// What `item` and its children add to the picture: the tree drawn with it and without it.
inline Diff drawnBy(rk::Display& display, rk::SceneTree& tree, rk::CanvasItem& item, const std::string& file) {
    SDL_Surface* with = draw(display, tree, file);
    const bool shown = item.visible();
    item.hide();
    SDL_Surface* without = draw(display, tree);
    item.setVisible(shown);
    const Diff d = diff(with, without);
    SDL_FreeSurface(with);
    SDL_FreeSurface(without);
    return d;
}

// Changed pixels that lie in none of `allowed`, and their bounding box.
inline Diff changedOutside(const SDL_Surface* a, const SDL_Surface* b, std::initializer_list<rk::Rect2> allowed) {
    Diff d;
    if (!a || !b) return {-1, {}};
    int x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            if (samePixel(a, b, x, y)) continue;
            const rk::Vec2 p{x + 0.5, y + 0.5};
            if (std::any_of(allowed.begin(), allowed.end(), [&](const rk::Rect2& r) { return r.contains(p); })) continue;
            ++d.pixels;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (d.pixels > 0) d.box = rk::Rect2(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    return d;
}

inline std::string rectText(const rk::Rect2& r) {
    return "(" + std::to_string(static_cast<int>(r.position.x)) + "," + std::to_string(static_cast<int>(r.position.y)) +
           " " + std::to_string(static_cast<int>(r.size.x)) + "x" + std::to_string(static_cast<int>(r.size.y)) + ")";
}

// Pixels brighter than mid-grey in every channel inside `r`: drawn text on a dark ground.
inline int lightPixels(const SDL_Surface* s, const rk::Rect2& r) {
    if (!s) return -1;
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.position.y)); y < std::min(s->h, static_cast<int>(r.end().y)); ++y) {
        for (int x = std::max(0, static_cast<int>(r.position.x)); x < std::min(s->w, static_cast<int>(r.end().x)); ++x) {
            const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            n += p[0] > 170 && p[1] > 170 && p[2] > 170;
        }
    }
    return n;
}

// A rectangle in `node`'s own space, on the screen as the renderer draws it.
inline rk::Rect2 screenRect(const rk::Node& node, const rk::Rect2& local) {
    const rk::Transform2D t = rk::screenTransformOf(&node);
    rk::Rect2 r(t.xform(local.position), {});
    r = r.expandedTo(t.xform({local.end().x, local.position.y}));
    r = r.expandedTo(t.xform(local.end()));
    return r.expandedTo(t.xform({local.position.x, local.end().y}));
}
inline rk::Rect2 spriteRect(const rk::Sprite& s) { return screenRect(s, s.rect()); }

inline bool inside(const rk::Rect2& inner, const rk::Rect2& outer) {
    return inner.position.x >= outer.position.x - 0.5 && inner.position.y >= outer.position.y - 0.5 &&
           inner.end().x <= outer.end().x + 0.5 && inner.end().y <= outer.end().y + 0.5;
}

}  // namespace game::pictures
