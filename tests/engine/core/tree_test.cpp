// Scene tree: order, paths, names and ids, lifecycle hooks, deferred work, frees, pause modes, services.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"

namespace rk {
namespace {

// Drives a SceneTree one fixed step at a time and compares what its nodes and services wrote to a
// string log with the expected sequence. Recorder is the common probe: its hooks write a word and
// the node's name, its process writes the bare name, so one list shows which calls came and in
// what order. Many tests clear the log after building the tree, to judge a frame alone, and the
// random ones drop lines with a space to keep just the process calls. Nodes still write while
// leaving the tree, so a log they write to must outlive it.
constexpr double kDt = 1.0 / 60;

using Log = std::vector<std::string>;

struct Recorder : Node2D {
    Log* log;
    Recorder(std::string_view n, Log* l) : Node2D(n), log(l) {}
    void ready() override { log->push_back("ready " + name()); }
    void enterTree() override { log->push_back("enter " + name()); }
    void exitTree() override { log->push_back("exit " + name()); }
    void process(double) override { log->push_back(name()); }
};

// Captures console lines for the duration of a test.
struct LogCapture {
    Log lines;
    LogCapture() {
        // The sink holds this, so the capture must stay where it was made; each line is copied
        // into a string of its own because the view may not last.
        setLogSink([this](std::string_view t, bool) { lines.emplace_back(t); });
    }
    // Takes the sink out again, since its lambda would otherwise write into a destroyed vector in
    // a later test.
    ~LogCapture() { setLogSink({}); }
};

TEST(SceneTree, EnterParentsFirstReadyChildrenFirstExitChildrenFirst) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    auto a = std::make_unique<Recorder>("A", &log);
    a->emplaceChild<Recorder>("A1", &log);
    a->emplaceChild<Recorder>("A2", &log);
    EXPECT_TRUE(log.empty()) << "nothing runs outside the tree";
    tree.root()->addChild(std::move(a));
    tree.root()->emplaceChild<Recorder>("B", &log);
    // The whole subtree enters from the top down before the first ready, which then runs from the
    // bottom up. B is added on its own and gets its pair afterwards.
    EXPECT_EQ(log, (Log{"enter A", "enter A1", "enter A2", "ready A1", "ready A2", "ready A", "enter B", "ready B"}));
    log.clear();
    tree.frame(kDt);
    // A parent processes before its children, and siblings go in the order they were added.
    EXPECT_EQ(log, (Log{"A", "A1", "A2", "B"}));
    log.clear();
    // A node queued for freeing no longer processes; its children run until the frame's frees.
    tree.root()->findChild("A")->queueFree();
    tree.frame(kDt);
    // Leaving runs opposite to entering: last child first, and the parent after all its children.
    EXPECT_EQ(log, (Log{"A1", "A2", "B", "exit A2", "exit A1", "exit A"}));
}

// A node that builds its children when it enters (as doors and pickups do) must have each enter exactly once.
struct BuildsOnEnter : Recorder {
    using Recorder::Recorder;
    void enterTree() override {
        // The base hook writes its line first, so the log shows the door entering ahead of the
        // part it builds.
        Recorder::enterTree();
        // Guards against a second Part when the node leaves the tree and enters again with its
        // first one still in place.
        if (!findChild("Part")) emplaceChild<Recorder>("Part", log);
    }
};

TEST(SceneTree, AChildAddedFromEnterTreeEntersOnce) {
    Log log;
    SceneTree tree;
    auto holder = std::make_unique<Node>("Holder");
    // The door sits one level down, so it enters as part of a walk over a subtree. Part enters
    // when it is added to a door already in the tree, and the walk going on to the door's children
    // must not enter it again.
    holder->emplaceChild<BuildsOnEnter>("Door", &log);
    tree.root()->addChild(std::move(holder));
    EXPECT_EQ(log, (Log{"enter Door", "enter Part", "ready Part", "ready Door"}));
}

TEST(SceneTree, PathsResolveRelativeAndAbsolute) {
    SceneTree tree;
    Node* game = tree.root()->emplaceChild<Node>("MainGame");
    Node* portal = game->emplaceChild<Node>("GamePortal")->emplaceChild<Node>("Portal");
    Node* enemy = portal->emplaceChild<Node>("Enemy_7");
    // Three steps up from the enemy: Portal, GamePortal, MainGame; ancestor(3) counts the same
    // way.
    EXPECT_EQ(enemy->getNode("../../.."), game);
    EXPECT_EQ(enemy->ancestor(3), game);
    EXPECT_EQ(tree.root()->getNode("/root/MainGame/GamePortal/Portal"), portal);
    EXPECT_EQ(enemy->getNode("/root/MainGame"), game);
    EXPECT_EQ(game->getNodeOrNull("GamePortal/Portal/Enemy_7"), enemy);
    // A "." step and the empty step between two slashes both stay on the same node.
    EXPECT_EQ(game->getNodeOrNull("./GamePortal//Portal"), portal);
    EXPECT_EQ(enemy->getNodeOrNull("."), enemy);
    EXPECT_EQ(game->getNodeOrNull("GamePortal/Nope"), nullptr);
    // An absolute path has to begin with the root's own name, so this one fails although MainGame
    // exists.
    EXPECT_EQ(game->getNodeOrNull("/elsewhere/MainGame"), nullptr);
    // Going above the root gives null rather than the root itself.
    EXPECT_EQ(tree.root()->getNodeOrNull(".."), nullptr);
    EXPECT_EQ(enemy->path(), "/root/MainGame/GamePortal/Portal/Enemy_7");
    // findChild takes the name whole: no path reading.
    EXPECT_EQ(game->findChild("GamePortal/Portal"), nullptr);
    EXPECT_EQ(portal->findChild(".."), nullptr);
}

TEST(SceneTree, GetNodeReportsAMissingNodeAndGetNodeOrNullDoesNot) {
    SceneTree tree;
    LogCapture cap;
    EXPECT_EQ(tree.root()->getNodeOrNull("Missing"), nullptr);
    EXPECT_TRUE(cap.lines.empty());
    EXPECT_EQ(tree.root()->getNode("Missing/Deeper"), nullptr);
    ASSERT_EQ(cap.lines.size(), 1u);
    // The line names the path as it was asked for, though the lookup already failed at its first
    // step.
    EXPECT_NE(cap.lines[0].find("Missing/Deeper"), std::string::npos);
}

TEST(SceneTree, NamesStayUniqueAmongSiblings) {
    SceneTree tree;
    LogCapture cap;
    Node* root = tree.root();
    Node* first = root->emplaceChild<Node>("Item_3");
    Node* second = root->emplaceChild<Node>("Item_3");
    EXPECT_EQ(root->findChild("Item_3"), first);
    // The newcomer gives way: it gets a made-up name starting with '@', and the node that held the
    // name first keeps it.
    EXPECT_EQ(second->name().front(), '@');
    EXPECT_EQ(root->findChild(second->name()), second);
    EXPECT_EQ(cap.lines.size(), 1u) << "the clash is reported";

    Node* unnamed = root->emplaceChild<Node>();
    EXPECT_EQ(unnamed->name().front(), '@');
    EXPECT_NE(unnamed->name(), second->name());

    // Renaming onto a taken name keeps the holder; renaming frees the old name for others.
    Node* other = root->emplaceChild<Node>("Other");
    // A rename follows the same rule as an add: the name is taken, so the renamed node gets a
    // made-up one.
    other->setName("Item_3");
    EXPECT_EQ(root->findChild("Item_3"), first);
    EXPECT_EQ(other->name().front(), '@');
    first->setName("Item_4");
    EXPECT_EQ(root->findChild("Item_3"), nullptr);
    EXPECT_EQ(root->findChild("Item_4"), first);
    // The name was given up by the rename above, so this time the request is met as asked.
    other->setName("Item_3");
    EXPECT_EQ(root->findChild("Item_3"), other);

    // Any text without '/' is a name, digits only included; '/' cannot get in.
    Node* digits = root->emplaceChild<Node>("4294967296");
    // 4294967296 is 2 to the 32nd, the lowest value the test below accepts for an instance id; as
    // a name it is still looked up as text.
    EXPECT_EQ(root->findChild("4294967296"), digits);
    Node* slashed = root->emplaceChild<Node>("a/b");
    EXPECT_EQ(slashed->name(), "a_b");
    // The stored name is a_b, so the path reads as child b of a child a, and there is no a.
    EXPECT_EQ(root->getNodeOrNull("a/b"), nullptr);
}

// Few children are found by a scan of their names, many through an index made on the way: both must agree.
TEST(SceneTree, ChildLookupHoldsBelowAndAboveTheIndexedCount) {
    for (int count : {1, 8, 9, 40}) {
        SCOPED_TRACE(count);
        SceneTree tree;
        LogCapture cap;
        Node* parent = tree.root()->emplaceChild<Node>("Parent");
        std::vector<Node*> kids;
        for (int i = 0; i < count; ++i) kids.push_back(parent->emplaceChild<Node>("C" + std::to_string(i)));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(parent->findChild("C" + std::to_string(i)), kids[static_cast<std::size_t>(i)]);
            EXPECT_EQ(tree.root()->getNodeOrNull("Parent/C" + std::to_string(i)), kids[static_cast<std::size_t>(i)]);
        }
        // The first unused number is not found, so a failed lookup is checked at each size as
        // well.
        EXPECT_EQ(parent->findChild("C" + std::to_string(count)), nullptr);

        // A clash is still caught; a rename moves the name; a removed child is no longer found.
        Node* clash = parent->emplaceChild<Node>("C0");
        EXPECT_NE(clash->name(), "C0");
        EXPECT_EQ(parent->findChild("C0"), kids[0]);
        EXPECT_EQ(parent->findChild(clash->name()), clash);
        // With a count of 1 the last child is also the first: C0 itself becomes Last and the name
        // is free before the removal below. The checks hold in that case too.
        kids.back()->setName("Last");
        EXPECT_EQ(parent->findChild("Last"), kids.back());
        EXPECT_EQ(parent->findChild("C" + std::to_string(count - 1)), nullptr);
        std::unique_ptr<Node> gone = parent->removeChild(kids[0]);
        EXPECT_EQ(parent->findChild("C0"), nullptr);
        // A move changes positions among the children, not names, so a lookup that remembers
        // places must follow it.
        parent->moveChild(clash, 0);
        EXPECT_EQ(parent->findChild(clash->name()), clash);
        // The freed name can be taken again, and the detached node finds its own children.
        Node* again = parent->emplaceChild<Node>("C0");
        EXPECT_EQ(again->name(), "C0");
        EXPECT_EQ(parent->findChild("C0"), again);
        // The removed node belongs to the local pointer now and has no tree, yet adding to it and
        // searching it work as before.
        gone->emplaceChild<Node>("Inner");
        EXPECT_NE(gone->findChild("Inner"), nullptr);
    }
}

TEST(SceneTree, InstanceIdsStartAt2To32AreUniqueAndNeverComeBack) {
    SceneTree tree;
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 50; ++i) {
        Node* n = tree.root()->emplaceChild<Node>();
        ids.push_back(n->instanceId());
        EXPECT_GE(n->instanceId(), std::uint64_t{1} << 32);
        EXPECT_LT(n->instanceId(), std::uint64_t{1} << 53);
        EXPECT_EQ(instanceFromId(n->instanceId()), n);
        // Only marks the node; it stays alive through the loop, so the fifty ids belong to nodes
        // that exist side by side.
        n->queueFree();
    }
    tree.frame(kDt);
    for (std::uint64_t id : ids) EXPECT_FALSE(isInstanceIdValid(id));
    Node* fresh = tree.root()->emplaceChild<Node>();
    for (std::uint64_t id : ids) EXPECT_NE(fresh->instanceId(), id);
    // A larger id than the last one given out shows that numbering goes on upwards and does not
    // fall back to freed values.
    EXPECT_GT(fresh->instanceId(), ids.back());
    EXPECT_EQ(instanceFromId(0), nullptr);
    // Lies below 2 to the 32nd, so no node can have it.
    EXPECT_EQ(instanceFromId(12345), nullptr);
}

TEST(SceneTree, QueueFreeWaitsForFrameEndIsIdempotentAndHandlesGoNull) {
    SceneTree tree;
    auto* thing = tree.root()->emplaceChild<Node2D>("Thing");
    auto* child = thing->emplaceChild<Node2D>("Child");
    NodeRef<Node2D> ref(thing);
    NodeRef<Node2D> childRef(child);
    // A handle made from the id alone must go null together with those made from a pointer.
    NodeRef<Node> asNode = NodeRef<Node>::fromId(thing->instanceId());
    thing->queueFree();
    thing->queueFree();
    // Queued in its own right although it goes with its parent: the frees must cope with an entry
    // whose node has already been destroyed.
    child->queueFree();
    EXPECT_TRUE(ref.valid());
    EXPECT_TRUE(thing->isQueuedForDeletion());
    // Until the end of the frame a queued node can still be reached through its handles.
    EXPECT_EQ(ref.get(), thing);
    tree.frame(kDt);
    EXPECT_FALSE(ref.valid());
    EXPECT_FALSE(childRef);
    EXPECT_EQ(asNode.get(), nullptr);
    EXPECT_EQ(tree.root()->findChild("Thing"), nullptr);
    EXPECT_EQ(tree.root()->childCount(), 0u);
}

TEST(SceneTree, NodeRefStaysNullWhenItsNodesPlaceIsTakenByANewNode) {
    SceneTree tree;
    std::vector<NodeRef<Node2D>> gone;
    for (int i = 0; i < 50; ++i) gone.emplace_back(tree.root()->emplaceChild<Node2D>("Gone" + std::to_string(i)));
    for (auto& r : gone) r->queueFree();
    tree.frame(kDt);
    // The new nodes take the freed places; the old handles must not see them.
    std::vector<NodeRef<Node2D>> fresh;
    for (int i = 0; i < 50; ++i) fresh.emplace_back(tree.root()->emplaceChild<Node2D>("Fresh" + std::to_string(i)));
    for (std::size_t i = 0; i < gone.size(); ++i) {
        EXPECT_EQ(gone[i].get(), nullptr);
        ASSERT_NE(fresh[i].get(), nullptr);
        // Handles tell nodes apart by id, so the check holds whether or not a new node lands at
        // the address of an old one.
        EXPECT_NE(fresh[i].id(), gone[i].id());
        EXPECT_EQ(NodeRef<Node2D>::fromId(fresh[i].id()).get(), fresh[i].get());
    }
    EXPECT_EQ(NodeRef<Node2D>::fromId(gone[0].id()).get(), nullptr);
}

TEST(SceneTree, NodeRefOfTheWrongKindIsNull) {
    SceneTree tree;
    Node* plain = tree.root()->emplaceChild<Node>("Plain");
    // The id is valid, but the node is no Node2D; the handle checks the type and gives null
    // instead of a wrongly typed pointer.
    EXPECT_EQ(NodeRef<Node2D>::fromId(plain->instanceId()).get(), nullptr);
    EXPECT_EQ(NodeRef<Node>(plain).get(), plain);
}

struct SelfFreeing : Node {
    int* processed;
    explicit SelfFreeing(int* p) : processed(p) {}
    void process(double) override {
        ++*processed;
        queueFree();
        // A second request in the same frame must not lead to a second delete.
        queueFree();
        EXPECT_EQ(instanceFromId(instanceId()), this) << "still valid until the frame's frees";
    }
};

TEST(SceneTree, ANodeFreesItselfFromItsOwnProcessAndRunsNoMore) {
    SceneTree tree;
    int processed = 0;
    NodeRef<SelfFreeing> ref(tree.root()->emplaceChild<SelfFreeing>(&processed));
    tree.frame(kDt);
    EXPECT_FALSE(ref);
    tree.frame(kDt);
    // The counter lies outside the node, so it can still be read after the free; the second frame
    // must leave it at 1.
    EXPECT_EQ(processed, 1);
}

struct Spawner : Node {
    Log* log;
    bool done = false;
    explicit Spawner(Log* l) : Node("Spawner"), log(l) {}
    void process(double) override {
        log->push_back("Spawner");
        // Spawns in its first frame only, so the second frame shows just who runs.
        if (done) return;
        done = true;
        emplaceChild<Recorder>("Kid", log);                       // after this node in tree order
        parent()->emplaceChild<Recorder>("Sibling", log);          // later sibling
        parent()->findChild("Early")->queueFree();                 // already ran this frame
    }
};

TEST(SceneTree, NodesAddedDuringAFrameStartProcessingInTheNext) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    tree.root()->emplaceChild<Recorder>("Early", &log);
    tree.root()->emplaceChild<Spawner>(&log);
    log.clear();
    tree.frame(kDt);
    // The new nodes enter and get ready at once, inside the spawner's process, but their bare
    // names are missing: their turn comes in the next frame. Early leaves last, because frees
    // close the frame.
    EXPECT_EQ(log, (Log{"Early", "Spawner", "enter Kid", "ready Kid", "enter Sibling", "ready Sibling",
                        "exit Early"}));
    log.clear();
    tree.frame(kDt);
    EXPECT_EQ(log, (Log{"Spawner", "Kid", "Sibling"}));
}

// The frame walk leaves out nodes with nothing to run; what it runs must stay in tree order through adds,
// removes, moves and frees, as a walk of the whole tree gives it.
TEST(SceneTree, TheWalkSkipsIdleNodesAndKeepsTreeOrderThroughChanges) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    // Builds the reference order by a plain walk of the tree, parent before children. Children are
    // pushed last to first, so the first one is on top of the stack and comes out next.
    auto expected = [&] {
        Log out;
        std::vector<const Node*> stack{tree.root()};
        while (!stack.empty()) {
            const Node* n = stack.back();
            stack.pop_back();
            if (dynamic_cast<const Recorder*>(n)) out.push_back(n->name());
            for (std::size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
        }
        return out;
    };
    auto frame = [&] {
        log.clear();
        tree.frame(kDt);
        // Enter, exit and ready lines contain a space and process lines do not, as long as no node
        // here has a space in its name.
        std::erase_if(log, [](const std::string& l) { return l.find(' ') != std::string::npos; });
        return log;
    };
    Node* groups[3];
    for (int g = 0; g < 3; ++g) {
        groups[g] = tree.root()->emplaceChild<Node>("G" + std::to_string(g));
        for (int i = 0; i < 6; ++i) {
            const std::string name = "G" + std::to_string(g) + "_" + std::to_string(i);
            // Odd places get an idle node with a recorder inside, even places a recorder directly:
            // six recorders per group, half of them below a node that the walk may leave out.
            if (i % 2) groups[g]->emplaceChild<Node>(name)->emplaceChild<Recorder>(name + "k", &log);
            else groups[g]->emplaceChild<Recorder>(name, &log);
        }
    }
    EXPECT_EQ(frame(), expected());
    EXPECT_EQ(frame(), expected()) << "the second frame walks only the nodes that run";
    groups[1]->moveChild(groups[1]->child(4), 0);
    groups[0]->emplaceChild<Recorder>("Added", &log);
    // Child 1 is the idle holder G2_1; its recorder G2_1k goes with it when the frame ends.
    groups[2]->child(1)->queueFree();
    std::unique_ptr<Node> taken = tree.root()->removeChild(groups[0]);
    EXPECT_EQ(frame(), expected());
    // The whole group comes back one level deeper, as the last child of groups[1], so its
    // recorders now run after that group's own.
    groups[1]->addChildNode(std::move(taken));
    // Has nothing to run, so adding it must not disturb the order.
    groups[2]->emplaceChild<Node>("Quiet");
    EXPECT_EQ(frame(), expected());
    EXPECT_EQ(frame(), expected());
    // 3 groups of 6 give 18; Added makes 19 and the freed G2_1k takes one away.
    EXPECT_EQ(expected().size(), 18u);
}

// Many frames of random adds (leaves and small subtrees, from outside a frame and from inside a node's process),
// removals, frees, moves and pause changes on a larger tree: the walk matches a walk of the whole tree each time,
// whether the order was patched in place or walked anew.
struct Adder : Node2D {
    Log* log;
    // The node to add to in the next process call. It is a handle, since the random changes may
    // free that node before the call comes.
    NodeRef<Node> under;
    int made = 0;
    Adder(std::string_view n, Log* l) : Node2D(n), log(l) {}
    void process(double) override {
        log->push_back(name());
        // Adds from inside the running walk, at a place that may lie before or after this node in
        // tree order. The counter keeps the names apart: adder N5 makes N5+0, then N5+1.
        if (Node* u = under.get()) u->emplaceChild<Recorder>(name() + "+" + std::to_string(made++), log);
        under = {};
    }
};

TEST(SceneTree, TheWalkKeepsTreeOrderThroughManyFramesOfRandomChanges) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    // The seed is fixed and the standard defines this generator's output, so a failing round comes
    // up again on the next run.
    std::mt19937 rng(17);
    // n must not be zero; callers pass a constant, the size of a list with something in it, or a
    // child count checked beforehand.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto all = [&] {
        std::vector<Node*> out;
        std::vector<Node*> stack{tree.root()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            out.push_back(n);
            for (std::size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
        }
        return out;
    };
    auto expected = [&] {
        Log out;
        for (Node* n : all()) {
            // A node queued for freeing is left out, but its children stay in: they still run in
            // the frame that frees them.
            if ((dynamic_cast<Recorder*>(n) || dynamic_cast<Adder*>(n)) && !n->isQueuedForDeletion())
                out.push_back(n->name());
        }
        return out;
    };
    int named = 0;
    auto name = [&] { return "N" + std::to_string(named++); };
    // Handles, because the random frees and removals can hit an adder or a branch that contains
    // one.
    std::vector<NodeRef<Adder>> adders;
    for (int g = 0; g < 4; ++g) {
        Node* group = tree.root()->emplaceChild<Node>(name());
        for (int i = 0; i < 40; ++i) {
            // Every third recorder gets an idle node of its own in between, so idle and running
            // nodes are mixed.
            Node* n = i % 3 == 0 ? group->emplaceChild<Node>(name()) : group;
            n->emplaceChild<Recorder>(name(), &log);
        }
        adders.emplace_back(group->emplaceChild<Adder>(name(), &log));
    }
    tree.frame(kDt);
    std::vector<std::unique_ptr<Node>> detached;
    for (int round = 0; round < 400; ++round) {
        // One list serves all changes of the round. Its pointers stay good because nothing is
        // destroyed before the frame runs: frees are only queued, and removed nodes are kept in
        // detached.
        const std::vector<Node*> nodes = all();
        const int changes = static_cast<int>(pick(4));
        for (int c = 0; c < changes; ++c) {
            Node* at = nodes[pick(nodes.size())];
            // An earlier change of this round may have taken the node out of the tree or queued
            // it; such a node is passed over.
            if (at->tree() != &tree || at->isQueuedForDeletion()) continue;
            switch (pick(8)) {
                case 0:
                case 1: at->emplaceChild<Recorder>(name(), &log); break;
                case 2: {
                    auto sub = std::make_unique<Node>(name());
                    // emplaceChild returns the new node, so the second recorder goes below the
                    // first and the subtree is three levels deep.
                    sub->emplaceChild<Recorder>(name(), &log)->emplaceChild<Recorder>(name(), &log);
                    at->addChildNode(std::move(sub));
                    break;
                }
                case 3:
                    if (at != tree.root()) at->queueFree();
                    break;
                case 4:
                    // At most eight branches are held back at a time, so the tree is not emptied
                    // by removals.
                    if (at != tree.root() && detached.size() < 8) detached.push_back(at->parent()->removeChild(at));
                    break;
                case 5:
                    if (!detached.empty()) {
                        // The branch is outside the tree and the target inside it, so this cannot
                        // put a node below itself.
                        at->addChildNode(std::move(detached.back()));
                        detached.pop_back();
                    }
                    break;
                case 6:
                    if (at->parent() && at->parent()->childCount() > 1) at->parent()->moveChild(at, 0);
                    break;
                default:
                    // Only names the target; the add itself happens during the frame, in the
                    // adder's process. The new node therefore belongs to the next round's
                    // expectation, not to this one's.
                    if (Adder* a = adders[pick(adders.size())].get()) a->under = NodeRef<Node>(at);
                    break;
            }
        }
        if (round % 50 == 49 && tree.root()->childCount() > 0)
            tree.root()->child(pick(tree.root()->childCount()))->setPauseMode(PauseMode::Process);
        log.clear();
        // Taken before the frame, because the frame frees the queued nodes and lets adders make
        // new ones.
        const Log want = expected();
        tree.frame(kDt);
        std::erase_if(log, [](const std::string& l) { return l.find(' ') != std::string::npos; });
        // Stops at the first round that differs, since later rounds build on the same tree and
        // would add nothing but noise.
        ASSERT_EQ(log, want) << "round " << round;
    }
    tree.setPaused(true);
    log.clear();
    tree.frame(kDt);
    std::erase_if(log, [](const std::string& l) { return l.find(' ') != std::string::npos; });
    Log paused;
    for (Node* n : all()) {
        bool runs = false;
        // The nearest node on the way up that sets a mode of its own decides, the node itself
        // included. If all of them inherit, the node does not run while paused.
        for (const Node* up = n; up; up = up->parent()) {
            if (up->pauseMode() != PauseMode::Inherit) {
                runs = up->pauseMode() == PauseMode::Process;
                break;
            }
        }
        if ((dynamic_cast<Recorder*>(n) || dynamic_cast<Adder*>(n)) && runs) paused.push_back(n->name());
    }
    EXPECT_EQ(log, paused);
    // Two empty lists would match as well; this makes sure the modes set during the rounds left
    // something running.
    EXPECT_FALSE(paused.empty());
}

struct Remover : Node {
    Node* victim = nullptr;
    // Keeps the removed node alive, so the test shows the effect of detaching alone, without a
    // free.
    std::unique_ptr<Node> held;
    void process(double) override {
        // Runs in the middle of the walk, while the victim, a later sibling, still has its turn
        // ahead of it.
        if (victim) held = victim->parent()->removeChild(victim);
        victim = nullptr;
    }
};

TEST(SceneTree, ANodeDetachedMidFrameBeforeItsTurnDoesNotProcess) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    auto* remover = tree.root()->emplaceChild<Remover>();
    auto* later = tree.root()->emplaceChild<Recorder>("Later", &log);
    remover->victim = later;
    log.clear();
    tree.frame(kDt);
    EXPECT_EQ(log, (Log{"exit Later"}));
    // Added back elsewhere it enters again without a second ready().
    log.clear();
    tree.root()->addChildNode(std::move(remover->held));
    EXPECT_EQ(log, (Log{"enter Later"}));
}

TEST(SceneTree, ReparentKeepsTheGlobalTransformAndSkipsReady) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    auto* unit = tree.root()->emplaceChild<Node2D>("Unit");
    unit->setPosition({100, 50});
    unit->setRotationDegrees(90);
    auto* sign = unit->emplaceChild<Recorder>("Sign", &log);
    sign->setPosition({10, 0});
    auto* portal = tree.root()->emplaceChild<Node2D>("Portal");
    portal->setPosition({-20, 5});
    portal->setScale({2, 2});
    // The unit's quarter turn takes the local offset (10, 0) to (0, 10), and its position (100,
    // 50) makes that (100, 60).
    const Vec2 before = sign->globalPosition();
    EXPECT_NEAR(before.x, 100, 1e-9);
    EXPECT_NEAR(before.y, 60, 1e-9);
    log.clear();
    sign->reparent(portal);
    EXPECT_EQ(sign->parent(), portal);
    // A move is an exit followed by an enter, so work done in those two hooks is repeated; ready
    // is not.
    EXPECT_EQ(log, (Log{"exit Sign", "enter Sign"}));
    EXPECT_NEAR(sign->globalPosition().x, before.x, 1e-9);
    EXPECT_NEAR(sign->globalPosition().y, before.y, 1e-9);
    EXPECT_NEAR(sign->globalRotation(), degToRad(90), 1e-9);
    EXPECT_EQ(portal->findChild("Sign"), sign);
    EXPECT_EQ(unit->findChild("Sign"), nullptr);

    // Without keeping, the local transform stays.
    sign->reparent(unit, false);
    // The move before left a local x of (100 + 20) / 2 = 60, from the portal's offset of -20 and
    // scale of 2. Without keeping, that value stays as it is under the new parent.
    EXPECT_NEAR(sign->position().x, (before.x + 20) / 2, 1e-9);

    // Refused: onto itself, under its own descendant, or a cycle by addChild.
    auto* inner = sign->emplaceChild<Node2D>("Inner");
    // Ignored without effect: the branch would hang below itself and be cut off from the root.
    sign->reparent(inner);
    EXPECT_EQ(sign->parent(), unit);
    LogCapture cap;
    auto loose = std::make_unique<Node>("Loose");
    Node* looseChild = loose->emplaceChild<Node>("LooseChild");
    Node* raw = loose.get();
    // Loose owns LooseChild, so this add would make the two own each other.
    EXPECT_EQ(looseChild->addChildNode(std::move(loose)), nullptr);
    EXPECT_EQ(cap.lines.size(), 1u);
    delete raw;  // the refused subtree is handed back to the caller untouched
}

TEST(SceneTree, GlobalTransformSkipsPlainNodesBetweenNode2Ds) {
    SceneTree tree;
    auto* a = tree.root()->emplaceChild<Node2D>("A");
    a->setPosition({10, 0});
    a->setScale({2, 1});
    Node* plain = a->emplaceChild<Node>("Plain");
    auto* b = plain->emplaceChild<Node2D>("B");
    b->setPosition({5, 5});
    // Plain has no transform, so B builds on A directly: x is 10 + 5 * 2 and y is 0 + 5 * 1.
    EXPECT_EQ(b->globalPosition(), (Vec2{20, 5}));
    b->setGlobalPosition({0, 0});
    // The setter goes back the same way, with x as (0 - 10) / 2, so the scale of A is undone too.
    EXPECT_EQ(b->position(), (Vec2{-5, 0}));
    EXPECT_TRUE(b->isNode2D());
    EXPECT_TRUE(b->isCanvasItem());
    EXPECT_FALSE(plain->isCanvasItem());
}

TEST(SceneTree, VisualStateInheritsThroughCanvasItems) {
    SceneTree tree;
    auto* a = tree.root()->emplaceChild<Node2D>("A");
    a->setModulate({0.5, 1, 1, 0.5});
    a->setZIndex(3);
    Node* plain = a->emplaceChild<Node>("Plain");
    auto* b = plain->emplaceChild<Node2D>("B");
    b->setModulate({1, 0.5, 1, 1});
    b->setZIndex(2);
    // Colours multiply channel by channel through the plain node: 0.5 * 1, 1 * 0.5, 1 * 1 and 0.5
    // * 1.
    EXPECT_EQ(b->inheritedModulate(), (Color{0.5, 0.5, 1, 0.5}));
    // Relative z adds up to 3 + 2; the absolute setting below leaves B with its own 2.
    EXPECT_EQ(b->effectiveZ(), 5);
    b->setZAsRelative(false);
    EXPECT_EQ(b->effectiveZ(), 2);
    EXPECT_TRUE(b->isVisibleInTree());
    a->hide();
    // Nothing on B changed: hiding an ancestor is enough, even with a plain node in between.
    EXPECT_FALSE(b->isVisibleInTree());
}

TEST(SceneTree, ANodeQueuedOutsideTheTreeGoesAtTheEndOfTheFrameItEnters) {
    SceneTree tree;
    auto n = std::make_unique<Node>("Early");
    n->queueFree();
    NodeRef<Node> ref(n.get());
    tree.frame(kDt);
    tree.root()->addChildNode(std::move(n));
    // Entering does not free it on the spot; the request made outside the tree is carried out when
    // the next frame ends.
    EXPECT_TRUE(ref.valid());
    tree.frame(kDt);
    EXPECT_FALSE(ref.valid());
}

TEST(SceneTree, DeferredCallsRunFirstInFirstOutIncludingOnesTheyQueue) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    Node* owner = tree.root()->emplaceChild<Node>("Owner");
    tree.callDeferred([&] {
        log.push_back("a");
        tree.callDeferred([&] { log.push_back("c"); });
    });
    // A call made through a node shares the queue of the tree, so it keeps its place between a and
    // c.
    owner->callDeferred([&] { log.push_back("b"); });
    EXPECT_TRUE(log.empty());
    tree.frame(kDt);
    // c was queued while a ran, so it stands behind b, but it still runs before the frame ends.
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
}

TEST(SceneTree, DeferredAddsJoinAtTheEndOfTheFrameInCallOrder) {
    Log log;
    SceneTree tree;
    Node* portal = tree.root()->emplaceChild<Node>("Portal");
    tree.callDeferred([&] { log.push_back("call before"); });
    auto* spawned = portal->addChildDeferred(std::make_unique<Recorder>("Spawned", &log));
    spawned->setPosition({5, 5});  // makers set fields before it enters
    tree.callDeferred([&] { log.push_back("call after"); });
    // The returned pointer can be used at once, but the node has no parent yet and is out of reach
    // for lookups.
    EXPECT_EQ(spawned->parent(), nullptr);
    tree.frame(kDt);
    // Adds and calls share one queue, so the node enters exactly between the two calls around it.
    EXPECT_EQ(log, (Log{"call before", "enter Spawned", "ready Spawned", "call after"}));
    EXPECT_EQ(portal->findChild("Spawned"), spawned);

    // The parent freed first: the pending child is freed unadded.
    NodeRef<Node> pending(portal->addChildDeferred(std::make_unique<Node>("Pending")));
    tree.root()->removeChild(portal).reset();
    // The portal is gone, but the waiting child is not its child yet, so it lives until the queue
    // gets to it.
    EXPECT_TRUE(pending.valid());
    tree.frame(kDt);
    EXPECT_FALSE(pending.valid());
}

TEST(SceneTree, DeferredCallsOfAFreedOwnerAreSkipped) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    Node* owner = tree.root()->emplaceChild<Node>("Owner");
    // The call is tied to the owner's life, so it must be dropped when the owner is destroyed
    // before the end of the frame.
    owner->callDeferred([&] { log.push_back("owner call"); });
    // A detached owner dropped before the frame ends.
    tree.root()->removeChild(owner).reset();
    tree.frame(kDt);
    EXPECT_TRUE(log.empty());
}

TEST(SceneTree, ExitHandlersMayQueueMoreWorkInTheSameFrame) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    struct Dying : Node {
        Log* log;
        Node* buddy;
        void exitTree() override {
            if (!tree()) return;
            // Asks for a free while the frame's frees are already being worked off; it must still
            // happen in this frame.
            buddy->queueFree();
            // Queued on the tree and not on the node, whose own calls would be skipped once it is
            // gone. The log pointer is copied for the same reason: the call runs after the node's
            // members have been destroyed.
            tree()->callDeferred([l = log] { l->push_back("after exit"); });
        }
    };
    auto* d = tree.root()->emplaceChild<Dying>();
    // Both pointers start without a value and exitTree reads them, so they are set before the node
    // can leave the tree.
    d->log = &log;
    d->buddy = tree.root()->emplaceChild<Node>("Buddy");
    NodeRef<Node> buddy(d->buddy);
    d->queueFree();
    tree.frame(kDt);
    EXPECT_FALSE(buddy);
    EXPECT_EQ(log, (Log{"after exit"}));
}

// A child whose destructor emits to its parent: the parent must already be out of reach.
struct Parent : Node {
    int* calls;
    void note() { ++*calls; }
};
struct Child : Node {
    std::function<void()> onGone;
    // Runs when the object is destroyed, not when it leaves the tree, so the callback sees how far
    // the parent's own destruction has come.
    ~Child() override {
        if (onGone) onGone();
    }
};

TEST(SceneTree, FreeingASubtreeDestroysChildrenWhileTheParentIsWhole) {
    SceneTree tree;
    int calls = 0;
    bool parentWasWhole = false;
    auto* p = tree.root()->emplaceChild<Parent>();
    p->calls = &calls;
    auto* c = p->emplaceChild<Child>();
    // A weak pointer to the parent's token; code that may run late asks it before it touches the
    // parent.
    std::weak_ptr<const void> parentLife = p->lifeToken();
    c->onGone = [&, p] {
        // The parent object is still fully constructed here, but its token has already expired.
        parentWasWhole = p->calls == &calls;
        if (!parentLife.expired()) p->note();
    };
    p->queueFree();
    tree.frame(kDt);
    // The flag starts as false, so this also proves that the callback ran; without it, zero calls
    // would say nothing.
    EXPECT_TRUE(parentWasWhole);
    EXPECT_EQ(calls, 0);
}

// Pause table: each row is the pause modes along root -> parent -> node and whether the node runs while paused.
struct PauseRow {
    PauseMode root, parent, node;
    bool runsPaused;
};

std::string pauseRowName(const ::testing::TestParamInfo<PauseRow>& info) {
    // Indexed by the enum's value, so the texts have to stand in the order of the PauseMode
    // enumerators.
    static const char* const names[] = {"Inherit", "Stop", "Process"};
    const PauseRow& r = info.param;
    // GoogleTest needs a different name for each row; the three modes provide it as long as no row
    // is listed twice.
    return std::string(names[int(r.root)]) + "_" + names[int(r.parent)] + "_" + names[int(r.node)];
}

class PauseModes : public ::testing::TestWithParam<PauseRow> {};

TEST_P(PauseModes, ResolveThroughAncestors) {
    const PauseRow row = GetParam();
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    tree.root()->setPauseMode(row.root);
    auto* parent = tree.root()->emplaceChild<Node>("Parent");
    parent->setPauseMode(row.parent);
    auto* node = parent->emplaceChild<Recorder>("N", &log);
    node->setPauseMode(row.node);
    log.clear();
    tree.frame(kDt);
    // Not one of the modes holds a node back in a running tree, Stop included.
    EXPECT_EQ(log.size(), 1u) << "everything runs when not paused";
    tree.setPaused(true);
    log.clear();
    tree.frame(kDt);
    EXPECT_EQ(!log.empty(), row.runsPaused);
    // The queries have to agree with what the frame did.
    EXPECT_EQ(node->canProcess(), row.runsPaused);
    EXPECT_EQ(node->processesWhilePaused(), row.runsPaused);
}

// The rows show that the closest mode set wins: Process on the node beats Stop on its parent, and
// Stop on the parent beats Process on the root. Inherit all the way up means stopping.
INSTANTIATE_TEST_SUITE_P(
    Table, PauseModes,
    ::testing::Values(PauseRow{PauseMode::Inherit, PauseMode::Inherit, PauseMode::Inherit, false},
                      PauseRow{PauseMode::Inherit, PauseMode::Inherit, PauseMode::Process, true},
                      PauseRow{PauseMode::Inherit, PauseMode::Process, PauseMode::Inherit, true},
                      PauseRow{PauseMode::Inherit, PauseMode::Process, PauseMode::Stop, false},
                      PauseRow{PauseMode::Inherit, PauseMode::Stop, PauseMode::Process, true},
                      PauseRow{PauseMode::Process, PauseMode::Inherit, PauseMode::Inherit, true},
                      PauseRow{PauseMode::Process, PauseMode::Stop, PauseMode::Inherit, false},
                      PauseRow{PauseMode::Stop, PauseMode::Inherit, PauseMode::Inherit, false}),
    pauseRowName);

TEST(SceneTree, PauseModeChangesAtRunTimeApplyFromTheNextFrame) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    auto* feed = tree.root()->emplaceChild<Node>("Feed");
    auto* item = feed->emplaceChild<Recorder>("Item", &log);
    tree.setPaused(true);
    log.clear();
    tree.frame(kDt);
    EXPECT_TRUE(log.empty());
    // Set on the parent while the tree is already paused; the item inherits it, so any stored
    // answer for the branch has to be renewed.
    feed->setPauseMode(PauseMode::Process);
    tree.frame(kDt);
    EXPECT_EQ(log, (Log{"Item"}));
    feed->setPauseMode(PauseMode::Stop);  // the feed switches back to stopping
    log.clear();
    tree.frame(kDt);
    EXPECT_TRUE(log.empty());
    // Reparenting under a running branch picks up the new ancestors' mode.
    auto* menu = tree.root()->emplaceChild<Node>("Menu");
    menu->setPauseMode(PauseMode::Process);
    // The item comes from a stopped branch, and the move alone must let it run. The log is cleared
    // afterwards because a move writes exit and enter lines.
    item->reparent(menu);
    log.clear();
    tree.frame(kDt);
    EXPECT_EQ(log, (Log{"Item"}));
    tree.setPaused(false);
    feed->emplaceChild<Recorder>("Other", &log);
    log.clear();
    tree.frame(kDt);
    // Unpaused, the stopped feed runs again too, and its branch comes before the menu's in the
    // tree.
    EXPECT_EQ(log, (Log{"Other", "Item"}));
}

TEST(SceneTree, SetProcessingOffSkipsProcessButKeepsTheNode) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    auto* n = tree.root()->emplaceChild<Recorder>("N", &log);
    n->setProcessing(false);
    log.clear();
    tree.frame(kDt);
    EXPECT_TRUE(log.empty());
    n->setProcessing(true);
    tree.frame(kDt);
    // The log holds the process line alone: switching processing off and on caused no exit, enter
    // or ready.
    EXPECT_EQ(log, (Log{"N"}));
}

struct RecordingService : TreeService {
    Log* log;
    std::string tag;
    RecordingService(Log* l, std::string t) : log(l), tag(std::move(t)) {}
    void poll() override { log->push_back(tag + " poll"); }
    void afterProcess(double) override { log->push_back(tag + " after"); }
    void endOfFrame() override { log->push_back(tag + " end"); }
};

struct OwnedService : TreeService {
    // The tree makes this service itself when it is first asked for, and hands itself to the
    // constructor.
    explicit OwnedService(SceneTree&) {}
    int polls = 0;
    void poll() override { ++polls; }
};

TEST(SceneTree, ServicesHookAroundTheNodesAndPollWhilePaused) {
    Log log;  // outlives the tree: exit hooks write to it
    SceneTree tree;
    RecordingService net(&log, "net");
    tree.addService(&net);
    // Adding the same service twice must count once; otherwise each hook would show up twice in
    // the log below.
    tree.addService(&net);
    tree.root()->emplaceChild<Recorder>("N", &log);
    tree.root()->findChild("N")->callDeferred([&] { log.push_back("deferred"); });
    log.clear();
    tree.frame(kDt);
    // Shows the order of a frame: poll, then the nodes, then afterProcess, then deferred work, and
    // endOfFrame last.
    EXPECT_EQ(log, (Log{"net poll", "N", "net after", "deferred", "net end"}));
    tree.setPaused(true);
    log.clear();
    tree.frame(kDt);
    // The pause silences the node but none of the three service hooks.
    EXPECT_EQ(log, (Log{"net poll", "net after", "net end"}));

    EXPECT_EQ(tree.findService<RecordingService>(), &net);
    OwnedService& owned = tree.service<OwnedService>();
    // The first request creates the service; later ones must find that same object and not build
    // another.
    EXPECT_EQ(&tree.service<OwnedService>(), &owned);
    EXPECT_EQ(tree.findService<OwnedService>(), &owned);
    tree.frame(kDt);
    EXPECT_EQ(owned.polls, 1);

    // Removal from inside a hook skips the service's later hooks of that frame.
    struct Remover : TreeService {
        SceneTree* tree;
        TreeService* victim;
        // Removes another service while the tree is going through its list of services to poll.
        void poll() override { tree->removeService(victim); }
    } remover;
    remover.tree = &tree;
    remover.victim = &net;
    // Net is taken out and added again behind the remover, so the remover's poll comes first and
    // net's is still due.
    tree.removeService(&net);
    tree.addService(&remover);
    tree.addService(&net);
    log.clear();
    tree.frame(kDt);
    // Net lost its poll as well as the later hooks, and N is silent because the tree is still
    // paused.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tree.findService<RecordingService>(), nullptr);
}

struct CountingTicker : FrameTicker {
    int ticks = 0;
    void tick(double) override { ++ticks; }
};

// Registers once, from ready(), as an animated sprite would.
struct Animated : Node {
    CountingTicker ticker;
    // Ready runs once in a node's life, so the registration has to last through moves and
    // detaching by itself.
    void ready() override { tree()->addTicker(this, &ticker); }
};

TEST(SceneTree, TickersFollowTheirNodeThroughMovesPausesAndFrees) {
    SceneTree tree;
    auto* a = tree.root()->emplaceChild<Animated>();
    EXPECT_TRUE(a->ticker.isTickerRegistered());
    tree.frame(kDt);
    EXPECT_EQ(a->ticker.ticks, 1);

    // Reparented: keeps ticking without registering again.
    a->reparent(tree.root()->emplaceChild<Node>("Elsewhere"));
    tree.frame(kDt);
    EXPECT_EQ(a->ticker.ticks, 2);

    // Detached: rests; added back: resumes.
    std::unique_ptr<Node> held = a->parent()->removeChild(a);
    tree.frame(kDt);
    EXPECT_EQ(a->ticker.ticks, 2);
    // The count covers the tickers that are running, so a ticker at rest with its detached node is
    // not in it.
    EXPECT_EQ(tree.tickerCount(), 0u);
    tree.root()->addChildNode(std::move(held));
    tree.frame(kDt);
    EXPECT_EQ(a->ticker.ticks, 3);

    // Paused with its node: rests; its node switched to run while paused: ticks.
    tree.setPaused(true);
    tree.frame(kDt);
    EXPECT_EQ(a->ticker.ticks, 3);
    a->setPauseMode(PauseMode::Process);
    tree.frame(kDt);
    EXPECT_EQ(a->ticker.ticks, 4);
    tree.setPaused(false);

    // A ticker that outlives its node is left unregistered; one destroyed first unregisters itself.
    CountingTicker outside;
    // Tied to the node as owner, but not a member of it, so it is still there after the node has
    // been freed.
    tree.addTicker(a, &outside);
    {
        CountingTicker brief;
        tree.addTicker(a, &brief);
        // Three tickers share one owner here: the node's own, outside and brief.
        EXPECT_EQ(tree.tickerCount(), 3u);
    }
    EXPECT_EQ(tree.tickerCount(), 2u);
    a->queueFree();
    tree.frame(kDt);
    // The node's end must clear the registration of a ticker that lives on; the node's own ticker
    // was destroyed with it.
    EXPECT_FALSE(outside.isTickerRegistered());
    EXPECT_EQ(tree.tickerCount(), 0u);
    EXPECT_EQ(outside.ticks, 0) << "a node queued for freeing ticks no more";

    // Only an owner inside this tree is accepted.
    LogCapture cap;
    Node loose;
    tree.addTicker(&loose, &outside);
    EXPECT_FALSE(outside.isTickerRegistered());
    // The refusal is reported with one line, and the ticker stays free to be registered elsewhere.
    EXPECT_EQ(cap.lines.size(), 1u);
}

// Stopped tickers leave holes in the run list that are closed only now and then: through holes and closings,
// tickers run in the order they became active, once per frame, and the count stays exact.
TEST(SceneTree, TickersKeepTheirOrderThroughStopsAndRestarts) {
    SceneTree tree;
    Log fired;
    std::vector<Timer*> timers;
    for (int i = 0; i < 12; ++i) {
        auto* t = tree.root()->emplaceChild<Timer>("T" + std::to_string(i));
        t->setOneShot(true);
        // The timer pointer is copied, since the loop variable is gone when the handler runs,
        // while the log is shared by reference.
        t->timeout.connect(nullptr, [&fired, t] { fired.push_back(t->name()); });
        timers.push_back(t);
    }
    auto runOut = [&] {
        fired.clear();
        // 0.05 s is 3 frames, so 10 frames are enough for each running one-shot to fire.
        for (int i = 0; i < 10; ++i) tree.frame(kDt);
        return fired;
    };
    for (Timer* t : timers) t->start(0.05);
    tree.frame(kDt);
    timers[3]->stop();  // one hole: left open
    timers[3]->start(0.05);
    EXPECT_EQ(tree.tickerCount(), 12u);
    // T3 was started anew after the first frame, so it fires in frame 4 while the others fire in
    // frame 3.
    EXPECT_EQ(runOut(), (Log{"T0", "T1", "T2", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "T11", "T3"}));
    EXPECT_EQ(tree.tickerCount(), 0u);

    // Started from last to first, to show that the order follows the starts and not the places in
    // the tree.
    for (int i = 11; i >= 0; --i) timers[static_cast<std::size_t>(i)]->start(0.05);
    tree.frame(kDt);
    timers[5]->stop();
    timers[6]->stop();
    EXPECT_EQ(tree.tickerCount(), 10u);
    // T6 and T5 are missing from the middle, and the ten others keep the order of their starts
    // across the gap.
    EXPECT_EQ(runOut(), (Log{"T11", "T10", "T9", "T8", "T7", "T4", "T3", "T2", "T1", "T0"}));
}

TEST(SceneTree, QuitIsRecordedForTheLoopDriver) {
    SceneTree tree;
    EXPECT_FALSE(tree.quitRequested());
    // Only notes the wish and the exit code; ending the loop is left to whoever calls frame.
    tree.quit(3);
    EXPECT_TRUE(tree.quitRequested());
    EXPECT_EQ(tree.exitCode(), 3);
}

}  // namespace
}  // namespace rk
