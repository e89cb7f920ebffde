// A player with the real contacts, pickups and health installed, over the recording fakes, in a level that makes
// real pickups and shells.
#pragma once

#include "stand_in_pickup.h"
#include "game/player/player_encounters.h"
#include "game/player/player_health.h"
#include "game/player/player_scene.h"
#include "game/world/bullet.h"
#include "player_fixture.h"

namespace game::testing {

struct EncounterFixture : PlayerFixture {
    explicit EncounterFixture(int role = kOffline, int whatLevel = 1, int twoPlayer = 0) {
        static PlayerHealth health;
        life = &health;
        net.role = role;
        level.level = whatLevel;
        level.twoPlayer = twoPlayer;
        level.makeScene = [](std::string_view scene) -> std::unique_ptr<rk::Node> {
            if (scene == "Item") return std::make_unique<StandInPickup>();
            if (scene == "Bullet") return std::make_unique<Bullet>();
            return std::make_unique<rk::Node2D>();
        };
        add(1, {100, 100});
        if (twoPlayer != 0) add(2, {100, 300});
        frames(1);
    }
};

}  // namespace game::testing
