// The search light's sweeps, lock-on and strikes, and the bomber pass that drops a line of missiles.
#include "game/enemies/airstrike.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/field_projectiles.h"
#include "game/level/level_player.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The draws of the level above `node`.
rk::RandomSource& draws(const rk::Node& node) { return levelRandom(node); }

// Scales of the scan area: wide while searching, narrow once a player is caught. They act on the
// light picture and the circle shape together, as both are children of scan_.
constexpr rk::Vec2 kWideLight{10, 20};
constexpr rk::Vec2 kNarrowLight{1, 2};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The search light.

EnemySwoop::EnemySwoop() : rk::Node2D("Enemy_Swoop") { buildChildren(); }

// Two tweens keep the motions apart: moveTween_ carries the light along its path while lookTween_
// fades and narrows it, so clearing one leaves the other running.
void EnemySwoop::buildChildren() {
    scan_ = emplaceChild<rk::Area2D>("scan");
    light_ = scan_->emplaceChild<rk::Sprite>("SupportSprite");
    light_->setTexture("Graphics/searchlight.png");
    shape_ = scan_->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{40});
    shape_->setDisabled(true);
    scan_->setScale(kWideLight);
    scan_->hide();
    moveTween_ = emplaceChild<rk::Tween>("Tween");
    lookTween_ = emplaceChild<rk::Tween>("Tween2");
    swoopTimer_ = emplaceChild<rk::Timer>("swoopTimer");
    swoopTimer_->setWaitTime(kFirstSweep);
    swoopTimer_->setOneShot(false);
    swoopTimer_->setAutostart(true);
}

void EnemySwoop::enterTree() {
    rk::Node2D::enterTree();
    links_.bind(*this);
}

void EnemySwoop::ready() {
    // A scene assigned beforehand is kept; otherwise the library supplies it.
    if (MainGame* level = links_.level(); level && !targetRes) targetRes = level->library().get("bomberTarget");
    scan_->bodyEntered.connect(this, "entered", [this](rk::Node* b) { _on_scan_body_entered(b); });
    scan_->bodyExited.connect(this, "exited", [this](rk::Node* b) { _on_scan_body_exited(b); });
    swoopTimer_->timeout.connect(this, "sweep", [this] { startSwoop(); });
    // A stop asked for before this point could be undone by the timer's autostart, so the flag
    // remembers it and the stop is repeated here.
    if (timerStopped_) swoopTimer_->stop();
}

void EnemySwoop::stopSwoopTimer() {
    timerStopped_ = true;
    swoopTimer_->stop();
}

bool EnemySwoop::lightShown() const { return scan_->visible(); }

LevelPlayer* EnemySwoop::player1() const { return links_.player(1); }

// Visibility changes at once but the shape is switched deferred, so contacts can still arrive
// while the light is dark. The body handlers therefore test lightShown() themselves.
void EnemySwoop::showLight(bool on) {
    scan_->setVisible(on);
    shape_->setDisabledDeferred(!on);
    if (on) {
        light_->setModulate({1, 1, 1, 0.3});
        scan_->setScale(kWideLight);
    }
}

// Runs on each timeout of swoopTimer_. A sweep costs one point of player 1's highAlert and none
// starts at zero. The host picks a target among the player records and sends the path on; without
// a network role the light goes for player 1.
void EnemySwoop::startSwoop() {
    const NetRole role = links_.role();
    MainGame* level = links_.level();
    if (!level) return;
    EnemyLinks& enemy = level->enemyLinks();
    // The draw below needs at least one record, as size() - 1 would wrap round on an empty list.
    if (role == NetRole::Host && enemy.playerRecords().empty()) return;
    // A client does not choose sweeps of its own; replaySweep() takes ready end points instead.
    if (role == NetRole::Client) {
        swoopTimer_->stop();
        return;
    }
    LevelPlayer* p1 = player1();
    if (!p1 || p1->highAlert == 0) return;
    // Opens the sweep for one new lock; lockedOn() and clientCaught() both refuse a second.
    alreadyLocked = 0;
    --p1->highAlert;
    level->updateHUD();
    if (p1->highAlert == 0 && role == NetRole::Host) links_.appendEvent(Json{{"a", "ha"}, {"m", 0}});
    // Replaces the first, separate waiting time with the regular period.
    swoopTimer_->start(kSweepPeriod);
    showLight(true);
    rk::Vec2 start, end;
    // Picks one of the four diagonals; the default takes every draw above 2. After the scaling by
    // 1.5 a path runs from, say, (-2001, 1125) to (2001, -1125) around the target.
    switch (rk::roundDraw(draws(*this), 0, 4)) {
        case 0: start = {-1334, 750}, end = {1334, -750}; break;
        case 1: start = {1334, 750}, end = {-1334, -750}; break;
        case 2: start = {1334, -750}, end = {-1334, 750}; break;
        default: start = {-1334, -750}, end = {1334, 750}; break;
    }
    start *= 1.5;
    end *= 1.5;
    rk::Vec2 c = p1->position();
    if (role == NetRole::Host) {
        const auto records = enemy.playerRecords();
        const auto k = static_cast<std::size_t>(
            std::clamp<std::int64_t>(rk::roundDraw(draws(*this), 0, static_cast<double>(records.size() - 1)), 0,
                                     static_cast<std::int64_t>(records.size() - 1)));
        // Record id 1 stands for player 1's own node; other ids are looked up as avatars.
        rk::Node2D* who = records[k].id == 1 ? p1 : enemy.avatar(records[k].id);
        if (!who) return;
        c = who->position() - rk::Vec2{400, 0};
        // In a "bo" event w tells the kinds apart: 1 is a sweep with its start in x, y and its end
        // in h, i, while 2 is a strike. Coordinates are cut to whole numbers.
        links_.appendEvent(Json{{"a", "bo"}, {"w", 1}, {"x", rk::wholeTowardZero(c.x + start.x)}, {"y", rk::wholeTowardZero(c.y + start.y)},
                                {"h", rk::wholeTowardZero(c.x + end.x)}, {"i", rk::wholeTowardZero(c.y + end.y)}});
    }
    // The two offsets are opposite, so the path's midpoint is the target's position at this
    // moment; the light does not follow it afterwards.
    sweep(c + start, c + end);
}

// The old move is cleared first, so a previous sweep's doneSwoop() can't darken the new one. The
// callback is set at 10, half the move's 20, so the light goes out while scan_ is still
// travelling.
void EnemySwoop::sweep(rk::Vec2 from, rk::Vec2 to) {
    moveTween_->removeAll();
    moveTween_->interpolatePosition(scan_, from, to, 20);
    moveTween_->interpolateCallback(this, 10, "done", [this] { doneSwoop(); });
    moveTween_->start();
}

void EnemySwoop::doneSwoop() {
    scan_->hide();
    shape_->setDisabledDeferred(true);
    alreadyLocked = 0;
}

void EnemySwoop::_on_scan_body_entered(rk::Node* body) {
    if (!lightShown() || !body || (body->name() != "Player" && body->name() != "Player2")) return;
    auto* p = dynamic_cast<LevelPlayer*>(body);
    // Hidden players are passed over, but only on entry: hiding later does not call off a lock
    // already counting down.
    if (!p || p->isHidden == 1) return;
    scanStatus = 1;
    // Clearing the tween restarts the countdown to lockedOn() when a player enters again, and
    // drops a fade begun by an exit.
    lookTween_->removeAll();
    lookTween_->interpolateAlpha(light_, light_->modulate().a, 0.3, 0.7, rk::Transition::Expo, rk::Ease::Out);
    lookTween_->interpolateScale(scan_, scan_->scale(), kNarrowLight, 1, rk::Transition::Expo, rk::Ease::Out);
    lookTween_->interpolateCallback(this, 1, "locked", [this] { lockedOn(); });
    lookTween_->start();
}

void EnemySwoop::_on_scan_body_exited(rk::Node* body) {
    if (!lightShown() || !body || (body->name() != "Player" && body->name() != "Player2")) return;
    scanStatus = 0;
    // lookTween_ is not cleared here, so a lockedOn() still waiting from the entry stays in place
    // while the light fades.
    lookTween_->interpolateAlpha(light_, light_->modulate().a, 0, 1, rk::Transition::Expo, rk::Ease::Out);
    lookTween_->start();
}

// Turns a finished countdown into a strike, once per sweep. A client only reports the position and
// launches nothing itself; otherwise the strike starts here, and a host also sends the number of
// bombs and the direction, so that the random draws needn't be repeated elsewhere.
void EnemySwoop::lockedOn() {
    if (alreadyLocked == 1) return;
    alreadyLocked = 1;
    const int dir = rk::randChance(draws(*this), 0.5) ? 1 : 0;
    const rk::Vec2 at = scan_->position();
    if (links_.role() == NetRole::Client) {
        if (WorldNetwork* net = links_.network()) {
            net->client_send_request(Json{{"ac", "b_o"}, {"x", rk::wholeTowardZero(at.x)}, {"y", rk::wholeTowardZero(at.y)}});
        }
        return;
    }
    const int bombs = static_cast<int>(rk::roundDraw(draws(*this), 3, 10));
    strikeAt(at, bombs, dir);
    if (links_.role() == NetRole::Host) {
        links_.appendEvent(Json{{"a", "bo"}, {"w", 2}, {"m", bombs}, {"x", rk::wholeTowardZero(at.x)}, {"y", rk::wholeTowardZero(at.y)}, {"f", dir}});
    }
}

// Shared by local locks, reported catches and replays. Count, direction and position are set
// before the node is handed to the portal, because its ready() reads the first two. Ownership
// moves to the portal; without one there is no strike.
void EnemySwoop::strikeAt(rk::Vec2 at, int bombs, int dir) {
    rk::Node2D* portal = links_.portal();
    if (!portal) return;
    std::unique_ptr<BomberTarget> strike = targetRes ? targetRes.instanceAs<BomberTarget>() : nullptr;
    // Falls back to a plain BomberTarget when no scene is set or it yields another type.
    if (!strike) strike = std::make_unique<BomberTarget>();
    strike->setName("bomberTarget_" + std::to_string(strike->instanceId()));  // strikes may overlap
    strike->bombAmount = std::clamp(bombs, 3, 10);
    strike->fromDir = dir;
    strike->setPosition(at);
    portal->addChildDeferred(std::move(strike));
}

// Handles a catch reported from elsewhere: it takes this sweep's single lock, plays the narrowing
// light and sends the strike on as a "bo" event.
void EnemySwoop::clientCaught(rk::Vec2 at) {
    if (alreadyLocked != 0) {
        rk::logLine("Airstrike: a catch reported after this sweep's lock is dropped");
        return;
    }
    alreadyLocked = 1;
    lookTween_->removeAll();
    lookTween_->interpolateAlpha(light_, light_->modulate().a, 1, 0.3);
    lookTween_->interpolateScale(scan_, kWideLight, kNarrowLight, 1);
    lookTween_->start();
    const int bombs = static_cast<int>(rk::roundDraw(draws(*this), 3, 10));
    // The -1 ends up as 0 in BomberTarget::ready(), the pass from the left.
    const int dir = rk::randChance(draws(*this), 0.5) ? 1 : -1;
    strikeAt(at, bombs, dir);
    if (LevelPlayer* p1 = player1()) p1->chatBox("Watch out a bomber!");
    links_.appendEvent(Json{{"a", "bo"}, {"w", 2}, {"m", bombs}, {"x", rk::wholeTowardZero(at.x)}, {"y", rk::wholeTowardZero(at.y)}, {"f", dir}});
}

void EnemySwoop::replaySweep(rk::Vec2 from, rk::Vec2 to) {
    showLight(true);
    sweep(from, to);
}

// Hiding the light is enough to silence the body handlers, and the lock stops a countdown still
// running from adding a second strike.
void EnemySwoop::replayStrike(int bombs, rk::Vec2 at, int dir) {
    scan_->hide();
    alreadyLocked = 1;
    strikeAt(at, bombs, dir);
}

void EnemySwoop::replayAlert(int highAlert) {
    LevelPlayer* p1 = player1();
    if (!p1) return;
    // The value comes from outside this class, so it is held to 0 to 3 before the HUD shows it.
    p1->highAlert = std::clamp(highAlert, 0, 3);
    if (MainGame* level = links_.level()) level->updateHUD();
}

// ---------------------------------------------------------------------------------------------------------
// The strike.

BomberTarget::BomberTarget() : rk::Node2D("bomberTarget") {
    bomber_ = emplaceChild<rk::Sprite>("bomber");
    bomber_->setTexture("Graphics/bomber.png");
    bomber_->hide();
    auto* engine = emplaceChild<rk::AudioStreamPlayer>("swoop");
    engine->setStream("Sounds/bomber.wav");
    engine_ = engine;
    moveTween_ = emplaceChild<rk::Tween>("Tween");
    colorTween_ = emplaceChild<rk::Tween>("colorTween");
    // Starts by itself once the strike is in the tree, which leaves kPassDelay between the lock
    // and the bomber's appearance.
    passTimer_ = emplaceChild<rk::Timer>("Timer");
    passTimer_->setWaitTime(kPassDelay);
    passTimer_->setOneShot(true);
    passTimer_->setAutostart(true);
}

void BomberTarget::enterTree() {
    rk::Node2D::enterTree();
    links_.bind(*this);
}

void BomberTarget::ready() {
    bombTimer_ = emplaceChild<rk::Timer>("bombTimer");
    bombTimer_->setOneShot(true);
    bombTimer_->timeout.connect(this, "bomb", [this] { die(pendingWhich_); });
    // The missile slots are indexed 1 to 10, so the count is bounded even if it was not set
    // through strikeAt().
    bombAmount = std::clamp(bombAmount, 3, 10);
    // -2 means no direction was chosen and draws one. Afterwards 1 is a pass from the right and
    // anything else becomes 0, from the left; the later code relies on just these two values.
    if (fromDir == -2) fromDir = rk::randChance(draws(*this), 0.5) ? 1 : 0;
    if (fromDir != 1) fromDir = 0;
    bomber_->setFlipH(fromDir == 1);
    passTimer_->timeout.connect(this, "pass", [this] { _on_Timer_timeout(); });
}

void BomberTarget::_on_Timer_timeout() {
    bomber_->show();
    if (auto* engine = dynamic_cast<rk::AudioStreamPlayer*>(engine_)) engine->play();
    // The bomber crosses 4000 units in 3, and the first missile follows 1 after the start, so
    // bombs fall while it is still in flight.
    const double from = fromDir == 1 ? 2000 : -2000;
    moveTween_->removeAll();
    moveTween_->interpolatePosition(bomber_, {from, bomber_->position().y}, {-from, bomber_->position().y}, 3);
    moveTween_->interpolateCallback(this, 3, "gone", [this] { stopBomber(); });
    moveTween_->start();
    tintLevel({1, 1, 1, 1}, {1, 0.5, 0.5, 1}, false);
    // Set before the timer starts, because its timeout passes this value to die().
    pendingWhich_ = 0;
    bombTimer_->start(1);
}

void BomberTarget::stopBomber() { bomber_->hide(); }

void BomberTarget::tintLevel(rk::Color from, rk::Color to, bool freeAfter) {
    MainGame* level = links_.level();
    auto* picture = level ? dynamic_cast<rk::CanvasItem*>(level->levelHandle.get()) : nullptr;
    colorTween_->removeAll();
    if (picture) colorTween_->interpolateModulate(picture, from, to, 0.5);
    // Added even when there is no level picture to tint, so the strike still removes itself.
    if (freeAfter) colorTween_->interpolateCallback(this, 0.5, "end", [this] { queueFree(); });
    colorTween_->start();
}

// One step of the bomb chain: set off missile k - 1, launch missile k and set the timer for the
// next step. With bombAmount 3, die(0) launches 1, die(1) explodes 1 and launches 2, die(2)
// explodes 2 and launches 3, and die(3) explodes 3, restores the tint and frees the strike.
void BomberTarget::die(int which) {
    const int k = which + 1;
    if (k > bombAmount) {
        explode(k - 1, k);
        if (bombTimer_) {
            // This runs inside the timer's own timeout, so the timer is queued for freeing and not
            // destroyed on the spot.
            bombTimer_->queueFree();
            bombTimer_ = nullptr;
        }
        tintLevel({1, 0.5, 0.5, 1}, {1, 1, 1, 1}, true);
        return;
    }
    pendingWhich_ = k;
    if (bombTimer_) bombTimer_->start(bombSpeed);
    if (k > 1) explode(k - 1, k);
    launch(k);
}

// j is the missile to remove and k the step after it, which places the blast. The missile goes
// first, so it disappears even when there is no level or portal to hold an explosion.
void BomberTarget::explode(int j, int k) {
    if (j < 1 || j > 10) return;
    const auto slot = static_cast<std::size_t>(j);
    if (rk::Node2D* m = missiles_[slot].get()) m->queueFree();
    missiles_[slot].reset();
    // Picture and tween are children of the missile and go with it, so these pointers must not
    // outlive it.
    pictures_[slot] = nullptr;
    tweens_[slot] = nullptr;
    MainGame* level = links_.level();
    rk::Node2D* portal = links_.portal();
    if (!level || !portal) return;
    const NetRole role = links_.role();
    const AttackerCode who = role == NetRole::Host ? -1 : role == NetRole::Client ? -2 : 0;
    // Blasts advance along the bomber's heading: from the left, k = 2 gives an offset of 100 and k
    // = 3 gives 300; from the right the signs are reversed.
    const rk::Vec2 at = position() + rk::Vec2{fromDir == 0 ? 200.0 * k - 300 : 300 - 200.0 * k, 0};
    if (std::unique_ptr<rk::Node> blast = level->library().get("ExplosionBigger").instance()) {
        // Set up before the node joins the portal, so the blast has its values when it enters the
        // tree.
        if (auto* setup = dynamic_cast<BiggerBlastSetup*>(blast.get())) setup->setBiggerBlast(100, who);
        if (auto* node = dynamic_cast<rk::Node2D*>(blast.get())) node->setPosition(at);
        portal->addChildNodeDeferred(std::move(blast));
    }
    links_.playSound("explode");
    links_.small_shake();
    const auto clouds = rk::cutDraw(draws(*this), 3, 6);
    for (std::int64_t i = 0; i < clouds; ++i) {
        std::unique_ptr<rk::Node> smoke = level->library().get("Smoke").instance();
        if (!smoke) continue;
        if (auto* setup = dynamic_cast<SmokeCloudSetup*>(smoke.get())) {
            setup->setSmokeCloud(2, rk::randReal(draws(*this), 10, 16), rk::fromAngleDegrees(rk::randReal(draws(*this), -180, 180)));
        }
        if (auto* node = dynamic_cast<rk::Node2D*>(smoke.get())) node->setPosition(position());
        portal->addChildNodeDeferred(std::move(smoke));
    }
}

void BomberTarget::launch(int k) {
    if (k < 1 || k > 10) return;
    const auto slot = static_cast<std::size_t>(k);
    auto* missile = emplaceChild<rk::Node2D>("missile" + std::to_string(k));
    missile->setScale({0.3, 0.3});
    auto* picture = missile->emplaceChild<rk::AnimatedSprite>("picture");
    picture->setFrames("missile");
    picture->setAnimation("missile");
    // Depends on the bomber's flip set in ready(); the missile picture always gets the opposite
    // one.
    picture->setFlipH(!bomber_->flipH());
    picture->play();
    auto* tween = missile->emplaceChild<rk::Tween>("tween");
    const bool left = fromDir == 0;
    // Both points are relative to the strike. From the left, missile 1 drops from (-700, -200) to
    // (-100, 0) and missile 10 to (800, 0); from the right the x values are mirrored.
    const rk::Vec2 from{left ? -700.0 : 700.0, -200};
    const rk::Vec2 to{left ? -200.0 + 100 * k : 200.0 - 100 * k, 0};
    tween->interpolatePosition(missile, from, to, 0.6);
    tween->interpolateRotationDegrees(missile, 0, left ? 25 : -25, 0.6, rk::Transition::Expo, rk::Ease::Out);
    tween->start();
    // Kept by number so that explode() can find this missile one step later.
    missiles_[slot] = missile;
    pictures_[slot] = picture;
    tweens_[slot] = tween;
}

// The second name must match the one EnemySwoop::ready() asks the library for.
void installAirstrike(SceneLibrary& library) {
    library.add("Enemy_Swoop", [] { return std::make_unique<EnemySwoop>(); });
    library.add("bomberTarget", [] { return std::make_unique<BomberTarget>(); });
}

}  // namespace game
