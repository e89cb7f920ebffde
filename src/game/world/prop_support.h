// What the level's props share: the draw order they take near the local player, the host's late-join records of
// the loader's record node, and the id read from a node name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/loader/loader_level.h"

namespace rk {
class Node;
class Node2D;
}

namespace game {

class MainGame;
class WorldLinks;

// Within 400 px (exclusive) of the local player's y the prop draws at (its y - the player's y) + 375; farther
// away it keeps its draw order.
void sortNearPlayer(rk::Node2D& prop, const rk::Node2D* player);

// The host's late-join list, or null without a level.
nlohmann::ordered_json* lateJoinList(MainGame* level, LateJoinList list);
// The first record of `list` whose "i" is `id`, or null.
nlohmann::ordered_json* findRecord(MainGame* level, LateJoinList list, std::int64_t id);
// Removes the first record whose "i" is `id`; false when there is none.
bool dropRecord(MainGame* level, LateJoinList list, std::int64_t id);
void appendRecord(MainGame* level, LateJoinList list, const nlohmann::ordered_json& record);

// A client's request {"ac": ac, "i": the host's id (the number after `prefix` in the object's name), then the
// members of `rest`}; a console line instead when there is no network or the name carries no number.
void requestHost(const WorldLinks& links, const rk::Node& object, std::string_view prefix, std::string_view ac,
                 const nlohmann::ordered_json& rest);
void requestHost(const WorldLinks& links, const rk::Node& object, std::string_view prefix, std::string_view ac);

// True when `text` equals "true" in any letter case.
bool isTrueText(std::string_view text);

}  // namespace game
