// Per-kind stages of the Pelko and Vostrel bosses, the legion, police dogs, riot trucks, bike cops, tanks and the
// tree ripper.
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
#include "game/loader/loaded_objects.h"
#include "game/player/contact_reads.h"
#include "game/world/bullet.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

bool within(rk::Vec2 a, rk::Vec2 b, double w, double h) {
    const rk::Vec2 d = a - b;
    return std::abs(d.x) <= w && std::abs(d.y) <= h;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

double wrap180(double a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

std::int64_t idOf(const rk::Node& n) { return static_cast<std::int64_t>(n.instanceId()); }

void hostEvent(const Enemy& e, const Json& event) {
    MainGame* level = e.masternode();
    if (level && level->connectionType() == 1) level->network().appendEvent(event);
}

// An open box (bounds strict); an empty box holds nothing.
struct Box {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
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

constexpr Arena kArenas[] = {
    {6, box(180, 1900, 5700, 7400), box(540, 1656, 6314, 7178), box(540, 1656, 6314, 7178), box(540, 1656, 6314, 7178)},
    {9, box(5000, 6900, 11200, 12400), box(5620, 6370, 11492, 11988), box(5000, 6900, 11200, 12400),
     box(5000, 6900, 11200, 12400)},
    {18, box(650, 2000, 610, 1750), box(660, 1900, 680, 1782), box(661, 1970, 662, 1700), {}},
    {19, box(10500, 15700, 9700, 12000), box(10500, 15700, 9700, 12000), box(10500, 15700, 9700, 12000), {}},
    {20, box(10800, 12600, 6200, 7500), {}, {}, {}},
};

const Arena* arenaOf(int level) {
    for (const Arena& a : kArenas) {
        if (a.level == level) return &a;
    }
    return nullptr;
}

// The riot truck's water-puff nozzle and the tank's muzzle by body or turret frame "1" to "16".
constexpr rk::Vec2 kNozzle[16] = {{0, -107}, {-7, -98}, {10, -108}, {21, -112}, {44, -90},  {38, -103},
                                  {6, -99},  {12, -90}, {0, -98},   {1, -97},   {-30, -90}, {-60, -77},
                                  {-39, -86}, {-65, -90}, {-20, -95}, {-37, -98}};
constexpr rk::Vec2 kMuzzle[16] = {{-3, -82},  {21, -81},  {70, -74},   {126, -29}, {126, -11}, {105, 25},
                                  {65, -59},  {47, 62},   {-4, 54},    {-48, 61},  {-64, 40},  {-110, 26},
                                  {-129, -14}, {-130, -28}, {-73, 23}, {-20, -84}};

rk::Vec2 byFrame(const rk::Vec2 (&table)[16], const rk::AnimatedSprite* s) {
    const std::int64_t n = s ? rk::toInt(s->animation()) : 0;
    return n >= 1 && n <= 16 ? table[n - 1] : rk::Vec2{};
}

// The dark boss's taunts.
constexpr const char* kTaunts[11] = {
    "Taxes are theft.\nTheft is a business model.\nI am a business.",
    "Your rent is going up.\nCall it the freedom\nsurcharge.",
    "Healthcare is a privilege.\nSo is breathing.\nPremium tier only.",
    "I didn't lose the vote.\nThe voters lost\nmy trust.",
    "Trickle down is real.\nI trickle.\nYou are down.",
    "Unions? I prefer\nthe loneliness of\nat-will employment.",
    "I donated to both\nparties. Democracy\nis my subscription.",
    "The climate is fine.\nMy bunker has\nexcellent air.",
    "Free speech means\nI buy the\nmegaphone.",
    "Thoughts and prayers\nare fully\ntax-deductible.",
    "Law and order!\nI write the laws.\nYou take the orders.",
};

}  // namespace

double vehicleHeadingStep(double h, double a, double s) {
    if (h > 0 && a < -90 && a < h - 180) {
        h += s;
        if (h > 180) h -= 360;
    } else if (h < 0 && a > 90 && a > h + 180) {
        h -= s;
        if (h < -180) h += 360;
    } else if (std::abs(a - h) <= s) {
        h = a;
    } else {
        h += a > h ? s : -s;
    }
    return h;
}

// ---------------------------------------------------------------------------------------------------------
// Set-up: the children the kinds of this file use.

void Enemy::machinesSetUp() {
    auto sound = [&](const char* name) {
        auto* a = findChildAs<rk::AudioStreamPlayer>(name);
        return a ? a : emplaceChild<rk::AudioStreamPlayer>(name);
    };
    auto oneShot = [&](const char* name) {
        auto* t = timer(name);
        if (!t) t = emplaceChild<rk::Timer>(name);
        t->setOneShot(true);
        return t;
    };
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
            if (sprite_ && !(face_ = sprite_->findChildAs<rk::AnimatedSprite>("face"))) {
                face_ = sprite_->emplaceChild<rk::AnimatedSprite>("face");
                face_->setFrames("boss_vostrel_face");
                face_->setAnimation("none");
            }
            if (rk::Timer* t = timer("VostrelTimer")) {
                t->timeout.connect(this, "smile", [this] { machineLinks().vostrelSmile(*this); });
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
            if (!(flash_ = findChildAs<rk::AnimatedSprite>("LaserFlash"))) {
                flash_ = emplaceChild<rk::AnimatedSprite>("LaserFlash");
                flash_->setFrames("tank_flash");
                flash_->setAnimation("1");
                flash_->hide();
            }
            flash_->animationFinished.connect(this, "flash", [this] { _on_tankFlash_animation_finished(); });
            thrust1_ = emplaceChild<rk::Tween>("Thrust_tween");
            takeover();
            break;
        case 56: {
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
            if (!(arm_ = findChildAs<rk::AnimatedSprite>("arm"))) {
                arm_ = emplaceChild<rk::AnimatedSprite>("arm");
                arm_->setFrames("ripper_arm");
                arm_->setAnimation("saw");
                arm_->play();
            }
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
            phrases_ = oneShot("Phrases");
            phrases_->timeout.connect(this, "taunt", [this] { _on_Phrases_timeout(); });
            phrases_->start(10);
            break;
        default: break;
    }
}

void Enemy::playOn(rk::AudioStreamPlayer* which, std::string_view asset) {
    if (!which || asset.empty()) return;
    which->setStream(asset);
    which->play();
}

std::int64_t Enemy::nameNumber() const {
    return startsWith(name(), "Enemy_") ? rk::toInt(std::string_view(name()).substr(6)) : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Pelko and the Vostrel boss.

namespace {
// A unit's voice clip by its name in `extraMem`.
std::string voiceAsset(const std::string& clip) { return "Sounds/voices/" + clip + ".ogg"; }
}  // namespace

void Enemy::pelkoVoice(double /*delta*/) {
    if (enemyType != 12 || (clientSkin != 0 && clientSkin != 4) || !audio_ || audio_->playing()) return;
    LevelPlayer* p1 = playernode();
    if (!p1) return;
    const bool bramwick = clientSkin == 4;
    if (!within(p1->position(), position(), bramwick ? 1200 : 1800, bramwick ? 700 : 1100)) return;
    const auto k = static_cast<std::size_t>(rk::roundDraw(random(), 1, bramwick ? 8 : 7));
    if (k < extraMem.size()) playOn(audio_, voiceAsset(extraMem[k]));
}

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
    if (face_ && face_->animation() != "angry") face_->setRotationDegrees(-sprite_->rotationDegrees());
}

void Enemy::vostrelBoss(double delta) {
    if (enemyType != 50) return;
    MachineLinks& links = machineLinks();
    rk::RandomSource& rnd = random();
    const Arena* arena = arenaOf(level());
    rk::AnimatedSprite* face = face_;
    // The boss moves only as this stage says (no generic chase).
    direction = {};
    // 1. Frames are chosen, never animated.
    animation_playing = false;
    if (sprite_ && sprite_->playing()) sprite_->stop();
    if (face && face->playing()) face->stop();
    // 2. The arena.
    if (arena) {
        rk::Vec2 p = position();
        p.x = std::clamp(p.x, arena->clamp.x0, arena->clamp.x1);
        p.y = std::clamp(p.y, arena->clamp.y0, arena->clamp.y1);
        if (p != position()) setPosition(p);
    }
    // 3. Voice.
    LevelPlayer* p1 = playernode();
    if (p1 && audio_ && !audio_->playing() && within(p1->position(), position(), 1200, 700)) {
        const auto k = static_cast<std::size_t>(rk::roundDraw(rnd, 1, 12));
        if (k < extraMem.size()) playOn(audio_, voiceAsset(extraMem[k]));
    }
    // 4. Start.
    if (bannerHolder2Z == 0) {
        bannerHolder2Z = 1;
        bannerOffsetY2 = 0;
        bannerOffsetX2 = rk::randReal(rnd, 3, 6);
        bannerOffsetY1 = static_cast<double>(rk::roundDraw(rnd, 0, 1));
        links.vostrelSmile(*this);
    }
    // 5. The phase clock and the spin.
    bannerOffsetY2 += delta;
    vostrelFace(delta);
    // 6. Spin-shooting: the clock runs at double speed; 1 s of paired volleys sweeping in, then 1 s of spin.
    if (bannerHolder2Z == 2) {
        bannerOffsetY2 += delta;
        bannerOffsetX2 += delta;
        if (bannerOffsetX2 > 0.05 && bannerOffsetY2 < 0) {
            bannerOffsetX2 = 0;
            if (arena && arena->volley.holds(position())) {
                const double a = -22.5 * bannerOffsetY2;
                links.vostrelShoot(*this, a);
                links.vostrelShoot(*this, -a);
            }
        }
        if (bannerOffsetY2 >= 2) {
            bannerHolder2Z = 1;
            bannerOffsetY2 = 0;
            bannerOffsetX2 = rk::randReal(rnd, 3, 9);
            bannerOffsetY1 = static_cast<double>(rk::roundDraw(rnd, 0, 1));
        }
    }
    // 7. Roaming.
    if (bannerHolder2Z == 1) vostrelRoam(delta);
}

void Enemy::vostrelRoam(double delta) {
    MachineLinks& links = machineLinks();
    rk::RandomSource& rnd = random();
    const Arena* arena = arenaOf(level());
    rk::AnimatedSprite* face = face_;
    auto faceIs = [&](std::string_view a) { return face && face->animation() == a; };
    const rk::Vec2 toTarget = target() ? (targetPosition() - position()).normalized() : rk::Vec2{};
    // 1. The end of a spell: a spin-shoot (inside the start box, one time in two) or a dash.
    if (bannerOffsetY2 > bannerOffsetX2) {
        if (rk::randChance(rnd, 0.5) && arena && arena->start.holds(position())) {
            bannerHolder2Z = 2;
            bannerOffsetX2 = 0;
            bannerOffsetY2 = -2;
            return;
        }
        bannerOffsetY2 = -3;
        hostEvent(*this, Json{{"a", "tr"}, {"w", 0}});
        bannerOffsetY1 = static_cast<double>(rk::roundDraw(rnd, 0, 1));
        enemyDroneMovedir = toTarget * enemySpeed;
        bannerOffsetX2 = rk::randReal(rnd, 3, 9);
    }
    const double clock = bannerOffsetY2;
    if (clock < 0) {
        // 2. A dash: shaking, the charge, the back-off.
        if (clock <= -1.95) {
            direction = {};
            if (sprite_) sprite_->setOffset({rk::randReal(rnd, -15, 15), rk::randReal(rnd, -15, 15)});
        } else if (clock <= -1.3) {
            if (rk::randReal(rnd, 0, 10) < 2) vostrelAfterimage();
            if (!faceIs("angry")) {
                vostrelAfterimage();
                enemyDroneMovedir = toTarget * enemySpeed;
                links.vostrelAngry(*this);
                if (LevelPlayer* p1 = playernode()) links.startZap(*p1);
                if (sprite_) sprite_->setOffset({});
            }
            direction = enemyDroneMovedir * 2.5;
        } else {
            direction = enemyDroneMovedir * -0.5;
            if (!faceIs("smile") && !faceIs("hurt")) links.vostrelSmile(*this);
        }
        return;
    }
    // 3. Circling at a distance, with bursts and afterimages.
    if (distanceToPlayer > 260000) {
        direction = toTarget * enemySpeed;
    } else if (distanceToPlayer < 130000) {
        direction = toTarget * -enemySpeed;
    }
    if (rk::randReal(rnd, 0, 200) < 3) {
        bannerOffsetY1 = bannerOffsetY1 == 0 ? 1 : 0;
        enemyDroneStatus = rk::randReal(rnd, 0, 10) <= 4 ? 0.01 : 0;
    }
    if (enemyDroneStatus != 0) {
        enemyDroneStatus += delta;
        if (enemyDroneStatus > 0.05) {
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
    direction += rk::fromAngleDegrees(rk::angleDegrees(toTarget) + side) * (2 * enemySpeed);
}

// ---------------------------------------------------------------------------------------------------------
// The legion.

namespace {
// The four-way look of the legion: "_down", "_up", or "_right" drawn mirrored or not.
void legionSuffix(double deg, std::string& suffix, bool& mirrored) {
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
    rk::AudioStreamPlayer* march = machineLinks().marchPlayer(*p1);
    if (march && !march->playing()) march->play();
}

void Enemy::lanceLeader(double delta) {
    if (enemyType != 57) return;
    rk::RandomSource& rnd = random();
    const bool hidden = targetHidden();
    const rk::Vec2 toTarget = target() ? (targetPosition() - position()).normalized() : rk::Vec2{};
    // 1. A new plan.
    if (enemyDroneStatus == 0 && !hidden && target()) {
        bannerOffsetX1 = 0;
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
        // 2. Aim, pose, throw.
        direction = {};
        facing = toTarget;
        bannerOffsetX1 += delta;
        if (bannerOffsetX1 > bannerOffsetX2) {
            if (enemyCameraStatus == -1) {
                enemyCameraStatus = 0;
                bannerOffsetX1 = 0;
                bannerOffsetX2 = 0.5;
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
        // 3. Strafing steps.
        bannerOffsetX1 += delta;
        facing = toTarget;
        if (bannerOffsetX1 > bannerOffsetX2) {
            bannerOffsetX1 = 0;
            bannerOffsetX2 = rk::randReal(rnd, 0.5, 2);
            enemyCameraStatus = static_cast<double>(rk::roundDraw(rnd, 1, 4));
            if (enemyCameraStatus == 4) enemyDroneStatus = 0;
        }
        direction = {};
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
    // 4.
    if (movementMode == 1) movementMode = 57;
    // 5. The look.
    facing = target() ? targetPosition() - position() : facing;
    if (facing != rk::Vec2{}) deg = rk::angleDegrees(facing);
    if (!sprite_) return;
    std::string suffix;
    bool mirrored = false;
    legionSuffix(deg, suffix, mirrored);
    if (hidden) suffix = "_down", mirrored = false;
    std::string name = (enemyDroneStatus == 2 && enemyCameraStatus == 1 ? "stabbing" : "walking") + suffix;
    if (direction == rk::Vec2{} && !startsWith(name, "stab")) {
        name += "_idle";
        animation_playing = false;
    } else if (direction != rk::Vec2{}) {
        animation_playing = true;
    }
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

void Enemy::legionary(double delta) {
    if (enemyType != 56) return;
    rk::RandomSource& rnd = random();
    const bool hidden = targetHidden();
    const rk::Vec2 toTarget = target() ? (targetPosition() - position()).normalized() : rk::Vec2{};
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
        sprite_->stop();
        sprite_->setAnimation(stabbingName(sprite_->animation()));
        sprite_->setFrame(0);
        sprite_->setSpeedScale(speedScale);
        sprite_->play();
    };
    // 1. The role, drawn once.
    if (enemyDroneStatus == 0) {
        bannerOffsetX1 = 0;
        bannerOffsetX2 = rk::randReal(rnd, 7, 10);
        enemyDroneStatus = static_cast<double>(rk::roundDraw(rnd, 1, 4));
        enemyCameraStatus = 0;
    }
    // 2.
    if (movementMode == 1) movementMode = 56;
    // 3. Formation, stabs and the charge.
    if (movementMode == 56) {
        const bool free = isStunned == 0;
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
            if (master_->legionMode == 0) {
                enemyCameraStatus = 0;
                swordsOff();
                send(3);
            }
        }
        if (enemyCameraStatus == 0 && free) {
            if (enemyDroneStatus == 2) {
                bannerOffsetX1 += delta;
                if (bannerOffsetX1 > 0.3 && hidden) bannerOffsetX1 = 0;
                if (bannerOffsetX1 > 0.3 && glowStatus == 0) {
                    glowStatus = 1;
                    send(2);
                }
                if (bannerOffsetX1 > bannerOffsetX2) {
                    bannerOffsetX1 = 0;
                    glowStatus = 0;
                    bannerOffsetX2 = rk::randReal(rnd, 7, 10);
                    if (target() && distanceToPlayer < 90000) {
                        enemyDroneMovedir = targetPosition() - position();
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
    // 4.
    if (movementMode == 3 || movementMode == 4) facing = direction;
    // 5. The look.
    if (facing != rk::Vec2{}) deg = rk::angleDegrees(facing);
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
    const double D = master_->legionDistance - (enemyDroneStatus == 2 ? 60 : 0);
    const bool hidden = targetHidden() || !target();
    const rk::Vec2 d = target() ? targetPosition() - position() : rk::Vec2{};
    rk::Vec2 v;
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
    direction = v == rk::Vec2{} ? rk::Vec2{} : v.normalized() * enemySpeed;
    facing = d;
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
        setPosition(t->position() - enemyDroneMovedir);
        bannerHolder1Z += delta;
        if (player) {
            letGo = player->isHidden == 1 || player->isDead != 0;
        } else if (unit) {
            letGo = unit->isHidden == 1 || unit->deathStatus != 0;
        }
    }
    if (letGo) {
        enemyDroneStatus = 0;
        bannerHolder1Z = 0;
        hostEvent(*this, Json{{"a", "dx"}, {"i", idOf(*this)}, {"t", 6}});
        return;
    }
    if (bannerHolder1Z <= bannerHolder2Z) return;
    bannerHolder1Z = 0;
    EnemyLinks& links = enemyLinks();
    const rk::Vec2 fromDog = (t->position() - position()).normalized();
    auto away = [&](double facingDeg) { return rk::fromAngleDegrees(facingDeg).dot(fromDog) > 0; };
    if (player && (player->name() == "Player" || player->name() == "Player2")) {
        const bool shielded = player->weaponEquipped == 5 || player->weaponEquipped == 6;
        if (!shielded || away(links.gunRotation(*player))) links.gotHit(*player, "punch", this);
    } else if (unit && (unit->enemyType == -2 || unit->enemyType == 5 || unit->enemyType == 56)) {
        if (away(unit->deg)) unit->gotShot("punch", (t->position() - position()) * 5, enemyType);
    } else if (auto* s = dynamic_cast<Shootable*>(t)) {
        s->gotShot("punch", (t->position() - position()) * 5, enemyType);
    }
    if (onScreen(position())) playSound("copdog_attack");
}

void Enemy::policeDog(double delta) {
    if (enemyType != 58 || isStunned != 0) return;
    rk::RandomSource& rnd = random();
    const bool hidden = targetHidden();
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = playernode2();
    // 1. Barks near the players.
    auto bark = [&](LevelPlayer* p) {
        if (p && within(p->position(), position(), 600, 350) && rk::randReal(rnd, 0, 90) < 2) {
            playSound(rk::randChance(rnd, 0.5) ? "copdog_wake1" : "copdog_wake2");
        }
    };
    bark(p1);
    if (!hidden && p2 && connectionType() == 0) bark(p2);
    // 2, 3.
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
        // 4. Latched.
        if (enemyDroneStatus == 4) dogLatched(delta);
        // 5.
        const int state = static_cast<int>(enemyDroneStatus);
        if (state == 2) {
            if (hidden) {
                enemyDroneStatus = 3;
                bannerHolder1Z = 0;
            } else {
                direction = toTarget * (5 * enemySpeed);
                bannerHolder1Z += delta;
                if (d < 3000 && target()) {
                    enemyDroneStatus = 4;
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
            if (d > 70000) {
                direction = toTarget * enemySpeed;
                bannerHolder1Z = 0;
            } else if (d >= 25000) {
                direction = {};
                if (to.y > 100) {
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
                bannerHolder1Z = 0;
                direction = toTarget * -enemySpeed;
            } else {
                direction = toTarget * enemySpeed;
            }
        }
    }
    // 6. Facing.
    facing = movementMode == 58 ? targetPosition() - position() : direction;
    if (facing != rk::Vec2{}) deg = rk::angleDegrees(facing);
    // 7. The look.
    if (!sprite_) return;
    const bool mirrored = !(deg >= 90 || deg < -90);
    const int state = static_cast<int>(enemyDroneStatus);
    std::string name = std::string(state == 2 || state == 4 ? "attack" : "walking") + "_right";
    if (enemyActivity == 1) name = "attack_right";
    if (name != sprite_->animation() || mirrored != sprite_->flipH()) {
        sprite_->setAnimation(name);
        sprite_->setFlipH(mirrored);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The riot truck.

void Enemy::riotTruck(double delta) {
    if (movementMode != 55 || isStunned != 0 || enemyType != 55) return;
    rk::RandomSource& rnd = random();
    LevelPlayer* p1 = playernode();
    const double toTargetDeg = rk::angleDegrees(targetPosition() - position());
    const bool near = target() && distanceToPlayer < 80000;
    const bool hoseNear = p1 && within(p1->position(), position(), 600, 350);
    int state = static_cast<int>(bannerHolder1Z);
    // 2. The engine.
    if (state != 2 && state != 4 && near && audio_ && audio_->stream().valid() && !audio_->playing()) audio_->play();
    // 3. Start.
    if (state == 0) {
        bannerHolder1Z = state = 1;
        bannerOffsetY2 = 8000;
        bannerOffsetX2 = 1;
        enemyDroneStatus = 1;
    }
    // 4. Decide.
    if (state == 1) {
        if (near) {
            state = static_cast<int>(rk::roundHalfAway(rk::randReal(rnd, 0, 2))) + 2;
            if (state == 3) {
                machineStateLength = rk::randReal(rnd, 6, 12);
                playOn(audio_, "Sounds/rt - move 1.wav");
            }
            if (state == 4 && bannerOffsetX2 != 1) state = 2;
            if (state == 2) machineStateLength = rk::randReal(rnd, 1, 3);
            if (state == 4) {
                hostEvent(*this, Json{{"a", "rt"}, {"t", 2}, {"i", idOf(*this)}});
                if (hoseNear) playOn(audio_, "Sounds/rt - water.wav");
                if (hose_) hose_->show();
                truckAimMode = static_cast<int>(rk::roundDraw(rnd, 0, 2));
                machineStateLength = rk::randReal(rnd, 10, 16);
                double v = rk::randReal(rnd, 15, 35);
                if (rk::randChance(rnd, 0.5)) v = -v;
                enemyCameraStatus = wrap180(toTargetDeg + v);
                truckPuffClock = 0;
                enemyDroneStatus = v < 0 ? -1 : 1;
            }
            bannerHolder1Z = state;
        }
        bannerOffsetY1 = 0;
    }
    // 5. The water cannon.
    if (state == 4) {
        animation_playing = false;
        truckCannon(delta);
        state = static_cast<int>(bannerHolder1Z);
    }
    // 6. Wait, then a second of wind-up before the lunge.
    if (state == 2) {
        if (audio_ && audio_->playing()) audio_->stop();
        bannerOffsetY1 += delta;
        if (bannerOffsetY1 > 0 && bannerOffsetY1 > machineStateLength) {
            bannerOffsetY1 = -10;
            hostEvent(*this, Json{{"a", "rt"}, {"t", 4}, {"i", idOf(*this)}});
        } else if (bannerOffsetY1 > -9 && bannerOffsetY1 < 0) {
            // The wind-up's second has passed.
            bannerOffsetY1 = 0;
            bannerHolder1Z = state = 5;
            playOn(audio_, "Sounds/newsounds/rt - lunge 1.wav");
        }
    }
    // 7. The lunge.
    if (state == 5) {
        truckLunge(delta);
        state = static_cast<int>(bannerHolder1Z);
    }
    // 8. Drive.
    if (state == 3) {
        if (audio_ && !audio_->playing()) playOn(audio_, "Sounds/rt - move 2.wav");
        bannerOffsetY1 += delta;
        if (bannerOffsetY1 > machineStateLength) bannerHolder1Z = 1;
        bannerHolder2Z = vehicleHeadingStep(bannerHolder2Z, toTargetDeg, 22 * delta);
        direction = rk::fromAngleDegrees(bannerHolder2Z) * (enemySpeed + 10 * std::sin(bannerOffsetY1));
    }
}

void Enemy::truckCannon(double delta) {
    rk::RandomSource& rnd = random();
    LevelPlayer* p1 = playernode();
    // 1.
    if (audio_ && !audio_->playing() && p1 && within(p1->position(), position(), 600, 350)) {
        playOn(audio_, "Sounds/rt - water.wav");
    }
    // 2 to 4. The jet swings toward the target like a pendulum.
    const double a = rk::angleDegrees(targetPosition() - (position() + enemyDroneMovedir));
    const double angle = enemyCameraStatus;
    double s = 3;
    if (truckAimMode == 0) s = std::abs(a - angle) > 20 ? 6 * delta : 3 * delta;
    if (truckAimMode == 1) s = 7 * delta;
    if (angle > 0 && a < -90 && a < angle - 180) {
        enemyDroneStatus += s;
    } else if (angle < 0 && a > 90 && a > angle + 180) {
        enemyDroneStatus -= s;
    } else if (a > angle + s) {
        enemyDroneStatus += s;
    } else if (a < angle - s) {
        enemyDroneStatus -= s;
    }
    enemyDroneStatus = std::clamp(enemyDroneStatus, -9.0, 9.0);
    enemyCameraStatus += enemyDroneStatus;
    if (truckAimMode == 2) enemyCameraStatus = a;
    enemyCameraStatus = wrap180(enemyCameraStatus);
    // 5. After its period the spray goes on until a stop is drawn.
    bannerOffsetY1 += delta;
    if (bannerOffsetY1 > machineStateLength) {
        truckAimMode = static_cast<int>(rk::roundDraw(rnd, 0, 3));
        if (truckAimMode == 3) {
            bannerHolder1Z = 1;
            if (audio_) audio_->stop();
            hostEvent(*this, Json{{"a", "rt"}, {"t", 3}, {"i", idOf(*this)}});
            if (hose_) hose_->hide();
            animation_playing = true;
        }
    }
    // 6. The hose.
    const rk::Vec2 jet = rk::fromAngleDegrees(enemyCameraStatus);
    if (auto* line = dynamic_cast<rk::Line2D*>(hose_)) {
        line->setPosition(enemyDroneMovedir);
        const rk::Vec2 points[] = {{}, jet * 20};
        line->setPoints(points);
    }
    // 7. A water puff every 0.045 s.
    truckPuffClock += delta;
    if (truckPuffClock > 0.045 && portal()) {
        truckPuffClock = 0;
        std::unique_ptr<rk::Node> puff = master_->library().get("PepperspraySmoke").instance();
        if (auto* node = dynamic_cast<rk::Node2D*>(puff.get())) {
            if (auto* setup = dynamic_cast<SprayPuffSetup*>(puff.get())) {
                setup->setSprayPuff("watercannon", jet * 580, enemyType, instanceId());
            }
            node->setPosition(position() + rk::Vec2{0, 8} + byFrame(kNozzle, sprite_) + jet * 20);
            portal()->addChildDeferred(std::move(puff));
        }
    }
}

void Enemy::truckLunge(double delta) {
    rk::RandomSource& rnd = random();
    bannerOffsetY1 += delta;
    const double c = bannerOffsetY1;
    if (c > 0.5 && c <= 1) {
        const rk::Vec2 shake{rk::randReal(rnd, -4, 4), rk::randReal(rnd, -4, 4)};
        if (sprite_) sprite_->setOffset(shake);
        if (shield_) shield_->setOffset(shake);
    } else if (c > 1 && c <= 2) {
        if (sprite_) sprite_->setOffset({});
        if (shield_) shield_->setOffset({});
        bannerHolder2Z = vehicleHeadingStep(bannerHolder2Z, rk::angleDegrees(targetPosition() - position()), 20 * delta);
        direction = rk::fromAngleDegrees(bannerHolder2Z) * (3.7 * enemySpeed);
    } else if (c > 2 && c <= 3) {
        // The shield punches out along the heading and springs back.
        bannerOffsetY1 = 3;
        if (thrust1_) thrust1_->stopAll();
        if (thrust2_) thrust2_->stopAll();
        const rk::Vec2 p = rk::fromAngleDegrees(bannerHolder2Z) * 50;
        auto* shape = shield_ ? findChildAs<rk::CollisionShape2D>("Shield_" + shield_->animation()) : nullptr;
        const rk::Vec2 rest = shape ? shape->position() : rk::Vec2{};
        if (thrust1_ && shield_) {
            thrust1_->removeAll();
            thrust1_->interpolatePosition(shield_, {}, p, 0.4, rk::Transition::Linear);
            thrust1_->interpolateCallback(this, 0.4, "return", [this, p, rest] { riottruckReturnShield(p, rest); });
            thrust1_->start();
        }
        if (thrust2_ && shape) {
            thrust2_->removeAll();
            thrust2_->interpolatePosition(shape, rest, rest + p, 0.3, rk::Transition::Linear);
            thrust2_->start();
        }
    } else if (c > 4) {
        bannerHolder1Z = 3;
        playOn(audio_, "Sounds/rt - move 1.wav");
        machineStateLength = rk::randReal(rnd, 4, 8);
    }
}

void Enemy::riottruckReturnShield(rk::Vec2 newpos, rk::Vec2 startpos) {
    if (thrust1_) thrust1_->stopAll();
    if (thrust2_) thrust2_->stopAll();
    auto* shape = shield_ ? findChildAs<rk::CollisionShape2D>("Shield_" + shield_->animation()) : nullptr;
    if (thrust2_ && shape) {
        thrust2_->removeAll();
        thrust2_->interpolatePosition(shape, startpos + newpos, startpos, 0.4, rk::Transition::Linear);
        thrust2_->start();
    }
    if (thrust1_ && shield_) {
        thrust1_->removeAll();
        thrust1_->interpolatePosition(shield_, newpos, {}, 0.4, rk::Transition::Linear);
        thrust1_->start();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The bike cop.

void Enemy::bikeSteer(rk::Vec2 goal, double delta) {
    bannerHolder2Z = vehicleHeadingStep(bannerHolder2Z, rk::angleDegrees(goal - position()), 140 * delta);
    var5 = std::min(100.0, var5 + 30 * delta);
    direction = rk::fromAngleDegrees(bannerHolder2Z) * (enemySpeed * var5 / 100);
    bikeCoastVelocity = direction;
}

void Enemy::bikeCoast(double delta) {
    if (var5 <= 0) return;
    var5 = std::max(0.0, var5 - (var5 > 40 ? 40 : 10) * delta);
    direction = bikeCoastVelocity.normalized() * (enemySpeed * var5 / 100);
}

void Enemy::bikeCop(double delta) {
    if (enemyType != 42) return;
    const int route = bikeOnRoute_;
    bikeOnRoute_ = 0;
    if (movementMode == 3 || movementMode == 4) {
        if (route == 1) bikeSteer(currentPathPoint, delta);
        if (route == -1) bikeCoast(delta);
        return;
    }
    if (movementMode != 42 && movementMode != 43 && movementMode != 44 && movementMode != 46) return;
    const double d = distanceToPlayer;
    const bool visible = target() && !targetHidden();
    // 1. The guard post.
    if (movementMode == 44) {
        direction = {};
        static constexpr double kWatch[] = {-90, -45, 0, 45, 90, 135, 180, -135};
        const int k = static_cast<int>(var8);
        const bool post = k >= 1 && k <= 8;
        if (targetType == TargetType::Player) {
            if (d >= 92000 && post) deg = kWatch[k - 1];
        } else if (d < 92000 && target()) {
            deg = rk::angleDegrees(targetPosition() - position());
        } else if (post) {
            deg = kWatch[k - 1];
        }
        const rk::Vec2 off = var7 - position();
        if (std::abs(off.x) > 20 || std::abs(off.y) > 20) {
            direction = off.normalized() * enemySpeed;
            deg = rk::angleDegrees(direction);
        } else {
            animation_playing = false;
        }
    }
    // 2. The escort finds its unit by level-file id, then creeps toward it.
    double e = 0;
    bool found = false;
    if (movementMode == 46) {
        // The registry is searched only once the unit's level id has been created.
        if (protectID != 0 && master_ && master_->registry.objMapID().contains(protectID)) {
            for (const RegistryEntry& r : master_->registry.entries()) {
                if (r.mapId != protectID) continue;
                Enemy* u = asEnemy(rk::instanceFromId(r.id));
                if (!u || u->deathStatus != 0) continue;
                protectInstance = u;
                protectID = 0;
                break;
            }
        }
        if (protectID == 0) {
            if (rk::Node2D* u = protectInstance.get()) {
                found = true;
                direction = u->position() - position();
                e = direction.lengthSquared();
            } else {
                movementMode = 42;
            }
        }
    }
    // 3. Steer or coast.
    bool steer = false;
    rk::Vec2 goal = targetPosition();
    if (movementMode == 42) steer = visible && d > 30000 && d < 2250000;
    if (movementMode == 43) steer = visible && d < 2250000;
    if (movementMode == 46 && found && e > 20000) steer = true, goal = protectInstance->position();
    if (steer) {
        bikeSteer(goal, delta);
    } else {
        bikeCoast(delta);
    }
    if (direction != rk::Vec2{} && movementMode != 44) deg = rk::angleDegrees(direction);
}

// ---------------------------------------------------------------------------------------------------------
// The tank.

void Enemy::tankTurret(double delta) {
    if (!target() || targetHidden()) return;
    const double s = 40 * delta;
    const double a = rk::angleDegrees(targetPosition() - position());
    const double angle = enemyCameraStatus;
    if (angle > 0 && a < -90 && a < angle - 180) {
        enemyDroneStatus = s;
    } else if (angle < 0 && a > 90 && a > angle + 180) {
        enemyDroneStatus = -s;
    } else if (a > angle + s) {
        enemyDroneStatus = s;
    } else if (a < angle - s) {
        enemyDroneStatus = -s;
    }
    enemyDroneStatus = std::clamp(enemyDroneStatus, -9.0, 9.0);
    if (tankFireStep != 1 && std::abs(a - angle) > 5) enemyCameraStatus += enemyDroneStatus;
    enemyCameraStatus = wrap180(enemyCameraStatus);
}

void Enemy::tankFire() {
    const rk::Vec2 u = rk::fromAngleDegrees(tankShotAngle);
    // 1. Muzzle flash.
    if (flash_) {
        flash_->setPosition(byFrame(kMuzzle, shield_));
        flash_->setModulate({7, 7, 1, 1});
        flash_->show();
        flash_->play("1");
    }
    // 2. Recoil.
    if (thrust1_ && shield_) {
        thrust1_->stopAll();
        thrust1_->removeAll();
        const rk::Vec2 back = u * -15;
        thrust1_->interpolate(
            shield_, "offset", [s = shield_](rk::Vec2 v) { s->setOffset(v); }, rk::Vec2{}, back, 0.075,
            rk::Transition::Linear);
        thrust1_->interpolateCallback(this, 0.075, "recoil", [this, back] { tankEndRecoil(back); });
        thrust1_->start();
    }
    // 3, 4. The sound and the shell.
    if (onScreen(position())) playSound("tankshoot");
    if (portal()) {
        if (std::unique_ptr<Bullet> shell = master_->library().get("Bullet").instanceAs<Bullet>()) {
            shell->whatType = Bullet::kShell;
            shell->theDirection = u * 750;
            shell->setRotationDegrees(tankShotAngle);
            shell->maxDistance = tankShotRange;
            shell->whoShot = idOf(*this);
            if (rk::AnimatedSprite* picture = shell->shellPicture()) picture->show(), picture->play();
            shell->setPosition(position() + u * 100);
            portal()->addChild(std::move(shell));
        }
    }
    tankShotRange = 0;
}

void Enemy::tankEndRecoil(rk::Vec2 thePos) {
    if (!thrust1_ || !shield_) return;
    thrust1_->removeAll();
    thrust1_->interpolate(
        shield_, "offset", [s = shield_](rk::Vec2 v) { s->setOffset(v); }, thePos, rk::Vec2{}, 0.15,
        rk::Transition::Linear);
    thrust1_->start();
}

void Enemy::_on_tankFlash_animation_finished() {
    if (!flash_) return;
    if (flash_->animation() == "1") {
        flash_->play("2");
        if (thrust2_ == nullptr) thrust2_ = emplaceChild<rk::Tween>("Thrust_tween2");
        thrust2_->removeAll();
        thrust2_->interpolateAlpha(flash_, 1, 0, 0.2);
        thrust2_->start();
    } else {
        flash_->hide();
    }
}

void Enemy::tankAim(double delta) {
    rk::RandomSource& rnd = random();
    auto afterShot = [&] {
        const auto k = rk::roundDraw(rnd, 0, 3);
        if (k == 0) {
            tankFireStep = 0;
            machineStateLength = 0.25;
        } else if (k == 1) {
            tankFireStep = -1;
            machineStateLength = rk::randReal(rnd, 1, 2);
        } else {
            bannerHolder1Z = 1;
        }
    };
    tankTurret(delta);
    bannerOffsetY1 += delta;
    if (bannerOffsetY1 <= machineStateLength) return;
    if (tankFireStep == -1) {
        tankFireStep = 0;
        bannerOffsetY1 = 0;
        machineStateLength = 0.5;
    } else if (tankFireStep == 0 && (targetHidden() || !target())) {
        bannerOffsetY1 = 0;
        machineStateLength = 0.25;
        bannerHolder1Z = 1;
    } else if (tankFireStep == 0) {
        const double a = rk::angleDegrees(targetPosition() - position());
        tankShotAngle = enemyCameraStatus;
        tankShotRange = std::sqrt(distanceToPlayer) - 50;
        if (std::abs(a - enemyCameraStatus) < 20) {
            bannerOffsetY1 = 0;
            tankFireStep = 1;
            machineStateLength = 0.25;
            hostEvent(*this, Json{{"a", "tk"}, {"t", 1}, {"i", idOf(*this)}, {"l", tankShotAngle}, {"md", tankShotRange}});
        } else {
            afterShot();
        }
    } else if (tankFireStep == 1) {
        bannerOffsetY1 = 0;
        tankFire();
        afterShot();
    }
}

void Enemy::tankStage(double delta) {
    if (movementMode != 60 || isStunned != 0 || enemyType != 60) return;
    rk::RandomSource& rnd = random();
    const double d = distanceToPlayer;
    // 1. Badly damaged, it smokes near the player.
    if (target() && d < 80000 && enemyHealth < enemyMaxHealth / 4) {
        if (weaponStatus == 0) {
            hostEvent(*this, Json{{"a", "tk"}, {"t", 3}, {"i", idOf(*this)}});
            weaponStatus = 1;
        }
        tankSmokeClock += delta;
        if (tankSmokeClock > 0.8) {
            tankSmokeClock = 0.01;
            std::unique_ptr<rk::Node> smoke = master_->library().get("Smoker").instance();
            if (auto* s = dynamic_cast<SmokerFields*>(smoke.get())) s->howLong = 1, s->howRapid = 0.4;
            auto* node = dynamic_cast<rk::Node2D*>(smoke.get());
            if (node && parent()) {
                node->setPosition(position());
                parent()->addChildDeferred(std::move(smoke));
            }
        }
    }
    int state = static_cast<int>(bannerHolder1Z);
    // 2. Start.
    if (state == 0) {
        bannerHolder1Z = state = 1;
        tankFireStep = 0;
    }
    // 3. Decide: a pause, a drive or an aim, while the target is within about 894 px.
    if (state == 1 && target() && d < 800000) {
        state = static_cast<int>(rk::roundHalfAway(rk::randReal(rnd, 0, 2))) + 2;
        if (state == 3) machineStateLength = rk::randReal(rnd, 1, 3);
        if (state == 4) machineStateLength = 0.25, tankFireStep = 0;
        if (state == 2) machineStateLength = rk::randReal(rnd, 1, 2);
        bannerHolder1Z = state;
    }
    // 4. Aim and fire.
    if (state == 4) tankAim(delta);
    // 6. Pause and drive.
    if (state == 2) {
        bannerOffsetY1 += delta;
        if (bannerOffsetY1 < machineStateLength / 2) tankTurret(delta);
        if (bannerOffsetY1 > machineStateLength) bannerHolder1Z = 1, bannerOffsetY1 = 0;
    } else if (state == 3) {
        bannerOffsetY1 += delta;
        if (bannerOffsetY1 > machineStateLength / 2) tankTurret(delta);
        const double clock = bannerOffsetY1;
        if (bannerOffsetY1 > machineStateLength) bannerOffsetY1 = 0, bannerHolder1Z = 1;
        bannerHolder2Z = vehicleHeadingStep(bannerHolder2Z, rk::angleDegrees(targetPosition() - position()), 40 * delta);
        direction = rk::fromAngleDegrees(bannerHolder2Z) * (enemySpeed + 10 * std::sin(clock));
    }
    // 8. The engine.
    if (target() && d < 80000 && audio_ && !audio_->playing()) {
        playOn(audio_, direction == rk::Vec2{} ? "Sounds/ta - move 1.wav" : "Sounds/ta - move 2.wav");
    }
}

// ---------------------------------------------------------------------------------------------------------
// The hijack of a riot truck or tank.

void Enemy::_on_Area2D_body_entered(rk::Node* body) {
    auto* player = dynamic_cast<LevelPlayer*>(body);
    if (!player || (player->name() != "Player" && player->name() != "Player2") || !takeoverTimer_) return;
    if (player->instanceId() != hijackPlayer) var6 = 0;
    if (var6 == 0) {
        var5 = 5;
        var6 = 1;
        hijackPlayer = player->instanceId();
    }
    takeoverTimer_->start(1);
}

void Enemy::_on_takeover_body_exited(rk::Node* body) {
    auto* player = dynamic_cast<LevelPlayer*>(body);
    if (!player || (player->name() != "Player" && player->name() != "Player2") || !takeoverTimer_) return;
    takeoverTimer_->stop();
    if (takeoverLabel_) takeoverLabel_->hide();
    var6 = 0;
}

void Enemy::_on_takeoverTimer_timeout() {
    var5 -= 1;
    doTween("pizza");
    const int count = static_cast<int>(var5);
    auto* label = dynamic_cast<MachineLabel*>(takeoverLabel_);
    if (label && count >= 1 && count <= 3) {
        label->setText("Hijack!\n" + std::to_string(count) + "...");
        label->show();
    }
    if (count > 0) {
        takeoverTimer_->start(1);
        if (takeoverTimer2_) takeoverTimer2_->stop();
        return;
    }
    if (count < 0) return;
    auto* player = dynamic_cast<LevelPlayer*>(rk::instanceFromId(hijackPlayer));
    if (player && deathStatus == 0) hijack(*player);
}

void Enemy::hijack(LevelPlayer& player) {
    takeoverTimer_->stop();
    hostEvent(*this, Json{{"a", "tk"}, {"i", idOf(*this)}, {"t", 11}, {"w", 1}});
    player.setPosition(position());
    const std::string hull = sprite_ ? sprite_->animation() : "5";
    if (enemyType == 55) {
        machineLinks().becomeRiotTruck(player, hull);
    } else {
        machineLinks().becomeTank(player, shield_ ? shield_->animation() : "5", hull);
    }
    if (onScreen(position())) playSound("get_item");
    delete_enemy();
}

void Enemy::_on_takeoverTimer2_timeout() {
    if (takeoverTimer_) takeoverTimer_->stop();
    if (takeoverTimer2_) takeoverTimer2_->stop();
    if (takeoverLabel_) takeoverLabel_->hide();
    var5 = 3;
    var6 = 2;
}

// ---------------------------------------------------------------------------------------------------------
// The tree ripper.

void Enemy::ripperChoose() {
    // The nearest standing tree that is not a flower and was not given up on.
    rk::Node2D* best = nullptr;
    double bestD = 0;
    for (const InstanceId id : master_->objTrees) {
        bool givenUp = false;
        for (std::uint64_t g : ripperGivenUp) givenUp = givenUp || g == id;
        if (givenUp) continue;
        auto* node = dynamic_cast<rk::Node2D*>(rk::instanceFromId(id));
        auto* tree = dynamic_cast<CuttableTree*>(node);
        if (!tree || tree->treeStatus() < 0 || isFlower(tree->treeType())) continue;
        const double dd = position().distanceSquaredTo(node->position());
        if (!best || dd < bestD) best = node, bestD = dd;
    }
    if (!best) {
        movementMode = 160;
        return;
    }
    ripperTree = best;
    movementMode = 159;
    ripperStuckAt = position();
    ripperStuckClock = 0;
}

void Enemy::treeRipper(double delta) {
    if (enemyType != 59 || isStunned != 0) return;
    const int startMode = movementMode;
    // 1. The engine drones near its target.
    if (target() && distanceToPlayer < 80000 && audio_ && !audio_->playing()) {
        playOn(audio_, "Sounds/newsounds/ripper - engine.wav");
    }
    rk::Node2D* node = ripperTree.get();
    auto* tree = dynamic_cast<CuttableTree*>(node);
    // 2. Driving to the tree.
    if (movementMode == 159 && tree) {
        ripperStuckClock += delta;
        if (ripperStuckClock > 10) {
            if (position().distanceSquaredTo(ripperStuckAt) < 10000) {
                ripperGivenUp.push_back(node->instanceId());
                movementMode = 59;
            } else {
                ripperStuckAt = position();
            }
            ripperStuckClock = 0;
        }
        direction = (node->position() - position()).normalized() * enemySpeed;
        direction.y *= 0.5;
        // The arm is mirrored while the ripper faces left.
        if (arm_ && direction.x != 0) arm_->setFlipH(direction.x < 0);
        if (tree->treeStatus() < 0) movementMode = 59;
        if (movementMode != 161 && tree->treeStatus() >= 0 && position().distanceSquaredTo(node->position()) < 2500) {
            movementMode = 161;
            startCutting();
        }
    }
    // 3. Sawing.
    if (movementMode == 161 && tree) {
        if (tree->treeStatus() < 0) {
            stopCutting();
        } else if (onScreen(position())) {
            ripperChipClock += delta;
            if (ripperChipClock >= 0.15) {
                ripperChipClock = rk::randReal(random(), -0.5, 0);
                for (int i = 0; i < 2; ++i) {
                    const rk::Vec2 at{rk::randReal(random(), -25, 25), rk::randReal(random(), -25, 25)};
                    enemyLinks().shard(*this, "tree", node->position() + at);
                }
            }
        }
    }
    // 4. A tree that is gone ends the errand.
    if ((movementMode == 159 || movementMode == 161) && !tree) stopCutting();
    // 5. Choosing, in a frame that began choosing.
    if (startMode == 59 && movementMode == 59 && master_) ripperChoose();
}

void Enemy::startCutting() {
    if (!arm_ || !armTween_) return;
    armTween_->removeAll();
    const double angle = arm_->flipH() ? -90 : 90;
    if (rk::Node2D* tree = ripperTree.get()) {
        hostEvent(*this, Json{{"a", "rp"}, {"w", 1}, {"f", angle}, {"i", nameNumber()}, {"e", idOf(*tree)}});
    }
    armTween_->interpolateRotationDegrees(arm_, arm_->rotationDegrees(), angle, 0.7, rk::Transition::Quad, rk::Ease::Out);
    armTween_->interpolateCallback(this, 0.7, "cut", [this] { endCutting(); });
    armTween_->start();
    startTimer(ctimer_, 0.3);
    if (onScreen(position())) playOn(rip_, "Sounds/newsounds/ripper - saw.wav");
    arm_->setSpeedScale(3);
}

void Enemy::endCutting() {
    rk::Node2D* node = ripperTree.get();
    if (auto* tree = dynamic_cast<CuttableTree*>(node)) tree->startCut(node->position().x < position().x ? -1 : 1);
}

void Enemy::stopCutting() {
    movementMode = 59;
    if (auto* tree = dynamic_cast<CuttableTree*>(ripperTree.get())) {
        tree->stopCut();
        // A felled tree stays felled; one left standing is no longer being sawn.
        if (tree->treeStatus() >= 0) tree->setTreeStatus(0);
    }
    hostEvent(*this, Json{{"a", "rp"}, {"w", 2}, {"i", nameNumber()}});
    if (arm_ && armTween_) {
        armTween_->removeAll();
        armTween_->interpolateRotationDegrees(arm_, arm_->rotationDegrees(), 0, 0.7, rk::Transition::Quad, rk::Ease::Out);
        armTween_->start();
        arm_->setSpeedScale(1);
    }
    startTimer(ctimer_, 0.4);
    if (rip_) rip_->stop();
}

void Enemy::_on_ctimer_timeout() {
    if (blade_) blade_->setDisabled(movementMode != 161);
}

void Enemy::_on_bullet_body_entered(rk::Node* body) {
    if (!body || isStunned != 0 || !master_) return;
    if (connectionType() == 0 && master_->enteredPasswordReal == 1) return;
    const std::string& n = body->name();
    if (auto* player = dynamic_cast<LevelPlayer*>(body); player && (n == "Player" || n == "Player2")) {
        enemyLinks().gotHit(*player, "punch", this);
        return;
    }
    if (Enemy* unit = asEnemy(body)) {
        const bool unitName = startsWith(n, "Enemy") || startsWith(n, "NPC");
        const int k = unit->enemyType;
        if (unitName && unit != this && k != 59 && k != 55 && k != 60) unit->gotShot("punch", {}, attacker::kNoSource);
        return;
    }
    // A remote player's avatar on the host.
    if (startsWith(n, "Player_")) {
        if (auto* s = dynamic_cast<Shootable*>(body)) s->gotShot("punch", {}, attacker::kNoSource);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The dark boss's taunts.

void Enemy::_on_Phrases_timeout() {
    if (phrases_) phrases_->start(rk::randReal(random(), 8, 12));
    // Drawn by rounding from 1 to 12: the first taunt at half weight, the last at one and a half.
    const auto k = std::min<std::int64_t>(rk::roundDraw(random(), 1, 12), 11);
    enemyLinks().feedAdd("quote", std::string("corvath//") + kTaunts[k - 1]);
}

}  // namespace game
