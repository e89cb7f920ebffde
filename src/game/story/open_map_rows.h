// The zone rows of the open maps (levels 8, 11 and 13): chat zones, district stage files, the march's spawn
// stages, level 11's hold-out and level 13's silo exit. Plain data, tested in the order listed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "game/story/story_rules.h"

namespace game {

enum class MapAction : std::uint8_t {
    Chat,          // a narrator line
    Stage,         // a stage file
    HoldOut,       // level 11: the one-shot 30-s timer that completes the level
    SiloExit,      // level 13: the countdown stops and the level completes
    CopCityTimer,  // level 13: the stage file of the zone, 15 s later
};

struct MapStep {
    MapAction action = MapAction::Chat;
    std::string_view what;  // the line or the stage file
};

struct MapRow {
    int slot;
    int need;  // the value the slot must have
    int set;   // the value it is set to
    ZoneRect rect;
    std::array<MapStep, 2> steps;
    int stepCount;
    std::optional<ZoneRect> hostRect = std::nullopt;  // where the host tests its records, when not `rect`
    constexpr const ZoneRect& rectFor(bool host) const { return host && hostRect ? *hostRect : rect; }
};

inline constexpr double kHoldOutSeconds = 30;  // level 11: from the voting centre to the level's end
inline constexpr double kCopCityDelay = 15;    // level 13: from the zone to its stage file
inline constexpr int kHoldOutHandle = 2;       // level 11 keeps its timer in the third story handle

// The rows of level 8, 11 or 13 in the order the pass tests them (empty for any other level).
std::span<const MapRow> openMapRows(int level);

}  // namespace game
