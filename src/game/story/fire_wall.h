// The fire walls of levels 6 and 15 and the level-15 road chunks: the pool's placement rules and the chunk table,
// as plain functions over a fixed pool, so the per-tick cost never depends on anything but the pool's size.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "engine/core/math.h"
#include "engine/core/node_ref.h"

namespace rk {
class Node;
class RandomSource;
}  // namespace rk

namespace game {

class SceneLibrary;

inline constexpr double kLevel6FireRate = 20;       // px/s on level 6
inline constexpr double kFireLead = 1000;           // the wall moves while the player is this close ahead
inline constexpr double kFireMaxBehind = 2400;      // level 15: never further behind the player
inline constexpr double kTowerStreetFromX = 5500;   // level 6 after the tower: the street fires start here
inline constexpr double kTowerStreetY = 6700;
inline constexpr int kFireGroups = 4;
inline constexpr int kFiresPerGroup = 4;
inline constexpr int kFireGroupStride = 5;          // group g is the fires 5g to 5g + 3

// The level-15 wall's rate at difficulty 1 to 3 (32, 40, 48 px/s).
double level15FireRate(int difficultyRating);

// Where `doFires` puts the pool for a player at `at` with wall front `fireX`.
enum class FireForm { Idle, Wall, TowerStreet };
FireForm fireForm(rk::Vec2 at, double fireX, bool towerFallen);

// Moves the smokers and the four fires of group `group` of the pool; pool entries whose node is gone are skipped.
// Fires get a random scale of 1 to 1.4 across and 1 to 5 up and an animation speed of 1 to 3.
void moveFirePool(FireForm form, rk::Vec2 at, double fireX, int group, std::span<const rk::NodeRef<rk::Node>> fires,
                  std::span<const rk::NodeRef<rk::Node>> smokers, rk::RandomSource& random);

// --- the level-15 road ---
struct HighwayChunk {
    char letter;      // the chunk scene `level15<letter>` and its file `level15<letter>.xml`
    double width;
    double entryY;    // street heights within the chunk
    double exitY;
};
inline constexpr int kHighwayChunks = 6;           // chunks 1 to 6; 0 is the start chunk
inline constexpr double kStartChunkWidth = 6800;
inline constexpr double kStartStreetY = 1040;
inline constexpr double kPlaceAhead = 500;         // the next chunk comes when the player is this close to the end
inline constexpr double kCatAttackInto = 5600;     // px into chunk 2
const HighwayChunk& highwayChunk(int number);      // 1 to 6 (clamped)

// The chunk that follows `current`: a draw of 1 to 6 taken to the nearest whole number, drawn again while it
// equals `current`. Each chunk exists once, so the one under the player is never moved ahead.
int drawNextChunk(int current, rk::RandomSource& random);

// Placing chunk `number` after an exit street at absolute height `exitStreetY`: the new chunk's vertical shift
// and the absolute height of its own exit street.
struct ChunkShift {
    double offsetY;
    double exitStreetY;
};
ChunkShift chunkShift(int number, double exitStreetY);

// Registers the chunk scenes `level15a` to `level15g`: each the map of its file in the level folder (the start
// chunk's is the level's own map), built once when the level starts and moved as the road grows.
void installHighwayChunks(SceneLibrary& library);

}  // namespace game
