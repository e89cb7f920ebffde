// Node hierarchy, names, paths and the instance registry.
#include "engine/core/node.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"

namespace rk {
namespace {

constexpr std::uint64_t kFirstInstanceId = std::uint64_t{1} << 32;

struct Registry {
    std::unordered_map<std::uint64_t, Node*> nodes;
    std::uint64_t next = kFirstInstanceId;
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
    id_ = r.next++;
    r.nodes.emplace(id_, this);
    name_ = name;
}

Node::~Node() {
    // Children go first, deepest first, while this node is still registered.
    while (!children_.empty()) {
        children_.back().reset();
        children_.pop_back();
    }
    registry().nodes.erase(id_);
}

std::string Node::generatedName() const {
    std::string n = "@";
    n += nameHint();
    n += '@';
    n += std::to_string(++registry().nameCounter);
    return n;
}

void Node::setName(std::string_view name) {
    std::string wanted(name);
    std::replace(wanted.begin(), wanted.end(), '/', '_');
    if (wanted.empty()) wanted = generatedName();
    if (wanted == name_) return;
    Node* p = parent_;
    if (p) {
        Node* holder = p->findChild(wanted);
        if (holder && holder != this) {
            logLine("Node name clash under " + p->name_ + ": " + wanted);
            wanted = generatedName();
        }
        p->unindexChild(this);
    }
    name_ = std::move(wanted);
    if (p) p->indexChild(this);
}

void Node::indexChild(Node* child) { childIndex_[child->name_] = child; }

void Node::unindexChild(Node* child) {
    auto it = childIndex_.find(child->name_);
    if (it != childIndex_.end() && it->second == child) childIndex_.erase(it);
}

void Node::adoptUniqueName(Node* parent) {
    if (name_.empty()) {
        name_ = generatedName();
    } else if (parent->findChild(name_)) {
        logLine("Node name clash under " + parent->name_ + ": " + name_);
        name_ = generatedName();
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
    assert(child && !child->parent_);
    Node* raw = child.get();
    raw->adoptUniqueName(this);
    raw->parent_ = this;
    children_.push_back(std::move(child));
    indexChild(raw);
    raw->onParentChanged();
    if (tree_) {
        tree_->invalidateOrder();
        raw->propagateEnter(tree_);
        raw->propagateReady();
    }
    return raw;
}

std::unique_ptr<Node> Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return nullptr;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    if (tree_) child->propagateExit();
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    unindexChild(child);
    child->parent_ = nullptr;
    child->onParentChanged();
    return owned;
}

void Node::reparent(Node* newParent, bool keepGlobalTransform) {
    if (!newParent || newParent == parent_ || isAncestorOf(newParent) || newParent == this) return;
    auto* self2d = dynamic_cast<Node2D*>(this);
    Transform2D global;
    if (self2d) global = self2d->globalTransform();
    Node* oldParent = parent_;
    std::unique_ptr<Node> owned = oldParent ? oldParent->removeChild(this) : nullptr;
    if (!owned) return;
    newParent->addChildNode(std::move(owned));
    if (self2d && keepGlobalTransform) self2d->setGlobalTransform(global);
}

void Node::moveChild(Node* child, std::size_t toIndex) {
    if (!child || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    toIndex = std::min(toIndex, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(toIndex), std::move(owned));
    if (tree_) tree_->invalidateOrder();
}

Node* Node::findChild(std::string_view name) const {
    auto it = childIndex_.find(name);
    return it == childIndex_.end() ? nullptr : it->second;
}

Node* Node::getNodeOrNull(std::string_view path) const {
    const Node* cur = this;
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
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
        } else {
            cur = cur->findChild(part);
        }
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
    queuedForDeletion_ = true;
    if (tree_) tree_->queueFree(this);
}

void Node::callDeferred(std::function<void()> fn) {
    if (tree_) tree_->callDeferred(this, std::move(fn));
}

void Node::setProcessing(bool on) { processing_ = on; }

void Node::setPauseMode(PauseMode mode) {
    if (pauseMode_ == mode) return;
    pauseMode_ = mode;
    if (tree_) tree_->invalidateOrder();
}

bool Node::processesWhilePaused() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n->pauseMode_ == PauseMode::Process) return true;
        if (n->pauseMode_ == PauseMode::Stop) return false;
    }
    return false;
}

bool Node::canProcess() const {
    if (!tree_) return false;
    return !tree_->isPaused() || processesWhilePaused();
}

void Node::propagateEnter(SceneTree* tree) {
    tree_ = tree;
    enterTree();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagateEnter(tree);
}

void Node::propagateReady() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagateReady();
    if (!readyDone_ && tree_) {
        readyDone_ = true;
        ready();
    }
}

void Node::propagateExit() {
    for (std::size_t i = children_.size(); i-- > 0;) children_[i]->propagateExit();
    exitTree();
    if (tree_) tree_->onNodeExit(this);
    tree_ = nullptr;
}

}  // namespace rk
