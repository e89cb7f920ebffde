// Units of a host's level for online tests: found by their level-file id, and a client moved beside them.
#pragma once

#include <gtest/gtest.h>

#include "../net/net_fixture.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"

namespace game::testing {

// The live unit the level file placed with `mapId`, or none.
inline rk::NodeRef<Enemy> byLevelId(MainGame& level, LevelId mapId) {
    for (const RegistryEntry& e : level.registry.entries()) {
        if (e.mapId != mapId) continue;
        if (auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id)); u && !u->isQueuedForDeletion()) {
            return rk::NodeRef<Enemy>(u);
        }
    }
    return {};
}

// Moves the client's player to `at` and waits until its avatar on the server stands there.
inline void walkTo(Match& m, Match::Joined& j, rk::Vec2 at) {
    ASSERT_TRUE(m.place(j.client, at)) << "the avatar follows";
}

}  // namespace game::testing
