// Player hits: the filters, the table of kinds, the riot truck's shield, the hit flash and the sprite helpers.
#include "game/player/player_hits.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/render/sprite.h"
#include "game/level/level_random.h"
#include "game/player/player.h"
#include "game/player/tank_cannon.h"
#include "game/world/world_links.h"

namespace game {

namespace {

// The flash tweens of one player, with the colours of its last look.
class HitFlashTween final : public rk::Tween {
public:
    HitFlashTween() : rk::Tween("HitTween") {}
    rk::Color from{1, 1, 1, 1}, to{1, 1, 1, 1};
};

HitFlashTween* flashTween(Player& p) {
    if (auto* t = p.findChildAs<HitFlashTween>("HitTween")) return t;
    return p.emplaceChild<HitFlashTween>();
}

// Head (quadratic), legs and arms (linear), and the spray arm while the mace or spray can is out, in 0.2 s.
void flash(Player& p, rk::Tween& t, rk::Color from, rk::Color to) {
    t.interpolateModulate(p.Head, from, to, 0.2, rk::Transition::Quad, rk::Ease::Out);
    t.interpolateModulate(p.Legs, from, to, 0.2, rk::Transition::Linear, rk::Ease::Out);
    t.interpolateModulate(p.Arms, from, to, 0.2, rk::Transition::Linear, rk::Ease::Out);
    if (p.weaponEquipped == kWeaponMace || p.weaponEquipped == kWeaponSpraypaint) {
        t.interpolateModulate(p.ArmPepperspray, from, to, 0.2, rk::Transition::Linear, rk::Ease::Out);
    }
    t.start();
}

rk::CanvasItem* fireSprite(const Player& p) { return p.findChildAs<rk::CanvasItem>("fire"); }

void setShown(rk::CanvasItem* item, bool on) {
    if (item) item->setVisible(on);
}

// The sprite of the equipped weapon: the mask gun for 1 and 2, the hand shield for 5 and 6, the arm and the held
// item for the mace and spray paint, the held item for the canister (and, when hiding, for 3, 4 and 9).
void showWeaponSprite(Player& p, bool on, bool hiding) {
    switch (p.weaponEquipped) {
        case kWeaponMaskGun:
        case kWeaponCrossbow: setShown(p.MaskGun, on); break;
        case kWeaponPlainShield:
        case kWeaponShield: setShown(p.ShieldSprite, on); break;
        case kWeaponMace:
        case kWeaponSpraypaint:
            setShown(p.ArmPepperspray, on);
            setShown(p.SupportImage, on);
            break;
        case kWeaponTearGas: setShown(p.SupportImage, on); break;
        case kWeaponBricks:
        case kWeaponMolotov:
        case kWeaponMegaphone:
            if (hiding) setShown(p.SupportImage, on);
            break;
        default: break;
    }
}

// From the front: the unit facing of `gunRotation` and the unit direction to the attacker meet above zero.
bool fromTheFront(const Player& p, std::optional<rk::Vec2> attacker) {
    // A hit with neither an object nor a push origin counts as frontal.
    if (!attacker) return true;
    return shieldFaces(p.gunRotation, (*attacker - p.position()).normalized());
}

struct Row {
    std::string_view kind;
    const char* sound;  // "" none
    double push;        // PushTimer period; 0 none
    std::string_view flash;
    double damage;
};

constexpr Row kRows[] = {
    {"explode", "", 0.1, "punch", 80}, {"stun", "", 0.1, "punch", 20},      {"car", "hurt", 0.1, "punch", 20},
    {"punch", "hurt", 0.1, "punch", 20}, {"brick", "hurt", 0.1, "punch", 50}, {"lasertag", "hurt", 0.1, "punch", 50},
    {"bullet", "hurt", 0.1, "punch", 40}, {"laser", "hurt", 0.1, "laser", 25}, {"watercannon", "", 0.07, "", 0},
    {"pepperspray", "", 0, "pepperspray", 10}, {"riottruck", "", 0.07, "", 0},
};

const Row* rowOf(std::string_view kind) {
    for (const Row& r : kRows) {
        if (r.kind == kind) return &r;
    }
    return nullptr;
}

void breakRiotTruckShield(Player& p) {
    rk::RandomSource& rnd = levelRandom(p);
    p.hasRiotTruckShield = 0;
    p.hasRiotTruckShieldHealth = 0;
    setShown(p.Hose, false);
    if (p.vehiclesound2) p.vehiclesound2->stop();
    if (p.RiotTruckShield) {
        if (auto* shape = p.findChildAs<rk::CollisionShape2D>("Shield_" + p.RiotTruckShield->animation())) {
            shape->setDisabledDeferred(true);
        }
    }
    p.shell().playSound("windowbreak");
    if (p.connectionType == kHost) p.network().appendEvent({{"a", "rt"}, {"t", 7}, {"i", 1}});
    WorldLinks links;
    links.bind(p);
    for (int i = 0; i < 60; ++i) {
        const rk::Vec2 at = p.position() + rk::Vec2{rk::randReal(rnd, -175, 175), rk::randReal(rnd, -175, 175)};
        if (auto* shard = dynamic_cast<ShardSetup*>(links.addScene("shard", at))) shard->setShardKind("shard");
    }
    setShown(p.ShieldSprite, false);
}

}  // namespace

void applyPlayerHit(Player& p, std::string_view byWhat, const HitSource& byWho, rk::Vec2 netPushDir,
                    AttackerCode realByWho) {
    // A push origin from the network stands in for the attacker.
    std::string_view kind = byWhat;
    std::optional<rk::Vec2> attacker = hitOrigin(byWho);
    if (netPushDir != rk::Vec2{}) {
        attacker = netPushDir;
        if (kind == hit::kBite) kind = hit::kPunch;
    }
    if (p.isDead != 0 || p.teaMode) return;
    // Armoured vehicles take only some kinds; the riot truck's front shield takes them first.
    if (p.isCart == kTank || p.isCart == kRiotTruck || p.isCart == kCybersuck) {
        if (kind != hit::kBullet && kind != hit::kExplode && kind != hit::kBrick && kind != hit::kLaser &&
            kind != hit::kExla) {
            return;
        }
        if (p.isCart == kRiotTruck) {
            if (fromTheFront(p, attacker)) {
                p.shell().playSound("shieldclash");
                shieldtween_Start(p);
                if (p.hasRiotTruckShield == 1) {
                    if (kind == hit::kBullet || kind == hit::kBrick) p.hasRiotTruckShieldHealth -= 50;
                    if (kind == hit::kExplode || kind == hit::kExla) p.hasRiotTruckShieldHealth -= 200;
                    if (p.hasRiotTruckShieldHealth <= 0) breakRiotTruckShield(p);
                    return;
                }
            } else {
                kind = hit::kPunch;
                p.isVulnerable = false;
            }
        }
    }
    if (!p.VulnTimer->isStopped()) return;
    if (kind == hit::kRiottruck && !p.isVulnerable) return;
    if (kind == hit::k1776) {
        if (!p.isVulnerable) return;
        if (carriesHandShield(p.weaponEquipped) && fromTheFront(p, attacker)) {
            p.shell().playSound("shieldclash");
            return;
        }
        kind = hit::kPunch;
        p.isVulnerable = false;
    }
    if (kind == hit::kShield) {
        if (carriesHandShield(p.weaponEquipped) && fromTheFront(p, attacker)) p.shell().playSound("shieldclash");
        return;
    }
    const Row* row = rowOf(kind);
    if (!row) return;
    if (kind == hit::kBullet && p.connectionType == kOffline && p.level().enteredPasswordReal() != 0) return;
    if (kind == hit::kPepperspray && p.haveGasmask == 1) return;

    if (*row->sound) p.shell().playSound(row->sound);
    if (row->push > 0) {
        if (kind == hit::kWatercannon) {
            p.setDirection = netPushDir;
        } else if (kind == hit::kLasertag) {
            p.setDirection = p.position().normalized() * 5;
        } else {
            // A bare attacker code has no position: the player only stops.
            p.setDirection = attacker ? (p.position() - *attacker) * 5 : rk::Vec2{};
        }
        p.PushTimer->start(row->push);
    }
    if (kind == hit::kExplode || kind == hit::kStun) {
        if (p.connectionType == kHost) {
            p.network().appendEvent({{"a", "gs"}, {"w", std::string(kind)}, {"x", 0}, {"y", 0}, {"i", 1}});
        }
        if (kind == hit::kExplode) {
            setShown(fireSprite(p), true);
            p.timer("FireTimer")->start(1);
        } else {
            p.isStunned = 1;
            p.timer("FireTimer")->start(1.8);
            p.timer("VulnTimerFlash")->start();
        }
    }
    if (kind == hit::kPepperspray) {
        p.updateHealth(-row->damage, realByWho);
        doTween(p, row->flash);
        return;
    }
    if (!row->flash.empty()) doTween(p, row->flash);
    if (row->damage > 0) p.updateHealth(-row->damage, realByWho);
}

void doTween(Player& p, std::string_view whichTween) {
    struct Look {
        std::string_view name;
        rk::Color from, to;
    };
    static constexpr Look kLooks[] = {
        {"punch", {10, 1, 1, 1}, {1, 1, 1, 1}},
        {"pepperspray", {1, 1, 1, 1}, {8.5, 10, 1, 1}},
        {"virus", {1, 1, 1, 1}, {1, 10, 1, 1}},
        {"laser", {1, 1, 1, 1}, {10, 10, 10, 1}},
    };
    HitFlashTween* t = flashTween(p);
    t->stopAll();
    // Any other look keeps the colours of the previous flash.
    for (const Look& l : kLooks) {
        if (l.name == whichTween) {
            t->from = l.from;
            t->to = l.to;
        }
    }
    flash(p, *t, t->from, t->to);
    if (whichTween != "punch") t->interpolateCallback(&p, 0.2, "theTweenFadeOut", [&p] { theTweenFadeOut(p); });
}

void theTweenFadeOut(Player& p) {
    HitFlashTween* t = flashTween(p);
    flash(p, *t, t->to, t->from);
}

void showPlayer(Player& p) {
    if (p.isDead != 0) return;
    setShown(p.Head, true);
    setShown(p.Arms, true);
    setShown(p.respawncircle, true);
    if (p.isCart == 0) setShown(p.Legs, true);
    showWeaponSprite(p, true, false);
}

void hidePlayer(Player& p) {
    setShown(p.Head, false);
    setShown(p.Arms, false);
    setShown(p.Legs, false);
    setShown(fireSprite(p), false);
    setShown(p.respawncircle, false);
    setShown(p.weaponTarget, false);
    showWeaponSprite(p, false, true);
}

void _on_VulnTimerFlash_timeout(Player& p) {
    if (p.Head->visible()) {
        hidePlayer(p);
    } else {
        showPlayer(p);
    }
}

void _on_VulnTimer_timeout(Player& p) {
    p.setDirection = {};
    p.timer("VulnTimerFlash")->stop();
    if (p.isDead == 0) setShown(p.Head, true);
    if (p.isCart == 0) setShown(p.Legs, true);
    setShown(p.Arms, true);
    setShown(fireSprite(p), false);
    showWeaponSprite(p, true, false);
}

void _on_FireTimer_timeout(Player& p) {
    setShown(fireSprite(p), false);
    if (p.isStunned == 0) return;
    p.isStunned = 0;
    showPlayer(p);
    p.timer("VulnTimerFlash")->stop();
}

void attachPlayerHits(Player& p) {
    // The flames and the stun end with the fire timer; the level scripting's own handler of it may run too.
    p.timer("FireTimer")->timeout.connect(&p, "_on_FireTimer_timeout", [&p] { _on_FireTimer_timeout(p); });
    p.VulnTimer->timeout.connect(&p, "_on_VulnTimer_timeout", [&p] { _on_VulnTimer_timeout(p); });
    p.timer("VulnTimerFlash")->timeout.connect(&p, "_on_VulnTimerFlash_timeout",
                                               [&p] { _on_VulnTimerFlash_timeout(p); });
}

}  // namespace game
