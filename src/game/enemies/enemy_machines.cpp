// Per-kind stages of the Pelko and Vostrel bosses, the legion and police dogs, and the set-up of the children the
// machine kinds use (the vehicles and the tree ripper have files of their own).
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/machines_label.h"
#include "game/enemies/machines_links.h"
#include "game/enemies/machines_rules.h"
#include "game/level/main_game.h"
#include "game/world/bullet.h"

namespace game {
namespace machines {

// Box test with half-extents: `w` and `h` are the largest allowed offsets from `b` on each axis,
// edges included. With 600 and 350 the covered area is 1200 by 700 px.
bool within(rk::Vec2 a, rk::Vec2 b, double w, double h) {
    const rk::Vec2 d = a - b;
    return std::abs(d.x) <= w && std::abs(d.y) <= h;
}

// Steps by whole turns until the angle lies in -180 to 180. Both ends are kept as they are: 540
// becomes 180, and -190 becomes 170.
double wrap180(double a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// The instance id is made signed here so that events, `whoShot` and the other signed ids all hold
// the same form of it.
std::int64_t idOf(const rk::Node& n) { return static_cast<std::int64_t>(n.instanceId()); }

// Appends only when there is a level and its connection type is 1; otherwise the event is dropped.
// That is why the stages below call it without testing for a host first.
void hostEvent(const Enemy& e, const nlohmann::ordered_json& event) {
    MainGame* level = e.masternode();
    if (level && level->connectionType() == 1) level->network().appendEvent(event);
}

}  // namespace machines

namespace {

using namespace machines;

using Json = nlohmann::ordered_json;

// An open box (bounds strict); an empty box holds nothing.
struct Box {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // Stays false in a default-made box, so a `{}` entry in `kArenas` turns that use off; `box()`
    // sets it.
    bool any = false;
    bool holds(rk::Vec2 p) const { return any && p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1; }
};

// The main boss's arena on each of its levels: the clamp, where a spin-shoot may start, where its volleys and
// where its roaming bursts fire.
struct Arena {
    int level;
    Box clamp, start, volley, burst;
};

constexpr Box box(double x0, double x1, double y0, double y1) { return {x0, x1, y0, y1, true}; }

// The levels differ in what they allow. 18 and 19 have no burst box, so roaming bursts never fire
// there; 20 has a clamp alone, so the boss there neither spin-shoots nor fires bursts and can only
// roam and dash.
constexpr Arena kArenas[] = {
    {6, box(180, 1900, 5700, 7400), box(540, 1656, 6314, 7178), box(540, 1656, 6314, 7178), box(540, 1656, 6314, 7178)},
    {9, box(5000, 6900, 11200, 12400), box(5620, 6370, 11492, 11988), box(5000, 6900, 11200, 12400),
     box(5000, 6900, 11200, 12400)},
    {18, box(650, 2000, 610, 1750), box(660, 1900, 680, 1782), box(661, 1970, 662, 1700), {}},
    {19, box(10500, 15700, 9700, 12000), box(10500, 15700, 9700, 12000), box(10500, 15700, 9700, 12000), {}},
    {20, box(10800, 12600, 6200, 7500), {}, {}, {}},
};

// Null for a level without an entry. The callers then skip the clamp and treat each firing box as
// not holding the boss, so it moves unclamped and does not shoot.
const Arena* arenaOf(int level) {
    for (const Arena& a : kArenas) {
        if (a.level == level) return &a;
    }
    return nullptr;
}

}  // namespace


// ---------------------------------------------------------------------------------------------------------
// Set-up: the children the kinds of this file use.

void Enemy::machinesSetUp() {
    // Reuses a child that the scene already has and creates it only when missing, so a scene's own
    // settings for the player survive.
    auto sound = [&](const char* name) {
        auto* a = findChildAs<rk::AudioStreamPlayer>(name);
        return a ? a : emplaceChild<rk::AudioStreamPlayer>(name);
    };
    // Like `sound`, but the one-shot setting is forced on a found timer too, so each start gives
    // one timeout.
    auto oneShot = [&](const char* name) {
        auto* t = timer(name);
        if (!t) t = emplaceChild<rk::Timer>(name);
        t->setOneShot(true);
        return t;
    };
    auto ownSprite = [&](const char* name, const char* frames, const char* animation) {
        auto* s = emplaceChild<rk::AnimatedSprite>(name);
        s->setFrames(frames);
        s->setAnimation(animation);
        return s;
    };
    // Shared by kinds 55 and 60. It adds its area without looking for an existing one, so it must
    // run once per unit. The body signals and the two timers drive the handlers named here, and
    // `var5` and `var6` get their starting values last.
    auto takeover = [&] {
        auto* area = emplaceChild<rk::Area2D>("takeover");
        area->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{110});
        auto* label = area->emplaceChild<MachineLabel>("label");
        label->setPosition({0, -90});
        label->hide();
        takeoverLabel_ = label;
        area->bodyEntered.connect(this, "takeover", [this](rk::Node* b) { _on_Area2D_body_entered(b); });
        area->bodyExited.connect(this, "takeover", [this](rk::Node* b) { _on_takeover_body_exited(b); });
        takeoverTimer_ = oneShot("takeoverTimer");
        takeoverTimer_->timeout.connect(this, "takeover", [this] { _on_takeoverTimer_timeout(); });
        takeoverTimer2_ = oneShot("takeoverTimer2");
        takeoverTimer2_->timeout.connect(this, "takeover", [this] { _on_takeoverTimer2_timeout(); });
        var5 = 5;
        var6 = 0;
    };
    switch (enemyType) {
        case 12: audio_ = sound("audio"); break;
        case 50:
            audio_ = sound("audio");
            // The assignment inside the condition is intended: `face_` takes the face found under
            // the sprite, and one is built only if none was found. Being a child of the sprite,
            // the face turns with the body, which `vostrelFace()` has to undo.
            if (sprite_ && !(face_ = sprite_->findChildAs<rk::AnimatedSprite>("face"))) {
                face_ = sprite_->emplaceChild<rk::AnimatedSprite>("face");
                face_->setFrames("boss_vostrel_face");
                face_->setAnimation("none");
            }
            break;
        case 55: {
            audio_ = sound("audio");
            if (!(hose_ = findChildAs<rk::Node2D>("Hose"))) {
                auto* hose = emplaceChild<rk::Line2D>("Hose");
                hose->setWidth(6);
                hose->setDefaultColor({0.6, 0.8, 1, 0.8});
                hose_ = hose;
            }
            hose_->hide();
            thrust1_ = emplaceChild<rk::Tween>("Thrust_tween");
            thrust2_ = emplaceChild<rk::Tween>("Thrust_tween2");
            takeover();
            break;
        }
        case 60:
            audio_ = sound("audio");
            // The flash is created hidden only if the scene lacks it; the lookup after it then
            // finds either one, so `flash_` is set before the signal is connected.
            if (!findChild("LaserFlash")) ownSprite("LaserFlash", "tank_flash", "1")->hide();
            flash_ = findChildAs<rk::AnimatedSprite>("LaserFlash");
            flash_->animationFinished.connect(this, "flash", [this] { _on_tankFlash_animation_finished(); });
            thrust1_ = emplaceChild<rk::Tween>("Thrust_tween");
            takeover();
            break;
        case 56: {
            // The y axis points down, so "up" is -22. A shape the scene already has is left
            // untouched, position and disabled state included. New ones start disabled, and
            // `legionary()` disables all four again when an attack ends.
            const std::pair<const char*, rk::Vec2> swords[] = {
                {"sword_up", {0, -22}}, {"sword_down", {0, 22}}, {"sword_left", {-22, 0}}, {"sword_right", {22, 0}}};
            for (const auto& [name, at] : swords) {
                if (findChild(name)) continue;
                auto* s = emplaceChild<rk::CollisionShape2D>(name, rk::CircleShape{10});
                s->setPosition(at);
                s->setDisabled(true);
            }
            break;
        }
        case 59: {
            audio_ = sound("audio");
            rip_ = sound("rip");
            if (!findChild("arm")) ownSprite("arm", "ripper_arm", "right")->play();
            arm_ = findChildAs<rk::AnimatedSprite>("arm");
            // The blade's area hangs under the arm, not under the unit, so it follows the arm's
            // rotation; the shape sits 60 px out along it. It starts disabled, so it touches
            // nothing until it is switched on.
            auto* area = arm_->emplaceChild<rk::Area2D>("bullet");
            blade_ = area->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{28});
            blade_->setPosition({60, 0});
            blade_->setDisabled(true);
            area->bodyEntered.connect(this, "blade", [this](rk::Node* b) { _on_bullet_body_entered(b); });
            ctimer_ = oneShot("ctimer");
            ctimer_->timeout.connect(this, "blade", [this] { _on_ctimer_timeout(); });
            armTween_ = emplaceChild<rk::Tween>("armTween");
            break;
        }
        case 61:
            // One-shot, so this start gives a single timeout after 10 s; a further one needs the
            // timer to be started again.
            phrases_ = oneShot("Phrases");
            phrases_->timeout.connect(this, "taunt", [this] { _on_Phrases_timeout(); });
            phrases_->start(10);
            break;
        default: break;
    }
}

// A null player or an empty name is ignored, so callers can pass an optional child straight in. It
// does not look at what is playing; the voice code below tests `playing()` itself before it calls.
void Enemy::playOn(rk::AudioStreamPlayer* which, std::string_view asset) {
    if (!which || asset.empty()) return;
    which->setStream(asset);
    which->play();
}

// Reads the number after the six characters of "Enemy_": "Enemy_12" gives 12. A name with another
// start gives 0.
std::int64_t Enemy::nameNumber() const {
    return std::string_view(name()).starts_with("Enemy_") ? rk::toInt(std::string_view(name()).substr(6)) : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Pelko and the Vostrel boss.

namespace {
// A unit's voice clip by its name in `extraMem`.
std::string voiceAsset(const std::string& clip) { return "Sounds/voices/" + clip + ".ogg"; }
}  // namespace

void Enemy::pelkoVoice(double /*delta*/) {
    // Because a playing clip ends the call here, the next one is drawn as soon as the last has
    // finished, for as long as the player stays in range. Skins other than 0 and 4 stay silent.
    if (enemyType != 12 || (clientSkin != 0 && clientSkin != 4) || !audio_ || audio_->playing()) return;
    LevelPlayer* p1 = playernode();
    if (!p1) return;
    const bool bramwick = clientSkin == 4;
    if (!within(p1->position(), position(), bramwick ? 1200 : 1800, bramwick ? 700 : 1100)) return;
    const auto k = static_cast<std::size_t>(rk::roundDraw(random(), 1, bramwick ? 8 : 7));
    // The size test guards a unit whose `extraMem` holds fewer clips than the draw can reach; such
    // a draw is silent and the next call draws again.
    if (k < extraMem.size()) playOn(audio_, voiceAsset(extraMem[k]));
}

// The image goes under the portal and not under the boss, so it stays where it was left when the
// boss moves on. If the instance is not a `Node2D`, the owning pointer frees it on return.
void Enemy::vostrelAfterimage() {
    rk::Node2D* portalNode = portal();
    if (!portalNode) return;
    std::unique_ptr<rk::Node> image = master_->library().get("VostrelBlack").instance();
    if (auto* n = dynamic_cast<rk::Node2D*>(image.get())) {
        n->setPosition(position());
        portalNode->addChildDeferred(std::move(image));
    }
}

void Enemy::vostrelFace(double delta) {
    // The body spins; its face stays upright unless it is angry.
    if (bannerHolder1Z == 0) bannerHolder1Z = 100;
    if (!sprite_) return;
    sprite_->setRotationDegrees(sprite_->rotationDegrees() + bannerHolder1Z * delta);
    // The face inherits the body's rotation, so the negative of it cancels out: body at 30, face
    // at -30, drawn at 0. While angry the face keeps its last local angle and so spins along with
    // the body.
    if (face_ && face_->animation() != "angry") face_->setRotationDegrees(-sprite_->rotationDegrees());
}

// A state machine on `bannerHolder2Z`: 0 not started, 1 roaming, 2 spin-shooting. `bannerOffsetY2`
// is the phase clock. `bannerOffsetX2` has two meanings: the length of the spell while roaming,
// the time since the last volley while spin-shooting. `bannerOffsetY1` is the circling side, 0 or
// 1. Each switch of state must reset all the fields the next state reads.
void Enemy::vostrelBoss(double delta) {
    if (enemyType != 50) return;
    MachineLinks& links = machines();
    rk::RandomSource& rnd = random();
    const Arena* arena = arenaOf(level());
    rk::AnimatedSprite* face = face_;
    // The boss moves only as this stage says (no generic chase).
    direction = {};
    // Frames are chosen, never animated.
    animation_playing = false;
    if (sprite_ && sprite_->playing()) sprite_->stop();
    if (face && face->playing()) face->stop();
    // The arena.
    if (arena) {
        // The clamp runs before the firing tests, so those judge the corrected position. On level
        // 6 an x of 2000 is pulled back to 1900.
        rk::Vec2 p = position();
        p.x = std::clamp(p.x, arena->clamp.x0, arena->clamp.x1);
        p.y = std::clamp(p.y, arena->clamp.y0, arena->clamp.y1);
        if (p != position()) setPosition(p);
    }
    // Voice.
    LevelPlayer* p1 = playernode();
    if (p1 && audio_ && !audio_->playing() && within(p1->position(), position(), 1200, 700)) {
        const auto k = static_cast<std::size_t>(rk::roundDraw(rnd, 1, 12));
        if (k < extraMem.size()) playOn(audio_, voiceAsset(extraMem[k]));
    }
    // Start.
    if (bannerHolder2Z == 0) {
        bannerHolder2Z = 1;
        bannerOffsetY2 = 0;
        bannerOffsetX2 = rk::randReal(rnd, 3, 6);
        bannerOffsetY1 = static_cast<double>(rk::roundDraw(rnd, 0, 1));
        links.vostrelSmile(*this);
    }
    // The phase clock and the spin.
    bannerOffsetY2 += delta;
    vostrelFace(delta);
    // Spin-shooting: the clock runs at double speed; 1 s of paired volleys sweeping in, then 1 s of spin.
    if (bannerHolder2Z == 2) {
        // This is the second addition of `delta` in the call, which gives the double speed: the
        // clock goes from -2 to 2 in about 2 s. `bannerOffsetX2` gets one addition, so the volley
        // gap of 0.05 is in real seconds.
        bannerOffsetY2 += delta;
        bannerOffsetX2 += delta;
        if (bannerOffsetX2 > 0.05 && bannerOffsetY2 < 0) {
            bannerOffsetX2 = 0;
            if (arena && arena->volley.holds(position())) {
                // The angle shrinks with the clock: 45 degrees at -2, 22.5 at -1, close to 0 at
                // the end. The two shots at `a` and `-a` therefore close in on each other like
                // scissors.
                const double a = -22.5 * bannerOffsetY2;
                links.vostrelShoot(*this, a);
                links.vostrelShoot(*this, -a);
            }
        }
        if (bannerOffsetY2 >= 2) {
            // Back to roaming with the clock at 0, which skips the dash part of `vostrelRoam()`,
            // where the clock is negative. Roaming runs in this same call, since its test comes
            // next.
            bannerHolder2Z = 1;
            bannerOffsetY2 = 0;
            bannerOffsetX2 = rk::randReal(rnd, 3, 9);
            bannerOffsetY1 = static_cast<double>(rk::roundDraw(rnd, 0, 1));
        }
    }
    // Roaming.
    if (bannerHolder2Z == 1) vostrelRoam(delta);
}

void Enemy::vostrelRoam(double delta) {
    MachineLinks& links = machines();
    rk::RandomSource& rnd = random();
    const Arena* arena = arenaOf(level());
    rk::AnimatedSprite* face = face_;
    auto faceIs = [&](std::string_view a) { return face && face->animation() == a; };
    // Zero without a target, so the pushes along this vector vanish and no direction is divided by
    // a missing distance.
    const rk::Vec2 toTarget = target() ? (targetPosition() - position()).normalized() : rk::Vec2{};
    // The end of a spell: a spin-shoot (inside the start box, one time in two) or a dash.
    if (bannerOffsetY2 > bannerOffsetX2) {
        // Outside the start box, or on a level without one, the spell always ends in a dash. The
        // spin-shoot's clock starts at -2 and its volley timer at 0; the return keeps the rest of
        // the roaming code from reading these changed values.
        if (rk::randChance(rnd, 0.5) && arena && arena->start.holds(position())) {
            bannerHolder2Z = 2;
            bannerOffsetX2 = 0;
            bannerOffsetY2 = -2;
            return;
        }
        // The dash uses the negative part of the clock: shaking from -3 to -1.95, charge to -1.3,
        // back-off to 0. Circling then fills 0 up to the new `bannerOffsetX2`, so a spell of 5
        // means 3 s of dash and 5 s of circling.
        bannerOffsetY2 = -3;
        hostEvent(*this, Json{{"a", "tr"}, {"w", 0}});
        bannerOffsetY1 = static_cast<double>(rk::roundDraw(rnd, 0, 1));
        enemyDroneMovedir = toTarget * enemySpeed;
        bannerOffsetX2 = rk::randReal(rnd, 3, 9);
    }
    const double clock = bannerOffsetY2;
    if (clock < 0) {
        // A dash: shaking, the charge, the back-off.
        if (clock <= -1.95) {
            direction = {};
            if (sprite_) sprite_->setOffset({rk::randReal(rnd, -15, 15), rk::randReal(rnd, -15, 15)});
        } else if (clock <= -1.3) {
            if (rk::randReal(rnd, 0, 10) < 2) vostrelAfterimage();
            // The face serves as the flag of a charge that has begun: until it reads "angry" this
            // block runs, taking fresh aim, and afterwards the aim is frozen so the player can
            // step aside. The sprite's shaking offset is cleared here too. Changing the face's
            // animation names would break this.
            if (!faceIs("angry")) {
                vostrelAfterimage();
                enemyDroneMovedir = toTarget * enemySpeed;
                links.vostrelAngry(*this);
                if (LevelPlayer* p1 = playernode()) links.startZap(*p1);
                if (sprite_) sprite_->setOffset({});
            }
            // About 0.65 s at 2.5 times the speed, then 1.3 s back at half speed. With
            // `enemySpeed` 100 that is roughly 162 px forward and 65 px back, so the boss ends up
            // nearer than it began.
            direction = enemyDroneMovedir * 2.5;
        } else {
            direction = enemyDroneMovedir * -0.5;
            // A "hurt" face is left alone so that the back-off does not wipe out the reaction to a
            // hit.
            if (!faceIs("smile") && !faceIs("hurt")) links.vostrelSmile(*this);
        }
        return;
    }
    // Circling at a distance, with bursts and afterimages.
    if (distanceToPlayer > 260000) {
        direction = toTarget * enemySpeed;
    } else if (distanceToPlayer < 130000) {
        direction = toTarget * -enemySpeed;
    }
    // A chance of 1.5 percent per call, not per second, to change the circling side. The same draw
    // decides on bursts: about 4 in 10 changes start one, and the others set 0, which ends a burst
    // still running.
    if (rk::randReal(rnd, 0, 200) < 3) {
        bannerOffsetY1 = bannerOffsetY1 == 0 ? 1 : 0;
        enemyDroneStatus = rk::randReal(rnd, 0, 10) <= 4 ? 0.01 : 0;
    }
    if (enemyDroneStatus != 0) {
        enemyDroneStatus += delta;
        if (enemyDroneStatus > 0.05) {
            // Put back to a small non-zero value because 0 means "no burst". A burst thus goes on
            // at roughly one shot per 0.05 s until a later side change stops it; outside the burst
            // box the timer runs on without firing.
            enemyDroneStatus = 0.001;
            if (arena && arena->burst.holds(position())) links.vostrelShoot(*this, 0);
        }
    }
    enemyCameraStatus += delta;
    if (enemyCameraStatus > 0.18) {
        vostrelAfterimage();
        enemyCameraStatus = 0;
    }
    const double side = bannerOffsetY1 == 0 ? 90 : -90;
    // Turns the line to the target by a quarter and adds twice the speed, so circling outweighs
    // the approach or retreat set above: 2 sideways against 1 along the line.
    direction += rk::fromAngleDegrees(rk::angleDegrees(toTarget) + side) * (2 * enemySpeed);
}

// ---------------------------------------------------------------------------------------------------------
// The legion.

namespace {
// The four-way look of the legion: "_down", "_up", or "_right" drawn mirrored or not.
void legionSuffix(double deg, std::string& suffix, bool& mirrored) {
    // Expects degrees in -180 to 180 with y pointing down, so 90 is down. Plain "_right" is used
    // for leftward angles such as 170, and the mirrored one for rightward angles such as 0; the
    // flip follows the artwork, not the name.
    mirrored = false;
    if (deg >= 45 && deg <= 135) {
        suffix = "_down";
    } else if (deg >= 135 || deg < -135) {
        suffix = "_right";
    } else if (deg >= -135 && deg <= -45) {
        suffix = "_up";
    } else {
        suffix = "_right";
        mirrored = true;
    }
}

// Turns "walking_down_idle" into "stabbing_down", keeping the direction. A name with neither part
// comes back unchanged.
std::string stabbingName(std::string name) {
    if (const std::size_t at = name.find("_idle"); at != std::string::npos) name.erase(at, 5);
    if (const std::size_t at = name.find("walking"); at != std::string::npos) name.replace(at, 7, "stabbing");
    return name;
}
}  // namespace

void Enemy::legionMusic(double /*delta*/) {
    if (enemyType != 56 && enemyType != 57) return;
    LevelPlayer* p1 = playernode();
    if (!p1 || !within(p1->position(), position(), 600, 350)) return;
    // The march player is asked for by player, and many legion units make this call, so the
    // `playing()` test is what keeps each of them from restarting the tune.
    rk::AudioStreamPlayer* march = machines().marchPlayer(*p1);
    if (march && !march->playing()) march->play();
}

// `enemyDroneStatus` holds the plan: 0 none, 1 strafing, 2 throwing. `enemyCameraStatus` is the
// step within it, `bannerOffsetX1` the step's clock and `bannerOffsetX2` its length. A new plan
// needs a visible target, but one already running goes on if the target hides.
void Enemy::lanceLeader(double delta) {
    if (enemyType != 57) return;
    rk::RandomSource& rnd = random();
    const bool hidden = targetHidden();
    const rk::Vec2 toTarget = target() ? (targetPosition() - position()).normalized() : rk::Vec2{};
    // A new plan.
    if (enemyDroneStatus == 0 && !hidden && target()) {
        bannerOffsetX1 = 0;
        // About 7 in 10 plans are throws. A throw starts at step -1 so that the aim can be told
        // from steps 0 and 1, which strafing also uses.
        if (rk::randReal(rnd, 0, 10) < 7) {
            enemyDroneStatus = 2;
            bannerOffsetX2 = 0.5;
            enemyCameraStatus = -1;
        } else {
            enemyDroneStatus = 1;
            enemyCameraStatus = rk::randChance(rnd, 0.5) ? 0 : 1;
            bannerOffsetX2 = rk::randReal(rnd, 0.5, 2);
        }
    }
    if (movementMode == 57 && enemyDroneStatus == 2) {
        // Aim, pose, throw.
        direction = {};
        facing = toTarget;
        bannerOffsetX1 += delta;
        if (bannerOffsetX1 > bannerOffsetX2) {
            // Three steps of 0.5, 0.5 and 2 s, about 3 s in all: aiming, a hold with the angle
            // fixed, and the "stabbing" pose. The last branch clears the plan, so the next call
            // can draw a new one.
            if (enemyCameraStatus == -1) {
                enemyCameraStatus = 0;
                bannerOffsetX1 = 0;
                bannerOffsetX2 = 0.5;
                // The angle is fixed here, before the pose, and `throwLance()` reads it from this
                // field, so the target can move out of the line. An aim of 37.9 with a spread of
                // 4.3 gives 42.
                bannerHolder2Z = std::trunc(deg + rk::randReal(rnd, -8, 8));
                hostEvent(*this, Json{{"a", "la"}, {"t", 1}, {"i", idOf(*this)}, {"r", bannerHolder2Z}});
            } else if (enemyCameraStatus == 0) {
                bannerOffsetX1 = 0;
                bannerOffsetX2 = 2;
                enemyCameraStatus = 1;
            } else {
                bannerOffsetX1 = 0;
                bannerOffsetX2 = 0;
                enemyDroneStatus = 0;
                enemyCameraStatus = 0;
            }
        }
    } else if (movementMode == 57 && enemyDroneStatus == 1) {
        // Strafing steps.
        bannerOffsetX1 += delta;
        facing = toTarget;
        if (bannerOffsetX1 > bannerOffsetX2) {
            bannerOffsetX1 = 0;
            bannerOffsetX2 = rk::randReal(rnd, 0.5, 2);
            // Steps 1 and 2 strafe to either side, 3 only keeps the distance, and 4 ends the plan.
            enemyCameraStatus = static_cast<double>(rk::roundDraw(rnd, 1, 4));
            if (enemyCameraStatus == 4) enemyDroneStatus = 0;
        }
        direction = {};
        // Squared pixels again: nearer than about 175 px it retreats, farther than about 246 px it
        // advances, and in between only the strafing moves it.
        if (distanceToPlayer < 30600) {
            direction = toTarget * -enemySpeed;
        } else if (distanceToPlayer > 60400) {
            direction = toTarget * enemySpeed;
        }
        if (enemyCameraStatus == 1 || enemyCameraStatus == 2) {
            const double side = enemyCameraStatus == 1 ? 90 : -90;
            direction += rk::fromAngleDegrees(rk::angleDegrees(toTarget) + side) * (enemySpeed / 2);
        }
    }
    // Done after the plan blocks, so a unit that has just left mode 1 begins to act on its plan
    // with the next call.
    if (movementMode == 1) movementMode = 57;
    // The look.
    facing = target() ? targetPosition() - position() : facing;
    if (facing != rk::Vec2{}) deg = rk::angleDegrees(facing);
    if (!sprite_) return;
    std::string suffix;
    bool mirrored = false;
    legionSuffix(deg, suffix, mirrored);
    if (hidden) suffix = "_down", mirrored = false;
    std::string name = (enemyDroneStatus == 2 && enemyCameraStatus == 1 ? "stabbing" : "walking") + suffix;
    // A unit that stands still gets the idle picture, unless it holds the stabbing pose, for which
    // neither branch touches `animation_playing`.
    if (direction == rk::Vec2{} && !std::string_view(name).starts_with("stab")) {
        name += "_idle";
        animation_playing = false;
    } else if (direction != rk::Vec2{}) {
        animation_playing = true;
    }
    // Set only on a change of name, so a running animation is not set anew each call.
    if (name != sprite_->animation()) {
        sprite_->setAnimation(name);
        sprite_->setFlipH(mirrored);
    }
}

void Enemy::throwLance() {
    rk::Node2D* portalNode = portal();
    if (!portalNode || !master_) return;
    std::unique_ptr<Bullet> lance = master_->library().get("Bullet").instanceAs<Bullet>();
    if (!lance) return;
    // Everything follows from the one stored angle. For 42 degrees `u` is about (0.74, 0.67), so
    // the velocity is about (372, 335) and the start lies about (37, 33) px from the unit, ahead
    // of its own body.
    const rk::Vec2 u = rk::fromAngleDegrees(bannerHolder2Z);
    lance->whatType = Bullet::kLance;
    lance->theDirection = u * 500;
    lance->whoShot = idOf(*this);
    lance->setRotationDegrees(bannerHolder2Z);
    if (rk::Sprite* picture = lance->stillPicture()) {
        picture->setTexture("Graphics/lance.png");
        picture->setScale({1, 0.5});
    }
    lance->setPosition(position() + u * 50);
    portalNode->addChild(std::move(lance));
}

// `enemyDroneStatus` is the role, 1 to 4; role 2 attacks on its own. `enemyCameraStatus` is the
// stage: 0 formation, 1 stabbing on the spot, 2 lone charge, 7 stabbing on the legion's order, 8
// charge on that order. This method enters 1 and 7 and leaves 2, 7 and 8 for 0; the steps from 1
// to 2 and from 7 to 8 are not taken here.
void Enemy::legionary(double delta) {
    if (enemyType != 56) return;
    rk::RandomSource& rnd = random();
    const bool hidden = targetHidden();
    const rk::Vec2 toTarget = target() ? (targetPosition() - position()).normalized() : rk::Vec2{};
    // Needed on each return to formation, or the blades would go on hitting while the soldier
    // merely walks.
    auto swordsOff = [&] {
        for (const char* s : {"sword_up", "sword_down", "sword_left", "sword_right"}) {
            if (auto* shape = findChildAs<rk::CollisionShape2D>(s)) shape->setDisabled(true);
        }
    };
    auto send = [&](int t) {
        hostEvent(*this, Json{{"a", "la"}, {"t", t}, {"i", idOf(*this)}, {"l", rk::angleDegrees(toTarget)}});
    };
    auto startStab = [&](double speedScale) {
        if (!sprite_) return;
        // Stop, name, frame 0, then play: the order makes the stab run from its first frame, even
        // if the sprite already showed a stabbing animation.
        sprite_->stop();
        sprite_->setAnimation(stabbingName(sprite_->animation()));
        sprite_->setFrame(0);
        sprite_->setSpeedScale(speedScale);
        sprite_->play();
    };
    // The role, drawn once.
    if (enemyDroneStatus == 0) {
        bannerOffsetX1 = 0;
        bannerOffsetX2 = rk::randReal(rnd, 7, 10);
        enemyDroneStatus = static_cast<double>(rk::roundDraw(rnd, 1, 4));
        enemyCameraStatus = 0;
    }
    if (movementMode == 1) movementMode = 56;
    // Formation, stabs and the charge.
    if (movementMode == 56) {
        const bool free = isStunned == 0;
        // The order `legionMode` 2 overrides a lone attack in stage 1 or 2 as well. Stages 7 and 8
        // are excluded so that the stab is not restarted on each call while the order stands.
        if (free && !hidden && target() && enemyCameraStatus != 7 && enemyCameraStatus != 8 &&
            master_->legionMode == 2) {
            enemyCameraStatus = 7;
            send(2);
            animation_playing = true;
            startStab(1.5);
            if (onScreen(position())) playSound("legion_stab" + std::to_string(rk::roundDraw(rnd, 1, 9)));
        }
        if ((enemyCameraStatus == 7 || enemyCameraStatus == 8) && free) {
            if (enemyCameraStatus == 8) {
                direction = toTarget * (2 * enemySpeed);
                facing = toTarget;
            } else {
                direction = {};
                facing = toTarget;
            }
            // The ordered attack has no clock of its own; it lasts until the shared mode falls to
            // 0, which releases every soldier in stage 7 or 8 as its turn comes.
            if (master_->legionMode == 0) {
                enemyCameraStatus = 0;
                swordsOff();
                send(3);
            }
        }
        if (enemyCameraStatus == 0 && free) {
            if (enemyDroneStatus == 2) {
                bannerOffsetX1 += delta;
                // A hidden target keeps throwing the clock back to 0, so the full wait of 7 to 10
                // s starts over once it is seen again.
                if (bannerOffsetX1 > 0.3 && hidden) bannerOffsetX1 = 0;
                // `glowStatus` makes this happen once per wait; without it the event would be sent
                // on every call from 0.3 s on.
                if (bannerOffsetX1 > 0.3 && glowStatus == 0) {
                    glowStatus = 1;
                    send(2);
                }
                if (bannerOffsetX1 > bannerOffsetX2) {
                    bannerOffsetX1 = 0;
                    glowStatus = 0;
                    bannerOffsetX2 = rk::randReal(rnd, 7, 10);
                    // Within about 300 px. If the target is farther off, the wait has still been
                    // redrawn, so the soldier tries again after another 7 to 10 s.
                    if (target() && distanceToPlayer < 90000) {
                        enemyDroneMovedir = targetPosition() - position();
                        // The time to reach the target at normal speed, though stage 2 runs at
                        // double speed. At 200 px and speed 100 it charges 2 s at 200 px/s, 400 px
                        // in all, and so passes through the target's old place. A speed of 0 gives
                        // no running time instead of a division by zero.
                        bannerOffsetY1 = enemySpeed > 0 ? enemyDroneMovedir.length() / enemySpeed : 0;
                        startStab(1);
                        enemyCameraStatus = 1;
                        bannerOffsetY2 = 0;
                    }
                }
            }
            legionaryRing();
        }
        if (enemyCameraStatus == 1) {
            direction = {};
            facing = hidden || !target() ? rk::Vec2{0, 1} : toTarget;
        }
        if (enemyCameraStatus == 2) {
            bannerOffsetY2 += delta;
            if (bannerOffsetY2 > bannerOffsetY1) {
                enemyCameraStatus = 0;
                swordsOff();
                send(3);
            }
            direction = enemyDroneMovedir.normalized() * (2 * enemySpeed);
            facing = direction;
        }
    }
    if (movementMode == 3 || movementMode == 4) facing = direction;
    // The look.
    if (facing != rk::Vec2{}) deg = rk::angleDegrees(facing);
    // A stunned soldier keeps the picture it has; its angle is still updated above.
    if (!sprite_ || isStunned != 0) return;
    std::string suffix;
    bool mirrored = false;
    legionSuffix(deg, suffix, mirrored);
    const int s = static_cast<int>(enemyCameraStatus);
    const char* prefix = s == 2 || s == 8 ? "stabrun" : s == 1 || s == 7 ? "stabbing" : "walking";
    const std::string name = prefix + suffix;
    if (name != sprite_->animation()) {
        sprite_->setAnimation(name);
        sprite_->setFlipH(mirrored);
    }
}

void Enemy::legionaryRing() {
    constexpr double B = 25;
    // Role 2 stands 60 px nearer than the others. With `B` at 25 and a distance of 200, a soldier
    // rests between 175 and 225 px, and role 2 between 115 and 165; the band stops it from
    // trembling around one exact line.
    const double D = master_->legionDistance - (enemyDroneStatus == 2 ? 60 : 0);
    const bool hidden = targetHidden() || !target();
    const rk::Vec2 d = target() ? targetPosition() - position() : rk::Vec2{};
    rk::Vec2 v;
    // `across` is the offset at right angles to the approach, and `vertical` says the approach is
    // along y, so the drift goes into x. Up to 62.5 px either way it adds nothing, which lets the
    // soldiers spread out instead of forming a single file.
    auto sideways = [&](double across, rk::Vec2& out, bool vertical) {
        // Drifts across the approach line toward the target's row or column.
        double& c = vertical ? out.x : out.y;
        if (across > 62.5) c = 0.25;
        if (across < -62.5) c = -0.25;
    };
    auto south = [&] {
        sideways(d.x, v, true);
        if (d.y < D - B) v.y = -0.1;
        if (d.y > D + B) v.y = 1;
    };
    auto north = [&](double band) {
        sideways(d.x, v, true);
        if (-d.y > D + band) v.y = -1;
        if (-d.y < D - band) v.y = 0.1;
    };
    if (d.x > 0 && !hidden) {
        if (std::abs(d.x) > std::abs(d.y)) {
            sideways(d.y, v, false);
            if (d.x < D - B) v.x = -0.1;
            if (d.x > D + B) v.x = 1;
        } else if (d.y > 0) {
            south();
        } else {
            north(B);
        }
    } else {
        if (std::abs(d.x) > std::abs(d.y)) {
            sideways(d.y, v, false);
            if (-d.x > D + B) v.x = -1;
            if (-d.x < D - B) v.x = 0.1;
        } else if (d.y > 0) {
            south();
        } else {
            north(40);
        }
    }
    // The weights set the heading, not the pace, because the sum is normalised. With `D` 200 and
    // the target at (300, 100), `v` is (1, 0.25), mostly forward. A lone -0.1 still means backing
    // off at full speed.
    direction = v == rk::Vec2{} ? rk::Vec2{} : v.normalized() * enemySpeed;
    facing = d;
    // Overrides the result above: with no visible target the soldier stands and looks down, toward
    // the viewer.
    if (hidden) {
        direction = {};
        facing = {0, 1};
    }
}

// ---------------------------------------------------------------------------------------------------------
// The police dog.

void Enemy::dogLatched(double delta) {
    Node2D* t = target();
    LevelPlayer* player = targetPlayer();
    Enemy* unit = targetUnit();
    bool letGo = !t;
    if (t) {
        // `enemyDroneMovedir` here holds the offset from dog to target taken at the catch, so the
        // dog hangs at the same spot on a moving target.
        setPosition(t->position() - enemyDroneMovedir);
        bannerHolder1Z += delta;
        if (player) {
            letGo = player->isHidden == 1 || player->isDead != 0;
        } else if (unit) {
            letGo = unit->isHidden == 1 || unit->deathStatus != 0;
        } else {
            letGo = targetHidden() || !targetAlive();
        }
    }
    // A missing target always ends here, so `t` can be used freely below. State 0 makes
    // `policeDog()` start over in state 1 on its next call.
    if (letGo) {
        enemyDroneStatus = 0;
        bannerHolder1Z = 0;
        hostEvent(*this, Json{{"a", "dx"}, {"i", idOf(*this)}, {"t", 6}});
        return;
    }
    // The time between bites, 0.3 to 0.6 s, is drawn once per catch, so one hold keeps one rhythm.
    if (bannerHolder1Z <= bannerHolder2Z) return;
    bannerHolder1Z = 0;
    EnemyLinks& links = this->links();
    const rk::Vec2 fromDog = (t->position() - position()).normalized();
    // True when the victim looks away from the dog, leaving its back open. With the dog on the
    // left, `fromDog` is (1, 0): facing 0 gives 1 and the bite lands; facing 180 gives -1 and a
    // shield stops it.
    auto away = [&](double facingDeg) { return rk::fromAngleDegrees(facingDeg).dot(fromDog) > 0; };
    if (player && (player->name() == "Player" || player->name() == "Player2")) {
        const bool shielded = player->weaponEquipped == 5 || player->weaponEquipped == 6;
        if (!shielded || away(links.gunRotation(*player))) links.gotHit(*player, "punch", this);
    } else if (unit && (unit->enemyType == -2 || unit->enemyType == 5 || unit->enemyType == 56)) {
        if (away(unit->deg)) unit->gotShot("punch", (t->position() - position()) * 5, enemyType);
    } else if (dynamic_cast<const AvatarFields*>(t)) {
        // A remote player's avatar shields as its player does.
        const auto* facts = dynamic_cast<const ShotFacts*>(t);
        const bool shielded = facts && carriesHandShield(facts->shotWeapon());
        auto* s = dynamic_cast<Shootable*>(t);
        // `facts` is read only when `shielded` is true, which requires it to be non-null; keep the
        // order of these tests.
        if (s && (!shielded || away(facts->shotFacing()))) s->gotShot("punch", (t->position() - position()) * 5, enemyType);
    } else if (auto* s = dynamic_cast<Shootable*>(t)) {
        s->gotShot("punch", (t->position() - position()) * 5, enemyType);
    }
    // Plays for each bite attempt, including one that a shield stopped.
    if (onScreen(position())) playSound("copdog_attack");
}

// `enemyDroneStatus` is the state: 1 stalking, 9 trembling before the leap, 2 charging, 4 latched
// on, 3 resting, 0 start over. `bannerHolder1Z` is the clock of whichever state is active, so most
// changes of state set it back to 0. A stunned dog does nothing at all here.
void Enemy::policeDog(double delta) {
    if (enemyType != 58 || isStunned != 0) return;
    rk::RandomSource& rnd = random();
    const bool hidden = targetHidden();
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = playernode2();
    // Barks near the players.
    auto bark = [&](LevelPlayer* p) {
        // Roughly 2 percent per call while in range, so barks come at random moments instead of in
        // a beat.
        if (p && within(p->position(), position(), 600, 350) && rk::randReal(rnd, 0, 90) < 2) {
            playSound(rk::randChance(rnd, 0.5) ? "copdog_wake1" : "copdog_wake2");
        }
    };
    bark(p1);
    if (!hidden && p2 && connectionType() == 0) bark(p2);
    if (enemyDroneStatus == 0) {
        bannerHolder1Z = 0;
        enemyDroneStatus = 1;
        enemyCameraStatus = 0;
    }
    if (movementMode == 1) movementMode = 58;
    if (movementMode == 58) {
        const rk::Vec2 to = targetPosition() - position();
        const rk::Vec2 toTarget = to.normalized();
        const double d = distanceToPlayer;
        auto send = [&](int t) { hostEvent(*this, Json{{"a", "dx"}, {"i", idOf(*this)}, {"t", t}}); };
        // Latched.
        if (enemyDroneStatus == 4) dogLatched(delta);
        // Read after `dogLatched()`, so a dog that has just let go shows 0 and matches no branch
        // in this call. Changes made below count from the next call on.
        const int state = static_cast<int>(enemyDroneStatus);
        if (state == 2) {
            if (hidden) {
                enemyDroneStatus = 3;
                bannerHolder1Z = 0;
            } else {
                // Aimed anew on each call at five times the speed. The charge ends in a catch
                // within about 55 px (3000 is squared), in a rest after 2 s, or at once if the
                // target hides.
                direction = toTarget * (5 * enemySpeed);
                bannerHolder1Z += delta;
                if (d < 3000 && target()) {
                    enemyDroneStatus = 4;
                    // The plain offset, not a unit vector, because `dogLatched()` uses it to hold
                    // the dog in place.
                    enemyDroneMovedir = to;
                    bannerHolder1Z = 0;
                    hostEvent(*this, Json{{"a", "dx"}, {"i", idOf(*this)}, {"t", 3}, {"w", idOf(*target())}});
                    bannerHolder2Z = rk::randReal(rnd, 0.3, 0.6);
                } else if (bannerHolder1Z > 2) {
                    enemyDroneStatus = 3;
                    bannerHolder1Z = 0;
                    send(4);
                }
            }
        } else if (state == 3) {
            direction = {};
            bannerHolder1Z += delta;
            // The rest lasts 2 s; with the target still hidden it begins another 2 s.
            if (bannerHolder1Z > 2) {
                bannerHolder1Z = 0;
                if (!hidden) enemyDroneStatus = 1;
            }
        } else if (state == 9) {
            direction = {};
            if (sprite_) sprite_->setOffset({rk::randReal(rnd, -6, 6), rk::randReal(rnd, -6, 6)});
            if (d < 3000 || d > 70000 || std::abs(to.y) > 100) enemyDroneStatus = 1;
            bannerHolder1Z += delta;
            if (bannerHolder1Z > 1.5) {
                bannerHolder1Z = 0;
                enemyDroneStatus = 2;
                if (sprite_) sprite_->setOffset({});
                if (onScreen(position())) playSound("copdog_attack");
            }
        } else if (state == 1) {
            // Beyond about 264 px it approaches. From there down to about 158 px it lines up with
            // the target's row, and only 1 s without a correction starts the leap; each correcting
            // step sets the clock to 0.
            if (d > 70000) {
                direction = toTarget * enemySpeed;
                bannerHolder1Z = 0;
            } else if (d >= 25000) {
                direction = {};
                if (to.y > 100) {
                    // Away from the target and toward its row at once, so lining up does not bring
                    // the dog too near. For a target at (160, 120) the heading is about (-0.89,
                    // 0.45).
                    direction = (-toTarget + rk::Vec2{0, 1}).normalized() * enemySpeed;
                    bannerHolder1Z = 0;
                } else if (to.y < -100) {
                    direction = (-toTarget + rk::Vec2{0, -1}).normalized() * enemySpeed;
                    bannerHolder1Z = 0;
                }
                bannerHolder1Z += delta;
                if (bannerHolder1Z >= 1) {
                    enemyDroneStatus = 9;
                    send(1);
                    bannerHolder1Z = 0;
                    enemyDroneMovedir = toTarget;
                    if (onScreen(position())) playSound("copdog_attack");
                }
            } else if (d > 6000) {
                // Between about 77 and 158 px it backs off to win room for a leap; nearer than
                // that it presses on toward the target.
                bannerHolder1Z = 0;
                direction = toTarget * -enemySpeed;
            } else {
                direction = toTarget * enemySpeed;
            }
        }
    }
    // Facing.
    facing = movementMode == 58 ? targetPosition() - position() : direction;
    if (facing != rk::Vec2{}) deg = rk::angleDegrees(facing);
    // The look.
    if (!sprite_) return;
    // As with the legion, the "_right" picture is flipped for rightward angles: 0 is mirrored, 170
    // is not.
    const bool mirrored = !(deg >= 90 || deg < -90);
    const int state = static_cast<int>(enemyDroneStatus);
    std::string name = std::string(state == 2 || state == 4 ? "attack" : "walking") + "_right";
    if (enemyActivity == 1) name = "attack_right";
    // Left and right share one animation name, so the flip has to be compared as well, or a turn
    // would go unnoticed.
    if (name != sprite_->animation() || mirrored != sprite_->flipH()) {
        sprite_->setAnimation(name);
        sprite_->setFlipH(mirrored);
    }
}

}  // namespace game
