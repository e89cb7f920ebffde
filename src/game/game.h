// Start-up of the game library: the content every level scene draws on.
#pragma once

namespace game {

class SceneLibrary;

// The program's scene library: the level file reader's scenes and every prepared scene the game registers (level
// maps, object kinds), built at its first use and never changed after. A test that needs more scenes copies it
// into a library of its own.
const SceneLibrary& programLibrary();

}  // namespace game
