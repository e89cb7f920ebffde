// The level's widgets under a real level scene: messages replace each other and time out, speech bubbles hold
// by length, arrows hide, show and end by kind, shakes keep their priority, signs take their kinds.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/camera_2d.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text_label.h"
#include "game/level/level_widgets.h"
#include "level_fakes.h"

namespace game {
namespace {

// Opens level 3 for each test. `me` gives the player's place in the world, from which the arrow
// tests measure their distances.
struct WidgetLevel : testing::LevelFixture {
    WidgetLevel() { open(3); }
    rk::Vec2 me() const { return level->player1()->globalPosition(); }
    void frame() { tree.frame(1.0 / 60); }
};

TEST(Widgets, OneMessageAtATimeAndRespawnLinesHoldOneSecond) {
    WidgetLevel f;
    f.level->newMessage("Comrade Down!");
    // Taken before the second message, since `newMsg` then points at the new one and the old node
    // could no longer be asked about.
    rk::NodeRef<rk::Node> first = f.level->newMsg;
    f.level->newMessage("Respawning in 5");
    f.frame();
    EXPECT_EQ(first.get(), nullptr);
    auto* m = dynamic_cast<Message*>(f.level->newMsg.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->label().text(), "Respawning in 5");
    EXPECT_LT(m->label().modulate().g, 0.1);  // starts red
    // Covers the one-second hold and the fade. The next message lives through the same 1.7
    // seconds, which shows that the short hold depends on the text.
    f.run(1.7);
    EXPECT_EQ(f.level->newMsg.get(), nullptr);

    f.level->newMessage("Five Seconds Remaining!");
    f.run(1.7);
    ASSERT_NE(f.level->newMsg.get(), nullptr);
    // Full green means an ordinary message isn't tinted red the way a respawn line is at its
    // start.
    EXPECT_DOUBLE_EQ(dynamic_cast<Message*>(f.level->newMsg.get())->label().modulate().g, 1);
    f.run(Message::kHoldSeconds);
    EXPECT_EQ(f.level->newMsg.get(), nullptr);

    f.level->newMessage("[wave amp=999]x");  // shown as written, never read as markup
    EXPECT_EQ(dynamic_cast<Message*>(f.level->newMsg.get())->label().text(), "[wave amp=999]x");
}

// The least a speaker needs: a node to hang the bubble on and a status to write to. `talkStatus`
// returns a reference, so the bubble code can set it to 1 on showing and back to 0 on leaving.
class Speaker : public rk::Node2D, public Talker {
public:
    int status = 0;
    int& talkStatus() override { return status; }
};

TEST(Widgets, BubbleHoldsByLengthAndBlocksASecondUntilItGoes) {
    WidgetLevel f;
    auto* who = f.level->portal()->addChild(std::make_unique<Speaker>());
    // The name label starts hidden so that the check further down can prove the ending bubble
    // brings it back.
    auto* name = who->emplaceChild<rk::Label>("name");
    name->hide();
    EXPECT_TRUE(newTextBox(*who, *who, "twelve chars"));
    // Refused because the status is still 1; the caller learns that from the false result, and the
    // first bubble stays as it is.
    EXPECT_FALSE(newTextBox(*who, *who, "second"));
    // Up to twelve characters hold for two seconds and thirteen already for five. Each hold is
    // checked a tenth of a second before and after its end.
    f.run(1.9);
    EXPECT_EQ(who->status, 1);
    f.run(0.2);
    EXPECT_EQ(who->status, 0);
    EXPECT_TRUE(name->visible());
    EXPECT_TRUE(newTextBox(*who, *who, "thirteen char"));
    f.run(4.9);
    EXPECT_EQ(who->status, 1);
    f.run(0.2);
    EXPECT_EQ(who->status, 0);

    // With the last argument the text names an emoji instead of being written out, and the box
    // takes a fixed size rather than one that follows the text.
    EXPECT_TRUE(newTextBox(*who, *who, "smile", 1));
    auto* box = who->findChildAs<TextBox>("TextBox");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->findChild("emoji"), nullptr);
    EXPECT_EQ(box->boxSize(), (rk::Vec2{18, 15}));
    EXPECT_DOUBLE_EQ(box->bubble().position().y, -15 - 50 + 20);
}

// Target, kind and followed node are set before the arrow enters the tree, so it never runs a
// frame without them. `following` is an instance id, with 0 for none. The level owns the arrow,
// and the returned pointer is only borrowed.
Indicate* arrowAt(WidgetLevel& f, int type, rk::Vec2 destination, std::uint64_t following = 0, int id = 0) {
    auto a = std::make_unique<Indicate>();
    a->setIndicate(destination, type, id);
    a->following = following;
    return f.level->addChild(std::move(a));
}

TEST(Widgets, ArrowsHideShowAndEndByKind) {
    WidgetLevel f;
    // The two distances sit on either side of the limit: at 369 the arrow hides and at 370 it
    // shows. The id becomes part of the node's name.
    Indicate* near = arrowAt(f, 0, f.me() + rk::Vec2{369, 0}, 0, 7);
    EXPECT_EQ(near->name(), "Indicate_7");
    f.frame();
    EXPECT_FALSE(near->arrow().visible());
    near->destination = f.me() + rk::Vec2{370, 0};
    f.frame();
    EXPECT_TRUE(near->arrow().visible());
    f.frame();
    EXPECT_DOUBLE_EQ(near->arrow().position().x, 550);  // 600 along the way, clamped

    rk::NodeRef<rk::Node> reached = arrowAt(f, 3, f.me() + rk::Vec2{1000, 0});
    f.frame();
    EXPECT_NE(reached.get(), nullptr);
    // About 14 pixels away counts as arrived. A kind 3 arrow then removes itself, where kind 0
    // would only hide.
    dynamic_cast<Indicate*>(reached.get())->destination = f.me() + rk::Vec2{10, 10};
    f.frame();
    f.frame();
    EXPECT_EQ(reached.get(), nullptr);

    auto* target = f.level->portal()->emplaceChild<rk::Node2D>("target");
    target->setGlobalPosition(f.me() + rk::Vec2{5, 0});
    // Both arrows follow the same node five pixels from the player, so any difference between them
    // comes from the kind. The empty destination doesn't matter while a node is followed.
    Indicate* black = arrowAt(f, 6, {}, target->instanceId());
    rk::NodeRef<rk::Node> follow = arrowAt(f, 1, {}, target->instanceId());
    f.frame();
    EXPECT_TRUE(black->arrow().visible()) << "kind 6 keeps pointing next to the player";
    EXPECT_FALSE(dynamic_cast<Indicate*>(follow.get())->arrow().visible());
    target->queueFree();
    // One frame lets the target be freed and the next lets the arrow find its id gone and leave
    // too.
    f.frame();
    f.frame();
    EXPECT_EQ(follow.get(), nullptr);
}

TEST(Widgets, ShakesKeepTheirPriorityUntilTheyEnd) {
    WidgetLevel f;
    auto* cam = f.level->portal()->emplaceChild<rk::Camera2D>("shakecam");
    auto* shake = cam->emplaceChild<ScreenShake>();
    shake->start(0.5, 15, 16, 1);
    f.run(0.1);
    EXPECT_NE(cam->offset(), rk::Vec2{});
    EXPECT_LE(std::abs(cam->offset().x), 16);
    // A weaker shake must not take over a stronger one, so this call changes nothing while
    // priority 1 is running.
    shake->start(0.2, 40, 5, 0);
    EXPECT_EQ(shake->priority, 1);
    EXPECT_DOUBLE_EQ(shake->amplitude, 16);
    // With the tenth run before, 0.7 seconds pass the shake's half second. Its end must put the
    // priority back to 0, or later weak shakes would be refused, and the offset to zero, or the
    // camera would stay displaced.
    f.run(0.6);
    EXPECT_EQ(shake->priority, 0);
    EXPECT_EQ(cam->offset(), rk::Vec2{});
    // The same call that was refused above is now accepted.
    shake->start(0.2, 40, 5, 0);
    EXPECT_DOUBLE_EQ(shake->amplitude, 5);
}

TEST(Widgets, SignsTakeTheirKindAndDieOnTheDeadAnimation) {
    // `given` is the kind set by the caller and `shown` the one the sign settles on. Kinds 60 and
    // 72 gain a minus sign, while -71 already has one and 50 and 9 stay as they are.
    struct Case {
        const char* given;
        const char* shown;
        rk::Vec2 offset;
        double alpha;
    };
    for (const Case c : {Case{"60", "-60", {0, -40}, 1}, Case{"72", "-72", {0, -40}, 0.8},
                         Case{"-71", "-71", {0, -40}, 0.8}, Case{"50", "50", {100, -90}, 1},
                         Case{"9", "9", {0, 0}, 1}}) {
        SCOPED_TRACE(c.given);
        WidgetLevel f;
        auto s = std::make_unique<Sign>();
        // Set before the sign enters the tree, because entering is when it settles its kind,
        // offset and alpha.
        s->signType = c.given;
        Sign* sign = f.level->portal()->addChild(std::move(s));
        EXPECT_EQ(sign->signType, c.shown);
        EXPECT_EQ(sign->sprite().animation(), c.shown);
        EXPECT_EQ(sign->position(), c.offset);
        EXPECT_DOUBLE_EQ(sign->modulate().a, c.alpha);
        sign->die();
        // The dead animation is named after the settled kind, so "60" ends on "-60_dead".
        EXPECT_EQ(sign->sprite().animation(), std::string(c.shown) + "_dead");
    }
}

TEST(Widgets, HeartsRiseAndGo) {
    WidgetLevel f;
    rk::NodeRef<rk::Node> heart = f.level->portal()->addChild(std::make_unique<Hearts>());
    auto* h = dynamic_cast<Hearts*>(heart.get());
    // An angle in degrees with y pointing down: 270 is straight up, so the heart leaves within 30
    // degrees of it and its y falls below zero.
    EXPECT_GE(h->direction, 240);
    EXPECT_LE(h->direction, 300);
    f.run(0.5);
    EXPECT_LT(h->position().y, -30);
    f.run(1.8);
    EXPECT_EQ(heart.get(), nullptr);
}

}  // namespace
}  // namespace game
