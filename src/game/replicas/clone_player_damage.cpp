// ClonePlayer on the host takes its player's hits: health and the riot truck's shield points live in the player's
// record. Also the hit flash, the stun flicker, the push and fire timers, the shield flash and the tank recoil.
#include <cmath>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/io/json.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/replicas/clone_player.h"
#include "game/world/world_links.h"

namespace game {

namespace {

// A hit passes through gotShot, which drops it, lets a shield take it or subtracts it from health,
// and reports hits that get through or meet a shield as "gs" events. The states a hit sets, such
// as isVulnerable, isStunned and the fire, are undone by the timers whose handlers connectTimers
// installs. connectTimers has to run first, because it also finds the network and the two tweens.
// The shield flash and the tank recoil share thrust_, so starting one cancels the other.
struct Damage {
    std::string_view kind;
    int health;
};
constexpr Damage kDamage[] = {{"stun", 20},     {"brick", 50}, {"bite", 20},    {"punch", 20},       {"car", 20},
                              {"lasertag", 50}, {"laser", 25}, {"explode", 80}, {"exla", 80},        {"bullet", 40},
                              {"wclw", 40},     {"pepperspray", 10}};

// A kind outside the table costs no health, but its hit still goes through the rest of gotShot.
// From the default 100, two bullets leave 20 and a third kills.
int damageOf(std::string_view kind) {
    for (const Damage& d : kDamage) {
        if (d.kind == kind) return d.health;
    }
    return 0;
}

bool riotTruckTakes(std::string_view k) {
    return k == "bullet" || k == "explode" || k == "brick" || k == "molotov" || k == "laser" || k == "wclw";
}

}  // namespace

// Reads the digits after the first underscore: "a_1234" gives 1234, and any other character among
// them gives 0. At most 16 digits are read, so the value cannot overflow.
std::int64_t ClonePlayer::peerId() const {
    const std::string& n = name();
    const std::size_t bar = n.find('_');
    if (bar == std::string::npos) return 0;
    std::int64_t v = 0;
    for (std::size_t k = bar + 1; k < n.size() && k < bar + 17; ++k) {
        if (n[k] < '0' || n[k] > '9') return 0;
        v = v * 10 + (n[k] - '0');
    }
    return v;
}

// Finds or creates the one-shot child and starts it anew, so a repeated call replaces the
// remaining wait. Handlers are connected by the caller or in connectTimers.
rk::Timer* ClonePlayer::timer(std::string_view timerName, double wait) {
    auto* t = dynamic_cast<rk::Timer*>(findChild(timerName));
    if (!t) {
        t = emplaceChild<rk::Timer>(timerName);
        t->setOneShot(true);
    }
    t->start(wait);
    return t;
}

rk::Color ClonePlayer::maskedAlpha(rk::Color c) const {
    if (isHidden != 1) {
        c.a = 1;
        return c;
    }
    const MainGame* g = MainGame::above(*this);
    const LevelPlayer* me = g ? g->player1() : nullptr;
    // A masked avatar stays faintly visible, at 0.3, in game mode 0 or to a local player of its
    // team; to others it vanishes.
    const bool friendly = (network_ && network_->connectionGameMode == 0) || (me && me->team == team);
    c.a = friendly ? 0.3 : 0;
    return c;
}

void ClonePlayer::gotShot(std::string_view byWhat, rk::Vec2 pushDir, AttackerCode byWho) {
    RemoteAvatar::gotShot(byWhat, pushDir, byWho);
    if (!network_ || network_->connectionType != 1) return;
    // Hits during the tea shield or after death change neither the record nor the events.
    if (teaMode || deathStatus != 0) return;
    const std::int64_t peer = peerId();
    const int index = network_->find_client_index(peer);
    if (index < 0) return;
    Network& net = *network_;
    std::string k(byWhat);
    const auto record = [&]() -> NetJson& { return net.totalPlayers[static_cast<std::size_t>(index)]; };

    if (weaponEquipped == 16) {
        if (!riotTruckTakes(k)) return;
        const rk::Vec2 facing = rk::fromAngleDegrees(gunRotation);
        rk::Vec2 threat = pushDir;
        // A positive byWho is an instance id, so the direction to the attacker replaces the push
        // direction when that node still exists.
        if (byWho != -99 && byWho > 0) {
            if (auto* from = dynamic_cast<rk::Node2D*>(rk::instanceFromId(static_cast<std::uint64_t>(byWho)))) {
                threat = from->position() - position();
            }
        }
        // A positive dot product means less than 90 degrees off the facing: facing (1, 0), an
        // attacker at (50, -80) gives 50, and the shield takes the hit.
        if (hasRiotTruckShield == 1 && facing.dot(threat) > 0) {
            net.playSoundOnScreen("shieldclash", position());
            shieldtween_Start();
            NetJson& r = record();
            // From the default 300, one explosion leaves 100 and a second breaks the shield. A
            // laser or molotov costs nothing here but still clashes and is reported.
            const int loss = k == "explode" ? 200 : (k == "bullet" || k == "wclw" || k == "brick") ? 50 : 0;
            const std::int64_t left = rk::getInt(r, "shieldhealth", 300) - loss;
            r["shieldhealth"] = left;
            if (left <= 0) breakShield(peer);
            net.appendEvent({{"a", "gs"}, {"w", k}, {"x", pushDir.x}, {"y", pushDir.y}, {"i", peer}, {"sh", 1}});
            return;
        }
        timer("PushTimer", kPushTime);
        isVulnerable = false;
    }
    if (k == "1776") {
        // The push timer clears this block after 0.1 seconds, so contact that repeats every frame
        // does not hurt every frame.
        if (!isVulnerable) return;
        rk::Vec2 toAttacker;
        if (auto* from = dynamic_cast<rk::Node2D*>(rk::instanceFromId(static_cast<std::uint64_t>(byWho)))) {
            toAttacker = from->position() - position();
        }
        // A shield facing the attacker leaves the kind as "1776", which costs no health; otherwise
        // it becomes "punch" and costs 20.
        if ((weaponEquipped == 5 || weaponEquipped == 6) && rk::fromAngleDegrees(gunRotation).dot(toAttacker) > 0) {
            net.playSoundOnScreen("shieldclash", position());
        } else {
            timer("PushTimer", kPushTime);
            k = "punch";
            isVulnerable = false;
        }
    }
    if (k == "pepperspray" && rk::getInt(record(), "haveGasmask") == 1) return;
    net.appendEvent({{"a", "gs"}, {"w", k}, {"x", pushDir.x}, {"y", pushDir.y}, {"i", peer}});

    NetJson& r = record();
    const double health = rk::getReal(r, "health", 100) - damageOf(k);
    r["health"] = health;
    if (k == "stun") startStun();
    if ((k == "explode" || k == "exla")) {
        if (auto* fire = dynamic_cast<rk::CanvasItem*>(findChild("fire"))) fire->show();
        // With no health left the timer is not started, so the fire stays until the respawn hides
        // it.
        if (health > 0) timer("FireTimer", kFireTime);
    }
    if (health <= 0) {
        if (k != "1776" && byWho > 0) net.pk(peer, byWho);
        net.playerDied(*this);
    }
}

void ClonePlayer::breakShield(std::int64_t peer) {
    rk::RandomSource& rnd = levelRandom(*this);
    // The peer must be in totalPlayers; gotShot has checked this before it calls.
    NetJson& r = network_->totalPlayers[static_cast<std::size_t>(network_->find_client_index(peer))];
    r["shieldhealth"] = 0;
    if (auto* hose = dynamic_cast<rk::CanvasItem*>(findChild("Hose"))) hose->hide();
    hasRiotTruckShield = 0;
    // The collision shape is named after the shield's current animation, so it follows the
    // direction the shield is shown in.
    switchShape("Shield_" + part("RiotTruckShield")->animation(), "");
    network_->playSoundOnScreen("windowbreak", position());
    network_->appendEvent({{"a", "rt"}, {"t", 7}, {"i", peer}});
    rk::Node* parentNode = parent();
    const MainGame* g = MainGame::above(*this);
    if (!parentNode || !g) return;
    const PreparedScene shard = g->library().get("shard");
    for (int n = 0; n < kShieldShards; ++n) {
        std::unique_ptr<rk::Node> s = shard.instance();
        if (!s) break;
        if (auto* n2 = dynamic_cast<rk::Node2D*>(s.get())) {
            n2->setPosition(position() + rk::Vec2{rk::randReal(rnd, -175, 175), rk::randReal(rnd, -175, 175)});
        }
        if (auto* setup = dynamic_cast<ShardSetup*>(s.get())) setup->setShardKind("shard");
        parentNode->addChildNode(std::move(s));
    }
}

void ClonePlayer::startStun() {
    doTween("virus");
    isStunned = 1;
    timer("deathTimer", kStunTime);
    timer("flickerTimer", kFlickerTime);
}

// An unknown name returns before the running flash is touched. "punch" starts at its peak and
// fades; the others rise first and fade from 0.2 seconds on, so "banner" rises in 0.05 and holds
// for 0.15.
void ClonePlayer::doTween(std::string_view whichTween) {
    rk::Color to{1, 1, 1, 1};
    double half = 0.2;
    if (whichTween == "pepperspray") to = {8.5, 10, 1, 1};
    else if (whichTween == "punch") to = {10, 1, 1, 1};
    else if (whichTween == "virus") to = {1, 10, 1, 1};
    else if (whichTween == "pizza") to = {5, 5, 5, 1};
    else if (whichTween == "banner") to = {10, 10, 10, 1}, half = 0.05;
    else return;
    tweenTime = half;
    startColor = maskedAlpha(originalColor);
    endColor = maskedAlpha(to);
    flash_->removeAll();
    if (whichTween == "punch") {
        flash_->interpolateModulate(this, endColor, startColor, half, rk::Transition::Quad, rk::Ease::Out);
    } else {
        flash_->interpolateModulate(this, startColor, endColor, half);
        flash_->interpolateCallback(this, 0.2, "theTweenFadeOut", [this] {
            // The alpha is worked out again because the mask may have begun or ended during the
            // flash.
            flash_->interpolateModulate(this, maskedAlpha(endColor), maskedAlpha(originalColor), tweenTime);
            flash_->start();
        });
    }
    flash_->start();
}

void ClonePlayer::shieldtween_Start() {
    rk::AnimatedSprite* shield = part("RiotTruckShield");
    thrust_->removeAll();
    thrust_->interpolateModulate(shield, {1, 1, 1, 1}, {10, 10, 10, 1}, 0.04);
    thrust_->interpolateCallback(this, 0.75, "shieldtween_End", [this, shield] {
        thrust_->interpolateModulate(shield, {10, 10, 10, 1}, {1, 1, 1, 1}, 0.04);
        thrust_->start();
    });
    thrust_->start();
}

void ClonePlayer::tankRecoil(rk::Vec2 d) {
    rk::AnimatedSprite* turret = part("Turret");
    // The turret moves against the shot: d of (1, 0) gives an offset of (-15, 0), reached in 0.075
    // seconds and undone in 0.4.
    const rk::Vec2 back = d * -15;
    thrust_->removeAll();
    thrust_->interpolate(
        turret, "offset", [turret](rk::Vec2 o) { turret->setOffset(o); }, rk::Vec2{0, 0}, back, 0.075);
    thrust_->interpolateCallback(this, 0.075, "tankEndRecoil", [this, back] { tankEndRecoil(back); });
    thrust_->start();
}

void ClonePlayer::tankEndRecoil(rk::Vec2 thePos) {
    rk::AnimatedSprite* turret = part("Turret");
    thrust_->removeAll();
    thrust_->interpolate(
        turret, "offset", [turret](rk::Vec2 o) { turret->setOffset(o); }, thePos, rk::Vec2{0, 0}, 0.4);
    thrust_->start();
}

void ClonePlayer::_on_RespawnTimer_timeout() {
    if (auto* fire = dynamic_cast<rk::CanvasItem*>(findChild("fire"))) fire->hide();
    if (auto* t = dynamic_cast<rk::Timer*>(findChild("FireTimer"))) t->stop();
    deathStatus = 0;
    // The exchange empties respawnAt, so one respawn point is used only once.
    if (respawnAt) setPosition(*std::exchange(respawnAt, std::nullopt));
    show();
    if (isCart == 0) part("Legs")->show();
    if (network_ && network_->connectionType == 1 && peerId() > 0) network_->server_send_full_objects(peerId(), true);
}

void ClonePlayer::connectTimers() {
    network_ = nullptr;
    // Walks up the ancestors and takes the nearest one that has a "Network" child; with none,
    // network_ stays null and host work is skipped.
    for (rk::Node* n = parent(); n && !network_; n = n->parent()) {
        network_ = dynamic_cast<Network*>(n->findChild("Network"));
    }
    flash_ = dynamic_cast<rk::Tween*>(findChild("flashTween"));
    thrust_ = dynamic_cast<rk::Tween*>(findChild("Thrust_tween"));
    const auto on = [this](std::string_view timerName, std::function<void()> fn) {
        auto* t = dynamic_cast<rk::Timer*>(findChild(timerName));
        if (!t) {
            // Creating missing timers here means timer() later finds the same child with its
            // handler already connected.
            t = emplaceChild<rk::Timer>(timerName);
            t->setOneShot(true);
        }
        t->timeout.connect(this, timerName, std::move(fn));
    };
    on("PushTimer", [this] { isVulnerable = true; });
    on("FireTimer", [this] {
        if (auto* fire = dynamic_cast<rk::CanvasItem*>(findChild("fire"))) fire->hide();
    });
    on("flickerTimer", [this] {
        rk::AnimatedSprite* body = part("bodySprite");
        body->setVisible(!body->visible());
        timer("flickerTimer", kFlickerTime);
    });
    on("RespawnTimer", [this] { _on_RespawnTimer_timeout(); });
    on("deathTimer", [this] {
        isStunned = 0;
        if (auto* t = dynamic_cast<rk::Timer*>(findChild("flickerTimer"))) t->stop();
        // The flicker may have stopped on a hidden frame, so the body is shown again.
        part("bodySprite")->show();
    });
}

}  // namespace game
