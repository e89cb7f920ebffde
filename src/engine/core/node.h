// Node: the unit of the scene tree. Ordered children owned by their parent, names unique among siblings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace rk {

class SceneTree;
class FrameTicker;

namespace detail {
// Liveness by slot: a node holds a slot while it lives, and the slot's generation moves on when it goes, so a
// handle checks one dense entry instead of looking its id up. Slots are reused; generations are not (per slot).
inline std::vector<std::uint32_t> liveGenerations;
}  // namespace detail

enum class PauseMode : std::uint8_t {
    Inherit,  // as the parent; the root stops when paused
    Stop,     // stops while the tree is paused
    Process,  // keeps running while the tree is paused
};

class Node : public Object {
public:
    explicit Node(std::string_view name = {});
    ~Node() override;

    // Unique for the whole run, never reused, at least 2^32 and below 2^53 (exact as a JSON number).
    std::uint64_t instanceId() const { return id_; }
    // The liveness slot behind handles (see detail::liveGenerations).
    std::uint32_t liveSlot() const { return liveSlot_; }

    const std::string& name() const { return name_; }
    // A name holds no '/' (each becomes '_'). An empty name gets a generated one that starts with '@'. A name
    // that clashes with a sibling's leaves the sibling its name; this node gets a generated name and a console
    // line reports it.
    void setName(std::string_view name);

    // Cheap kind tests for the engine's hot paths (placing, drawing and hit-testing), instead of dynamic_cast.
    bool isCanvasItem() const { return (kind_ & kKindCanvasItem) != 0; }
    bool isNode2D() const { return (kind_ & kKindNode2D) != 0; }
    // A canvas item placed by its own screen rectangle (a control, a viewport container): a ScreenSpaceItem.
    bool isScreenSpaceItem() const { return (kind_ & kKindScreenSpaceItem) != 0; }
    // Starts a canvas of its own, placed within its viewport (a CanvasLayer).
    bool isCanvasLayer() const { return (kind_ & kKindCanvasLayer) != 0; }
    // Its subtree is a world of its own, viewed by that world's camera (a ViewportContainer).
    bool isViewportContainer() const { return (kind_ & kKindViewportContainer) != 0; }
    // Draws through a recording that is replayed until it asks to be redrawn (a CustomDraw).
    bool isCustomDraw() const { return (kind_ & kKindCustomDraw) != 0; }
    // A tag a game gives its own classes for casts on its hot paths (0: none). The tagged class sets it in its
    // constructor and clears it in its destructor, so it holds exactly while that part of the object is whole.
    std::uint8_t gameKind() const { return gameKind_; }

    // --- hierarchy ---
    Node* parent() const { return parent_; }
    SceneTree* tree() const { return tree_; }
    bool isInsideTree() const { return tree_ != nullptr; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Index among the parent's children, or -1 without a parent.
    int indexInParent() const;

    // Adds `child` as the last child and returns it; ready() runs once when it first enters a tree, after its own
    // children. Returns null (and logs) for a null child or one that would become its own ancestor.
    Node* addChildNode(std::unique_ptr<Node> child);
    template <class T>
    T* addChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        return addChildNode(std::unique_ptr<Node>(child.release())) ? raw : nullptr;
    }
    // Creates a T in place and adds it.
    template <class T, class... A>
    T* emplaceChild(A&&... args) {
        return addChild(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Adds `child` at the end of the current frame, among the deferred calls in their order ("added at the end of
    // the frame"); outside a tree it is added at once. The returned node may be set up until then; it is freed
    // unadded if this node is destroyed first.
    Node* addChildNodeDeferred(std::unique_ptr<Node> child);
    template <class T>
    T* addChildDeferred(std::unique_ptr<T> child) {
        T* raw = child.get();
        return addChildNodeDeferred(std::unique_ptr<Node>(child.release())) ? raw : nullptr;
    }
    // Detaches without freeing; the caller owns the node. ready() does not run again when it is added elsewhere.
    std::unique_ptr<Node> removeChild(Node* child);
    // Moves this node under `newParent`. Nodes with a transform keep their global transform when asked.
    void reparent(Node* newParent, bool keepGlobalTransform = true);
    void moveChild(Node* child, std::size_t toIndex);

    // Exact lookup of one child by name (a hash lookup); never reads '/' or "..".
    Node* findChild(std::string_view name) const;
    // Relative paths ("a/b", "../x", ".") and absolute ones from the root ("/root/x"). getNode logs a console
    // line when the node is missing; getNodeOrNull is silent.
    Node* getNode(std::string_view path) const;
    Node* getNodeOrNull(std::string_view path) const;
    template <class T>
    T* getNodeAs(std::string_view path) const {
        return dynamic_cast<T*>(getNode(path));
    }
    template <class T>
    T* findChildAs(std::string_view name) const {
        return dynamic_cast<T*>(findChild(name));
    }
    // Absolute path from the root, e.g. "/root/MainGame/GamePortal/Portal".
    std::string path() const;
    bool isAncestorOf(const Node* other) const;
    // The nth ancestor (1 = parent), or null.
    Node* ancestor(int levels) const;

    // --- lifecycle ---
    // Frees this node and its subtree at the end of the frame. Safe from the node's own handlers; a second call
    // is harmless. A node queued outside a tree is freed at the end of the frame in which it enters one.
    void queueFree();
    bool isQueuedForDeletion() const { return queuedForDeletion_; }

    // Runs `fn` at the end of the current frame unless this node is destroyed first. Outside a tree the call is
    // dropped with a console line.
    void callDeferred(std::function<void()> fn);

    // --- processing ---
    void setProcessing(bool on);
    bool isProcessing() const { return processing_; }
    PauseMode pauseMode() const { return pauseMode_; }
    // Takes effect from the next frame for process(), at once for timers, tweens and tickers.
    void setPauseMode(PauseMode mode);
    // True when the node runs in the current pause state (its own mode resolved through its ancestors).
    bool canProcess() const;
    bool processesWhilePaused() const;

    // Called once, the first time the node enters a tree, after its children.
    virtual void ready() {}
    // Called once per frame in tree order (parents first) while processing is on and the pause state allows.
    // The base does nothing and tells the tree, which then passes over the node without touching it.
    virtual void process(double dt);
    // Called on entering (parents first) and leaving (children first) a tree, also when reparented.
    virtual void enterTree() {}
    virtual void exitTree() {}
    // Generated names use this hint: "@<hint>@<n>".
    virtual std::string_view nameHint() const { return "Node"; }
    // Hooks for engine nodes that must keep extra state in step with the tree (a transform cache, a physics
    // registration). Game code uses enterTree/exitTree.
    virtual void onParentChanged() {}

protected:
    static constexpr std::uint8_t kKindCanvasItem = 1u << 0;
    static constexpr std::uint8_t kKindNode2D = 1u << 1;
    static constexpr std::uint8_t kKindScreenSpaceItem = 1u << 2;
    static constexpr std::uint8_t kKindCanvasLayer = 1u << 3;
    static constexpr std::uint8_t kKindViewportContainer = 1u << 4;
    static constexpr std::uint8_t kKindCustomDraw = 1u << 5;
    void addKind(std::uint8_t kind) { kind_ |= kind; }
    void setGameKind(std::uint8_t kind) { gameKind_ = kind; }

private:
    friend class SceneTree;
    static constexpr std::size_t kIndexedChildren = 8;

    void propagateEnter(SceneTree* tree);
    void propagateReady();
    void propagateExit();
    void indexChild(Node* child);
    void unindexChild(Node* child);
    std::string uniqueGeneratedName(const Node* parent) const;
    void adoptUniqueName(Node* parent);
    // Destroys the subtree bottom-up: each node loses its liveness token and its children before its own
    // destructor runs, so no handler reaches a half-destroyed node.
    static void destroy(std::unique_ptr<Node> node);

    // Read by every frame walk: kept together at the front, next to the vtable pointer.
    SceneTree* tree_ = nullptr;
    Node* parent_ = nullptr;
    FrameTicker* firstTicker_ = nullptr;  // tickers registered for this node, linked through the tickers
    std::int32_t orderSlot_ = -1;
    PauseMode pauseMode_ = PauseMode::Inherit;
    std::uint8_t kind_ = 0;
    std::uint8_t gameKind_ = 0;
    bool processing_ = true;
    bool readyDone_ = false;
    bool queuedForDeletion_ = false;
    bool baseProcess_ = false;  // its process() is the base one: nothing to call per frame
    // Filled when the tree rebuilds its processing order.
    bool effectiveProcessWhilePaused_ = false;

    std::uint32_t liveSlot_ = 0;
    std::uint64_t id_ = 0;
    std::vector<std::unique_ptr<Node>> children_;
    std::string name_;
    // Made once a node has more than kIndexedChildren children; fewer are found by a scan of their names.
    std::unique_ptr<std::unordered_map<std::string_view, Node*>> childIndex_;
};

// Id-to-node lookup over every live node of the run; null once the node is freed.
Node* instanceFromId(std::uint64_t id);
bool isInstanceIdValid(std::uint64_t id);

}  // namespace rk
