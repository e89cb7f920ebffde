// The ends of the bosses' attacks: beams, the strafing-run timer, flag swings, body contact and the glow.
#include <string>

#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "game/enemies/boss_rig.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/level_player.h"

namespace game {
namespace {

// Carries out the closing steps of boss attacks, as answers to tween, timer and contact signals,
// several of which BossRig::build connects. The handlers reach their parts through rig_ and return
// early when the unit's kind was built without them. Between calls, state lives in the unit's own
// fields: bannerHolder1Z drives the glow pulse and bannerHolder2Z guards the check when the run
// ends. Flag and body contact both strike players by the names Player and Player2, but differ in
// which units they hurt.
bool isLocalPlayer(const rk::Node& n) { return n.name() == "Player" || n.name() == "Player2"; }

}  // namespace

void Enemy::murdekLaserEnd() {
    if (!rig_ || !rig_->beam) return;
    const bool dark = enemyType == 61 || movementMode == 61;
    const rk::Color blue{0.05, 0.05, 1, 0.45};
    links().laserSparks(*this, enemyDroneMovedir, dark ? &blue : nullptr);
    rk::Line2D* beam = rig_->beam;
    // Dropping earlier steps first leaves the 0.33 s fade as the one thing driving the beam's
    // colour.
    rig_->lasertween->removeAll();
    rig_->lasertween->interpolate(beam, "default_color", [beam](rk::Color c) { beam->setDefaultColor(c); },
                                  dark ? rk::Color::black() : rk::Color::white(), rk::Color::transparent(), 0.33);
    rig_->lasertween->start();
}

void Enemy::_on_runtimer_timeout() {
    // The limit is a squared distance, so it lies near 245 units: 240 away gives 57600 and passes,
    // 250 gives 62500 and does not. bannerHolder2Z is cleared either way.
    if (bannerHolder2Z == 3 && target() && position().distanceSquaredTo(targetPosition()) < 60000) bannerHolder1Z = 1;
    bannerHolder2Z = 0;
}

void Enemy::_on_lasertimer_timeout() { enemyActivity = 1; }

void Enemy::flagtweenCallback() {
    if (!rig_ || !rig_->flag) return;
    rig_->flag->hide();
    // Both pole lengths are switched off, so the caller need not know which one this swing used.
    rig_->flagFull->setDisabledDeferred(true);
    rig_->flagSmall->setDisabledDeferred(true);
}

void Enemy::flagtweenEnableBig() {
    if (!rig_ || !rig_->col) return;
    if (bodyShape_) bodyShape_->setDisabledDeferred(true);
    // Kind 26 has contact circles but no bodyBig, hence the separate check.
    if (rig_->bodyBig) rig_->bodyBig->setDisabledDeferred(false);
    rig_->colFull->setDisabledDeferred(true);
    rig_->colBig->setDisabledDeferred(false);
}

void Enemy::_on_flag_body_entered(rk::Node* body) {
    if (!body || body == this || deathStatus != 0) return;
    if (auto* p = dynamic_cast<LevelPlayer*>(body); p && isLocalPlayer(*p)) {
        links().gotHit(*p, "car", this);
    } else if (Enemy* e = asEnemy(body); e && e->name().starts_with("NPC")) {
        e->gotShot("car", position() - e->position(), 0);
    }
}

void Enemy::_on_col_body_entered(rk::Node* body) {
    if (!body || body == this || deathStatus != 0) return;
    if (auto* p = dynamic_cast<LevelPlayer*>(body); p && isLocalPlayer(*p)) {
        links().gotHit(*p, "car", this);
    } else if (Enemy* e = asEnemy(body); e && e->name().starts_with("Enemy") && e->enemyType < 0) {
        e->gotShot("car", position() - e->position(), 0);
    }
}

// Each call plays half a pulse and books the next: state 1 brightens and shrinks the glow and sets
// 2, state 2 reverses that and sets 1, a full cycle per second. With another value in
// bannerHolder1Z the next call returns without booking, which ends the pulse.
void Enemy::glowtween1end() {
    if (!rig_ || !rig_->glow1) return;
    rk::Tween* t = rig_->glowtween1;
    rk::AnimatedSprite* g = rig_->glow1;
    const rk::Color dim{0, 10, 0, 1}, bright{5, 10, 0, 1};
    if (bannerHolder1Z == 1) {
        bannerHolder1Z = 2;
        t->removeAll();
        t->interpolateModulate(g, dim, bright, 0.5);
        t->interpolateScale(g, {0.7, 0.7}, {0.5, 0.5}, 0.5);
    } else if (bannerHolder1Z == 2) {
        bannerHolder1Z = 1;
        t->removeAll();
        t->interpolateModulate(g, bright, dim, 0.5);
        t->interpolateScale(g, {0.5, 0.5}, {0.7, 0.7}, 0.5);
    } else {
        return;
    }
    t->interpolateCallback(this, 0.5, "glowtween1end", [this] { glowtween1end(); });
    t->start();
}

void Enemy::glowtween2end() {
    if (!rig_ || !rig_->glow2) return;
    rig_->glow2->hide();
    rig_->glowtween2->removeAll();
    rig_->glowtween2->interpolateAlpha(rig_->glow2, 1, 0, 0.2);
    rig_->glowtween2->start();
    // State 1 must be set before the call, or the pulse could start on its second half or not at
    // all.
    bannerHolder1Z = 1;
    glowtween1end();
}

}  // namespace game
