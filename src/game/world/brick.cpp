// Brick: flight, hit windows, the contact rules by the touched body's name, and the impact of each kind.
#include "game/world/brick.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_player.h"
#include "game/level/level_random.h"

namespace game {

namespace {

// Flies a thrown object in a straight line to its target while its picture rides an arc above it,
// and settles what it strikes. launch() fixes start, distance and velocity once; process() then
// sets the hit window, moves the body and hands each contact to a handler chosen by the touched
// body's name. A handler lets the body pass, uses the brick up with spendStruck(), or calls
// impact(), which also ends a flight that met nothing. judged() and the thrower's code decide
// whether this machine applies damage, reports it or merely shows it. The target, kind, team and
// thrower must be set before launch.
bool startsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The shield comrade, riot cop, legionary and type 30 replicas carry shields that block thrown objects.
bool replicaCarriesShield(int enemyType) {
    return enemyType == -2 || enemyType == 4 || enemyType == 30 || enemyType == 56;
}

constexpr int kBannerUnit = 100;
constexpr int kStatueBody = -100;
constexpr int kRiotCop = 4;
constexpr int kLegionary = 56;
constexpr int kRiotTruck = 55;
constexpr int kShieldComrade = -2;
constexpr int kLiberal = -4;
constexpr int kPeacePatrol = -5;

}  // namespace

Brick::Brick(std::string_view sceneLook) : rk::KinematicBody2D("Brick") {
    shadow_ = emplaceChild<rk::Sprite>("Shadow");
    shadow_->setTexture("Graphics/shadow.png");
    shadow_->setModulate({1, 1, 1, 0.5});
    picture_ = emplaceChild<rk::AnimatedSprite>("Brick");
    picture_->setFrames("Brick");
    // Kinds without a case of their own in launch(), such as a molotov, keep this picture for the
    // flight.
    picture_->setAnimation(sceneLook);
    picture_->play();
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{6.0});
}

void Brick::enterTree() {
    rk::KinematicBody2D::enterTree();
    links_.bind(*this);
}

void Brick::exitTree() {
    links_.unbind();
    rk::KinematicBody2D::exitTree();
}

// The creator may have called launch() already; the flag there turns this second call into
// nothing.
void Brick::ready() { launch(); }

void Brick::launch() {
    if (launched_) return;
    launched_ = true;
    // A setID other than -1 replaces the node's own number, so the name can match that of the same
    // throw elsewhere. The "Brick" prefix matters, as handleContact() uses it to ignore other
    // bricks.
    const std::uint64_t id = setID == -1 ? instanceId() : static_cast<std::uint64_t>(setID);
    setName("Brick_" + std::to_string(id));
    originalLocation = position();
    // Must follow the line that stores the start, as mirrored() and the arc below also depend on
    // it.
    originalDistance = originalLocation.distanceTo(targetPosition);
    maxDistance = originalDistance;
    direction = (targetPosition - originalLocation).normalized() * kSpeed;

    picture_->setFlipH(mirrored());
    if (objectType == "flowerbomb") {
        picture_->setAnimation("flowerbomb");
    } else if (objectType == "stun") {
        picture_->setAnimation("laser");
    } else if (objectType == "soup") {
        picture_->setAnimation("soup");
        picture_->setScale({0.4, 0.4});
    }
    picture_->animationFinished.connect(this, "finished", [this] { onPictureFinished(); });
    // The picture starts on its arc, 1.5/175 of the throw below the body.
    picture_->setPosition({0, -arcHeight(0.0)});
}

// The test is negated, so a throw straight up or down, where both x values are equal, counts as
// mirrored.
bool Brick::mirrored() const { return !(targetPosition.x < originalLocation.x); }

double Brick::progress() const {
    // A throw without length counts as finished, which avoids dividing by zero and leaves the hit
    // window open.
    if (maxDistance <= 0.0) return 1.0;
    return currentDistance / maxDistance;
}

// A parabola over the share of the way covered, scaled by the length of the throw. A throw of 350
// is 72 high halfway and 3 below the body at both ends. Callers negate the result, since the
// picture's y grows downward.
double Brick::arcHeight(double p) const {
    const double d = p - 0.5;
    return (36.0 - 150.0 * d * d) * originalDistance / 175.0;
}

// The object can hit near the thrower and near the target and passes overhead in between: on a
// throw of 500 it can hit up to 95 and again from 400. A stun shot can hit just in that last part.
bool Brick::canHitAt(double p) const {
    if (objectType == "stun") return p >= 0.8;
    return !(p > 0.19 && p < 0.8);
}

// The kinds that do damage by touch. Molotovs and flower bombs are absent because they act through
// impact(), and a bottle is in neither this group nor the banner group.
bool Brick::isHitKind() const { return objectType == "stun" || objectType == "brick" || objectType == "soup"; }

bool Brick::isBannerKind() const { return isHitKind() || objectType == "molotov" || objectType == "flowerbomb"; }

void Brick::onScreenSound(std::string_view code) const { links_.playSoundOnScreen(code, position()); }

void Brick::process(double) {
    // Any status other than 0 ends the flight, so a brick playing its burst picture stays where it
    // is.
    if (brickStatus != 0) return;
    if (maxDistance == 0.0) maxDistance = originalLocation.distanceTo(targetPosition);
    // Measured straight from the start, not added up frame by frame, so sliding along an obstacle
    // counts by the distance gained.
    currentDistance = position().distanceTo(originalLocation);
    const double p = progress();

    picture_->setPosition({0, -arcHeight(p)});
    // One degree for each unit flown, turning the other way for mirrored throws.
    picture_->setRotationDegrees(mirrored() ? -currentDistance : currentDistance);
    // Set before the move, so the contacts of this frame follow the window at the frame's starting
    // point.
    shape_->setDisabled(!canHitAt(p));

    // The end test uses the distance before the move. With a range of 300, a frame that starts at
    // 299 flies past the target and still handles its contacts; the impact follows in the next
    // frame.
    const double before = currentDistance;
    moveAndSlide(direction);
    // Stops once the status becomes 2, so the remaining contacts of the same move are not handled.
    for (int k = 0; k < slideCollisionCount() && brickStatus != 2; ++k) handleContact(slideCollision(k));

    // A contact in this same frame may already have called impact(); its own flag keeps the effect
    // from running twice.
    if (before > maxDistance) impact();
}

// The exception lasts beyond this frame, so the brick flies on through the body without reporting
// it again.
void Brick::pass(rk::Node* body) { addCollisionExceptionWith(body); }

void Brick::handleContact(const rk::KinematicCollision& c) {
    rk::Node* body = c.collider;
    // A body can still be in the contact list after something else has marked it for deletion.
    if (!body || body->isQueuedForDeletion()) return;
    const std::string_view name = body->name();
    if (startsWith(name, "Car")) return contactCar(body);
    if (contains(name, "Window")) return contactWindow(body);
    if (startsWith(name, "Banner")) return contactBannerBody(body);
    if (startsWith(name, "NPC")) return contactNpc(body);
    // Bricks touching each other are ignored without an exception.
    if (startsWith(name, "Brick")) return;
    if (startsWith(name, "Enemy")) return contactEnemy(body, c);
    // An exact match on purpose: names such as "Player_" with a number belong to other machines'
    // players and go on to contactOther().
    if (name == "Player" || name == "Player2") return contactLocalPlayer(body);
    if (startsWith(name, "tilemap")) return impact();
    if (startsWith(name, "Teargas") || startsWith(name, "Pepperspray") || startsWith(name, "Rubberbullet")) return;
    if (startsWith(name, "Senate") || startsWith(name, "Rope") || startsWith(name, "Tree") || startsWith(name, "Tag")) {
        return pass(body);
    }
    contactOther(body);
}

void Brick::contactCar(rk::Node* body) {
    const Judged j = judged();
    // Here the throw is just shown: the brick is used up, and the damage is left to the machine
    // that decides it.
    if (j == Judged::ClientOther || j == Judged::HostReplay) return spendStruck();
    if (auto* car = dynamic_cast<VehicleShootable*>(body)) {
        const double before = car->vehicleHealth();
        car->gotShot(hit::kBrick);
        // Credits the hit that takes the health from 0 or more to below 0, so striking a wreck
        // earns nothing.
        if (before >= 0.0 && car->vehicleHealth() < 0.0) links_.creditTorchedVehicle(whoThrew, car->isVostrelVehicle());
    }
    spendStruck();
}

void Brick::contactWindow(rk::Node* body) {
    if (auto* window = dynamic_cast<WindowShootable*>(body)) window->gotShot(whoThrew);
    spendStruck();
}

void Brick::contactBannerBody(rk::Node* body) {
    const NetRole role = links_.role();
    if (judged() == Judged::HostReplay) return impact();
    // Codes below kHostPlayer are turned away, except player 2 in an offline game, whose code may
    // have either sign.
    const bool admitted = whoThrew >= attacker::kHostPlayer || (role == NetRole::Offline && std::llabs(whoThrew) == 2);
    if (!admitted || !isBannerKind()) return;
    if (auto* banner = dynamic_cast<BannerBody*>(body)) {
        // The touched body is just a part; the hit goes to the unit that owns it. A null owner
        // makes both casts below null, so the brick is then spent without a hit.
        rk::Node* owner = banner->bannerOwner();
        auto* facts = dynamic_cast<ShotFacts*>(owner);
        auto* shootable = dynamic_cast<Shootable*>(owner);
        if (facts && shootable && facts->shotEnemyType() == kBannerUnit) shootable->gotShot(hit::kBrick, pushDir(), whoThrew);
    }
    spendStruck();
}

void Brick::contactNpc(rk::Node* body) {
    const NetRole role = links_.role();
    auto* facts = dynamic_cast<ShotFacts*>(body);
    auto* shootable = dynamic_cast<Shootable*>(body);
    const int type = facts ? facts->shotEnemyType() : 0;
    // Bystanders and peace patrols are struck by every thrown object, whoever threw it.
    if (role != NetRole::Client && (type == kLiberal || type == kPeacePatrol)) {
        if (shootable) shootable->gotShot(hit::kBrick, pushDir(), whoThrew);
        links_.illegal(std::nullopt);
    }
    if (judged() == Judged::HostReplay) return impact();
    const int team = facts ? facts->shotTeam() : 0;
    // Team 0 strikes nobody from here on, and a throw passes through its own side.
    if (whatTeam == 0 || team == whatTeam) return pass(body);
    // The shield is compared with the direction back to where the throw began, so a comrade facing
    // the thrower blocks it.
    const bool blocked = type == kShieldComrade && facts &&
                         shieldFaces(facts->shotFacing(), originalLocation - position());
    if (blocked) {
        onScreenSound("shieldhit");
    } else {
        if (shootable) shootable->gotShot(hit::kBrick, pushDir(), whoThrew);
        onScreenSound("brick");
    }
    spendStruck();
}

void Brick::contactEnemy(rk::Node* body, const rk::KinematicCollision& c) {
    if (judged() == Judged::HostReplay) return spendStruck();
    auto* facts = dynamic_cast<ShotFacts*>(body);
    auto* shootable = dynamic_cast<Shootable*>(body);
    const int type = facts ? facts->shotEnemyType() : 0;
    const rk::Vec2 dir = pushDir();
    if (type == kBannerUnit) {
        if (whoThrew >= attacker::kHostPlayer && isBannerKind()) {
            // The brick is used up before the unit reacts. A throw that fails the test above
            // leaves the contact without any effect.
            spendStruck();
            if (shootable) shootable->gotShot(hit::kBrick, dir, whoThrew);
        }
        return;
    }
    // A molotov or flower bomb goes off here instead of hitting the enemy directly, and a bottle
    // simply shatters.
    if (type == kStatueBody || !isHitKind()) return impact();
    const rk::Vec2 back = originalLocation - position();
    if ((type == kRiotCop || type == kLegionary) && facts && shieldFaces(facts->shotFacing(), back)) {
        onScreenSound("shieldhit");
    } else if (type == kRiotTruck && facts && facts->shotShieldUp()) {
        auto* shield = dynamic_cast<RiotShieldHittable*>(body);
        // Either sign is enough: the shield points toward the thrower, or the collision shape that
        // was struck belongs to it.
        const bool onShield = shieldFaces(facts->shotShieldAngle(), back) || startsWith(c.colliderShapeName(), "Shield");
        if (onShield && shield) {
            shield->shieldHit(objectType, dir, whoThrew);
            onScreenSound("shieldhit");
        } else {
            // Passes the object's own kind rather than the general brick code, so the enemy can
            // tell a stun shot from a brick.
            if (shootable) shootable->gotShot(objectType, dir, whoThrew);
            onScreenSound("brick");
        }
    } else {
        if (shootable) shootable->gotShot(objectType, dir, whoThrew);
        onScreenSound("brick");
    }
    spendStruck();
}

void Brick::contactLocalPlayer(rk::Node* body) {
    const NetRole role = links_.role();
    auto* facts = dynamic_cast<ShotFacts*>(body);
    if (judged() == Judged::HostReplay) return pass(body);
    if (role == NetRole::Host && whoThrew > 0 && facts && facts->shotTeam() == whatTeam) return pass(body);
    // On a client, only bottles and stun shots with a positive thrower's code can strike the local
    // player; the other kinds pass through.
    if (role == NetRole::Client && whoThrew > 0 && objectType != "bottle" && objectType != "stun") return pass(body);
    auto* target = dynamic_cast<rk::Node2D*>(body);
    // Unlike the enemy test, this one looks from the player to the brick's present position, not
    // to the start of the throw.
    const bool blocked = facts && target && carriesHandShield(facts->shotWeapon()) &&
                         shieldFaces(facts->shotFacing(), position() - target->position());
    if (blocked) {
        onScreenSound("shieldhit");
    } else {
        onScreenSound("brick");
        if (auto* player = dynamic_cast<PlayerHittable*>(body)) player->gotHit(hit::kBullet, HitSource{this});
        if (role == NetRole::Client) {
            // The client reports its own player by network ID and sends the thrower's code with
            // the sign reversed.
            links_.sendHitReport({"Player_" + std::to_string(links_.myNetworkID()), position(), hit::kWclw, -whoThrew});
        }
    }
    spendStruck();
}

void Brick::contactOther(rk::Node* body) {
    // Offline, whatever has no handler of its own is flown through.
    if (links_.role() == NetRole::Offline) return pass(body);
    switch (judged()) {
        case Judged::ClientOwn:
        case Judged::ClientOther: return contactOtherOnClient(body);
        case Judged::Apply: break;
        case Judged::HostReplay:
        case Judged::ShowOnly: return;
    }
    auto* facts = dynamic_cast<ShotFacts*>(body);
    auto* shootable = dynamic_cast<Shootable*>(body);
    auto* target = dynamic_cast<rk::Node2D*>(body);
    const auto shieldBlocks = [&] {
        return facts && target && carriesHandShield(facts->shotWeapon()) &&
               shieldFaces(facts->shotFacing(), position() - target->position());
    };
    if (whoThrew == attacker::kHostPlayer) {
        // The host's own throws affect other machines' players here; bodies with other names get
        // neither a hit nor an exception.
        if (!startsWith(body->name(), "Player")) return;
        if (whatTeam == 0 || !facts || facts->shotTeam() == whatTeam) return pass(body);
        if (shieldBlocks()) {
            onScreenSound("shieldhit");
        } else if (shootable) {
            // The avatar takes the throw's origin as its push.
            shootable->gotShot(hit::kBrick, originalLocation, attacker::kHostPeerId);
        }
        return spendStruck();
    }
    if (whoThrew > 0) {
        // Includes the check that the body can be shot, so the call further down needs no null
        // test.
        const bool otherTeam = facts && shootable && facts->shotTeam() != whatTeam;
        // In connection game mode 0 throws with a positive code pass through the other team as
        // well.
        if (!otherTeam || links_.connectionGameMode() == 0) return pass(body);
        if (shieldBlocks()) {
            onScreenSound("shieldhit");
        } else {
            shootable->gotShot(objectType, pushDir(), whoThrew);
        }
        return spendStruck();
    }
}

void Brick::contactOtherOnClient(rk::Node* body) {
    const std::string_view name = body->name();
    const bool bannerBody = contains(name, "bbb");
    auto* facts = dynamic_cast<ShotFacts*>(body);
    if (judged() == Judged::ClientOwn) {
        if (!bannerBody && facts && facts->shotTeam() == whatTeam) return pass(body);
        // Used up before the checks below, so the throw ends here even when a shield stops it or
        // its kind does no damage by touch.
        spendStruck();
        // From here on a body that is not a banner part is known to have facts, which the later
        // lines use without testing.
        if (!facts && !bannerBody) return;
        auto* target = dynamic_cast<rk::Node2D*>(body);
        bool blocked = false;
        if (contains(name, "Player_")) {
            blocked = facts && target && carriesHandShield(facts->shotWeapon()) &&
                      shieldFaces(facts->shotFacing(), position() - target->position());
        } else if (!bannerBody && facts && replicaCarriesShield(facts->shotEnemyType())) {
            // Replicas are judged from the start of the throw, while players above are judged from
            // the brick's position.
            blocked = shieldFaces(facts->shotFacing(), originalLocation - position());
        }
        if (blocked) return onScreenSound("shieldhit");
        // A molotov or flower bomb acts through its impact, as it does on the host; a bottle never strikes a banner.
        if ((bannerBody || facts->shotEnemyType() == kBannerUnit) ? !isBannerKind() : !isHitKind()) return;
        onScreenSound("brick");
        const std::int64_t me = links_.myNetworkID();
        const auto report = [&](std::string reportName) {
            // Sends the start of the throw instead of the point of contact, together with this
            // machine's ID.
            links_.sendHitReport({std::move(reportName), originalLocation, hit::kBrick, me});
        };
        if (bannerBody) {
            auto* banner = dynamic_cast<BannerBody*>(body);
            rk::Node* owner = banner ? banner->bannerOwner() : nullptr;
            auto* ownerFacts = dynamic_cast<ShotFacts*>(owner);
            // A banner that no longer stands gets neither the local hit nor a report.
            if (ownerFacts && ownerFacts->shotStanding()) {
                if (auto* s = dynamic_cast<Shootable*>(owner)) s->gotShot(hit::kBrickreal);
                std::string bodyName(name);
                // Removing the marker leaves the owner's name for the report: "bbbEnemy_7" is sent
                // as "Enemy_7". bannerBody guarantees that the marker is found.
                bodyName.erase(bodyName.find("bbb"), 3);
                report(std::move(bodyName));
            }
            return;
        }
        if (facts->shotEnemyType() == kBannerUnit) {
            if (!facts->shotStanding()) return;
            if (auto* s = dynamic_cast<Shootable*>(body)) s->gotShot(hit::kBrickreal);
            return report(std::string(name));
        }
        report(std::string(name));
        // The replica just flashes here; the damage itself goes out with the report.
        if (auto* flash = dynamic_cast<HitFlashing*>(body)) flash->doTween("punch");
        return;
    }
    if (whoThrew > 0) {
        if (!bannerBody && facts && facts->shotTeam() == whatTeam) return pass(body);
        // Another machine's throw bursts here without a report, since its thrower sends that.
        return impact();
    }
    if (whoThrew == attacker::kHostPlayer || whoThrew < attacker::kOwnOnClient) impact();
}

// ---------------------------------------------------------------------------------------------------------
// Impact.

void Brick::impact() {
    // The end of the flight and a contact can both lead here within one frame, and the effects
    // must happen once.
    if (impacted_) return;
    impacted_ = true;
    const rk::Vec2 at = position();
    const bool whichDir = !mirrored();
    if (objectType == "stun") {
        links_.small_shake();
        onScreenSound("explode");
        links_.illegal(at);
        // The cast gives null if no scene was added, and the blast set-up is then skipped.
        // Otherwise the blast takes over the thrower's code, so its hits can be credited.
        if (auto* blast = dynamic_cast<BlastSetup*>(links_.addScene("ExplosionStun", at))) blast->setBlast(whichDir, whoThrew);
        links_.startZap();
        queueFree();
        return;
    }
    if (objectType == "molotov") {
        if (links_.isOnScreen(at)) {
            links_.small_shake();
            links_.playSound("explode");
        }
        links_.illegal(at);
        if (auto* blast = dynamic_cast<BlastSetup*>(links_.addScene("ExplosionBig", at))) blast->setBlast(whichDir, whoThrew);
        queueFree();
        return;
    }
    if (objectType == "flowerbomb") {
        // Shake and sparks depend on the spot being visible; the flowers below are planted either
        // way, because they become part of the level.
        if (links_.isOnScreen(at)) {
            links_.small_shake();
            for (int colour = 0; colour < 7; ++colour) {
                if (auto* spark = dynamic_cast<SparkSetup*>(links_.addScene("spark", at))) spark->setSparkColour(colour);
            }
        }
        burstFlowers();
        links_.playSound("flowerbomb");
        queueFree();
        return;
    }
    // Ends the movement in process(). The node lives on until the burst picture finishes and
    // onPictureFinished() frees it.
    brickStatus = 1;
    // The flight has been turning the picture, and the burst must be shown upright.
    picture_->setRotation(0);
    picture_->play(objectType == "soup" ? "ExplodeSoup" : "Explode");
    onScreenSound("brickexplode");
    // Deferred because impact() can be called while process() is still walking through the
    // contacts of this move.
    shape_->setDisabledDeferred(true);
}

void Brick::burstFlowers() {
    // A random source set on the brick takes precedence over the level's.
    rk::RandomSource& rnd = random_ ? *random_ : levelRandom(*this);
    const rk::Vec2 at = position();
    const LevelPlayer* p1 = links_.player(1);
    // The flowers fly on in the direction leading away from player 1; without that player the
    // vector is zero.
    const rk::Vec2 away = p1 ? at - p1->position() : rk::Vec2{};
    const double baseAngle = rk::angleDegrees(away);
    const rk::Vec2 whole{rk::cutTowardZero(at.x), rk::cutTowardZero(at.y)};
    // The first two draw types 0 to 42 and land 10 to 30 away within 20 degrees of the base angle.
    // The other twelve draw types 43 to 60 and spread 80 to 150 away within 30 degrees.
    for (int k = 0; k < 14; ++k) {
        const bool tree = k < 2;
        const rk::Vec2 start = whole + rk::Vec2{rk::randReal(rnd, -40, 40), rk::randReal(rnd, -40, 40)};
        const double turn = tree ? rk::randReal(rnd, -20, 20) : rk::randReal(rnd, -30, 30);
        const double reach = tree ? rk::randReal(rnd, 10, 30) : rk::randReal(rnd, 80, 150);
        const rk::Vec2 destination = at + rk::fromAngleDegrees(baseAngle + turn) * reach;
        const int treeType = static_cast<int>(tree ? rk::roundDraw(rnd, 0, 42) : rk::roundDraw(rnd, 43, 60));
        std::unique_ptr<rk::Node> node = links_.makeTree();
        // The draws for this round are already made, so a failed node does not shift the values of
        // the later ones.
        if (!node) continue;
        if (auto* n2 = dynamic_cast<rk::Node2D*>(node.get())) {
            n2->setPosition(start);
            n2->setModulate({1, 1, 1, 0.95});
        }
        // Type and destination have to be in place before the portal receives the node.
        if (auto* setup = dynamic_cast<ThrownTreeSetup*>(node.get())) setup->setThrownTree(treeType, destination);
        rk::Node* added = links_.addToPortal(std::move(node));
        if (!added) continue;
        links_.noteTree(added->instanceId());
        if (links_.role() == NetRole::Host) {
            if (WorldNetwork* net = links_.network()) {
                // Records the starting point, not the destination, under the number of the node
                // just added.
                net->addTreeRecord({{"i", added->instanceId()}, {"x", start.x}, {"y", start.y}, {"s", -1}});
            }
        }
    }
}

void Brick::onPictureFinished() {
    // The flight pictures can finish too, so the name is tested; "ExplodeSoup" also matches.
    if (contains(picture_->animation(), "Explode")) queueFree();
}

}  // namespace game
