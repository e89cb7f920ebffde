// PhysicsWorld: the tree's physics service. A uniform-grid broad phase over every shape, swept moves, rays,
// area reports and view boxes.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/physics/spatial_grid.h"

namespace rk {

class Area2D;
class CollisionShape2D;
class VisibilityEnabler2D;

struct RayHit {
    Node* collider = nullptr;
    CollisionShape2D* shape = nullptr;
    Vec2 position;
    Vec2 normal;  // zero when the ray starts inside the body
    std::string_view shapeName() const;
};

class PhysicsWorld : public TreeService {
public:
    // Grid cell edge in px: a few times the size of a unit, so a move touches a handful of cells.
    static constexpr double kCellSize = 128.0;
    // Bodies stop this far short of what they meet, so touching is told apart from overlapping.
    static constexpr double kSafeMargin = 0.08;
    // Moving shapes sit in the grid with this much room, so small moves change no cells.
    static constexpr double kLooseMargin = 6.0;

    explicit PhysicsWorld(SceneTree& tree);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The first body on the segment from `from` to `to` whose layer meets `mask`, skipping the bodies listed in
    // `exclude`. Areas are never hit.
    std::optional<RayHit> intersectRay(Vec2 from, Vec2 to, std::span<Node* const> exclude = {},
                                       std::uint32_t mask = kAllLayers);
    std::optional<RayHit> intersectRay(Vec2 from, Vec2 to, std::initializer_list<Node*> exclude,
                                       std::uint32_t mask = kAllLayers) {
        return intersectRay(from, to, std::span<Node* const>(exclude.begin(), exclude.size()), mask);
    }

    // The boxes that count as on screen for visibility enablers, in world px; replaced each frame by the game.
    void setViewBoxes(std::span<const Rect2> boxes);
    const std::vector<Rect2>& viewBoxes() const { return viewBoxes_; }

    // The frame's time step (moveAndSlide multiplies velocities by it).
    double stepDelta() const { return stepDelta_; }

    void poll() override;
    void afterProcess(double dt) override;

private:
    friend class CollisionObject2D;
    friend class CollisionShape2D;
    friend class KinematicBody2D;
    friend class VisibilityEnabler2D;

    // A shape in the broad phase: the part every visit reads, one cache line.
    struct alignas(64) Proxy {
        Aabb bounds;
        CollisionObject2D* object = nullptr;
        std::uint64_t objectId = 0;
        std::uint32_t layer = 0;
        std::uint32_t stamp = 0;
        bool area = false;
        bool inGrid = false;
        bool carried = false;  // the owner sits under another body or area
        bool loose = false;    // the owner moves often: the grid holds a grown box
    };
    static_assert(sizeof(Proxy) == 64);
    // The rest of a proxy: the shape's local form (copied from the node) and its world form.
    struct ShapeForm {
        static constexpr int kInline = 4;  // circles, capsules and rectangles
        int localCount = 0;
        int count = 0;
        double radius = 0.0;
        double localRadius = 0.0;
        std::uint8_t radiusScale = 0;
        bool active = false;  // the shape's isActive(), cached for the move path
        std::array<Vec2, kInline> worldInline{};
        Aabb fat;  // the box the grid holds: the proxy's bounds grown for moving objects
        Transform2D local;
        std::array<Vec2, kInline> localInline{};
        CollisionShape2D* shape = nullptr;
        SpatialGrid::CellRange cells;
        std::vector<Vec2> localMore;  // polygons with more corners than kInline
        std::vector<Vec2> worldMore;
        // The lists live apart exactly when the shape has more corners than kInline; telling so by localCount
        // reads the line the count and radius are on, not the vectors at the end.
        bool inlined() const { return localCount <= kInline; }
        const Vec2* localVerts() const { return inlined() ? localInline.data() : localMore.data(); }
        Vec2* worldVerts() { return inlined() ? worldInline.data() : worldMore.data(); }
        ConvexCore core() const { return {inlined() ? worldInline.data() : worldMore.data(), count, radius}; }
    };
    ConvexCore core(std::uint32_t idx) const { return forms_[idx].core(); }

    struct Anchor {
        std::uint64_t id = 0;
        NodeRef<Node2D> node;  // checked every frame: a liveness read instead of a lookup by id
        Vec2 position;
        double rotation = 0.0;
        Vec2 scale;
        std::vector<TransformFollower*> dependents;
    };
    struct EnablerSlot {
        VisibilityEnabler2D* node = nullptr;
        Aabb box;
        SpatialGrid::CellRange cells;
        std::uint32_t seen = 0;
        std::int32_t onIndex = -1;
    };
    struct AreaEvent {
        std::uint64_t area;
        std::uint64_t body;
        bool entered;
    };
    struct Sweep {
        bool hit = false;
        double tSafe = 2.0;
        double tReal = 2.0;
        Vec2 normal;
        std::uint32_t proxy = 0;
        std::uint32_t moverProxy = 0;
        bool overlapping = false;  // some pair penetrates: push out first
    };

    // --- registration (collision_object_2d.cpp, collision_shape_2d.cpp, visibility_enabler_2d.cpp) ---
    void linkObject(CollisionObject2D* object);
    void unlinkObject(CollisionObject2D* object);
    void attachShape(CollisionObject2D* owner, CollisionShape2D* shape);
    void detachShape(CollisionShape2D* shape);
    void refreshObject(CollisionObject2D* object);
    void refreshShape(CollisionShape2D* shape, bool localChanged);
    void placeShape(std::uint32_t idx);
    void copyLocalForm(std::uint32_t idx);
    void updateProxy(CollisionShape2D* shape);
    void updateProxyAt(std::uint32_t idx);
    SpatialGrid& gridFor(const Proxy& p) { return p.area ? areaGrid_ : grid_; }
    void markDirty(CollisionObject2D* object);
    void objectFiltersChanged(CollisionObject2D* object);
    void linkFollower(Node2D* node, TransformFollower* follower);
    void unlinkFollower(TransformFollower* follower);
    void addAnchor(Node2D* node, TransformFollower* follower);
    void checkAnchors();
    void linkEnabler(VisibilityEnabler2D* enabler);
    void unlinkEnabler(VisibilityEnabler2D* enabler);
    void refreshEnabler(VisibilityEnabler2D* enabler);

    // --- moves and rays (physics_query.cpp) ---
    Vec2 moveAndSlide(KinematicBody2D& body, Vec2 velocity, std::vector<KinematicCollision>& out);
    std::optional<KinematicCollision> moveAndCollide(KinematicBody2D& body, Vec2 motion);
    void syncSelf(CollisionObject2D& object);
    bool boundsOf(const CollisionObject2D& object, Aabb& out) const;
    void refreshBounds(CollisionObject2D& object);
    bool recover(KinematicBody2D& body, KinematicCollision& contact);
    Sweep sweep(KinematicBody2D& body, Vec2 motion);
    std::optional<KinematicCollision> finishMove(KinematicBody2D& body, Vec2 motion, const Sweep& s);
    void gatherObstacles(KinematicBody2D& body, const Aabb& box, Vec2 motion);
    bool blocks(const KinematicBody2D& body, const Proxy& p) const;
    void translate(KinematicBody2D& body, Vec2 by);
    void beginMove() { moveParentKnown_ = false; }

    // --- areas and enablers (physics_world.cpp) ---
    void updateAreas();
    void recomputeArea(CollisionObject2D* area);
    void recomputeBody(CollisionObject2D* body);
    bool objectsOverlap(const CollisionObject2D& area, const CollisionObject2D& body) const;
    void bodyLeft(CollisionObject2D* body);
    void setEnablerState(std::uint32_t slot, bool on);
    void deliverAreaEvents();
    void updateEnablers();

    SceneTree& tree_;
    // Set while translate() moves a body, whose new global transform is then known without recomputing it.
    const CollisionObject2D* translating_ = nullptr;
    Transform2D translatedTo_;
    // The inverse of the moving body's parent's global transform, found at the move's first translate: nothing
    // a move does changes the body's ancestors.
    bool moveParentKnown_ = false;
    Transform2D moveParentInverse_;
    double stepDelta_ = 1.0 / 60.0;
    double lastTime_ = 0.0;

    SpatialGrid grid_{kCellSize};      // body shapes
    SpatialGrid areaGrid_{kCellSize};  // area shapes
    std::vector<Proxy> proxies_;
    std::vector<ShapeForm> forms_;  // parallel to proxies_
    std::vector<std::uint32_t> freeProxies_;
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> candidates_;
    // Vertex scratch of the sweeps, kept here: a local array of Vec2 would be zeroed on every call.
    std::array<Vec2, geom::kMaxSumPoints> sumScratch_;
    std::array<Vec2, geom::kMaxPolygonPoints> movedScratch_;
    int areaCount_ = 0;

    std::vector<Anchor> anchors_;
    std::unordered_map<std::uint64_t, std::uint32_t> anchorIndex_;
    std::vector<TransformFollower*> followScratch_;

    std::vector<CollisionObject2D*> dirty_;
    std::vector<std::uint64_t> idScratch_;
    std::vector<CollisionObject2D*> objectScratch_;
    std::uint32_t round_ = 0;
    std::uint32_t markStamp_ = 0;  // one per recomputeArea / recomputeBody, for O(1) repeat tests
    std::vector<AreaEvent> events_;
    std::vector<AreaEvent> delivering_;

    SpatialGrid enablerGrid_{kCellSize * 4};
    std::vector<EnablerSlot> enablers_;
    std::vector<std::uint32_t> freeEnablers_;
    std::vector<std::uint32_t> undecided_;
    std::vector<std::uint32_t> onScreen_;
    std::vector<std::uint32_t> seenScratch_;
    std::uint32_t viewStamp_ = 0;
    std::vector<Rect2> viewBoxes_;
};

}  // namespace rk
