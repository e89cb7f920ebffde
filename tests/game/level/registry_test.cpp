// The registry keeps its views aligned through any sequence of adds and removals, and objMapID forgets exactly
// the level id of what was removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "game/level/level_lists.h"
#include "game/level/object_registry.h"

namespace game {
namespace {

// Checks the registry against a plain model that is simple enough to trust by reading. For each Op
// of a Sequence, apply changes a vector of rows and applyTo makes the same change to the registry;
// both are then compared position by position, so a view that slips fails at the step that caused
// it. Fields an operation has no use for keep their defaults, and an Add without a level id counts
// as a runtime spawn. Further tests cover noted props, portal slots and routes on their own.
struct Op {
    enum Kind { Add, Remove, Zombify, MassDelete } kind;
    InstanceId id = 0;
    int type = 0;
    LevelId mapId = kRuntimeSpawn;
};

// The name becomes the suffix of the generated test, so it must be unique within the suite and
// hold only characters GoogleTest accepts in a test name.
struct Sequence {
    const char* name;
    std::vector<Op> ops;
};

// The model: one tuple per object, in registration order.
using Row = std::tuple<InstanceId, int, LevelId>;

// This states the expected behaviour, and applyTo must mirror it. A new kind of operation needs a
// case in both switches, or the two sides drift apart.
void apply(std::vector<Row>& model, const Op& op) {
    switch (op.kind) {
        case Op::Add:
            // A second Add of a known id changes nothing. Adding A with type 1 and level id 5,
            // then again with 2 and 6, leaves the row (A, 1, 5).
            if (std::none_of(model.begin(), model.end(), [&](const Row& r) { return std::get<0>(r) == op.id; })) {
                model.emplace_back(op.id, op.type, op.mapId);
            }
            break;
        case Op::Remove: {
            auto it = std::find_if(model.begin(), model.end(), [&](const Row& r) { return std::get<0>(r) == op.id; });
            // Erasing keeps the order of the remaining rows, and an absent id is a no-op. Removing
            // A from A, B, C must leave B, C; a registry that moved its last entry into the gap
            // would give C, B and fail.
            if (it != model.end()) model.erase(it);
            break;
        }
        case Op::Zombify:
            for (auto& r : model) {
                if (std::get<0>(r) == op.id) std::get<1>(r) = op.type;
            }
            break;
        case Op::MassDelete:
            // This condition must stay the same as the one given to removeIf in applyTo. Positive
            // types and -5 go, while -1 and -2 stay.
            std::erase_if(model, [](const Row& r) { return std::get<1>(r) > 0 || std::get<1>(r) == -5; });
            break;
    }
}

void applyTo(ObjectRegistry& reg, const Op& op) {
    switch (op.kind) {
        case Op::Add: reg.add(op.id, op.type, op.mapId); break;
        case Op::Remove: reg.remove(op.id); break;
        case Op::Zombify: reg.setEnemyType(op.id, op.type); break;
        case Op::MassDelete:
            reg.removeIf([](const RegistryEntry& e) { return e.enemyType > 0 || e.enemyType == -5; });
            break;
    }
}

class RegistrySequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(RegistrySequences, EveryViewDescribesTheSameObjectAtEveryPosition) {
    ObjectRegistry reg;
    std::vector<Row> model;
    for (const Op& op : GetParam().ops) {
        apply(model, op);
        applyTo(reg, op);
        // The sizes are asserted rather than expected, because the loop below indexes all three
        // views up to the model's size and would read past a shorter one.
        ASSERT_EQ(reg.objIndexID.size(), model.size());
        ASSERT_EQ(reg.objEnemyType.size(), model.size());
        ASSERT_EQ(reg.mapIds.size(), model.size());
        for (std::size_t k = 0; k < model.size(); ++k) {
            EXPECT_EQ(reg.objIndexID[k], std::get<0>(model[k]));
            EXPECT_EQ(reg.objEnemyType[k], std::get<1>(model[k]));
            EXPECT_EQ(reg.mapIds[k], std::get<2>(model[k]));
            EXPECT_EQ(reg.indexOf(std::get<0>(model[k])), k);
        }
        // objMapID holds exactly the level ids of the live registered objects (no props were noted here).
        for (const Row& r : model) {
            if (std::get<2>(r) >= 0) {
                EXPECT_TRUE(reg.objMapID().contains(std::get<2>(r)));
            }
        }
        // Level ids are counted once however many objects share them. With A and B both on 42 the
        // count is 1, it stays 1 when A goes, and it drops to 0 with B. An equal count together
        // with the containment check above rules out left-over ids.
        std::size_t distinct = 0;
        std::vector<LevelId> seen;
        for (const Row& r : model) {
            if (std::get<2>(r) >= 0 && std::find(seen.begin(), seen.end(), std::get<2>(r)) == seen.end()) {
                seen.push_back(std::get<2>(r));
                ++distinct;
            }
        }
        EXPECT_EQ(reg.objMapID().distinct(), distinct);
    }
}

// The ids start at 2^32, so one cut down to 32 bits would come back as 0 to 3 and fail the
// comparison.
constexpr InstanceId A = 1ull << 32, B = A + 1, C = A + 2, D = A + 3;

// In the last sequence the mass deletion removes A and C and keeps B and D. Adding A again with
// its old level id 1 must then succeed and place it at the end, giving B, D, A.
INSTANTIATE_TEST_SUITE_P(
    Level, RegistrySequences,
    ::testing::Values(
        Sequence{"DeleteOnlyEnemy", {{Op::Add, A, 1, 700}, {Op::Remove, A}, {Op::Remove, A}}},
        Sequence{"RemoveMiddleKeepsOrder",
                 {{Op::Add, A, 1, 10}, {Op::Add, B, -1, 11}, {Op::Add, C, 4, 12}, {Op::Remove, B}}},
        Sequence{"RemoveFirstThenLast",
                 {{Op::Add, A, 1, 10}, {Op::Add, B, 2, 11}, {Op::Add, C, 3, 12}, {Op::Remove, A}, {Op::Remove, C}}},
        Sequence{"TwoSlotElementSharesItsLevelId",
                 {{Op::Add, A, 5, 42}, {Op::Add, B, 5, 42}, {Op::Remove, A}, {Op::Add, C, -2}, {Op::Remove, B}}},
        Sequence{"RuntimeSpawnsCarryNoLevelId", {{Op::Add, A, -2}, {Op::Add, B, 13}, {Op::Remove, A}}},
        Sequence{"ZombieKeepsItsPlace", {{Op::Add, A, 1, 5}, {Op::Add, B, 2, 6}, {Op::Zombify, A, -5}}},
        Sequence{"SecondAddOfOneIdIsRefused", {{Op::Add, A, 1, 5}, {Op::Add, A, 2, 6}, {Op::Remove, A}}},
        Sequence{"MassDeletionCompactsInOnePass",
                 {{Op::Add, A, 1, 1}, {Op::Add, B, -1, 2}, {Op::Add, C, -5, 3}, {Op::Add, D, -2}, {Op::MassDelete},
                  {Op::Add, A, 7, 1}}}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST(Registry, RemovalForgetsExactlyItsOwnLevelIdAndKeepsPropIds) {
    ObjectRegistry reg;
    // This level id is noted without an object behind it, so removing objects must leave it in
    // place.
    reg.noteCreated(300);  // a route point
    reg.add(A, 1, 301);
    reg.add(B, 2, 302);
    EXPECT_TRUE(reg.remove(A));
    EXPECT_FALSE(reg.objMapID().contains(301));  // a stage reload may create it again
    EXPECT_TRUE(reg.objMapID().contains(300));
    EXPECT_TRUE(reg.objMapID().contains(302));
    // The return value tells whether anything was removed, so a repeated removal reports false.
    EXPECT_FALSE(reg.remove(A));
}

TEST(Registry, PortalsReleaseTheSlotOfADeadSpawn) {
    PortalTable portals;
    portals.add({10, 20}, 0);
    portals.add({30, 40}, 2);
    // Slot 3 is filled directly, past the empty slots 0 to 2. That is why freeSlot still answers
    // 0, the first free one.
    portals[1].ids[3] = static_cast<std::int64_t>(C);
    EXPECT_EQ(portals[1].freeSlot(), 0u);
    // The table finds the occupying portal from the object id alone and sets its slot back to
    // kFreeSlot. A second release finds no holder and returns false.
    EXPECT_TRUE(portals.release(C));
    EXPECT_EQ(portals[1].ids[3], Portal::kFreeSlot);
    EXPECT_FALSE(portals.release(C));
}

TEST(Registry, RoutesGroupPointsByNameAndKeepTheFirstType) {
    RouteTable paths;
    paths.append("POST", "PATH_ABSOLUTE", {1, 2, {0, 0}, 0, ""});
    paths.append("VELK", "PATH_RELATIVE", {5, 6, {1, 1}, 1, "WAIT 2"});
    paths.append("POST", "PATH_RELATIVE", {2, 1, {10, 0}, 2, ""});
    // Three appends give two routes, indexed in the order their names first appeared: POST at 0
    // and VELK at 1. The second POST entry adds a point, but its PATH_RELATIVE is not taken over.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths.find("VELK"), 1u);
    const RoutePath* post = paths.byName("POST");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->type, "PATH_ABSOLUTE");
    ASSERT_EQ(post->points.size(), 2u);
    // The first POST point also contains a 2, as its second number. Getting {10, 0} shows that the
    // lookup does not match on that field.
    EXPECT_EQ(post->findPoint(2)->point, (rk::Vec2{10, 0}));
}

}  // namespace
}  // namespace game
