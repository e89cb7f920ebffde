// A real level scene in a real scene tree for world-object tests, with recording stand-ins for whatever a
// projectile touches and for the network node.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/offline_player_parts.h"
#include "support/offline_parts.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_fakes.h"
#include "game/player/player.h"
#include "game/player/player_health.h"
#include "game/player/player_scene.h"
#include "game/player/thrown_weapons.h"
#include "game/story/story_links.h"
#include "game/world/brick.h"
#include "game/world/bullet.h"
#include "game/world/world_links.h"
#include "game/world/world_scenes.h"
#include "support/quiet_story.h"

namespace game::testing {

// The network link, with the world objects' online duties recorded.
class WorldFakeNetwork : public FakeNetwork, public WorldNetwork {
public:
    std::int64_t me = 100123;
    std::vector<nlohmann::ordered_json> requests;
    std::vector<std::string> credits;
    std::vector<nlohmann::ordered_json> trees;

    std::int64_t myNetworkID() const override { return me; }
    void client_send_request(const nlohmann::ordered_json& r) override { requests.push_back(r); }
    void creditRecord(std::int64_t peer, std::string_view counter) override {
        credits.push_back(std::to_string(peer) + " " + std::string(counter));
    }
    void addTreeRecord(const nlohmann::ordered_json& r) override { trees.push_back(r); }
};

// The player's own link to the network node, recording into the same fake.
class FakePlayerNetwork : public testing::OfflinePlayerNetwork {
public:
    explicit FakePlayerNetwork(WorldFakeNetwork& net) : net_(net) {}
    int connectionType() const override { return net_.role; }
    int connectionGameMode() const override { return net_.mode; }
    std::int64_t myNetworkID() const override { return net_.me; }
    void appendEvent(const nlohmann::ordered_json& e) override { net_.events.push_back(e); }
    void client_send_request(const nlohmann::ordered_json& r) override { net_.requests.push_back(r); }

private:
    WorldFakeNetwork& net_;
};

// Whatever a projectile can touch: every hit interface, recording each call as one line.
class Target : public rk::StaticBody2D,
               public Shootable,
               public ShotFacts,
               public PlayerHittable,
               public VehicleShootable,
               public WindowShootable,
               public RiotShieldHittable,
               public PushBackable,
               public HitFlashing,
               public BannerBody {
public:
    Target(std::string_view name, rk::Vec2 extents = {12, 12}) : rk::StaticBody2D(name) {
        emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::RectangleShape{extents});
    }

    std::vector<std::string> calls;
    int enemyType = 0;
    double facing = 0;
    int team = 0;
    bool standing = true;
    int weapon = 1;
    bool shieldUp = false;
    double shieldAngle = 0;
    double health = 100;
    double damagePerHit = 0;
    bool vostrel = false;
    rk::Node* owner = nullptr;
    rk::Vec2 lastPush;
    std::optional<rk::Vec2> lastOrigin;

    void gotShot(std::string_view byWhat, rk::Vec2 push, AttackerCode byWho) override {
        lastPush = push;
        calls.push_back("gotShot " + std::string(byWhat) + " " + std::to_string(byWho));
    }
    void gotShot(std::string_view byWhat, bool sendToPeers, AttackerCode byWho) override {
        health -= damagePerHit;
        calls.push_back("car " + std::string(byWhat) + (sendToPeers ? " send " : " ") + std::to_string(byWho));
    }
    void gotShot(AttackerCode byWho) override { calls.push_back("window " + std::to_string(byWho)); }
    void gotHit(std::string_view byWhat, const HitSource& byWho, rk::Vec2, AttackerCode) override {
        lastOrigin = hitOrigin(byWho);
        calls.push_back("gotHit " + std::string(byWhat));
    }
    void shieldHit(std::string_view byWhat, rk::Vec2, AttackerCode byWho) override {
        calls.push_back("shieldHit " + std::string(byWhat) + " " + std::to_string(byWho));
    }
    void pushBack(rk::Vec2 dir) override {
        lastPush = dir;
        calls.emplace_back("pushBack");
    }
    void doTween(std::string_view look) override { calls.push_back("doTween " + std::string(look)); }
    rk::Node* bannerOwner() const override { return owner; }

    int shotEnemyType() const override { return enemyType; }
    double shotFacing() const override { return facing; }
    int shotTeam() const override { return team; }
    bool shotStanding() const override { return standing; }
    int shotWeapon() const override { return weapon; }
    bool shotShieldUp() const override { return shieldUp; }
    double shotShieldAngle() const override { return shieldAngle; }
    double vehicleHealth() const override { return health; }
    bool isVostrelVehicle() const override { return vostrel; }
};

// A stand-in made from a prepared scene (blasts, sparks, trees), recording its set-up.
class SceneProbe : public rk::Node2D,
                   public BlastSetup,
                   public BiggerBlastSetup,
                   public SparkSetup,
                   public ThrownTreeSetup,
                   public ShardSetup,
                   public WreckShellSetup,
                   public MaskSetup {
public:
    explicit SceneProbe(std::string kind) : kind(std::move(kind)) {}
    std::string kind;
    std::string setup;
    int treeType = -1;
    rk::Vec2 destination;
    void setBlast(bool whichDir, AttackerCode whoThrew) override {
        setup = std::string(whichDir ? "mirrored " : "plain ") + std::to_string(whoThrew);
    }
    void setSparkColour(int colour) override { setup = std::to_string(colour); }
    void setThrownTree(int type, rk::Vec2 dest) override {
        treeType = type;
        destination = dest;
    }
    void setBiggerBlast(int forWhichCar, AttackerCode whoThrew) override {
        setup = std::to_string(forWhichCar) + " " + std::to_string(whoThrew);
    }
    void setShardKind(std::string_view k) override { setup = std::string(k); }
    void becomeTank(std::string_view turret, std::string_view hull) override {
        setup = "tank " + std::string(turret) + " " + std::string(hull);
    }
    void becomeRiotTruck(std::string_view frame) override { setup = "riottruck " + std::string(frame); }
    rk::Vec2 velocity;
    AttackerCode shooter = 0;
    int colour = -1;
    void setShot(rk::Vec2 v, AttackerCode who) override {
        velocity = v;
        shooter = who;
    }
    void setColor(int team) override { colour = team; }
};

// The level scene's player 1 (and 2), recording the police alerts and zaps that world objects raise.
class TestPlayer : public StandInPlayer {};

// A police unit as the level's police alert sees it: it records each time the alert turns it on the player.
class PoliceProbe : public rk::Node2D, public StoryUnit {
public:
    PoliceProbe() : rk::Node2D("Enemy_police") {}
    int alerted = 0;
    std::string target;

    int enemyType() const override { return 3; }
    void setEnemyType(int) override {}
    int deathStatus() const override { return 0; }
    int movementMode() const override { return mode; }
    void setMovementMode(int m) override { mode = m; }
    void setOldMovementMode(int) override {}
    std::string_view storyStatus() const override { return ""; }
    std::string_view targetType() const override { return target; }
    int localPoliceStatus() const override { return police; }
    void setLocalPoliceStatus(int s) override { police = s; }
    void setTarget(std::string_view type, rk::Node*, std::int64_t) override { target = std::string(type); }
    int isSpawned() const override { return 0; }
    void setIsSpawned(int) override {}
    void joinRoute(std::size_t, std::size_t, rk::Vec2) override {}
    void setPathName(std::string_view) override {}
    void setEnemySpeed(double) override {}
    void setProcessRegardless(int) override {}
    void setForceRefresh(int) override {}
    void _on_AITimer_timeout() override { ++alerted; }
    void newTextBox(std::string_view) override {}
    void hideTriangle() override {}

private:
    int mode = 0;
    int police = 0;
};

struct WorldFixture {
    testing::QuietStory quietStory;  // the level scripting stays out of the world's rules
    rk::SceneTree tree;
    FakeShell shell;
    WorldFakeNetwork net;
    FakePlayerNetwork playerNet{net};
    SceneLibrary library;
    FakeLoader loader;  // the level files are not read
    MainGame* level = nullptr;

    // `realPlayer`: the player character with the weapons and life parts installed, instead of the stand-in.
    // Those parts are installed once per process and stay, so every later fixture finds them in place.
    explicit WorldFixture(int role = 0, int twoPlayer = 0, bool realPlayer = false) : real(realPlayer) {
        registerWorldScenes(library);
        if (real) {
            installPlayer(library);
        } else {
            library.add("player", [] { return std::make_unique<TestPlayer>(); });
        }
        for (const char* kind : {"ExplosionBig", "ExplosionBigger", "ExplosionStun", "spark", "tree", "shard", "Shell",
                                 "Mask"}) {
            library.add(kind, [kind] { return std::make_unique<SceneProbe>(kind); });
        }
        net.role = role;
        shell.twoPlayer = twoPlayer;
        auto scene = game::testing::offlineLevel(&library);
        scene->setShell(&shell);
        scene->setNetwork(&net);
        scene->setLevelLoader(&loader);
        level = tree.root()->addChild(std::move(scene));
        // One frame so that the scene's deferred start-up work is done.
        tree.frame(1.0 / 60);
        for (int which : {1, 2}) {
            if (Player* p = player(which)) {
                p->setNetwork(&playerNet);
                p->setStory(&quietStory);
            }
        }
    }

    bool real = false;

    rk::Node2D* portal() const { return level->portal(); }
    Player* player(int which = 1) const {
        return dynamic_cast<Player*>(which == 2 ? level->player2() : level->player1());
    }
    TestPlayer* player1() const { return dynamic_cast<TestPlayer*>(level->player1()); }
    TestPlayer* player2() const { return dynamic_cast<TestPlayer*>(level->player2()); }

    // A police unit on the level's police list; the alert turns it when the crime is within its reach.
    PoliceProbe* police(rk::Vec2 at) {
        auto unit = std::make_unique<PoliceProbe>();
        unit->setPosition(at);
        PoliceProbe* raw = portal()->addChild(std::move(unit));
        level->objPoliceID.add(raw->instanceId());
        return raw;
    }
    // The stun grenade's screen flash lights the level's dimmer for 0.2 s.
    bool zapped() const {
        auto* dim = dynamic_cast<rk::CanvasItem*>(level->getNodeOrNull("blackbackground"));
        return dim && dim->visible();
    }

    Target* target(std::string_view name, rk::Vec2 at, rk::Vec2 extents = {12, 12}) {
        auto t = std::make_unique<Target>(name, extents);
        t->setPosition(at);
        return portal()->addChild(std::move(t));
    }

    // A thrown object of `kind` from `from` toward `to`, added to the portal as a thrower adds it.
    Brick* throwObject(rk::Vec2 from, rk::Vec2 to, std::string_view kind = "brick", AttackerCode who = 0,
                       std::string_view scene = "Brick") {
        std::unique_ptr<Brick> b = library.get(scene).instanceAs<Brick>();
        b->objectType = std::string(kind);
        b->targetPosition = to;
        b->whoThrew = who;
        b->setPosition(from);
        return portal()->addChild(std::move(b));
    }

    Bullet* shoot(rk::Vec2 from, rk::Vec2 velocity, int type = Bullet::kRubber, AttackerCode who = 0) {
        std::unique_ptr<Bullet> b = library.get("Bullet").instanceAs<Bullet>();
        b->theDirection = velocity;
        b->whatType = type;
        b->whoShot = who;
        b->setPosition(from);
        return portal()->addChild(std::move(b));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.frame(1.0 / 60);
    }

    // Probes made from a prepared scene of this kind and still in the level.
    std::vector<SceneProbe*> probes(std::string_view kind) const {
        std::vector<SceneProbe*> out;
        for (std::size_t i = 0; i < portal()->childCount(); ++i) {
            auto* p = dynamic_cast<SceneProbe*>(portal()->child(i));
            if (p && p->kind == kind) out.push_back(p);
        }
        return out;
    }

    bool heard(std::string_view code) const {
        for (const auto& s : shell.sounds) {
            if (s == code) return true;
        }
        return false;
    }
};

}  // namespace game::testing
