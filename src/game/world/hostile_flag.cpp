// Flag: set-up by kind and burning. BannerDrop: aliases, the furled and waving looks, and the unfurl on touch.
#include "game/world/hostile_flag.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/level/main_game.h"
#include "game/player/contact_reads.h"
#include "game/world/prop_support.h"

namespace game {

// --- Flag ---

// The children are made here: a child added while its parent enters the tree would enter twice.
Flag::Flag() : rk::StaticBody2D("Flag") {
    image_ = emplaceChild<rk::AnimatedSprite>("Image");
    image_->setFrames("Graphics/flags");
    fire_ = emplaceChild<rk::AnimatedSprite>("Fire");
    fire_->setFrames("Graphics/flags/fire");
    fire_->setAnimation("fire");
    fire_->hide();
    col_ = emplaceChild<rk::CollisionShape2D>("col", rk::RectangleShape{{12, 12}});
}

void Flag::enterTree() {
    rk::StaticBody2D::enterTree();
    links_.bind(*this);
}

void Flag::exitTree() {
    links_.unbind();
    rk::StaticBody2D::exitTree();
}

bool Flag::friendlyKind() const { return flagType == "black" || flagType == "redandblack" || flagType == "bigblack"; }

// Friendly kinds lose their collider and keep their picture's scale; the others stay solid and are
// enlarged. Two kinds then need their own placement: "1776" gets fixed positions for picture and
// fire, while "mars" is shifted 24 px up from where it stands.
void Flag::ready() {
    image_->setAnimation(flagType);
    image_->play();
    if (friendlyKind()) {
        col_->setDisabled(true);
    } else {
        image_->setScale({1.5, 1.5});
    }
    if (flagType == "1776") {
        fire_->setPosition({55.427, -160.54});
        fire_->setScale({0.513, 1.476});
        image_->setPosition({50, -88.125});
    } else if (flagType == "mars") {
        image_->setPosition(image_->position() - rk::Vec2{0, 24});
    }
}

void Flag::process(double) { sortNearPlayer(*this, links_.player(1)); }

void Flag::startFire() {
    // A flag that is already burning ignores further hits, so the timers below are set only once.
    if (deathStatus != 0) return;
    deathStatus = 1;
    // The shape is switched off deferred, so it does not change in the middle of a collision
    // report that may have led here.
    col_->setDisabledDeferred(true);
    fire_->show();
    fire_->play();
    // Picture and fire vanish at 1.5 s, return at 1.6 s with the first blink, and then toggle
    // every 0.1 s until the flag is freed at 2.5 s.
    rk::after(*this, kBlinkAfter, this, [this] {
        image_->hide();
        fire_->hide();
        rk::after(*this, 0.1, this, [this] { blink(); });
    });
    rk::after(*this, kBurnTime, this, [this] { queueFree(); });
}

// Both pictures were hidden together before the first call, so toggling each keeps them in step.
// The chain has no stop of its own and runs until the flag is freed.
void Flag::blink() {
    image_->setVisible(!image_->visible());
    fire_->setVisible(!fire_->visible());
    rk::after(*this, 0.1, this, [this] { blink(); });
}

// --- BannerDrop ---

std::string bannerAlias(std::string_view k) {
    if (k == "paleestine") return "palestine";
    if (k == "copcity") return "nocopcity";
    if (k == "defendabortions" || k == "abortions") return "abortion";
    if (k == "f12" || k == "ungovernable") return "ftp";
    if (k == "scotus") return "smashscotus";
    return std::string(k);
}

// Expects a name that has been through bannerAlias(): "ftp" gives 20, but its alias "f12" would
// give 0. The halving is in integers, so 63 becomes 31.
int bannerDrop(std::string_view k) {
    const int offset = k == "abortion"                              ? 110
                       : k == "blm" || k == "nowar" || k == "rackavale" ? 60
                       : k == "ftp"                                 ? 40
                       : k == "nocopcity"                           ? 63
                       : k == "smashscotus"                         ? 100
                                                                    : 0;
    return offset / 2;
}

// The children are made here: a child added while its parent enters the tree would enter twice.
BannerDrop::BannerDrop() : rk::Area2D("BannerDrop") {
    banner_ = emplaceChild<rk::AnimatedSprite>("banner");
    banner_->setFrames("Graphics/banners");
    indicator_ = emplaceChild<rk::AnimatedSprite>("indicator");
    indicator_->setFrames("Graphics/banners/indicator");
    indicator_->setAnimation("blink");
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{30});
    bodyEntered.connect(this, "touch", [this](rk::Node* body) { _on_body_entered(body); });
    banner_->animationFinished.connect(this, "unfurled", [this] { _on_animation_finished(); });
}

void BannerDrop::enterTree() {
    rk::Area2D::enterTree();
    links_.bind(*this);
}

void BannerDrop::exitTree() {
    links_.unbind();
    rk::Area2D::exitTree();
}

bool BannerDrop::unfurled() const { return banner_->visible(); }

void BannerDrop::ready() {
    // The alias is resolved first because the offset and the animation names below are built from
    // the result.
    itemType = bannerAlias(itemType);
    banner_->setPosition({0, static_cast<double>(bannerDrop(itemType))});
    if (startUnfurled == 1) {
        indicator_->hide();
        indicator_->stop();
        banner_->setAnimation("wave-" + itemType);
        shape_->setDisabled(true);
        // The banner is already waving, so no unfurl has to be followed by the change to the wave.
        watchEnd_ = false;
        banner_->show();
        banner_->play();
        return;
    }
    // The unfurl is loaded but kept hidden, so unfurl() only has to show and play it. Hiding also
    // matters to the rules: unfurled() reads this visibility.
    banner_->setAnimation("unfurl-" + itemType);
    banner_->hide();
    indicator_->show();
    indicator_->play();
}

void BannerDrop::_on_animation_finished() {
    // Only the end of an unfurl switches to the wave, and watchEnd_ lets that happen once.
    if (!watchEnd_ || banner_->animation().find("unfurl") == std::string::npos) return;
    banner_->setAnimation("wave-" + itemType);
    banner_->play();
    watchEnd_ = false;
}

void BannerDrop::unfurl() {
    shape_->setDisabledDeferred(true);
    indicator_->hide();
    indicator_->stop();
    // Showing the banner makes unfurled() true at once. The shape goes off only later, so a second
    // body that enters in between is turned away by that test.
    banner_->show();
    banner_->play();
    links_.playSoundOnScreen("partybox", position());
}

void BannerDrop::_on_body_entered(rk::Node* body) {
    if (!body || unfurled()) return;
    const std::string_view name = body->name();
    const NetRole role = links_.role();
    // A client acts only for "Player"; elsewhere "Player2" may unfurl as well.
    if (name != "Player" && (role == NetRole::Client || name != "Player2")) return;
    auto* p = dynamic_cast<LevelPlayer*>(body);
    if (!p || p->isDead != 0 || p->ammoBanners < 1) return;
    // The client changes nothing itself: neither the banner count nor the picture is touched on
    // this path.
    if (role == NetRole::Client) {
        requestHost(links_, *this, "Item_", "b_f");
        return;
    }
    --p->ammoBanners;
    ++p->statsActions;
    if (links_.level()) links_.level()->updateHUD();
    if (role == NetRole::Host) {
        // The host marks the banner in the late-join list, if it has a record there, and sends the
        // event to the machines already connected.
        if (auto* r = findRecord(links_.level(), LateJoinList::totalBanners, static_cast<std::int64_t>(instanceId()))) {
            (*r)["s"] = 1;
        }
        links_.appendEvent({{"a", "bf"}, {"w", 1}, {"i", instanceId()}});
    }
    unfurl();
}

}  // namespace game
