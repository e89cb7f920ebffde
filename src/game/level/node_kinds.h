// The game's tags on its nodes (rk::Node::gameKind): casts on hot paths without dynamic_cast.
#pragma once

#include <cstdint>

namespace game::node_kind {

inline constexpr std::uint8_t kEnemy = 1;
inline constexpr std::uint8_t kLevelPlayer = 2;

}  // namespace game::node_kind
