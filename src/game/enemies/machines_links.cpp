// The machines' default links: the main boss's throws and faces as plain stand-ins, the story's screen flash,
// and the chat box check that waits for its builder.
#include "game/enemies/machines_links.h"

#include <memory>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {
namespace {

MachineLinks gDefault;
MachineLinks* gLinks = nullptr;

rk::AnimatedSprite* faceOf(Enemy& boss) {
    return boss.sprite() ? boss.sprite()->findChildAs<rk::AnimatedSprite>("face") : nullptr;
}

// Shows a random frame of `animation` on the boss's face, stopped.
void showFace(Enemy& boss, std::string_view animation) {
    rk::AnimatedSprite* face = faceOf(boss);
    if (!face) return;
    face->setAnimation(animation);
    const int frames = face->frameCount();
    face->setFrame(frames > 1 ? static_cast<int>(rk::randInt(Enemy::random(), 0, frames - 1)) : 0);
    face->stop();
}

}  // namespace

MachineLinks& machineLinks() { return gLinks ? *gLinks : gDefault; }
void setMachineLinks(MachineLinks* links) { gLinks = links; }

void MachineLinks::vostrelShoot(Enemy& boss, double angleMod) {
    MainGame* level = boss.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    LevelPlayer* p1 = level ? level->player1() : nullptr;
    if (!portal || !p1) return;
    const rk::Vec2 aim = rk::rotatedDegrees((p1->position() - boss.position()).normalized(), angleMod);
    std::unique_ptr<rk::Node> thrown = level->scenes().senateRes.instance();
    auto* node = dynamic_cast<rk::Node2D*>(thrown.get());
    if (!node) return;
    if (auto* setup = dynamic_cast<HurledSetup*>(thrown.get())) setup->setHurled("chud", 2, aim * 400);
    node->setPosition(boss.position());
    node->setRotationDegrees(rk::randReal(Enemy::random(), -180, 180));
    portal->addChildDeferred(std::move(thrown));
}

void MachineLinks::vostrelSmile(Enemy& boss) {
    rk::AnimatedSprite* face = faceOf(boss);
    if (face && face->animation() != "smile") showFace(boss, "smile");
}

void MachineLinks::vostrelAngry(Enemy& boss) { showFace(boss, "angry"); }

void MachineLinks::checkForChatbox(Enemy&) {}

void MachineLinks::startZap(LevelPlayer& player) {
    if (auto* level = dynamic_cast<MainGame*>(player.ancestor(3))) LevelStory::of(*level).startZap();
}

}  // namespace game
