// SceneTree: owns the root node and runs one frame: poll, process, timers and tweens, services, deferred work.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"

namespace rk {

// Engine services that take part in every frame (input, transport, physics, audio). Hooks run in the order the
// services were added.
class TreeService {
public:
    virtual ~TreeService() = default;
    // Start of the frame, before any node processes; runs also while the tree is paused.
    virtual void poll() {}
    // After the nodes processed and timers and tweens advanced (area reports run here).
    virtual void afterProcess(double dt) { (void)dt; }
    // After deferred calls and frees, once the frame's structure is final.
    virtual void endOfFrame() {}
};

// Work that advances on the frame clock after the nodes processed: timers, tweens, animations. Each ticker
// belongs to a node and follows that node's pause state.
class FrameTicker {
public:
    virtual ~FrameTicker() = default;
    virtual void tick(double dt) = 0;
};

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return root_.get(); }

    // One frame of `dt` seconds (the simulation step is 1/60 s).
    void frame(double dt);
    std::uint64_t frameCount() const { return frameCount_; }
    // Seconds of simulated time so far (sum of frame dts).
    double time() const { return time_; }

    bool isPaused() const { return paused_; }
    void setPaused(bool paused);

    // Runs `fn` at the end of the current frame (first in, first out, including calls queued by deferred calls).
    void callDeferred(std::function<void()> fn);
    // Like callDeferred, but skipped when `owner` is destroyed first.
    void callDeferred(const Object* owner, std::function<void()> fn);

    // Services: owned ones created on first use by type, or outside-owned ones added and removed explicitly.
    template <class T>
    T& service() {
        auto it = ownedServices_.find(std::type_index(typeid(T)));
        if (it != ownedServices_.end()) return *static_cast<T*>(it->second.get());
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        ownedServices_.emplace(std::type_index(typeid(T)), std::move(owned));
        services_.push_back(&ref);
        return ref;
    }
    template <class T>
    T* findService() const {
        auto it = ownedServices_.find(std::type_index(typeid(T)));
        return it == ownedServices_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    void addService(TreeService* service);
    void removeService(TreeService* service);

    // Tickers are registered by engine nodes (Timer, Tween, AnimatedSprite) while they are inside the tree.
    void addTicker(Node* owner, FrameTicker* ticker);
    void removeTicker(FrameTicker* ticker);

    // Marks the processing order stale (structure, order or pause modes changed).
    void invalidateOrder() { orderDirty_ = true; }

private:
    friend class Node;

    void rebuildOrder();
    void onNodeExit(Node* node);
    void queueFree(Node* node);
    void runDeferred();
    void runFrees();

    std::unique_ptr<Node> root_;
    std::uint64_t frameCount_ = 0;
    double time_ = 0.0;
    bool paused_ = false;

    std::vector<Node*> order_;  // processing order; entries are nulled when their node leaves mid-frame
    bool orderDirty_ = true;
    bool inFrame_ = false;

    struct Deferred {
        std::weak_ptr<const void> token;
        bool hasOwner = false;
        std::function<void()> fn;
    };
    std::vector<Deferred> deferred_;
    std::vector<Deferred> deferredRunning_;
    std::vector<std::uint64_t> freeQueue_;

    struct Ticker {
        Node* owner;
        FrameTicker* ticker;
    };
    std::vector<Ticker> tickers_;
    bool tickersDirty_ = false;

    std::unordered_map<std::type_index, std::unique_ptr<TreeService>> ownedServices_;
    std::vector<TreeService*> services_;
};

}  // namespace rk
