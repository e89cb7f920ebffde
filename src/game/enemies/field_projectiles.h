// Set-up hooks the enemies call on world objects that other subsystems make (tear-gas canisters, spray puffs,
// smoke clouds, cars with riders), found with dynamic_cast; a node without the hook is placed as it was built.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace game {

// A tear-gas canister (`Teargas`) thrown by a unit: it flies to `targetPosition`; `originalThrower` is the
// thrower's instance id.
struct TeargasThrow {
    virtual ~TeargasThrow() = default;
    virtual void setTeargas(rk::Vec2 targetPosition, std::uint64_t originalThrower) = 0;
};

// A pepper-spray puff (`PepperspraySmoke`) of a unit: its velocity in px/s, the sprayer's `enemyType` as
// `byWho` and its instance id as `exceptInstanceID` (the puff spares it).
struct SprayPuffSetup {
    virtual ~SprayPuffSetup() = default;
    virtual void setSprayPuff(rk::Vec2 theDirection, int byWho, std::uint64_t exceptInstanceID) = 0;
};

// A cloud of smoke (`Smoke`): `whatType` 2 is tear gas; it drifts along `direction` for `howLong` seconds.
struct SmokeCloudSetup {
    virtual ~SmokeCloudSetup() = default;
    virtual void setSmokeCloud(int whatType, double howLong, rk::Vec2 direction) = 0;
};

}  // namespace game
