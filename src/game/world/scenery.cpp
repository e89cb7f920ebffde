// Movable, Tower and CorvathThrone.
#include "game/world/scenery.h"

#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/camera_2d.h"
#include "engine/render/sprite.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/world/prop_support.h"

namespace game {

// Runs three kinds of scenery: a body whose collision shape follows from its type text, a tower
// whose timer keeps shaking player 1's camera, and a throne that plays a fixed sequence and frees
// itself. Each binds its world links on entering the tree and unbinds them on leaving. The
// throne's steps are chained: the fall's callback starts Timer2, whose handler starts Timer, which
// then restarts itself. movableShape reads one or two digits by hand, so "12" gives "s12" and "3"
// gives "s2", while "0", "17" and "1a" give an empty name.
std::string_view movableShape(std::string_view k) {
    static constexpr std::string_view kShapes[] = {"",   "s1", "s2", "s2", "s3",  "s1",  "s3",  "s4", "s5",
                                                   "s6", "s7", "s7", "s12", "s13", "s14", "s14", "s14"};
    if (k.size() > 2 || k.empty()) return "";
    int n = 0;
    for (char c : k) {
        if (c < '0' || c > '9') return "";
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 16 ? kShapes[n] : "";
}

// --- Movable ---

// The children are made here: a child added while its parent enters the tree would enter twice.
Movable::Movable() : rk::KinematicBody2D("Movable") {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames("Graphics/movables");
}

void Movable::enterTree() {
    rk::KinematicBody2D::enterTree();
    links_.bind(*this);
}

void Movable::exitTree() {
    links_.unbind();
    rk::KinematicBody2D::exitTree();
}

void Movable::ready() {
    // The type is read only here for the picture and the shape, so movableType must be set before
    // the prop becomes ready.
    picture_->setAnimation(movableType);
    picture_->play();
    const std::string_view shape = movableShape(movableType);
    // An unknown kind keeps its picture but gets no collision shape.
    if (shape.empty()) return;
    emplaceChild<rk::CollisionShape2D>(shape, rk::RectangleShape{{24, 16}});
}

void Movable::process(double) { sortNearPlayer(*this, links_.player(1)); }

// --- Tower ---

Tower::Tower() : rk::Node2D("Tower") {
    // The ruin is drawn under the tower, which sinks away from over it.
    towerdead_ = emplaceChild<rk::Sprite>("towerdead");
    towerdead_->setTexture("Graphics/vostreltowerdead.png");
    towerdead_->hide();
    tower_ = emplaceChild<rk::Sprite>("tower");
    tower_->setTexture("Graphics/vostreltower.png");
    explode_ = emplaceChild<rk::AnimatedSprite>("explode");
    explode_->setFrames("ExplosionStun");
    explode_->hide();
    shaketimer_ = emplaceChild<rk::Timer>("shaketimer");
    shaketimer_->setOneShot(true);
    // Nothing in this class makes the first start; once a tick has run, the handler restarts the
    // one-shot timer with a new random wait.
    shaketimer_->timeout.connect(this, "rumble", [this] { _on_shaketimer_timeout(); });
}

void Tower::enterTree() { links_.bind(*this); }

void Tower::exitTree() { links_.unbind(); }

void Tower::_on_shaketimer_timeout() {
    rk::RandomSource& rnd = levelRandom(*this);
    // Restarted before the camera is looked up, so the rumble goes on even while player 1 or the
    // camera's shake node is absent. It has no end of its own.
    shaketimer_->start(rk::randReal(rnd, 0.1, 0.4));
    auto* p1 = dynamic_cast<Player*>(links_.player(1));
    rk::Camera2D* camera = p1 ? p1->camera() : nullptr;
    if (auto* shake = camera ? camera->findChildAs<rk::CameraShake>("ScreenShake") : nullptr) {
        shake->start(rk::randReal(rnd, 0.1, 0.3), rk::randReal(rnd, 10, 30), rk::randReal(rnd, 12, 20), 0);
    }
}

// --- CorvathThrone ---

CorvathThrone::CorvathThrone() : rk::Node2D("CorvathThrone") {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames("Graphics/corvath");
    picture_->hide();
    tween_ = emplaceChild<rk::Tween>("Tween");
    timer2_ = emplaceChild<rk::Timer>("Timer2");
    timer2_->setOneShot(true);
    timer2_->timeout.connect(this, "chat", [this] { _on_Timer2_timeout(); });
    timer_ = emplaceChild<rk::Timer>("Timer");
    timer_->setOneShot(true);
    timer_->timeout.connect(this, "flash", [this] { _on_Timer_timeout(); });
}

void CorvathThrone::enterTree() { links_.bind(*this); }

void CorvathThrone::exitTree() { links_.unbind(); }

void CorvathThrone::ready() {
    picture_->show();
    // Only the picture moves, from 1000 px off to the node's own position; the node stays in place
    // throughout.
    tween_->interpolatePositionY(picture_, -kDrop, 0, kDropTime, rk::Transition::Sine, rk::Ease::Out);
    // The callback's delay equals the length of the fall, so landed() runs as the picture arrives.
    tween_->interpolateCallback(this, kDropTime, "landed", [this] { landed(); });
    tween_->start();
}

void CorvathThrone::landed() {
    picture_->setAnimation("throne");
    picture_->play();
    // A client skips this load but still plays the animation and the timers.
    if (links_.role() != NetRole::Client && links_.level()) links_.level()->loadXML("level8corvath.xml", true);
    timer2_->start(1);
}

void CorvathThrone::_on_Timer2_timeout() {
    // Started before the role check, because the throne must blink and vanish on clients too.
    timer_->start(0.1);
    if (links_.role() == NetRole::Client) return;
    if (LevelPlayer* p1 = links_.player(1)) {
        p1->chatBox("It's a trap!\nThe dark boss sets the\nultra-liberals on us!");
    }
}

void CorvathThrone::_on_Timer_timeout() {
    ++flashes;
    // Odd counts show the picture and even ones hide it. The first flash comes 0.1 s after the
    // chat step and the others 0.2 s apart, so the tenth, which hides and frees the throne, comes
    // at 1.9 s.
    picture_->setVisible(flashes % 2 == 1);
    if (flashes >= 10) {
        queueFree();
        return;
    }
    timer_->start(0.2);
}

}  // namespace game
