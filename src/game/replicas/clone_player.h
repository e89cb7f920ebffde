// ClonePlayer: the avatar of a remote player. It has no input: it moves by the velocity the network gives it and
// chooses the frames of its legs, arms, head, gun, carried shield and vehicle from its aim, velocity and vehicle
// angle. The frame tables are pure functions so they can be checked on their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node_ref.h"
#include "game/net/remote_objects.h"

namespace rk {
class AnimatedSprite;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class MainGame;
class Network;
class SceneLibrary;

namespace avatar_frames {

struct Frame {
    std::string_view name;
    bool flipped = false;
    double rotation = 0;
    int depth = 2;
};

// Sector "1" to "16" of an angle: 22.5 degrees each, "5" pointing right, growing clockwise.
int sector(double degrees);
// Direction name of the golf cart, bike and air car.
std::string_view cartDirection(double degrees);
Frame legs(double velocityDegrees);
// Arms of weapons other than 1, 2, 5 and 6 (by `deg`), and of those four (by the aim, never flipped).
Frame arms(double deg);
Frame gunArms(double aim);
// The mask gun (weapon 1) by the aim; the crossbow keeps the depth but shows "crossbow_down".
Frame gun(double aim);
Frame shield(double aim);
Frame head(double gunRotation);

}  // namespace avatar_frames

class ClonePlayer : public RemoteAvatar, public HitFlashing {
public:
    ClonePlayer();

    std::string turret_which;
    std::string legs_animation, head_animation, arms_what;
    bool legs_flip_h = false, head_flip_h = false, arms_flip_h = false;
    bool legsChosen = false;

    // --- host damage and avatar actions ---
    bool teaMode = false;
    bool isVulnerable = true;
    int isStunned = 0;
    rk::Color startColor{0, 0, 0, 0}, endColor{0, 0, 0, 0};
    double tweenTime = 0.2;
    static constexpr double kStunTime = 1.0;
    static constexpr double kFlickerTime = 0.1;
    static constexpr double kPushTime = 0.1;
    static constexpr double kFireTime = 1.0;
    static constexpr int kShieldShards = 60;
    static constexpr int kNameSize = 14;

    // A hit on the host: the record's health or the riot truck's shield points, the events "gs" and "rt", and
    // the kill and death when the health runs out. Elsewhere only the last hit is noted.
    void gotShot(std::string_view byWhat, rk::Vec2 pushDir = {}, AttackerCode byWho = 0) override;
    // The hit flash: "pepperspray", "punch", "virus", "pizza" or "banner".
    void doTween(std::string_view whichTween) override;
    void shieldtween_Start();
    double megaphoneRotation = 0;
    static constexpr double kTeaTime = 10;
    static constexpr double kTeaSpin = 800;  // degrees per second
    static constexpr int kMegaphoneComrades = 8;
    static constexpr double kJetEvery = 0.045;
    static constexpr double kPuffEvery = 0.03;
    static constexpr double kPuffSpeed = 500;
    // The riot truck's nozzle offset for its body frame "riottruck1" to "riottruck16"; (0, 0) for any other.
    static rk::Vec2 nozzleOffset(std::string_view cartFrame);
    // The bubble keeps its own colours under the team tint, and the name plate hides while it shows.
    bool newTextBox(std::string_view text, int isEmoji) override;
    void startTea() override;
    void startAnonMask() override;
    void _on_MaskTimer_timeout() override;
    // On the host: eight comrades around the avatar that follow it, announced to the clients.
    void doNetMegaphone() override;
    void endMegaphone();
    void tankRecoil(rk::Vec2 d) override;
    void tankEndRecoil(rk::Vec2 thePos);
    // The peer id in the avatar's name; 0 when the name holds none.
    std::int64_t peerId() const;

    void calcAngle(double deg) override;
    void changeWeapon(int newWeapon) override;
    // The end of the throw animation: arms back at normal speed, the head shown, the pose chosen again.
    void arm_reset();
    void playThrow() override;
    void holdThrowable(int kind) override;
    void showSprayArm(bool on) override;
    void _on_LaserFlash_animation_finished();
    // The end of the respawn wait: the avatar shows again alive and no longer burns; on the host it takes its
    // respawn point and its player gets the world's objects again.
    void _on_RespawnTimer_timeout();

    rk::AnimatedSprite* part(std::string_view name) const;

    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "ClonePlayer"; }

private:
    void connectTimers();
    void hoseStep(double dt);
    void sprayStep();
    void megaphonePose();
    // A display-only puff (code -999) of the prepared scene `scene`, flying along `dir` from `at`.
    template <class Puff>
    void addPuff(std::string_view scene, rk::Vec2 dir, rk::Vec2 at);
    void teaStep(double dt);
    void endTea();
    void startStun();
    void breakShield(std::int64_t peer);
    rk::Color maskedAlpha(rk::Color c) const;
    rk::Timer* timer(std::string_view name, double wait);
    void chooseVehicle();
    void switchShape(const std::string& from, const std::string& to);

    Network* network_ = nullptr;
    const MainGame* masternode_ = nullptr;
    double hoseClock_ = 0;
    rk::Tween* flash_ = nullptr;
    rk::Tween* thrust_ = nullptr;
    // Parts found once by name; an entry is looked up again when its node is gone or moved.
    struct PartSlot {
        std::string name;
        rk::NodeRef<rk::AnimatedSprite> node;
    };
    mutable std::vector<PartSlot> parts_;
    rk::NodeRef<rk::Tween> megaphone_;
};

// Registers "ClonePlayer" in the library.
void installClonePlayer(SceneLibrary& library);

}  // namespace game
