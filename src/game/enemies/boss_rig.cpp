// Builds the parts of the boss kinds and connects their signals to the unit.
#include "game/enemies/boss_rig.h"

#include <string>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "game/enemies/enemy.h"

namespace game {
namespace {

// Equips a unit with the child nodes its enemyType calls for and routes their signals to the
// unit's handlers. Kinds 9, 17 and 61 get a beam, 15 and 26 a flag and contact circles, and 50 a
// face, with further extras for 15 and 61. The parts hang under the unit or its sprite, while
// BossRig merely keeps pointers to them. Pointers for parts a kind lacks stay null, so handlers
// must test them before use.
rk::Timer* oneShot(rk::Node& parent, std::string_view name, double wait) {
    auto* t = parent.emplaceChild<rk::Timer>(name);
    t->setWaitTime(wait);
    t->setOneShot(true);
    return t;
}

rk::AnimatedSprite* hiddenSprite(rk::Node& parent, std::string_view name, std::string_view frames,
                                 std::string_view animation) {
    auto* s = parent.emplaceChild<rk::AnimatedSprite>(name);
    s->setFrames(frames);
    s->setAnimation(animation);
    s->hide();
    return s;
}

// A contact area that sees every body and is seen by none.
rk::Area2D* contactArea(rk::Node& parent, std::string_view name) {
    auto* a = parent.emplaceChild<rk::Area2D>(name);
    a->setCollisionLayer(0);
    a->setCollisionMask(rk::kAllLayers);
    return a;
}

// The start state is an argument so that alternative sizes can sit side by side with just the
// wanted one switched on.
rk::CollisionShape2D* shape(rk::Node& parent, std::string_view name, rk::Shape2D s, bool disabled) {
    auto* c = parent.emplaceChild<rk::CollisionShape2D>(name, std::move(s));
    c->setDisabled(disabled);
    return c;
}

}  // namespace

BossRig* BossRig::build(Enemy& unit) {
    // Connected before the kind test, so a unit that has this timer gets its handler even when no
    // rig is built for it.
    if (rk::Timer* lt = unit.timer("lasertimer")) {
        lt->timeout.connect(&unit, "lasertimer", [&unit] { unit._on_lasertimer_timeout(); });
    }
    const int t = unit.enemyType;
    const bool laser = t == 9 || t == 17 || t == 61;
    const bool tharvel = t == 15 || t == 26;
    // Null tells the caller that this kind has no extra parts.
    if (!laser && !tharvel && t != 50) return nullptr;
    auto* rig = unit.emplaceChild<BossRig>();
    rk::AnimatedSprite* body = unit.sprite();
    // The glow's frame set is derived from the body's: frames named "abc" lead to "abc_glow". The
    // name is copied into a string and stays empty when there is no sprite or no frames.
    const std::string frames = body ? std::string(body->frames() ? body->frames()->name() : "") : std::string();

    if (laser) {
        rig->beam = unit.emplaceChild<rk::Line2D>("Line2D");
        rig->beam->setWidth(6);
        rig->beam->hide();
        rig->lasertween = unit.emplaceChild<rk::Tween>("lasertween");
        rig->runtimer = oneShot(unit, "runtimer", 1);
        rig->runtimer->timeout.connect(&unit, "run", [&unit] { unit._on_runtimer_timeout(); });
        // Kind 61 has no glow sprite, so rig->glow stays null for it although it is a laser kind.
        if (t != 61) rig->glow = hiddenSprite(unit, "glow", frames + "_glow", "walking_down_punching");
    }
    if (t == 61) {
        rig->summonflash = hiddenSprite(unit, "summonflash", "summonflash", "spawn");
        rig->summonflash->animationFinished.connect(&unit, "flash",
                                                    [&unit] { unit._on_summonflash_animation_finished(); });
        rig->audio = unit.findChildAs<rk::AudioStreamPlayer>("audio");
        // An audio player the unit already has is reused, which avoids a second child of the same
        // name.
        if (!rig->audio) rig->audio = unit.emplaceChild<rk::AudioStreamPlayer>("audio");
    }
    if (tharvel) {
        rig->flag = contactArea(unit, "flag");
        rig->flag->hide();
        // The pole points along -x at rotation 0, so 130 to 260 degrees sweeps the right side.
        rig->flagFull = shape(*rig->flag, "CollisionShape2D", rk::RectangleShape{{70, 8}}, true);
        // The rectangle takes half sizes, so 70 centred at -70 covers x from -140 to 0 and starts
        // exactly at the pivot. The small one covers -70 to 0, half the reach and half the
        // thickness.
        rig->flagFull->setPosition({-70, 0});
        rig->flagSmall = shape(*rig->flag, "CollisionShape2Dsmall", rk::RectangleShape{{35, 4}}, true);
        rig->flagSmall->setPosition({-35, 0});
        rig->flag->bodyEntered.connect(&unit, "flag", [&unit](rk::Node* b) { unit._on_flag_body_entered(b); });
        rig->flagtween = unit.emplaceChild<rk::Tween>("flagtween");
        rig->col = contactArea(unit, "col");
        // The last argument means disabled: kind 15 starts with the 28 circle on and kind 26 with
        // the 14 one. The 110 circle starts off for both, until flagtweenEnableBig switches it on.
        rig->colFull = shape(*rig->col, "CollisionShape2D", rk::CircleShape{28}, t != 15);
        rig->colSmall = shape(*rig->col, "CollisionShape2Dsmall", rk::CircleShape{14}, t != 26);
        rig->colBig = shape(*rig->col, "CollisionShape2Dbig", rk::CircleShape{110}, true);
        rig->col->bodyEntered.connect(&unit, "col", [&unit](rk::Node* b) { unit._on_col_body_entered(b); });
    }
    if (t == 15) {
        // This shape belongs to the body itself and starts off. At 88 it stays inside the 110
        // contact circle, so contact is felt 22 units before the enlarged body touches.
        rig->bodyBig = shape(unit, "CollisionShape2Dbig", rk::CircleShape{88}, true);
        rig->glow1 = hiddenSprite(unit, "glow1", "boss_tharvel_glow", "default");
        // The helper hides what it makes, so glow1 has to be shown again; glow2 stays hidden.
        rig->glow1->show();
        rig->glow2 = hiddenSprite(unit, "glow2", "boss_tharvel_glow", "default");
        rig->glowtween1 = unit.emplaceChild<rk::Tween>("glowtween1");
        rig->glowtween2 = unit.emplaceChild<rk::Tween>("glowtween2");
        rig->growtween = unit.emplaceChild<rk::Tween>("growtween");
        rig->hornTimer = oneShot(unit, "hornTimer", 10);
        rig->roarTimer = oneShot(unit, "roarTimer", 10);
        // One-shot, because the handler restarts it after each throw until its fan is complete;
        // tvTimer is restarted by its handler in the same way, with a random wait.
        rig->qTimer = oneShot(unit, "qTimer", 0.05);
        rig->qTimer->timeout.connect(&unit, "q", [&unit] { unit._on_qTimer_timeout(); });
        rig->tvTimer = oneShot(unit, "tvTimer", 3);
        rig->tvTimer->timeout.connect(&unit, "tv", [&unit] { unit._on_tvTimer_timeout(); });
        // A tileTimer the unit already has is left alone, and no handler is connected to it here.
        if (!unit.timer("tileTimer")) {
            oneShot(unit, "tileTimer", 1.5)->timeout.connect(&unit, "tile", [&unit] { unit._on_tileTimer_timeout(); });
        }
    }
    if (t == 50) {
        // The assignment inside the condition is intended: an existing face is kept, and a new one
        // is made only when the search finds none. Without a body sprite, face stays null.
        if (body && !(rig->face = body->findChildAs<rk::AnimatedSprite>("face"))) {
            rig->face = body->emplaceChild<rk::AnimatedSprite>("face");
            rig->face->setFrames("boss_vostrel_face");
            rig->face->setAnimation("smile");
        }
        if (rk::Timer* vt = unit.timer("VostrelTimer")) {
            vt->timeout.connect(&unit, "vostrel", [&unit] { unit._on_VostrelTimer_timeout(); });
        }
    }
    return rig;
}

}  // namespace game
