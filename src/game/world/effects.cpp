// Smoke puffs and emitters, flashes, fragments, sparks, the afterimage and droplets: set-up and per-frame motion.
#include "game/world/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/player/player.h"

namespace game {

namespace {

// The braces draw x before y. Each draw is cut toward zero, so -34.7 becomes -34 and anything
// between -1 and 1 becomes 0.
rk::Vec2 wholeOffset(rk::RandomSource& rnd, double rx, double ry) {
    return {rk::cutTowardZero(rk::randReal(rnd, -rx, rx)), rk::cutTowardZero(rk::randReal(rnd, -ry, ry))};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Smoke.

Smoke::Smoke() : rk::Area2D() {
    picture_ = emplaceChild<rk::AnimatedSprite>("Sprite");
    picture_->setFrames("Smoke");
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{kGasRadius});
    bodyEntered.connect(this, "gas", [this](rk::Node* body) { onBodyEntered(body); });
}

// This only stores the values. ready() copies the lifetime and picks the picture, scale and
// collider from the kind, so call this before the puff is readied. Later, only a change of
// direction would take full effect, because process() reads it each frame.
void Smoke::setSmokeCloud(int type, double seconds, rk::Vec2 direction) {
    whatType = type;
    howLong = seconds;
    theDirection = direction;
}

// Gas can stop adding exposure while the puff is still in view, because process() turns the shape
// off once the puff is thin.
bool Smoke::gassing() const { return isGas() && !shape_->disabled(); }

void Smoke::ready() {
    lifeLeft_ = howLong;
    // An unknown kind becomes 1. This also keeps the index below, whatType - 1, inside the four
    // entries of the scale table.
    if (whatType < 1 || whatType > 4) whatType = 1;
    picture_->setAnimation(std::to_string(whatType));
    static constexpr double kStartScale[] = {0.8, 0.2, 0.15, 0.2};
    const double s = kStartScale[whatType - 1];
    setScale({s, s});
    if (!isGas()) shape_->setDisabled(true);
    if (whatType == 4) {
        picture_->play();
        // The tint sits on the picture, while opacity() reads the puff's own modulate, so the 0.65
        // here does not lower the exposure the gas gives.
        picture_->setSelfModulate({2.3, 0.5, 1.5, 0.65});
    }
}

void Smoke::process(double dt) {
    lifeLeft_ -= dt;
    if (lifeLeft_ <= 0) return queueFree();
    rk::Color c = modulate();
    rk::Vec2 s = scale();
    rk::Vec2 at;
    if (isGas()) {
        at = position() + theDirection * (40.0 * dt);
        // Gas grows in proportion to its present size, by 11.5 % in a step of 0.1 s. The drifting
        // kinds below add a fixed amount instead.
        s *= 1.0 + 1.15 * dt;
        c.a -= 0.18 * dt;
        // A gas puff ends at whichever comes first, its lifetime or full transparency. Starting
        // from opacity 1 and losing 0.18 a second, it is gone after about 5.6 s even if howLong is
        // longer.
        if (c.a < 0) {
            setPosition(at);
            return queueFree();
        }
        // From opacity 1 this is reached after about 3.9 s. The opacity only falls here, so the
        // collider is not needed again.
        if (c.a < 0.3 && !shape_->disabled()) shape_->setDisabled(true);
    } else {
        at = position() + theDirection * (200.0 * dt);
        const double grow = (whatType == 3 ? 1.005 : 1.05) * dt;
        s += rk::Vec2{grow, grow};
        // From opacity 1 a drifting puff is invisible after 1.25 s. The clamp holds it at 0 until
        // its lifetime frees it.
        c.a = std::max(0.0, c.a - 0.8 * dt);
    }
    setPositionAndScale(at, s);
    setModulate(c);
}

// Exposure is added once per entry, using the opacity at that moment: a puff faded to 0.6 adds
// 0.6. The name selects the kind of body and the cast confirms it, so a body with a matching name
// but another type is passed by.
void Smoke::onBodyEntered(rk::Node* body) {
    if (!gassing() || !body) return;
    const std::string_view name = body->name();
    if (name == "Player" || name == "Player2") {
        if (auto* p = dynamic_cast<Player*>(body)) p->smokeValue += opacity();
    } else if (name.starts_with("NPC")) {
        if (auto* npc = dynamic_cast<Enemy*>(body)) npc->smokeValue += opacity();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Smoker.

Smoker::Smoker() : rk::Node2D() {
    // Both fields are inherited, so their starting values are assigned in the body rather than in
    // an initialiser.
    howLong = 5;
    howRapid = 1;
}

void Smoker::ready() {
    // Kind 4 replaces whatever howRapid was set before this point.
    if (whatType == 4) howRapid = 3;
    lifeLeft_ = howLong;
    nextPuff_ = 0.1;
    const MainGame* level = MainGame::above(*this);
    unseen_ = !Smoke::isGasKind(whatType) && level && level->headless();
}

void Smoker::process(double dt) {
    nextPuff_ -= dt;
    if (nextPuff_ <= 0 && !unseen_) {
        emit();
        // The new gap is added to the remainder rather than assigned, so a puff released 0.02 s
        // late shortens the next wait by 0.02 s. An unseen emitter skips this but still runs out
        // its lifetime below.
        nextPuff_ += rk::randReal(levelRandom(*this), howRapid / 2, 3 * howRapid / 2);
    }
    // For an endless emitter lifeLeft_ starts at -1, so without this test it would be freed on its
    // first frame.
    if (howLong != -1) {
        lifeLeft_ -= dt;
        if (lifeLeft_ <= 0) queueFree();
    }
}

// The puff becomes a sibling of the emitter, so it neither follows the emitter nor goes away with
// it. Its fields are filled in before addChild() because its ready() reads them.
void Smoker::emit() {
    rk::Node* into = parent();
    if (!into) return;
    rk::RandomSource& rnd = levelRandom(*this);
    auto puff = std::make_unique<Smoke>();
    puff->howLong = rk::randReal(rnd, 3, 6);
    puff->whatType = whatType;
    const double a = rk::randReal(rnd, -30, 30), b = rk::randReal(rnd, -30, 30);
    // Cosine and sine get separate random turns, so the direction also varies in length, and with
    // it the speed. For angle 300 with a = 30 and b = -30 it is (0.87, -1), about 1.32 long.
    puff->theDirection = {std::cos(rk::degToRad(theAngle + a)), std::sin(rk::degToRad(theAngle + b))};
    puff->setPosition(position());
    into->addChild(std::move(puff));
    ++released_;
}

// ---------------------------------------------------------------------------------------------------------
// Flash.

Flash::Flash() : rk::Node2D() {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames("Flash");
    picture_->setAnimation("flash");
}

void Flash::ready() {
    // The handler is connected before the animation starts, so its end cannot be missed.
    picture_->animationFinished.connect(this, "done", [this] { queueFree(); });
    picture_->play();
}

// ---------------------------------------------------------------------------------------------------------
// Fragments and sparks.

double fragmentHop(double elapsed, double life) {
    const double half = life / 2;
    if (half <= 0) return 0;
    if (elapsed < half) return -30.0 * rk::ease(rk::Transition::Expo, rk::Ease::Out, elapsed / half);
    const double t = std::min(1.0, (elapsed - half) / half);
    return -30.0 * (1.0 - rk::ease(rk::Transition::Expo, rk::Ease::In, t));
}

Shard::Shard() : rk::Node2D() {
    picture_ = emplaceChild<rk::AnimatedSprite>("Sprite");
    picture_->setFrames("shard");
    picture_->setAnimation("shard");
    chips_ = emplaceChild<rk::AnimatedSprite>("Chips");
    chips_->setFrames("treechips");
    chips_->hide();
}

// Before ready() the kind is only stored, and ready() shows it. Afterwards a change is shown at
// once.
void Shard::setShardKind(std::string_view kind) {
    rockType = std::string(kind);
    if (setUp_) showKind();
}

void Shard::showKind() {
    rk::AnimatedSprite* shown = picture_;
    if (rockType == "rock") {
        picture_->setAnimation("rock");
    } else if (rockType == "tree") {
        // A draw of 57 gives 5 and so "tree6". The cap covers a draw of exactly 100, which would
        // otherwise ask for an eleventh picture.
        const int which = std::min(9, static_cast<int>(rk::randReal(levelRandom(*this), 0, 100) / 10));
        chips_->setAnimation("tree" + std::to_string(which + 1));
        shown = chips_;
    } else if (rockType == "random") {
        picture_->setAnimation(rk::randReal(levelRandom(*this), 0, 1) < 0.5 ? "shard" : "rock");
    } else {
        picture_->setAnimation("shard");
    }
    chips_->setVisible(shown == chips_);
    picture_->setVisible(shown == picture_);
    // picture_ holds the random scale and opacity from ready() even while hidden, so the chips
    // copy them from there. When picture_ itself is shown, these two lines change nothing.
    shown->setScale(picture_->scale());
    shown->setModulate(picture_->modulate());
}

// The offset is added to the position already given, so the creator has to place the fragment
// first. Scale and opacity are drawn before showKind(), which copies them to the chips.
void Shard::ready() {
    setPosition(position() + wholeOffset(levelRandom(*this), 35, 30));
    spin_ = rk::randReal(levelRandom(*this), -10, 10);
    const double angle = rk::cutTowardZero(rk::randReal(levelRandom(*this), 0, 180));
    // The cap turns a draw of exactly 180 into 179. The random factor then makes the speed between
    // half and the whole of explodeSpeed.
    drift_ = rk::fromAngleDegrees(std::min(angle, 179.0)) * rk::randReal(levelRandom(*this), 0.5, 1);
    picture_->setScale({rk::randReal(levelRandom(*this), 0.7, 1.6), rk::randReal(levelRandom(*this), 0.7, 1.6)});
    picture_->setModulate({1, 1, 1, rk::randReal(levelRandom(*this), 0.5, 1)});
    life_ = rk::randReal(levelRandom(*this), 0.2, 0.4);
    setUp_ = true;
    showKind();
}

void Shard::process(double dt) {
    elapsed_ += dt;
    if (elapsed_ >= life_) return queueFree();
    rk::AnimatedSprite* shown = chips_->visible() ? chips_ : picture_;
    shown->setRotationDegrees(shown->rotationDegrees() + spin_);
    // The hop moves the picture inside the node while the drift moves the node itself, so the two
    // motions add up without disturbing each other.
    shown->setPosition({0, fragmentHop(elapsed_, life_)});
    setPosition(position() + drift_ * (explodeSpeed * dt));
}

Spark::Spark() : rk::Node2D() {
    picture_ = emplaceChild<rk::AnimatedSprite>("Sprite");
    picture_->setFrames("shard");
    picture_->setAnimation("spark");
}

rk::Color Spark::colourTint(int colour) {
    static constexpr rk::Color kTints[] = {{1, 1, 1, 1},     {1, 0.2, 2, 1},     {0.2, 1, 0.2, 1}, {0.2, 0.2, 1, 1},
                                           {0.8, 1.2, 0.1, 1}, {0.8, 0.2, 1.5, 1}, {1, 0, 0, 1}};
    // A number outside 0 to 6 falls back to plain white instead of reading past the table.
    return colour >= 0 && colour <= 6 ? kTints[colour] : kTints[0];
}

void Spark::setSparkColour(int colour) {
    theColor = colour;
    if (setUp_) applyColour();
}

void Spark::applyColour() {
    // The drawn number replaces the 0 in theColor, so later calls keep the same colour. If the
    // draw itself gives 0, the spark takes the white first entry.
    if (theColor == 0) theColor = static_cast<int>(rk::roundDraw(levelRandom(*this), 0, 6));
    rk::Color tint = colourTint(theColor);
    // The raised opacity goes into the self-modulate. process() writes its fade to the separate
    // modulate, so it does not overwrite this.
    tint.a = 3;
    picture_->setSelfModulate(tint);
}

void Spark::ready() {
    if (rockType == "random") picture_->setAnimation(rk::randReal(levelRandom(*this), 0, 1) < 0.5 ? "shard" : "rock");
    picture_->play();
    setPosition(position() + wholeOffset(levelRandom(*this), 80, 80));
    spin_ = rk::randReal(levelRandom(*this), -10, 10);
    // Angles from 180 to 359 have a sine of zero or less, so sparks fly level or upward, in the
    // same sense as the negative offsets of fragmentHop().
    const double angle = std::min(359.0, rk::cutTowardZero(rk::randReal(levelRandom(*this), 180, 360)));
    drift_ = rk::fromAngleDegrees(angle) * rk::randReal(levelRandom(*this), 2, 4);
    life_ = rk::randReal(levelRandom(*this), 0.4, 0.8);
    growTo_ = rk::randReal(levelRandom(*this), 2, 5);
    growTime_ = rk::randReal(levelRandom(*this), 0.4, 1);
    setUp_ = true;
    applyColour();
}

void Spark::process(double dt) {
    elapsed_ += dt;
    if (elapsed_ >= life_) return queueFree();
    picture_->setRotationDegrees(picture_->rotationDegrees() + spin_);
    picture_->setPosition({0, fragmentHop(elapsed_, life_)});
    // Growth has its own clock of 0.4 to 1 s against a life of 0.4 to 0.8 s, so a spark may vanish
    // before it reaches growTo_. The cap holds the full size when growth ends first.
    const double g = rk::ease(rk::Transition::Expo, rk::Ease::Out, std::min(1.0, elapsed_ / growTime_));
    const double s = 1 + (growTo_ - 1) * g;
    picture_->setScale({s, s});
    const double fade = rk::ease(rk::Transition::Expo, rk::Ease::Out, elapsed_ / life_);
    picture_->setModulate({1, 1, 1, 1 - fade});
    setPosition(position() + drift_ * (explodeSpeed * dt));
}

// ---------------------------------------------------------------------------------------------------------
// Afterimage and droplets.

VostrelBlack::VostrelBlack() : rk::Node2D() {
    emplaceChild<rk::AnimatedSprite>("Sprite")->setFrames("vostrelblack");
}

void VostrelBlack::process(double dt) {
    elapsed_ += dt;
    if (elapsed_ >= kFade) return queueFree();
    // The fade is linear, so half the opacity is left at 0.25 s. The return above keeps the value
    // above 0.
    setModulate({1, 1, 1, 1 - elapsed_ / kFade});
}

Splash::Splash() : rk::Node2D() {
    picture_ = emplaceChild<rk::Sprite>("Sprite");
    picture_->setTexture("Graphics/splash.png");
}

void Splash::ready() {
    // life_ keeps the full length for the fade ratio while left_ counts down. The draw is at least
    // 0.2, so process() does not divide by zero.
    life_ = left_ = rk::randReal(levelRandom(*this), 0.2, 0.8);
    const double s = rk::randReal(levelRandom(*this), 0.4, 0.7);
    setScale({s, s});
    // One factor for all three channels darkens the droplet without changing its hue.
    const double k = rk::randReal(levelRandom(*this), 0.6, 1);
    picture_->setSelfModulate({k, k, k, 1});
}

void Splash::process(double dt) {
    left_ -= dt;
    if (left_ <= 0) return queueFree();
    setPosition(position() + rk::fromAngleDegrees(heading) * (70.0 * dt));
    setScale(scale() + rk::Vec2{dt, dt});
    setModulate({1, 1, 1, left_ / life_});
}

}  // namespace game
