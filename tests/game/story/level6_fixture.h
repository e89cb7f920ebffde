// Levels 6 and 15 opened from their real files into the real level scene with the real loader, player, props,
// fires, smoke and pillars; the characters are stand-ins that record how the story steers them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/level/main_game.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/story/fire_wall.h"
#include "game/story/player_story.h"
#include "game/world/effect_scenes.h"
#include "game/world/prop_scenes.h"
#include "level_run.h"
#include "story_fixture.h"

namespace game::testing {

// A character that also keeps the route, speed and saved mode the story gives it.
class ChaseUnit : public LoadedUnit {
public:
    // What the story last passed to each setter; nothing here moves the unit, so a test reads the
    // orders and not their effect.
    int oldMode = 0;
    double speed = 0;
    std::size_t route = 0, routeNext = 0;
    bool routed = false;

    void setOldMovementMode(int m) override { oldMode = m; }
    void setEnemySpeed(double s) override { speed = s; }
    // The point passed as the third argument is dropped. `routed` is kept apart because index 0 is
    // a valid route, so `route` alone can't tell an order from none.
    void joinRoute(std::size_t index, std::size_t next, rk::Vec2) override {
        route = index;
        routeNext = next;
        routed = true;
    }
};

// One opened level with shortcuts into it. `s` must stay the first member: the references below
// bind to its parts while the members are initialised in order.
struct FireRun {
    StoryFixture s;
    LevelFixture& f = s.f;
    StoryNet& net = s.net;
    rk::SeededRandom& seeded = s.random;
    MainGame* level = nullptr;
    LevelStory* story = nullptr;
    Player* player = nullptr;

    // `role` 0 offline, 1 host; `mode` the game mode online.
    explicit FireRun(int whatLevel, int role = 0, bool twoPlayers = false, int mode = 0) {
        // The library is filled and the reader chosen before `s.open`, so that opening the level
        // finds the scenes and the shipped files.
        installLevelLoader(f.library);
        f.reader = &f.shippedFiles;
        installPlayer(f.library);
        registerPropScenes(f.library);
        registerEffectScenes(f.library);
        installHighwayChunks(f.library);
        for (const char* scene : {"Nurse", "NPC", "Enemy", "EnemyProudBoy", "EnemyFlagwaver", "EnemyPatriot",
                                  "EnemyCop", "EnemyRiotCop", "EnemyRiotCopGun", "EnemyCopDog", "EnemyMilitia",
                                  "EnemyBooger", "EnemyPelko", "EnemyCart", "EnemyCybersuck", "EnemyVostrel",
                                  "EnemyDroneQueen", "EnemyDrone", "EnemyLimo"}) {
            f.library.add(scene, [] { return std::make_unique<ChaseUnit>(); });
        }
        s.open(whatLevel, role, twoPlayers, mode);
        level = s.level;
        story = s.story;
        story->setScenes(nullptr);  // the story's own set pieces
        // Null when the level has no first player or it is another class; `moveTo`, `slot` and
        // `setSlot` use it unchecked.
        player = dynamic_cast<Player*>(level->player1());
    }

    void run(double seconds) { f.run(seconds); }
    // Puts the player there without walking, so zones in between aren't crossed. The time run here
    // counts towards any delay a test measures afterwards.
    void moveTo(rk::Vec2 at, double seconds = 0.05) {
        player->setPosition(at);
        run(seconds);
    }
    // Reads the first player's slot; `k` must be a valid index, as a negative one turns into a
    // huge unsigned number.
    int slot(int k) const { return static_cast<int>(player->storyCompleted[static_cast<std::size_t>(k)].value); }
    void setSlot(int k, int v) { player->storyCompleted[static_cast<std::size_t>(k)].setValue(v); }
    // With no chat box open this is an empty string, so a check that a text is absent also passes
    // then.
    std::string chat() const {
        auto* box = dynamic_cast<ChatBox*>(level->chatBoxOpen.get());
        return box ? box->talkText : std::string();
    }
    // Live registered characters of registry type `type` (any type when 0).
    std::vector<ChaseUnit*> units(int type = 0) const {
        std::vector<ChaseUnit*> out;
        for (const RegistryEntry& e : level->registry.entries()) {
            auto* u = dynamic_cast<ChaseUnit*>(rk::instanceFromId(e.id));
            if (u && !u->isQueuedForDeletion() && (type == 0 || e.enemyType == type)) out.push_back(u);
        }
        return out;
    }
    // Ids rather than pointers, so a set taken earlier can still be compared once its units are
    // freed.
    std::set<InstanceId> unitIds() const {
        std::set<InstanceId> out;
        for (ChaseUnit* u : units()) out.insert(u->instanceId());
        return out;
    }
    template <class T>
    std::vector<T*> under(std::string_view prefix) const {
        // Looks at direct children of the portal only, not deeper; `T` must match as well as the
        // name's start.
        std::vector<T*> out;
        for (std::size_t i = 0; i < level->portal()->childCount(); ++i) {
            rk::Node* n = level->portal()->child(i);
            if (n->isQueuedForDeletion() || !n->name().starts_with(prefix)) continue;
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        }
        return out;
    }
};

}  // namespace game::testing
