// The prepared scenes of blasts, fires, smoke and the other effects, sprays, masks, canisters and boss-thrown
// objects, registered by the names the scripts use.
#pragma once

namespace game {

class SceneLibrary;

void registerEffectScenes(SceneLibrary& library);

}  // namespace game
