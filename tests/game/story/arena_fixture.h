// The arena levels opened from their real files into the real level scene, with the real loader, player and
// story: rioters and bosses are steerable fakes, comrades are the real comrade scene.
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/loader/level_check.h"
#include "level45_fixture.h"

namespace game::testing {

struct ArenaRun {
    StoryFixture s;
    MainGame* level = nullptr;
    LevelStory* story = nullptr;
    Player* player = nullptr;
    std::vector<std::string> lines;  // the console

    // `records`: the host's player records (their positions) before the level opens.
    explicit ArenaRun(int whatLevel, int role = 0, int mode = 0, std::vector<rk::Vec2> records = {},
                      bool twoPlayers = false) {
        rk::setLogSink([this](std::string_view text, bool) { lines.emplace_back(text); });
        s.f.tree.seedRandom(5);
        installLevelLoader(s.f.library);
        s.f.reader = &s.f.shippedFiles;
        installPlayer(s.f.library);
        for (const char* scene : {"Enemy", "EnemyProudBoy", "EnemyFlagwaver", "EnemyPatriot", "EnemyCop",
                                  "EnemyCopDog", "EnemyRiotCop", "EnemyAgent", "EnemyMilitia", "EnemyLegion",
                                  "EnemyLegionLeader", "EnemyVostrel", "EnemyDarkcorvath"}) {
            s.f.library.add(scene, [] { return std::make_unique<CapitolUnit>(); });
        }
        s.f.library.add("NPC", [] { return std::unique_ptr<rk::Node>(makeEnemy("NPC").release()); });
        s.f.library.add("Car", [] { return std::make_unique<FakeCar>(); });
        s.net.records = std::move(records);
        s.open(whatLevel, role, twoPlayers, mode);
        level = s.level;
        story = s.story;
        player = dynamic_cast<Player*>(level->player1());
    }
    ~ArenaRun() {
        rk::setLogSink({});
    }

    void run(double seconds) { s.f.run(seconds); }
    // The player walks south from `from` for `seconds` (the keyboard's down key held), then stops.
    void walkSouth(rk::Vec2 from, double seconds) {
        player->setPosition(from);
        s.f.input.injectKey(SDLK_s, true);
        run(seconds);
        s.f.input.injectKey(SDLK_s, false);
    }

    // Live fakes made from level ids in [from, to].
    std::vector<CapitolUnit*> fromIds(std::int64_t from, std::int64_t to) const {
        std::vector<CapitolUnit*> out;
        for (const RegistryEntry& e : level->registry.entries()) {
            auto* u = dynamic_cast<CapitolUnit*>(rk::instanceFromId(e.id));
            if (u && !u->isQueuedForDeletion() && u->c.objMapID >= from && u->c.objMapID <= to) out.push_back(u);
        }
        return out;
    }
    // Live comrades (the real comrade scene) under the portal.
    std::vector<Enemy*> comrades() const {
        std::vector<Enemy*> out;
        for (std::size_t i = 0; i < level->portal()->childCount(); ++i) {
            auto* e = dynamic_cast<Enemy*>(level->portal()->child(i));
            if (e && !e->isQueuedForDeletion() && (e->enemyType == -1 || e->enemyType == -2)) out.push_back(e);
        }
        return out;
    }
    std::string chat() const { return s.chatOnScreen(); }
    bool printed(std::string_view line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

inline std::string validatorProblems(int whatLevel) {
    const LevelCheck check = checkLevel(std::filesystem::path(RK_TEST_DIR) / ".." / "data" / "levels", whatLevel);
    std::string problems;
    for (const std::string& p : check.problems) problems += p + "\n";
    return problems;
}

}  // namespace game::testing
