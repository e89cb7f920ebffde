// The physics service's bookkeeping: links, shape proxies, transform anchors, area reports and view boxes.
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/visibility_enabler_2d.h"

namespace rk {
namespace {

// Overlap lists and queued events hold instance ids rather than pointers, so a lookup may find
// nothing. An id of some other kind of node also gives null, through the cast, which is why the
// callers test the result.
CollisionObject2D* objectFromId(std::uint64_t id) { return dynamic_cast<CollisionObject2D*>(instanceFromId(id)); }

// The tree frees this node now (the frame's frees), as opposed to a removal by game code.
bool beingFreed(const Node* n) {
    // The flag may sit on an ancestor only: a body whose grandparent is queued goes with it,
    // although its own flag is unset.
    for (; n; n = n->parent()) {
        if (n->isQueuedForDeletion()) return true;
    }
    return false;
}

// Overlap lists stay ascending and free of duplicates. The binary search here, the merge in
// recomputeArea() and the scan in recomputeBody() all rely on that order. An absent id is ignored.
void eraseSorted(std::vector<std::uint64_t>& v, std::uint64_t id) {
    auto it = std::lower_bound(v.begin(), v.end(), id);
    if (it != v.end() && *it == id) v.erase(it);
}

// An id that is already present is left alone, which keeps the list free of duplicates.
void insertSorted(std::vector<std::uint64_t>& v, std::uint64_t id) {
    auto it = std::lower_bound(v.begin(), v.end(), id);
    if (it == v.end() || *it != id) v.insert(it, id);
}

// Whether two cores overlap, as shapeGap's negative distance; two circles without the general hull walk.
bool coresOverlap(const ConvexCore& a, const ConvexCore& b) {
    if (a.n == 1 && b.n == 1) {
        // Comparing squares avoids the root. Radii 3 and 2 with centres 4 apart give 16 < 25, an
        // overlap; at 5 apart, 25 < 25 fails, so circles that merely touch do not overlap,
        // matching the strict test on the gap below.
        const double reach = a.radius + b.radius;
        return (a.v[0] - b.v[0]).lengthSquared() < reach * reach;
    }
    return geom::shapeGap(a, b).distance < 0.0;
}

// The last element fills the hole, so the order of the list is lost. Use it only where order means
// nothing, not on the sorted id lists.
template <class T>
void swapErase(std::vector<T>& v, const T& value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}

}  // namespace

std::string_view RayHit::shapeName() const { return shape ? std::string_view(shape->name()) : std::string_view{}; }

// Starting from the tree's current time keeps the first poll() from taking the tree's whole past
// as one step.
PhysicsWorld::PhysicsWorld(SceneTree& tree) : tree_(tree), lastTime_(tree.time()) {
    candidates_.reserve(256);
    idScratch_.reserve(64);
    objectScratch_.reserve(32);
    events_.reserve(64);
    delivering_.reserve(64);
    seenScratch_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() = default;

// The step length changes only when time has advanced. Going from 5.0 to 5.1 sets it to 0.1; a
// second poll at 5.1 keeps 0.1 instead of setting zero, which would turn velocities into empty
// moves. If time jumps back, the old step stays and the new time becomes the base for the next
// difference.
void PhysicsWorld::poll() {
    double now = tree_.time();
    if (now > lastTime_) stepDelta_ = now - lastTime_;
    lastTime_ = now;
    checkAnchors();
}

// The order matters: anchors first, so that shapes stand where their moved ancestors put them,
// then overlaps computed from those shapes, then visibility.
void PhysicsWorld::afterProcess(double dt) {
    if (dt > 0.0) stepDelta_ = dt;
    checkAnchors();
    updateAreas();
    updateEnablers();
}

// The boxes are copied and stay in force until the next call. With an empty span no enabler is
// seen, so the next update switches off those that were on.
void PhysicsWorld::setViewBoxes(std::span<const Rect2> boxes) { viewBoxes_.assign(boxes.begin(), boxes.end()); }

// --- links ---

void PhysicsWorld::linkObject(CollisionObject2D* object) {
    // Link the object before attaching its shapes: placeShape() reads global_, and attachShape()
    // reads followParent_ to decide whether the shape is carried.
    object->world_ = this;
    // A body's list of areas it is in, sized now so that entering areas allocates nothing later.
    if (!object->area_ && object->overlaps_.capacity() == 0) object->overlaps_.reserve(4);
    object->global_ = object->globalTransform();
    linkFollower(object, object);
    if (object->area_) ++areaCount_;
    markDirty(object);
}

// Shapes go first because detachShape() marks the object dirty again; clearing the dirty slot
// before that loop would leave a pointer to this object in dirty_.
void PhysicsWorld::unlinkObject(CollisionObject2D* object) {
    while (!object->shapes_.empty()) detachShape(object->shapes_.back());
    if (object->dirtySlot_ >= 0) {
        // The entry is blanked rather than erased, since the other objects remember their own
        // positions in dirty_. The loops in updateAreas() skip null entries.
        dirty_[static_cast<std::size_t>(object->dirtySlot_)] = nullptr;
        object->dirtySlot_ = -1;
    }
    // Membership is stored on both sides: an area lists its bodies and a body lists its areas.
    // Whichever side leaves must be taken out of the other's list. An area that leaves queues no
    // exit events for the bodies it held.
    if (object->area_) {
        for (std::uint64_t id : object->overlaps_) {
            if (CollisionObject2D* body = objectFromId(id)) eraseSorted(body->overlaps_, object->instanceId());
        }
        object->overlaps_.clear();
        --areaCount_;
    } else {
        bodyLeft(object);
    }
    unlinkFollower(object);
    // Followers below this object lose their parent pointer here, so a later unlinkFollower() on
    // them does not reach into this object's list.
    for (TransformFollower* f : object->followers_) f->followParent_ = nullptr;
    object->followers_.clear();
    object->world_ = nullptr;
}

void PhysicsWorld::bodyLeft(CollisionObject2D* body) {
    if (body->overlaps_.empty()) return;
    std::vector<std::uint64_t> areas;
    // The list is taken over before any signal goes out, so handlers see a body that is in no
    // area, and nothing they do to overlaps_ disturbs this loop.
    areas.swap(body->overlaps_);
    const bool freeing = beingFreed(body);
    for (std::uint64_t id : areas) {
        auto* area = dynamic_cast<Area2D*>(instanceFromId(id));
        if (!area) continue;
        eraseSorted(area->overlaps_, body->instanceId());
        // The frame's frees: report at once, while the body still exists. A removal by game code waits for the
        // next report, like every other change.
        if (freeing) {
            area->bodyExited.emit(body);
        } else {
            events_.push_back({id, body->instanceId(), false});
        }
    }
}

// A proxy and its form share one index across proxies_ and forms_, so both arrays grow together
// and a freed index is reused for both.
void PhysicsWorld::attachShape(CollisionObject2D* owner, CollisionShape2D* shape) {
    std::uint32_t idx;
    if (!freeProxies_.empty()) {
        idx = freeProxies_.back();
        freeProxies_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(proxies_.size());
        proxies_.emplace_back();
        forms_.emplace_back();
    }
    shape->object_ = owner;
    shape->proxy_ = static_cast<std::int32_t>(idx);
    owner->shapes_.push_back(shape);
    owner->shapeProxies_.push_back(idx);
    Proxy& p = proxies_[idx];
    p.object = owner;
    // The id, layer, area flag and carried flag are copies that spare the queries a visit to the
    // owner. A later change of layer has to be written here again, as objectFiltersChanged() does.
    p.objectId = owner->instanceId();
    p.layer = owner->layer_;
    p.area = owner->area_;
    p.carried = owner->followParent_ != nullptr;
    p.loose = dynamic_cast<StaticBody2D*>(owner) == nullptr;
    p.inGrid = false;
    forms_[idx].shape = shape;
    forms_[idx].cells = {};
    // The local form must be copied before it can be placed, and updateProxy() then puts the shape
    // in the grid if it is active.
    copyLocalForm(idx);
    placeShape(idx);
    updateProxy(shape);
}

void PhysicsWorld::detachShape(CollisionShape2D* shape) {
    // A shape without a proxy is already detached, so a repeated call does nothing.
    if (shape->proxy_ < 0) return;
    auto idx = static_cast<std::uint32_t>(shape->proxy_);
    Proxy& p = proxies_[idx];
    // Removal uses the cell range recorded at insertion, so it has to come before the form is
    // given up for reuse.
    if (p.inGrid) gridFor(p).remove(idx, forms_[idx].cells);
    p.inGrid = false;
    p.object = nullptr;
    forms_[idx].shape = nullptr;
    freeProxies_.push_back(idx);
    shape->proxy_ = -1;
    CollisionObject2D* owner = shape->object_;
    std::erase(owner->shapes_, shape);
    owner->shapeProxies_.erase(idx);
    // Only now that the index is gone from shapeProxies_ does the merged box leave this shape out.
    // The owner is marked dirty because losing a shape can end an overlap.
    refreshBounds(*owner);
    markDirty(owner);
    shape->object_ = nullptr;
}

// Small outlines live inside the form, larger ones in the two vectors. Both vectors are emptied
// first, so a slot reused for a smaller shape keeps no old vertices. The world side is sized here
// because placeShape() writes into it without checking.
void PhysicsWorld::copyLocalForm(std::uint32_t idx) {
    ShapeForm& f = forms_[idx];
    const CollisionShape2D& s = *f.shape;
    const std::size_t n = s.local_.size();
    const bool inlined = n <= static_cast<std::size_t>(ShapeForm::kInline);
    f.localMore.clear();
    f.worldMore.clear();
    if (inlined) {
        std::copy(s.local_.begin(), s.local_.end(), f.localInline.begin());
    } else {
        f.localMore.assign(s.local_.begin(), s.local_.end());
        f.worldMore.resize(n);
    }
    f.localCount = static_cast<int>(n);
    f.localRadius = s.localRadius_;
    f.radiusScale = static_cast<std::uint8_t>(s.radiusScale_);
    f.local = s.transform();
}

// World vertices are computed afresh from the local ones each time, so rounding does not build up
// over many moves. It needs the owner's global_ to be current, and it leaves the grid alone;
// updateProxyAt() follows up on the new bounds.
void PhysicsWorld::placeShape(std::uint32_t idx) {
    ShapeForm& f = forms_[idx];
    Proxy& p = proxies_[idx];
    const Transform2D t = p.object->global_ * f.local;
    const Vec2* local = f.localVerts();
    Vec2* v = f.worldVerts();
    for (int i = 0; i < f.localCount; ++i) v[i] = t.xform(local[i]);
    // Normalizing may change the number of vertices, so the world count is kept apart from
    // localCount, which the next placement needs again.
    f.count = geom::normalizeCore(v, f.localCount);
    // With transform axes of length 2 and 3, a local radius of 5 becomes 15 under Largest and 10
    // under AlongX. A circle thus stays a circle under uneven scale.
    switch (static_cast<CollisionShape2D::RadiusScale>(f.radiusScale)) {
        case CollisionShape2D::RadiusScale::None: f.radius = 0.0; break;
        case CollisionShape2D::RadiusScale::Largest:
            f.radius = f.localRadius * std::max(t.x.length(), t.y.length());
            break;
        case CollisionShape2D::RadiusScale::AlongX: f.radius = f.localRadius * t.x.length(); break;
    }
    p.bounds = geom::coreBounds(f.core());
}

void PhysicsWorld::refreshObject(CollisionObject2D* object) {
    // While translate() moves this object its final transform is already known and is taken as it
    // stands. The pointer comparison matters: followers refreshed during the same move are other
    // objects and must work out their own.
    object->global_ = object == translating_ ? translatedTo_ : object->globalTransform();
    // A shape is in the grid exactly while it is switched on. With none on there is nothing to place: a shape
    // switched on later is placed from global_ then (updateProxy).
    if (object->hasActiveShape_) {
        for (std::size_t i = 0; i < object->shapeProxies_.size(); ++i) {
            const std::uint32_t idx = object->shapeProxies_[i];
            // Shapes that are off and out of the grid are skipped; their stale placement is
            // renewed when they are switched on.
            if (!forms_[idx].active && !proxies_[idx].inGrid) continue;
            placeShape(idx);
            updateProxyAt(idx);
        }
        refreshBounds(*object);
    }
    // Followers come last, after global_ and the shapes of this object are up to date.
    for (std::size_t i = 0; i < object->followers_.size(); ++i) object->followers_[i]->followTransform();
}

// Pass localChanged when the outline, radius or own transform of the shape changed; otherwise the
// copied local form is reused.
void PhysicsWorld::refreshShape(CollisionShape2D* shape, bool localChanged) {
    auto idx = static_cast<std::uint32_t>(shape->proxy_);
    if (localChanged) copyLocalForm(idx);
    placeShape(idx);
    updateProxy(shape);
}

void PhysicsWorld::updateProxy(CollisionShape2D* shape) {
    auto idx = static_cast<std::uint32_t>(shape->proxy_);
    forms_[idx].active = shape->isActive();
    if (forms_[idx].active && !proxies_[idx].inGrid) placeShape(idx);  // its form may date from before it was off
    updateProxyAt(idx);
    refreshBounds(*shape->object_);
}

// The union covers active shapes only, with the flag doubling as "first one found". If none is
// active, shapeBounds_ keeps its old value, so it may be read only together with hasActiveShape_.
void PhysicsWorld::refreshBounds(CollisionObject2D& object) {
    object.hasActiveShape_ = false;
    for (std::uint32_t idx : object.shapeProxies_) {
        const Proxy& p = proxies_[idx];
        if (!p.inGrid) continue;
        object.shapeBounds_ = object.hasActiveShape_ ? object.shapeBounds_.merged(p.bounds) : p.bounds;
        object.hasActiveShape_ = true;
    }
}

void PhysicsWorld::updateProxyAt(std::uint32_t idx) {
    Proxy& p = proxies_[idx];
    ShapeForm& f = forms_[idx];
    SpatialGrid& grid = gridFor(p);
    if (f.active) {
        // The grid keeps a loose box, so that most small moves leave it untouched.
        const bool inside = f.fat.min.x <= p.bounds.min.x && f.fat.min.y <= p.bounds.min.y &&
                            p.bounds.max.x <= f.fat.max.x && p.bounds.max.y <= f.fat.max.y;
        // With a margin m, bounds from 0 to 10 are stored as -m to 10 + m, and a shift shorter
        // than m stays inside and costs no grid work. Static bodies get no margin. Queries can
        // therefore return shapes whose real bounds miss, so callers test p.bounds themselves.
        if (!p.inGrid || !inside) {
            f.fat = p.loose ? p.bounds.grown(kLooseMargin) : p.bounds;
            if (p.inGrid) {
                f.cells = grid.move(idx, f.fat, f.cells);
            } else {
                f.cells = grid.rangeOf(f.fat);
                grid.insert(idx, f.fat, f.cells);
            }
        }
        p.inGrid = true;
    } else if (p.inGrid) {
        grid.remove(idx, f.cells);
        p.inGrid = false;
    }
    // Marked even when the grid was left untouched: a small move inside the loose box can still
    // start or end an overlap.
    markDirty(p.object);
}

void PhysicsWorld::objectFiltersChanged(CollisionObject2D* object) {
    for (std::uint32_t idx : object->shapeProxies_) proxies_[idx].layer = object->layer_;
    markDirty(object);
}

void PhysicsWorld::markDirty(CollisionObject2D* object) {
    // Without areas no overlap can change; a new area recomputes everything it covers.
    if (object->dirtySlot_ >= 0 || (areaCount_ == 0 && !object->area_)) return;
    // The slot records the position in dirty_, which keeps an object from being queued twice and
    // lets unlinkObject() blank its entry without a search.
    object->dirtySlot_ = static_cast<std::int32_t>(dirty_.size());
    dirty_.push_back(object);
}

// --- transform anchors ---

void PhysicsWorld::linkFollower(Node2D* node, TransformFollower* follower) {
    // The walk up stops at the nearest collision object of this world, because refreshObject()
    // there passes changes on. For a body under a Node2D under another body, the Node2D becomes an
    // anchor and the upper body the parent; whatever lies above is that body's concern.
    follower->followParent_ = nullptr;
    follower->followAnchors_.clear();
    for (Node* n = node->parent(); n; n = n->parent()) {
        if (auto* co = dynamic_cast<CollisionObject2D*>(n); co && co->world_ == this) {
            follower->followParent_ = co;
            co->followers_.push_back(follower);
            return;
        }
        if (n->isNode2D()) addAnchor(static_cast<Node2D*>(n), follower);
    }
}

void PhysicsWorld::addAnchor(Node2D* node, TransformFollower* follower) {
    std::uint64_t id = node->instanceId();
    // The candidate index is the size before the push, so it is right if the anchor is new and
    // ignored if the node is already anchored.
    auto [it, fresh] = anchorIndex_.try_emplace(id, static_cast<std::uint32_t>(anchors_.size()));
    if (fresh) anchors_.push_back(Anchor{id, node, node->position(), node->rotation(), node->scale(), {}});
    auto& dependents = anchors_[it->second].dependents;
    // The slot is the follower's coming position in dependents, so it must be read before the
    // push.
    follower->followAnchors_.push_back({id, static_cast<std::uint32_t>(dependents.size())});
    dependents.push_back(follower);
}

void PhysicsWorld::unlinkFollower(TransformFollower* follower) {
    if (follower->followParent_) {
        swapErase(follower->followParent_->followers_, follower);
        follower->followParent_ = nullptr;
    }
    for (const TransformFollower::AnchorLink& link : follower->followAnchors_) {
        auto it = anchorIndex_.find(link.id);
        if (it == anchorIndex_.end()) continue;
        std::uint32_t i = it->second;
        // Swap out in constant time: a portal anchors every object of the level.
        auto& dependents = anchors_[i].dependents;
        TransformFollower* moved = dependents.back();
        dependents[link.slot] = moved;
        // The follower moved into the gap must learn its new slot. With dependents A, B, C,
        // removing A puts C at 0, and C's link for this anchor changes from 2 to 0.
        for (auto& other : moved->followAnchors_) {
            if (other.id == link.id) other.slot = link.slot;
        }
        dependents.pop_back();
        if (!dependents.empty()) continue;
        // An anchor without dependents is dropped the same way: the last one takes its index and
        // anchorIndex_ is corrected, unless it was the last itself.
        anchorIndex_.erase(it);
        if (i + 1 != anchors_.size()) {
            anchors_[i] = std::move(anchors_.back());
            anchorIndex_[anchors_[i].id] = i;
        }
        anchors_.pop_back();
    }
    follower->followAnchors_.clear();
}

void PhysicsWorld::checkAnchors() {
    for (std::size_t i = 0; i < anchors_.size(); ++i) {
        Anchor& a = anchors_[i];
        Node2D* node = a.node.get();
        if (!node) continue;  // freed: its dependents left with it or unlink themselves
        if (node->position() == a.position && node->rotation() == a.rotation && node->scale() == a.scale) continue;
        // The new values are stored before anyone is told, so one change is reported once.
        a.position = node->position();
        a.rotation = node->rotation();
        a.scale = node->scale();
        // A copy is walked because followTransform() runs code that may relink followers. The
        // reference to the anchor is not used after this point.
        followScratch_.assign(a.dependents.begin(), a.dependents.end());
        for (TransformFollower* f : followScratch_) f->followTransform();
    }
}

// --- areas ---

void PhysicsWorld::updateAreas() {
    // Areas go first and are stamped with the round, so recomputeBody() can skip pairs an area has
    // just settled and no change is reported twice.
    ++round_;
    for (CollisionObject2D* o : dirty_) {
        if (o && o->area_) {
            o->visit_ = round_;
            recomputeArea(o);
        }
    }
    for (CollisionObject2D* o : dirty_) {
        if (o && !o->area_) recomputeBody(o);
    }
    for (CollisionObject2D* o : dirty_) {
        // Slots are released before the events go out, so an object that a handler moves can be
        // queued for the next round.
        if (o) o->dirtySlot_ = -1;
    }
    dirty_.clear();
    deliverAreaEvents();
}

void PhysicsWorld::recomputeArea(CollisionObject2D* area) {
    idScratch_.clear();
    // Two marks are at work: the stamp, renewed for each area shape, stops a proxy found in
    // several cells from being tested twice, while the mark lasts for the whole area and lists a
    // body once however many shapes touch.
    const std::uint32_t mark = ++markStamp_;
    for (std::uint32_t aidx : area->shapeProxies_) {
        const Proxy& ap = proxies_[aidx];
        if (!ap.inGrid) continue;
        ++stamp_;
        const ConvexCore a = core(aidx);
        grid_.query(ap.bounds, [&](std::uint32_t idx) {
            Proxy& p = proxies_[idx];
            if (p.stamp == stamp_) return;
            p.stamp = stamp_;
            if (!(area->mask_ & p.layer) || !ap.bounds.overlaps(p.bounds) || p.object->mark_ == mark) return;
            if (coresOverlap(a, core(idx))) {
                p.object->mark_ = mark;
                idScratch_.push_back(p.objectId);
            }
        });
    }
    std::sort(idScratch_.begin(), idScratch_.end());
    const std::uint64_t areaId = area->instanceId();
    const auto& was = area->overlaps_;
    std::size_t i = 0, j = 0;
    // Both lists are sorted, so one parallel walk finds the differences. From {3, 5, 9} to {5, 7}:
    // 3 leaves, 5 stays without an event, 7 enters, 9 leaves.
    while (i < was.size() || j < idScratch_.size()) {
        if (j == idScratch_.size() || (i < was.size() && was[i] < idScratch_[j])) {
            if (CollisionObject2D* body = objectFromId(was[i])) eraseSorted(body->overlaps_, areaId);
            events_.push_back({areaId, was[i], false});
            ++i;
        } else if (i == was.size() || idScratch_[j] < was[i]) {
            if (CollisionObject2D* body = objectFromId(idScratch_[j])) insertSorted(body->overlaps_, areaId);
            events_.push_back({areaId, idScratch_[j], true});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // Replaced only after the walk, since was refers to this very list.
    area->overlaps_.assign(idScratch_.begin(), idScratch_.end());
}

void PhysicsWorld::recomputeBody(CollisionObject2D* body) {
    objectScratch_.clear();
    const std::uint32_t mark = ++markStamp_;
    // Collects each area once, though the grid may return it for several cells or shapes. Areas
    // recomputed this round are left out.
    auto consider = [&](CollisionObject2D* area) {
        if (area && area->visit_ != round_ && area->mark_ != mark) {
            area->mark_ = mark;
            objectScratch_.push_back(area);
        }
    };
    for (std::uint32_t bidx : body->shapeProxies_) {
        const Proxy& bp = proxies_[bidx];
        if (!bp.inGrid) continue;
        areaGrid_.query(bp.bounds, [&](std::uint32_t idx) {
            const Proxy& p = proxies_[idx];
            // An area whose mask misses the body's layer never holds it (one it held before is reconsidered below).
            if ((p.object->mask_ & body->layer_) && bp.bounds.overlaps(p.bounds)) consider(p.object);
        });
    }
    // The areas it was in and the query missed: it has left them, or they were recomputed this round. Both lists
    // sorted, the ones found need no lookup by id.
    idScratch_.clear();
    for (const CollisionObject2D* area : objectScratch_) idScratch_.push_back(area->instanceId());
    std::sort(idScratch_.begin(), idScratch_.end());
    const std::size_t found = objectScratch_.size();
    std::size_t k = 0;
    // This second source is needed because a body that moved away no longer finds its old area in
    // the grid, and the exit would be missed.
    for (std::uint64_t id : body->overlaps_) {
        while (k < found && idScratch_[k] < id) ++k;
        if (k < found && idScratch_[k] == id) continue;
        consider(objectFromId(id));
    }
    const std::uint64_t bodyId = body->instanceId();
    for (CollisionObject2D* area : objectScratch_) {
        bool now = objectsOverlap(*area, *body);
        auto& inside = area->overlaps_;
        auto it = std::lower_bound(inside.begin(), inside.end(), bodyId);
        bool was = it != inside.end() && *it == bodyId;
        // Only a change produces an event, and both membership lists are updated along with it.
        if (now == was) continue;
        if (now) {
            inside.insert(it, bodyId);
            insertSorted(body->overlaps_, area->instanceId());
        } else {
            inside.erase(it);
            eraseSorted(body->overlaps_, area->instanceId());
        }
        events_.push_back({area->instanceId(), bodyId, now});
    }
}

bool PhysicsWorld::objectsOverlap(const CollisionObject2D& area, const CollisionObject2D& body) const {
    // The area's mask alone decides; the body's mask plays no part. A changed layer can thus end
    // an overlap without any movement.
    if (!(area.mask_ & body.layer_)) return false;
    for (std::uint32_t a : area.shapeProxies_) {
        const Proxy& pa = proxies_[a];
        if (!pa.inGrid) continue;
        for (std::uint32_t b : body.shapeProxies_) {
            const Proxy& pb = proxies_[b];
            if (!pb.inGrid || !pa.bounds.overlaps(pb.bounds)) continue;
            if (coresOverlap(core(a), core(b))) return true;
        }
    }
    return false;
}

void PhysicsWorld::deliverAreaEvents() {
    if (events_.empty()) return;
    // Handlers may cause new events. These land in events_, which is empty after the swap, and
    // wait for the next delivery instead of growing the list being walked.
    delivering_.swap(events_);
    for (const AreaEvent& e : delivering_) {
        auto* area = dynamic_cast<Area2D*>(instanceFromId(e.area));
        Node* body = instanceFromId(e.body);
        if (!area || !body) continue;  // freed by an earlier handler
        if (e.entered) {
            area->bodyEntered.emit(body);
        } else {
            area->bodyExited.emit(body);
        }
    }
    delivering_.clear();
}

// --- visibility enablers ---

void PhysicsWorld::linkEnabler(VisibilityEnabler2D* enabler) {
    std::uint32_t idx;
    if (!freeEnablers_.empty()) {
        idx = freeEnablers_.back();
        freeEnablers_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(enablers_.size());
        enablers_.emplace_back();
    }
    // The empty cell range tells refreshEnabler() to insert rather than move, and -1 means not on
    // screen. The enabler stays undecided until the next updateEnablers().
    enablers_[idx] = EnablerSlot{enabler, {}, {}, 0, -1};
    enabler->world_ = this;
    enabler->slot_ = static_cast<std::int32_t>(idx);
    enabler->state_ = VisibilityEnabler2D::State::Undecided;
    linkFollower(enabler, enabler);
    refreshEnabler(enabler);
    undecided_.push_back(idx);
}

void PhysicsWorld::unlinkEnabler(VisibilityEnabler2D* enabler) {
    auto idx = static_cast<std::uint32_t>(enabler->slot_);
    EnablerSlot& slot = enablers_[idx];
    enablerGrid_.remove(idx, slot.cells);
    // The last entry fills the hole in onScreen_ and its stored position is corrected, as in
    // setEnablerState().
    if (slot.onIndex >= 0) {
        auto at = static_cast<std::size_t>(slot.onIndex);
        onScreen_[at] = onScreen_.back();
        enablers_[onScreen_[at]].onIndex = static_cast<std::int32_t>(at);
        onScreen_.pop_back();
    }
    std::erase(undecided_, idx);
    // The parent was stopped by this enabler, so it is set processing again; otherwise it would
    // stay stopped with nothing left to wake it.
    if (enabler->state_ == VisibilityEnabler2D::State::Off) {
        if (Node* owner = enabler->parent()) owner->setProcessing(true);
    }
    enabler->state_ = VisibilityEnabler2D::State::Undecided;
    unlinkFollower(enabler);
    slot = EnablerSlot{};
    freeEnablers_.push_back(idx);
    enabler->slot_ = -1;
    enabler->world_ = nullptr;
}

void PhysicsWorld::refreshEnabler(VisibilityEnabler2D* enabler) {
    auto idx = static_cast<std::uint32_t>(enabler->slot_);
    EnablerSlot& slot = enablers_[idx];
    const Transform2D t = enabler->globalTransform();
    const Rect2& r = enabler->rect_;
    // All four corners are needed because the node may be rotated. A 2 by 2 rectangle at the
    // origin turned by 45 degrees spans about -1.41 to 1.41 in x and 0 to 2.83 in y, which two
    // opposite corners would not show.
    Vec2 c0 = t.xform(r.position), c1 = t.xform({r.end().x, r.position.y});
    Vec2 c2 = t.xform(r.end()), c3 = t.xform({r.position.x, r.end().y});
    slot.box = Aabb{{std::min({c0.x, c1.x, c2.x, c3.x}), std::min({c0.y, c1.y, c2.y, c3.y})},
                    {std::max({c0.x, c1.x, c2.x, c3.x}), std::max({c0.y, c1.y, c2.y, c3.y})}};
    if (slot.cells.empty()) {
        slot.cells = enablerGrid_.rangeOf(slot.box);
        enablerGrid_.insert(idx, slot.box, slot.cells);
    } else {
        slot.cells = enablerGrid_.move(idx, slot.box, slot.cells);
    }
}

void PhysicsWorld::updateEnablers() {
    // No slot is in use when all of them are on the free list.
    if (enablers_.size() == freeEnablers_.size()) return;
    ++viewStamp_;
    seenScratch_.clear();
    for (const Rect2& v : viewBoxes_) {
        const Aabb box{v.position, v.end()};
        enablerGrid_.query(box, [&](std::uint32_t idx) {
            EnablerSlot& slot = enablers_[idx];
            // The stamp lists an enabler once even if it spans several cells or lies in several
            // view boxes, so overlapping views do no harm.
            if (slot.seen == viewStamp_ || !slot.box.overlaps(box)) return;
            slot.seen = viewStamp_;
            seenScratch_.push_back(idx);
        });
    }
    // Going backwards, a removal only moves an entry that was already looked at.
    for (std::size_t i = onScreen_.size(); i-- > 0;) {
        if (enablers_[onScreen_[i]].seen != viewStamp_) setEnablerState(onScreen_[i], false);
    }
    for (std::uint32_t idx : seenScratch_) {
        if (enablers_[idx].node->state_ != VisibilityEnabler2D::State::On) setEnablerState(idx, true);
    }
    // New enablers that were seen are on by now. The rest have no onScreen_ entry for the first
    // loop to find, so they are switched off here.
    for (std::uint32_t idx : undecided_) {
        if (enablers_[idx].node && enablers_[idx].node->state_ == VisibilityEnabler2D::State::Undecided) {
            setEnablerState(idx, false);
        }
    }
    undecided_.clear();
}

void PhysicsWorld::setEnablerState(std::uint32_t idx, bool on) {
    EnablerSlot& slot = enablers_[idx];
    VisibilityEnabler2D* node = slot.node;
    if (node->isQueuedForDeletion()) return;  // its parent processes again once it is gone
    if (on) {
        node->state_ = VisibilityEnabler2D::State::On;
        if (slot.onIndex < 0) {
            slot.onIndex = static_cast<std::int32_t>(onScreen_.size());
            onScreen_.push_back(idx);
        }
    } else {
        node->state_ = VisibilityEnabler2D::State::Off;
        if (slot.onIndex >= 0) {
            auto at = static_cast<std::size_t>(slot.onIndex);
            onScreen_[at] = onScreen_.back();
            enablers_[onScreen_[at]].onIndex = static_cast<std::int32_t>(at);
            onScreen_.pop_back();
            // This has to come after the swap: if the entry was itself the last, the line that
            // corrects the moved entry has just written its old position back.
            slot.onIndex = -1;
        }
    }
    if (Node* owner = node->parent()) owner->setProcessing(on);
}

}  // namespace rk
