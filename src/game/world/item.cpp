// Item: set-up, the hop and flight, the pirate's pacing, and the touch rules.
#include "game/world/item.h"

#include <nlohmann/json.hpp>

#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/world/prop_support.h"

namespace game {

// Cutting the eight letters of "bikecart" keeps the ending, so "bikecartup" becomes "cartbikeup".
// Other kinds come back unchanged.
std::string pickupAlias(std::string_view kind) {
    if (kind == "cartbike") return "cartbikedownright";
    if (kind.starts_with("bikecart")) return "cartbike" + std::string(kind.substr(8));
    return std::string(kind);
}

// The children are made here: a child added while its parent enters the tree would enter twice.
Item::Item() : rk::Area2D("Item") {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames("Graphics/Items");
    picture_->hide();
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{20});
    timer_ = emplaceChild<rk::Timer>("Timer");
    timer_->setOneShot(true);
    tween_ = emplaceChild<rk::Tween>("Tween");
    timer_->timeout.connect(this, "flight", [this] { _on_Timer_timeout(); });
    bodyEntered.connect(this, "touch", [this](rk::Node* body) { _on_Item_body_entered(body); });
}

// Call this before ready(), which starts the flight and the hop from these values. startDisabled
// keeps the item from being touched during the first half of the flight.
void Item::setToss(std::string_view kind, double flight, double factor, double angle) {
    itemType = std::string(kind);
    howLong = flight;
    theFactor = factor;
    moveAngle = angle;
    startDisabled = true;
}

void Item::enterTree() {
    rk::Area2D::enterTree();
    links_.bind(*this);
}

void Item::exitTree() {
    links_.unbind();
    rk::Area2D::exitTree();
}

void Item::ready() {
    // A name that already starts with "Item_" is kept; otherwise the item's own id makes the name
    // unique.
    if (!name().starts_with("Item_")) setName("Item_" + std::to_string(instanceId()));
    if (startDisabled) shape_->setDisabled(true);
    if (flying()) {
        // The timer and the hop both last howLong, so the item stops moving forward as its picture
        // lands.
        timer_->start(howLong);
        hop();
    }
    itemType = pickupAlias(itemType);
    picture_->setAnimation(itemType);
    picture_->play();
    if (itemType == "wendal") picture_->setScale({1.5, 1.5});
    if (itemType == "antifadote") picture_->setPosition({0, -32});
    picture_->show();
}

// Only the picture hops, while process() moves the node, so the touch area stays on the ground
// path. The second tween waits for half the flight, and a disabled shape is enabled at that same
// moment, at the top of the arc. A factor of 0.5 halves the height.
void Item::hop() {
    const double half = howLong / 2;
    const double top = -kHopHeight * theFactor;
    tween_->interpolatePositionY(picture_, 0, top, half, rk::Transition::Expo, rk::Ease::Out);
    tween_->interpolatePositionY(picture_, top, 0, half, rk::Transition::Expo, rk::Ease::In, half);
    if (startDisabled) tween_->interpolateCallback(this, half, "enable", [this] { shape_->setDisabled(false); });
    tween_->start();
}

void Item::process(double dt) {
    const LevelPlayer* p = links_.player(1);
    sortNearPlayer(*this, p);
    if (itemType == "pirate" && p) {
        const rk::Vec2 d = position() - p->position();
        // The pirate paces only while player 1 is within 700 px across and 400 px up or down.
        // Without that player it stands still.
        if (std::abs(d.y) < 400 && std::abs(d.x) < 700) pace(dt);
    }
    if (flying()) setPosition(position() + rk::Vec2::fromAngle(rk::degToRad(moveAngle)) * (kFlightSpeed * dt));
}

// theFactor serves as the clock of the walk here. It rises from 0 to 2 on the way right and falls
// from 0 to -2 on the way left, so each full leg lasts 2 s. Resetting it to 0 at a turn starts the
// next leg afresh.
void Item::pace(double dt) {
    if (bounceDir == 1) {
        setPosition(position() + rk::Vec2{kPirateSpeed * dt, 0});
        theFactor += dt;
        if (theFactor >= 2) {
            picture_->setFlipH(false);
            theFactor = 0;
            bounceDir = 0;
        }
    } else {
        setPosition(position() - rk::Vec2{kPirateSpeed * dt, 0});
        theFactor -= dt;
        if (theFactor <= -2) {
            picture_->setFlipH(true);
            theFactor = 0;
            bounceDir = 1;
        }
    }
}

// Every machine ends the flight, but only the host records the landed item for late joiners. The
// position is cut to whole pixels, so 312.8 is stored as 312.
void Item::_on_Timer_timeout() {
    moveAngle = kAtRest;
    if (links_.role() != NetRole::Host) return;
    nlohmann::ordered_json r;
    r["j"] = "2";
    r["i"] = instanceId();
    r["x"] = static_cast<std::int64_t>(position().x);
    r["y"] = static_cast<std::int64_t>(position().y);
    r["t"] = itemType;
    appendRecord(links_.level(), LateJoinList::totalItems, r);
}

void Item::_on_Item_body_entered(rk::Node* body) {
    // An item taken by one player lives on until its queued deletion, so this test keeps a second
    // player from taking it too.
    if (!body || isQueuedForDeletion()) return;
    // The touch area reports only the players: avatars take the item on their own machine by request, and any
    // other body is passed by.
    auto* p = dynamic_cast<Player*>(body);
    if (!p || (body->name() != "Player" && body->name() != "Player2")) return;
    if (p->isDead != 0 || p->recentlyExited == 1) return;
    // A player with a cart leaves any kind containing "cart" lying, and the item stays available.
    if (p->isCart != 0 && itemType.find("cart") != std::string::npos) return;
    // The item is handed over before it is queued for deletion, so the player can still read its
    // fields.
    p->pickUpItem(*this);
    if (itemType == "wendal" || itemType == "pirate") {
        // These two stay in the world after the touch and only lose their touch area, so they
        // cannot be picked up again.
        shape_->setDisabledDeferred(true);
    } else {
        queueFree();
    }
}

}  // namespace game
