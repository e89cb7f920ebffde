// The enemy kinds' prepared scenes.
#include "game/enemies/enemy_scenes.h"

#include <array>
#include <string>

#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/visibility_enabler_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/banner_collision.h"
#include "game/enemies/enemy.h"
#include "game/level/prepared_scenes.h"

namespace game {
namespace {

// Rows are found by scene name, not by kind code, because codes can repeat: EnemyCybersuck and
// EnemyLimo both carry 41. For rows with a non-zero last field, the first animation also selects
// the collision shape that starts switched on, so it has to be one of the facing names
// buildUnitTree generates, such as "right" or "5". The strings are literals, so views of them stay
// valid for the whole run.
constexpr UnitLook kLooks[] = {
    {"Enemy", 1, "velk_chuddette_animations", "walking_down", "", 12, 0},
    {"EnemyProudBoy", 2, "proudboy_animations", "walking_down", "", 12, 0},
    {"EnemyFlagwaver", 3, "flagwaver_animations", "walking_down", "", 12, 0},
    {"EnemyRiotCop", 4, "riotcop_animations", "walking_down", "riotcop_shield", 14, 0},
    {"EnemyCop", 5, "cop_animations", "walking_down", "", 12, 0},
    {"EnemyRiotCopGun", 6, "riotcopgun_animations", "walking_down", "riotcop_gun", 14, 0},
    {"EnemyMilitia", 7, "militia_animations", "walking_down", "militia_gun", 12, 0},
    {"EnemyCopBoss", 8, "copboss_animations", "walking_down", "copboss_teargas", 14, 0},
    {"EnemyMurdek", 9, "boss_murdek_animations", "walking_down", "", 18, 0},
    {"EnemyPatriot", 10, "patriot_animations", "walking_down", "", 12, 0},
    {"EnemyBoat", 11, "boat_animations", "walking_right", "", 40, 0},
    {"EnemyPelko", 12, "boss_pelko_animations", "walking_right", "", 18, 0},
    {"EnemyDrone", 13, "police_drone", "walking_left", "", 16, 0},
    {"EnemyCamera", 14, "camera_animations", "right", "", 14, 0},
    {"EnemyQAnon", 15, "boss_tharvel_animations", "walking_down", "", 22, 0},
    {"EnemyConfed", 16, "confederate_animations", "walking_right", "", 12, 0},
    {"EnemyDroneQueen", 17, "police_dronequeen", "walking_left", "", 30, 0},
    {"EnemyBooger", 29, "booger_animations", "walking_down", "militia_gun", 12, 0},
    {"EnemyGator", 31, "gator_animations", "walking_right", "", 40, 0},
    {"EnemyAgent", 35, "agent_animations", "walking_down", "agent_gun", 12, 0},
    {"EnemyCart", 40, "cart_animations", "right", "", 26, 8},
    {"EnemyCybersuck", 41, "cybersuck_animations", "right", "", 34, 8},
    {"EnemyLimo", 41, "limo_animations", "right", "", 40, 8},
    {"EnemyBikecop", 42, "police_bike_animations", "right", "", 20, 8},
    {"EnemyVostrel", 50, "boss_vostrel_animations", "walking_down", "", 30, 0},
    {"RiotTruck", 55, "police_riottruck", "5", "police_riottruck_shield", 60, 55},
    {"EnemyLegion", 56, "legion_animations", "walking_down", "legion_shield", 14, 0},
    {"EnemyLegionLeader", 57, "legion_leader_animations", "walking_down", "", 14, 0},
    {"EnemyCopDog", 58, "police_dog_animations", "walking_right", "", 12, 0},
    {"EnemyRipper", 59, "ripper_animations", "right", "", 40, 0},
    {"EnemyTank", 60, "army_tank", "5", "army_tank_turret", 56, 16},
    {"EnemyDarkcorvath", 61, "boss_dark_animations", "walking", "", 22, 0},
    {"EnemyBanner", 100, "banner_animations", "2DC", "", 20, 0},
    {"NPC", -1, "comrade1", "walking_down", "comrade_shield", 12, 0},
    {"Nurse", -3, "nurse_animations", "walking_down", "", 12, 0},
    {"NPC_Liberal", -4, "bystander_liberal", "walking_down", "", 12, 0},
    {"NPC_Liberal_PeacePatrol", -5, "bystander_peacepatrol", "walking_down", "", 12, 0},
};

// These names become the suffixes of the "Cart_" shapes, and the first animation of an eight-way
// vehicle is compared with them. Renaming one here without the table would leave such a vehicle
// with no shape switched on.
constexpr std::array<std::string_view, 8> kEightWay = {"right", "downright", "down", "downleft",
                                                       "left",  "upleft",    "up",   "upright"};

// The parent owns the new sprite; the returned pointer is there for further set-up by the caller,
// such as placing the health bar.
rk::AnimatedSprite* addSprite(rk::Node& parent, std::string_view name, std::string_view frames,
                              std::string_view animation, bool shown) {
    auto* s = parent.emplaceChild<rk::AnimatedSprite>(name);
    s->setFrames(frames);
    s->setAnimation(animation);
    s->setVisible(shown);
    return s;
}

// The timer is configured but not started here, so a unit's tree can be built before anything in
// it runs.
rk::Timer* addTimer(rk::Node& parent, std::string_view name, double wait, bool oneShot) {
    auto* t = parent.emplaceChild<rk::Timer>(name);
    t->setWaitTime(wait);
    t->setOneShot(oneShot);
    return t;
}

// Shapes for inactive facings are created too, just disabled, so turning a vehicle means switching
// shapes and not building them.
void addShape(rk::Node& parent, std::string_view name, double radius, bool disabled) {
    auto* s = parent.emplaceChild<rk::CollisionShape2D>(name, rk::CircleShape{radius});
    s->setDisabled(disabled);
}

}  // namespace

// The result points into the static table, so callers may keep it and must not free it. Names are
// compared exactly, including case.
const UnitLook* unitLook(std::string_view scene) {
    for (const UnitLook& l : kLooks) {
        if (l.scene == scene) return &l;
    }
    return nullptr;
}

// Builds from the look alone and needs nothing but a Node2D, which is why it tests the kind code
// and never casts the root to Enemy. It doesn't look for existing children, so it is meant to run
// once per root.
void buildUnitTree(rk::Node2D& root, const UnitLook& look) {
    const int t = look.enemyType;
    rk::AnimatedSprite* body = addSprite(root, "AnimatedSprite", look.frames, look.animation, true);
    // Children only the kinds that use them get; the fire and the quest marker are made on first use.
    if (t < 0) addSprite(*body, "healthbar", "healthbar", "green", false)->setPosition({0, -40});
    static constexpr int kSupport[] = {1, 2, 3, 9, 13, 14, 17, 42, 100};
    for (int k : kSupport) {
        if (t != k) continue;
        // The frame set name is derived from the body's: "camera_animations" gives
        // "camera_animations_support". It starts hidden on "none" until something gives it an
        // animation, as gotHitSpraypaint does for a painted banner.
        rk::AnimatedSprite* support =
            addSprite(root, "SupportSprite", std::string(look.frames) + "_support", "none", false);
        if (t == 13 || t == 17) {
            // The drone's light spot on the ground below it.
            support->setAnimation("light");
            support->setPosition({0, 150});
            support->show();
        }
    }
    // Kind -1 gets its shield node hidden, while other kinds with a shield frame set start with it
    // visible.
    if (!look.shield.empty()) addSprite(root, "Shield", look.shield, "down", t != -1);
    if (t == 55 || t == 60) root.emplaceChild<rk::Tween>("Shield_tween");

    // The body: one circle on foot; vehicles switch one named shape per facing on.
    addShape(root, "CollisionShape2D", look.radius, look.machine != 0);
    if (look.machine == 8) {
        // A shape is off unless its facing equals the first animation. EnemyCart starts on
        // "right", so "Cart_right" is on and the other seven are off, each with radius 26.
        for (std::string_view n : kEightWay) addShape(root, "Cart_" + std::string(n), look.radius, n != look.animation);
    } else if (look.machine == 16 || look.machine == 55) {
        // Facings are numbered from 1 to 16, not from 0. The tank starts on "5", so its shape "5"
        // is on. The riot truck gets two shapes per facing: "Cart_5" with radius 60 and "Shield_5"
        // with radius 30 start on, and the other thirty are off.
        for (int i = 1; i <= 16; ++i) {
            const std::string n = std::to_string(i);
            const bool off = n != look.animation;
            if (look.machine == 16) {
                addShape(root, n, look.radius, off);
            } else {
                addShape(root, "Cart_" + n, look.radius, off);
                addShape(root, "Shield_" + n, look.radius * 0.5, off);
            }
        }
    }

    if (t == 100) root.emplaceChild<BannerCollision>();

    // The AI timer repeats every 4 seconds once started. The death and flicker timers are
    // one-shot, so a handler that wants another round has to start its timer again, as the flicker
    // handler does.
    addTimer(root, "AITimer", 4.0, false);
    addTimer(root, "deathTimer", 1.0, true);
    addTimer(root, "flickerTimer", 0.1, true);
    // Comrades throw on the brick timer; bystanders rise as zombies on it.
    if (t < 0) addTimer(root, "BrickTimer", 1.0, true), addTimer(root, "HealthBarTimer", 1.0, true);
    if (t == 50) addTimer(root, "VostrelTimer", 1.0, true);

    auto* notifier = root.emplaceChild<rk::VisibilityEnabler2D>("VisibilityEnabler2D");
    notifier->setRect({-60, -60, 120, 120});
}

// An unknown name returns before anything is allocated. Otherwise the caller receives sole
// ownership of the unit with its children attached.
std::unique_ptr<Enemy> makeEnemy(std::string_view scene) {
    const UnitLook* look = unitLook(scene);
    if (!look) return nullptr;
    auto unit = std::make_unique<Enemy>(look->enemyType);
    // The limo is recognised by name because its kind code is shared with EnemyCybersuck; testing
    // for 41 would change both.
    if (scene == "EnemyLimo") unit->var5 = -6;
    if (look->enemyType == 59) unit->movementMode = 59;
    buildUnitTree(*unit, *look);
    return unit;
}

void registerEnemyScenes(SceneLibrary& library) {
    for (const UnitLook& l : kLooks) {
        std::string_view scene = l.scene;
        // The lambda copies the view and not the loop's row reference, and the view points at a
        // literal, so it can run long after this loop ends. Each run builds a new unit. The
        // release hands the Enemy over to a Node pointer without destroying it.
        library.add(std::string(scene), [scene] { return std::unique_ptr<rk::Node>(makeEnemy(scene).release()); });
    }
}

}  // namespace game
