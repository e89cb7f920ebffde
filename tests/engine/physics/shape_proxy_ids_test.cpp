// The inline list of an object's shape proxy ids: order kept across the switch to the heap and back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collision_object_2d.h"

namespace rk {
namespace {

std::vector<std::uint32_t> ids(const ShapeProxyIds& list) { return {list.begin(), list.end()}; }

TEST(ShapeProxyIds, KeepsOrderThroughGrowthAndRemoval) {
    ShapeProxyIds list;
    EXPECT_TRUE(list.empty());
    for (std::uint32_t id : {7u, 3u, 9u, 4u}) list.push_back(id);
    EXPECT_EQ(ids(list), (std::vector<std::uint32_t>{7, 3, 9, 4}));
    list.push_back(11);
    list.push_back(2);
    EXPECT_EQ(ids(list), (std::vector<std::uint32_t>{7, 3, 9, 4, 11, 2})) << "past four on the heap";
    EXPECT_EQ(list[4], 11u);
    list.erase(9);
    list.erase(7);
    EXPECT_EQ(ids(list), (std::vector<std::uint32_t>{3, 4, 11, 2})) << "back inline";
    list.push_back(5);
    list.erase(42);
    EXPECT_EQ(ids(list), (std::vector<std::uint32_t>{3, 4, 11, 2, 5}));
    for (std::uint32_t id : {3u, 4u, 11u, 2u, 5u}) list.erase(id);
    EXPECT_TRUE(list.empty());
    list.push_back(8);
    EXPECT_EQ(ids(list), (std::vector<std::uint32_t>{8}));
}

}  // namespace
}  // namespace rk
