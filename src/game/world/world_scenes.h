// The prepared scenes of the projectiles, registered in a scene library by the names the scripts use.
#pragma once

namespace game {

class SceneLibrary;

// "Brick", "Molotov" and "Bottle" (thrown objects with their scene's picture) and "Bullet".
void registerWorldScenes(SceneLibrary& library);

}  // namespace game
