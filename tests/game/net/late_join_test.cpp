// A client that joins a running match builds the host's props from the join snapshot as they are at that
// moment: every kind with its state, compared field by field with the host's own objects.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/loader/loaded_objects.h"
#include "game/world/boss_throwables.h"
#include "game/world/breakables.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"
#include "game/world/team_flag.h"
#include "game/world/tree.h"
#include "game/world/vehicle_prop.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

constexpr std::array<std::string_view, 9> kPropPrefixes{"Window_", "Item_", "Trophy_", "Flag_", "Door_",
                                                         "Car_",    "Tag_",  "Senate_", "Tree_"};

bool isProp(const rk::Node& n) {
    for (std::string_view p : kPropPrefixes) {
        if (n.name().starts_with(p)) return true;
    }
    return false;
}

template <class T>
std::vector<T*> all(Machine& m) {
    std::vector<T*> out;
    rk::Node2D* port = m.portal();
    for (std::size_t k = 0; port && k < port->childCount(); ++k) {
        if (auto* t = dynamic_cast<T*>(port->child(k))) out.push_back(t);
    }
    return out;
}

// Compares one host prop with the late joiner's prop of the same name, field by field.
void expectSameProp(rk::Node2D& host, rk::Node2D& late) {
    SCOPED_TRACE(std::string(host.name()));
    const bool moves = dynamic_cast<Car*>(&host) || dynamic_cast<Trophy*>(&host) || dynamic_cast<Senate*>(&host);
    if (!moves) {
        EXPECT_LE(std::abs(host.position().x - late.position().x), 1);
        EXPECT_LE(std::abs(host.position().y - late.position().y), 1);
    }
    auto* hp = dynamic_cast<LoadedProp*>(&host);
    auto* lp = dynamic_cast<LoadedProp*>(&late);
    ASSERT_EQ(hp == nullptr, lp == nullptr) << "the same kind of object";
    if (hp) {
        const PropFields& h = hp->propFields();
        const PropFields& l = lp->propFields();
        EXPECT_EQ(h.windowType, l.windowType);
        EXPECT_EQ(h.friendly, l.friendly);
        EXPECT_EQ(h.itemType, l.itemType);
        EXPECT_EQ(h.flagType, l.flagType);
        EXPECT_EQ(h.tagType, l.tagType);
        EXPECT_EQ(h.carType, l.carType);
        EXPECT_EQ(h.flip_h, l.flip_h);
        EXPECT_EQ(h.isVostrel, l.isVostrel);
        EXPECT_EQ(h.isMover, l.isMover);
        EXPECT_EQ(h.riders.size(), l.riders.size()) << "riders seated";
        EXPECT_EQ(h.treeType, l.treeType);
        EXPECT_EQ(h.startUnfurled, l.startUnfurled);
        EXPECT_EQ(h.team, l.team);
        EXPECT_EQ(h.sitObj.get() != nullptr, l.sitObj.get() != nullptr) << "a tree's sitter";
    }
    if (auto* hw = dynamic_cast<Window*>(&host)) {
        auto* lw = dynamic_cast<Window*>(&late);
        ASSERT_TRUE(lw);
        if (hw->broken()) {
            ASSERT_TRUE(hw->picture() && lw->picture());
            EXPECT_EQ(lw->picture()->animation(), hw->picture()->animation()) << "its hit look";
        }
    }
    if (auto* hd = dynamic_cast<Door*>(&host)) {
        auto* ld = dynamic_cast<Door*>(&late);
        ASSERT_TRUE(ld);
        EXPECT_EQ(ld->destination.x, std::trunc(hd->destination.x));
        EXPECT_EQ(ld->destination.y, std::trunc(hd->destination.y));
        EXPECT_EQ(ld->destinationsize, hd->destinationsize);
        EXPECT_EQ(ld->doorType, hd->doorType);
    }
    if (auto* ht = dynamic_cast<Trophy*>(&host)) {
        auto* lt = dynamic_cast<Trophy*>(&late);
        ASSERT_TRUE(lt);
        EXPECT_EQ(lt->carriedBy, ht->carriedBy);
        EXPECT_EQ(lt->originalLocation, ht->originalLocation);
    }
    if (auto* hs = dynamic_cast<Senate*>(&host)) {
        auto* ls = dynamic_cast<Senate*>(&late);
        ASSERT_TRUE(ls);
        EXPECT_EQ(ls->which, hs->which);
    }
}

// Capture the flag on level 4 (its files hold windows, pickups, doors, cars, tags, hostile flags and trees):
// a first client takes a flag, breaks a window, picks up a pickup and burns a tree; a second client that joins
// afterwards sees every prop as the host has it.
TEST(LateJoin, ALateJoinerSeesEveryPropInItsPresentState) {
    Match match(4, 2);
    auto [a, idA, avA, recA] = match.joinOne();
    Network& host = match.host->net();
    const int teamA = static_cast<int>(rk::getInt(match.recordOf(idA), "team"));
    const int other = teamA % 4 + 1;

    // A takes another team's flag.
    auto* flag = dynamic_cast<Trophy*>(match.host->onPortal("Trophy_" + std::to_string(other)));
    ASSERT_TRUE(flag);
    a.net().client_send_request({{"ac", "p_t"}, {"f", other}});
    ASSERT_TRUE(match.stepUntil([&] { return flag->carriedBy == idA; }, 2));

    // A window breaks under A's hits.
    std::vector<Window*> windows = all<Window>(*match.host);
    ASSERT_FALSE(windows.empty());
    Window* window = windows.front();
    for (int k = 0; k < 30 && !window->broken(); ++k) {
        window->gotShot(-idA);
        match.stepFor(0.05);
    }
    ASSERT_TRUE(window->broken());

    // A picks up a pickup of the level.
    std::vector<Item*> items = all<Item>(*match.host);
    ASSERT_FALSE(items.empty());
    const std::string taken(items.front()->name());
    a.net().client_send_request({{"ac", "p_i"}, {"i", taken.substr(5)}});
    ASSERT_TRUE(match.stepUntil([&] { return !match.host->onPortal(taken); }, 2)) << "picked up";

    // A's blast burns a tree down to its stump.
    std::vector<Tree*> trees = all<Tree>(*match.host);
    ASSERT_FALSE(trees.empty());
    const std::string burnt(trees.front()->name());
    a.net().client_send_request({{"ac", "tr_a"}, {"i", burnt.substr(5)}, {"w", 2}});
    ASSERT_TRUE(match.stepUntil([&] { return !match.host->onPortal(burnt); }, 30)) << "burnt down";

    // The late joiner.
    Machine& late = match.join();
    match.stepFor(0.2);  // drivable wrecks join at the end of the frame
    std::size_t compared = 0;
    rk::Node2D* port = match.host->portal();
    std::vector<std::string> kinds;
    for (std::size_t k = 0; k < port->childCount(); ++k) {
        auto* n = dynamic_cast<rk::Node2D*>(port->child(k));
        if (!n || !isProp(*n)) continue;
        auto* mine = dynamic_cast<rk::Node2D*>(late.onPortal(n->name()));
        ASSERT_TRUE(mine) << n->name() << " is missing on the late joiner";
        expectSameProp(*n, *mine);
        ++compared;
        const std::string kind(n->name().substr(0, n->name().find('_')));
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    EXPECT_GE(kinds.size(), 7u) << "most prop kinds are on this level";
    EXPECT_GT(compared, 20u);
    EXPECT_FALSE(late.onPortal(taken)) << "the picked-up pickup is gone";
    EXPECT_FALSE(late.onPortal(burnt)) << "the burnt tree is gone";
    bool stump = false;
    for (std::size_t k = 0; k < late.portal()->childCount(); ++k) {
        stump = stump || late.portal()->child(k)->name().starts_with("Stump_");
    }
    EXPECT_TRUE(stump) << "its remains are there";
    auto* lateFlag = dynamic_cast<Trophy*>(late.onPortal("Trophy_" + std::to_string(other)));
    ASSERT_TRUE(lateFlag);
    EXPECT_EQ(lateFlag->carriedBy, idA) << "carried by A";
    (void)host;
}

// Level 5's senate furniture comes from its level file: hurled on the host, it flies on a joined client too.
TEST(LateJoin, ALevelFileObjectHurledOnTheHostMovesOnTheClient) {
    Match match(5, 0);
    Machine& c = match.join();
    Network& host = match.host->net();
    const NetJson& records = host.lateJoin(LateJoinList::totalSenate);
    ASSERT_FALSE(records.empty()) << "the level file's objects are listed";
    const auto id = rk::getInt(records[0], "i");
    const std::string name = "Senate_" + std::to_string(id);
    const rk::NodeRef<Senate> thrown(dynamic_cast<Senate*>(match.host->onPortal(name)));
    ASSERT_TRUE(thrown.get());
    ASSERT_TRUE(match.stepUntil([&] { return c.onPortal(name) != nullptr; }, 2));
    const rk::NodeRef<rk::Node2D> copy(dynamic_cast<rk::Node2D*>(c.onPortal(name)));
    const rk::Vec2 start = thrown->position();
    ASSERT_EQ(copy->position(), start);

    thrown->startRotation();
    match.stepFor(0.5);
    thrown->startLaunch();
    ASSERT_TRUE(match.stepUntil([&] { return thrown.get() && (thrown->position() - start).length() > 150; }, 3))
        << "it flies";
    EXPECT_TRUE(match.stepUntil([&] { return copy.get() && (copy->position() - start).length() > 100; }, 2))
        << "the client's copy follows it";
}

}  // namespace
}  // namespace game
