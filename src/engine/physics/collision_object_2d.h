// Base of bodies and areas: collision layers and masks, attached shapes, and the link to the physics world.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/physics/geometry.h"

namespace rk {

// The world's proxy ids of an object's shapes: up to four inline, so a move reads no separate allocation for them.
class ShapeProxyIds {
public:
    const std::uint32_t* begin() const { return heap_.empty() ? inline_.data() : heap_.data(); }
    const std::uint32_t* end() const { return begin() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint32_t operator[](std::size_t i) const { return begin()[i]; }
    void push_back(std::uint32_t id) {
        if (heap_.empty() && size_ < kInline) {
            inline_[size_++] = id;
            return;
        }
        if (heap_.empty()) heap_.assign(inline_.begin(), inline_.begin() + size_);
        heap_.push_back(id);
        ++size_;
    }
    // Removes every entry equal to `id`, keeping the order of the rest.
    void erase(std::uint32_t id) {
        if (!heap_.empty()) {
            std::erase(heap_, id);
            size_ = static_cast<std::uint32_t>(heap_.size());
            if (size_ <= kInline) {
                std::copy(heap_.begin(), heap_.end(), inline_.begin());
                heap_.clear();
            }
            return;
        }
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < size_; ++i) {
            if (inline_[i] != id) inline_[kept++] = inline_[i];
        }
        size_ = kept;
    }

private:
    static constexpr std::uint32_t kInline = 4;
    std::array<std::uint32_t, kInline> inline_{};
    std::uint32_t size_ = 0;
    std::vector<std::uint32_t> heap_;  // holds every id once there are more than kInline
};

class CollisionShape2D;
class PhysicsWorld;

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// A node whose world placement the physics world keeps in step with the tree: it re-reads its global transform
// when a physics ancestor moves or when a plain Node2D ancestor was seen to move.
class TransformFollower {
public:
    virtual void followTransform() = 0;

protected:
    TransformFollower() = default;
    ~TransformFollower() = default;

private:
    friend class PhysicsWorld;
    struct AnchorLink {
        std::uint64_t id;    // a plain Node2D ancestor below followParent_
        std::uint32_t slot;  // this follower's place among that anchor's dependents
    };
    class CollisionObject2D* followParent_ = nullptr;
    std::vector<AnchorLink> followAnchors_;
};

class CollisionObject2D : public Node2D, public TransformFollower {
public:
    ~CollisionObject2D() override;

    // 32-bit sets. A body collides with another when its mask has a bit of the other's layer; an area sees a
    // body when the area's mask has a bit of the body's layer. Both default to bit 0.
    std::uint32_t collisionLayer() const { return layer_; }
    void setCollisionLayer(std::uint32_t layer);
    std::uint32_t collisionMask() const { return mask_; }
    void setCollisionMask(std::uint32_t mask);
    // Bits by index 0 to 31; an index outside that range is refused with a console line.
    void setCollisionLayerBit(int bit, bool on);
    bool collisionLayerBit(int bit) const;
    void setCollisionMaskBit(int bit, bool on);
    bool collisionMaskBit(int bit) const;

    // Shapes that are direct children inside the tree, in the order they entered.
    const std::vector<CollisionShape2D*>& shapes() const { return shapes_; }
    bool isArea() const { return area_; }

    // Subclasses that override these call the base versions (first in enterTree, last in exitTree).
    void enterTree() override;
    void exitTree() override;

protected:
    explicit CollisionObject2D(std::string_view name, bool area) : Node2D(name), area_(area) {}
    // The world this object is linked to (inside a tree), or null.
    PhysicsWorld* physicsWorld() const { return world_; }
    const std::vector<std::uint64_t>& overlapIds() const { return overlaps_; }
    void onTransformChanged() override;
    void followTransform() override;

private:
    friend class PhysicsWorld;
    friend class CollisionShape2D;

    PhysicsWorld* world_ = nullptr;  // set while linked
    Transform2D global_;
    std::vector<CollisionShape2D*> shapes_;
    ShapeProxyIds shapeProxies_;               // the world's proxies of shapes_, in the same order
    Aabb shapeBounds_;                         // union of the enabled shapes' bounds
    bool hasActiveShape_ = false;
    std::vector<TransformFollower*> followers_;
    // Areas: the bodies inside. Bodies: the areas they are inside. Both sorted by instance id, so that a pile
    // of overlaps is searched, not scanned.
    std::vector<std::uint64_t> overlaps_;
    std::int32_t dirtySlot_ = -1;
    std::uint32_t visit_ = 0;
    std::uint32_t mark_ = 0;  // the world's markStamp_ when this object was last gathered by an area pass
    std::uint32_t layer_ = 1;
    std::uint32_t mask_ = 1;
    bool area_ = false;
};

}  // namespace rk
