// Small value types shared by the whole engine: vectors, colours, rectangles, 2D transforms.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rk {

// Supplies the plain value types for geometry and colour, passed and returned by value.
// Transform2D and Rect2 are built from Vec2, and all angles are in radians unless a name says
// degrees. With y pointing down, positive rotation is clockwise on screen, and every formula here
// keeps to that. Inputs are not checked or clamped, apart from the zero-length and
// zero-determinant cases handled in normalized() and affineInverse().
constexpr double kPi = 3.14159265358979323846;

inline double degToRad(double d) { return d * (kPi / 180.0); }
inline double radToDeg(double r) { return r * (180.0 / kPi); }

// 2D vector in screen axes: x right, y down, so a positive angle turns clockwise.
struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2() = default;
    constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
    // Multiplies component by component, as needed for a scale with separate x and y factors;
    // dot() gives the scalar product.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(double s) { x *= s; y *= s; return *this; }
    Vec2& operator/=(double s) { x /= s; y /= s; return *this; }
    // Compares exactly, with no tolerance, so results of rounded arithmetic may differ where
    // equality is expected.
    constexpr bool operator==(const Vec2&) const = default;

    constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies clockwise from this vector on screen: right (1, 0) crossed with down
    // (0, 1) gives 1.
    constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
    constexpr double lengthSquared() const { return x * x + y * y; }
    double length() const { return std::sqrt(lengthSquared()); }
    constexpr double distanceSquaredTo(Vec2 o) const { return (o - *this).lengthSquared(); }
    double distanceTo(Vec2 o) const { return (o - *this).length(); }
    // The zero vector normalises to zero.
    Vec2 normalized() const {
        double l = length();
        return l > 0.0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // Angle of the vector in radians, atan2(y, x), from -pi to pi.
    double angle() const { return std::atan2(y, x); }
    double angleDegrees() const { return radToDeg(angle()); }
    // Signed turn from this vector to `o`, from -pi to pi. Neither needs unit length, because both
    // atan2 arguments scale alike.
    double angleTo(Vec2 o) const { return std::atan2(cross(o), dot(o)); }
    double angleToPoint(Vec2 p) const { return (p - *this).angle(); }
    Vec2 rotated(double radians) const {
        double c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // A quarter turn counter-clockwise on screen with the length kept: right (1, 0) becomes up (0,
    // -1).
    constexpr Vec2 tangent() const { return {y, -x}; }
    // t is not clamped, so values outside 0 to 1 extrapolate beyond the two ends.
    Vec2 lerp(Vec2 to, double t) const { return *this + (to - *this) * t; }
    static Vec2 fromAngle(double radians) { return {std::cos(radians), std::sin(radians)}; }
};

inline constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

// RGBA colour with unclamped real components; values above 1 brighten, clamping happens only at the pixel.
struct Color {
    // The default is opaque white, which leaves another colour unchanged when multiplied with it.
    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
    double a = 1.0;

    constexpr Color() = default;
    constexpr Color(double r_, double g_, double b_, double a_ = 1.0) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Scales alpha along with the colour channels; lerp() depends on this to blend all four.
    constexpr Color operator*(double s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;

    Color lerp(const Color& to, double t) const { return *this + (to - *this) * t; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // White with zero alpha, so blending from here to white changes the alpha alone and passes
    // through no grey.
    static constexpr Color transparent() { return {1, 1, 1, 0}; }
    // From 8-bit components.
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }
};

// Position is the top left corner as long as the size is not negative, which the tests below take
// for granted.
struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5; }
    constexpr bool contains(Vec2 p) const {
        // Left and top edges are inside, right and bottom are outside, so a point on the border of
        // two adjoining rectangles belongs to just one.
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    constexpr bool intersects(const Rect2& o) const {
        // Strict comparisons mean that rectangles which merely touch do not intersect.
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // An empty rectangle still counts by its position: merging a default one stretches the result
    // to the origin.
    Rect2 merged(const Rect2& o) const {
        Vec2 lo{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vec2 hi{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {lo, hi - lo};
    }
    // A negative amount shrinks the rectangle about its centre, and the size turns negative once
    // it exceeds half a side.
    Rect2 grown(double by) const { return {position - Vec2{by, by}, size + Vec2{2 * by, 2 * by}}; }
    // A point beyond the right or bottom ends up on that edge, where contains() still answers
    // false.
    Rect2 expandedTo(Vec2 p) const {
        Vec2 lo{std::min(position.x, p.x), std::min(position.y, p.y)};
        Vec2 hi{std::max(end().x, p.x), std::max(end().y, p.y)};
        return {lo, hi - lo};
    }
};

// Affine 2D transform: columns x and y are the basis, origin the translation.
struct Transform2D {
    Vec2 x{1, 0};
    Vec2 y{0, 1};
    Vec2 origin{};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vec2 x_, Vec2 y_, Vec2 o) : x(x_), y(y_), origin(o) {}

    // Scale first, then rotate, then translate.
    static Transform2D make(Vec2 position, double rotation, Vec2 scale) {
        double c = std::cos(rotation), s = std::sin(rotation);
        // Each rotated axis is multiplied by its own factor. A quarter turn with scale (2, 3)
        // gives x = (0, 2) and y = (-3, 0).
        return {Vec2{c, s} * scale.x, Vec2{-s, c} * scale.y, position};
    }

    constexpr Vec2 xform(Vec2 v) const { return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y}; }
    // Leaves out the origin, for directions and offsets that must not be translated.
    constexpr Vec2 basisXform(Vec2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
    constexpr double determinant() const { return x.x * y.y - x.y * y.x; }

    Transform2D affineInverse() const {
        double det = determinant();
        // A transform squashed flat has no inverse; the zero factor then maps every finite point
        // to (0, 0) instead of dividing by zero.
        double idet = det != 0.0 ? 1.0 / det : 0.0;
        Transform2D inv{{y.y * idet, -x.y * idet}, {-y.x * idet, x.x * idet}, {}};
        // Uses the inverted basis, so it must follow it: undoing p = B * v + o gives v = B^-1 * p
        // + B^-1 * (-o).
        inv.origin = inv.basisXform(-origin);
        return inv;
    }
    // Builds the inverse on each call; for many points, take affineInverse() once and use its
    // xform().
    Vec2 xformInv(Vec2 v) const { return affineInverse().xform(v); }

    // this * o: apply o first, then this.
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basisXform(o.x), basisXform(o.y), xform(o.origin)};
    }

    double rotation() const { return std::atan2(x.y, x.x); }
    Vec2 scale() const {
        // A mirror shows only as a negative determinant, and the sign is put on y. Scale (-1, 1)
        // without rotation therefore reads back as (1, -1) with a half turn, which describes the
        // same basis.
        double sign = determinant() < 0 ? -1.0 : 1.0;
        return {x.length(), y.length() * sign};
    }
};

}  // namespace rk
