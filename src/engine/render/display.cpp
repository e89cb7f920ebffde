// Display back ends: an SDL2 window with a letterboxed logical size, an offscreen software surface, and null.
#include "engine/render/display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/render/text.h"

namespace rk {

// Sends canvas batches to an SDL renderer; owns the device textures it makes.
class Display::SdlSink final : public CanvasSink {
public:
    // `smooth`: scaled pictures are filtered (a window); off for offscreen pictures, which tests read exactly.
    SdlSink(SDL_Renderer* r, bool smooth) : renderer_(r), smooth_(smooth) {
        // The returned id marks the texture slots this sink fills. release() receives `this` back
        // as its untyped first argument.
        owner_ = registerDeviceOwner(this, &SdlSink::release);
    }
    ~SdlSink() override {
        // release() dereferences `this`, so the registration has to end before the object does.
        // The textures left in made_ are destroyed here, which needs the renderer to be still
        // alive.
        unregisterDeviceOwner(owner_);
        for (SDL_Texture* t : made_) SDL_DestroyTexture(t);
    }

    void drawTriangles(const Texture* texture, BlendMode blend, std::span<const CanvasVertex> v,
                       std::span<const int> idx) override {
        // The calls below take the address of v[0], so an empty batch must not get past this
        // point.
        if (v.empty() || idx.empty()) return;
        const SDL_BlendMode mode = blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_Texture* tex = nullptr;
        if (texture) {
            tex = deviceTexture(*texture);
            // Without a device texture the batch is dropped, since a null texture would draw it as
            // plain coloured triangles.
            if (!tex) return;
            // SDL takes the blend mode from the texture when there is one and from the renderer's
            // draw state otherwise, so each branch sets its own. It is set per batch because one
            // texture can be drawn with both modes.
            SDL_SetTextureBlendMode(tex, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        constexpr int stride = sizeof(CanvasVertex);
        // Position, colour and texture coordinates are read from the same interleaved array, each
        // starting at its own field and stepping by one whole vertex. This relies on r, g, b, a
        // being four adjacent bytes in SDL_Color's order.
        SDL_RenderGeometryRaw(renderer_, tex, &v[0].x, stride, reinterpret_cast<const SDL_Color*>(&v[0].r), stride,
                              &v[0].u, stride, static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()),
                              sizeof(int));
    }

    void setClip(const Rect2& clip) override {
        if (clip.size.x <= 0.0 || clip.size.y <= 0.0) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        SDL_Rect r{static_cast<int>(std::floor(clip.position.x)), static_cast<int>(std::floor(clip.position.y)),
                   static_cast<int>(std::ceil(clip.size.x)), static_cast<int>(std::ceil(clip.size.y))};
        SDL_RenderSetClipRect(renderer_, &r);
    }

private:
    static void release(void* self, void* handle) {
        auto* s = static_cast<SdlSink*>(self);
        auto* t = static_cast<SDL_Texture*>(handle);
        // Erasing from made_ first makes sure a handle is destroyed once at most: one that this
        // sink does not hold is ignored, and the destructor no longer sees one released here.
        if (s->made_.erase(t)) SDL_DestroyTexture(t);
    }

    // Gives the texture's device copy, making it on first use and keeping it in the texture's own
    // slot. A failure is stored as well, so a picture that cannot be uploaded is tried and logged
    // once, not on every draw.
    SDL_Texture* deviceTexture(const Texture& texture) {
        Texture::DeviceSlot& slot = texture.deviceSlot();
        if (slot.owner == owner_ && (slot.handle || slot.failed)) return static_cast<SDL_Texture*>(slot.handle);
        SDL_Surface* s = texture.surface();
        SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
        // A handle made by another live owner stays with that owner until it closes.
        slot.owner = owner_;
        slot.handle = t;
        slot.failed = t == nullptr;
        if (!t) {
            logError("Cannot make a device texture for " + texture.name() + ": " + SDL_GetError());
            return nullptr;
        }
        if (smooth_) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        // made_ is the owning record; the slot only points at the texture.
        made_.insert(t);
        return t;
    }

    SDL_Renderer* renderer_;
    bool smooth_;
    std::uint32_t owner_ = 0;
    std::unordered_set<SDL_Texture*> made_;
};

// Fits the logical screen into a window with its shape kept and the rest split into bars. A
// 1000x1000 window with 1334x750 gives scale 0.7496, height floor(562.2) = 562 and a top bar of
// (1000 - 562) / 2 = 219. A 2000x750 window gives scale 1, width 1334 and a left bar of 333.
Letterbox computeLetterbox(int w, int h, int lw, int lh) {
    // The same steps (and float rounding) as SDL's logical-size update.
    Letterbox out;
    // A size of zero or less would divide by zero below; the result then keeps its default scale
    // of 1.
    if (w <= 0 || h <= 0 || lw <= 0 || lh <= 0) return out;
    const float want = static_cast<float>(lw) / static_cast<float>(lh);
    const float real = static_cast<float>(w) / static_cast<float>(h);
    float scale;
    // Nearly equal shapes use the whole window, so rounding cannot leave a thin bar.
    if (std::fabs(want - real) < 0.0001f) {
        scale = static_cast<float>(w) / static_cast<float>(lw);
        out.viewport = Rect2(0, 0, w, h);
    } else if (want > real) {
        scale = static_cast<float>(w) / static_cast<float>(lw);
        const int vh = static_cast<int>(std::floor(lh * scale));
        // The halving is in integers: when the spare height is odd, the extra pixel goes to the
        // bottom bar.
        out.viewport = Rect2(0, (h - vh) / 2, w, vh);
    } else {
        scale = static_cast<float>(h) / static_cast<float>(lh);
        const int vw = static_cast<int>(std::floor(lw * scale));
        out.viewport = Rect2((w - vw) / 2, 0, vw, h);
    }
    out.scale = scale;
    return out;
}

// The result is never null. A back end that fails to open becomes the null one, so callers that
// need a picture must check isNull() or hasWindow(). Asking for the null back end skips both opens
// and logs nothing.
std::unique_ptr<Display> Display::create(const DisplayConfig& config) {
    std::unique_ptr<Display> d(new Display(config));
    bool ok = true;
    if (config.backend == DisplayBackend::Sdl) ok = d->openSdl(config);
    else if (config.backend == DisplayBackend::Offscreen) ok = d->openOffscreen(config);
    if (!ok) {
        // A failed open can leave video started, or a window or surface without a renderer;
        // close() releases whichever of them exist.
        d->close();
        d->backend_ = DisplayBackend::Null;
        logLine("Drawing with the null display");
    }
    return d;
}

Display::Display(const DisplayConfig& config)
    : fullscreen_(config.fullscreen), nullWidth_(config.width), nullHeight_(config.height) {}

Display::~Display() { close(); }

// Releases everything in reverse order of making. Each handle is nulled or its flag cleared, so a
// second call, such as the destructor's after a failed open, does nothing more.
void Display::close() {
    // The canvas holds a plain pointer to the sink, so it lets go first. The sink follows before
    // the renderer, because SDL_DestroyRenderer also frees the renderer's textures and the sink
    // would then destroy them twice.
    canvas_.setSink(nullptr);
    sink_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (target_) SDL_FreeSurface(target_);
    target_ = nullptr;
    if (videoInited_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInited_ = false;
}

bool Display::openSdl(const DisplayConfig& config) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logLine(std::string("No video: ") + SDL_GetError());
        return false;
    }
    // Set at once, so that close() shuts video down even when a later step fails.
    videoInited_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(config.width, 1), std::max(config.height, 1), flags);
    if (!window_) {
        logLine(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    Uint32 rflags = config.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (config.vsync && !config.softwareRenderer) rflags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    // A machine without acceleration still gets a window, drawn in software.
    if (!renderer_ && !config.softwareRenderer) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        logLine(std::string("Cannot make a renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // Vsync is read back from the renderer actually made, as the request may not have been met.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_RenderSetLogicalSize(renderer_, kDesignWidth, kDesignHeight);
    backend_ = DisplayBackend::Sdl;
    sink_ = std::make_unique<SdlSink>(renderer_, !config.softwareRenderer);
    canvas_.setSink(sink_.get());
    return true;
}

// Also called by setWindowSize() to rebuild at a new size. It reads only the width and height of
// `config`, and leaves what it made to close() on failure.
bool Display::openOffscreen(const DisplayConfig& config) {
    target_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(config.width, 1), std::max(config.height, 1), 32,
                                             SDL_PIXELFORMAT_RGBA32);
    if (!target_) {
        logLine(std::string("Cannot make an offscreen surface: ") + SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    if (!renderer_) {
        logLine(std::string("Cannot make a software renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RenderSetLogicalSize(renderer_, kDesignWidth, kDesignHeight);
    backend_ = DisplayBackend::Offscreen;
    sink_ = std::make_unique<SdlSink>(renderer_, false);
    canvas_.setSink(sink_.get());
    return true;
}

int Display::windowWidth() const {
    int w = nullWidth_, h = nullHeight_;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Display::windowHeight() const {
    int w = nullWidth_, h = nullHeight_;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Display::setWindowSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
        onWindowResized();
    } else if (backend_ == DisplayBackend::Offscreen) {
        // The software renderer is bound to its surface: make both again.
        canvas_.setSink(nullptr);
        // The sink's textures belong to the old renderer, so it goes before the renderer, and the
        // renderer before the surface it draws into.
        sink_.reset();
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_FreeSurface(target_);
        target_ = nullptr;
        DisplayConfig c;
        c.width = width;
        c.height = height;
        if (!openOffscreen(c)) {
            close();
            // backend_ still says Offscreen from the earlier open, so the fallback has to be set
            // by hand.
            backend_ = DisplayBackend::Null;
        }
    }
    // Kept for every back end, so a display without a renderer reports the latest size.
    nullWidth_ = width;
    nullHeight_ = height;
}

bool Display::isFullscreen() const {
    if (window_) return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    return fullscreen_;
}

void Display::setFullscreen(bool on) {
    if (window_) {
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            logLine(std::string("Cannot change fullscreen: ") + SDL_GetError());
            // fullscreen_ keeps its old value when the change fails.
            return;
        }
        onWindowResized();
    }
    fullscreen_ = on;
}

void Display::onWindowResized() {
    // Setting the logical size again makes SDL work out its viewport and scale for the new output
    // size.
    if (renderer_) SDL_RenderSetLogicalSize(renderer_, kDesignWidth, kDesignHeight);
}

// Takes off the bar, then the scale. In a 1000x1000 window (500, 500) becomes about (667, 374.9).
// A point on a bar lands outside the design screen: (500, 0) gives y of about -292.
Vec2 Display::windowToDesign(Vec2 p) const {
    const Letterbox lb = letterbox();
    if (lb.scale <= 0.0) return p;
    return (p - lb.viewport.position) / lb.scale;
}

void Display::beginFrame(const Color& clear) {
    if (!renderer_) return;
    canvas_.setTransform({});
    canvas_.setTint(Color::white());
    // A clip left by the last frame would cut the fill below.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // SDL_RenderClear ignores the viewport, so this blackens the bars too; the fill after it is in
    // design pixels and covers only the design screen.
    SDL_RenderClear(renderer_);
    auto byte = [](double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, byte(clear.r), byte(clear.g), byte(clear.b), 255);
    SDL_Rect design{0, 0, kDesignWidth, kDesignHeight};
    SDL_RenderFillRect(renderer_, &design);
}

void Display::endFrame() {
    // Counted before the renderer check, so frames pass with the null back end as well.
    ++framesPresented_;
    endTextFrame();
    if (!renderer_) return;
    canvas_.flush();
    // The shot is taken before presenting, because the back buffer's contents are not reliable
    // afterwards. The request is cleared even if saving fails, so it is tried once.
    if (!pendingShot_.empty()) {
        saveScreenshot(pendingShot_);
        pendingShot_.clear();
    }
    SDL_RenderPresent(renderer_);
}

SDL_Surface* Display::readPixels() {
    if (!renderer_) return nullptr;
    // Triangles may wait in the canvas and then in SDL's own queue; both must be emptied before
    // the surface's memory is read directly.
    canvas_.flush();
    SDL_RenderFlush(renderer_);
    if (target_) return SDL_ConvertSurfaceFormat(target_, SDL_PIXELFORMAT_RGBA32, 0);
    const Letterbox lb = letterbox();
    const int w = static_cast<int>(lb.viewport.size.x), h = static_cast<int>(lb.viewport.size.y);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // A null rectangle reads the current viewport, so the buffer is sized from the letterbox,
    // which has to match SDL's to the pixel.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        logLine(std::string("Cannot read the frame: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Display::saveScreenshot(const std::filesystem::path& file) {
    SDL_Surface* s = readPixels();
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok) logLine("Cannot write screenshot " + file.string() + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// One request is held at a time: a later one before endFrame() replaces it, and an empty path
// means none.
void Display::requestScreenshot(const std::filesystem::path& file) { pendingShot_ = file; }

}  // namespace rk
