// Graffiti spots, hostile flags and banner drops in level 1: a spot is tagged at its tenth spray and credited
// by sprayer, a flag burns once or is pulled down by a player walking into it, and a banner drop unfurls for a
// living player who carries a banner.
#include <gtest/gtest.h>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/world/blast.h"
#include "game/world/graffiti.h"
#include "game/world/hostile_flag.h"
#include "props_level.h"

namespace game::testing {
namespace {

TEST(PropsGraffiti, ALevelSpotIsTaggedOnceAtItsTenthSpray) {
    PropsLevel L;
    // The lookup takes the closest Tag directly under the portal, so the coordinates need only be
    // nearer to this spot than to another one.
    Tag* spot = L.near<Tag>({2200, 2380});
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->tagType, "ACAB");
    EXPECT_TRUE(spot->whichTag.starts_with("ACAB"));
    // Only the shape that fits the tag is switched on: "ACAB" uses W and leaves WL off, while a
    // spot of type "L", made in the next test, has WL on.
    EXPECT_FALSE(spot->findChildAs<rk::CollisionShape2D>("W")->disabled());
    EXPECT_TRUE(spot->findChildAs<rk::CollisionShape2D>("WL")->disabled());
    L.p->setPosition(spot->position() + rk::Vec2{0, 200});
    // The shell keeps every sound since the level was built, so the test compares against this
    // starting count instead of expecting exactly one.
    const int sounds = L.heard("get_item");
    // Nine sprays leave the spot one short. Credit comes with completion and not per spray, so the
    // counter must still read 0 here.
    for (int i = 0; i < 9; ++i) spot->gotHit(1);
    EXPECT_FALSE(spot->tagged());
    EXPECT_EQ(L.p->statsGraffiti, 0);
    spot->gotHit(1);
    EXPECT_TRUE(spot->tagged());
    EXPECT_EQ(L.p->statsGraffiti, 1);
    EXPECT_EQ(L.heard("get_item"), sounds + 1);
    // Sprays eleven to fifteen hit a finished spot. They must neither raise the counter nor play
    // the sound again.
    for (int i = 0; i < 5; ++i) spot->gotHit(1);
    EXPECT_EQ(L.p->statsGraffiti, 1);
    EXPECT_EQ(L.heard("get_item"), sounds + 1);
}

TEST(PropsGraffiti, TwoPlayersAreCreditedBySprayerAndARemoteSprayCreditsNobodyHere) {
    // The attacker code decides the credit: 1 goes to the first player, 2 to the second, and
    // kShowOnly to neither, though the spot ends up tagged in all three cases.
    for (const AttackerCode code : {AttackerCode{1}, AttackerCode{2}, attacker::kShowOnly}) {
        PropsLevel L(0, 0, 1);
        ASSERT_NE(L.level->player2(), nullptr);
        // The set-up function runs before the node joins the tree, so the type is already in place
        // when the spot gets ready and chooses its shape.
        Tag* spot = L.make<Tag>("Tag", L.p->position() + rk::Vec2{300, 0}, [](Tag& t) { t.tagType = "L"; });
        EXPECT_FALSE(spot->findChildAs<rk::CollisionShape2D>("WL")->disabled());
        for (int i = 0; i < 10; ++i) spot->gotHit(code);
        EXPECT_TRUE(spot->tagged());
        EXPECT_EQ(L.level->player1()->statsGraffiti, code == 1 ? 1 : 0) << code;
        EXPECT_EQ(L.level->player2()->statsGraffiti, code == 2 ? 1 : 0) << code;
    }
}

TEST(PropsGraffiti, TheHostTellsTheClientsAndAClientAsks) {
    PropsLevel host(1);
    Tag* spot = host.near<Tag>({4300, 2380});
    for (int i = 0; i < 10; ++i) spot->gotHit(1);
    // Ten sprays produce one "ta" event and one credit entry, because both belong to the
    // completion and not to the single spray.
    ASSERT_EQ(host.events("ta").size(), 1u);
    EXPECT_EQ(host.net.credits, (std::vector<std::string>{"1 statsGraffiti"}));

    PropsLevel client(2);
    // The number after the underscore is what identifies the spot on the network: "Tag_55" turns
    // up as i = 55 in the request below.
    Tag* copy = client.make<Tag>("Tag", client.p->position() + rk::Vec2{300, 0}, [](Tag& t) { t.setName("Tag_55"); });
    for (int i = 0; i < 10; ++i) copy->gotHit(1);
    ASSERT_EQ(client.net.requests.size(), 1u);
    EXPECT_EQ(client.net.requests[0], (nlohmann::ordered_json{{"ac", "t_a"}, {"i", 55}}));

    // The host's word completes a copy still below ten, once.
    Tag* other = client.make<Tag>("Tag", client.p->position() + rk::Vec2{-300, 0}, [](Tag&) {});
    // This copy was never sprayed, so complete() has to bring the total from 0 up to kSprays
    // itself as well as mark the spot tagged.
    other->complete();
    EXPECT_TRUE(other->tagged());
    EXPECT_EQ(other->totalSpray, Tag::kSprays);
}

TEST(PropsFlags, ALevelFlagBurnsOnceAndIsGoneTwoAndAHalfSecondsLater) {
    PropsLevel L;
    Flag* flag = L.near<Flag>({6000, 1650});
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->flagType, "gadsden");
    EXPECT_EQ(flag->image()->scale(), (rk::Vec2{1.5, 1.5}));
    // The second blast goes off while the flag is still burning from the first, which is how a
    // double credit would show.
    for (int i = 0; i < 2; ++i) {
        L.make<ExplosionBig>("ExplosionBig", flag->position(), [](ExplosionBig&) {});
        L.frames(2);
    }
    EXPECT_EQ(L.p->statsFlagsRecovered, 1) << "two blasts credit once";
    EXPECT_TRUE(flag->burning());
    EXPECT_TRUE(flag->fire()->visible());
    // From here the frames add up to the lifetime: 4 for the blasts, 90 here and 54 for the 0.9 s
    // make 148, just under the 150 frames of 2.5 s. The last 0.1 s adds 6 and passes it.
    L.seconds(1.5);
    EXPECT_FALSE(flag->image()->visible()) << "blinking";
    // The id is read while the flag exists. Afterwards the pointer may dangle, so only the id can
    // be asked whether the flag is gone.
    const std::uint64_t id = flag->instanceId();
    L.seconds(0.9);
    ASSERT_TRUE(rk::isInstanceIdValid(id));
    L.seconds(0.1);
    EXPECT_FALSE(rk::isInstanceIdValid(id));
}

TEST(PropsFlags, OnlineOnlyTheBurnersMachineCreditsAFlag) {
    // The host's own blast: its player and its record, once.
    PropsLevel host(1);
    Flag* flag = host.near<Flag>({6000, 1650});
    ASSERT_NE(flag, nullptr);
    // The thrower is set before the blast enters the tree, so the blast already carries it when it
    // first meets the flag.
    host.make<ExplosionBig>("ExplosionBig", flag->position(), [](ExplosionBig& b) { b.whoThrew = attacker::kHostPlayer; });
    host.frames(2);
    EXPECT_EQ(host.p->statsFlagsRecovered, 1);
    EXPECT_EQ(host.net.credits, (std::vector<std::string>{"1 statsFlagsRecovered"}));
    // A client's burn that the host carries out on its word credits neither the host's player nor its record.
    PropsLevel host2(1);
    Flag* asked = host2.near<Flag>({6000, 1650});
    ASSERT_NE(asked, nullptr);
    // Calling startFire directly, with no blast, burns the flag without credit. Credit therefore
    // has to come from the hit that starts the fire, and must not move into startFire.
    asked->startFire();
    EXPECT_TRUE(asked->burning());
    EXPECT_EQ(host2.p->statsFlagsRecovered, 0);
    EXPECT_TRUE(host2.net.credits.empty());

    // On a client another player's burn, told by the host, credits nobody here.
    PropsLevel client(2);
    Flag* copy = client.make<Flag>("Flag", client.p->position() + rk::Vec2{300, 0}, [](Flag& f) {
        f.flagType = "gadsden";
        f.setName("Flag_812");
    });
    ASSERT_NE(copy, nullptr);
    copy->startFire();
    EXPECT_TRUE(copy->burning());
    EXPECT_EQ(client.p->statsFlagsRecovered, 0);
}

TEST(PropsFlags, APlayerPullsDownAFlagByWalkingIntoItButNotAPalestineFlag) {
    for (const char* kind : {"gadsden", "palestine"}) {
        PropsLevel L;
        // The flag hangs 40 px below the player, and holding Down for 30 frames, half a second,
        // walks the player into it.
        Flag* flag = L.make<Flag>("Flag", L.p->position() + rk::Vec2{0, 40}, [&](Flag& f) {
            f.flagType = kind;
            f.setName("Flag_test");
        });
        const std::uint64_t id = flag->instanceId();
        L.pad.hold(Act::Down);
        L.frames(30);
        const bool pulled = std::string_view(kind) == "gadsden";
        // A pulled flag is freed, so a dead id means it was pulled down. The palestine flag must
        // survive the same walk and credit nothing.
        EXPECT_EQ(!rk::isInstanceIdValid(id), pulled) << kind;
        EXPECT_EQ(L.p->statsFlagsRecovered, pulled ? 1 : 0) << kind;
    }
    PropsLevel L;
    // The flag is placed right on the player, so the disabled shape is what keeps it from being
    // pulled down.
    Flag* friendly = L.make<Flag>("Flag", L.p->position(), [](Flag& f) { f.flagType = "redandblack"; });
    EXPECT_TRUE(friendly->col()->disabled()) << "a friendly flag cannot be touched";
}

// Type and unfurled state are set before the drop enters the tree, since it settles its alias,
// offset and animation from them. The name ends in the instance id, the same number that the
// host's "bf" event carries.
BannerDrop* drop(PropsLevel& L, std::string_view kind, rk::Vec2 at, int unfurled = 0) {
    return L.make<BannerDrop>("BannerDrop", at, [&](BannerDrop& b) {
        b.itemType = std::string(kind);
        b.startUnfurled = unfurled;
        b.setName("Item_" + std::to_string(b.instanceId()));
    });
}

TEST(PropsBanners, ADropUnfurlsForALivingPlayerWithABannerAndThenWaves) {
    PropsLevel L;
    const rk::Vec2 at = L.p->position() + rk::Vec2{300, 0};
    BannerDrop* d = drop(L, "copcity", at);
    // The alias replaces the given type on the drop itself, so the animation names checked below
    // are built from "nocopcity".
    EXPECT_EQ(d->itemType, "nocopcity");
    EXPECT_EQ(d->banner()->position().y, 31);
    EXPECT_TRUE(d->indicator()->visible());
    EXPECT_FALSE(d->banner()->visible());

    // Without a banner, and dead with one, the drop stays furled.
    L.p->ammoBanners = 0;
    L.p->setPosition(at);
    L.frames(3);
    EXPECT_FALSE(d->unfurled());
    // The player is moved 300 px off between attempts, so that each one starts with a new arrival
    // at the drop.
    L.p->setPosition(at + rk::Vec2{0, 300});
    L.frames(3);
    L.p->ammoBanners = 2;
    L.p->isDead = 1;
    L.p->setPosition(at);
    L.frames(3);
    EXPECT_FALSE(d->unfurled());
    // No frame runs between the revival and the move away. Otherwise the drop could meet a living
    // player with banners before the attempt that is meant to succeed.
    L.p->isDead = 0;
    L.p->setPosition(at + rk::Vec2{0, 300});
    L.frames(3);

    L.p->setPosition(at);
    L.frames(3);
    EXPECT_TRUE(d->unfurled());
    EXPECT_FALSE(d->indicator()->visible());
    EXPECT_EQ(L.p->ammoBanners, 1);
    EXPECT_EQ(L.p->statsActions, 1);
    EXPECT_EQ(L.heard("partybox"), 1);
    // With its touch shape off, the drop cannot be set off again and cost the player the remaining
    // banner.
    EXPECT_TRUE(d->touchShape()->disabled());
    EXPECT_EQ(d->banner()->animation(), "unfurl-nocopcity");
    L.seconds(1);
    EXPECT_EQ(d->banner()->animation(), "wave-nocopcity");
}

TEST(PropsBanners, ADropThatStartsUnfurledWavesAndCannotBeTouchedAndTheHostRecordsAnUnfurl) {
    PropsLevel L(1);
    // This drop lies on the player and no frame has run yet, so waving comes from startUnfurled
    // alone and not from a touch.
    BannerDrop* waving = drop(L, "blm", L.p->position(), 1);
    EXPECT_EQ(waving->banner()->animation(), "wave-blm");
    EXPECT_TRUE(waving->touchShape()->disabled());
    EXPECT_FALSE(waving->indicator()->visible());

    L.p->ammoBanners = 1;
    const rk::Vec2 at = L.p->position() + rk::Vec2{300, 0};
    BannerDrop* d = drop(L, "scotus", at);
    EXPECT_EQ(d->banner()->position().y, 50);
    L.p->setPosition(at);
    L.frames(3);
    // Exactly one event is expected although two drops exist: the one that started unfurled has
    // nothing to report.
    ASSERT_EQ(L.events("bf").size(), 1u);
    EXPECT_EQ(L.events("bf")[0]["i"], d->instanceId());
}

TEST(PropsBanners, AliasesAndOffsets) {
    EXPECT_EQ(bannerAlias("paleestine"), "palestine");
    EXPECT_EQ(bannerAlias("defendabortions"), "abortion");
    // Several names can lead to one banner: "f12" and "ungovernable" both become "ftp".
    EXPECT_EQ(bannerAlias("f12"), "ftp");
    EXPECT_EQ(bannerAlias("ungovernable"), "ftp");
    // Offsets are looked up by the name that aliasing yields, and 0 is a valid answer, as for
    // "palestine".
    EXPECT_EQ(bannerDrop("abortion"), 55);
    EXPECT_EQ(bannerDrop("rackavale"), 30);
    EXPECT_EQ(bannerDrop("ftp"), 20);
    EXPECT_EQ(bannerDrop("palestine"), 0);
}

}  // namespace
}  // namespace game::testing
