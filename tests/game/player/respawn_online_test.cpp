// A client's death and respawn decided by a real dedicated host over ENet on the real level 1: the countdown on
// the client's screen and the player it brings back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../net/net_fixture.h"
#include "engine/assets/sprite_frames.h"
#include "engine/render/animated_sprite.h"
#include "game/player/item_pickup.h"
#include "game/player/mask_stealth.h"
#include "game/player/player_codes.h"

namespace game {
namespace {

using testing::Match;

std::string framesOf(const rk::AnimatedSprite* s) { return s && s->frames() ? s->frames()->name() : std::string(); }

// The client dies masked, and a mask it asked for before dying is booked by the host during its countdown; the
// countdown runs 5 to 1 on its screen and ends with the player at the host's point, unmasked and fully opaque.
TEST(ClientRespawn, TheCountdownEndsAtThePointWithTheNormalHeadAndArms) {
    Match m;
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    Player* me = j.client.player();
    ASSERT_TRUE(me);
    const rk::Vec2 far{-40000, -40000};  // away from the level's comrades, so the host respawns it at a point
    ASSERT_TRUE(m.place(j.client, far));
    Player* hostPlayer = m.host->player();
    ASSERT_TRUE(hostPlayer);
    const std::uint64_t mask = spillItem(*hostPlayer, "anon", far + rk::Vec2{0, 400}, 90.0);
    ASSERT_NE(mask, 0u);
    startAnonMask(*me);
    ASSERT_EQ(framesOf(me->Head), "Graphics/player/headmask");

    me->clientFogDamage = 150;
    ASSERT_TRUE(m.stepUntil([&] { return me->isDead == kClientRespawnCountdown; }, 3)) << "the host's \"pd\"";
    const rk::Vec2 point = me->connectionRespawnPosition;
    EXPECT_EQ(testing::shownMessage(j.client), "Comrade Down!\nRespawning in 5");
    EXPECT_EQ(me->isHidden, 0) << "the death ends the mask";

    // The request sent before the death reaches the host now; its verdict masks the waiting client.
    j.client.net().client_send_request(NetJson{{"ac", "p_i"}, {"i", static_cast<std::int64_t>(mask)}});
    ASSERT_TRUE(m.stepUntil([&] { return framesOf(me->Head) == "Graphics/player/headmask"; }, 2));

    std::vector<std::string> shown;
    ASSERT_TRUE(m.stepUntil(
        [&] {
            const std::string msg = testing::shownMessage(j.client);
            if (shown.empty() || shown.back() != msg) shown.push_back(msg);
            return me->isDead == kAlive;
        },
        6));
    EXPECT_EQ(shown, (std::vector<std::string>{"Comrade Down!\nRespawning in 5", "Comrade Down!\nRespawning in 4",
                                               "Comrade Down!\nRespawning in 3", "Comrade Down!\nRespawning in 2",
                                               "Comrade Down!\nRespawning in 1"}));
    EXPECT_LT(me->position().distanceTo(point), 1);
    EXPECT_EQ(framesOf(me->Head), "Graphics/player/head");
    EXPECT_EQ(framesOf(me->Arms), "Graphics/player/arms");
    EXPECT_EQ(me->isHidden, 0);
    EXPECT_DOUBLE_EQ(me->modulate().a, 1);
    EXPECT_EQ(me->health, 100);
    m.stepFor(1.2);  // past the respawn blink
    EXPECT_TRUE(me->Head->visible());
    EXPECT_TRUE(me->Arms->visible());
}

}  // namespace
}  // namespace game
