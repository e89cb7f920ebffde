// Canvas: turns drawing calls into batched triangles; tints above 1 become additive passes.
#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/text.h"

namespace rk {
namespace {

// Batches are flushed at this size so buffers stay bounded.
constexpr std::size_t kMaxBatchVertices = 16384;
// Brightening above 8x adds nothing visible on 8-bit pixels but costs a pass each.
constexpr int kMaxBrightenPasses = 8;

inline std::uint8_t toByte(double v) {
    if (!(v > 0.0)) return 0;  // also NaN
    if (v >= 1.0) return 255;
    // Adding 0.5 rounds to nearest, so 0.5 gives 128.
    return static_cast<std::uint8_t>(v * 255.0 + 0.5);
}
// NaN fails both comparisons and becomes 0.
inline double clamp01(double v) { return v > 1.0 ? 1.0 : (v > 0.0 ? v : 0.0); }

// Two triangles sharing the diagonal from corner 0 to corner 2; corners must be given in order
// around the quad.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

double signedArea(std::span<const Vec2> p) {
    double a = 0.0;
    // Shoelace sum, with j trailing i by one and starting at the last point so the closing edge
    // counts. The sign gives the winding, which drawPolygon() needs to tell ears from reflex
    // corners.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].cross(p[i]);
    return a * 0.5;
}

bool isConvex(std::span<const Vec2> p) {
    int sign = 0;
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        double z = (b - a).cross(c - b);
        // Nearly straight corners and repeated points have no usable turn direction, so they do
        // not decide the result.
        if (std::abs(z) < 1e-12) continue;
        int s = z > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

bool pointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    // The point is outside when it lies on different sides of two edges. Zero counts as neither
    // side, so a point on an edge is inside, and the test works for both windings.
    return !(neg && pos);
}

}  // namespace

void CanvasRecording::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

Canvas::Canvas(CanvasSink* sink) : sink_(sink) {
    // Room for 256 quads at four vertices and six indices each.
    vertices_.reserve(1024);
    indices_.reserve(1536);
}

// Pending triangles are not sent here; they reach the sink only if flush() ran before.
Canvas::~Canvas() = default;

void Canvas::setSink(CanvasSink* sink) {
    // What was batched so far belongs to the old sink, so it is sent before the switch.
    flush();
    sink_ = sink;
}

void Canvas::flush() {
    if (sink_ && !indices_.empty()) {
        sink_->drawTriangles(batchTexture_, batchBlend_, vertices_, indices_);
    }
    // The buffers are emptied even without a sink, which drops their triangles. The batch texture
    // and blend stay set, so later pushes with the same pair go on filling the batch.
    vertices_.clear();
    indices_.clear();
}

void Canvas::setClip(const Rect2& clip) {
    // Triangles already batched were drawn under the old clip and must go out before it changes.
    flush();
    if (sink_) sink_->setClip(clip);
}

void Canvas::beginRecording(CanvasRecording* recording) {
    recording_ = recording;
    if (recording_) recording_->clear();
}

void Canvas::endRecording() { recording_ = nullptr; }

void Canvas::replay(const CanvasRecording& rec) {
    // Recorded vertices are in local space and untinted, so the transform and tint in force now
    // apply, and one recording can be drawn in several places. Going to output() rather than
    // emit() means a replay is drawn even while another recording is open.
    if (!sink_) return;
    for (const auto& b : rec.batches_) {
        output(b.texture.get(), std::span(rec.vertices_).subspan(b.firstVertex, b.vertexCount),
               std::span(rec.indices_).subspan(b.firstIndex, b.indexCount), b.color, b.blend);
    }
}

void Canvas::emit(const Texture* texture, std::span<const LocalVertex> vertices, std::span<const int> indices,
                  const Color& color, BlendMode blend) {
    if (recording_) {
        auto& r = *recording_;
        CanvasRecording::Batch b;
        // The recording shares ownership of the texture, so it can be replayed after the caller
        // has let go of it.
        if (texture) b.texture = texture->shared_from_this();
        b.color = color;
        b.blend = blend;
        // The offsets are taken before the insertions below, while the sizes still mark where this
        // batch begins.
        b.firstVertex = static_cast<std::uint32_t>(r.vertices_.size());
        b.vertexCount = static_cast<std::uint32_t>(vertices.size());
        b.firstIndex = static_cast<std::uint32_t>(r.indices_.size());
        b.indexCount = static_cast<std::uint32_t>(indices.size());
        r.vertices_.insert(r.vertices_.end(), vertices.begin(), vertices.end());
        // Indices stay relative to the batch's own first vertex; pushBatch() rebases them at
        // replay.
        r.indices_.insert(r.indices_.end(), indices.begin(), indices.end());
        r.batches_.push_back(std::move(b));
        return;
    }
    if (sink_) output(texture, vertices, indices, color, blend);
}

void Canvas::output(const Texture* texture, std::span<const LocalVertex> vertices, std::span<const int> indices,
                    const Color& color, BlendMode blend) {
    const Color c = color * tint_;
    // Written this way round so that a NaN alpha is skipped along with zero and negative ones.
    if (!(c.a > 0.0)) return;
    // An alpha above 1 turns partly transparent pixels opaque until their product with it falls below 1.
    if (texture && c.a > 1.0) texture = &texture->alphaBoosted(c.a);
    const Color base{clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
    pushBatch(texture, blend, vertices, indices, base);
    // A flat colour above 1 is just full intensity; a texture is brightened by adding the excess on top.
    if (!texture) return;
    // For a tinted colour of (2.5, 1, 0.5) the base pass draws (1, 1, 0.5) and the excess is (1.5,
    // 0, 0). That takes two additive passes of 0.75 red each, which sum to 2.5.
    const double er = std::max(0.0, c.r - 1.0), eg = std::max(0.0, c.g - 1.0), eb = std::max(0.0, c.b - 1.0);
    const double excess = std::max({er, eg, eb});
    // Less than half a byte step would round to 0 in toByte() and add a pass with no effect.
    if (excess < 0.5 / 255.0) return;
    // The small subtraction keeps an excess of 1 with rounding noise at one pass instead of two.
    // At the pass limit the share per pass can exceed 1 and is clamped.
    const int passes = std::min(kMaxBrightenPasses, static_cast<int>(std::ceil(excess - 1e-9)));
    const Color add{clamp01(er / passes), clamp01(eg / passes), clamp01(eb / passes), base.a};
    for (int i = 0; i < passes; ++i) pushBatch(texture, BlendMode::Add, vertices, indices, add);
}

void Canvas::pushBatch(const Texture* texture, BlendMode blend, std::span<const LocalVertex> vertices,
                       std::span<const int> indices, const Color& col) {
    // A batch holds one texture and blend, and triangles keep their call order because any change
    // flushes first. A single push above the limit is not split; it goes whole into an empty
    // batch.
    if (texture != batchTexture_ || blend != batchBlend_ || vertices_.size() + vertices.size() > kMaxBatchVertices) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    // After one quad the base is 4, so the next quad's indices become 4, 5, 6, 4, 6, 7.
    const int baseIndex = static_cast<int>(vertices_.size());
    const std::uint8_t r = toByte(col.r), g = toByte(col.g), b = toByte(col.b), a = toByte(col.a);
    const Transform2D& t = transform_;
    for (const auto& v : vertices) {
        // Vertices are transformed here, not by the sink, so draws under different transforms can
        // share a batch.
        Vec2 p = t.xform({v.x, v.y});
        vertices_.push_back({static_cast<float>(p.x), static_cast<float>(p.y), r, g, b, a, v.u, v.v});
    }
    for (int i : indices) indices_.push_back(baseIndex + i);
    // Counts what was pushed, so each brightening pass adds its triangles again.
    triangles_ += indices.size() / 3;
}

void Canvas::quad(const Texture* texture, const Rect2& d, float u0, float v0, float u1, float v1,
                  const Color& color) {
    const LocalVertex v[4] = {
        {d.position.x, d.position.y, u0, v0},
        {d.position.x + d.size.x, d.position.y, u1, v0},
        {d.position.x + d.size.x, d.position.y + d.size.y, u1, v1},
        {d.position.x, d.position.y + d.size.y, u0, v1},
    };
    // A recording is never culled, since the transform at replay may differ from the present one.
    // An empty cull rectangle turns culling off.
    if (!recording_ && cull_.size.x > 0.0 && cull_.size.y > 0.0) {
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (const auto& lv : v) {
            Vec2 p = transform_.xform({lv.x, lv.y});
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const Vec2 e = cull_.end();
        // The test uses the bounding box of the transformed corners, so a rotated quad may be kept
        // though it misses the area, but none that meets it is dropped. Touching an edge counts as
        // meeting.
        if (maxX < cull_.position.x || maxY < cull_.position.y || minX > e.x || minY > e.y) return;
    }
    emit(texture, v, kQuadIndices, color);
}

void Canvas::drawTexture(const Texture& texture, Vec2 position, const Color& modulate) {
    if (!active()) return;
    quad(&texture, Rect2(position, texture.size()), 0.f, 0.f, 1.f, 1.f, modulate);
}

void Canvas::drawTextureRect(const Texture& texture, const Rect2& dest, const Color& modulate, bool flipH,
                             bool flipV) {
    if (!active()) return;
    // Flipping swaps the texture coordinates and leaves the destination rectangle where it is.
    const float u0 = flipH ? 1.f : 0.f, v0 = flipV ? 1.f : 0.f, u1 = flipH ? 0.f : 1.f, v1 = flipV ? 0.f : 1.f;
    if (const Texture::UprightLabel* up = texture.uprightLabel()) {
        // The picture's axes on the output; a label read along them would show mirrored or upside down.
        Vec2 ax = transform_.basisXform({flipH ? -1.0 : 1.0, 0.0});
        Vec2 ay = transform_.basisXform({0.0, flipV ? -1.0 : 1.0});
        // A negative determinant means the axes are mirrored: flipH under the identity gives ax
        // (-1, 0) and ay (0, 1), hence -1.
        const bool mirrored = ax.x * ay.y - ax.y * ay.x < 0;
        if (mirrored || ax.x < -1e-9) {
            // The bare picture keeps its flips and is drawn first, so the label lands on top.
            quad(up->bare.get(), dest, u0, v0, u1, v1, modulate);
            if (mirrored) {
                // One axis is reversed to undo the mirroring, chosen so that ax ends up pointing
                // right: flipH alone restores ax, flipV alone restores ay.
                if (ax.x < 0) ax = -ax;
                else ay = -ay;
            }
            // Reached with ax still pointing left only when nothing was mirrored, as after both
            // flips; reversing both axes is a half turn. The tolerance keeps rounding noise at a
            // quarter turn from triggering it.
            if (ax.x < -1e-9) {
                ax = -ax;
                ay = -ay;
            }
            // The label turns about the picture's centre, which stays where the picture's draw put it.
            const Vec2 c = dest.center();
            const Transform2D saved = transform_;
            // The origin is solved so that the new axes map c to the same output point as the
            // saved transform did.
            transform_ = {ax, ay, saved.xform(c) - (ax * c.x + ay * c.y)};
            quad(up->label.get(), dest, 0.f, 0.f, 1.f, 1.f, modulate);
            transform_ = saved;
            return;
        }
    }
    quad(&texture, dest, u0, v0, u1, v1, modulate);
}

void Canvas::drawTextureRegion(const Texture& texture, const Rect2& dest, const Rect2& source,
                               const Color& modulate, bool flipH, bool flipV) {
    if (!active()) return;
    const double w = texture.width(), h = texture.height();
    // Pixels become fractions of the texture: a region from x 32 to 64 in a texture 128 wide runs
    // from 0.25 to 0.5.
    float u0 = static_cast<float>(source.position.x / w), u1 = static_cast<float>(source.end().x / w);
    float v0 = static_cast<float>(source.position.y / h), v1 = static_cast<float>(source.end().y / h);
    if (flipH) std::swap(u0, u1);
    if (flipV) std::swap(v0, v1);
    quad(&texture, dest, u0, v0, u1, v1, modulate);
}

void Canvas::drawRect(const Rect2& rect, const Color& color) {
    if (!active()) return;
    // Without a texture the coordinates do not matter, and output() adds no brightening passes.
    quad(nullptr, rect, 0.f, 0.f, 0.f, 0.f, color);
}

void Canvas::drawRectOutline(const Rect2& rect, const Color& color, double width) {
    if (!active()) return;
    const Vec2 p = rect.position, e = rect.end();
    const Vec2 pts[4] = {p, {e.x, p.y}, e, {p.x, e.y}};
    // The stroke is centred on the edge, so a width of 4 reaches 2 units outside the rectangle.
    strokeSegments(pts, true, color, width);
}

void Canvas::drawLine(Vec2 from, Vec2 to, const Color& color, double width) {
    if (!active()) return;
    const Vec2 pts[2] = {from, to};
    strokeSegments(pts, false, color, width);
}

void Canvas::drawPolyline(std::span<const Vec2> points, const Color& color, double width, bool closed) {
    if (!active() || points.size() < 2) return;
    // Closing needs three points; with two, the closing segment would run back over the first.
    strokeSegments(points, closed && points.size() > 2, color, width);
}

void Canvas::strokeSegments(std::span<const Vec2> pts, bool closed, const Color& color, double width) {
    const double hw = std::max(width, 0.0) * 0.5;
    if (hw <= 0.0) return;
    const std::size_t n = pts.size();
    scratch_.clear();
    scratchIndices_.clear();
    // Two vertices per point, offset along the mitred normal; the mitre is limited so spikes stay short.
    auto segNormal = [&](std::size_t a, std::size_t b) {
        Vec2 d = (pts[b] - pts[a]).normalized();
        return Vec2{-d.y, d.x};
    };
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 nPrev, nNext;
        // An open line's end points have one neighbour and take that segment's normal, which gives
        // a square end. A closed line wraps round at both ends.
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        if (hasPrev) nPrev = segNormal((i + n - 1) % n, i);
        if (hasNext) nNext = segNormal(i, (i + 1) % n);
        Vec2 m = hasPrev && hasNext ? (nPrev + nNext) : (hasPrev ? nPrev : nNext);
        double ml = m.length();
        Vec2 off;
        // Where the line doubles back on itself the two normals cancel and give no mitre
        // direction, so one segment's normal is used.
        if (ml < 1e-9) {
            off = (hasNext ? nNext : nPrev) * hw;
        } else {
            m = m / ml;
            const Vec2 ref = hasNext ? nNext : nPrev;
            // At a right angle with width 4 the offset is 2 / 0.707, about 2.83, which keeps both
            // segments at full width. The floor of 0.5 limits it to twice the half width, reached
            // when the line turns by 120 degrees or more.
            double cosHalf = std::max(m.dot(ref), 0.5);
            off = m * (hw / cosHalf);
        }
        scratch_.push_back({pts[i].x + off.x, pts[i].y + off.y, 0.f, 0.f});
        scratch_.push_back({pts[i].x - off.x, pts[i].y - off.y, 0.f, 0.f});
    }
    const std::size_t segs = closed ? n : n - 1;
    for (std::size_t s = 0; s < segs; ++s) {
        // Point s owns vertices 2s and 2s + 1, one on each side. The modulo joins the last segment
        // of a closed line to the first point's pair.
        int a = static_cast<int>(2 * s), b = static_cast<int>(2 * ((s + 1) % n));
        scratchIndices_.insert(scratchIndices_.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
    emit(nullptr, scratch_, scratchIndices_, color);
}

void Canvas::drawPolygon(std::span<const Vec2> points, const Color& color) {
    if (!active() || points.size() < 3) return;
    const std::size_t n = points.size();
    scratch_.clear();
    scratchIndices_.clear();
    for (const Vec2& p : points) scratch_.push_back({p.x, p.y, 0.f, 0.f});
    if (isConvex(points)) {
        // A convex outline can be fanned from point 0, giving n - 2 triangles.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            scratchIndices_.insert(scratchIndices_.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
        }
    } else {
        // Ear clipping over the remaining vertex ring.
        const bool ccw = signedArea(points) > 0;
        // The ring holds indices into the points, which are also the vertex indices, so clipping a
        // corner never moves a vertex.
        earWork_.clear();
        for (std::size_t i = 0; i < n; ++i) earWork_.push_back(static_cast<int>(i));
        std::size_t guard = 0;
        while (earWork_.size() > 3 && guard < n * n) {
            ++guard;
            const std::size_t m = earWork_.size();
            bool clipped = false;
            for (std::size_t i = 0; i < m; ++i) {
                int ia = earWork_[(i + m - 1) % m], ib = earWork_[i], ic = earWork_[(i + 1) % m];
                Vec2 a = points[ia], b = points[ib], c = points[ic];
                double z = (b - a).cross(c - b);
                // An ear must turn the same way as the whole outline; reflex and straight corners
                // are passed over.
                if (ccw ? z <= 0 : z >= 0) continue;
                bool inside = false;
                for (int k : earWork_) {
                    if (k == ia || k == ib || k == ic) continue;
                    // Another ring point inside the triangle or on its edge means that cutting
                    // here could cover area outside the polygon.
                    if (pointInTriangle(points[k], a, b, c)) {
                        inside = true;
                        break;
                    }
                }
                if (inside) continue;
                scratchIndices_.insert(scratchIndices_.end(), {ia, ib, ic});
                // Only the tip leaves the ring, and the search then restarts on the smaller ring
                // because its neighbours' corners have changed.
                earWork_.erase(earWork_.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (!clipped) break;  // self-intersecting: fan the rest
        }
        // Normally three points are left and this adds the final triangle: a five-point outline
        // gives two ears and this one.
        for (std::size_t i = 1; i + 1 < earWork_.size(); ++i) {
            scratchIndices_.insert(scratchIndices_.end(), {earWork_[0], earWork_[i], earWork_[i + 1]});
        }
    }
    emit(nullptr, scratch_, scratchIndices_, color);
}

void Canvas::drawText(std::string_view text, Vec2 position, const TextStyle& style, double width) {
    if (!active() || text.empty()) return;
    if (text.size() > kMaxTextBytes) text = text.substr(0, kMaxTextBytes);
    const double lh = lineHeight(style.face, style.size);
    // Centre and right alignment need a width to align in; without one the measured width of the
    // whole text is used, so shorter lines align against it.
    if (width <= 0.0 && style.align != TextAlign::Left) width = rk::measureText(text, style.face, style.size).x;
    double y = position.y;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A line without a run draws nothing but still takes up its height below.
        if (const TextureRef& run = glyphRun(line, style.face, style.size)) {
            double x = position.x;
            // Rounded down to keep whole-pixel steps. A run of 61 in a width of 50 gives -6, so an
            // overlong line sticks out on both sides.
            if (style.align == TextAlign::Center) x += std::floor((width - run->width()) * 0.5);
            else if (style.align == TextAlign::Right) x += width - run->width();
            quad(run.get(), Rect2({x, y}, run->size()), 0.f, 0.f, 1.f, 1.f, style.color);
        }
        y += lh;
        // Tested after drawing, so the text behind the last newline is drawn too, and a trailing
        // newline just passes through one empty line.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

}  // namespace rk
