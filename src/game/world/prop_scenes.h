// The prepared scenes of the level's props, registered in a scene library by the names the scripts use.
#pragma once

namespace game {

class SceneLibrary;

// "Item", "Shell", "Window", "Car", "tree", "Tag", "Flag", "BannerDrop", "Trophy", "Movable", "Tower" and
// "CorvathThrone".
void registerPropScenes(SceneLibrary& library);

}  // namespace game
