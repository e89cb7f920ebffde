// Narrow-phase geometry on rounded convex cores: Minkowski sums, signed distance, swept ray casts.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/math.h"

namespace rk {

// Axis-aligned box as min and max corners.
struct Aabb {
    Vec2 min;
    Vec2 max;

    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    Aabb grown(double by) const { return {min - Vec2{by, by}, max + Vec2{by, by}}; }
    Aabb merged(const Aabb& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)}, {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
    }
    Aabb translated(Vec2 d) const { return {min + d, max + d}; }
    // The box swept along `d`.
    Aabb swept(Vec2 d) const { return merged(translated(d)); }
};

// A point (n = 1), a segment (n = 2) or a convex polygon (n >= 3, positive signed area), grown by `radius`.
// Circles, capsules, rectangles and polygons all reduce to this form in world space.
struct ConvexCore {
    const Vec2* v = nullptr;
    int n = 0;
    double radius = 0.0;
};

namespace geom {

// Most points a polygon shape may have; sums of two polygons fit in twice this.
constexpr int kMaxPolygonPoints = 64;
constexpr int kMaxSumPoints = 2 * kMaxPolygonPoints;

// Convex hull with positive signed area and no repeated or collinear points.
std::vector<Vec2> convexHull(std::vector<Vec2> pts);

// Tidies a transformed core in place: removes repeated points and collapses a flat polygon to its segment.
int normalizeCore(Vec2* pts, int n);

Aabb coreBounds(const ConvexCore& c);

// P + (-Q) for two cores' vertex lists; `out` holds at least p.n + q.n points. Returns the count.
int minkowskiDifference(const ConvexCore& p, const ConvexCore& q, Vec2* out);

struct Distance {
    double distance = 0.0;  // signed: negative inside the core polygon
    Vec2 normal;            // unit, from the core towards the point
};
// Signed distance from `p` to the core's vertex hull (radius ignored).
Distance signedDistance(Vec2 p, const Vec2* v, int n);

struct RayCast {
    bool hit = false;
    double t = 0.0;  // fraction of `d`
    Vec2 normal;
};
// First entry of the ray o + t d, t in [0, 1], into the core grown by `radius`. `o` must lie outside it.
RayCast castRay(Vec2 o, Vec2 d, const Vec2* v, int n, double radius);

// The one-point cases of signedDistance and castRay (two circles reduce to a point), inline for the move's inner
// loop; the general functions give the same results for n = 1.
inline Distance pointDistance(Vec2 p, Vec2 v) {
    Vec2 d = p - v;
    double l = d.length();
    return {l, l > 0.0 ? d / l : Vec2{0, -1}};
}
inline RayCast castRayPoint(Vec2 o, Vec2 d, Vec2 v, double radius) {
    RayCast out;
    if (!(radius > 0.0)) return out;
    const double dd = d.lengthSquared();
    Vec2 m = o - v;
    double b = m.dot(d);
    double c = m.lengthSquared() - radius * radius;
    if (b >= 0.0 || dd <= 0.0) return out;
    double t;
    if (c <= 0.0) {
        t = 0.0;
    } else {
        double disc = b * b - dd * c;
        if (disc < 0.0) return out;
        t = (-b - std::sqrt(disc)) / dd;
    }
    if (!(t <= 1.0)) return out;
    out.hit = true;
    out.t = t;
    out.normal = (m + d * t).normalized();
    return out;
}

// The gap between two rounded cores (negative when they overlap) and the unit normal pointing from `b` to `a`.
Distance shapeGap(const ConvexCore& a, const ConvexCore& b);

// A point of contact on `b`'s surface, when `a` touches `b` along `normal` (pointing from `b` to `a`).
Vec2 contactPoint(const ConvexCore& a, const ConvexCore& b, Vec2 normal);

}  // namespace geom
}  // namespace rk
