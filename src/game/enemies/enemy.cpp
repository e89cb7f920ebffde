// Enemy: construction, the links to the level, and the set-up a unit runs once when it enters the level.
#include "game/enemies/enemy.h"

#include <cmath>
#include <string>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/visibility_enabler_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/machines_links.h"
#include "game/enemies/speech_bubble.h"
#include "game/enemies/unit_index.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/net/remote_objects.h"

namespace game {
namespace {

// Gives null both for a missing child and for a child of another type, so the handles taken
// through it are tested before use.
template <class T>
T* childAs(const rk::Node& n, std::string_view name) {
    return dynamic_cast<T*>(n.findChild(name));
}

// substr stops at the end of the text, so a name shorter than the prefix just compares unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

// setTarget compares against these same names to turn text back into a TargetType, so a changed
// spelling here changes what it accepts. None gives an empty text.
std::string_view targetTypeName(TargetType t) {
    switch (t) {
        case TargetType::Player: return "Player";
        case TargetType::Player2: return "Player2";
        case TargetType::NPC: return "NPC";
        case TargetType::Enemy: return "Enemy";
        case TargetType::Rope: return "Rope";
        case TargetType::None: break;
    }
    return "";
}

Enemy::Enemy(int type) : rk::KinematicBody2D(std::string_view{}), enemyType(type) {
    setGameKind(node_kind::kEnemy);
    alertTexts = {"YOU'RE GOING DOWN!", "GET THEM!", "HEY YOU!"};
    // Every frame reads and rewrites these names: their buffers are taken now, next to the unit.
    animation_which.reserve(31);
    animation_which_old.reserve(31);
}

// The base destructors still run after this body, when the object is no longer an Enemy. Clearing
// the kind keeps the node from being taken for one during that time.
Enemy::~Enemy() { setGameKind(0); }

// Works before ready() has set master_ too, by falling back on levelRandom for this node.
rk::RandomSource& Enemy::random() const {
    if (master_) return master_->random();
    return levelRandom(*this);
}

rk::Timer* Enemy::timer(std::string_view name) const { return childAs<rk::Timer>(*this, name); }

// Inside the unit's own frame both player getters answer from the pointers held for that frame
// instead of asking the level again.
LevelPlayer* Enemy::playernode() const {
    if (inFrame_) return frameP1_;
    return master_ ? master_->player1() : nullptr;
}
LevelPlayer* Enemy::playernode2() const {
    if (inFrame_) return frameP2_;
    // Player 2 counts only in two-player mode, so callers can take a non-null result as proof of
    // that mode.
    return master_ && master_->TwoPlayerMode != 0 ? master_->player2() : nullptr;
}

// Refreshes the cached target and its typed views. The target getters go through here first,
// because the seenTarget fields may be out of date until it has run.
void Enemy::resolveTarget() const {
    const std::uint64_t id = theTarget.id();
    // Nodes are freed only at the end of a frame: within the unit's own frame a resolved target stays good.
    const std::uint64_t frame = tree() ? tree()->frameCount() : 0;
    // The frame number is part of the test, so the first request in each new frame looks the id up
    // again and notices a target that was freed since.
    if (inFrame_ && id == seenTargetId_ && frame == seenFrame_) return;
    seenFrame_ = frame;
    rk::Node* n = theTarget.get();
    // Ids are never reused, so the same id on a live node is the same node: its views stay good.
    if (id == seenTargetId_ && n == seenTarget_) return;
    seenTargetId_ = id;
    // A node that is not 2D is treated as no target, which is what makes the static_cast in
    // target() valid.
    seenTarget_ = n && n->isNode2D() ? n : nullptr;
    // The casts are tried in turn and stop at the first match, so at most one view is set. A 2D
    // node of another class leaves all three null but is still a target.
    seenTargetPlayer_ = seenTarget_ ? dynamic_cast<LevelPlayer*>(seenTarget_) : nullptr;
    seenTargetUnit_ = seenTarget_ && !seenTargetPlayer_ ? dynamic_cast<Enemy*>(seenTarget_) : nullptr;
    seenTargetAvatar_ = seenTarget_ && !seenTargetPlayer_ && !seenTargetUnit_ ? dynamic_cast<RemoteAvatar*>(seenTarget_)
                                                                             : nullptr;
}

rk::Node2D* Enemy::target() const {
    resolveTarget();
    return static_cast<rk::Node2D*>(seenTarget_);
}

LevelPlayer* Enemy::targetPlayer() const {
    resolveTarget();
    return seenTargetPlayer_;
}

Enemy* Enemy::targetUnit() const {
    resolveTarget();
    return seenTargetUnit_;
}

namespace {

// Before ready() has set master_, the level is searched for above the unit, so the links already
// work for a unit that sits in a level. Outside one, the fault is logged and SeamError is thrown,
// since a reference cannot stand for "none".
MainGame& levelOfUnit(const Enemy& unit, MainGame* master) {
    if (MainGame* level = master ? master : MainGame::above(unit)) return *level;
    const std::string line = "Wiring fault: " + unit.name() + " asks for its level's links outside a level";
    rk::logLine(line);
    throw SeamError(line);
}

}  // namespace

EnemyLinks& Enemy::links() const { return levelOfUnit(*this, master_).enemyLinks(); }
MachineLinks& Enemy::machines() const { return levelOfUnit(*this, master_).machineLinks(); }

rk::Node2D* Enemy::portal() const { return master_ ? master_->portal() : nullptr; }

// 0 also stands for "no level yet", so tests such as connectionType() == 1 simply fail before
// set-up.
int Enemy::connectionType() const { return master_ ? master_->connectionType() : 0; }
int Enemy::level() const { return master_ ? master_->whatLevel : 0; }

// Story values are kept on player 1, in slots 0 to 47. A missing player or a slot outside that
// range reads as 0, the same as a step not yet done.
double Enemy::story(int slot) const {
    LevelPlayer* p = playernode();
    return p && slot >= 0 && slot < 48 ? p->storyCompleted[static_cast<std::size_t>(slot)].value : 0;
}

void Enemy::setStory(int slot, double value) {
    // Without a player, or with a slot outside 0 to 47, the write is dropped silently.
    if (LevelPlayer* p = playernode(); p && slot >= 0 && slot < 48) {
        p->storyCompleted[static_cast<std::size_t>(slot)].setValue(value);
    }
}

void Enemy::playSound(std::string_view code) const {
    if (master_ && master_->shell()) master_->shell()->playSound(code);
}

bool Enemy::onScreen(rk::Vec2 at) const {
    // Within 800 x 500 of player 1, or in two-player mode of either living player (edges included).
    auto near = [&](const LevelPlayer* p) {
        if (!p) return false;
        const rk::Vec2 d = p->position() - at;
        return std::abs(d.x) <= 800 && std::abs(d.y) <= 500;
    };
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = playernode2();
    // In two-player mode a dead player no longer counts. With one player the distance alone
    // decides, dead or alive.
    if (p2) return (p1 && p1->isDead == 0 && near(p1)) || (p2->isDead == 0 && near(p2));
    return near(p1);
}

// A countdown is just an end time on the tree's clock: started at 10 for 2 seconds it holds 12,
// and nothing has to tick. Outside a tree it holds 0, which reads as already over.
void Countdown::start(const rk::Node& owner, double seconds) {
    endsAt = owner.tree() ? owner.tree()->time() + seconds : 0;
}

bool Countdown::running(const rk::Node& owner) const {
    // The epsilon lets a frame that lands a rounding error short of the end count as having
    // reached it.
    return owner.tree() && owner.tree()->time() < endsAt - rk::kTimeEpsilon;
}

// Made on first use and kept, so repeated calls return the same child.
rk::Tween* Enemy::ensureTween1() {
    if (!tween1) tween1 = emplaceChild<rk::Tween>("tween1");
    return tween1;
}

rk::AnimatedSprite* Enemy::ensureFire() {
    // findChildren may already have taken a "fire" child from the scene, in which case that one is
    // used and no second is made. A new one starts its animation but stays hidden until a caller
    // shows it.
    if (!fire_) {
        fire_ = emplaceChild<rk::AnimatedSprite>("fire");
        fire_->setFrames("fire_overlay");
        fire_->play("burn");
        fire_->hide();
    }
    return fire_;
}

rk::AnimatedSprite* Enemy::ensureTriangle() {
    if (!triangle_) {
        triangle_ = emplaceChild<rk::AnimatedSprite>("Triangle");
        triangle_->setFrames("quest_triangle");
        triangle_->setAnimation("bob");
        triangle_->setPosition({0, -60});
        triangle_->hide();
    }
    return triangle_;
}

void Enemy::startTimer(rk::Timer* t, double seconds) {
    if (t) t->start(seconds);
}

// A unit without a body shape counts as having no collision.
bool Enemy::collisionEnabled() const { return bodyShape_ && !bodyShape_->disabled(); }

rk::Vec2 Enemy::targetPosition() const {
    rk::Node2D* t = target();
    // Without a target the unit's own position is returned, so a distance or direction worked out
    // from it comes to zero.
    return t ? t->position() : position();
}

bool Enemy::targetHidden() const {
    // The call to target() also refreshes the typed views read below, so it has to come first.
    if (!target()) return false;
    if (seenTargetPlayer_) return seenTargetPlayer_->isHidden == 1;
    if (seenTargetAvatar_) return seenTargetAvatar_->isHidden == 1;
    return seenTargetUnit_ && seenTargetUnit_->isHidden == 1;
}

bool Enemy::targetAlive() const {
    if (!target()) return false;
    if (seenTargetPlayer_) return seenTargetPlayer_->isDead == 0;
    if (seenTargetAvatar_) return seenTargetAvatar_->deathStatus == 0;
    // A target that is neither player, avatar nor unit has no death state and counts as alive.
    // Having no target at all counts as not alive.
    return !seenTargetUnit_ || seenTargetUnit_->deathStatus == 0;
}

// Tests a box around the unit, edges included: w and h are half sizes, so playerNear(100, 50)
// covers 200 by 100.
bool Enemy::playerNear(double w, double h) const {
    auto within = [&](rk::Vec2 at) {
        const rk::Vec2 d = at - position();
        return std::abs(d.x) <= w && std::abs(d.y) <= h;
    };
    // The host goes by the player records alone, any one of them being enough; otherwise only
    // player 1 is asked. links() throws outside a level, but connectionType() is 0 without
    // master_, so this branch is not entered then.
    if (connectionType() == 1) {
        for (const PlayerRecordView& r : links().playerRecords()) {
            if (within(r.position)) return true;
        }
        return false;
    }
    LevelPlayer* p1 = playernode();
    return p1 && within(p1->position());
}

// ---------------------------------------------------------------------------------------------------------
// The unit index follows the unit in and out of the tree.

void Enemy::enterTree() {
    rk::KinematicBody2D::enterTree();
    // The index is looked up from the tree just entered and kept, so exitTree can remove the unit
    // from the same index. The level is not known yet; ready() passes it on through setLevel.
    index_ = &UnitIndex::of(*tree());
    index_->add(*this);
}

void Enemy::exitTree() {
    // The unit leaves the index before the base class takes it out of the tree, the reverse of the
    // order in enterTree.
    if (index_) index_->remove(*this);
    index_ = nullptr;
    rk::KinematicBody2D::exitTree();
}

// ---------------------------------------------------------------------------------------------------------
// The level file reader's and the story's views.

CharacterFields& Enemy::characterFields() {
    CharacterFields& f = fields_;
    // Once opened, and until adoptFields runs, the same record is handed out untouched, so the
    // reader's edits add up over several calls. After adoption each call first copies the values
    // below from the unit, and edits made to them no longer reach it.
    if (!fieldsOpened_ || fieldsTaken_) {
        // Before set-up the reader starts from the prepared scene's values; afterwards readers see the unit's.
        fieldsOpened_ = true;
        f.enemyType = enemyType;
        f.movementMode = movementMode;
        f.objMapID = objMapID;
        f.bannerType = bannerType;
        f.bannerHolders = bannerHolders;
        f.holdingSign = holdingSign;
        f.isZombie = isZombie;
        f.clientSkin = clientSkin;
        f.enemyNPCActivated = enemyNPCActivated;
        // These are copied only before adoption. Afterwards they keep what they held then, so do
        // not read them as the unit's present state.
        if (!fieldsTaken_) {
            f.pathIndex = pathIndexOld;
            f.talkText = talkText;
            f.alertTexts = alertTexts;
            f.processRegardless = processRegardless;
            f.isAntifa = isAntifa;
            f.protectID = protectID;
            f.attachedID = attachedID;
            f.storyStatus = storyStatus;
            f.isSitting = isSitting;
            f.isAttached = isAttached;
            f.localPoliceStatus = localPoliceStatus;
            f.weapon = weapon;
            f.weaponAmmo = weaponAmmo;
            // The record holds whole numbers here, so a fraction is cut off (2.7 becomes 2) and
            // does not come back in adoptFields.
            f.enemySprayRange = static_cast<int>(enemySprayRange);
            f.var5 = var5, f.var6 = var6, f.var8 = var8, f.var7 = var7;
            f.bannerHolder1Z = static_cast<int>(bannerHolder1Z);
            f.bannerHolder2Z = bannerHolder2Z;
            f.enemyCameraStatus = enemyCameraStatus;
            f.enemyDroneStatus = static_cast<int>(enemyDroneStatus);
        }
    }
    return f;
}

void Enemy::adoptFields() {
    // Runs at most once, and not at all if nobody opened the record: the unit then keeps the
    // values of its scene.
    if (!fieldsOpened_ || fieldsTaken_) return;
    fieldsTaken_ = true;
    const CharacterFields& f = fields_;
    enemyType = f.enemyType;
    movementMode = f.movementMode;
    pathIndexOld = f.pathIndex;
    talkText = f.talkText;
    alertTexts = f.alertTexts;
    objMapID = f.objMapID;
    processRegardless = f.processRegardless;
    enemyNPCActivated = f.enemyNPCActivated;
    isZombie = f.isZombie;
    isAntifa = f.isAntifa;
    protectID = f.protectID;
    attachedID = f.attachedID;
    holdingSign = f.holdingSign;
    storyStatus = f.storyStatus;
    clientSkin = f.clientSkin;
    isSitting = f.isSitting;
    isAttached = f.isAttached;
    bannerType = f.bannerType;
    bannerHolders = f.bannerHolders;
    localPoliceStatus = f.localPoliceStatus;
    weapon = f.weapon;
    weaponAmmo = f.weaponAmmo;
    enemySprayRange = f.enemySprayRange;
    var5 = f.var5, var6 = f.var6, var8 = f.var8, var7 = f.var7;
    bannerHolder1Z = f.bannerHolder1Z;
    bannerHolder2Z = f.bannerHolder2Z;
    enemyCameraStatus = f.enemyCameraStatus;
    enemyDroneStatus = f.enemyDroneStatus;
    // Any value but -1 makes ready() create tween2 and show the quest marker.
    if (f.triangleShown) triangle_updownstatus = 0;
    // Only remembered here. ready() applies the tint near its end, after the skins have been
    // chosen.
    if (f.tint != 0) tintBeforeSetup_ = f.tint;
    if (!f.facingAnimation.empty()) {
        if (sprite_) sprite_->setAnimation(f.facingAnimation);
        if (shield_) shield_->setAnimation(f.facingAnimation);
        // Turns the animation's number into an angle, 22.5 degrees a step: "1" gives -90, "5"
        // gives 0 and "9" gives 90. It replaces the bannerHolder2Z copied above, so it has to stay
        // after that copy.
        bannerHolder2Z = static_cast<double>(rk::toInt(f.facingAnimation)) * 22.5 - 112.5;
    }
}

// The handle kept in umbrella also tells applyKindExtras that a unit of kind -2 already has one,
// so it does not draw for another.
rk::Node* Enemy::addUmbrella(bool rainbow) {
    auto u = std::make_unique<rk::AnimatedSprite>(rainbow ? "umbrella" : "umbrella2");
    // The node's name is also the name of its frame set, so renaming the node would load other
    // frames.
    u->setFrames(u->name());
    u->setAnimation("down");
    if (shield_) shield_->hide();
    rk::AnimatedSprite* added = addChild(std::move(u));
    umbrella = added;
    return added;
}

void Enemy::setFacingAnimation(std::string_view animation) {
    // Before adoption the value waits in the record, and adoptFields applies it to sprite, shield
    // and angle. Afterwards only the sprite is changed here.
    characterFields().facingAnimation = animation;
    if (fieldsTaken_ && sprite_) sprite_->setAnimation(animation);
}

void Enemy::setTarget(std::string_view type, rk::Node* target, std::int64_t targetting) {
    static constexpr TargetType kTypes[] = {TargetType::Player, TargetType::Player2, TargetType::NPC,
                                            TargetType::Enemy, TargetType::Rope};
    // Starts from None, so an unknown type text leaves None and not the previous target's type.
    targetType = TargetType::None;
    for (TargetType t : kTypes) {
        if (targetTypeName(t) == type) targetType = t;
    }
    // A null or non-2D node clears the target, while the type and the targetting value are still
    // stored.
    theTarget = dynamic_cast<rk::Node2D*>(target);
    enemyTargetting = targetting;
}

// Index, next point and position are set together, and both progress fields go back to 0 so that
// nothing left from an earlier route carries over.
void Enemy::joinRoute(std::size_t index, std::size_t next, rk::Vec2 point) {
    pathIndex = static_cast<int>(index);
    pathNext = static_cast<int>(next);
    currentPathPoint = point;
    currentPathComplete = 0;
    pathAction = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Set-up, in the order the script runs it.

void Enemy::findChildren() {
    sprite_ = childAs<rk::AnimatedSprite>(*this, "AnimatedSprite");
    // The health bar hangs under the sprite, not under the unit, so it is missing whenever the
    // sprite is.
    healthbar_ = sprite_ ? childAs<rk::AnimatedSprite>(*sprite_, "healthbar") : nullptr;
    support_ = childAs<rk::AnimatedSprite>(*this, "SupportSprite");
    shield_ = childAs<rk::AnimatedSprite>(*this, "Shield");
    shieldTween_ = childAs<rk::Tween>(*this, "Shield_tween");
    fire_ = childAs<rk::AnimatedSprite>(*this, "fire");
    triangle_ = childAs<rk::AnimatedSprite>(*this, "Triangle");
    bodyShape_ = childAs<rk::CollisionShape2D>(*this, "CollisionShape2D");
    aiTimer_ = timer("AITimer");
    deathTimer_ = timer("deathTimer");
    flickerTimer_ = timer("flickerTimer");
    brickTimer_ = timer("BrickTimer");
    healthBarTimer_ = timer("HealthBarTimer");
    peppersprayTimer_ = timer("PeppersprayTimer");
    notifier_ = childAs<rk::VisibilityEnabler2D>(*this, "VisibilityEnabler2D");
}

void Enemy::connectTimers() {
    if (aiTimer_) aiTimer_->timeout.connect(this, "ai", [this] { _on_AITimer_timeout(); });
    if (deathTimer_) deathTimer_->timeout.connect(this, "death", [this] { _on_deathTimer_timeout(); });
    if (flickerTimer_) {
        // The handler is picked once, by the kind at this moment. adoptFields therefore has to run
        // first, since the level file may set the kind.
        if (enemyType == 14) {
            flickerTimer_->timeout.connect(this, "flicker", [this] { _on_flickerTimerCamera_timeout(); });
        } else {
            flickerTimer_->timeout.connect(this, "flicker", [this] { _on_flickerTimer_timeout(); });
        }
    }
    if (healthBarTimer_) healthBarTimer_->timeout.connect(this, "bar", [this] { _on_HealthBarTimer_timeout(); });
    if (peppersprayTimer_) {
        peppersprayTimer_->timeout.connect(this, "spray", [this] { _on_pepperspray_timeout(); });
    }
    if (sprite_) sprite_->animationFinished.connect(this, "end", [this] { _on_AnimatedSprite_animation_finished(); });
}

void Enemy::linkBanner() {
    // The kind becomes 100 or -100 by the sign of bannerType, whatever it was before. The name
    // prefix, difficulty and extras in ready() all go by this new kind, so linking comes before
    // them.
    enemyType = bannerType < 0 ? -100 : 100;
    if (sprite_) {
        // These four types have an animation named by the bare number, such as "50"; the others
        // take the suffix, as in "104DC".
        const bool own = bannerType == 50 || bannerType == 51 || bannerType == -60 || bannerType == -61;
        sprite_->setAnimation(own ? std::to_string(bannerType) : std::to_string(bannerType) + "DC");
    }
    addFacingShapes();
    if (bannerType == -60 || bannerType == -61) {
        // Types -60 and -61 do not collide with the players.
        if (LevelPlayer* p1 = playernode()) addCollisionExceptionWith(p1);
        if (LevelPlayer* p2 = playernode2()) addCollisionExceptionWith(p2);
    }
    if (rk::Node* own = findChild("BannerCollision")) {
        // The banner's separate collision body overlaps the unit, so the two must ignore each
        // other or the unit would be blocked by its own banner.
        addCollisionExceptionWith(own);
        const bool shaped = bannerType == 50 || bannerType == 51 || bannerType == 102 || enemy::isStatue(bannerType);
        // The shapes are named by banner type, and only the one that matches this banner is
        // switched on.
        if (auto* s = childAs<rk::CollisionShape2D>(*own, std::to_string(bannerType)); s && shaped) {
            s->setDisabled(false);
        }
    }
}

// Runs after the renaming in ready(), because the comrade skins go by the "NPC" prefix. The 500
// health of skin 4 is not final: applyDifficulty and applyKindExtras come later and may replace
// it.
void Enemy::setSkin() {
    // Special skins.
    if (clientSkin == 4) enemyHealth = 500;
    if (sprite_ && master_) {
        const PreparedScenes& s = master_->scenes();
        if (clientSkin == 4) sprite_->setFrames(s.skinBramwick);
        if (clientSkin == 5) sprite_->setFrames(s.skinQuarnby);
        if (clientSkin == 6) sprite_->setFrames(s.skinVeddick);
        if (clientSkin == 8) sprite_->setFrames(s.skinTessaly);
    }
    // Comrade skins.
    if (startsWith(name(), "NPC") && !enemy::isNeutral(enemyType)) {
        if (master_ && master_->network().connectionGameMode() != 0) setCollisionLayerBit(19, true);
        std::string_view skin;
        // A skin given by the level file is kept here, and 3 and -4 also set isAntifa to match.
        // Other values, such as 5, leave skin empty, so the frames chosen above stay.
        if (clientSkin != 0 && !isAntifa) {
            if (clientSkin == 1) skin = "comrade1";
            if (clientSkin == 2) skin = "comrade2";
            if (clientSkin == 3) skin = "comrade3", isAntifa = true;
            if (clientSkin == -4) skin = "comrade4", isAntifa = true;
        } else if (isAntifa) {
            // A unit already marked isAntifa draws between its two skins even if clientSkin was
            // given, and the result is written back to clientSkin.
            const bool three = rk::randChance(random(), 0.5);
            skin = three ? "comrade3" : "comrade4";
            clientSkin = three ? 3 : -4;
        } else {
            const bool one = rk::randChance(random(), 0.5);
            skin = one ? "comrade1" : "comrade2";
            clientSkin = one ? 1 : 2;
        }
        if (sprite_ && !skin.empty()) sprite_->setFrames(skin);
    }
    // The VELK rioter wears the second skin one time in four.
    if (enemyType == 1 && sprite_) {
        // Of the range 0 to 4 only 0.5 to 1.5 rounds to 1, which is one quarter. Testing for 0 or
        // 4 would give one eighth, as the end values get half the width.
        sprite_->setFrames(rk::roundDraw(random(), 0, 4) == 1 ? "velk_chud_animations" : "velk_chuddette_animations");
    }
    // Camera mounts.
    if (enemyType == 14) {
        // Until here enemyDroneStatus carries the mount side from the level file. It is set to 0
        // once read, so later code does not take the side for a status.
        const int mount = static_cast<int>(enemyDroneStatus);
        if ((mount == 1 || mount == 2) && support_ && sprite_) {
            support_->setAnimation(mount == 1 ? "left" : "right");
            sprite_->setAnimation(mount == 1 ? "left" : "right");
        } else if (mount == 3 && support_) {
            support_->setAnimation("box");
            support_->setPosition({0, -50});
            support_->setOffset({0, 70});
            support_->show();
            support_->play();
            // For the box mount the support sprite is the whole picture, so the unit's own sprite
            // is stopped and hidden.
            if (sprite_) sprite_->stop(), sprite_->hide();
        }
        enemyDroneStatus = 0;
    }
}

void Enemy::attachRoute() {
    // Mode 2 is shorthand for mode 4 on the "PACE" route, which is then renamed below, so such a
    // unit ends up looking for "POST".
    if (movementMode == 2) {
        movementMode = 4;
        pathIndexOld = "PACE";
    }
    // Until story slot 0 is set in level 4, this overrides the route given to a unit of any kind
    // but 41.
    if (level() == 4 && story(0) == 0 && enemyType != 41) pathIndexOld = "PACE";
    if (pathIndexOld == "PACE") pathIndexOld = "POST";

    // Only modes 3 and 4 follow a route. Appearing units get none here, and pathTimer is made only
    // past this point and the lookup below.
    if ((movementMode != 3 && movementMode != 4) || isAppearing != 0 || !master_) return;
    const std::optional<std::size_t> route = master_->paths.find(pathIndexOld);
    if (!route) {
        rk::logLine("Enemy " + name() + ": no route named \"" + pathIndexOld + "\"; it stays where it is");
        return;
    }
    pathIndex = static_cast<int>(*route);
    pathStartingPosition = position();
    pathTimer = emplaceChild<rk::Timer>("pathTimer");
    pathTimer->setOneShot(true);

    const RoutePath& r = master_->paths[*route];
    // Points of a relative route are offsets from where the unit stands now: a point (50, 0) for a
    // unit at (300, 200) means (350, 200).
    const bool relative = r.type == "PATH_RELATIVE";
    double best = 0;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const rk::Vec2 p = r.points[i].point + (relative ? pathStartingPosition : rk::Vec2{});
        const double d = position().distanceSquaredTo(p);
        // Picks the nearest point, but a best of 0 is always replaced by the next point, so a unit
        // standing on a point heads for another. Squared distances 0, 900, 400 give index 2; with
        // 900, 0 the last point stays chosen.
        if (i == 0 || d < best || best == 0) {
            best = d;
            pathNext = static_cast<int>(i);
            currentPathPoint = p;
        }
    }
}

void Enemy::applyDifficulty() {
    if (!master_) return;
    const enemy::KindStats s = enemy::difficultyStats(enemyType, master_->difficultyRating, master_->whatLevel);
    // Only the values that the table gives for this kind are replaced; the others stay as the
    // scene or the earlier steps left them.
    if (s.speed) enemySpeed = *s.speed;
    if (s.health) enemyHealth = *s.health;
}

void Enemy::applyKindExtras() {
    // Runs after applyDifficulty on purpose: some cases replace its speed or health outright, and
    // kind 15 subtracts from the speed it set.
    switch (enemyType) {
        case 41:
            if (var5 == -6) rk::logLine("Loaded limo");
            return;
        case 1:
        case -4:
        case -5:
            if (support_) support_->setPosition(support_->position() - rk::Vec2{0, 6});
            if (enemyType == -4) enemySpeed = 85;
            if (enemyType == -5) enemySpeed = 92;
            return;
        case 3:
            if (support_) support_->setPosition(support_->position() - rk::Vec2{0, 6});
            return;
        case -1:
            if (shield_) shield_->setScale({0.5, 0.5});
            if (var7.x == -5) enemySpeed = 85;
            return;
        case 8:
            if (shield_) shield_->setScale({0.7, 0.7});
            return;
        case 11: enemyHealth = 600; return;
        case 15:
            // The point to head for starts at the unit's own place, so it does not begin by moving
            // toward an unset position.
            currentPathPoint = position();
            if (connectionType() == 1) enemySpeed -= 150;
            return;
        case 26:
            if (sprite_) sprite_->setScale({0.5, 0.5});
            enemyHealth = 100;
            enemySpeed = 100;
            setCollisionMaskBit(0, true);
            return;
        case 17:
            if (sprite_) sprite_->setModulate({1, 2, 1, 1});
            return;
        case 100:
        case -100:
            enemyHealth = 400;
            enemySpeed = 60;
            // The base values above are for ordinary banners; this and the next two tests
            // overwrite them by type, so they must stay below.
            if (bannerType == -60 || bannerType == -61) enemyHealth = 100, enemySpeed = 150;
            if (bannerType == 100 || bannerType == 102) enemyHealth = 700;
            if (enemy::isStatue(bannerType)) enemyHealth = 600;
            return;
        case -2:
            if (umbrella.valid()) return;  // the level file gave it one
            if (shield_) shield_->show();
            // Three in ten of these units carry an umbrella in place of the shield, which was
            // shown just above and is hidden again.
            if (rk::randReal(random(), 0, 10) < 3 && shield_) {
                shield_->hide();
                auto u = std::make_unique<rk::AnimatedSprite>(rk::randChance(random(), 0.5) ? "umbrella" : "umbrella2");
                u->setFrames(u->name());
                u->setAnimation("down");
                umbrella = addChild(std::move(u));
            }
            return;
        case 12: {
            static constexpr const char* kVoices[] = {"pelko1", "pelko2", "pelko3", "pelko4",
                                                      "pelko5", "pelko6", "pelko7", "pelko8"};
            if (clientSkin == 4) {
                extraMem = {"bramwick1", "bramwick2", "bramwick3", "bramwick4", "bramwick5",
                            "bramwick6", "bramwick7", "bramwick8", "bramwick1"};
            } else if (clientSkin == 0) {
                extraMem.assign(std::begin(kVoices), std::end(kVoices));
                // The third entry repeats the first, so "pelko1" fills two of the eight places and
                // "pelko3" is not used.
                extraMem[2] = extraMem[0];
            }
            return;
        }
        case 59:
            bannerOffsetX2 = 0;
            setCollisionLayerBit(kRipperLayer, true);
            return;
        case 61:
            // The level keeps the boss's instance id, not a pointer, so a boss that is gone can be
            // detected by looking the id up.
            if (master_) master_->corvath = static_cast<std::int64_t>(instanceId());
            extraMem = {"corvath1", "corvath2", "corvath3", "corvath4", "corvath5", "corvath6", "corvath7", "corvath8"};
            bossBar();
            return;
        case 50:
            if (master_) master_->vostrel = static_cast<std::int64_t>(instanceId());
            // The hurt sound must stay first, because vostrelHurt plays the front entry. The loop
            // then puts "vostrel" plus i at index i, so "vostrel1" is at 1 and "vostrel14" at 14.
            extraMem = {"vostrelhurt"};
            for (int i = 1; i <= 14; ++i) extraMem.push_back("vostrel" + std::to_string(i));
            bossBar();
            return;
        default: return;
    }
}

void Enemy::startZombie() {
    zombieTween = emplaceChild<rk::Tween>("zombieTween");
    // Thirds of the range pick one of three greenish tints.
    const double pick = rk::randReal(random(), 0, 30);
    startZombieColor = pick < 10 ? rk::Color{0.9, 1.3, 0.9} : pick < 20 ? rk::Color{1.2, 1.6, 0.8} : rk::Color{1, 1.7, 1};
    // A bystander turns into kind -5 with a blue tint and joins the level's objPoliceID list. The
    // kind's extras have already run, so it does not get the speed of 92 that -5 has there.
    if (enemy::isBystander(enemyType)) {
        enemyType = -5;
        startZombieColor = {1, 1, 2};
        if (master_) master_->objPoliceID.add(instanceId());
    }
    // The far end of the pulse is scaled from the start tint, so {1, 1.7, 1} pulses up to {1.7,
    // 4.08, 1.5}.
    endZombieColor = {startZombieColor.r * 1.7, startZombieColor.g * 2.4, startZombieColor.b * 1.5, 1};
    finishZombieTween(0);
    // Multiplies the speed after difficulty, extras and jitter, so the jitter grows too: 100 with
    // a jitter of 10 becomes 253.
    enemySpeed *= 2.3;
}

// Way 0 fades from the start tint to the end tint and way 1 back. Each run schedules the opposite
// one after 0.7 seconds, so the pulse keeps itself going once startZombie has called it.
void Enemy::finishZombieTween(int way) {
    if (!zombieTween) return;
    const rk::Color from = way == 1 ? endZombieColor : startZombieColor;
    const rk::Color to = way == 1 ? startZombieColor : endZombieColor;
    // The finished fade and its callback are cleared first, or they would pile up with every
    // pulse.
    zombieTween->removeAll();
    zombieTween->interpolateModulate(this, from, to, 0.7, rk::Transition::Sine, rk::Ease::Out);
    zombieTween->interpolateCallback(this, 0.7, "pulse", [this, way] { finishZombieTween(way == 1 ? 0 : 1); });
    zombieTween->start();
}

// The order of the steps matters, since many of them read what an earlier one wrote. Children come
// first because adoptFields already sets animations on the sprite and shield.
void Enemy::ready() {
    findChildren();
    adoptFields();
    // Handles: the level scene sits three levels up (Portal, GamePortal, level).
    master_ = dynamic_cast<MainGame*>(ancestor(3));
    // Outside a level the unit stops here, with its timers not connected, so it neither decides
    // nor moves.
    if (!master_) {
        rk::logLine("Enemy " + name() + " is not inside a level; it stays still");
        setProcessing(false);
        return;
    }
    // enterTree added the unit to the index before the level was known, so the level is handed
    // over now.
    if (index_) index_->setLevel(master_);
    connectTimers();
    setUpBossRig();

    // Tweens and the quest marker; the speech bubble is made now too, so that talking changes no tree
    // structure.
    ensureTween1();
    {
        auto bubble = std::make_unique<SpeechBubble>();
        if (enemyType == 15) bubble->setPosition(bubble->position() - rk::Vec2{0, 70});
        newTextBoxNode = addChild(std::move(bubble));
    }
    if (triangle_updownstatus != -1) {
        // The tween is made before showTriangle is called, as the marker needs it from then on.
        tween2 = emplaceChild<rk::Tween>("tween2");
        showTriangle();
    }
    // The team tint is applied by the online layer (changeNetColor).
    // Statue sizes.
    if (sprite_) {
        if (bannerType == 104) sprite_->setScale({2, 2});
        if (bannerType == 103 || bannerType == 105) sprite_->setScale({1.5, 1.5});
    }
    // Banner linking.
    if (!bannerHolders.empty()) linkBanner();
    // Naming: a generated name becomes the kind prefix and the unit's own instance id.
    if (startsWith(name(), "@")) setName((enemyType < 0 ? "NPC_" : "Enemy_") + std::to_string(instanceId()));
    // Skins and camera mounts.
    setSkin();
    // The stuck timer is a stamp the frame polls (notTravelTimer).
    // Route names and the route.
    attachRoute();
    // The heading wobble's clock is a stamp (directionModTimer).
    // Difficulty and the kind's extras.
    applyDifficulty();
    // Kind extras must follow the difficulty values, which would otherwise overwrite them.
    applyKindExtras();
    machinesSetUp();
    // Speed jitter, from -14 to 14.
    enemySpeed += static_cast<double>(rk::cutDraw(random(), -15, 15));
    // Zombies.
    if (isZombie != 0) startZombie();
    // Friendly units show their health bar.
    if (enemyType < 0 && healthbar_) {
        // The kind is tested after startZombie, so a bystander that became -5 shows its bar as
        // well.
        healthbar_->setAnimation("green");
        healthbar_->show();
    }
    // The pause between melee blows is a stamp (punchTimer).
    // The first decision in 3 to 5 s, repeating with that period.
    if (aiTimer_) aiTimer_->start(rk::randReal(random(), 3, 5));
    // Units that run regardless of the players lose their notifier.
    if (tintBeforeSetup_ != 0) changeComradeColor(tintBeforeSetup_);
    // queueFree deletes the node only later, so the pointer is cleared at once. Kind 26 gets its
    // flag just after this test and so keeps its notifier unless the level file had set the flag.
    if (processRegardless == 1 && !enemy::isBanner(enemyType) && notifier_) {
        notifier_->queueFree();
        notifier_ = nullptr;
    }
    if (enemyType == 26) processRegardless = 1;
    // Guards.
    if (protectID != 0 && ((enemyType > 0 && enemyType != 41 && enemyType != 42) || enemyType == -2 || enemyType == -3)) {
        // Comes after attachRoute and replaces a route mode, so a unit with something to protect
        // guards it instead of walking its route.
        movementMode = 11;
    }
    // The start values.
    enemyMaxHealth = enemyHealth;
    // Taken after the steps above, so the remembered mode is 11 for a guard, and the maximum
    // health includes difficulty and extras.
    oldMovementMode = movementMode;
    fieldSetUp();
    // Appearing units flicker without collision.
    if (isAppearing == 1 || isAppearing == 2) {
        // Collision goes off together with the first flicker. The death timer is borrowed for this
        // phase, 4 seconds for state 1 and 1 second for state 2.
        startTimer(flickerTimer_, 0.1);
        if (bodyShape_) bodyShape_->setDisabled(true);
        startTimer(deathTimer_, isAppearing == 1 ? 4 : 1);
    }
}

}  // namespace game
