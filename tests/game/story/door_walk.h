// Real doors walked into by the real player with the keyboard's "d" (ui_right), on the fixed step.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <functional>
#include <memory>

#include "engine/core/tween.h"
#include "engine/input/input_service.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player.h"

namespace game::testing {

// Stands `p` just left of `door` and holds "d" until the touch shows (the player's fade runs, the level
// completes, or `touched` says so) or half a second passes; the key is let go before returning.
inline void walkIntoDoor(MainGame& level, Player& p, Door& door, const std::function<void()>& frame,
                         const std::function<bool()>& touched = {}) {
    p.setPosition(door.position() - rk::Vec2{52, 14});
    rk::InputService& input = rk::InputService::of(*level.tree());
    input.injectKey(SDLK_d, true);
    for (int i = 0; i < 30; ++i) {
        frame();
        if (p.tweenbackground->isActive() || level.levelCompleted != 0 || (touched && touched())) break;
    }
    input.injectKey(SDLK_d, false);
    frame();
}

// A door to `destination` placed just right of `p`, walked into as above.
inline Door* walkIntoDoor(MainGame& level, Player& p, rk::Vec2 destination, const std::function<void()>& frame,
                          const std::function<bool()>& touched = {}) {
    auto door = std::make_unique<Door>();
    door->destination = destination;
    door->setName("Door_walked");
    door->setPosition(p.position() + rk::Vec2{52, 14});
    Door* d = level.portal()->addChild(std::move(door));
    walkIntoDoor(level, p, *d, frame, touched);
    return d;
}

}  // namespace game::testing
