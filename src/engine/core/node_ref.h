// NodeRef<T>: a handle kept across frames; resolves through the instance registry and is null once freed.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

namespace rk {

template <class T = Node>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(const T* node) : id_(node ? node->instanceId() : 0) {}  // NOLINT: implicit by design

    static NodeRef fromId(std::uint64_t id) {
        NodeRef r;
        r.id_ = id;
        return r;
    }

    // The node, or null when it was freed or is not a T.
    T* get() const {
        if (id_ == 0) return nullptr;
        return dynamic_cast<T*>(instanceFromId(id_));
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool valid() const { return get() != nullptr; }
    std::uint64_t id() const { return id_; }
    void reset() { id_ = 0; }

    bool operator==(const NodeRef& o) const { return id_ == o.id_; }

private:
    std::uint64_t id_ = 0;
};

}  // namespace rk
