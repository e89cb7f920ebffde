// The timed-wave levels (10, 12, 14, 17) opened from their real files into the real level scene, loader and
// player, offline or as a host whose player records the test sets; units are the capitol fixture's fakes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/loader/level_check.h"
#include "level45_fixture.h"

namespace game::testing {

inline const std::filesystem::path kShippedLevels = std::filesystem::path(RK_TEST_DIR) / ".." / "data" / "levels";

// The validator's verdict on a level, its problems as one text for the failure message.
inline std::string levelProblems(int level, std::vector<std::string>* files = nullptr) {
    const LevelCheck check = checkLevel(kShippedLevels, level);
    if (files) *files = check.files;
    std::string problems;
    for (const std::string& p : check.problems) problems += p + "\n";
    return problems;
}

// The real loader, with every call written down: "file", plus " +announce" and " +overwrite" as asked.
class RecordingLoader : public LevelLoaderLink {
public:
    std::unique_ptr<LevelLoaderLink> real = std::make_unique<MainGameLoader>();
    std::vector<std::string> calls;
    void loadXML(MainGame& level, std::string_view file, bool alsoAdd, bool overwrite) override {
        calls.push_back(std::string(file) + (alsoAdd ? " +announce" : "") + (overwrite ? " +overwrite" : ""));
        if (real) real->loadXML(level, file, alsoAdd, overwrite);
    }
    // The calls since the last look.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

struct WaveRun {
    StoryFixture s;
    RecordingLoader loads;
    MainGame* level = nullptr;
    LevelStory* story = nullptr;
    Player* player = nullptr;

    explicit WaveRun(int whatLevel, int role = 0, std::vector<rk::Vec2> records = {}) {
        installLevelLoader(s.f.library);
        s.f.reader = &loads;
        installPlayer(s.f.library);
        for (const char* scene : {"NPC", "NPC_Liberal", "NPC_Liberal_PeacePatrol", "Enemy", "EnemyProudBoy",
                                  "EnemyFlagwaver", "EnemyPatriot", "EnemyCop", "EnemyCopDog", "EnemyRiotCop",
                                  "EnemyRiotCopGun", "EnemyMilitia", "EnemyBikecop", "EnemyRipper", "EnemyTank",
                                  "RiotTruck", "EnemyBooger", "EnemyCopBoss"}) {
            s.f.library.add(scene, [] { return std::make_unique<CapitolUnit>(); });
        }
        s.f.library.add("Window", [] { return std::make_unique<CountingWindow>(); });
        s.f.library.add("Car", [] { return std::make_unique<FakeCar>(); });
        s.net.records = std::move(records);
        s.open(whatLevel, role);
        level = s.level;
        story = s.story;
        player = dynamic_cast<Player*>(level->player1());
    }

    void run(double seconds) { s.f.run(seconds); }
    void moveTo(rk::Vec2 at, double seconds = 0.5) {
        player->setPosition(at);
        run(seconds);
    }
    // Live registry units that `pick` accepts.
    template <class Pick>
    int count(Pick pick) const {
        int n = 0;
        for (const RegistryEntry& e : level->registry.entries()) {
            auto* u = dynamic_cast<CapitolUnit*>(rk::instanceFromId(e.id));
            n += u && !u->isQueuedForDeletion() && pick(*u);
        }
        return n;
    }
    int onRoute(std::string_view route) const {
        return count([&](const CapitolUnit& u) { return u.c.pathIndex == route; });
    }
    std::string chat() const { return s.chatOnScreen(); }
};

}  // namespace game::testing
