// Node hierarchy, names, paths and the instance registry.
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"

namespace rk {
namespace {

// Keeps the node tree: ownership, sibling names, path lookup and the passage of nodes into and out
// of a SceneTree. Parents own their children, while parent and tree pointers are plain back links.
// Adding a node names, links and indexes it, then lets the subtree enter parents first and become
// ready children first; removal runs the exit handlers before it unlinks. Those handlers may
// change the tree, so state is checked again after them. The id registry and the liveness slots
// are shared by all nodes without a lock, so nodes must be created and destroyed on one thread.
constexpr std::uint64_t kFirstInstanceId = std::uint64_t{1} << 32;
constexpr std::uint64_t kInstanceIdLimit = std::uint64_t{1} << 53;

struct Registry {
    std::unordered_map<std::uint64_t, Node*> nodes;
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t next = kFirstInstanceId;
    // One counter serves the whole run, so generated names do not start over under each parent.
    std::uint64_t nameCounter = 0;
};
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Node* instanceFromId(std::uint64_t id) {
    auto& nodes = registry().nodes;
    auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : it->second;
}

bool isInstanceIdValid(std::uint64_t id) { return instanceFromId(id) != nullptr; }

Node::Node(std::string_view name) {
    auto& r = registry();
    if (r.next >= kInstanceIdLimit) logError("Instance ids exhausted below 2^53");
    id_ = r.next++;
    r.nodes.emplace(id_, this);
    auto& generations = detail::liveGenerations;
    if (!r.freeSlots.empty()) {
        // The reused slot keeps the generation advanced by its last holder's destructor, so
        // handles to that old node do not match the new one.
        liveSlot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        liveSlot_ = static_cast<std::uint32_t>(generations.size());
        generations.push_back(0);
    }
    // An empty name stays empty until the node gets a parent or setName() is called; the virtual
    // nameHint() would not reach a derived class from this constructor.
    name_ = name;
    std::replace(name_.begin(), name_.end(), '/', '_');
}

Node::~Node() {
    expireLifeToken();
    // Handles go null from here on, as the lookup by id would no longer give the derived kind either.
    ++detail::liveGenerations[liveSlot_];
    registry().freeSlots.push_back(liveSlot_);
    // Only reached inside a tree when a tree is torn down abnormally; keep its bookkeeping straight.
    if (tree_) tree_->onNodeExit(this);
    SceneTree::releaseTickersOf(this);
    // The index holds views into the children's names, so it goes before they do.
    childIndex_.reset();
    // Children left here belong to a detached subtree that its holder dropped.
    while (!children_.empty()) {
        // The child leaves the list before it is destroyed, so code run by its destructor does not
        // find it there.
        std::unique_ptr<Node> c = std::move(children_.back());
        children_.pop_back();
        c->parent_ = nullptr;
        destroy(std::move(c));
    }
    registry().nodes.erase(id_);
}

void Node::destroy(std::unique_ptr<Node> node) {
    if (!node) return;
    node->expireLifeToken();
    node->childIndex_.reset();
    while (!node->children_.empty()) {
        std::unique_ptr<Node> c = std::move(node->children_.back());
        node->children_.pop_back();
        c->parent_ = nullptr;
        destroy(std::move(c));
    }
    // The children are gone by now, so derived destructors run with an empty child list.
    node.reset();
}

std::string Node::uniqueGeneratedName(const Node* parent) const {
    for (;;) {
        std::string n = "@";
        n += nameHint();
        n += '@';
        n += std::to_string(++registry().nameCounter);
        // Tries the next number while a sibling holds the name, for example "@Node@7" and then
        // "@Node@8". Without a parent the first candidate is taken.
        if (!parent || !parent->findChild(n)) return n;
    }
}

void Node::setName(std::string_view name) {
    std::string wanted(name);
    std::replace(wanted.begin(), wanted.end(), '/', '_');
    if (wanted.empty()) wanted = uniqueGeneratedName(parent_);
    if (wanted == name_) return;
    Node* p = parent_;
    if (p) {
        Node* holder = p->findChild(wanted);
        if (holder && holder != this) {
            logLine("Node name clash under " + p->name_ + ": " + wanted);
            wanted = uniqueGeneratedName(p);
        }
        // Must come before name_ changes: the index key is a view of the old name's characters,
        // and the entry is found by that name.
        p->unindexChild(this);
    }
    name_ = std::move(wanted);
    if (p) p->indexChild(this);
}

void Node::indexChild(Node* child) {
    // Callers have already put the child in children_, so the ninth child triggers the first
    // build, which covers all of them. The index then stays in use even if the count falls again.
    if (childIndex_) {
        (*childIndex_)[child->name_] = child;
    } else if (children_.size() > kIndexedChildren) {
        childIndex_ = std::make_unique<std::unordered_map<std::string_view, Node*>>();
        childIndex_->reserve(children_.size() * 2);
        for (const auto& c : children_) (*childIndex_)[c->name_] = c.get();
    }
}

void Node::unindexChild(Node* child) {
    if (!childIndex_) return;
    auto it = childIndex_->find(child->name_);
    // Erases the entry only if it points to this child, so another node's entry under the same
    // name survives.
    if (it != childIndex_->end() && it->second == child) childIndex_->erase(it);
}

// Runs before the node joins the parent's list, so any match found is a real clash and not the
// node itself.
void Node::adoptUniqueName(Node* parent) {
    if (name_.empty()) {
        name_ = uniqueGeneratedName(parent);
    } else if (parent->findChild(name_)) {
        logLine("Node name clash under " + parent->name_ + ": " + name_);
        name_ = uniqueGeneratedName(parent);
    }
}

int Node::indexInParent() const {
    if (!parent_) return -1;
    const auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i) {
        if (sib[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

Node* Node::addChildNode(std::unique_ptr<Node> child) {
    if (!child) {
        logError("addChild: null node under " + name_);
        return nullptr;
    }
    if (child->parent_) {
        // Someone else's child wrapped in a second owner: refuse it without freeing it twice.
        logError("addChild: " + child->name_ + " already has a parent");
        (void)child.release();
        return nullptr;
    }
    if (child.get() == this || child->isAncestorOf(this)) {
        // Adding would make the node its own ancestor; the subtree holds this node, so it must not be freed.
        logError("addChild: " + child->name_ + " would become its own ancestor");
        (void)child.release();
        return nullptr;
    }
    Node* raw = child.get();
    // The name is settled before linking, because the index stores a view of it and siblings must
    // stay unique.
    raw->adoptUniqueName(this);
    raw->parent_ = this;
    children_.push_back(std::move(child));
    indexChild(raw);
    raw->onParentChanged();
    // The whole subtree enters before any of it becomes ready, so ready() can reach its already
    // entered descendants.
    if (tree_) {
        tree_->noteAdded(raw);
        raw->propagateEnter(tree_);
        raw->propagateReady();
    }
    return raw;
}

Node* Node::addChildNodeDeferred(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (!tree_) return addChildNode(std::move(child));
    Node* raw = child.get();
    // std::function needs a copyable callable: the pending child rides in a shared holder.
    auto holder = std::make_shared<std::unique_ptr<Node>>(std::move(child));
    tree_->callDeferred(this, [this, holder] { addChildNode(std::move(*holder)); });
    // The node has no parent yet, and the later add can still refuse it, so a non-null result does
    // not confirm that it was added.
    return raw;
}

std::unique_ptr<Node> Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return nullptr;
    // Exit handlers run while the child is still linked, so they can use its parent, path and
    // tree.
    if (child->tree_) child->propagateExit();
    // Exit handlers may have moved it already.
    if (child->parent_ != this) return nullptr;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    unindexChild(child);
    child->parent_ = nullptr;
    child->onParentChanged();
    return owned;
}

void Node::reparent(Node* newParent, bool keepGlobalTransform) {
    if (!newParent || !parent_ || newParent == parent_ || newParent == this || isAncestorOf(newParent)) return;
    const bool keep = keepGlobalTransform && isNode2D();
    Transform2D global;
    // Read before detaching, since the global transform depends on the present ancestors; it is
    // set again once the new parent is in place.
    if (keep) global = static_cast<Node2D*>(this)->globalTransform();
    std::unique_ptr<Node> owned = parent_->removeChild(this);
    if (!owned) return;
    newParent->addChildNode(std::move(owned));
    if (keep) static_cast<Node2D*>(this)->setGlobalTransform(global);
}

void Node::moveChild(Node* child, std::size_t toIndex) {
    if (!child || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    // The index counts the list without the moved child: in A, B, C, moving A to 1 gives B, A, C.
    // Larger values mean the end.
    toIndex = std::min(toIndex, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(toIndex), std::move(owned));
    if (tree_) tree_->invalidateOrder();
}

Node* Node::findChild(std::string_view name) const {
    if (childIndex_) {
        auto it = childIndex_->find(name);
        return it == childIndex_->end() ? nullptr : it->second;
    }
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

Node* Node::getNodeOrNull(std::string_view path) const {
    const Node* cur = this;
    // An absolute path climbs to the topmost ancestor, so it also works in a detached subtree,
    // where that ancestor's name must come first.
    if (!path.empty() && path.front() == '/') {
        while (cur->parent_) cur = cur->parent_;
        path.remove_prefix(1);
        // The first element names the root itself.
        std::size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        if (first != cur->name_) return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts and "." stay put, so "a//b/" equals "a/b" and an empty path returns this
        // node.
        if (part.empty() || part == ".") continue;
        // A ".." above the topmost node yields null and ends the lookup.
        cur = part == ".." ? cur->parent_ : cur->findChild(part);
        if (!cur) return nullptr;
    }
    return const_cast<Node*>(cur);
}

Node* Node::getNode(std::string_view path) const {
    Node* n = getNodeOrNull(path);
    if (!n) logLine("Node not found: " + std::string(path) + " (from " + this->path() + ")");
    return n;
}

std::string Node::path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        out += (*it)->name_;
    }
    return out;
}

bool Node::isAncestorOf(const Node* other) const {
    // Starts at the parent, so a node is not its own ancestor, and null gives false.
    for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_) {
        if (n == this) return true;
    }
    return false;
}

Node* Node::ancestor(int levels) const {
    const Node* n = this;
    for (int i = 0; i < levels && n; ++i) n = n->parent_;
    return const_cast<Node*>(n);
}

void Node::queueFree() {
    if (queuedForDeletion_) return;
    // The root is left unmarked, so a request to free it has no effect.
    if (tree_ && this == tree_->root()) return;
    queuedForDeletion_ = true;
    // Outside a tree only the flag is set; propagateEnter() passes the node on when it enters one.
    if (tree_) tree_->queueFree(this);
}

void Node::callDeferred(std::function<void()> fn) {
    if (!tree_) {
        logLine("callDeferred outside the tree dropped (" + name_ + ")");
        return;
    }
    tree_->callDeferred(this, std::move(fn));
}

void Node::setProcessing(bool on) { processing_ = on; }

void Node::process(double) {
    // Reaching this body shows that there is nothing to run per frame. An override must not call
    // it, or its own node is marked the same way.
    baseProcess_ = true;
    if (tree_) tree_->passOver(this);
}

void Node::setPauseMode(PauseMode mode) {
    if (pauseMode_ == mode) return;
    pauseMode_ = mode;
    if (tree_) tree_->invalidateOrder();
}

bool Node::processesWhilePaused() const {
    if (tree_) return tree_->runsWhilePaused(this);
    // The nearest ancestor with a mode other than Inherit decides, beginning with the node itself;
    // if none has one, the node stops.
    for (const Node* n = this; n; n = n->parent_) {
        if (n->pauseMode_ == PauseMode::Process) return true;
        if (n->pauseMode_ == PauseMode::Stop) return false;
    }
    return false;
}

bool Node::canProcess() const {
    // Answers for the pause state only; whether processing is switched on is not considered.
    if (!tree_) return false;
    return !tree_->isPaused() || tree_->runsWhilePaused(this);
}

void Node::propagateEnter(SceneTree* tree) {
    // Set before the handler runs, so enterTree() can already use the tree.
    tree_ = tree;
    // A node queued for deletion outside a tree goes at the end of the frame it enters.
    if (queuedForDeletion_) tree->queueFree(this);
    tree->onNodeEnter(this);
    enterTree();
    if (tree_ != tree) return;  // left again from its own handler
    // A child added by enterTree() has already entered through addChild; it must not enter twice.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->tree_ != tree) children_[i]->propagateEnter(tree);
    }
}

void Node::propagateReady() {
    // Stops as soon as a child's ready() has taken this node out of the tree.
    for (std::size_t i = 0; i < children_.size() && tree_; ++i) children_[i]->propagateReady();
    if (!readyDone_ && tree_) {
        // Set before the call, so a ready() that leads to this node being added again does not run
        // it twice.
        readyDone_ = true;
        ready();
    }
}

void Node::propagateExit() {
    for (std::size_t i = children_.size(); i-- > 0;) {
        // An exit handler may have removed several siblings, so the index is checked again before
        // use.
        if (i < children_.size()) children_[i]->propagateExit();
    }
    exitTree();
    if (tree_) tree_->onNodeExit(this);
    // Cleared last, because exitTree() and the tree's own bookkeeping still need the link.
    tree_ = nullptr;
}

}  // namespace rk
