// Swept moves (recovery, time of impact, sliding) and ray queries over the broad phase.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world.h"

namespace rk {
namespace {

// Overlaps shallower than this count as touching (numerical noise, not a penetration to push out of).
constexpr double kOverlapTolerance = 1e-4;
constexpr double kTieEpsilon = 1e-12;
// How far into the margin a free move may end before it counts as meeting the shape.
constexpr double kMarginSlack = PhysicsWorld::kSafeMargin / 4;

bool boundsOf(const CollisionObject2D& object, Aabb& out) {
    bool any = false;
    for (const CollisionShape2D* s : object.shapes()) {
        if (!s->isActive()) continue;
        out = any ? out.merged(s->worldBounds()) : s->worldBounds();
        any = true;
    }
    return any;
}

bool sameTransform(const Transform2D& a, const Transform2D& b) {
    return a.x == b.x && a.y == b.y && a.origin == b.origin;
}

}  // namespace

void PhysicsWorld::syncSelf(CollisionObject2D& object) {
    // A plain Node2D ancestor may have moved since the last anchor check.
    if (!sameTransform(object.globalTransform(), object.global_)) refreshObject(&object);
}

void PhysicsWorld::translate(KinematicBody2D& body, Vec2 by) { body.setGlobalPosition(body.global_.origin + by); }

bool PhysicsWorld::blocks(const KinematicBody2D& body, const Proxy& p) const {
    if (!p.inGrid || p.area) return false;
    const CollisionObject2D* other = p.object;
    if (other == &body || !(body.mask_ & other->layer_) || body.excepts(other->instanceId())) return false;
    // A body never meets the bodies it carries or that carry it.
    for (const CollisionObject2D* o = other->followParent_; o; o = o->followParent_) {
        if (o == &body) return false;
    }
    for (const CollisionObject2D* o = body.followParent_; o; o = o->followParent_) {
        if (o == other) return false;
    }
    return true;
}

void PhysicsWorld::gatherObstacles(KinematicBody2D& body, const Aabb& box, Vec2 motion) {
    candidates_.clear();
    ++stamp_;
    auto visit = [&](std::uint32_t idx) {
        Proxy& p = proxies_[idx];
        if (p.stamp == stamp_) return;
        p.stamp = stamp_;
        if (blocks(body, p)) candidates_.push_back(idx);
    };
    // A long move walks the grid in cell-sized pieces instead of querying its whole bounding box.
    const double len = motion.length();
    int pieces = 1;
    if (len > 2.0 * kCellSize) pieces = static_cast<int>(std::min(4096.0, std::ceil(len / kCellSize)));
    for (int k = 0; k < pieces; ++k) {
        Vec2 a = motion * (static_cast<double>(k) / pieces);
        Vec2 b = motion * (static_cast<double>(k + 1) / pieces);
        Aabb piece = box.translated(a).swept(b - a).grown(kSafeMargin);
        grid_.forEach(grid_.cellsOf(piece), visit);
    }
}

bool PhysicsWorld::recover(KinematicBody2D& body, KinematicCollision& contact) {
    bool recovered = false;
    for (int iteration = 0; iteration < 4; ++iteration) {
        Aabb box;
        if (!boundsOf(body, box)) break;
        gatherObstacles(body, box, {});
        double deepest = -kOverlapTolerance;
        const CollisionShape2D* mover = nullptr;
        const Proxy* hit = nullptr;
        Vec2 normal;
        for (const CollisionShape2D* s : body.shapes_) {
            if (!s->isActive()) continue;
            for (std::uint32_t idx : candidates_) {
                const Proxy& p = proxies_[idx];
                if (!s->worldBounds().overlaps(p.shape->worldBounds())) continue;
                geom::Distance g = geom::shapeGap(s->worldCore(), p.shape->worldCore());
                if (g.distance < deepest) {
                    deepest = g.distance;
                    mover = s;
                    hit = &p;
                    normal = g.normal;
                }
            }
        }
        if (!hit) break;
        if (!recovered) {
            contact = KinematicCollision{};
            contact.collider = hit->object;
            contact.colliderShape = hit->shape;
            contact.normal = normal;
            contact.position = geom::contactPoint(mover->worldCore(), hit->shape->worldCore(), normal);
            recovered = true;
        }
        translate(body, normal * (kSafeMargin - deepest));
    }
    return recovered;
}

PhysicsWorld::Sweep PhysicsWorld::sweep(KinematicBody2D& body, Vec2 motion) {
    Sweep best;
    Aabb box;
    if (!boundsOf(body, box)) return best;
    gatherObstacles(body, box, motion);
    const double len = motion.length();
    std::array<Vec2, geom::kMaxSumPoints> sum;
    for (std::size_t k = 0; k < body.shapes_.size(); ++k) {
        const CollisionShape2D* s = body.shapes_[k];
        if (!s->isActive()) continue;
        const Aabb reach = s->worldBounds().swept(motion).grown(kSafeMargin);
        const ConvexCore a = s->worldCore();
        for (std::uint32_t idx : candidates_) {
            const Proxy& p = proxies_[idx];
            if (!reach.overlaps(p.shape->worldBounds())) continue;
            const ConvexCore b = p.shape->worldCore();
            const int n = geom::minkowskiDifference(b, a, sum.data());
            const double r = a.radius + b.radius;
            const geom::Distance start = geom::signedDistance(Vec2{}, sum.data(), n);
            const double gap = start.distance - r;
            double tSafe, tReal;
            Vec2 normal;
            if (gap < 0.0) {
                // Still overlapping after recovery: only moving deeper is refused.
                if (motion.dot(start.normal) >= 0.0) continue;
                tSafe = tReal = 0.0;
                normal = start.normal;
            } else {
                // Blocked when the move would enter the real shape, or end well inside the margin (deeper than
                // it started). A move that only grazes the margin, as along a wall of tiles, goes on unblocked.
                geom::RayCast real = geom::castRay(Vec2{}, motion, sum.data(), n, r);
                const bool entersShape = real.hit && motion.dot(real.normal) < 0.0;
                if (!entersShape) {
                    const double endGap = geom::signedDistance(motion, sum.data(), n).distance - r;
                    if (endGap >= std::min(gap, kSafeMargin) - kMarginSlack) continue;
                }
                geom::RayCast safe;
                if (gap >= kSafeMargin) safe = geom::castRay(Vec2{}, motion, sum.data(), n, r + kSafeMargin);
                if (entersShape) {
                    tReal = real.t;
                    normal = real.normal;
                    tSafe = gap < kSafeMargin ? 0.0
                            : safe.hit        ? std::min(safe.t, tReal)
                                              : std::max(0.0, tReal - kSafeMargin / len);
                } else if (gap < kSafeMargin) {
                    if (motion.dot(start.normal) >= 0.0) continue;
                    tSafe = tReal = 0.0;
                    normal = start.normal;
                } else {
                    if (!safe.hit) continue;
                    tSafe = tReal = safe.t;
                    normal = safe.normal;
                }
            }
            bool better = !best.hit || tSafe < best.tSafe - kTieEpsilon ||
                          (tSafe <= best.tSafe + kTieEpsilon &&
                           (tReal < best.tReal - kTieEpsilon || (tReal <= best.tReal + kTieEpsilon && idx < best.proxy)));
            if (better) best = Sweep{true, tSafe, tReal, normal, idx, static_cast<int>(k)};
        }
    }
    return best;
}

std::optional<KinematicCollision> PhysicsWorld::collideOnce(KinematicBody2D& body, Vec2 motion) {
    Sweep s = sweep(body, motion);
    if (!s.hit) {
        translate(body, motion);
        return std::nullopt;
    }
    const Proxy& p = proxies_[s.proxy];
    KinematicCollision c;
    c.collider = p.object;
    c.colliderShape = p.shape;
    c.normal = s.normal;
    // The contact point where the shapes meet, before the margin is kept.
    const ConvexCore a = body.shapes_[static_cast<std::size_t>(s.moverShape)]->worldCore();
    std::array<Vec2, geom::kMaxPolygonPoints> moved;
    const Vec2 shift = motion * s.tReal;
    for (int i = 0; i < a.n; ++i) moved[static_cast<std::size_t>(i)] = a.v[i] + shift;
    c.position = geom::contactPoint(ConvexCore{moved.data(), a.n, a.radius}, p.shape->worldCore(), s.normal);
    c.travel = motion * s.tSafe;
    c.remainder = motion - c.travel;
    translate(body, c.travel);
    return c;
}

Vec2 PhysicsWorld::moveAndSlide(KinematicBody2D& body, Vec2 velocity, std::vector<KinematicCollision>& out) {
    Vec2 motion = velocity * stepDelta_;
    syncSelf(body);
    // A contact found by pushing out of an overlap comes first, unless the move meets the same shape anyway.
    KinematicCollision start;
    bool pending = recover(body, start);
    for (int i = 0; i < KinematicBody2D::kMaxSlides; ++i) {
        std::optional<KinematicCollision> c = collideOnce(body, motion);
        if (pending) {
            if (!c || c->collider != start.collider || c->colliderShape != start.colliderShape) out.push_back(start);
            pending = false;
        }
        if (!c) break;
        out.push_back(*c);
        const Vec2 n = c->normal;
        motion = c->remainder - n * c->remainder.dot(n);
        velocity = velocity - n * velocity.dot(n);
        if (motion.lengthSquared() < 1e-12) break;
    }
    if (pending) out.push_back(start);
    return velocity;
}

std::optional<KinematicCollision> PhysicsWorld::moveAndCollide(KinematicBody2D& body, Vec2 motion) {
    syncSelf(body);
    KinematicCollision start;
    bool recovered = recover(body, start);
    std::optional<KinematicCollision> c = collideOnce(body, motion);
    if (c || !recovered) return c;
    start.travel = motion;
    return start;
}

std::optional<RayHit> PhysicsWorld::intersectRay(Vec2 from, Vec2 to, std::span<Node* const> exclude,
                                                 std::uint32_t mask) {
    const Vec2 d = to - from;
    const Aabb segment{{std::min(from.x, to.x), std::min(from.y, to.y)}, {std::max(from.x, to.x), std::max(from.y, to.y)}};
    ++stamp_;
    double best = std::numeric_limits<double>::infinity();
    std::uint32_t bestIdx = 0;
    Vec2 bestNormal;
    bool found = false;
    auto test = [&](std::uint32_t idx) {
        Proxy& p = proxies_[idx];
        if (p.stamp == stamp_) return;
        p.stamp = stamp_;
        if (!p.inGrid || p.area || !(mask & p.object->layer_)) return;
        if (!segment.overlaps(p.shape->worldBounds())) return;
        const Node* node = p.object;
        if (std::find(exclude.begin(), exclude.end(), node) != exclude.end()) return;
        const ConvexCore core = p.shape->worldCore();
        double t;
        Vec2 normal;
        if (geom::signedDistance(from, core.v, core.n).distance - core.radius < 0.0) {
            t = 0.0;  // starts inside
        } else {
            geom::RayCast rc = geom::castRay(from, d, core.v, core.n, core.radius);
            if (!rc.hit) return;
            t = rc.t;
            normal = rc.normal;
        }
        if (!found || t < best || (t == best && idx < bestIdx)) {
            found = true;
            best = t;
            bestIdx = idx;
            bestNormal = normal;
        }
    };

    SpatialGrid::CellRange range = grid_.cellsOf(segment);
    if (range.cellCount() <= 16) {
        grid_.forEach(range, test);
    } else {
        // Walk the cells the segment crosses; stop once a cell starts beyond the nearest hit.
        for (std::uint32_t idx : grid_.oversizeItems()) test(idx);
        const double cs = kCellSize;
        std::int32_t ix = grid_.cellCoord(from.x), iy = grid_.cellCoord(from.y);
        const std::int32_t ex = grid_.cellCoord(to.x), ey = grid_.cellCoord(to.y);
        const int sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0), sy = d.y > 0 ? 1 : (d.y < 0 ? -1 : 0);
        const double inf = std::numeric_limits<double>::infinity();
        double tMaxX = sx ? ((ix + (sx > 0 ? 1 : 0)) * cs - from.x) / d.x : inf;
        double tMaxY = sy ? ((iy + (sy > 0 ? 1 : 0)) * cs - from.y) / d.y : inf;
        const double tDeltaX = sx ? cs / std::abs(d.x) : inf, tDeltaY = sy ? cs / std::abs(d.y) : inf;
        double tEntry = 0.0;
        const std::int64_t steps = std::min<std::int64_t>(
            std::int64_t{1} << 20, std::abs(std::int64_t{ex} - ix) + std::abs(std::int64_t{ey} - iy) + 1);
        for (std::int64_t step = 0; step < steps; ++step) {
            if (found && tEntry > best) break;
            grid_.forEachInCell(ix, iy, test);
            if (ix == ex && iy == ey) break;
            if (tMaxX < tMaxY) {
                tEntry = tMaxX;
                tMaxX += tDeltaX;
                ix += sx;
            } else {
                tEntry = tMaxY;
                tMaxY += tDeltaY;
                iy += sy;
            }
        }
    }
    if (!found) return std::nullopt;
    const Proxy& p = proxies_[bestIdx];
    return RayHit{p.object, p.shape, from + d * best, bestNormal};
}

}  // namespace rk
