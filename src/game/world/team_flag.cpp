// Trophy: tint and arrow at set-up, following and facing its carrier, the drop when the carrier vanishes, and
// the timed return home on the host.
#include "game/world/team_flag.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/story/story_links.h"

namespace game {

// Takes a team flag through standing, carried, dropped and returned. process() follows the carrier
// while carriedBy is not 0; otherwise the host counts the time a dropped flag lies there and calls
// returnHome(). The animation is part of the state: "dead" is what lets that countdown run, and
// "stand" ends it. flagFacing turns the carrier's direction in degrees into one of two pictures
// and a mirror flag: 0 gives "left" mirrored, 180 "left" plain, 90 "up" mirrored and -90 "up"
// plain.
FlagFacing flagFacing(double a) {
    if (a >= 45 && a < 135) return {"up", true};
    if (a >= 135 || a < -135) return {"left", false};
    if (a <= -46) return {"up", false};
    return {"left", true};
}

// The children are made here: a child added while its parent enters the tree would enter twice.
Trophy::Trophy() : rk::StaticBody2D("Trophy") {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames("Graphics/trophy");
    picture_->setAnimation("stand");
    emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{20});
}

void Trophy::enterTree() {
    rk::StaticBody2D::enterTree();
    links_.bind(*this);
}

void Trophy::exitTree() {
    links_.unbind();
    rk::StaticBody2D::exitTree();
}

// The position recorded by the loader wins. A zero vector there counts as not set, and so, like a
// team outside 1 to 4 or a missing level, leads to originalLocation.
rk::Vec2 Trophy::home() const {
    if (MainGame* level = links_.level(); level && team >= 1 && team <= 4) {
        const rk::Vec2 p = LoaderRecords::of(*level).flagPositions[static_cast<std::size_t>(team)];
        if (p != rk::Vec2{}) return p;
    }
    return originalLocation;
}

void Trophy::ready() {
    // The team's colour at half strength, fully opaque; the picture offset by team.
    const std::size_t t = team >= 1 && team <= 4 ? static_cast<std::size_t>(team) : 0;
    // Slot 0 serves a flag whose team is outside 1 to 4, which keeps the index within the arrays.
    const rk::Color c = colours.colour[t];
    picture_->setModulate({c.r / 2, c.g / 2, c.b / 2, 1});
    static constexpr std::array<rk::Vec2, 5> kOffsets{rk::Vec2{0, 0}, rk::Vec2{-3, -3}, rk::Vec2{3, -3},
                                                      rk::Vec2{3, 3}, rk::Vec2{-3, 3}};
    // Teams 1 to 4 shift to four different corners, so flags on the same spot do not cover each
    // other exactly.
    picture_->setPosition(kOffsets[t]);
    // The team's own flag gets an arrow at the screen's edge.
    MainGame* level = links_.level();
    const LevelPlayer* p = links_.player(1);
    if (level && p && links_.connectionGameMode() == 2 && p->team == team) {
        std::unique_ptr<rk::Node> made = level->library().get("Indicate").instance();
        auto* arrow = dynamic_cast<Indicate*>(made.get());
        if (!arrow) {
            rk::logLine("The level's Indicate scene makes no arrow; the team flag goes unmarked");
            return;
        }
        arrow->indicateType = 2;
        // The arrow gets the flag's id rather than a pointer, and gets it before the level takes
        // ownership, so it never runs without a target.
        arrow->following = instanceId();
        level->addChildNode(std::move(made));
    }
}

std::string_view Trophy::flagAnimation() const { return picture_->animation(); }

void Trophy::setFlagAnimation(std::string_view animation) { picture_->setAnimation(animation); }

void Trophy::dropFlag() {
    carriedBy = 0;
    // Restarts the wait, so that each drop made through this method gets the full return time.
    dropTimer = 0;
    picture_->setAnimation("dead");
}

void Trophy::follow(const rk::Node2D& carrier, rk::Vec2 velocity) {
    setPosition(carrier.position());
    setZIndex(carrier.zIndex());
    // A zero velocity has no direction to face, so the flag just stands and keeps its last
    // mirroring.
    if (velocity == rk::Vec2{}) {
        picture_->setAnimation("stand");
        return;
    }
    const FlagFacing f = flagFacing(velocity.angleDegrees());
    picture_->setAnimation(f.animation);
    picture_->setFlipH(f.mirrored);
}

void Trophy::process(double dt) {
    const NetRole role = links_.role();
    if (carriedBy != 0) {
        auto* own = dynamic_cast<Player*>(links_.player(1));
        // The carrier is this machine's player if the id is its own network id, or if it is 1 on
        // the host. That player's velocity is known directly; other carriers are followed through
        // their avatars.
        const bool local = (carriedBy == 1 && role == NetRole::Host) || carriedBy == links_.myNetworkID();
        if (local && own) {
            own->speedFactor = kCarrierSpeed;
            follow(*own, own->velocity);
            return;
        }
        rk::Node2D* portal = links_.portal();
        auto* avatar = portal ? dynamic_cast<rk::Node2D*>(portal->findChild("Player_" + std::to_string(carriedBy)))
                              : nullptr;
        if (!avatar) {
            // Forgets the old position, so an avatar that appears later is not measured against it
            // and given a false jump in speed.
            hadCarrierPos_ = false;
            // Only the host may declare the flag dropped; a client keeps the carrier's id and
            // looks for the avatar again next frame.
            if (role != NetRole::Host) return;
            picture_->setAnimation("dead");
            carriedBy = 0;
            links_.appendEvent({{"a", "fd"}, {"i", team}});
            return;
        }
        // An avatar's velocity is how far it moved this frame.
        const rk::Vec2 v = hadCarrierPos_ && dt > 0 ? (avatar->position() - lastCarrierPos_) / dt : rk::Vec2{};
        // Stored after the velocity is taken: 4 px in 0.02 s gives 200 px per second. On the first
        // frame there is no earlier position, so the velocity is zero and the flag stands.
        lastCarrierPos_ = avatar->position();
        hadCarrierPos_ = true;
        follow(*avatar, v);
        return;
    }
    hadCarrierPos_ = false;
    // Clients never time the return, and a flag that stands is not counted either.
    if (role != NetRole::Host || picture_->animation() != "dead") return;
    dropTimer += dt;
    if (dropTimer > colours.serverFlagReturnTimer) returnHome();
}

void Trophy::returnHome() {
    dropTimer = 0;
    // Takes the flag out of the "dead" state, without which process() would start counting again.
    picture_->setAnimation("stand");
    const std::size_t t = team >= 1 && team <= 4 ? static_cast<std::size_t>(team) : 0;
    const std::string returned = std::string(colours.teamName[t]) + " flag returned!";
    MainGame* level = links_.level();
    // Without a level or a story feed the message goes to the log instead.
    if (auto* feed = level ? dynamic_cast<StoryFeed*>(level->feed.get()) : nullptr) {
        feed->add("text", returned);
    } else {
        rk::logLine(returned);
    }
    const rk::Vec2 to = home();
    setPosition(to);
    if (auto* own = dynamic_cast<Player*>(links_.player(1))) {
        // The local player passes through the flag of their own team, while a flag of another team
        // becomes solid to them again.
        if (own->team == team) {
            own->addCollisionExceptionWith(this);
        } else {
            own->removeCollisionExceptionWith(this);
        }
    }
    // The coordinates lose their fractions for the event, so 120.7 is sent as 120 while the host's
    // own flag keeps the exact spot.
    links_.appendEvent({{"a", "frr"}, {"i", 1}, {"f", team}, {"x", static_cast<std::int64_t>(to.x)},
                        {"y", static_cast<std::int64_t>(to.y)}});
    carriedBy = 0;
}

}  // namespace game
