// Builders of the projectile scenes.
#include "game/world/world_scenes.h"

#include "game/level/prepared_scenes.h"
#include "game/world/brick.h"
#include "game/world/bullet.h"
#include "game/world/effect_scenes.h"
#include "game/world/prop_scenes.h"

namespace game {

// Fills a scene library with factories that build a new object per call; `installWeaponsAndHits`
// adds the prop and effect scenes to the projectile ones.
void registerWorldScenes(SceneLibrary& library) {
    // The three thrown scenes share the class `Brick` and differ only in the kind string.
    library.add("Brick", [] { return std::make_unique<Brick>("brick"); });
    library.add("Molotov", [] { return std::make_unique<Brick>("molotov"); });
    library.add("Bottle", [] { return std::make_unique<Brick>("bottle"); });
    library.add("Bullet", [] { return std::make_unique<Bullet>(); });
}

void installWeaponsAndHits(SceneLibrary& library) {
    registerWorldScenes(library);
    registerPropScenes(library);
    registerEffectScenes(library);
}

}  // namespace game
