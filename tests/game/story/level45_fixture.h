// Levels 4 and 5 opened from their real files into the real level scene with the real loader and player: the
// characters are fakes that the story can steer and read, and windows count their hits.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/stand_in_objects.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_widgets.h"
#include "game/loader/level_reader.h"
#include "game/loader/loaded_objects.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/story/player_story.h"
#include "story_fixture.h"

namespace game::testing {

// A character made by the level reader that the story drives: the story's view reads the loader's fields.
class CapitolUnit : public FakeUnit, public CharacterFieldHooks {
public:
    CharacterFields c;

    CharacterFields& characterFields() override { return c; }
    int enemyType() const override { return c.enemyType; }
    void setEnemyType(int t) override { c.enemyType = t; }
    int movementMode() const override { return c.movementMode; }
    void setMovementMode(int m) override { c.movementMode = m; }
    std::string_view storyStatus() const override { return c.storyStatus; }
};

// A window or door that counts its hits.
class CountingWindow : public rk::Node2D, public LoadedProp, public WindowShootable {
public:
    PropFields p;
    int hits = 0;
    PropFields& propFields() override { return p; }
    void gotShot(AttackerCode) override { ++hits; }
};

struct CapitolRun {
    StoryFixture s;
    MainGame* level = nullptr;
    LevelStory* story = nullptr;
    Player* player = nullptr;

    explicit CapitolRun(int whatLevel, int role = 0, bool twoPlayers = false) {
        installLevelLoader(s.f.library);
        s.f.reader = &s.f.shippedFiles;
        installPlayer(s.f.library);
        for (const char* scene : {"NPC", "NPC_Liberal", "Enemy", "EnemyProudBoy", "EnemyFlagwaver", "EnemyPatriot",
                                  "EnemyCop", "EnemyCopDog", "EnemyRiotCop", "EnemyRiotCopGun", "EnemyBooger",
                                  "EnemyMilitia", "EnemyBikecop", "RiotTruck"}) {
            s.f.library.add(scene, [] { return std::make_unique<CapitolUnit>(); });
        }
        s.f.library.add("signs", [] { return std::make_unique<Sign>(); });
        s.f.library.add("Window", [] { return std::make_unique<CountingWindow>(); });
        s.f.library.add("Car", [] { return std::make_unique<FakeCar>(); });
        s.open(whatLevel, role, twoPlayers);
        level = s.level;
        story = s.story;
        player = dynamic_cast<Player*>(level->player1());
    }

    // Frames with the real player's own update (which runs the trigger pass).
    void run(double seconds) { s.f.run(seconds); }
    void moveTo(rk::Vec2 at, double seconds = 0.1) {
        player->setPosition(at);
        run(seconds);
    }

    std::vector<CapitolUnit*> units(std::string_view stage = {}) const {
        std::vector<CapitolUnit*> out;
        for (const RegistryEntry& e : level->registry.entries()) {
            auto* u = dynamic_cast<CapitolUnit*>(rk::instanceFromId(e.id));
            if (u && !u->isQueuedForDeletion() && (stage.empty() || u->c.storyStatus == stage)) out.push_back(u);
        }
        return out;
    }
    // Live characters under the portal made from level-file id `mapId`.
    int copiesOf(std::int64_t mapId) const {
        int n = 0;
        for (CapitolUnit* u : units()) n += u->c.objMapID == mapId;
        return n;
    }
    std::string chat() const { return s.chatOnScreen(); }
    // Rioters that came in at run time within `dx` by `dy` of `at`.
    int arrivalsNear(rk::Vec2 at, double dx, double dy) const {
        int n = 0;
        for (CapitolUnit* u : units()) {
            const rk::Vec2 d = u->position() - at;
            n += u->c.objMapID < 0 && u->c.enemyType > 0 && std::abs(d.x) <= dx && std::abs(d.y) <= dy;
        }
        return n;
    }
};

}  // namespace game::testing
