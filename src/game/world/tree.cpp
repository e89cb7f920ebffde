// tree: set-up and grow-in, cutting and its health bar, felling and removal, fire and its spread, stumps.
#include "game/world/tree.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/enemies/enemy.h"
#include "game/player/contact_reads.h"
#include "game/world/vehicle_prop.h"
#include "game/world/prop_support.h"

namespace game {

namespace {

constexpr int kFireLayer = 11;
constexpr int kRipper = 59, kRiotTruck = 55, kTank = 60;
constexpr int kCuttingMode = 161;

// Hands the shape back through the reference because the areas are switched on and off by their
// shapes. The parent owns both nodes.
rk::Area2D* makeArea(rk::Node& parent, std::string_view name, double radius, rk::CollisionShape2D*& shape) {
    auto* area = parent.emplaceChild<rk::Area2D>(name);
    shape = area->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{radius});
    return area;
}

}  // namespace

// The numbering skips tree5 and flower 14, hence the changing offsets: 3 gives tree4 and 4 gives
// tree6, 55 gives flower 13 and 56 gives flower 15. Indices out of range are clamped to the first
// or last picture, so the constructor's -1 draws tree1.
std::string treeTexture(int t) {
    if (t < 0) t = 0;
    if (t <= 3) return "Graphics/trees/tree" + std::to_string(t + 1) + ".png";
    if (t <= 42) return "Graphics/trees/tree" + std::to_string(t + 2) + ".png";
    if (t <= 55) return "Graphics/trees/flower " + std::to_string(t - 42) + ".png";
    return "Graphics/trees/flower " + std::to_string(std::min(t, 60) - 41) + ".png";
}

// The children are made here: a child added while its parent enters the tree would enter twice.
Tree::Tree() : rk::StaticBody2D("Tree") {
    fields_.treeType = -1;
    picture_ = emplaceChild<rk::Sprite>("Sprite");
    healthbar_ = emplaceChild<rk::AnimatedSprite>("healthbar");
    healthbar_->setFrames("Graphics/trees/healthbar");
    healthbar_->setAnimation("green");
    healthbar_->setPosition({0, -20});
    healthbar_->hide();
    fire_ = emplaceChild<rk::AnimatedSprite>("fire");
    fire_->setFrames("Graphics/trees/fire");
    fire_->setAnimation("fire");
    fire_->hide();
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{18});
    rk::CollisionShape2D* ripShape = nullptr;
    firearea_ = makeArea(*this, "firearea", 90, fireShape_);
    // The fire area stays inert until explode() has run its delay, and the alert area until
    // ready() finds a thrown tree.
    fireShape_->setDisabled(true);
    riparea_ = makeArea(*this, "riparea", 40, ripShape);
    // With no layer of its own and a mask of one bit, this area detects bodies on the ripper layer
    // and nothing else.
    riparea_->setCollisionLayer(0);
    riparea_->setCollisionMask(1u << kRipperLayer);
    alertarea_ = makeArea(*this, "alertarea", 60, alertShape_);
    alertShape_->setDisabled(true);
    tween_ = emplaceChild<rk::Tween>("Tween");
    timer_ = emplaceChild<rk::Timer>("Timer");
    // One shot, so removalStep() has to start it again for each further step.
    timer_->setOneShot(true);
    timer_->setWaitTime(kStepPeriod);
    timer_->timeout.connect(this, "step", [this] { removalStep(); });
    firearea_->bodyEntered.connect(this, "fire", [this](rk::Node* b) { _on_firearea_body_entered(b); });
    riparea_->bodyEntered.connect(this, "rip", [this](rk::Node* b) { _on_riparea_body_entered(b); });
    alertarea_->bodyEntered.connect(this, "alert", [this](rk::Node* b) { _on_alertarea_body_entered(b); });
}

// Must come before ready(), which reads isThrown once to choose between standing at once and
// growing in.
void Tree::setThrownTree(int type, rk::Vec2 to) {
    treeType = type;
    destination = to;
    isThrown = 1;
}

void Tree::enterTree() {
    rk::StaticBody2D::enterTree();
    links_.bind(*this);
}

void Tree::exitTree() {
    links_.unbind();
    rk::StaticBody2D::exitTree();
}

// Looks the sitter up by id on each call instead of keeping a pointer, so callers must be ready
// for null.
rk::Node2D* Tree::sitter() const {
    return theSitter != 0 ? dynamic_cast<rk::Node2D*>(rk::instanceFromId(theSitter)) : nullptr;
}

// The fire picture's visibility is itself the burning state; there is no separate flag, so hiding
// it would let explode() run again.
bool Tree::burning() const { return fire_->visible(); }

void Tree::ready() {
    if (links_.role() != NetRole::Client) setName("Tree_" + std::to_string(instanceId()));
    picture_->setTexture(treeTexture(treeType));
    // Lifts the picture by half its height so that it stands on the tree's position and turns
    // about its foot when it falls.
    picture_->setOffset({0, -picture_->pictureSize().y / 2});
    scale_ = rk::randReal(levelRandom(*this), 0.8, 1.2);
    if (isThrown == 0) {
        picture_->setScale({scale_, scale_});
        return;
    }
    alertShape_->setDisabled(false);
    tweenTime = 1.0 + rk::randReal(levelRandom(*this), -0.2, 0.8);
    // Runs beside the tweens, 0.8 to 1.8 s. While it is above 0 the alert area stuns what enters;
    // see _on_alertarea_body_entered().
    glideLeft_ = tweenTime;
    tween_->interpolateScale(picture_, {0, 0}, {scale_, scale_}, tweenTime, rk::Transition::Expo, rk::Ease::Out);
    tween_->interpolateModulate(picture_, {1.5, 4, 1.5, 1}, {1, 1, 1, 0.95}, tweenTime / 3, rk::Transition::Quad,
                                rk::Ease::Out);
    tween_->interpolatePosition(this, position(), destination, tweenTime, rk::Transition::Expo, rk::Ease::Out);
    tween_->start();
    if (isFlower()) shape_->setDisabled(true);
}

void Tree::process(double dt) {
    sortNearPlayer(*this, links_.player(1));
    if (glideLeft_ > 0) glideLeft_ -= dt;
    if (status <= 0) return;
    picture_->setPosition({rk::randReal(levelRandom(*this), -4, 4), rk::randReal(levelRandom(*this), -4, 4)});
    // status is the number of cutters here, so a full tree lasts one cutter 4 s and two cutters 2
    // s. A standing tree left alone has 0 and a felled one is negative; both returned above.
    health -= kCutRate * status * dt;
    set_health_bar();
    if (health <= 0) cutDown();
}

void Tree::set_health_bar() {
    healthbar_->setScale({20 * health / 100, 2});
    // Exactly 25 is still red, while exactly 50 is already green.
    healthbar_->setAnimation(health <= 25 ? "red" : health < 50 ? "orange" : "green");
}

// Each cutter adds one to status, so it must not be called on a felled tree, whose negative status
// counts removal steps. The default of -2 leaves the falling side as it was.
void Tree::startCut(int which) {
    ++status;
    if (which == 1 || which == -1) attackedFrom = which;
    healthbar_->show();
}

// Ends the cut for all cutters at once, whatever their number. Health is not restored, so a later
// cut goes on from where this one stopped.
void Tree::stopCut() {
    status = 0;
    picture_->setPosition({});
    healthbar_->hide();
}

void Tree::knockDown(int whichDirr) {
    attackedFrom = whichDirr;
    cutDown(1);
}

void Tree::cutDown(int doAnyway) {
    const NetRole role = links_.role();
    // A felled tree ignores further calls, with one exception: a client that has already marked it
    // felled by itself must still let the host's word through, or the fall would never play there.
    if (status < 0 && !(role == NetRole::Client && doAnyway == 1)) return;
    status = -1;
    healthbar_->hide();
    // A client acting alone only drops the blocking shape; the fall waits for the host's word.
    if (!(role == NetRole::Client && doAnyway == -1)) {
        // Stops a grow-in that is still running, which would otherwise go on scaling and moving
        // the falling tree.
        tween_->stopAll();
        if (auto* seat = dynamic_cast<rk::CanvasItem*>(sitObj.get())) seat->hide();
        // attackedFrom gives the side: 1 turns the picture to 90 degrees, -1 to -90. The timer
        // below waits out the same half second before the removal steps begin.
        tween_->interpolateRotationDegrees(picture_, 0, 90.0 * attackedFrom, 0.5, rk::Transition::Bounce, rk::Ease::Out);
        tween_->start();
        timer_->start(0.5);
    }
    // The field w tells the two tree events apart: 2 for a felling, 1 for the fire that explode()
    // reports.
    if (role == NetRole::Host) links_.appendEvent({{"a", "tra"}, {"w", 2}, {"f", attackedFrom}, {"i", instanceId()}});
    if (rk::Node2D* npc = sitter()) {
        if (auto* s = dynamic_cast<Shootable*>(npc)) s->gotShot(hit::kBullet, {}, 0);
        tween_->interpolatePositionY(npc, npc->position().y, npc->position().y + 100, 0.5, rk::Transition::Bounce,
                                     rk::Ease::Out);
        tween_->start();
    }
    addStump();
    shape_->setDisabledDeferred(true);
}

// Counts status down from the -1 that cutDown() set. The first call makes it -2, blinking starts
// at -11 and the tree goes at -20, which is 19 calls or about 2.3 s after the felling.
void Tree::removalStep() {
    --status;
    if (status < -10) picture_->setVisible(!picture_->visible());
    if (status > -20) {
        timer_->start(kStepPeriod);
        return;
    }
    queueFree();
    // queueFree() takes effect later, so links_ can still be used here. A tree that merely burns
    // ends in burnStep() and is not added to this count.
    LevelPlayer* p1 = links_.player(1);
    if (!p1) return;
    const int felled = ++p1->statsTreesKilled;
    if (links_.role() == NetRole::Client) return;
    // The messages test for equality because the count rises by one at a time, so each shows once
    // on the way up.
    if (felled == 100) {
        p1->chatBox("The forest is falling!\nFind flower bombs and\nregrow the trees!");
    } else if (felled == 145) {
        p1->chatBox("Only a few trees are left!\nA few more felled and\nit is all over!");
    } else if (felled >= kGameOverTrees && links_.level()) {
        links_.level()->game_over();
    }
}

void Tree::explode() {
    // Without this test two burning trees within reach would keep setting each other alight.
    if (burning()) return;
    const NetRole role = links_.role();
    if (role == NetRole::Host) links_.appendEvent({{"a", "tra"}, {"w", 1}, {"i", instanceId()}});
    firearea_->setCollisionLayerBit(kFireLayer, true);
    firearea_->setCollisionMaskBit(kFireLayer, true);
    // White smoke drifting from the tree for 6 s.
    if (MainGame* level = links_.level()) {
        std::unique_ptr<rk::Node> smoke = level->library().get("Smoker").instance();
        if (auto* n2 = dynamic_cast<rk::Node2D*>(smoke.get())) n2->setPosition(position());
        if (auto* f = dynamic_cast<SmokerFields*>(smoke.get())) {
            f->howLong = 6;
            f->howRapid = 0.15;
        }
        links_.addToPortal(std::move(smoke));
    }
    if (role == NetRole::Host) {
        if (auto* s = dynamic_cast<Shootable*>(sitter())) s->gotShot(hit::kExplode, {}, attacker::kGasOrFire);
    }
    fire_->show();
    fire_->play();
    // The delay makes fire travel from tree to tree as a wave instead of lighting a whole wood in
    // one go. A client leaves the shape off, so fire spreads there by other means than this area.
    rk::after(*this, rk::randReal(levelRandom(*this), 0.8, 1.2), this, [this] {
        if (links_.role() != NetRole::Client) fireShape_->setDisabled(false);
        rk::after(*this, kStepPeriod, this, [this] { burnStep(); });
    });
}

// Blinks the tree and its seat together every 0.1 s. The tenth step removes the tree, about a
// second after the fire area came on, and returns before another step is booked.
void Tree::burnStep() {
    ++fireStatus;
    picture_->setVisible(!picture_->visible());
    if (auto* seat = dynamic_cast<rk::CanvasItem*>(sitObj.get())) seat->setVisible(!seat->visible());
    if (fireStatus >= 10) {
        addStump();
        queueFree();
        return;
    }
    rk::after(*this, kStepPeriod, this, [this] { burnStep(); });
}

// The stump goes into the portal, not under the tree, so it stays when the tree is freed. The ash
// pieces are its children, so their offsets are relative to it. Without a portal nothing is left
// behind.
void Tree::addStump() {
    rk::Node2D* portal = links_.portal();
    if (!portal) return;
    auto stump = std::make_unique<rk::Sprite>();
    stump->setName("Stump_" + std::to_string(stump->instanceId()));
    stump->setTexture("Graphics/trees/stump" + std::to_string(rk::roundDraw(levelRandom(*this), 1, 4)) + ".png");
    stump->setPosition(position());
    stump->setZIndex(-750);
    for (int i = 0; i < 3; ++i) {
        auto* ash = stump->emplaceChild<rk::Sprite>();
        ash->setTexture("Graphics/trees/ash" + std::to_string(rk::roundDraw(levelRandom(*this), 1, 5)) + ".png");
        const double s = rk::randReal(levelRandom(*this), 0.6, 1.4);
        ash->setScale({s, s});
        ash->setPosition({rk::randReal(levelRandom(*this), -50, 50), rk::randReal(levelRandom(*this), -30, 30)});
    }
    portal->addChildNodeDeferred(std::move(stump));
}

void Tree::_on_firearea_body_entered(rk::Node* body) {
    if (!body || body == this || links_.role() == NetRole::Client) return;
    const std::string_view name = body->name();
    if (name.starts_with("Tree")) {
        // This is how fire spreads: the neighbour runs its own explode(), with its own delay and
        // its own fire area.
        if (auto* other = dynamic_cast<Tree*>(body)) other->explode();
    } else if (name == "Player" || name == "Player2") {
        if (auto* p = dynamic_cast<PlayerHittable*>(body)) p->gotHit(hit::kExplode, HitSource{this, 0});
    } else if (name.starts_with("Enemy") || name.starts_with("NPC")) {
        auto* facts = dynamic_cast<ShotFacts*>(body);
        const int type = facts ? facts->shotEnemyType() : 0;
        // Rippers, riot trucks and tanks are not hurt by burning trees.
        if (type == kRipper || type == kRiotTruck || type == kTank) return;
        auto* s = dynamic_cast<Shootable*>(body);
        auto* n2 = dynamic_cast<rk::Node2D*>(body);
        // The direction points from the tree to the body, so the hit comes from the fire's side.
        if (s && n2) s->gotShot(hit::kExplode, (n2->position() - position()).normalized(), 0);
    }
}

void Tree::_on_riparea_body_entered(rk::Node* body) {
    // A status above 0 is let through, so a second ripper can join a cut that is under way.
    if (!body || links_.role() == NetRole::Client || status < 0 || !body->name().starts_with("Enemy")) return;
    auto* ripper = dynamic_cast<Enemy*>(body);
    if (!ripper || ripper->enemyType != kRipper || ripper->deathStatus != 0) return;
    // A ripper already cutting is left alone, so passing another tree does not pull it off its
    // own. The mode is set before startCutting(), as TreeCutter expects.
    if (ripper->movementMode == kCuttingMode) return;
    ripper->movementMode = kCuttingMode;
    if (auto* cutter = dynamic_cast<TreeCutter*>(body)) cutter->startCutting(*this);
}

void Tree::_on_alertarea_body_entered(rk::Node* body) {
    if (!body) return;
    const std::string_view name = body->name();
    const bool person = name.starts_with("Enemy") || name.starts_with("NPC");
    const bool vehicle = name.starts_with("Car");
    if (!person && !vehicle) return;
    // Nothing switches the area off when the growth ends; the first person or vehicle to enter
    // afterwards does, and is not stunned. With a growth of 1.5 s, an enemy entering at 1.0 s is
    // hit and one at 1.6 s retires the area.
    if (glideLeft_ <= 0) {
        isThrown = 0;
        alertShape_->setDisabledDeferred(true);
        return;
    }
    if (vehicle) {
        auto* car = dynamic_cast<Car*>(body);
        if (car && car->isStunned == 0) car->gotShot(hit::kFlowerbomb);
        return;
    }
    auto* facts = dynamic_cast<ShotFacts*>(body);
    auto* unit = dynamic_cast<Enemy*>(body);
    const int type = facts ? facts->shotEnemyType() : 0;
    // Types -1 and -2 are spared, and so are units already stunned. unit may be null for a body
    // that is no Enemy, which then counts as not stunned.
    if (type == -1 || type == -2 || (unit && unit->isStunned != 0)) return;
    auto* s = dynamic_cast<Shootable*>(body);
    auto* n2 = dynamic_cast<rk::Node2D*>(body);
    if (s && n2) s->gotShot(hit::kFlowerbomb, (n2->position() - position()).normalized(), 0);
}

}  // namespace game
