// The prepared scenes of the projectiles, registered in a scene library by the names the scripts use.
#pragma once

namespace game {

class SceneLibrary;

// "Brick", "Molotov" and "Bottle" (thrown objects with their scene's picture) and "Bullet".
void registerWorldScenes(SceneLibrary& library);

// The projectile scenes, and the player's weapons and life parts (throws, crossbow, hits, health and death).
void installWeaponsAndHits(SceneLibrary& library);

}  // namespace game
