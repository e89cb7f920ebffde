// Builders of the effect and projectile scenes.
#include "game/world/effect_scenes.h"

#include "game/level/prepared_scenes.h"
#include "game/world/blast.h"
#include "game/world/boss_throwables.h"
#include "game/world/effects.h"
#include "game/world/fire.h"
#include "game/world/mask_shot.h"
#include "game/world/pepper_spray.h"
#include "game/world/spray_paint.h"
#include "game/world/tear_gas.h"

namespace game {

// Fills the library with one builder per effect scene, each stored under a text key. Nothing is
// built during registration; a builder makes a fresh object when it is called and hands over
// ownership through the unique_ptr. The keys must match the text used by callers: Bullet's burst()
// asks for "ExplosionBig" and expects the result to offer BlastSetup.
void registerEffectScenes(SceneLibrary& library) {
    library.add("ExplosionBig", [] { return std::make_unique<ExplosionBig>(); });
    library.add("ExplosionBigger", [] { return std::make_unique<ExplosionBigger>(); });
    library.add("ExplosionStun", [] { return std::make_unique<ExplosionStun>(); });
    library.add("Fires", [] { return std::make_unique<Fires>(); });
    library.add("Smoke", [] { return std::make_unique<Smoke>(); });
    library.add("Smoker", [] { return std::make_unique<Smoker>(); });
    library.add("Flash", [] { return std::make_unique<Flash>(); });
    // This key, like "spark" and "splash", starts in lower case although its class does not.
    library.add("shard", [] { return std::make_unique<Shard>(); });
    library.add("spark", [] { return std::make_unique<Spark>(); });
    library.add("VostrelBlack", [] { return std::make_unique<VostrelBlack>(); });
    library.add("splash", [] { return std::make_unique<Splash>(); });
    library.add("Mask", [] { return std::make_unique<Mask>(); });
    library.add("PepperspraySmoke", [] { return std::make_unique<PepperspraySmoke>(); });
    library.add("Teargas", [] { return std::make_unique<Teargas>(); });
    library.add("Spraypaint", [] { return std::make_unique<Spraypaint>(); });
    // Here key and class differ: "Particles" builds LaserSparks, so searching for the class name
    // alone misses requests by key.
    library.add("Particles", [] { return std::make_unique<LaserSparks>(); });
    library.add("Senate", [] { return std::make_unique<Senate>(); });
}

}  // namespace game
