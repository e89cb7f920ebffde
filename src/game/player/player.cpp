// Player: the scene's children, the links, the starting ammunition, set-up and the order of the frame.
#include "game/player/player.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/input/input_service.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/camera_2d.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/player/contact_reads.h"
#include "game/player/player_angles.h"
#include "game/player/player_encounters.h"
#include "game/player/player_health.h"
#include "game/player/player_tree_links.h"
#include "game/player/player_upkeep.h"
#include "game/player/thrown_weapons.h"
#include "game/story/player_story.h"

namespace game {
namespace {

// The collision layer of carried tear-gas canisters, which a canister holder leaves.
constexpr int kCanisterLayer = 13;

rk::AnimatedSprite* addSprite(rk::Node* parent, std::string_view name, std::string_view frames,
                              std::string_view animation, bool visible) {
    auto* s = parent->emplaceChild<rk::AnimatedSprite>(name);
    s->setFrames(frames);
    s->setAnimation(animation);
    s->setVisible(visible);
    return s;
}

rk::CollisionShape2D* addShape(rk::Node* parent, std::string_view name, rk::Shape2D shape, rk::Vec2 at,
                               double rotationDeg, bool disabled) {
    auto* s = parent->emplaceChild<rk::CollisionShape2D>(name, std::move(shape));
    s->setPosition(at);
    s->setRotationDegrees(rotationDeg);
    s->setDisabled(disabled);
    return s;
}

// The timers of the scene, one-shot unless repeating; their handlers are connected by the Parts that own them.
struct TimerDef {
    // buildScene looks several timers up again by these exact names and dereferences some of the
    // results at once, so a name changed here has to change there as well.
    const char* name;
    double wait;
    bool oneShot;
};
// The waits are starting values in seconds. buildScene sets only the wait and the mode from this
// table; ready and startLevelTimers later start some of these timers with a period of their own,
// such as 60 for LevelTimer on level 17.
constexpr TimerDef kTimers[] = {
    {"GunTimer", 0.3, true},       {"MolotovTimer", 2, true},    {"PushTimer", 0.1, true},
    {"VulnTimer", 3, true},        {"VulnTimerFlash", 0.1, false}, {"TimerCoffee", 15, true},
    {"TimerTea", 10, true},        {"TimerSoup", 0.1, true},     {"RespawnTimer", 1, true},
    {"StreakTimer", 5, true},      {"MaskTimer", 40, true},      {"MaskTimer2", 1, true},
    {"gamepadWeaponTargetTimer", 1, true}, {"LevelTimer", 10, false}, {"LevelTimer2", 1, false},
    {"PortalTimer", 5, false},     {"ItemRespawn", 90, false},   {"Timer13", 480, true},
    {"PigTimer", 90, false},       {"SpawnTimer", 0.5, false},   {"FireTimer", 1.8, true},
};

}  // namespace

// The player's own four parts go into their seams before anything else runs, so handlers wired in
// buildScene have a part to call. A setter such as setStory can replace one later, and passing
// null to it brings the own part back. The own parts are declared before the seams, so they are
// destroyed after them.
Player::Player()
    : ownArsenal_(std::make_unique<PlayerWeapons>()),
      ownEncounters_(std::make_unique<PlayerContacts>()),
      ownStory_(std::make_unique<StoryForPlayer>()),
      ownLife_(std::make_unique<PlayerHealth>()) {
    arsenal_.provide(*ownArsenal_);
    encounters_.provide(*ownEncounters_);
    story_.provide(*ownStory_);
    life_.provide(*ownLife_);
    // The level view's plain children give way to the scene's own sprites and camera holder.
    for (const char* name : {"MaskGun", "Shield", "SupportImage", "ArmPepperspray", "CameraPosition"}) {
        // The old child has to go before buildScene adds one of the same name, or a lookup by name
        // would face two. Resetting the handle from removeChild destroys the stub right here.
        if (rk::Node* stub = findChild(name)) removeChild(stub).reset();
    }
    team = 0;
    previousWeapon = -1;
    // These counts hold only until ready, where defaultAmmo overwrites every ammunition field set
    // here.
    ammoMace = 30;
    ammoFlowers = 20;
    ammoMolotov = 10;
    ammoBricks = 10;
    ammoSoups = 999;
    ammoMegaphones = 1;
    ammoSpraypaint = 999;
    ammoAntifaShields = 1;
    ammoCrossbow = 1;
    buildScene();
    // Walls and props on layer 0; carried canisters on layer 13.
    setCollisionLayer(1u | (1u << kCanisterLayer));
    // Layers count from bit 0, so layer 13 is 1 << 13 = 8192, and with bit 0 the mask is 8193.
    setCollisionMask(1u | (1u << kCanisterLayer));
}

Player::~Player() = default;

// Runs once, from the constructor, before ready has linked the level, shell and network, so it may
// only make nodes and wire handlers. The handlers call story() when they fire, not when they are
// connected, so a story part set in between is the one that runs.
void Player::buildScene() {
    // Body sprites, drawn legs first.
    respawncircle = emplaceChild<rk::Sprite>("respawncircle");
    respawncircle->setTexture("Graphics/respawncircle.png");
    respawncircle->setPosition({0, 24});
    respawncircle->setVisible(false);
    Cart = addSprite(this, "Cart", "Graphics/cart", "down", false);
    Cart->setPosition({0, 10});
    Legs = addSprite(this, "Legs", "Graphics/player/legs", "down_idle", true);
    Arms = addSprite(this, "Arms", "Graphics/player/arms", "down_idle", true);
    Head = addSprite(this, "Head", "Graphics/player/head", "down_idle", true);
    MaskGun = addSprite(this, "MaskGun", "Graphics/maskgun", "right", true);
    ShieldSprite = addSprite(this, "Shield", "Graphics/shield", "right", false);
    ArmPepperspray = addSprite(this, "ArmPepperspray", "Graphics/player/armpepperspray", "down", false);
    SupportImage = addSprite(this, "SupportImage", "Graphics/supportimage", "brick", false);
    SupportImage->setScale({0.5, 0.5});
    Turret = addSprite(this, "Turret", "Graphics/tankturret", "5", false);
    RiotTruckShield = addSprite(this, "RiotTruckShield", "Graphics/riottruckshield", "5", false);
    LaserFlash = addSprite(this, "LaserFlash", "Graphics/laserflash", "1", false);
    LaserFlash->emplaceChild<rk::Tween>("tween");
    // No member points at these two sprites; code that needs them has to find them by name.
    addSprite(this, "fire", "Graphics/fire", "burn", false);
    addSprite(this, "sparks", "Graphics/sparks", "spark", false);
    Hose = emplaceChild<rk::Line2D>("Hose");
    Hose->setWidth(6);
    Hose->setDefaultColor({0.6, 0.8, 1.0, 0.9});
    Hose->setVisible(false);
    weaponTarget = emplaceChild<rk::Sprite>("weaponTarget");
    weaponTarget->setTexture("Graphics/weapontarget.png");
    weaponTarget->setVisible(false);
    weaponTarget->setZIndex(10);

    // The tea aura: an area with its shape and its blink timer.
    auto* tea = emplaceChild<rk::Area2D>("tea");
    tea->emplaceChild<rk::CollisionShape2D>("collide", rk::CircleShape{60})->setDisabled(true);
    // The blink is not started here. teaSpin starts it when TimerTea has less than 1.5 s left.
    tea->emplaceChild<rk::Timer>("flash")->setWaitTime(0.08);
    tea->setVisible(false);

    // The camera holder; only player 1 keeps it.
    auto* holder = emplaceChild<rk::Node2D>("CameraPosition");
    auto* cam = holder->emplaceChild<rk::Camera2D>("Camera2D");
    cam->setSmoothingEnabled(true);
    cam->setSmoothingSpeed(5);
    cam->emplaceChild<rk::CameraShake>("ScreenShake");
    // Held as a node reference, unlike the raw sprite pointers, because ready destroys the holder
    // for player 2 and camera() must then give null.
    camera_ = cam;

    // The body and one shape per vehicle picture, all but the body disabled.
    bodyShape = addShape(this, "CollisionShape2D", rk::CircleShape{11}, {0, 14}, 0, false);
    for (int i = 0; i < 8; ++i) {
        // The angle comes from the index, so kEightPictures has to run in steps of 45 degrees:
        // index 2 gets 90, index 7 gets 315. Reordering that table would turn the shapes away from
        // their pictures.
        const double a = i * 45.0;
        const std::string dir(kEightPictures[i]);
        addShape(this, "Cart_" + dir, rk::RectangleShape{{30, 16}}, {0, 12}, a, true);
        addShape(this, "cyber" + dir, rk::RectangleShape{{34, 18}}, {0, 12}, a, true);
    }
    // These frames count from 1 to 16, and the number becomes part of the shape's name, from
    // "tank1" to "tank16".
    for (int n = 1; n <= 16; ++n) {
        const double a = sixteenFrameAngle(n);
        const rk::Vec2 along = rk::Vec2::fromAngle(rk::degToRad(a));
        const std::string k = std::to_string(n);
        addShape(this, "tank" + k, rk::RectangleShape{{48, 30}}, {0, 8}, a, true);
        addShape(this, "riottruck" + k, rk::RectangleShape{{56, 30}}, {0, 8}, a, true);
        // The shield shape stands 62 units out from the truck's centre at (0, 8), in the direction
        // the frame faces. At 0 degrees that is (62, 8), at 90 degrees (0, 70), and the box turns
        // by the same angle.
        addShape(this, "Shield_" + k, rk::RectangleShape{{6, 32}}, rk::Vec2{0, 8} + along * 62, a, true);
    }

    vehiclesound1 = emplaceChild<rk::AudioStreamPlayer>("vehiclesound1");
    vehiclesound2 = emplaceChild<rk::AudioStreamPlayer>("vehiclesound2");

    megaphoneTween = emplaceChild<rk::Tween>("megaphoneTween");
    for (const char* t : {"MaskTween", "sparktween", "cutTween"}) emplaceChild<rk::Tween>(t);
    for (const TimerDef& d : kTimers) {
        auto* t = emplaceChild<rk::Timer>(d.name);
        t->setWaitTime(d.wait);
        t->setOneShot(d.oneShot);
    }
    // timer() searches the children by name, so timers used often are looked up once and kept as
    // pointers. PushTimer, for one, is read every frame in process.
    GunTimer = timer("GunTimer");
    MolotovTimer = timer("MolotovTimer");
    PushTimer = timer("PushTimer");
    VulnTimer = timer("VulnTimer");
    gamepadWeaponTargetTimer = timer("gamepadWeaponTargetTimer");
    LevelTimer = timer("LevelTimer");
    LevelTimer2 = timer("LevelTimer2");
    PortalTimer = timer("PortalTimer");
    ItemRespawn = timer("ItemRespawn");
    Timer13 = timer("Timer13");
    TimerTea = timer("TimerTea");

    GunTimer->timeout.connect(this, "gun", [this] { _on_GunTimer_timeout(); });
    gamepadWeaponTargetTimer->timeout.connect(this, "aim", [this] { _on_gamepadWeaponTargetTimer_timeout(); });
    PushTimer->timeout.connect(this, "push", [this] { _on_PushTimer_timeout(); });
    // This general routine stays connected on every level. Where startLevelTimers adds a level's
    // own routine to LevelTimer, that one is connected next to it under another name.
    LevelTimer->timeout.connect(this, "level", [this] { story().run(*this, LevelRoutine::LevelTimer); });
    PortalTimer->timeout.connect(this, "portal", [this] { story().run(*this, LevelRoutine::PortalTimer); });
    ItemRespawn->timeout.connect(this, "items", [this] { story().run(*this, LevelRoutine::ItemRespawn); });
    Timer13->timeout.connect(this, "timer13", [this] { story().run(*this, LevelRoutine::Timer13); });
    timer("PigTimer")->timeout.connect(this, "pig", [this] { story().run(*this, LevelRoutine::PigTimer); });
    timer("SpawnTimer")->timeout.connect(this, "spawn", [this] { story().run(*this, LevelRoutine::SpawnTimer); });
    timer("FireTimer")->timeout.connect(this, "fire", [this] { story().run(*this, LevelRoutine::FireTimer); });
}

rk::Camera2D* Player::camera() const { return camera_.get(); }
rk::Timer* Player::timer(std::string_view name) const { return findChildAs<rk::Timer>(name); }

bool Player::twoPlayers() const { return level().TwoPlayerMode() != 0; }

// Any whichPlayer other than 2 counts as player 1, the same rule as isPlayerOne().
Player* Player::otherPlayer() const {
    return whichPlayer == 2 ? level().playernode() : level().playernode2();
}

StorySlot& Player::storySlot(int slot) {
    LevelPlayer* one = level().playernode();
    if (!one) one = this;
    // Returns a reference, so a write by player 2 lands in player 1's array and both share one
    // story. The clamp sends a slot outside 0 to 47 to the nearest end: -3 gives slot 0 and 60
    // gives slot 47.
    return one->storyCompleted[static_cast<std::size_t>(std::clamp(slot, 0, 47))];
}

// The caller has built both messages by the time this runs, and at most one is used: the host
// appends its event, a client sends its request, and offline both are dropped. Testing online()
// before the call saves building them.
void Player::announce(const nlohmann::ordered_json& hostEvent, const nlohmann::ordered_json& clientRequest) {
    if (connectionType == kHost) {
        network().appendEvent(hostEvent);
    } else if (connectionType == kClient) {
        network().client_send_request(clientRequest);
    }
}

// Fills only the links that are still empty, so one set beforehand, as a test does, is kept. A
// link that finds no source here stays empty, and the check in ready then throws.
void Player::resolveLinks() {
    if (MainGame* g = MainGame::above(*this)) {
        level_.fillIfEmpty([g] { return levelViewOf(*g); });
        if (!shell_.filled() && g->shell()) shell_.provide(*g->shell());
        if (!network_.filled() && g->hasPlayerNetwork()) network_.provide(g->playerNetwork());
    }
    if (rk::SceneTree* t = tree()) {
        // The input service is reached through the scene tree, so the controller can be made only
        // once the player is in one. That is why this waits for ready instead of running in the
        // constructor.
        controller_.fillIfEmpty([t] { return std::make_unique<DeviceController>(rk::InputService::of(*t)); });
    }
}

// ---------------------------------------------------------------------------------------------------------
// Starting ammunition.

void Player::defaultAmmo() {
    if (connectionType == kHost || connectionType == kClient) {
        ammoFlowers = ammoMace = ammoMolotov = ammoBricks = ammoSoups = ammoMegaphones = ammoSpraypaint =
            ammoAntifaShields = ammoCrossbow = haveGasmask = 0;
        return;
    }
    // Only a rating of 1 gives a stock, for example 500 mace and 10 bricks; every other rating
    // starts at 0. The values are assigned, not added, so a second call discards whatever was
    // picked up. The gas mask is 0 in both cases.
    const bool easy = level().difficultyRating() == 1;
    ammoFlowers = easy ? 1 : 0;
    ammoMace = easy ? 500 : 0;
    ammoMolotov = easy ? 10 : 0;
    ammoBricks = easy ? 10 : 0;
    ammoSoups = easy ? 10 : 0;
    ammoMegaphones = easy ? 10 : 0;
    ammoSpraypaint = easy ? 100 : 0;
    ammoAntifaShields = easy ? 1 : 0;
    ammoCrossbow = easy ? 1 : 0;
    haveGasmask = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Set-up, in order.

void Player::buildFogGrid(int lvl) {
    // The first four values go to setFogGrid, and cx and cy become canvasRatioX and canvasRatioY.
    // Each case replaces the whole struct, so a new level has to state all six values in this
    // order.
    struct Grid {
        int rows, cols;
        double rx, ry, cx, cy;
    };
    // Levels without a case of their own, such as 1, 2, 3, 15 and 20, keep this grid.
    Grid g{50, 50, 160, 160, 14, 15.5};
    switch (lvl) {
        case 4: g = {50, 50, 144, 216, 14, 15.5}; break;
        case 5: g = {42, 27, 223, 322, 28, 33}; break;
        case 6: g = {50, 50, 200, 208, 14, 15.5}; break;
        case 7: g = {50, 50, 80, 80, 14, 15.5}; break;
        case 8: g = {50, 50, 116, 160, 14, 15.5}; break;
        case 9: g = {50, 50, 192, 252, 14, 15.5}; break;
        case 10: g = {50, 17, 190, 240, 14, 15.5}; break;
        case 11: g = {50, 10, 480, 300, 14, 15.5}; break;
        case 12: g = {50, 50, 136, 136, 14, 15.5}; break;
        case 13: g = {80, 50, 247, 240, 14, 15.5}; break;
        case 14: g = {80, 50, 200, 168, 14, 15.5}; break;
        case 16: g = {80, 50, 200, 240, 14, 15.5}; break;
        case 17: g = {50, 50, 144, 104, 14, 15.5}; break;
        case 18: g = {42, 27, 238, 240, 28, 33}; break;
        case 19: g = {80, 50, 180, 215, 14, 15.5}; break;
        default: break;
    }
    setFogGrid(g.rows, g.cols, g.rx, g.ry);
    canvasRatioX = g.cx;
    canvasRatioY = g.cy;
}

void Player::ready() {
    // The links come first because nearly everything below reads the level, shell or network. The
    // check right after stops set-up with an exception before any of them is used while empty.
    resolveLinks();
    if (!seams_.check(whichPlayer == 2 ? "Player 2" : "Player 1")) {
        throw SeamError("A player starts with a part not connected");
    }
    PlayerLevel& lv = level();
    PlayerNetwork& net = network();
    const int lvl = lv.whatLevel();

    // Only player 1 has a camera and the level timers.
    if (whichPlayer == 2) {
        if (rk::Node2D* holder = cameraPosition()) removeChild(holder).reset();
        camera_.reset();
        // Player 1's timers already drive the level routines, and a second running set would
        // repeat them. startLevelTimers is limited to player 1 for the same reason.
        PortalTimer->stop();
        LevelTimer->stop();
        LevelTimer2->stop();
    } else if (rk::Camera2D* cam = camera()) {
        cam->makeCurrent();
    }
    // Gamepads in two-player mode: two pads or more, one each; fewer, player 1 on keyboard and mouse.
    if (shell().TwoPlayerMode() != 0) {
        int pads = 0;
        if (rk::SceneTree* t = tree()) pads = rk::InputService::of(*t).padCount();
        if (pads > 1) {
            // With two pads, player 1 gets pad 0 and player 2 pad 1. With one pad, player 2 gets
            // pad 0 and player 1 gets -1, on which process skips gamepad().
            whichGamepad = whichPlayer - 1;
        } else {
            whichGamepad = whichPlayer == 2 ? 0 : -1;
        }
    }
    // Two players: a 4 s check that restarts a down player's death tick.
    const bool two = shell().TwoPlayerMode() != 0 || lv.TwoPlayerMode() != 0;
    if (two) {
        auto* check = emplaceChild<rk::Timer>("SanityTimer");
        check->setWaitTime(4);
        check->timeout.connect(this, "sanity", [this] { story().twoplayerSanityCheck(*this); });
        check->start();
    }
    // The role.
    connectionStatus = net.connectionStatus();
    // Has to be read before the steps below that branch on the role, among them startLevelTimers,
    // defaultAmmo and the fire pools.
    connectionType = net.connectionType();
    if (lvl == 16) forceLaser = 1;
    if (net.connectionGameMode() != 0 && connectionType == kHost) PortalTimer->start(5);
    if (lvl == 17 && isPlayerOne() && connectionType != kClient) LevelTimer->start(60);
    // Ground circles: player 1 green, player 2 reddish.
    if (two) {
        if (whichPlayer == 2) {
            respawncircle->setModulate({4, 1, 2, 0.5});
            // Gives player 1's circle the same colour and visibility that player 1 sets for
            // itself, so the result does not depend on which of the two gets ready first.
            if (Player* one = lv.playernode()) {
                one->respawncircle->setModulate({1, 4, 1, 0.5});
                one->respawncircle->show();
            }
        } else {
            respawncircle->setModulate({1, 4, 1, 0.5});
        }
        respawncircle->show();
    }
    // A dedicated server parks its player off the map.
    connectionHeadless = net.connectionHeadless();
    dedicated_ = connectionType == kHost && connectionHeadless == 1;
    if (dedicated_) {
        // For this player process ends right after networkTick, so none of the movement stages
        // brings it back from here.
        setPosition({-99999, 0});
    } else if (connectionType == kHost) {
        // The host takes its team and colour from its own record.
        team = net.hostRecordTeam();
        if (std::optional<rk::Color> c = net.colorTeam(team)) setModulate(*c);
    }
    if (connectionType == kHost || connectionType == kClient) {
        // Both limits default to 0, at which networkTick would send on practically every frame, so
        // they have to be filled before the first one.
        connectionTimeMax = net.connectionTimeMax();
        connectionClientTimeMax = net.connectionClientTimeMax();
        if (connectionType == kClient) net.client_loaded();
    }
    if (lvl == 13 && net.connectionGameMode() == 0 && isPlayerOne()) Timer13->start(480);
    // Gamepad connection changes leave the assignment as it is.
    // The mouse centre: half the real window when fullscreen.
    if (shell().isFullScreen()) {
        const rk::Vec2 size = shell().windowSize();
        // A fullscreen window of 1920 by 1080 gives the centre (960, 540).
        mouseCenterX = size.x / 2;
        mouseCenterY = size.y / 2;
    } else {
        mouseCenterX = 667;
        mouseCenterY = 375;
    }
    for (const char* t : {"tween1", "tween2", "tween3", "tween4", "tweenbackground"}) {
        if (!findChild(t)) emplaceChild<rk::Tween>(t);
    }
    tweenbackground = findChildAs<rk::Tween>("tweenbackground");
    if ((lvl == 6 || lvl == 15) && net.newFireX() != -1) fireX = net.newFireX();
    if (isPlayerOne()) startLevelTimers();
    defaultAmmo();
    lv.updateHUD();
    const std::string_view os = shell().platformName();
    // isMobile starts as true, so a platform name not listed here leaves the player marked as
    // mobile.
    if (os == "OSX" || os == "Windows" || os == "X11" || os == "WinRT") isMobile = false;
    // The fire pools of the burning levels, moved along the fire front by the level scripting.
    if ((lvl == 6 || lvl == 15) && net.connectionGameMode() == 0) {
        buildFirePool();
        // Each call adds 86 fires, 9 smokers and a 0.25 s timer of its own. Level 6 and an offline
        // level 15 therefore end up with 172 fires, 18 smokers and two timers that both call
        // doFires; level 15 online has one set.
        if ((lvl == 15 && connectionType == kOffline) || lvl == 6) buildFirePool();
    }
    buildFogGrid(lvl);
    if (connectionType != kClient) ItemRespawn->start(90);
    speedFactor = 1;

    // Player 1 draws among the world at the depth the others measure from.
    if (isPlayerOne()) setZIndex(375);
    loadSounds();
    // The parts attach last, when the role, ammunition, timers and child nodes they may read
    // through the player are in place.
    arsenal().attach(*this);
    encounters().attach(*this);
    story().attach(*this);
    life().attach(*this);
    attachPlayerUpkeep(*this);
}

void Player::buildFirePool() {
    auto* t = emplaceChild<rk::Timer>();
    t->setWaitTime(0.25);
    t->timeout.connect(this, [this] { story().doFires(*this); });
    t->start();
    // The fires and smokers become children of the player's parent, so they do not move along with
    // the player. Without a parent only the timer is made.
    rk::Node* portal = parent();
    if (!portal) return;
    for (int i = 0; i < 86; ++i) {
        std::unique_ptr<rk::Node> fire = level().instance("Fires");
        if (!fire) return;
        if (auto* f = dynamic_cast<rk::Node2D*>(fire.get())) f->setPosition({-500, -500});
        // The tree is still being set up while ready runs, so the parent takes the node later,
        // while the pool gets its reference now. A scene that cannot be instanced ends the method
        // early, and the pools then stay shorter than 86 and 9.
        fires.emplace_back(portal->addChildNodeDeferred(std::move(fire)));
    }
    for (int i = 0; i < 9; ++i) {
        std::unique_ptr<rk::Node> smoker = level().instance("Smoker");
        if (!smoker) return;
        // A smoker without these fields is still added and keeps its own settings.
        if (auto* s = dynamic_cast<SmokerFields*>(smoker.get())) {
            s->howLong = -1;
            s->howRapid = 0.15;
        }
        smokers.emplace_back(portal->addChildNodeDeferred(std::move(smoker)));
    }
}

void Player::startLevelTimers() {
    const int lvl = level().whatLevel();
    const bool local = connectionType != kClient;  // offline or host
    // Connects a level's routine to the one shared LevelTimer and starts it with that level's
    // period. A level may use this once: a second call would restart the same timer, and both
    // routines would run at the later period.
    auto repeat = [this](double period, LevelRoutine r) {
        LevelTimer->timeout.connect(this, levelRoutineName(r), [this, r] { story().run(*this, r); });
        LevelTimer->start(period);
    };
    auto once = [this](double delay, LevelRoutine r) {
        // Each delayed routine has a timer of its own, so several can wait side by side, as on
        // level 19 with 2 s and 180 s.
        auto* t = emplaceChild<rk::Timer>();
        t->setOneShot(true);
        t->setWaitTime(delay);
        t->timeout.connect(this, [this, r, t] {
            story().run(*this, r);
            // The timer is still inside its own timeout signal here, so it is queued for removal
            // instead of being destroyed on the spot.
            t->queueFree();
        });
        t->start();
    };
    using R = LevelRoutine;
    if (lvl == 14 && local) repeat(10, R::doLevel14);
    if (lvl == 13 && local) repeat(1, R::doLevel13);
    if (lvl == 20 && local) repeat(1, R::doLevel20);
    if (lvl == 13 && local) once(15, R::level13textbox);
    if (lvl == 12 && local) once(2, R::level12textbox);
    if (lvl == 11 && local) once(2, R::level11textbox);
    if (lvl == 19 && local) repeat(30, R::doLevel19);
    if (lvl == 10 && local) {
        repeat(20, R::doLevel10);
        once(2, R::level10textbox);
    }
    if (lvl == 9 && local) {
        repeat(10, R::doRome);
        once(2, R::level9textbox);
    }
    if (lvl == 7 && local) repeat(60, R::doLaserTagSpawn);
    // Entries without the local test start on clients too. On level 8 a client runs spawnLiberals
    // but not level8textbox. Level 3 adds no routine and only starts the general one at 15 s.
    if (lvl == 3) LevelTimer->start(15);
    if (lvl == 8) repeat(2.5, R::spawnLiberals);
    if (lvl == 18) repeat(1, R::spawnAntifa18);
    if (lvl == 11) repeat(1.3, R::spawnBikeBomberZombies);
    if (lvl == 15) {
        fireX = 100;
        repeat(1.3, R::spawnBikeBomberZombies);
        if (local) once(2, R::level15textbox);
    }
    if (lvl == 8 && local) once(2, R::level8textbox);
    if (lvl == 16 && local) once(2, R::level16textbox);
    if (lvl == 17 && local) once(2, R::level17textbox);
    if (lvl == 19 && local) {
        once(2, R::level19textbox);
        once(180, R::level19nexttextbox);
    }
    if (lvl == 1 && local) once(2, R::level1textbox);
    if (lvl == 2) once(2, R::level2textbox);
    if (lvl == 14) {
        once(11, R::level14textbox);
        once(60, R::level14textbox2);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The frame.

void Player::process(double dt) {
    // Network tick; a dedicated server's frame ends with it.
    if (connectionType != kOffline && !networkTick(dt)) return;

    // Frame reset, and this frame's input.
    mousePressed = 0;
    velocity = {};
    deg = 0;
    isFiring = 0;
    legs_animation = {};
    if (PlayerController* controller = controller_.getIfFilled()) {
        controller->poll(whichGamepad, input_);
    } else {
        // Without a controller the snapshot is blanked, or the last one read would go on acting as
        // held keys.
        input_ = ControllerState{};
    }

    if (whichPlayer == 2) drawOrderOfPlayer2();
    // With a gas mask on, or when dead, the whole step is skipped, so smokeValue neither hurts nor
    // fades here.
    if (smokeValue != 0 && haveGasmask == 0 && isDead == 0) gasExposure(dt);
    keys();
    mouseAndFireKeys();
    if (!level().isMobile() && input_.anyPad && whichGamepad != -1) {
        gamepad();
    } else {
        // No pad read this frame: its sticks and buttons read as centred and released, so a pad unplugged
        // mid-move does not keep the player walking or aiming.
        xAxis = yAxis = xAxis2 = yAxis2 = 0;
        GamepadVelocity = {};
        button.fill(false);
    }
    if (teaMode) teaSpin(dt);
    // A dedicated server makes this same call from networkTick, since its frame does not get this
    // far.
    story().doLevelTriggers(*this, dt);
    if (isPlayerOne()) {
        fogReveal();
        shootKeys();
    }
    aimAndFire(dt);
    gamepadFireButtons();
    walkingInput();
    // Kept after walkingInput has built the vector and before death or movement changes it,
    // because the camera lead works from the raw input.
    frameVelocityInput_ = velocity;
    cameraLead();
    if (isDead != 0) {
        // Input gathered earlier in the frame must not move a dead player, so it is cleared before
        // deathWalk takes over.
        velocity = {};
        life().deathWalk(*this, dt);
    }
    if (isStunned != 0) stun();
    if (velocity != rk::Vec2{}) facing();
    if (!PushTimer->isStopped() && isDead == 0) push();
    if (megaphoneTween->isActive()) megaphonePose();
    // Catches the one frame in which driving ends. If isCart was 2 last frame and is 0 now,
    // leftVehicle runs once; the next line then stores 0, so it does not run again. A change
    // straight from one vehicle to another does not count as leaving.
    if (drivenLastFrame_ != 0 && isCart == 0) leftVehicle();
    drivenLastFrame_ = isCart;
    if (isCart != 0) vehicleFacing();
    sprites();
    if (isCart != 0) engineSounds();
    if (velocity != rk::Vec2{}) {
        moving(dt);
    } else {
        standing();
    }
}

// Returns false only for a headless host, which tells process to end the frame there. Elsewhere it
// handles the timed sends and lets the frame go on.
bool Player::networkTick(double dt) {
    PlayerNetwork& net = network();
    if (connectionType == kHost) {
        connectionTimePassed += dt;
        // With a limit of 0.05 and frames of 0.016 s, the sum passes the limit on the fourth
        // frame, at 0.064.
        if (connectionTimePassed > connectionTimeMax) {
            net.server_send_position_update();
            if (net.hasPendingEvents()) net.server_send_flush();
            // Reset, not reduced by the period: the real period is the first frame boundary past it.
            connectionTimePassed = 0;
        }
        if (connectionHeadless == 1) {
            story().doLevelTriggers(*this, dt);
            return false;
        }
        // This runs before the frame's movement, so the record holds the position reached in the
        // previous frame.
        net.setHostRecordPosition(position());
    } else if (connectionType == kClient) {
        connectionTimePassed += dt;
        // While the client is dead the time keeps adding up unsent, so the first frame alive again
        // passes the limit at once. If the status is not 2, the wait starts over with nothing
        // sent.
        if (connectionTimePassed > connectionClientTimeMax && isDead == 0) {
            if (net.connectionStatus() == 2) net.client_send_position_update();
            connectionTimePassed = 0;
        }
    }
    return true;
}

void Player::drawOrderOfPlayer2() {
    Player* one = level().playernode();
    if (!one) return;
    const int offset = static_cast<int>(position().y - one->position().y);
    // Player 1 stays at 375, so the player lower on the screen draws in front: 50 units below
    // gives 425, 50 above gives 325. At 400 units or more apart the last depth is kept.
    if (offset > -400 && offset < 400) setZIndex(offset + 375);
}

void Player::gasExposure(double dt) {
    // The cap comes before the fade, so however much gas has built up, it is gone about 2.7 s
    // after the last exposure: 0.8 / 0.3.
    smokeValue = std::min(smokeValue, 0.8);
    smokeValue = std::max(0.0, smokeValue - 0.3 * dt);
    // At 0.5 the tint is 2.25 red and 3.5 green. In the frame where smokeValue reaches 0 it works
    // out as plain white, which restores the sprites, so this has to run before the test for 0
    // below.
    const rk::Color tint{1 + 2.5 * smokeValue, 1 + 5 * smokeValue, 1, 1};
    Arms->setModulate(tint);
    Head->setModulate(tint);
    Legs->setModulate(tint);
    if (smokeValue != 0) {
        updateHealth(-smokeValue / 4);
        if (connectionType == kClient) clientFogDamage += smokeValue / 4;
    }
}

void Player::teaSpin(double dt) {
    auto* tea = findChildAs<rk::Node2D>("tea");
    if (!tea) return;
    tea->setRotationDegrees(tea->rotationDegrees() + 800 * dt);
    auto* flash = tea->findChildAs<rk::Timer>("flash");
    // The isStopped test matters: starting the 0.08 s timer again on every frame would keep it
    // from running out, and the blink would not come.
    if (flash && TimerTea->timeLeft() < 1.5 && flash->isStopped()) flash->start(0.08);
}

// ---------------------------------------------------------------------------------------------------------
// Routines handed to the other parts.

void Player::pickUpItem(rk::Node& item) { encounters().pickUpItem(*this, item); }

// A default argument cannot read the player's own position, so an empty optional stands for it and
// is resolved here.
void Player::illegal(std::optional<rk::Vec2> at) { story().illegal(*this, at.value_or(position())); }

void Player::startZap() { story().startZap(*this); }

void Player::gotHit(std::string_view byWhat, const HitSource& byWho, rk::Vec2 netPushDir, std::int64_t realByWho) {
    life().gotHit(*this, byWhat, byWho, netPushDir, realByWho);
}

void Player::updateHealth(double change, std::int64_t realByWho) { life().updateHealth(*this, change, realByWho); }

void Player::updateAmmo() { arsenal().updateAmmo(*this); }
void Player::rapidFire() { arsenal().fireCrossbow(*this, 1); }
void Player::doMegaphone() { arsenal().doMegaphone(*this); }

void Player::chatBox(std::string_view text, int speaker) { story().chatBox(*this, text, speaker); }

// Player 2 has no camera, so for it only the base class's part takes effect.
void Player::snapCamera() {
    LevelPlayer::snapCamera();
    if (rk::Camera2D* cam = camera()) cam->snap();
}

void Player::_on_GunTimer_timeout() { gunStatus = 0; }

void Player::_on_PushTimer_timeout() {
    isVulnerable = true;
    // A boss that rammed the player through its body collides with it again.
    const std::int64_t boss = level().theBoss();
    // Tested while still signed, since a negative id would turn into a huge unsigned one in the
    // cast below. The boss is looked up by id because it may be gone by now; a null or a node that
    // is no physics body fails the dynamic_cast and is skipped.
    if (boss <= 0) return;
    if (auto* b = dynamic_cast<rk::PhysicsBody2D*>(rk::instanceFromId(static_cast<std::uint64_t>(boss)))) {
        b->removeCollisionExceptionWith(this);
    }
}

}  // namespace game
