// Levels 8, 11 and 13 opened from their real files into the real level scene with the real loader and player,
// in any role and game mode, with the march's signs among the scenes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/level/level_player.h"
#include "game/loader/level_check.h"
#include "game/loader/level_reader.h"
#include "game/loader/loaded_objects.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/story/player_story.h"
#include "level10_fixture.h"
#include "level45_fixture.h"

namespace game::testing {

// The capitol levels' steerable character serves here too.
using MapUnit = CapitolUnit;

struct OpenMapRun {
    StoryFixture s;
    MainGame* level = nullptr;
    LevelStory* story = nullptr;
    Player* player = nullptr;

    explicit OpenMapRun(int whatLevel, int role = 0, int mode = 0) {
        installLevelLoader(s.f.library);
        s.f.reader = &s.f.shippedFiles;
        installPlayer(s.f.library);
        for (const char* scene : {"NPC", "NPC_Liberal", "NPC_Liberal_PeacePatrol", "Enemy", "EnemyProudBoy",
                                  "EnemyFlagwaver", "EnemyPatriot", "EnemyCop", "EnemyCopDog", "EnemyRiotCop",
                                  "EnemyRiotCopGun", "EnemyMilitia", "EnemyBikecop", "RiotTruck"}) {
            s.f.library.add(scene, [] { return std::make_unique<MapUnit>(); });
        }
        s.f.library.add("signs", [] { return std::make_unique<Sign>(); });
        s.f.library.add("Car", [] { return std::make_unique<FakeCar>(); });
        s.open(whatLevel, role, false, mode);
        level = s.level;
        story = s.story;
        player = dynamic_cast<Player*>(level->player1());
    }

    // Frames with the real player's own update, which runs the trigger pass.
    void run(double seconds) { s.f.run(seconds); }
    // Stands player 1 at `at` long enough for the 0.4-s zone clock to come round.
    void moveTo(rk::Vec2 at, double seconds = 0.5) {
        player->setPosition(at);
        run(seconds);
    }
    std::string chat() const { return s.chatOnScreen(); }
    int slot(int k) { return story->storySlot(k); }

    std::vector<MapUnit*> units() const {
        std::vector<MapUnit*> out;
        for (const RegistryEntry& e : level->registry.entries()) {
            auto* u = dynamic_cast<MapUnit*>(rk::instanceFromId(e.id));
            if (u && !u->isQueuedForDeletion()) out.push_back(u);
        }
        return out;
    }
    // Live characters made from the level ids first to last.
    int unitsWithIds(std::int64_t first, std::int64_t last) const {
        int n = 0;
        for (const RegistryEntry& e : level->registry.entries()) n += e.mapId >= first && e.mapId <= last;
        return n;
    }
    // Characters the story spawned at run time (a negative marker for a level id).
    std::vector<MapUnit*> spawned() const {
        std::vector<MapUnit*> out;
        for (const RegistryEntry& e : level->registry.entries()) {
            auto* u = dynamic_cast<MapUnit*>(rk::instanceFromId(e.id));
            if (u && e.mapId < 0) out.push_back(u);
        }
        return out;
    }
};

}  // namespace game::testing
