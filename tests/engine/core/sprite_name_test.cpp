// A sprite asked for an animation decides whether the name is its current one from the first bytes it keeps
// itself and the rest of the name: names that differ anywhere, short or long, must switch.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"
#include "support/picture_support.h"

namespace rk {
namespace {

TEST(SpriteName, ANameThatDiffersAnywhereSwitchesAndTheSameNameDoesNot) {
    const std::string head(24, 'w');
    struct Row {
        std::string from, to;
        bool switches;
    };
    const Row rows[] = {
        {"walking_down", "walking_down", false},
        {"walking_down", "walking_up", true},
        {"walking_down", "walking_down_idle", true},
        {"walking_down_idle", "walking_down_idlf", true},
        {head, head, false},
        {head, head.substr(0, 23) + "x", true},
        {head + "_punching", head + "_punching", false},
        {head + "_punching", head + "_punchinG", true},
        {head + "_a", head + "_b", true},
        {head + "_a", head, true},
        {"a" + head, "b" + head, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from + " -> " + r.to);
        SceneTree tree;
        auto* sprite = tree.root()->emplaceChild<AnimatedSprite>("AnimatedSprite");
        auto set = std::make_shared<SpriteFrames>("names");
        for (const std::string& n : {r.from, r.to}) {
            set->addFrame(n, test::solidTexture(2, 2, {255, 0, 0, 255}));
            set->addFrame(n, test::solidTexture(2, 2, {0, 255, 0, 255}));
        }
        sprite->setFrames(set);
        sprite->setAnimation(r.from);
        sprite->setFrame(1);
        sprite->setAnimation(r.to);
        EXPECT_EQ(sprite->animation(), r.to);
        // A switch starts the new animation at its first frame; the same name keeps the frame it shows.
        EXPECT_EQ(sprite->frame(), r.switches ? 0 : 1);
    }
}

}  // namespace
}  // namespace rk
