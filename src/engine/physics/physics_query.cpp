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

bool nearlySame(const Transform2D& a, const Transform2D& b) {
    auto close = [](Vec2 u, Vec2 v) {
        return std::abs(u.x - v.x) <= 1e-9 * (1.0 + std::abs(u.x)) && std::abs(u.y - v.y) <= 1e-9 * (1.0 + std::abs(u.y));
    };
    return close(a.x, b.x) && close(a.y, b.y) && close(a.origin, b.origin);
}

}  // namespace

bool PhysicsWorld::boundsOf(const CollisionObject2D& object, Aabb& out) const {
    out = object.shapeBounds_;
    return object.hasActiveShape_;
}

void PhysicsWorld::syncSelf(CollisionObject2D& object) {
    // A plain Node2D ancestor may have moved since the last anchor check. Without such ancestors every change
    // of the global transform came through a physics node and is already applied.
    if (object.followAnchors_.empty() && !object.followParent_) return;
    if (!nearlySame(object.globalTransform(), object.global_)) refreshObject(&object);
}

void PhysicsWorld::translate(KinematicBody2D& body, Vec2 by) {
    translatedTo_ = body.global_;
    translatedTo_.origin += by;
    if (!moveParentKnown_) {
        moveParentInverse_ = parentGlobalTransform(&body).affineInverse();
        moveParentKnown_ = true;
    }
    translating_ = &body;
    body.setPosition(moveParentInverse_.xform(translatedTo_.origin));  // as setGlobalPosition places it
    translating_ = nullptr;
}

bool PhysicsWorld::blocks(const KinematicBody2D& body, const Proxy& p) const {
    if (p.object == &body || !(body.mask_ & p.layer)) return false;
    if (!body.exceptions_.empty() && body.excepts(p.objectId)) return false;
    if (!p.carried && !body.followParent_) return true;
    // A body never meets the bodies it carries or that carry it.
    for (const CollisionObject2D* o = p.object->followParent_; o; o = o->followParent_) {
        if (o == &body) return false;
    }
    for (const CollisionObject2D* o = body.followParent_; o; o = o->followParent_) {
        if (o == p.object) return false;
    }
    return true;
}

void PhysicsWorld::gatherObstacles(KinematicBody2D& body, const Aabb& box, Vec2 motion) {
    candidates_.clear();
    ++stamp_;
    Aabb leg;
    auto visit = [&](std::uint32_t idx) {
        Proxy& p = proxies_[idx];
        if (p.stamp == stamp_ || !leg.overlaps(p.bounds)) return;
        p.stamp = stamp_;
        if (blocks(body, p)) candidates_.push_back(idx);
    };
    // A long move walks the grid in cell-sized legs instead of querying its whole bounding box.
    const double len = motion.length();
    int legs = 1;
    if (len > 2.0 * kCellSize) legs = static_cast<int>(std::min(4096.0, std::ceil(len / kCellSize)));
    for (int k = 0; k < legs; ++k) {
        Vec2 a = motion * (static_cast<double>(k) / legs);
        Vec2 b = motion * (static_cast<double>(k + 1) / legs);
        leg = box.translated(a).swept(b - a).grown(kSafeMargin);
        grid_.query(leg, visit);
    }
}

bool PhysicsWorld::recover(KinematicBody2D& body, KinematicCollision& contact) {
    bool recovered = false;
    for (int iteration = 0; iteration < 4; ++iteration) {
        Aabb box;
        if (!boundsOf(body, box)) break;
        gatherObstacles(body, box, {});
        double deepest = -kOverlapTolerance;
        std::uint32_t mover = 0, hit = 0;
        bool found = false;
        Vec2 normal;
        for (std::uint32_t midx : body.shapeProxies_) {
            const Proxy& mp = proxies_[midx];
            if (!mp.inGrid) continue;
            for (std::uint32_t idx : candidates_) {
                if (!mp.bounds.overlaps(proxies_[idx].bounds)) continue;
                geom::Distance g = geom::shapeGap(core(midx), core(idx));
                if (g.distance < deepest) {
                    deepest = g.distance;
                    mover = midx;
                    hit = idx;
                    found = true;
                    normal = g.normal;
                }
            }
        }
        if (!found) break;
        if (!recovered) {
            contact = KinematicCollision{};
            contact.collider = proxies_[hit].object;
            contact.colliderShape = forms_[hit].shape;
            contact.normal = normal;
            contact.position = geom::contactPoint(core(mover), core(hit), normal);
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
    auto& sum = sumScratch_;
    for (std::uint32_t moverIdx : body.shapeProxies_) {
        const Proxy& mp = proxies_[moverIdx];
        if (!mp.inGrid) continue;
        const Aabb reach = mp.bounds.swept(motion).grown(kSafeMargin);
        const ConvexCore a = core(moverIdx);
        for (std::uint32_t idx : candidates_) {
            if (!reach.overlaps(proxies_[idx].bounds)) continue;
            const ConvexCore b = core(idx);
            // Two circles, the crowd's case, differ by one point.
            const bool points = a.n == 1 && b.n == 1;
            int n;
            const double r = a.radius + b.radius;
            if (points) {
                sum[0] = b.v[0] - a.v[0];
                n = 1;
                // Beyond the move's reach (the test below, without its square root).
                const double far = len + 2 * kSafeMargin + r;
                if (sum[0].lengthSquared() > far * far) continue;
            } else {
                n = geom::minkowskiDifference(b, a, sum.data());
            }
            // For two circles the start's normal costs two divisions and few pairs read it: it is found when read.
            const geom::Distance start = points ? geom::Distance{(Vec2{} - sum[0]).length(), Vec2{}}
                                                : geom::signedDistance(Vec2{}, sum.data(), n);
            auto startNormal = [&] { return points ? geom::pointDistance(Vec2{}, sum[0]).normal : start.normal; };
            const double gap = start.distance - r;
            if (gap < -kOverlapTolerance) best.overlapping = true;
            // Farther than the move reaches, margin and all: it neither enters the shape nor ends in its margin.
            if (gap > len + 2 * kSafeMargin) continue;
            double tSafe, tReal;
            Vec2 normal;
            if (gap < 0.0) {
                // Still overlapping: only moving deeper is refused.
                normal = startNormal();
                if (motion.dot(normal) >= 0.0) continue;
                tSafe = tReal = 0.0;
            } else {
                // Blocked when the move would enter the real shape, or end well inside the margin (deeper than
                // it started). A move that only grazes the margin, as along a wall of tiles, goes on unblocked.
                geom::RayCast real = points ? geom::castRayPoint(Vec2{}, motion, sum[0], r)
                                            : geom::castRay(Vec2{}, motion, sum.data(), n, r);
                const bool entersShape = real.hit && motion.dot(real.normal) < 0.0;
                if (!entersShape) {
                    const double end = points ? (motion - sum[0]).length()
                                              : geom::signedDistance(motion, sum.data(), n).distance;
                    if (end - r >= std::min(gap, kSafeMargin) - kMarginSlack) continue;
                }
                geom::RayCast safe;
                if (gap >= kSafeMargin) {
                    safe = points ? geom::castRayPoint(Vec2{}, motion, sum[0], r + kSafeMargin)
                                  : geom::castRay(Vec2{}, motion, sum.data(), n, r + kSafeMargin);
                }
                if (entersShape) {
                    tReal = real.t;
                    normal = real.normal;
                    tSafe = gap < kSafeMargin ? 0.0
                            : safe.hit        ? std::min(safe.t, tReal)
                                              : std::max(0.0, tReal - kSafeMargin / len);
                } else if (gap < kSafeMargin) {
                    normal = startNormal();
                    if (motion.dot(normal) >= 0.0) continue;
                    tSafe = tReal = 0.0;
                } else {
                    if (!safe.hit) continue;
                    tSafe = tReal = safe.t;
                    normal = safe.normal;
                }
            }
            bool better = !best.hit || tSafe < best.tSafe - kTieEpsilon ||
                          (tSafe <= best.tSafe + kTieEpsilon &&
                           (tReal < best.tReal - kTieEpsilon || (tReal <= best.tReal + kTieEpsilon && idx < best.proxy)));
            if (better) {
                best.hit = true;
                best.tSafe = tSafe;
                best.tReal = tReal;
                best.normal = normal;
                best.proxy = idx;
                best.moverProxy = moverIdx;
            }
        }
    }
    return best;
}

std::optional<KinematicCollision> PhysicsWorld::finishMove(KinematicBody2D& body, Vec2 motion, const Sweep& s) {
    if (!s.hit) {
        translate(body, motion);
        return std::nullopt;
    }
    KinematicCollision c;
    c.collider = proxies_[s.proxy].object;
    c.colliderShape = forms_[s.proxy].shape;
    c.normal = s.normal;
    // The contact point where the shapes meet, before the margin is kept. On a circle it is the point the normal
    // leaves from, wherever the mover is.
    const ConvexCore b = core(s.proxy);
    if (b.n == 1) {
        c.position = b.v[0] + s.normal * b.radius;
    } else {
        const ConvexCore a = core(s.moverProxy);
        auto& moved = movedScratch_;
        const Vec2 shift = motion * s.tReal;
        for (int i = 0; i < a.n; ++i) moved[static_cast<std::size_t>(i)] = a.v[i] + shift;
        c.position = geom::contactPoint(ConvexCore{moved.data(), a.n, a.radius}, b, s.normal);
    }
    c.travel = motion * s.tSafe;
    c.remainder = motion - c.travel;
    translate(body, c.travel);
    return c;
}

Vec2 PhysicsWorld::moveAndSlide(KinematicBody2D& body, Vec2 velocity, std::vector<KinematicCollision>& out) {
    Vec2 motion = velocity * stepDelta_;
    beginMove();
    syncSelf(body);
    Sweep s = sweep(body, motion);
    // A contact found by pushing out of an overlap comes first, unless the move meets the same shape anyway.
    KinematicCollision start;
    bool pending = false;
    if (s.overlapping) {
        pending = recover(body, start);
        s = sweep(body, motion);
    }
    for (int i = 0; i < KinematicBody2D::kMaxSlides; ++i) {
        if (i > 0) s = sweep(body, motion);
        std::optional<KinematicCollision> c = finishMove(body, motion, s);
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
    beginMove();
    syncSelf(body);
    Sweep s = sweep(body, motion);
    KinematicCollision start;
    bool recovered = false;
    if (s.overlapping) {
        recovered = recover(body, start);
        s = sweep(body, motion);
    }
    std::optional<KinematicCollision> c = finishMove(body, motion, s);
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
        if (!(mask & p.layer) || !segment.overlaps(p.bounds)) return;
        const Node* node = p.object;
        if (std::find(exclude.begin(), exclude.end(), node) != exclude.end()) return;
        const ConvexCore c = core(idx);
        double t;
        Vec2 normal;
        if (geom::signedDistance(from, c.v, c.n).distance - c.radius < 0.0) {
            t = 0.0;  // starts inside
        } else {
            geom::RayCast rc = geom::castRay(from, d, c.v, c.n, c.radius);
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

    if (grid_.cellsOf(segment).cellCount() <= 16) {
        grid_.query(segment, test);
    } else {
        // Walk the cells the segment crosses; stop once a cell starts beyond the nearest hit.
        grid_.queryOversize(segment, test);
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
            grid_.queryCell(ix, iy, segment, test);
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
    return RayHit{proxies_[bestIdx].object, forms_[bestIdx].shape, from + d * best, bestNormal};
}

}  // namespace rk
