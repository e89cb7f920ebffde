// Display: the video back end chosen at start (an SDL2 window, an offscreen software surface, or null).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/canvas.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace rk {

// The design screen: every screen-space position is in these pixels, centre (667, 375).
constexpr int kDesignWidth = 1334;
constexpr int kDesignHeight = 750;
constexpr Vec2 kDesignSize{kDesignWidth, kDesignHeight};

enum class DisplayBackend : std::uint8_t {
    Sdl,        // a real window (SDL video subsystem)
    Offscreen,  // SDL's software renderer into a surface; no window, no video subsystem (picture tests)
    Null,       // no window, nothing drawn; time still passes
};

struct DisplayConfig {
    DisplayBackend backend = DisplayBackend::Sdl;
    std::string title = "Rackavale";
    int width = kDesignWidth;  // window (or surface) size in real pixels
    int height = kDesignHeight;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    // Use SDL's software renderer even with a window (bit-identical pictures).
    bool softwareRenderer = false;
};

// Where the design screen lands in a window: SDL_RenderSetLogicalSize's letterboxing, computed the same way.
struct Letterbox {
    Rect2 viewport;     // in window pixels
    double scale = 1.0;  // window pixels per design pixel
};
Letterbox computeLetterbox(int windowWidth, int windowHeight, int logicalWidth = kDesignWidth,
                           int logicalHeight = kDesignHeight);

// An Object, so that handlers of window events can belong to it.
class Display : public Object {
public:
    // Opens the back end. When a window or renderer cannot be made, logs a console line and falls back to null.
    static std::unique_ptr<Display> create(const DisplayConfig& config = {});
    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    DisplayBackend backend() const { return backend_; }
    bool isNull() const { return backend_ == DisplayBackend::Null; }
    bool hasWindow() const { return window_ != nullptr; }

    // Real output size in pixels (the window's drawable size, the surface's, or the configured size when null).
    int windowWidth() const;
    int windowHeight() const;
    // Resizes the window (or the offscreen surface); the design screen is letterboxed into the new size.
    void setWindowSize(int width, int height);
    bool isFullscreen() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }
    bool vsync() const { return vsync_; }

    Letterbox letterbox() const { return computeLetterbox(windowWidth(), windowHeight()); }
    // Window pixels to design pixels (for pointers read in window pixels).
    Vec2 windowToDesign(Vec2 windowPixel) const;

    // Frame: clear to `clear` (letterbox bars stay black), draw through canvas(), then present.
    void beginFrame(const Color& clear = Color::black());
    Canvas& canvas() { return canvas_; }
    void endFrame();
    std::uint64_t framesPresented() const { return framesPresented_; }

    // The frame being drawn (call before endFrame) as a PNG via IMG_SavePNG: the whole surface offscreen, the
    // letterboxed design area of a window. False with the null back end or on failure.
    bool saveScreenshot(const std::filesystem::path& file);
    // Saves the next frame at its endFrame, before it is presented.
    void requestScreenshot(const std::filesystem::path& file);
    // A copy of the frame being drawn as an RGBA32 surface (free it with SDL_FreeSurface); null when null.
    SDL_Surface* readPixels();

    // Back-end handles for other engine modules (input reads window events); null when absent.
    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    // Called on window resize events so the letterbox follows.
    void onWindowResized();

private:
    class SdlSink;
    explicit Display(const DisplayConfig& config);
    bool openSdl(const DisplayConfig& config);
    bool openOffscreen(const DisplayConfig& config);
    void close();

    DisplayBackend backend_ = DisplayBackend::Null;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // offscreen surface
    bool videoInited_ = false;
    bool fullscreen_ = false;
    bool vsync_ = false;
    int nullWidth_ = kDesignWidth;
    int nullHeight_ = kDesignHeight;
    std::unique_ptr<SdlSink> sink_;
    Canvas canvas_;
    std::uint64_t framesPresented_ = 0;
    std::filesystem::path pendingShot_;
};

}  // namespace rk
