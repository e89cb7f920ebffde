// Car: kinds, set-up, the street and drop movers, the crews they unload and the client's interpolation.
#include "game/world/vehicle_prop.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/world/prop_support.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// The range is wider than the kinds carShape() knows: 34 to 40 count as trucks but get no
// collision shape.
bool isTruckKind(int k) { return k >= 30 && k <= 40; }

// Kinds whose riders are carried along by the street mover (the client's copy also moves kind 26 and 28's).
bool carriesRiders(int k, bool client) {
    if (k == 13 || k == 25 || isTruckKind(k)) return false;
    return client || (k != 26 && k != 28);
}

// Changes ASCII letters only, which is enough for setUp() to accept "Right" or "RIGHT" as a
// facing.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

// The result is also the name of the child node that shape() looks up and disableCollision()
// creates, so both must go through this function. Several kinds share an outline name, and an
// unknown kind gets "", which means no collision at all.
std::string_view carShape(int k) {
    switch (k) {
        case 1: return "c1";
        case 2: return "c2";
        case 3: return "c3";
        case 4: return "c4";
        case 5: return "c5";
        case 6:
        case 20: return "c6";
        case 7: return "c7";
        case 8:
        case 9:
        case Car::kWreck: return "c8";
        case 10:
        case 13: return "c10";
        case 21: return "c21";
        case 22: return "c22";
        case 23: return "c23";
        case 24: return "c24";
        case 25: return "c25";
        case 26: return "c26";
        case 28: return "c28";
        case 30: return "c30";
        case 31: return "c31";
        case 32:
        case 33: return "c33";
        default: return "";
    }
}

bool hasRightArt(int k) { return k == 7 || k == 13 || isTruckKind(k); }

std::string burntAnimation(std::string_view a) {
    if (a.find("open") != std::string_view::npos) {
        // Cutting at the last underscore drops the door suffix. If there were none, rfind would
        // give npos and substr would keep the whole name.
        const auto at = a.rfind('_');
        return std::string(a.substr(0, at)) + "_dead";
    }
    return std::string(a) + "_dead";
}

// Any status outside 0 to 2 is returned as it is, and torch() relies on that equality to see that
// nothing was raised.
int raisedPoliceStatus(int s) {
    switch (s) {
        case 0: return 1;
        case 1: return 3;
        case 2: return 4;
        default: return s;
    }
}

// The children are made here: a child added while its parent enters the tree would enter twice.
Car::Car() : rk::KinematicBody2D("Car") {
    fields_.isMoverStart.clear();
    fields_.carType = 1;
    fields_.isVostrel = "FALSE";
    fields_.flip_h = "right";
    sprite_ = emplaceChild<rk::AnimatedSprite>("sprite");
    sprite_->setFrames("Graphics/cars");
    sticker_ = emplaceChild<rk::AnimatedSprite>("sticker");
    sticker_->setFrames("Graphics/cars/sticker");
    sticker_->hide();
    audio_ = emplaceChild<rk::AudioStreamPlayer>("audio");
    spawnTimer_ = emplaceChild<rk::Timer>("spawnTimer");
    // One-shot, so isStopped() turns true again a second after each start; dropFrame() uses that
    // as its clock between unloading steps.
    spawnTimer_->setOneShot(true);
    deathTimer_ = emplaceChild<rk::Timer>("deathTimer");
    deathTimer_->setOneShot(true);
    deathTimer_->setWaitTime(kDeathTime);
    deathTimer_->timeout.connect(this, "death", [this] { _on_deathTimer_timeout(); });
    tween_ = emplaceChild<rk::Tween>("Tween");
    jumpTween_ = emplaceChild<rk::Tween>("JumpTween");
}

void Car::enterTree() {
    rk::KinematicBody2D::enterTree();
    // The links are bound only while the node is in the tree. Binding follows the base call and
    // unbinding precedes it, so exit mirrors entry.
    links_.bind(*this);
}

void Car::exitTree() {
    links_.unbind();
    rk::KinematicBody2D::exitTree();
}

// Null until disableCollision() has made the shape, and for good with a kind whose shape name is
// empty.
rk::CollisionShape2D* Car::shape() const { return findChildAs<rk::CollisionShape2D>(carShape(carType)); }

bool Car::isVostrelVehicle() const { return isTrueText(isVostrel); }

// Creates the shape on first use, whichever way it is being switched, so applyKind() can call it
// before any shape exists. Kinds without a shape name return untouched.
void Car::disableCollision(bool which) {
    const std::string_view name = carShape(carType);
    if (name.empty()) return;
    auto* s = shape();
    if (!s) {
        // Body outlines: a car, a van, or a long truck.
        const rk::Vec2 half = isTruckKind(carType) ? rk::Vec2{110, 30} : carType == 7 || carType == 8 ? rk::Vec2{70, 30}
                                                                                                   : rk::Vec2{55, 25};
        s = emplaceChild<rk::CollisionShape2D>(name, rk::RectangleShape{half});
        // A new shape starts disabled because the switch below is deferred: it must not collide
        // before the requested state takes effect.
        s->setDisabled(true);
    }
    s->setDisabledDeferred(which);
}

void Car::ready() {
    // setUp() resets health, facing and status, so a second run would undo damage and movement;
    // the flag keeps it to one.
    if (!setUp_) setUp();
}

// The order matters: applyKind() sets the offsets, the facing may replace the sprite position, the
// sticker is placed relative to that position, and the wreck overrides come last.
void Car::setUp() {
    setUp_ = true;
    // The kind's picture and row.
    if (carType != kWreck) sprite_->setAnimation(std::to_string(carType));
    sprite_->play();
    health = 100;
    applyKind();
    // The facing.
    facingRight_ = lower(flip_h) == "right";
    lastHeadingLeft_ = !facingRight_;
    // moveStatus has two readings. For the militia mover 0 is left and 1 is right; for drop
    // vehicles 0 is waiting, 1 is driving and 2 upwards is unloading.
    moveStatus = facingRight_ ? 1 : 0;
    // A vehicle facing left shows the look of one heading left (plain art, unflipped), as the movers do.
    if (carType == 6) sprite_->setPosition(facingRight_ ? rk::Vec2{-38, -40} : rk::Vec2{38, -40});
    if (!hasRightArt(carType)) {
        // The plain art faces left, so it is mirrored for a vehicle facing right. Kinds with their
        // own "R" animation must not be mirrored as well.
        sprite_->setFlipH(facingRight_);
    } else if (facingRight_) {
        sprite_->setAnimation(std::to_string(carType) + "R");
        sprite_->setFlipH(false);
    }
    if (isVostrelVehicle()) showSticker();
    if (isMoverStart == "NOW") startNow();
    // Runs after startNow(), which sets alreadyStarted, and replaces the value derived from the
    // facing.
    if (alreadyStarted != 0) moveStatus = 1;
    // A wreck begins already burnt: health -1 makes gotShot() return at once and stops process()
    // from moving it. It never passes through torch(), so it gives no credit, raises no heat and
    // starts no death timer, and its blast is made here.
    if (carType == kWreck) {
        sprite_->setPosition({2, 10});
        sprite_->setAnimation("9_dead");
        totalDrops = 1;
        dropOffset = 45;
        startoffsety = 10;
        health = -1;
        if (MainGame* level = links_.level()) {
            std::unique_ptr<rk::Node> blast = level->library().get("ExplosionBigger").instance();
            if (auto* n2 = dynamic_cast<rk::Node2D*>(blast.get())) n2->setPosition(position());
            const NetRole role = links_.role();
            const AttackerCode code = role == NetRole::Client ? attacker::kOwnOnClient
                                      : role == NetRole::Host ? attacker::kHostPlayer
                                                              : attacker::kSinglePlayer;
            // The blast is set up as kind 9, matching the "9_dead" picture, since kWreck is only a
            // marker value.
            if (auto* setup = dynamic_cast<BiggerBlastSetup*>(blast.get())) setup->setBiggerBlast(9, code);
            if (blast && links_.portal()) links_.portal()->addChildNodeDeferred(std::move(blast));
        }
    }
}

// startoffsety has to equal the sprite's resting y (-40 for kind 6, 10 for kinds 8 and 9), because
// torch() starts and ends its jump there.
void Car::applyKind() {
    disableCollision(false);
    switch (carType) {
        case 6: startoffsety = -40; break;
        case 7: {
            minDistance = 300;
            // With no level bound the middle difficulty is assumed, giving 18 drops. Each drop is
            // one call of unloadStep(), so this is the number of steps and not of units.
            const int difficulty = links_.level() ? links_.level()->difficultyRating : 2;
            totalDrops = difficulty <= 1 ? 10 : difficulty == 2 ? 18 : 28;
            dropOffset = 60;
            break;
        }
        case 8:
        case 9:
            sprite_->setPosition({2, 10});
            // One step is enough here, as unloadStep() puts out a whole police crew at once.
            totalDrops = 1;
            dropOffset = 45;
            startoffsety = 10;
            break;
        case 30:
        case 31:
            // Half the default speed: 4 * 35 = 140 units a second instead of 280.
            speed = 4;
            // Setting a stream is what gives a vehicle an engine sound, as process() plays only
            // when the stream has a name.
            audio_->setStream("truck - background");
            break;
        default: break;
    }
}

void Car::showSticker() {
    // Measured from the sprite's y, so the sprite must already be in place. For kind 8 that is 10
    // + 15 plus the draw, between 23 and 31.
    double y = static_cast<double>(rk::roundDraw(levelRandom(*this), -2, 6)) + sprite_->position().y;
    if (carType == 6 || carType == 8 || carType == 9) y += 15;
    sticker_->setPosition({static_cast<double>(rk::roundDraw(levelRandom(*this), -30, 30)), y});
    sticker_->setRotationDegrees(static_cast<double>(rk::roundDraw(levelRandom(*this), -25, 25)));
    sticker_->show();
}

std::vector<rk::Vec2> Car::playerPositions() const {
    std::vector<rk::Vec2> out;
    MainGame* level = links_.level();
    auto* records = level && links_.role() != NetRole::Offline ? dynamic_cast<StoryNetwork*>(&level->network()) : nullptr;
    // Online play uses the records once there are any; until then it falls through to the local
    // players below.
    if (records && records->playerRecordCount() > 0) {
        for (std::size_t k = 0; k < records->playerRecordCount(); ++k) out.push_back(records->playerRecordPosition(k));
        return out;
    }
    for (int which : {1, 2}) {
        const LevelPlayer* p = links_.player(which);
        // The second player counts only in two-player mode, even if the link returns one.
        if (p && (which == 1 || links_.twoPlayerMode())) out.push_back(p->position());
    }
    return out;
}

std::optional<rk::Vec2> Car::nearestPlayer(double bound) const {
    std::optional<rk::Vec2> best;
    // Distances are compared squared, which saves the root. The test is strict, so a player
    // exactly at the bound is not found and the first of two equals wins.
    double bestD = bound * bound;
    for (const rk::Vec2 p : playerPositions()) {
        const double d = p.distanceSquaredTo(position());
        if (d < bestD) {
            bestD = d;
            best = p;
        }
    }
    return best;
}

void Car::setUpVan(const VanOrder& order) {
    carType = order.carType;
    isMover = std::string(order.isMover);
    isVostrel = std::string(order.isVostrel);
    flip_h = std::string(order.flip_h);
    moveDirection = order.moveDirection;
    moveStatus = order.moveStatus;
    // Not just a flag: dropFrame() also reads its sign and size as a stopping mark on the x axis.
    alreadyStarted = static_cast<int>(order.alreadyStarted);
}

void Car::startNow() {
    alreadyStarted = 1;
    const LevelPlayer* local = links_.player(1);
    const std::optional<rk::Vec2> p = links_.role() == NetRole::Offline
                                          ? (local ? std::optional<rk::Vec2>(local->position()) : std::nullopt)
                                          : nearestPlayer(6000);
    // For example, a vehicle at x 100 with a player at x 500 and no direction yet gets -1, which
    // is toward +x. If no player is found, the direction stays as it was.
    if (p) moveDirection = position().x < p->x && moveDirection == 0 ? -1 : 1;
    moveStatus = 1;
}

// Silent when off screen, and also for kinds without a horn.
void Car::horn() {
    if (!links_.isOnScreen(position())) return;
    if (carType == 30 || carType == 31) {
        links_.playSound(rk::randChance(levelRandom(*this), 0.5) ? "truck_horn1" : "truck_horn2");
    } else if (carType == 8 || carType == 9) {
        links_.playSound("swat");
    }
}

// Changes moveStatus as well as the picture, so it suits only the militia mover; on a drop vehicle
// it would overwrite the unloading state.
void Car::setHeadingLook(bool right) {
    moveStatus = right ? 1 : 0;
    sprite_->setFlipH(right);
    if (carType == 6) sprite_->setPosition(right ? rk::Vec2{-38, -40} : rk::Vec2{38, -40});
    if (hasRightArt(carType)) {
        // Undoes the mirroring set above, since kind 13, for instance, turns by switching between
        // "13" and "13R".
        sprite_->setFlipH(false);
        sprite_->setAnimation(std::to_string(carType) + (right ? "R" : ""));
    }
}

// Depth sorting comes first and runs for frozen and burnt vehicles too. After that the mover is
// chosen by role and by the isMover text; a vehicle with an empty text is parked.
void Car::process(double dt) {
    const LevelPlayer* p = links_.player(1);
    sortNearPlayer(*this, p);
    if (isStunned != 0) return;
    if (p) {
        const rk::Vec2 d = position() - p->position();
        const bool near = std::abs(d.x) <= 1200 && std::abs(d.y) <= 700;
        if (near && !audio_->stream().name().empty() && !audio_->playing()) audio_->play();
    }
    // Health of exactly 0 already stops the vehicle, although burnt() needs less than 0: after two
    // ordinary hits it stands but is not yet on fire.
    if (health <= 0 || isMover.empty()) return;
    // A client only follows reported positions. Starting, turning and unloading are decided
    // offline or on the host, so units are not spawned twice.
    if (links_.role() == NetRole::Client) return clientFrame(dt);
    if (isMover == "militia") return militiaFrame(dt);
    if (isMover.starts_with("drop")) dropFrame(dt);
}

void Car::clientUpdate(rk::Vec2 reported, double connectionTimeMax, bool keyFrame) {
    // Guards the division below.
    if (connectionTimeMax <= 0) return;
    // The velocity that covers the gap in one update period: 30 units away with a period of 0.1 s
    // gives 300 units a second.
    clientDirection = (reported - position()) / connectionTimeMax;
    // Tiny velocities count as standing still, so the picture does not flip back and forth on
    // rounding noise.
    if (std::abs(clientDirection.x) < 0.3 && std::abs(clientDirection.y) < 0.3) clientDirection = {};
    // A timeLeft of -10 means clientFrame() has hidden the vehicle, so it is put straight at the
    // reported place instead of sliding there from its old one.
    if (keyFrame || timeLeft == -10) setPosition(reported);
    if (timeLeft == -10) {
        sprite_->show();
        if (isVostrelVehicle()) sticker_->show();
        disableCollision(false);
    }
    // Movement continues for eight periods without news, 0.8 s at a period of 0.1 s.
    timeLeft = 8 * connectionTimeMax;
}

// timeLeft runs through stages: above 0 the vehicle moves, from 0 to -3 it stands and waits, from
// there to -7 it counts at double speed, and at -7 it is hidden. That makes about 5 s from
// standing still to hidden.
void Car::clientFrame(double dt) {
    timeLeft -= dt;
    if (timeLeft > 0) {
        moveAndSlide(clientDirection);
        if (clientDirection.x != 0) {
            const bool right = clientDirection.x > 0;
            // Remembered so that riders stay on the correct side while the vehicle has no
            // horizontal speed.
            lastHeadingLeft_ = !right;
            if (hasRightArt(carType)) {
                sprite_->setFlipH(false);
                sprite_->setAnimation(std::to_string(carType) + (right ? "R" : ""));
            } else {
                sprite_->setFlipH(right);
            }
            if (carType == 6) sprite_->setPosition(right ? rk::Vec2{-38, -40} : rk::Vec2{38, -40});
        }
        const bool everyKind = links_.level() && links_.level()->whatLevel == 19;
        if (everyKind || carriesRiders(carType, true)) placeRiders(lastHeadingLeft_, true);
    }
    if (timeLeft <= -3 && timeLeft > -7) timeLeft -= dt;
    if (timeLeft <= -7) {
        sprite_->hide();
        sticker_->hide();
        disableCollision(true);
        // Set again on every hidden frame, which keeps the value at exactly -10 for the equality
        // tests in clientUpdate().
        timeLeft = -10;
    }
}

// Riders sit behind the cab, 30 and 60 units back: at +30 and +60 when heading left, at -30 and
// -60 when heading right. Outside a client a list of more than two is left alone, while a client
// places the first two.
void Car::placeRiders(bool headingLeft, bool client) {
    const double s = headingLeft ? 1 : -1;
    const std::size_t count = riders.size();
    if (count == 0 || (!client && count > 2)) return;
    for (std::size_t k = 0; k < count && k < 2; ++k) {
        // Looked up by id each time, so a rider that no longer exists is skipped instead of being
        // reached through a stale pointer.
        auto* rider = dynamic_cast<rk::Node2D*>(rk::instanceFromId(riders[k]));
        if (!rider) continue;
        rider->setPosition(position() + rk::Vec2{(k == 0 ? 30 : 60) * s, -20});
    }
}

// Reads the contacts of the latest moveAndSlide(), so it has to follow that call directly. Every
// contact is handled even after one has blocked the way.
bool Car::touch(bool militia) {
    bool blocked = false;
    const rk::Vec2 velocity = clientDirection;
    for (int i = 0; i < slideCollisionCount(); ++i) {
        rk::Node* body = slideCollision(i).collider;
        if (!body || body->isQueuedForDeletion()) continue;
        const std::string_view name = body->name();
        auto* n2 = dynamic_cast<rk::Node2D*>(body);
        // The push points away from the vehicle and grows with the distance between centres: 40
        // units to the right gives 200.
        const rk::Vec2 push = n2 ? (n2->position() - position()) * 5 : rk::Vec2{};
        if (militia && name.starts_with("Movable")) {
            if (auto* movable = dynamic_cast<rk::KinematicBody2D*>(body)) movable->moveAndSlide(velocity);
        } else if (name.starts_with("Enemy")) {
            if (auto* b = dynamic_cast<PushBackable*>(body)) b->pushBack(push);
        } else if (name.starts_with("NPC")) {
            if (auto* b = dynamic_cast<PushBackable*>(body)) b->pushBack(push);
            if (auto* s = dynamic_cast<Shootable*>(body)) s->gotShot(hit::kCar);
        } else if (name == "Player" || name == "Player2") {
            // These two names are matched whole, so "Player_" with a suffix falls through to its
            // own branch and takes the hit through gotShot() instead.
            if (auto* h = dynamic_cast<PlayerHittable*>(body)) h->gotHit(hit::kCar, HitSource{this, 0});
        } else if (name.starts_with("Player_")) {
            if (auto* s = dynamic_cast<Shootable*>(body); s && n2) {
                s->gotShot(hit::kCar, position() - n2->position(), attacker::kNoSource);
            }
        } else if (name.starts_with("tilemap") || name.starts_with("Car") || (militia && name.starts_with("Tree"))) {
            blocked = true;
        }
    }
    return blocked;
}

void Car::militiaFrame(double dt) {
    // The vehicle waits until a player comes within 600 units, then heads toward that player.
    // Switching to "NOW" ends the waiting for good, and movement begins in the same frame.
    if (isMoverStart == "LATER") {
        bool decided = false;
        bool right = false;
        const auto consider = [&](rk::Vec2 p) {
            if (p.distanceTo(position()) >= kStartRadius) return;
            decided = true;
            right = !(p.x < position().x);
        };
        if (links_.role() == NetRole::Offline) {
            // Online the check runs only every half second, offline each frame.
            if (const LevelPlayer* p = links_.player(1)) consider(p->position());
        } else if ((laterClock_ += dt) >= 0.5) {
            // Every record near enough sets the heading; the last one decides.
            laterClock_ = 0;
            for (const rk::Vec2 p : playerPositions()) consider(p);
        }
        if (!decided) return;
        horn();
        setHeadingLook(right);
        isMoverStart = "NOW";
    }
    const bool left = moveStatus == 0;
    clientDirection = {(left ? -1.0 : 1.0) * speed * kSpeedUnit, 0};
    moveAndSlide(clientDirection);
    // `left` still holds the heading from before the contact, so passing it as `right` reverses
    // the vehicle: blocked going left, it turns right. Kinds from 30 up keep their heading.
    if (touch(true) && carType < 30) setHeadingLook(left);
    // Reads moveStatus again because the line above may just have turned the vehicle.
    if (carriesRiders(carType, false)) placeRiders(moveStatus == 0, false);
}

void Car::beginUnloading() {
    moveStatus = 2;
    // The suffix is added once only. unloadStep() compares the name with "7_open", and
    // burntAnimation() strips the suffix again.
    if (sprite_->animation().find("open") == std::string::npos) sprite_->setAnimation(sprite_->animation() + "_open");
}

// Runs a drop vehicle through waiting, driving and unloading, and can pass from one to the next
// within a single frame.
void Car::dropFrame(double dt) {
    // The default equals the radius, and the tests below are strict, so with no player found the
    // distance never sets the vehicle off.
    double d = kStartRadius;
    const NetRole role = links_.role();
    if (role == NetRole::Offline) {
        const LevelPlayer* p = links_.player(1);
        d = p ? p->position().distanceTo(position()) : kStartRadius;
        if (moveStatus == 0 && p && d < kStartRadius) {
            moveStatus = 1;
            horn();
            moveDirection = position().x < p->position().x ? -1 : 1;
        }
    } else if (const std::optional<rk::Vec2> p = nearestPlayer(50000)) {
        // Online the nearest player record, measured every frame as offline.
        d = p->distanceTo(position());
        if (moveStatus == 0) {
            moveStatus = 1;
            horn();
            moveDirection = p->x < position().x ? 1 : -1;
        }
    }
    // A negative mark lies on the +x side, so the direction is forced that way.
    if (alreadyStarted < 0) moveDirection = -1;
    // Without a mark the vehicle drives only while a player is within 600 units, and pauses when
    // all are farther away.
    if (moveStatus == 1 && (d < kStartRadius || alreadyStarted != 0)) {
        const bool right = moveDirection == -1;
        // Kinds 32 and 33 drive diagonally: at speed 8 they go 280 units a second across and 210
        // along +y.
        if (carType == 32 || carType == 33) yDir = 0.75 * speed * kSpeedUnit;
        clientDirection = {(right ? 1.0 : -1.0) * speed * kSpeedUnit, yDir};
        if (carType != 7) {
            moveAndSlide(clientDirection);
            sprite_->setFlipH(right);
            if (touch(false)) beginUnloading();
        } else {
            // Kind 7 is placed directly and so meets no obstacles. The velocity has to be scaled
            // by dt here, unlike in moveAndSlide().
            setPosition(position() + clientDirection * dt);
            sprite_->setAnimation(right ? "7R" : "7");
        }
        // unloadStep() uses this to pick the side of the door.
        facingRight_ = right;
    }
    if (moveStatus == 1) {
        const double x = position().x;
        // Unloading starts near a player or past the mark: -1500 stops a vehicle once x exceeds
        // 1500, and 900 stops one once x falls below 900.
        if (d < minDistance || (alreadyStarted < 0 && x > -alreadyStarted) || (alreadyStarted > 0 && x < alreadyStarted)) {
            beginUnloading();
        }
    }
    // Gives exactly totalDrops steps: with 1, status 2 unloads and becomes 3, which is past the
    // limit of 2. The first step comes at once and the rest a second apart.
    if (moveStatus >= 2 && moveStatus <= totalDrops + 1) {
        clientDirection = {};
        if (spawnTimer_->isStopped()) {
            ++moveStatus;
            spawnTimer_->start(1);
            unloadStep();
        }
    }
}

void Car::unloadStep() {
    MainGame* level = links_.level();
    rk::Node2D* portal = links_.portal();
    // The caller has already advanced moveStatus, so a step without a level or portal is spent,
    // not repeated.
    if (!level || !portal) return;
    // Skips "drop" and one separator, so "drop_cops" gives "cops". An empty or unknown crew
    // unloads nobody.
    const std::string crew = isMover.size() > 5 ? isMover.substr(5) : std::string();
    const int difficulty = level->difficultyRating;
    const LevelPlayer* p1 = links_.player(1);
    const bool calm = !p1 || p1->policeStatus == 0;
    const double doorX = position().x + (facingRight_ ? 25 : -25);
    const double y = position().y + dropOffset;

    struct Member {
        int type;
        rk::Vec2 at;
        bool police;
    };
    std::vector<Member> members;
    if (crew == "velk") {
        // The closed-up name tells the side: "7_open" is the left-facing art and drops at x - 105,
        // "7R_open" at x + 105.
        const double x = sprite_->animation() == "7_open" ? position().x - 105 : position().x + 105;
        members.push_back({rk::randChance(levelRandom(*this), 0.5) ? 1 : 3, {x, y}, false});
    } else if (crew == "riotcops") {
        const int n = difficulty <= 1 ? 3 : difficulty == 2 ? 4 : 5;
        for (int k = 0; k < n; ++k) {
            // At difficulty 3 the five types are 5, 5, 6, 4, 4; at difficulty 2 they are 5, 5, 4,
            // 4. The first and third stand at the door, the others 40 further along x and 80 less
            // in y.
            const int type = k < 2 ? 5 : (k == 2 && difficulty >= 3) ? 6 : 4;
            const rk::Vec2 at = k == 0 || k == 2 ? rk::Vec2{doorX, y} : rk::Vec2{doorX + 40, y - 80};
            members.push_back({type, at, true});
        }
    } else if (crew == "cops") {
        members.push_back({5, {doorX, y}, true});
        members.push_back({5, {doorX, y - 80}, true});
    }
    for (const Member& m : members) {
        const PreparedScene* scene = level->scenes().enemyScene(m.type);
        std::unique_ptr<rk::Node> unit = scene ? scene->instance() : nullptr;
        auto* character = dynamic_cast<LoadedCharacter*>(unit.get());
        auto* n2 = dynamic_cast<rk::Node2D*>(unit.get());
        // A type without a scene, or a scene of the wrong class, drops this member only; the rest
        // of the crew still comes out.
        if (!character || !n2) continue;
        CharacterFields& f = character->characterFields();
        f.enemyType = m.type;
        f.movementMode = 1;
        if (crew == "velk") {
            if (level->whatLevel == 1) {
                f.pathIndex = rk::randChance(levelRandom(*this), 0.5) ? "ATTACK" : "NURSE1";
                f.movementMode = 3;
            } else if (!dropPath.empty()) {
                f.pathIndex = dropPath;
                f.movementMode = 3;
            }
        } else if (calm) {
            // Police pace about only while the first player has no heat; otherwise they keep
            // movement mode 1 and no path is set here.
            f.pathIndex = "PACE";
            f.movementMode = 3;
        }
        // A run-time unit: named by its own instance id; its level id is 200 + the level's enemy counter.
        const LevelId mapId = 200 + ++level->enemyCounter;
        f.objMapID = mapId;
        n2->setPosition(m.at);
        const std::uint64_t id = unit->instanceId();
        unit->setName("Enemy_" + std::to_string(id));
        level->registry.add(id, m.type, mapId);
        // Police units go into a second list besides the registry, under the same instance id.
        if (m.police) level->objPoliceID.add(id);
        if (links_.role() == NetRole::Host) {
            links_.appendEvent({{"a", "ce"}, {"t", m.type}, {"s", 0}, {"i", id},
                                {"x", static_cast<std::int64_t>(m.at.x)}, {"y", static_cast<std::int64_t>(m.at.y)},
                                {"m", 0}});
        }
        // Comes last, because the move hands the unit to the portal and leaves the pointer empty;
        // its fields, name and registry entry are in place before it joins the tree.
        portal->addChildNode(std::move(unit));
    }
}

}  // namespace game
