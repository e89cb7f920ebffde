// Level 13's banner drop played over ENet: a client takes the banner the level file lays, carries it to the
// forest camp's drop and the host unfurls it on every machine; a late joiner sees it waving.
#include <gtest/gtest.h>

#include <string>

#include "../net/net_fixture.h"
#include "engine/core/node_ref.h"
#include "engine/render/animated_sprite.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// Searches the direct children of the machine's portal, in child order, and skips nodes already
// queued for deletion, so a caller is not handed one about to go. A missing portal gives null, the
// same answer as no match. The pointer is borrowed: the portal still owns the node.
template <class T, class Pick>
T* firstOn(Machine& m, Pick pick) {
    rk::Node2D* port = m.portal();
    for (std::size_t i = 0; port && i < port->childCount(); ++i) {
        if (auto* n = dynamic_cast<T*>(port->child(i)); n && !n->isQueuedForDeletion() && pick(*n)) return n;
    }
    return nullptr;
}

TEST(BannerDropOnline, AClientCarriesLevelThirteensBannerToTheCampAndEveryMachineSeesItUnfurl) {
    Match m(13, 0);
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    Player* me = j.client.player();
    ASSERT_TRUE(me);
    const auto any = [](auto&) { return true; };
    BannerDrop* onHost = firstOn<BannerDrop>(*m.host, any);
    ASSERT_TRUE(onHost) << "level13.xml places the drop";
    const std::string name = onHost->name();
    rk::NodeRef<BannerDrop> onClient(dynamic_cast<BannerDrop*>(j.client.onPortal(name)));
    ASSERT_TRUE(onClient) << "the join snapshot builds it under the host's id";
    EXPECT_EQ(onClient->itemType, "nocopcity");
    EXPECT_FALSE(onClient->unfurled());
    Item* banner = firstOn<Item>(j.client, [](Item& i) { return i.itemType == "bannerdrop"; });
    ASSERT_TRUE(banner);
    // Both positions are copied now, because the banner is taken during the walk and its pointer
    // is not used again.
    const rk::Vec2 bannerAt = banner->position(), dropAt = onHost->position();

    // Puts the client's player on a spot, waits for `done` up to the limit, then moves it 400 down
    // so that the next visit starts as a fresh contact. The result is taken before stepping away.
    const auto standOn = [&](rk::Vec2 at, const std::function<bool()>& done) {
        me->setPosition(at);
        const bool held = m.stepUntil(done, 3);
        me->setPosition(at + rk::Vec2{0, 400});
        m.stepFor(0.2);
        return held;
    };
    // This has to run before the banner is picked up: with `ammoBanners` at 0 the drop must stay
    // furled for the whole wait.
    EXPECT_FALSE(standOn(dropAt, [&] { return onHost->unfurled(); })) << "no banner carried";
    ASSERT_TRUE(standOn(bannerAt, [&] { return me->ammoBanners == 1; })) << "the host books the banner";
    EXPECT_EQ(rk::getInt(j.record, "ammoBanners"), 1);
    // The wait is on the client's copy; the host's drop, the player's counter and the host's
    // record are then read without further waiting.
    ASSERT_TRUE(standOn(dropAt, [&] { return onClient && onClient->unfurled(); }));
    EXPECT_TRUE(onHost->unfurled());
    EXPECT_EQ(me->ammoBanners, 0);
    EXPECT_EQ(rk::getInt(j.record, "ammoBanners"), 0);

    // This machine joins after the unfurling, so the state it shows must come with its join and
    // not from having watched the event.
    Machine& late = m.join();
    auto* seen = dynamic_cast<BannerDrop*>(late.onPortal(name));
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->unfurled());
    EXPECT_EQ(seen->banner()->animation(), "wave-nocopcity");
}

}  // namespace
}  // namespace game
