// Builders of the prop scenes.
#include "game/world/prop_scenes.h"

#include "game/level/prepared_scenes.h"
#include "game/world/breakables.h"
#include "game/world/graffiti.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"
#include "game/world/scenery.h"
#include "game/world/shell.h"
#include "game/world/team_flag.h"
#include "game/world/tree.h"
#include "game/world/vehicle_prop.h"

namespace game {

// Fills a scene library with a factory for each prop, so that other code can ask for a prop by
// name without knowing its class. Nothing is built here: each entry holds a lambda that makes a
// new default object when it is run and hands it over in a unique_ptr. The lambdas capture
// nothing, so they stay valid after this function returns. The tree's key is lower case, unlike
// its class name.
void registerPropScenes(SceneLibrary& library) {
    library.add("Item", [] { return std::make_unique<Item>(); });
    library.add("Shell", [] { return std::make_unique<Shell>(); });
    library.add("Window", [] { return std::make_unique<Window>(); });
    library.add("Car", [] { return std::make_unique<Car>(); });
    library.add("tree", [] { return std::make_unique<Tree>(); });
    library.add("Tag", [] { return std::make_unique<Tag>(); });
    library.add("Flag", [] { return std::make_unique<Flag>(); });
    library.add("BannerDrop", [] { return std::make_unique<BannerDrop>(); });
    library.add("Trophy", [] { return std::make_unique<Trophy>(); });
    library.add("Movable", [] { return std::make_unique<Movable>(); });
    library.add("Tower", [] { return std::make_unique<Tower>(); });
    library.add("CorvathThrone", [] { return std::make_unique<CorvathThrone>(); });
}

}  // namespace game
