// A story level played from its real files: the real level scene, reader, map and player, with characters the
// files place standing in for the enemy script and steered by direct calls.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/stand_in_objects.h"
#include "game/loader/level_reader.h"
#include "game/loader/loaded_objects.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/story/player_story.h"
#include "story_fixture.h"

namespace game::testing {

// A character made by the level reader that the story can drive: both views over one set of fields.
class LoadedUnit : public rk::Node2D, public CharacterFieldHooks, public StoryUnit {
public:
    CharacterFields c;
    std::string target;
    int aiTicks = 0;
    std::vector<std::string> bubbles;

    CharacterFields& characterFields() override { return c; }
    int enemyType() const override { return c.enemyType; }
    void setEnemyType(int t) override { c.enemyType = t; }
    int deathStatus() const override { return 0; }
    int movementMode() const override { return c.movementMode; }
    void setMovementMode(int m) override { c.movementMode = m; }
    void setOldMovementMode(int) override {}
    std::string_view storyStatus() const override { return c.storyStatus; }
    std::string_view targetType() const override { return target; }
    int localPoliceStatus() const override { return c.localPoliceStatus; }
    void setLocalPoliceStatus(int s) override { c.localPoliceStatus = s; }
    void setTarget(std::string_view t, rk::Node*, std::int64_t) override { target = t; }
    int isSpawned() const override { return 0; }
    void setIsSpawned(int) override {}
    void joinRoute(std::size_t, std::size_t, rk::Vec2) override {}
    void setPathName(std::string_view name) override { c.pathIndex = name; }
    void setEnemySpeed(double) override {}
    void setProcessRegardless(int on) override { c.processRegardless = on; }
    void setForceRefresh(int) override {}
    void _on_AITimer_timeout() override { ++aiTicks; }
    void newTextBox(std::string_view text) override { bubbles.emplace_back(text); }
    void hideTriangle() override { c.triangleShown = false; }
};

// Level `whatLevel` opened from the shipped files (offline, or as `role` 1 host or 2 client against the fake
// network), with the story's draws seeded.
struct LevelRun {
    LevelFixture f;
    rk::SeededRandom random{11};
    MainGame* level = nullptr;
    LevelStory* story = nullptr;
    Player* player = nullptr;

    explicit LevelRun(int whatLevel, int role = 0) {
        f.net.role = role;
        installLevelLoader(f.library);
        f.reader = &f.shippedFiles;
        installPlayer(f.library);
        for (const char* scene : {"Nurse", "NPC", "NPC_Liberal", "NPC_Liberal_PeacePatrol", "Enemy", "EnemyProudBoy",
                                  "EnemyFlagwaver", "EnemyPatriot", "EnemyCop", "EnemyRiotCop", "EnemyRiotCopGun",
                                  "EnemyCopDog", "EnemyBikecop", "EnemyMilitia", "EnemyMurdek", "EnemyBanner"}) {
            f.library.add(scene, [] { return std::make_unique<LoadedUnit>(); });
        }
        f.library.add("Car", [] { return std::make_unique<FakeCar>(); });
        addStandIns(f.library);
        level = f.open(whatLevel);
        story = &LevelStory::of(*level);
        story->level().setRandom(&random);
        player = dynamic_cast<Player*>(level->player1());
    }

    void run(double seconds) { f.run(seconds); }
    std::string chat() const {
        auto* box = dynamic_cast<ChatBox*>(level->chatBoxOpen.get());
        return box ? box->talkText : std::string();
    }
    template <class Pick>
    LoadedUnit* find(Pick pick) const {
        for (const RegistryEntry& e : level->registry.entries()) {
            auto* u = dynamic_cast<LoadedUnit*>(rk::instanceFromId(e.id));
            if (u && pick(*u)) return u;
        }
        return nullptr;
    }
};

}  // namespace game::testing
