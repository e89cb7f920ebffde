// The frame: services poll, nodes process in tree order, tickers advance, services settle, deferred work runs.
#include "engine/core/scene_tree.h"

#include <algorithm>

namespace rk {

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
    root_->propagateEnter(this);
    root_->propagateReady();
}

SceneTree::~SceneTree() {
    inFrame_ = false;
    root_->propagateExit();
    root_.reset();
    tickers_.clear();
    services_.clear();
    ownedServices_.clear();
}

void SceneTree::setPaused(bool paused) { paused_ = paused; }

void SceneTree::callDeferred(std::function<void()> fn) { deferred_.push_back({{}, false, std::move(fn)}); }

void SceneTree::callDeferred(const Object* owner, std::function<void()> fn) {
    if (!owner) {
        callDeferred(std::move(fn));
        return;
    }
    deferred_.push_back({owner->lifeToken(), true, std::move(fn)});
}

void SceneTree::addService(TreeService* service) {
    if (service && std::find(services_.begin(), services_.end(), service) == services_.end()) {
        services_.push_back(service);
    }
}

void SceneTree::removeService(TreeService* service) { std::erase(services_, service); }

void SceneTree::addTicker(Node* owner, FrameTicker* ticker) { tickers_.push_back({owner, ticker}); }

void SceneTree::removeTicker(FrameTicker* ticker) {
    for (auto& t : tickers_) {
        if (t.ticker == ticker) {
            t.ticker = nullptr;
            t.owner = nullptr;
            tickersDirty_ = true;
        }
    }
}

void SceneTree::rebuildOrder() {
    for (Node* n : order_) {
        if (n) n->orderSlot_ = -1;
    }
    order_.clear();
    // Iterative depth-first walk, parents before children, siblings in child order.
    struct Item {
        Node* node;
        bool parentRunsPaused;
    };
    std::vector<Item> stack;
    stack.push_back({root_.get(), false});
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        Node* n = it.node;
        bool runsPaused = n->pauseMode_ == PauseMode::Process   ? true
                          : n->pauseMode_ == PauseMode::Stop    ? false
                                                                : it.parentRunsPaused;
        n->effectiveProcessWhilePaused_ = runsPaused;
        n->orderSlot_ = static_cast<std::int32_t>(order_.size());
        order_.push_back(n);
        for (std::size_t i = n->children_.size(); i-- > 0;) stack.push_back({n->children_[i].get(), runsPaused});
    }
    orderDirty_ = false;
}

void SceneTree::onNodeExit(Node* node) {
    if (node->orderSlot_ >= 0 && static_cast<std::size_t>(node->orderSlot_) < order_.size() &&
        order_[node->orderSlot_] == node) {
        order_[node->orderSlot_] = nullptr;
    }
    node->orderSlot_ = -1;
    orderDirty_ = true;
    for (auto& t : tickers_) {
        if (t.owner == node) {
            t.owner = nullptr;
            t.ticker = nullptr;
            tickersDirty_ = true;
        }
    }
}

void SceneTree::queueFree(Node* node) { freeQueue_.push_back(node->instanceId()); }

void SceneTree::frame(double dt) {
    inFrame_ = true;
    ++frameCount_;
    time_ += dt;

    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->poll();

    if (orderDirty_) rebuildOrder();
    // Nodes added during this pass are not in the order yet: they start processing next frame.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Node* node = order_[i];
        if (!node || !node->processing_ || node->queuedForDeletion_) continue;
        if (paused_ && !node->effectiveProcessWhilePaused_) continue;
        node->process(dt);
    }

    for (std::size_t i = 0; i < tickers_.size(); ++i) {
        Ticker t = tickers_[i];
        if (!t.ticker || !t.owner) continue;
        if (orderDirty_ ? !t.owner->canProcess() : (paused_ && !t.owner->effectiveProcessWhilePaused_)) continue;
        t.ticker->tick(dt);
    }
    if (tickersDirty_) {
        std::erase_if(tickers_, [](const Ticker& t) { return t.ticker == nullptr; });
        tickersDirty_ = false;
    }

    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->afterProcess(dt);

    runDeferred();
    runFrees();

    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->endOfFrame();
    inFrame_ = false;
}

void SceneTree::runDeferred() {
    // Calls queued by deferred calls run in the same pass, after those already queued.
    while (!deferred_.empty()) {
        deferredRunning_.swap(deferred_);
        for (auto& d : deferredRunning_) {
            if (d.hasOwner && d.token.expired()) continue;
            d.fn();
        }
        deferredRunning_.clear();
    }
}

void SceneTree::runFrees() {
    // Frees can queue more frees (exit handlers); loop until the queue is empty.
    while (!freeQueue_.empty()) {
        std::vector<std::uint64_t> batch;
        batch.swap(freeQueue_);
        for (std::uint64_t id : batch) {
            Node* node = instanceFromId(id);
            if (!node || node == root_.get()) continue;
            Node* parent = node->parent();
            if (!parent) continue;
            // An ancestor freed earlier in the batch already took this node with it.
            std::unique_ptr<Node> owned = parent->removeChild(node);
            owned.reset();
        }
    }
}

}  // namespace rk
