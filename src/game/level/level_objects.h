// Set-up hooks that the level scene calls on objects other subsystems make (characters, cars, the statue, the
// airstrike, slideshows, dialogues, gamepad menus), found with dynamic_cast; a node without the hook is left as
// it was built.
#pragma once

#include <string_view>

namespace rk {
class Node;
}

namespace game {

struct CharacterSetup {
    virtual ~CharacterSetup() = default;
    virtual void setEnemyType(int enemyType) = 0;
    virtual void setMovementMode(int mode) = 0;
    // The character's body stops colliding with `other`.
    virtual void addCollisionException(rk::Node* other) = 0;
};

struct CarSetup {
    virtual ~CarSetup() = default;
    virtual void setCarType(int carType) = 0;
};

struct AirstrikeSetup {
    virtual ~AirstrikeSetup() = default;
    virtual void stopSwoopTimer() = 0;
};

struct SlideshowSetup {
    virtual ~SlideshowSetup() = default;
    virtual void setSlideshow(int level, bool isCurrentlyPushing) = 0;
};

// The closing dialogues (`EndControl`, `EndControl2`, `EndControl3`).
struct EndSequence {
    virtual ~EndSequence() = default;
    // Bubbles shown so far (`currentEndCounter`).
    virtual int endCounter() const = 0;
    virtual void continueEndSequence() = 0;
};

struct GamepadMenuSetup {
    virtual ~GamepadMenuSetup() = default;
    // Menu name, release guard, the guarded gamepad and button, and 1 when a held press must be let go first.
    virtual void setMenu(std::string_view menuName, bool releaseGuard, int whichGamepad, int button,
                         int isPushing) = 0;
};

}  // namespace game
