// Tag: the spot's shape and picture, the spray count and the completed tag's credit.
#include "game/world/graffiti.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/level/level_player.h"
#include "game/level/level_random.h"
#include "game/player/contact_reads.h"
#include "game/world/prop_support.h"

namespace game {

// The children are made here: a child added while its parent enters the tree would enter twice.
Tag::Tag() : rk::StaticBody2D("Tag") {
    fields_.tagType = "REG";
    for (const char* s : {"WL", "WR", "W"}) {
        auto* shape = emplaceChild<rk::CollisionShape2D>(s, rk::RectangleShape{{30, 10}});
        // All three shapes start disabled. ready() enables the one that fits tagType, which is not
        // known yet here.
        shape->setDisabled(true);
    }
    picture_ = emplaceChild<rk::AnimatedSprite>("tag");
    picture_->setFrames("Graphics/tags");
    picture_->hide();
    tween_ = emplaceChild<rk::Tween>("Tween");
}

void Tag::enterTree() {
    rk::StaticBody2D::enterTree();
    links_.bind(*this);
}

void Tag::exitTree() {
    links_.unbind();
    rk::StaticBody2D::exitTree();
}

bool Tag::tagged() const { return picture_->visible(); }

void Tag::ready() {
    // This gives a name such as "L3" or "REG2", which is also the animation to show.
    whichTag = tagType + std::to_string(rk::roundDraw(levelRandom(*this), 1, 5));
    const std::string_view on = tagType == "L" ? "WL" : tagType == "R" ? "WR" : "W";
    if (auto* shape = findChildAs<rk::CollisionShape2D>(on)) shape->setDisabled(false);
    picture_->setAnimation(whichTag);
}

void Tag::gotHit(AttackerCode byWho) {
    // Only the tenth spray passes. The count keeps rising after it, so an eleventh spray cannot
    // complete or credit the spot again.
    if (++totalSpray != kSprays) return;
    const NetRole role = links_.role();
    if (role == NetRole::Host) {
        links_.appendEvent({{"a", "ta"}, {"i", instanceId()}, {"w", 1}});
    } else if (role == NetRole::Client) {
        // The client asks the host but does not wait for an answer: the tag appears below at once.
        requestHost(links_, *this, "Tag_", "t_a");
    }
    picture_->show();
    if (role == NetRole::Host) {
        if (WorldNetwork* net = links_.network()) net->creditRecord(attacker::kHostPeerId, "statsGraffiti");
    }
    const AttackerCode a = std::llabs(byWho);
    // In two-player mode the sign is dropped, so -2 still credits player 2, while -999 becomes 999
    // and credits nobody.
    const int who = !links_.twoPlayerMode() ? 1 : a == 1 ? 1 : a == 2 ? 2 : 0;
    if (LevelPlayer* p = who == 0 ? nullptr : links_.player(who)) ++p->statsGraffiti;
    links_.illegal(position());
    // The picture starts strongly red and settles to its normal colours in 0.2 s.
    tween_->interpolateModulate(picture_, {10, 1, 1, 1}, {1, 1, 1, 1}, 0.2, rk::Transition::Quad, rk::Ease::Out);
    tween_->start();
    links_.playSoundOnScreen("get_item", position());
}

// Filling the count makes a second call do nothing and keeps later sprays from reaching the
// crediting branch of gotHit().
void Tag::complete() {
    if (totalSpray >= kSprays) return;
    totalSpray = kSprays;
    picture_->show();
    links_.illegal(position());
}

}  // namespace game
