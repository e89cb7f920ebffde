// The finale's set pieces.
#include "game/story/final_scenes.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/shell/launch_table.h"
#include "game/story/level_story.h"

namespace game {

void FinalScenes::startDarkCorvath(int clientmode, int whichPlayer) {
    (void)clientmode;
    LevelStory& s = story_;
    MainGame& level = s.level();
    // Tested before anything else, so a repeated call neither restarts the music nor sends a
    // second "db".
    if (s.storySlot(14) == 1) return;
    s.sendEvent({{"a", "db"}, {"t", "3"}});
    if (ShellLink* shell = s.shell()) {
        shell->stopMusic();
        shell->playMusic(kMusicVostrelBoss);
    }
    // The pointer keeps the throne until the cast succeeds, so a scene with another root type is
    // freed on return. The slot is still set and the cut-scene still runs.
    std::unique_ptr<rk::Node> throne = level.library().get("CorvathThrone").instance();
    if (auto* body = dynamic_cast<rk::Node2D*>(throne.get())) {
        body->setPosition(kThrone);
        level.portal()->addChildNode(std::move(throne));
    } else {
        rk::logLine("Story: no throne to drop");
    }
    s.setStorySlot(14, 1);
    if (whichPlayer != 2) s.doCutScene("corvath");
}

void FinalScenes::beginFinal18() {
    LevelStory& s = story_;
    MainGame& level = s.level();
    rk::RandomSource& random = s.random();
    auto jitter = [&random](double r) { return rk::Vec2{rk::randReal(random, -r, r), rk::randReal(random, -r, r)}; };

    StoryPlayer* p1 = s.player(1);
    if (auto* own = dynamic_cast<Player*>(level.player1())) own->connectionRespawnPosition = kFinal18 + jitter(40);
    // Two local players get fixed places 40 px apart, x 1332 and 1372. Otherwise only player 1
    // moves, by a random offset of up to 60 px on each axis, so players of several machines spread
    // out.
    if (!s.client() && level.TwoPlayerMode != 0) {
        if (p1) p1->body().setPosition(kFinal18 + rk::Vec2{-20, 0});
        if (StoryPlayer* p2 = s.player(2)) p2->body().setPosition(kFinal18 + rk::Vec2{20, 0});
    } else if (p1) {
        p1->body().setPosition(kFinal18 + jitter(60));
    }
    if (p1) p1->snapCamera();
    // A door fade still running is cut short.
    if (rk::CanvasItem* black = s.overlay()) {
        rk::Color c = black->modulate();
        c.a = 0;
        black->setModulate(c);
        black->hide();
    }
}

void FinalScenes::wakeFinalBoss() {
    MainGame& level = story_.level();
    // A negative `corvath` means no boss. Null passes through the cast, so the one test below
    // covers no id, a node that is gone and a node that is no Enemy.
    rk::Node* node = level.corvath >= 0 ? rk::instanceFromId(static_cast<std::uint64_t>(level.corvath)) : nullptr;
    auto* boss = dynamic_cast<Enemy*>(node);
    if (!boss || boss->isQueuedForDeletion()) {
        rk::logLine("Story: no Dark boss to wake");
        return;
    }
    boss->_on_tileTimer_timeout();
}

void FinalScenes::startLevel19FinalScene(rk::Vec2 destination) {
    (void)destination;  // the door moves the players there itself
    LevelStory& s = story_;
    if (s.storySlot(31) != 0) return;
    // Slot 31 at 1 also makes `doLevel19` return early, which ends the random waves.
    s.setStorySlot(31, 1);
    if (s.offline()) s.deleteAllEnemies();
    s.level().loadXML("level19bosses.xml", true);
    s.playSound("boss");
}

}  // namespace game
