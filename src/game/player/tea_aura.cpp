// The tea aura's start, blink, spark pulse, end and hits.
#include "game/player/tea_aura.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/player/contact_reads.h"
#include "game/player/player.h"
#include "game/player/player_encounters.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The aura's parts are looked up by name at each call and may be missing, so the callers test for
// null.
rk::Area2D* aura(Player& p) { return p.findChildAs<rk::Area2D>("tea"); }
rk::AnimatedSprite* sparks(Player& p) { return p.findChildAs<rk::AnimatedSprite>("sparks"); }
// The blink timer is a child of the aura's area, not of the player, so it is null when either of
// them is missing.
rk::Timer* flashTimer(Player& p) {
    rk::Area2D* a = aura(p);
    return a ? a->findChildAs<rk::Timer>("flash") : nullptr;
}
rk::CollisionShape2D* auraShape(Player& p) {
    rk::Area2D* a = aura(p);
    return a ? a->findChildAs<rk::CollisionShape2D>("collide") : nullptr;
}

}  // namespace

void startTeaAura(Player& p) {
    if (rk::AnimatedSprite* s = sparks(p)) {
        s->show();
        s->play();
    }
    if (rk::CollisionShape2D* shape = auraShape(p)) shape->setDisabledDeferred(false);
    sparktween(p);
    if (rk::Area2D* a = aura(p)) a->show();
    // Tea taken while the aura is active calls start(10) again but adds no second feed line. The
    // feed test has to come before teaMode is set, or no line would ever be added.
    p.TimerTea->start(10);
    if (!p.teaMode) p.level().feedAdd("video", "tea");
    p.teaMode = true;
}

void _on_TimerTea_timeout(Player& p) {
    // Cleared first because it is the switch the other handlers read: sparktween stops
    // rescheduling itself, and contacts are ignored even if the shape, disabled by a deferred
    // call, is still active.
    p.teaMode = false;
    if (rk::Area2D* a = aura(p)) a->hide();
    if (rk::AnimatedSprite* s = sparks(p)) {
        s->hide();
        s->stop();
    }
    // The blink handler restarts its own timer and toggles visibility, so a timer left running
    // would show the hidden aura again.
    if (rk::Timer* f = flashTimer(p)) f->stop();
    if (rk::CollisionShape2D* shape = auraShape(p)) shape->setDisabledDeferred(true);
}

void _on_flash_timeout(Player& p) {
    rk::Area2D* a = aura(p);
    rk::AnimatedSprite* s = sparks(p);
    if (!a) return;
    // Sparks copy the aura's new state instead of toggling their own, which keeps both in step.
    // The timer is one-shot and is restarted here, so a full blink lasts 0.16 s.
    const bool show = !a->visible();
    a->setVisible(show);
    if (s) s->setVisible(show);
    if (rk::Timer* f = flashTimer(p)) f->start(0.08);
}

// One half of the pulse, 0.5 s long. whichSpark flips at each call, so one half goes from white to
// green while growing to 1.6, and the next goes back. The callback calls this again until teaMode
// is false, so a full pulse takes about a second.
void sparktween(Player& p) {
    if (!p.teaMode) return;
    rk::AnimatedSprite* s = sparks(p);
    auto* t = p.findChildAs<rk::Tween>("sparktween");
    if (!s || !t) return;
    static constexpr rk::Color kWhite{1, 1, 1, 1}, kGreen{0.85, 1, 0, 1};
    const bool out = !p.whichSpark;
    p.whichSpark = out;
    t->interpolateModulate(s, out ? kWhite : kGreen, out ? kGreen : kWhite, 0.5, rk::Transition::Quad, rk::Ease::Out);
    t->interpolateScale(s, out ? rk::Vec2{1, 1} : rk::Vec2{1.6, 1.6}, out ? rk::Vec2{1.6, 1.6} : rk::Vec2{1, 1}, 0.5,
                        rk::Transition::Quad, rk::Ease::Out);
    t->interpolateCallback(&p, 0.5, "sparktween", [&p] { sparktween(p); });
    t->start();
}

void _on_tea_body_entered(Player& p, rk::Node* body) {
    // Local players are skipped, the drinker included, since their own bodies can enter the area
    // too.
    if (!body || !p.teaMode || dynamic_cast<Player*>(body)) return;
    const std::string_view name = body->name();
    const int mode = p.network().connectionGameMode();
    auto* at = dynamic_cast<rk::Node2D*>(body);
    // An enemy with health left, offline or on the host.
    if (name.substr(0, 5) == "Enemy") {
        auto* unit = dynamic_cast<Enemy*>(body);
        if (!unit || unit->enemyType <= 0 || unit->enemyHealth <= 0) return;
        // The hit is dealt directly, pushing away from the player. The shooter is passed as a
        // negative player number, so player 2 is -2.
        unit->gotShot("bullet", unit->position() - p.position(), -p.whichPlayer);
        p.shell().playSound("twistedtea");
        return;
    }
    // A remote player of another team, in capture the flag.
    if (const std::optional<std::int64_t> peer = numberAfter(name, "Player_")) {
        auto* avatar = dynamic_cast<AvatarFields*>(body);
        // Outside mode 2, or on the same team, the contact ends here without sound or message.
        if (mode != 2 || !avatar || avatar->team == p.team) return;
        p.shell().playSound("twistedtea");
        // The host names the target by its peer number, a client by the whole node name.
        if (p.connectionType == kHost) {
            p.network().appendEvent(Json{{"a", "gs"}, {"w", "bullet"}, {"x", p.position().x}, {"y", p.position().y},
                                         {"i", *peer}});
        } else if (p.connectionType == kClient) {
            p.network().client_send_request(Json{{"ac", "g_s"}, {"i", std::string(name)}, {"x", p.position().x},
                                                 {"y", p.position().y}, {"bw", "bullet"}});
        }
        return;
    }
    // A client's replica of a host's character, named by the host's instance id.
    if (p.connectionType != kClient || name.find('_') != std::string_view::npos || !at) return;
    auto* replica = dynamic_cast<ReplicaFields*>(body);
    const std::optional<std::int64_t> id = numberAfter(name, "");
    if (!replica || !id) return;
    // In mode 2 only the team decides: a teammate with enemyType 3 is left alone. In other modes
    // that same replica is hit, because an enemyType above 0 is enough there; forceLaser adds
    // those of another team.
    const bool foe = (mode == 2 || p.forceLaser == 1) && replica->team != p.team;
    if (!foe && !(mode != 2 && replica->enemyType > 0)) return;
    p.shell().playSound("twistedtea");
    // A client changes nothing on the replica itself; it only asks the host for the hit.
    p.network().client_send_request(
        Json{{"ac", "g_s"}, {"i", *id}, {"x", p.position().x}, {"y", p.position().y}, {"bw", "bullet"}});
}

// Connects the handlers to the player's timer and to the aura's parts, leaving out any part that
// is missing. The blink timer is made one-shot because its handler starts it anew each time.
void attachTeaAura(Player& p) {
    p.TimerTea->timeout.connect(&p, "_on_TimerTea_timeout", [&p] { _on_TimerTea_timeout(p); });
    if (rk::Timer* f = flashTimer(p)) {
        f->setOneShot(true);
        f->timeout.connect(&p, "_on_flash_timeout", [&p] { _on_flash_timeout(p); });
    }
    if (rk::Area2D* a = aura(p)) {
        a->bodyEntered.connect(&p, "_on_tea_body_entered", [&p](rk::Node* body) { _on_tea_body_entered(p, body); });
    }
}

}  // namespace game
