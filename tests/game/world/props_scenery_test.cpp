// Scenery in level 1: pushable props made offline only, shaped by kind and pushed by the player; the tower's
// rumble; and the dark boss's throne, which drops in, brings its wave once and blinks out.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/camera_2d.h"
#include "game/world/scenery.h"
#include "props_level.h"
#include "support/quiet_story.h"

namespace game::testing {
namespace {

TEST(PropsScenery, PushablePropsComeOnlyOfflineAndBlockByTheirKind) {
    PropsLevel L;
    std::vector<Movable*> movables = L.all<Movable>();
    // The count is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(movables.size(), 2u);
    EXPECT_TRUE(movables[0]->name().starts_with("Movable_"));
    EXPECT_EQ(movables[0]->movableType, "barrier");
    EXPECT_EQ(movables[0]->picture()->animation(), "barrier");
    EXPECT_TRUE(movables[0]->shapes().empty()) << "a kind outside 1 to 16 blocks nothing";

    // The same level on a host makes none of these props.
    PropsLevel host(1);
    EXPECT_TRUE(host.all<Movable>().empty());

    // Several kinds share one shape, and the shape's number is not the kind's: 1 and 5 both use
    // s1, while 11 uses s7. A kind past 16 gets the empty name, which means no shape.
    EXPECT_EQ(movableShape("1"), "s1");
    EXPECT_EQ(movableShape("5"), "s1");
    EXPECT_EQ(movableShape("11"), "s7");
    EXPECT_EQ(movableShape("16"), "s14");
    EXPECT_EQ(movableShape("17"), "");
}

TEST(PropsScenery, APlayerWalkingIntoAPushablePropPushesItAlong) {
    PropsLevel L;
    // The crate stands 45 px straight below the player, so holding Down is enough to walk into it.
    const rk::Vec2 at = L.p->position() + rk::Vec2{0, 45};
    Movable* crate = L.make<Movable>("Movable", at, [](Movable& m) {
        m.movableType = "7";
        m.setName("Movable_9000");
    });
    // Kind 7 blocks with s4. Without that shape the player would meet nothing to push.
    ASSERT_NE(crate->findChildAs<rk::CollisionShape2D>("s4"), nullptr);
    L.pad.hold(Act::Down);
    L.frames(40);
    EXPECT_GT(crate->position().y, at.y + 20);
}

TEST(PropsScenery, TheTowerRumblesUntilItsTimerIsStopped) {
    PropsLevel L;
    auto* tower = L.portal()->addChild(std::make_unique<Tower>());
    // Calling the handler by hand starts the chain. Each timeout then sets the next wait,
    // somewhere from 0.1 to 0.4 s.
    tower->_on_shaketimer_timeout();
    EXPECT_FALSE(tower->shaketimer()->isStopped());
    EXPECT_GE(tower->shaketimer()->timeLeft(), 0.1);
    EXPECT_LE(tower->shaketimer()->timeLeft(), 0.4);
    int restarts = 0;
    tower->shaketimer()->timeout.connect(nullptr, "", [&] { ++restarts; });
    L.seconds(2);
    // Even if every wait were the longest, 2 s / 0.4 s gives five.
    EXPECT_GE(restarts, 5);
    tower->shaketimer()->stop();
    const int at = restarts;
    // One second is more than two of the longest waits, so a timer that started itself again would
    // show here.
    L.seconds(1);
    EXPECT_EQ(restarts, at);
}

TEST(PropsScenery, TheThroneDropsInLoadsItsWaveOnceAndBlinksOutAfterTheChat) {
    // Role 0 is offline and role 2 a client. Both see the throne drop and vanish, but only the
    // offline game loads the wave and shows the chat.
    for (const int role : {0, 2}) {
        PropsLevel L(role);
        FakeLoader loader;
        // The loader must be in place before the throne is added, because the throne asks for its
        // wave by itself once it has come down.
        L.level->setLevelLoader(&loader);
        auto throne = std::make_unique<CorvathThrone>();
        throne->setPosition({3500, 1275});
        CorvathThrone* t = L.portal()->addChild(std::move(throne));
        const std::uint64_t id = t->instanceId();
        L.frames(1);
        EXPECT_LT(t->picture()->position().y, -900) << "drops from 1000 px above";
        L.seconds(2.05);
        EXPECT_NEAR(t->picture()->position().y, 0, 1e-6);
        EXPECT_EQ(t->picture()->animation(), "throne");
        // Comparing the whole list also catches a second request for the same wave.
        EXPECT_EQ(loader.files, role == 0 ? std::vector<std::string>{"level8corvath.xml +announce"}
                                          : std::vector<std::string>{})
            << role;
        const std::string chat = game::testing::lastChatBox(*L.p);
        L.seconds(1);
        EXPECT_EQ(game::testing::lastChatBox(*L.p) != chat, role == 0);
        // Counted from the drop, the throne is still there at about 4.87 s and gone by about 5.07
        // s.
        L.seconds(1.8);
        EXPECT_TRUE(rk::isInstanceIdValid(id));
        L.seconds(0.2);
        EXPECT_FALSE(rk::isInstanceIdValid(id)) << "gone 1.9 s after the chat";
    }
}

}  // namespace
}  // namespace game::testing
