// Canvas: the drawing API of canvas items. Items draw in their local space; the renderer sets transform and tint.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

namespace rk {

enum class FontFace : std::uint8_t { Sans, Mono };
enum class TextAlign : std::uint8_t { Left, Center, Right };

struct TextStyle {
    FontFace face = FontFace::Sans;
    int size = 16;  // pixel size, clamped to [4, 256]
    Color color = Color::white();
    TextAlign align = TextAlign::Left;
};

// Longest text drawn or measured, in bytes; longer text is cut (text can come from other players).
constexpr std::size_t kMaxTextBytes = 4096;

// Text metrics, the same with or without a window: lines split at '\n', each line `lineHeight` apart.
Vec2 measureText(std::string_view text, FontFace face, int size);
double lineHeight(FontFace face, int size);

enum class BlendMode : std::uint8_t { Mix, Add };

// A vertex as the back ends take it (same layout as SDL_Vertex): position in output pixels, 8-bit colour,
// normalised texture coordinates.
struct CanvasVertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

// Receives the canvas's batches: triangles sharing one texture (or none) and one blend mode.
class CanvasSink {
public:
    virtual ~CanvasSink() = default;
    virtual void drawTriangles(const Texture* texture, BlendMode blend, std::span<const CanvasVertex> vertices,
                               std::span<const int> indices) = 0;
    // Clip rectangle in output pixels; an empty size turns clipping off.
    virtual void setClip(const Rect2& clip) = 0;
};

// Recorded draw commands in local space; replayed under any transform and tint (custom-draw nodes redraw on
// request and replay the recording otherwise).
class CanvasRecording {
public:
    void clear();
    bool empty() const { return batches_.empty(); }

private:
    friend class Canvas;
    struct Vertex {
        double x, y;
        float u, v;
    };
    struct Batch {
        TextureRef texture;
        Color color;
        BlendMode blend;
        std::uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
};

class Canvas {
public:
    // A canvas without a sink draws nothing (the null back end) but keeps its state.
    explicit Canvas(CanvasSink* sink = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool active() const { return sink_ != nullptr || recording_ != nullptr; }

    // Local-to-output transform and the tint (inherited modulate times self modulate) of the item being drawn.
    const Transform2D& transform() const { return transform_; }
    void setTransform(const Transform2D& t) { transform_ = t; }
    const Color& tint() const { return tint_; }
    void setTint(const Color& c) { tint_ = c; }

    // --- textures ---
    // The whole texture with its top-left at `position`.
    void drawTexture(const Texture& texture, Vec2 position, const Color& modulate = Color::white());
    // The whole texture stretched over `dest`, optionally mirrored.
    void drawTextureRect(const Texture& texture, const Rect2& dest, const Color& modulate = Color::white(),
                         bool flipH = false, bool flipV = false);
    // The part `source` (texture pixels) of the texture stretched over `dest`, optionally mirrored.
    void drawTextureRegion(const Texture& texture, const Rect2& dest, const Rect2& source,
                           const Color& modulate = Color::white(), bool flipH = false, bool flipV = false);

    // --- shapes ---
    void drawRect(const Rect2& rect, const Color& color);
    void drawRectOutline(const Rect2& rect, const Color& color, double width = 1.0);
    void drawLine(Vec2 from, Vec2 to, const Color& color, double width = 1.0);
    // Joined segments through `points`; `closed` joins the last point back to the first.
    void drawPolyline(std::span<const Vec2> points, const Color& color, double width = 1.0, bool closed = false);
    // A filled simple polygon (convex or concave, either winding).
    void drawPolygon(std::span<const Vec2> points, const Color& color);

    // --- text ---
    // Lines split at '\n'; `position` is the block's top-left. Each line is aligned within `width` (0: the width
    // of the widest line).
    void drawText(std::string_view text, Vec2 position, const TextStyle& style, double width = 0.0);
    Vec2 measureText(std::string_view text, FontFace face, int size) const { return rk::measureText(text, face, size); }

    // --- back-end and renderer use ---
    // Sends pending triangles to the sink.
    void flush();
    // Clip in output pixels (empty size: none).
    void setClip(const Rect2& clip);
    // Commands go to `recording` in local space instead of the sink until stopped.
    void beginRecording(CanvasRecording* recording);
    void endRecording();
    // Replays `recording` under the current transform and tint.
    void replay(const CanvasRecording& recording);
    // Output-space rectangle outside which quads are skipped (empty size: no culling).
    void setCullRect(const Rect2& rect) { cull_ = rect; }
    void setSink(CanvasSink* sink);
    // Triangles emitted since the counter was last reset (tests and benchmarks).
    std::uint64_t triangleCount() const { return triangles_; }
    void resetTriangleCount() { triangles_ = 0; }

private:
    using LocalVertex = CanvasRecording::Vertex;
    void emit(const Texture* texture, std::span<const LocalVertex> vertices,
              std::span<const int> indices, const Color& color, BlendMode blend = BlendMode::Mix);
    void output(const Texture* texture, std::span<const LocalVertex> vertices, std::span<const int> indices,
                const Color& color, BlendMode blend);
    void pushBatch(const Texture* texture, BlendMode blend, std::span<const LocalVertex> vertices,
                   std::span<const int> indices, const Color& clamped);
    void quad(const Texture* texture, const Rect2& dest, float u0, float v0, float u1,
              float v1, const Color& color);
    void strokeSegments(std::span<const Vec2> points, bool closed, const Color& color, double width);

    CanvasSink* sink_ = nullptr;
    CanvasRecording* recording_ = nullptr;
    Transform2D transform_{};
    Color tint_{};
    Rect2 cull_{};

    const Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Mix;
    std::vector<CanvasVertex> vertices_;
    std::vector<int> indices_;
    std::vector<LocalVertex> scratch_;
    std::vector<int> scratchIndices_;
    std::vector<int> earWork_;
    std::string textLine_;
    std::uint64_t triangles_ = 0;
};

}  // namespace rk
