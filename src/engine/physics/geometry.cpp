// Rounded convex cores: every shape pair reduces to a point against a Minkowski difference.
#include "engine/physics/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace rk::geom {
namespace {

// Gaps, swept casts and contact points between rounded convex shapes are worked out here. shapeGap
// builds the vertex difference of two cores and measures the origin against it, so one
// point-to-polygon routine serves points, segments and polygons alike, with the radii subtracted
// at the end. convexHull and normalizeCore produce the positive-area order that the edge normals,
// the edge merge and the inside test depend on. Thread-local scratch holds the intermediate
// points, and results are copied out of it before returning.
constexpr double kInf = std::numeric_limits<double>::infinity();
// A squared length: points within 1e-12 of each other count as one, and edges that short have no
// usable direction.
constexpr double kTinyLength2 = 1e-24;

// Outward normal of the edge a -> b of a polygon with positive signed area.
Vec2 edgeNormal(Vec2 e) {
    double l = e.length();
    return l > 0.0 ? Vec2{e.y / l, -e.x / l} : Vec2{};
}

// Lower half-plane of directions comes after the upper one, so edge angles sort from 0 to 2 pi.
bool angleBefore(Vec2 a, Vec2 b) {
    // The split at pi comes first because a cross product orders only directions less than half a
    // turn apart. (1, 0) falls in half 0 and (-1, 0) in half 1.
    auto half = [](Vec2 v) { return (v.y < 0.0 || (v.y == 0.0 && v.x < 0.0)) ? 1 : 0; };
    int ha = half(a), hb = half(b);
    if (ha != hb) return ha < hb;
    return a.cross(b) > 0.0;
}

// Ties go to the leftmost point, so the edge leaving it has an angle in [0, pi) and the following
// edges turn through one round in rising order.
int bottomMost(const Vec2* v, int n) {
    int best = 0;
    for (int i = 1; i < n; ++i) {
        if (v[i].y < v[best].y || (v[i].y == v[best].y && v[i].x < v[best].x)) best = i;
    }
    return best;
}

struct Feature {
    int a = 0;
    int b = -1;  // second vertex when the support is an edge
};

Feature support(const ConvexCore& c, Vec2 dir) {
    Feature f;
    double best = -kInf;
    for (int i = 0; i < c.n; ++i) {
        double d = c.v[i].dot(dir);
        if (d > best) {
            best = d;
            f.a = i;
        }
    }
    if (c.n < 2) return f;
    // The tolerance grows with the size of the projection, so rounding far from the origin does
    // not turn a face into a lone corner.
    double tol = 1e-7 * (1.0 + std::abs(best));
    int prev = (f.a + c.n - 1) % c.n, next = (f.a + 1) % c.n;
    if (next != f.a && best - c.v[next].dot(dir) <= tol) {
        f.b = next;
    } else if (prev != f.a && best - c.v[prev].dot(dir) <= tol) {
        f.b = prev;
    }
    return f;
}

}  // namespace

std::vector<Vec2> convexHull(std::vector<Vec2> pts) {
    // Sorting puts equal points side by side, as unique needs, and gives the left-to-right order
    // both chain passes walk.
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    std::vector<Vec2> hull(2 * pts.size());
    std::size_t k = 0;
    auto turn = [](Vec2 o, Vec2 a, Vec2 b) { return (a - o).cross(b - o); };
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0.0) --k;
        hull[k++] = pts[i];
    }
    // The way back starts at the second last point, since the last is already on the hull; lower
    // keeps this pass from popping the finished first chain.
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0.0) --k;
        hull[k++] = pts[i];
    }
    // The way back ends on the starting point again, so the last entry is a repeat.
    hull.resize(k - 1);
    if (hull.size() < 2) hull = {pts.front(), pts.back()};
    return hull;
}

int normalizeCore(Vec2* pts, int n) {
    if (n >= 3) {
        double area2 = 0.0;
        Vec2 lo = pts[0], hi = pts[0];
        for (int i = 0; i < n; ++i) {
            area2 += pts[i].cross(pts[(i + 1) % n]);
            lo = {std::min(lo.x, pts[i].x), std::min(lo.y, pts[i].y)};
            hi = {std::max(hi.x, pts[i].x), std::max(hi.y, pts[i].y)};
        }
        double span2 = (hi - lo).lengthSquared();
        // Measured against the squared span, so the test for flatness does not depend on the
        // shape's size.
        if (std::abs(area2) <= 1e-12 * span2) {
            // Flat (a zero scale axis): keep the two points farthest apart.
            int ia = 0, ib = 0;
            double far = -1.0;
            for (int i = 0; i < n; ++i) {
                for (int j = i + 1; j < n; ++j) {
                    double d = pts[i].distanceSquaredTo(pts[j]);
                    if (d > far) {
                        far = d;
                        ia = i;
                        ib = j;
                    }
                }
            }
            Vec2 a = pts[ia], b = pts[ib];
            pts[0] = a;
            pts[1] = b;
            n = 2;
        } else if (area2 < 0.0) {
            std::reverse(pts, pts + n);  // mirrored by a negative scale
        }
    }
    if (n >= 2) {
        // Runs after the flat case so that a core scaled to nothing ends as one point: its two
        // kept points are equal and the second is dropped here.
        int k = 0;
        for (int i = 0; i < n; ++i) {
            if (k > 0 && pts[k - 1].distanceSquaredTo(pts[i]) <= kTinyLength2) continue;
            pts[k++] = pts[i];
        }
        while (k > 1 && pts[k - 1].distanceSquaredTo(pts[0]) <= kTinyLength2) --k;
        n = k;
    }
    return n;
}

Aabb coreBounds(const ConvexCore& c) {
    if (c.n == 0) return {};
    Aabb b{c.v[0], c.v[0]};
    for (int i = 1; i < c.n; ++i) {
        b.min = {std::min(b.min.x, c.v[i].x), std::min(b.min.y, c.v[i].y)};
        b.max = {std::max(b.max.x, c.v[i].x), std::max(b.max.y, c.v[i].y)};
    }
    return b.grown(c.radius);
}

int minkowskiDifference(const ConvexCore& p, const ConvexCore& q, Vec2* out) {
    if (p.n == 0 || q.n == 0) return 0;
    if (q.n == 1) {
        for (int i = 0; i < p.n; ++i) out[i] = p.v[i] - q.v[0];
        return p.n;
    }
    // -Q keeps the orientation of Q (a half turn).
    // Scratch that outlives the call: a local array of Vec2 would be zeroed each time.
    thread_local std::array<Vec2, kMaxPolygonPoints> neg;
    for (int i = 0; i < q.n; ++i) neg[i] = -q.v[i];
    if (p.n == 1) {
        for (int i = 0; i < q.n; ++i) out[i] = p.v[0] + neg[i];
        return q.n;
    }
    const int n = p.n, m = q.n;
    // Starting both walks at the bottom lets their edges, sorted by angle, merge like two sorted
    // lists. Two axis-aligned squares share all four directions, so each pair of edges is taken in
    // one step and the result has 4 points, not 8.
    const int ip = bottomMost(p.v, n), iq = bottomMost(neg.data(), m);
    int i = 0, j = 0, k = 0;
    while (i < n || j < m) {
        out[k++] = p.v[(ip + i) % n] + neg[(iq + j) % m];
        if (i == n) {
            ++j;
            continue;
        }
        if (j == m) {
            ++i;
            continue;
        }
        Vec2 ep = p.v[(ip + i + 1) % n] - p.v[(ip + i) % n];
        Vec2 eq = neg[(iq + j + 1) % m] - neg[(iq + j) % m];
        if (angleBefore(ep, eq)) {
            ++i;
        } else if (angleBefore(eq, ep)) {
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    return k;
}

Distance signedDistance(Vec2 p, const Vec2* v, int n) {
    // An empty core is infinitely far away, so shapeGap never reports it as touching.
    if (n == 0) return {kInf, Vec2{0, -1}};
    if (n == 1) return pointDistance(p, v[0]);
    bool inside = n >= 3;
    double maxS = -kInf;
    Vec2 maxN{0, -1};
    double bestD2 = kInf;
    Vec2 bestC = v[0];
    for (int i = 0; i < n; ++i) {
        Vec2 a = v[i], e = v[(i + 1) % n] - a;
        double len2 = e.lengthSquared();
        if (len2 <= kTinyLength2) continue;
        Vec2 nrm = edgeNormal(e);
        double s = (p - a).dot(nrm);
        if (s > 0.0) inside = false;
        if (s > maxS) {
            maxS = s;
            maxN = nrm;
        }
        double u = std::clamp((p - a).dot(e) / len2, 0.0, 1.0);
        Vec2 c = a + e * u;
        double d2 = p.distanceSquaredTo(c);
        if (d2 < bestD2) {
            bestD2 = d2;
            bestC = c;
        }
    }
    // Inside, every face distance is zero or negative and the largest is the nearest way out. For
    // the square from (0, 0) to (2, 2) and the point (1.5, 1) that is -0.5, with normal (1, 0).
    if (inside) return {maxS, maxN};
    double d = std::sqrt(bestD2);
    // On the boundary the direction to the closest point vanishes, so the normal of the best face
    // stands in.
    return {d, d > 1e-12 ? (p - bestC) / d : maxN};
}

RayCast castRay(Vec2 o, Vec2 d, const Vec2* v, int n, double radius) {
    if (n == 1) return castRayPoint(o, d, v[0], radius);
    RayCast out;
    double best = kInf;
    if (n >= 2) {
        for (int i = 0; i < n; ++i) {
            // A segment is walked there and back, giving two edges with opposite normals, so it
            // can be hit from both sides.
            Vec2 a = v[i], e = v[(i + 1) % n] - a;
            double len2 = e.lengthSquared();
            if (len2 <= kTinyLength2) continue;
            Vec2 nrm = edgeNormal(e);
            double denom = d.dot(nrm);
            if (denom >= 0.0) continue;
            // Distance to the face pushed out by the radius. Starting 5 away with radius 1 and
            // moving 10 straight at it gives 4 ahead and t = 0.4.
            double ahead = (o - a).dot(nrm) - radius;
            if (ahead < -1e-9) continue;  // behind this face: entry is through another one
            double t = std::max(0.0, ahead) / -denom;
            if (t > 1.0 || t >= best) continue;
            Vec2 onEdge = o + d * t - nrm * radius;
            double u = (onEdge - a).dot(e) / len2;
            // Past its ends the pushed-out face is not part of the outline; the small slack keeps
            // a ray from slipping between neighbouring faces.
            if (u < -1e-9 || u > 1.0 + 1e-9) continue;
            best = t;
            out.normal = nrm;
        }
    }
    if (radius > 0.0) {
        const double dd = d.lengthSquared();
        for (int i = 0; i < n; ++i) {
            Vec2 m = o - v[i];
            double b = m.dot(d);
            double c = m.lengthSquared() - radius * radius;
            // Moving away from or sideways to the corner cannot enter its circle, so a start in
            // contact can still leave.
            if (b >= 0.0 || dd <= 0.0) continue;
            double t;
            if (c <= 0.0) {
                t = 0.0;
            } else {
                double disc = b * b - dd * c;
                if (disc < 0.0) continue;
                // The smaller root is the entry. With m = (-5, 0), d = (10, 0) and radius 1, b is
                // -50, c is 24 and disc is 100, so t = 0.4.
                t = (-b - std::sqrt(disc)) / dd;
            }
            if (t > 1.0 || t >= best) continue;
            best = t;
            out.normal = (m + d * t).normalized();
        }
    }
    if (best <= 1.0) {
        out.hit = true;
        out.t = best;
    }
    return out;
}

Distance shapeGap(const ConvexCore& a, const ConvexCore& b) {
    thread_local std::array<Vec2, kMaxSumPoints> sum;  // as in minkowskiDifference
    // With b first, the difference holds points b - a, and the normal from it to the origin points
    // from b to a.
    int n = minkowskiDifference(b, a, sum.data());
    Distance d = signedDistance(Vec2{}, sum.data(), n);
    d.distance -= a.radius + b.radius;
    return d;
}

Vec2 contactPoint(const ConvexCore& a, const ConvexCore& b, Vec2 normal) {
    Feature fb = support(b, normal);
    if (fb.b < 0) return b.v[fb.a] + normal * b.radius;
    Feature fa = support(a, -normal);
    // At contact the two surfaces meet, so the lone corner of a, moved in by its radius, also lies
    // on b.
    if (fa.b < 0) return a.v[fa.a] - normal * a.radius;
    // Face against face: the middle of the overlap of the two faces.
    Vec2 tan{-normal.y, normal.x};
    double b0 = b.v[fb.a].dot(tan), b1 = b.v[fb.b].dot(tan);
    double a0 = a.v[fa.a].dot(tan), a1 = a.v[fa.b].dot(tan);
    double lo = std::max(std::min(b0, b1), std::min(a0, a1));
    // With b spanning 0 to 10 and a spanning 6 to 20 along the tangent, lo is 6, hi is 10 and the
    // contact sits at 8.
    double hi = std::min(std::max(b0, b1), std::max(a0, a1));
    double mid = 0.5 * (lo + hi);  // without overlap, the middle of the gap between the faces
    Vec2 base = b.v[fb.a] + normal * b.radius;
    // Slides along the tangent only, so the point keeps its height on b's surface.
    return base + tan * (mid - base.dot(tan));
}

}  // namespace rk::geom
