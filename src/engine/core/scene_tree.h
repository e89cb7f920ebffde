// SceneTree: owns the root node and runs one frame: poll, process, timers and tweens, services, deferred work.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/core/random.h"

namespace rk {

// Countdowns on the frame clock finish within this of their target, so that sums of 1/60 land on the expected
// frame (sixty steps of 1/60 fall a hair short of 1).
inline constexpr double kTimeEpsilon = 1e-9;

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
// belongs to a node and follows that node's pause state. A registration lasts until removeTicker() or until the
// ticker or its node is destroyed: it rests while the node is outside a tree and resumes when the node enters one
// again, so registering once from ready() or from every enterTree() both work. A ticker registered during a frame
// first ticks in the next frame; one whose node moves during a frame still ticks once in it.
class FrameTicker {
public:
    FrameTicker() = default;
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;
    virtual ~FrameTicker();
    virtual void tick(double dt) = 0;
    bool isTickerRegistered() const { return tickOwner_ != nullptr; }
    // An idle ticker stays registered but leaves its tree's run list until it wakes: stopped timers and still
    // sprites cost nothing per frame. A ticker woken during the ticker pass ticks in that pass.
    void setTickerIdle(bool idle);
    bool isTickerIdle() const { return idle_; }

private:
    friend class SceneTree;
    SceneTree* tickTree_ = nullptr;  // set while active in a tree
    Node* tickOwner_ = nullptr;
    FrameTicker* nextOfOwner_ = nullptr;
    std::uint64_t lastTick_ = 0;  // frame count of its last tick, or of its registration
    std::uint32_t tickSlot_ = 0;
    bool idle_ = false;
};

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return root_.get(); }

    // One frame of `dt` seconds (the simulation step is 1/60 s). Not reentrant: a nested call is refused.
    void frame(double dt);
    // Frames started so far; during a frame it counts that frame. Work begun while this reads N counts time
    // from frame N + 1 on.
    std::uint64_t frameCount() const { return frameCount_; }
    // Seconds of simulated time so far (sum of frame dts).
    double time() const { return time_; }
    bool inFrame() const { return inFrame_; }

    bool isPaused() const { return paused_; }
    void setPaused(bool paused);

    // The source every node of this tree draws from: the tree's own, seeded from the clock when the tree is made,
    // unless one was set.
    RandomSource& random() const { return randomOverride_ ? *randomOverride_ : ownRandom_; }
    // Reseeds the tree's own source (a source that was set is untouched).
    void seedRandom(std::uint64_t seed) { ownRandom_.seed(seed); }
    // Draws from `source` instead (not owned; it must outlive its use); null returns to the tree's own.
    void setRandomSource(RandomSource* source) { randomOverride_ = source; }

    // The clock this tree's nodes read: the system clock unless one was set (not owned; null restores it).
    const Clock& clock() const { return clock_ ? *clock_ : systemClock(); }
    void setClock(const Clock* clock) { clock_ = clock; }

    // Asks the loop driver to stop after the current frame.
    void quit(int exitCode = 0);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // Runs `fn` at the end of the current frame (first in, first out, including calls queued by deferred calls).
    void callDeferred(std::function<void()> fn);
    // Like callDeferred, but skipped when `owner` is destroyed first.
    void callDeferred(const Object* owner, std::function<void()> fn);

    // A one-shot delay without a node: `fn` runs `seconds` after the current frame unless `owner` dies first.
    // It counts down only while the owner runs in the pause state (a non-node owner, or none, pauses with the
    // root). Game code calls it through rk::after (timer.h).
    void addDelay(double seconds, const Object* owner, std::function<void()> fn);
    std::size_t pendingDelays() const;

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
    // An owned service of type T, else the first added one that is a T, else null.
    template <class T>
    T* findService() const {
        auto it = ownedServices_.find(std::type_index(typeid(T)));
        if (it != ownedServices_.end()) return static_cast<T*>(it->second.get());
        for (TreeService* s : services_) {
            if (auto* t = dynamic_cast<T*>(s)) return t;
        }
        return nullptr;
    }
    void addService(TreeService* service);
    // Safe during a frame: the service's later hooks of this frame are skipped.
    void removeService(TreeService* service);

    // Tickers are registered by engine nodes (Timer, Tween, AnimatedSprite). `owner` must be inside this tree;
    // registering again for the same owner changes nothing, for another owner moves the ticker.
    void addTicker(Node* owner, FrameTicker* ticker);
    // Ends the registration, whichever tree holds it.
    void removeTicker(FrameTicker* ticker);
    std::size_t tickerCount() const { return tickers_.size() - freeTickerSlots_; }

    // Marks the processing order stale (structure, order or pause modes changed).
    void invalidateOrder() { orderDirty_ = true; }
    // Whether `node` keeps running while the tree is paused (its mode resolved through its ancestors).
    bool runsWhilePaused(const Node* node) const;

private:
    friend class Node;
    friend class FrameTicker;

    struct Deferred {
        std::weak_ptr<const void> token;
        bool hasOwner = false;
        std::function<void()> fn;
    };
    struct Ticker {
        Node* owner = nullptr;
        FrameTicker* ticker = nullptr;
    };
    struct Delay {
        std::weak_ptr<const void> token;
        bool hasOwner = false;
        const Node* ownerNode = nullptr;  // valid while the token lives
        double left = 0.0;
        std::uint64_t since = 0;
        bool done = false;
        std::function<void()> fn;
    };

    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    // The whole walk: every node of the tree in processing order.
    void rebuildOrder();
    void appendSubtree(Node* top, bool parentRunsPaused);
    // A subtree root added since the order was built; placed at the start of the next frame.
    void noteAdded(Node* node);
    // Places the noted subtrees; false when the whole walk must run instead.
    bool placeAdded();
    // Where `node`'s entry is in order_, kNoSlot when it has none.
    std::size_t slotOf(const Node* node) const;
    void onNodeEnter(Node* node);
    void onNodeExit(Node* node);
    void activateTicker(FrameTicker* ticker);
    void deactivateTicker(FrameTicker* ticker);
    static void unlinkTicker(FrameTicker* ticker);
    static void releaseTickersOf(Node* owner);
    void queueFree(Node* node);
    void runTickers(double dt);
    void runDelays(double dt);
    bool runDeferred();
    bool runFrees();
    bool ownerRunsNow(const Node* owner) const;

    std::unique_ptr<Node> root_;
    mutable SeededRandom ownRandom_{clockSeed()};
    RandomSource* randomOverride_ = nullptr;
    const Clock* clock_ = nullptr;
    std::uint64_t frameCount_ = 0;
    double time_ = 0.0;
    bool paused_ = false;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;

    struct OrderEntry {
        Node* node;
        bool runsPaused;  // copied here so that a paused frame skips stopped nodes without touching them
        bool passOver;    // the node has nothing to run per frame
        std::int32_t run = -1;  // its place in runList_
    };
    struct RunEntry {
        Node* node;  // nulled when the node leaves or turns out to have nothing to run
        bool runsPaused;
    };
    // The base process() ran: the node's entry is passed over from now on.
    void passOver(Node* node);
    void rebuildRunList();
    std::vector<OrderEntry> order_;  // processing order; entries are nulled when their node leaves mid-frame
    // The entries of order_ not passed over, in order and dense: the frame walk reads only these.
    std::vector<RunEntry> runList_;
    std::vector<std::pair<Node*, bool>> orderStack_;  // scratch of rebuildOrder
    std::vector<std::uint64_t> added_;                // ids of subtree roots added since the order was built
    std::size_t holes_ = 0;                           // entries of nodes that left since
    std::size_t shifted_ = 0;                         // entries placed since: how far a slot may lag
    bool orderDirty_ = true;
    bool runListDirty_ = true;

    std::vector<Deferred> deferred_;
    std::vector<Deferred> deferredRunning_;
    std::vector<std::uint64_t> freeQueue_;
    std::vector<std::uint64_t> freeBatch_;

    std::vector<Ticker> tickers_;
    std::size_t freeTickerSlots_ = 0;
    bool tickingNow_ = false;

    std::vector<Delay> delays_;
    bool delaysDirty_ = false;

    std::unordered_map<std::type_index, std::unique_ptr<TreeService>> ownedServices_;
    std::vector<TreeService*> services_;
    bool servicesDirty_ = false;
};

// The random source of the tree `node` is in. A node outside any tree draws from a clock-seeded source of the
// process that nothing can replace or reseed.
RandomSource& randomOf(const Node& node);
// The clock of the tree `node` is in; the system clock outside any tree.
const Clock& clockOf(const Node& node);

}  // namespace rk
