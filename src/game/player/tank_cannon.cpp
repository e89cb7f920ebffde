// The tank's shell, the turret recoil and muzzle flash, the hose's stop and the riot truck's shield flash.
#include "game/player/tank_cannon.h"

#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/player/player.h"
#include "game/player/player_angles.h"
#include "game/world/bullet.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The turret's frame 1 to 16 (5, facing right, when its animation reads as none).
int turretFrame(const Player& p) {
    // The turret's animations are named by the bare frame number, as becomeTank sets them, so
    // there is no prefix to strip.
    const std::string& a = p.Turret->animation();
    int n = 0;
    const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), n);
    if (ec != std::errc{} || end != a.data() + a.size() || n < 1 || n > 16) return 5;
    return n;
}

// Where the muzzle flash sits for each turret frame, in the 300 x 300 picture of the turret.
constexpr rk::Vec2 kMuzzle[17] = {{},         {147, 68},  {171, 69},  {220, 76},  {276, 121}, {276, 139},
                                  {255, 175}, {213, 191}, {197, 212}, {146, 204}, {102, 211}, {86, 190},
                                  {40, 176},  {21, 136},  {20, 122},  {77, 77},   {130, 66}};

void setTurretOffset(Player& p, rk::Vec2 v) { p.Turret->setOffset(v); }

}  // namespace

// Fires one shell: resets the aim, tells the network, starts the recoil and flash, then puts the
// shell into the level's portal. The direction comes from the turret's current frame, so a shot
// has one of 16 angles, and the aim marker only sets the range.
void shootTank(Player& p) {
    p.level().setTouchDeadZone(TouchSide::Right, 0.2);
    p.GunTimer->start(0.5);
    p.gunStatus = 1;
    p.startAim = 0;
    p.weaponTarget->hide();
    // Always along the turret; the range is the aim marker's distance less 50 px.
    const int n = turretFrame(p);
    const double a = sixteenFrameAngle(n);
    const rk::Vec2 d = rk::fromAngleDegrees(a);
    const double range = p.globalPosition().distanceTo(p.weaponTarget->globalPosition()) - 50;
    // The network message carries whole degrees, with the fraction cut off: 22.5 goes out as 22.
    // The local shell uses the full angle.
    const auto whole = static_cast<std::int64_t>(a);
    // The host announces the shot as an event and a client sends it as a request. Offline neither
    // is sent, and the local shot below follows in all three cases.
    if (p.connectionType == kHost) {
        p.network().appendEvent(Json{{"a", "pv"}, {"t", 1}, {"i", 1}, {"l", whole}, {"md", range}});
    } else if (p.connectionType == kClient) {
        p.network().client_send_request(Json{{"ac", "p_v"}, {"t", 2}, {"l", whole}, {"md", range}});
    }
    // Recoil: 15 px back in 0.075 s, then home in 0.4 s.
    p.megaphoneTween->stopAll();
    p.megaphoneTween->removeAll();
    p.megaphoneTween->interpolate(
        &p, "recoil", [&p](rk::Vec2 v) { setTurretOffset(p, v); }, rk::Vec2{}, d * -15, 0.075,
        rk::Transition::Linear, rk::Ease::InOut);
    // Fires as the backward move ends and starts the way home, so the delay must equal that move's
    // 0.075 s.
    p.megaphoneTween->interpolateCallback(&p, 0.075, "tankEndRecoil", [&p] { tankEndRecoil(p); });
    p.megaphoneTween->start();
    p.LaserFlash->setScale({1, 1});
    p.LaserFlash->setZIndex(12);
    p.LaserFlash->setModulate({7, 7, 1, 1});
    // The table counts from the picture's top left corner and the flash is placed from its centre,
    // hence the 150. Frame 5 gives (276, 139) - (150, 150) = (126, -11).
    p.LaserFlash->setPosition(kMuzzle[n] - rk::Vec2{150, 150});
    p.LaserFlash->show();
    p.LaserFlash->setFrame(0);
    p.LaserFlash->play();
    p.shell().playSound("tankshoot");
    rk::Node2D* portal = p.level().portal();
    // Without a portal the shot still has its sound, flash and recoil, but no shell.
    if (!portal) return;
    std::unique_ptr<rk::Node> made = p.level().instance("Bullet");
    // `shell` only points into the node that `made` owns. If the node is no Bullet, it is
    // destroyed on return; otherwise it is set up fully before the portal takes ownership.
    auto* shell = dynamic_cast<Bullet*>(made.get());
    if (!shell) return;
    shell->whatType = Bullet::kShell;
    shell->theDirection = d * 750;
    shell->setRotationDegrees(a);
    shell->maxDistance = range;
    shell->whoShot = static_cast<AttackerCode>(p.instanceId());
    // Starts 100 px out along the barrel instead of at the tank's centre.
    shell->setPosition(p.position() + d * 100);
    if (rk::AnimatedSprite* picture = shell->shellPicture()) {
        picture->show();
        picture->play();
    }
    portal->addChild(std::move(made));
}

void tankEndRecoil(Player& p) {
    // Starts from the offset the turret really has, so the return does not jump if the first move
    // ended short of 15 px.
    const rk::Vec2 from = p.Turret->offset();
    p.megaphoneTween->interpolate(
        &p, "recoil", [&p](rk::Vec2 v) { setTurretOffset(p, v); }, from, rk::Vec2{}, 0.4, rk::Transition::Linear,
        rk::Ease::InOut);
    p.megaphoneTween->start();
}

void shootWater(Player& p) {
    p.level().setTouchDeadZone(TouchSide::Right, 0.2);
    p.Hose->hide();
    // The hose sound player may be absent, unlike the hose itself, which is used unchecked.
    if (p.vehiclesound2) p.vehiclesound2->stop();
    if (p.connectionType == kHost) {
        p.network().appendEvent(Json{{"a", "rt"}, {"t", "9"}, {"i", 1}});
    } else if (p.connectionType == kClient) {
        p.network().client_send_request(Json{{"ac", "r_t"}, {"t", 9}});
    }
    p.startAim = 0;
    p.weaponTarget->hide();
}

// Brightens the shield to ten times its colour in 0.05 s; the callback then fades it back in
// another 0.05 s. Clearing the shared tween first lets a new hit restart the flash instead of
// running two fades at once.
void shieldtween_Start(Player& p) {
    p.megaphoneTween->stopAll();
    p.megaphoneTween->removeAll();
    p.megaphoneTween->interpolateModulate(p.RiotTruckShield, {1, 1, 1, 1}, {10, 10, 10, 1}, 0.05);
    p.megaphoneTween->interpolateCallback(&p, 0.05, "shieldtween_End", [&p] { shieldtween_End(p); });
    p.megaphoneTween->start();
}

void shieldtween_End(Player& p) {
    // Starts at the exact colour where shieldtween_Start ends, so a change to the peak must be
    // made in both.
    p.megaphoneTween->interpolateModulate(p.RiotTruckShield, {10, 10, 10, 1}, {1, 1, 1, 1}, 0.05);
    p.megaphoneTween->start();
}

}  // namespace game
