// The frame: services poll, nodes process in tree order, tickers advance, services settle, deferred work runs.
#include "engine/core/scene_tree.h"

#include <algorithm>

#include "engine/core/log.h"

namespace rk {
namespace {

// A deferred call that keeps queueing another would spin forever; past this many generations the rest waits.
constexpr int kMaxDeferredGenerations = 1000;
// Rounds of "deferred calls, then frees" while either keeps producing the other.
constexpr int kMaxSettleRounds = 100;
// The frame walks fetch nodes this many entries ahead: a large level's nodes are far apart in memory. A ticker
// runs for far less time than a process(), so its walk looks further ahead.
constexpr std::size_t kFetchAhead = 4;
// Holes and lagging slots tolerated on a small tree before a whole walk.
constexpr std::size_t kOrderSlack = 64;
constexpr std::size_t kTickerFetchAhead = 16;

}  // namespace

FrameTicker::~FrameTicker() { SceneTree::unlinkTicker(this); }

void FrameTicker::setTickerIdle(bool idle) {
    if (idle_ == idle) return;
    idle_ = idle;
    if (idle) {
        if (tickTree_) tickTree_->deactivateTicker(this);
    } else if (SceneTree* tree = tickOwner_ ? tickOwner_->tree() : nullptr) {
        tree->activateTicker(this);
    }
}

RandomSource& randomOf(const Node& node) {
    if (SceneTree* t = node.tree()) return t->random();
    static SeededRandom outside(clockSeed());
    return outside;
}

const Clock& clockOf(const Node& node) {
    if (SceneTree* t = node.tree()) return t->clock();
    return systemClock();
}

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
    root_->propagateEnter(this);
    root_->propagateReady();
}

SceneTree::~SceneTree() {
    root_->propagateExit();
    Node::destroy(std::move(root_));
    delays_.clear();
    deferred_.clear();
    tickers_.clear();
    services_.clear();
    ownedServices_.clear();
}

void SceneTree::setPaused(bool paused) { paused_ = paused; }

void SceneTree::quit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
}

void SceneTree::callDeferred(std::function<void()> fn) {
    if (fn) deferred_.push_back({{}, false, std::move(fn)});
}

void SceneTree::callDeferred(const Object* owner, std::function<void()> fn) {
    if (!owner) {
        callDeferred(std::move(fn));
        return;
    }
    if (fn) deferred_.push_back({owner->lifeToken(), true, std::move(fn)});
}

void SceneTree::addDelay(double seconds, const Object* owner, std::function<void()> fn) {
    if (!fn) return;
    Delay d;
    if (owner) {
        d.token = owner->lifeToken();
        d.hasOwner = true;
        d.ownerNode = dynamic_cast<const Node*>(owner);
    }
    d.left = seconds;
    d.since = frameCount_;
    d.fn = std::move(fn);
    delays_.push_back(std::move(d));
}

std::size_t SceneTree::pendingDelays() const {
    std::size_t n = 0;
    for (const Delay& d : delays_) {
        if (!d.done && (!d.hasOwner || !d.token.expired())) ++n;
    }
    return n;
}

void SceneTree::addService(TreeService* service) {
    if (service && std::find(services_.begin(), services_.end(), service) == services_.end()) {
        services_.push_back(service);
    }
}

void SceneTree::removeService(TreeService* service) {
    for (auto& s : services_) {
        if (s == service) {
            s = nullptr;
            servicesDirty_ = true;
        }
    }
    if (!inFrame_ && servicesDirty_) {
        std::erase(services_, nullptr);
        servicesDirty_ = false;
    }
}

void SceneTree::addTicker(Node* owner, FrameTicker* ticker) {
    if (!owner || !ticker) return;
    if (owner->tree_ != this) {
        logError("addTicker: the owner " + owner->name() + " is not inside this tree");
        return;
    }
    if (ticker->tickOwner_ == owner && ticker->tickTree_ == this) return;
    unlinkTicker(ticker);
    ticker->tickOwner_ = owner;
    ticker->nextOfOwner_ = owner->firstTicker_;
    owner->firstTicker_ = ticker;
    ticker->lastTick_ = frameCount_;
    activateTicker(ticker);
}

void SceneTree::removeTicker(FrameTicker* ticker) {
    if (ticker) unlinkTicker(ticker);
}

void SceneTree::activateTicker(FrameTicker* ticker) {
    if (ticker->tickTree_ || ticker->idle_) return;
    ticker->tickTree_ = this;
    ticker->tickSlot_ = static_cast<std::uint32_t>(tickers_.size());
    // Coming from another tree, its stamp must not lie in this tree's future.
    ticker->lastTick_ = std::min(ticker->lastTick_, frameCount_);
    tickers_.push_back({ticker->tickOwner_, ticker});
}

void SceneTree::deactivateTicker(FrameTicker* ticker) {
    if (ticker->tickTree_ != this) return;
    tickers_[ticker->tickSlot_] = Ticker{};
    ++freeTickerSlots_;
    ticker->tickTree_ = nullptr;
}

void SceneTree::unlinkTicker(FrameTicker* ticker) {
    if (ticker->tickTree_) ticker->tickTree_->deactivateTicker(ticker);
    if (Node* owner = ticker->tickOwner_) {
        FrameTicker** link = &owner->firstTicker_;
        while (*link && *link != ticker) link = &(*link)->nextOfOwner_;
        if (*link) *link = ticker->nextOfOwner_;
    }
    ticker->tickOwner_ = nullptr;
    ticker->nextOfOwner_ = nullptr;
}

void SceneTree::releaseTickersOf(Node* owner) {
    for (FrameTicker* t = owner->firstTicker_; t;) {
        FrameTicker* next = t->nextOfOwner_;
        if (t->tickTree_) t->tickTree_->deactivateTicker(t);
        t->tickOwner_ = nullptr;
        t->nextOfOwner_ = nullptr;
        t = next;
    }
    owner->firstTicker_ = nullptr;
}

void SceneTree::onNodeEnter(Node* node) {
    for (FrameTicker* t = node->firstTicker_; t; t = t->nextOfOwner_) activateTicker(t);
}

bool SceneTree::runsWhilePaused(const Node* node) const {
    if (!node) return false;
    if (!orderDirty_ && node->tree_ == this && node->orderSlot_ >= 0) return node->effectiveProcessWhilePaused_;
    for (const Node* n = node; n; n = n->parent_) {
        if (n->pauseMode_ == PauseMode::Process) return true;
        if (n->pauseMode_ == PauseMode::Stop) return false;
    }
    return false;
}

bool SceneTree::ownerRunsNow(const Node* owner) const {
    if (owner->tree_ != this || owner->queuedForDeletion_) return false;
    return !paused_ || runsWhilePaused(owner);
}

void SceneTree::rebuildOrder() {
    // Every node in the tree gets a fresh slot below; nodes that left reset theirs on exit.
    order_.clear();
    added_.clear();
    holes_ = 0;
    shifted_ = 0;
    appendSubtree(root_.get(), false);
    orderDirty_ = false;
    rebuildRunList();
}

void SceneTree::appendSubtree(Node* top, bool parentRunsPaused) {
    // Iterative depth-first walk, parents before children, siblings in child order.
    orderStack_.clear();
    orderStack_.emplace_back(top, parentRunsPaused);
    while (!orderStack_.empty()) {
        auto [n, aboveRunsPaused] = orderStack_.back();
        orderStack_.pop_back();
        const bool runsPaused = n->pauseMode_ == PauseMode::Process ? true
                                : n->pauseMode_ == PauseMode::Stop  ? false
                                                                    : aboveRunsPaused;
        n->effectiveProcessWhilePaused_ = runsPaused;
        n->orderSlot_ = static_cast<std::int32_t>(order_.size());
        order_.push_back({n, runsPaused, n->baseProcess_});
        for (std::size_t i = n->children_.size(); i-- > 0;) orderStack_.emplace_back(n->children_[i].get(), runsPaused);
    }
}

std::size_t SceneTree::slotOf(const Node* node) const {
    if (node->orderSlot_ < 0) return kNoSlot;
    // A slot lags behind its entry by at most the entries inserted before it since the last full build.
    const auto from = static_cast<std::size_t>(node->orderSlot_);
    const std::size_t end = std::min(order_.size(), from + shifted_ + 1);
    for (std::size_t k = from; k < end; ++k) {
        if (order_[k].node == node) return k;
    }
    return kNoSlot;
}

void SceneTree::noteAdded(Node* node) {
    if (!orderDirty_) added_.push_back(node->instanceId());
}

// Subtrees appended as last children go in right after their parent's last placed descendant, which is where
// the whole walk would put them. Anything else (a parent not placed, a placed sibling after it) asks for the
// whole walk.
bool SceneTree::placeAdded() {
    for (std::size_t i = 0; i < added_.size(); ++i) {
        Node* n = instanceFromId(added_[i]);
        if (!n || n->tree_ != this || n->orderSlot_ >= 0) continue;  // gone again, or placed with its parent
        Node* parent = n->parent_;
        if (!parent || parent->orderSlot_ < 0) return false;
        const auto& siblings = parent->children_;
        for (auto it = siblings.rbegin(); it != siblings.rend() && it->get() != n; ++it) {
            if ((*it)->orderSlot_ >= 0) return false;
        }
        Node* last = parent;
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (auto it = last->children_.rbegin(); it != last->children_.rend(); ++it) {
                if ((*it)->orderSlot_ >= 0) {
                    last = it->get();
                    deeper = true;
                    break;
                }
            }
        }
        const std::size_t at = slotOf(last);
        if (at == kNoSlot) return false;
        // The subtree is walked onto the end, then rotated into place.
        const std::size_t before = order_.size();
        appendSubtree(n, parent->effectiveProcessWhilePaused_);
        const std::size_t count = order_.size() - before;
        std::rotate(order_.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    order_.begin() + static_cast<std::ptrdiff_t>(before), order_.end());
        for (std::size_t k = 0; k < count; ++k) order_[at + 1 + k].node->orderSlot_ = static_cast<std::int32_t>(at + 1 + k);
        shifted_ += count;
    }
    added_.clear();
    runListDirty_ = true;
    // Far-lagging slots and many holes make lookups and the walk slow: past a quarter, one whole walk.
    return (shifted_ + holes_) * 4 <= order_.size() + kOrderSlack;
}

void SceneTree::rebuildRunList() {
    runList_.clear();
    for (OrderEntry& e : order_) {
        e.run = -1;
        if (e.passOver || !e.node) continue;
        e.run = static_cast<std::int32_t>(runList_.size());
        runList_.push_back({e.node, e.runsPaused});
    }
    runListDirty_ = false;
}

void SceneTree::onNodeExit(Node* node) {
    // The entry stays as a hole, skipped by the walk, until the next whole walk.
    if (const std::size_t k = slotOf(node); k != kNoSlot) {
        OrderEntry& e = order_[k];
        e.node = nullptr;
        if (e.run >= 0) runList_[static_cast<std::size_t>(e.run)].node = nullptr;
        ++holes_;
        if ((shifted_ + holes_) * 4 > order_.size() + kOrderSlack) orderDirty_ = true;
    }
    node->orderSlot_ = -1;
    for (FrameTicker* t = node->firstTicker_; t; t = t->nextOfOwner_) deactivateTicker(t);
}

void SceneTree::passOver(Node* node) {
    if (const std::size_t k = slotOf(node); k != kNoSlot) {
        OrderEntry& e = order_[k];
        e.passOver = true;
        if (e.run >= 0) runList_[static_cast<std::size_t>(e.run)].node = nullptr;
        runListDirty_ = true;
    }
}

void SceneTree::queueFree(Node* node) { freeQueue_.push_back(node->instanceId()); }

void SceneTree::frame(double dt) {
    if (inFrame_) {
        logError("SceneTree::frame called from inside a frame; ignored");
        return;
    }
    inFrame_ = true;
    ++frameCount_;
    time_ += dt;

    for (std::size_t i = 0; i < services_.size(); ++i) {
        if (services_[i]) services_[i]->poll();
    }

    if (!orderDirty_ && !added_.empty() && !placeAdded()) orderDirty_ = true;
    if (orderDirty_) {
        rebuildOrder();
    } else if (runListDirty_) {
        rebuildRunList();
    }
    // Nodes added during this pass are not in the order yet: they start processing next frame.
    const std::size_t n = runList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kFetchAhead < n) {
            if (const Node* ahead = runList_[i + kFetchAhead].node) __builtin_prefetch(ahead);
        }
        const RunEntry e = runList_[i];
        if (!e.node || (paused_ && !e.runsPaused)) continue;
        Node* node = e.node;
        if (!node->processing_ || node->queuedForDeletion_) continue;
        node->process(dt);
    }

    runTickers(dt);
    runDelays(dt);

    for (std::size_t i = 0; i < services_.size(); ++i) {
        if (services_[i]) services_[i]->afterProcess(dt);
    }

    for (int round = 0; round < kMaxSettleRounds; ++round) {
        const bool ranCalls = runDeferred();
        const bool freed = runFrees();
        if (!ranCalls && !freed) break;
    }

    for (std::size_t i = 0; i < services_.size(); ++i) {
        if (services_[i]) services_[i]->endOfFrame();
    }
    if (servicesDirty_) {
        std::erase(services_, nullptr);
        servicesDirty_ = false;
    }
    inFrame_ = false;
}

void SceneTree::runTickers(double dt) {
    tickingNow_ = true;
    // The stamps let a ticker resumed during this loop tick once, and keep new registrations for the next frame.
    for (std::size_t i = 0; i < tickers_.size(); ++i) {
        if (i + kTickerFetchAhead < tickers_.size()) {
            // The owner's flags, the ticker's stamp and the state just past it (a timer's or a sprite's).
            const Ticker& ahead = tickers_[i + kTickerFetchAhead];
            if (ahead.ticker) {
                __builtin_prefetch(ahead.owner);
                __builtin_prefetch(ahead.ticker);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.ticker) + 64);
            }
        }
        const Ticker t = tickers_[i];
        if (!t.ticker || t.ticker->lastTick_ >= frameCount_ || !ownerRunsNow(t.owner)) continue;
        t.ticker->lastTick_ = frameCount_;
        t.ticker->tick(dt);
    }
    tickingNow_ = false;
    // Holes are closed once they are a quarter of the list: closing rewrites every later ticker's slot, which
    // on a large level would touch every ticker each frame that one ticker stops.
    if (freeTickerSlots_ > 0 && freeTickerSlots_ * 4 >= tickers_.size()) {
        std::size_t j = 0;
        for (std::size_t i = 0; i < tickers_.size(); ++i) {
            if (!tickers_[i].ticker) continue;
            tickers_[j] = tickers_[i];
            tickers_[j].ticker->tickSlot_ = static_cast<std::uint32_t>(j);
            ++j;
        }
        tickers_.resize(j);
        freeTickerSlots_ = 0;
    }
}

void SceneTree::runDelays(double dt) {
    const std::size_t n = delays_.size();
    const bool rootRuns = !paused_ || runsWhilePaused(root_.get());
    for (std::size_t i = 0; i < n; ++i) {
        Delay& d = delays_[i];
        if (d.done) continue;
        if (d.hasOwner && d.token.expired()) {
            d.done = true;
            delaysDirty_ = true;
            continue;
        }
        if (d.since >= frameCount_) continue;
        if (d.ownerNode ? !ownerRunsNow(d.ownerNode) : !rootRuns) continue;
        d.left -= dt;
        if (d.left > kTimeEpsilon) continue;
        d.done = true;
        delaysDirty_ = true;
        std::function<void()> fn = std::move(d.fn);
        fn();  // may add delays: `d` is not touched again
    }
    if (delaysDirty_) {
        std::erase_if(delays_, [](const Delay& d) { return d.done; });
        delaysDirty_ = false;
    }
}

bool SceneTree::runDeferred() {
    bool ran = false;
    // Calls queued by deferred calls run in the same pass, after those already queued.
    for (int generation = 0; !deferred_.empty(); ++generation) {
        if (generation == kMaxDeferredGenerations) {
            logError("Deferred calls keep queueing more; the rest waits for the next frame");
            return false;
        }
        deferredRunning_.clear();
        deferredRunning_.swap(deferred_);
        for (auto& d : deferredRunning_) {
            if (d.hasOwner && d.token.expired()) continue;
            ran = true;
            d.fn();
        }
        deferredRunning_.clear();
    }
    return ran;
}

bool SceneTree::runFrees() {
    bool freed = false;
    // Frees can queue more frees (exit handlers); loop until the queue is empty.
    while (!freeQueue_.empty()) {
        freeBatch_.clear();
        freeBatch_.swap(freeQueue_);
        for (std::uint64_t id : freeBatch_) {
            Node* node = instanceFromId(id);
            // Gone already (an ancestor took it), or detached from this tree: it goes when it enters one.
            if (!node || node->tree_ != this || node == root_.get() || !node->parent_) continue;
            freed = true;
            Node::destroy(node->parent_->removeChild(node));
        }
    }
    freeBatch_.clear();
    return freed;
}

}  // namespace rk
