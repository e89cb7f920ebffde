// NodeRef<T>: a handle kept across frames; null once the node is freed.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

namespace rk {

template <class T = Node>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(const T* node) { bind(node); }  // NOLINT: implicit by design

    // The node with that id when it lives and is a T; otherwise a handle that stays null but keeps the id.
    static NodeRef fromId(std::uint64_t id) {
        NodeRef r;
        if (id != 0) r.bind(dynamic_cast<const T*>(instanceFromId(id)));
        r.id_ = id;
        return r;
    }

    // The node, or null when it was freed (or, from an id, is not a T). One read of the slot table: no lookup.
    T* get() const { return ptr_ && detail::liveGenerations[slot_] == generation_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool valid() const { return get() != nullptr; }
    std::uint64_t id() const { return id_; }
    void reset() { *this = NodeRef{}; }

    bool operator==(const NodeRef& o) const { return id_ == o.id_; }

private:
    void bind(const T* node) {
        if (!node) return;
        id_ = node->instanceId();
        ptr_ = const_cast<T*>(node);
        slot_ = node->liveSlot();
        generation_ = detail::liveGenerations[slot_];
    }

    std::uint64_t id_ = 0;
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace rk
