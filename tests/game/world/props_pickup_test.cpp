// Pickups in level 1: placed ones are taken once and keep their respawn record, spilled ones hop and fly before
// they can be taken, who may not take one, the pirate's pacing, and the host's landing record.
#include <gtest/gtest.h>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/world/item.h"
#include "props_level.h"

#include <fstream>

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Tosses one pickup into the level with the two fixed numbers 0.4 and 1, so that tests vary only
// its kind, start and angle. The flight lasts 0.4 s and covers 120 px. Angles are in degrees with
// y pointing down: 0 flies to the right, 90 flies straight down.
Item* spill(PropsLevel& L, std::string_view kind, rk::Vec2 at, double angle) {
    return L.make<Item>("Item", at, [&](Item& i) { i.setToss(kind, 0.4, 1, angle); });
}

TEST(PropsPickups, APlacedPickupIsTakenOnceAndItsRespawnRecordOutlivesIt) {
    PropsLevel L;
    ASSERT_NE(L.p, nullptr);
    Item* bricks = L.near<Item>({1450, 3150});
    ASSERT_NE(bricks, nullptr);
    EXPECT_EQ(bricks->itemType, "bricks");
    EXPECT_TRUE(bricks->name().starts_with("Item_"));
    Item* bomb = L.near<Item>({900, 1000});
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->itemType, "bricks") << "a flower bomb in a level file is a bricks pickup";

    // Taking the pickup frees it, so the pointer must not be used after that. The id can still be
    // asked about.
    const std::uint64_t id = bricks->instanceId();
    // This iterator is read again after the pickup is gone, so the test also counts on the list
    // staying as it is through the frames between.
    const auto record = std::find_if(L.level->respawnItems.begin(), L.level->respawnItems.end(),
                                     [&](const RespawnItem& r) { return r.id == id; });
    ASSERT_NE(record, L.level->respawnItems.end());
    EXPECT_EQ(record->position, (rk::Vec2{1450, 3150}));

    // Sounds are compared with a count taken just before, so that earlier ones in the level don't
    // matter.
    const int before = L.heard("get_item");
    L.p->setPosition(bricks->position());
    L.frames(3);
    EXPECT_FALSE(rk::isInstanceIdValid(id)) << "taken and freed";
    EXPECT_EQ(L.heard("get_item"), before + 1) << "taken exactly once";
    // The player still stands on the spot for another half second, time enough for a second take
    // to be heard.
    L.frames(30);
    EXPECT_EQ(L.heard("get_item"), before + 1);
    EXPECT_EQ(record->id, id) << "the record still names the gone pickup, so the respawn brings it back";
}

TEST(PropsPickups, ASpilledPickupHopsFliesAndCanOnlyBeTakenFromTheTopOfItsHop) {
    PropsLevel L;
    // A start 400 px to the side and a flight away from the player keep the item out of reach, so
    // its pointer stays good to the end of this part.
    const rk::Vec2 from = L.p->position() + rk::Vec2{400, 0};
    Item* item = spill(L, "molotov", from, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->flying());
    EXPECT_TRUE(item->touchShape()->disabled());
    // At 60 frames a second the 0.4 s toss is 24 frames, with the top of the hop at frame 12. The
    // checks fall at frame 6 (rising), frame 13 (just past the top) and frame 25 (landed).
    L.frames(6);
    EXPECT_LT(item->picture()->position().y, -35) << "rising fast at first";
    EXPECT_TRUE(item->touchShape()->disabled());
    L.frames(7);
    EXPECT_FALSE(item->touchShape()->disabled()) << "on from the top of the hop";
    L.frames(12);
    EXPECT_FALSE(item->flying());
    // The hop lives in the picture's own offset only. The item itself travels in a straight line,
    // which is why its y below is still the starting one.
    EXPECT_NEAR(item->picture()->position().y, 0, 1e-6);
    EXPECT_NEAR(item->position().x - from.x, 120, 6) << "0.4 s at 300 px/s";
    EXPECT_NEAR(item->position().y, from.y, 1e-6);

    // An item that lands where a player stands is taken there.
    Item* onPlayer = spill(L, "pizza", L.p->position() - rk::Vec2{0, 120}, 90);
    const std::uint64_t id = onPlayer->instanceId();
    // After 18 frames, 0.3 s, the item has covered about 90 of its 120 px. The ten frames that
    // follow take it past its landing at frame 24 and leave a few for the touch to be noticed.
    L.frames(18);
    EXPECT_TRUE(rk::isInstanceIdValid(id)) << "still in the air";
    L.frames(10);
    EXPECT_FALSE(rk::isInstanceIdValid(id));
}

TEST(PropsPickups, WhoCannotTakeAPickup) {
    struct Case {
        const char* what;
        const char* kind;
        int isCart, recentlyExited, isDead;
        bool taken;
    };
    // The first row is the control: the same pizza is taken when no flag is set. The last row has
    // the same isCart as the cart row, so a driver is refused by the pickup's kind and not for
    // driving alone.
    const Case cases[] = {
        {"a walker", "pizza", 0, 0, 0, true},
        {"a player who just left a vehicle", "pizza", 0, 1, 0, false},
        {"a dead player", "pizza", 0, 0, 1, false},
        {"a driver, a cart", "cartdown", 1, 0, 0, false},
        {"a driver, a bike", "cartbikeleft", 2, 0, 0, false},
        {"a driver, anything else", "molotov", 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        // A new level for each case keeps the flags and a leftover pickup of one case out of the
        // next.
        PropsLevel L;
        L.p->isCart = c.isCart;
        L.p->recentlyExited = c.recentlyExited;
        L.p->isDead = c.isDead;
        // The item appears right on the player, so the player's flags have to be set before it is
        // made.
        Item* item = L.make<Item>("Item", L.p->position(), [&](Item& i) { i.itemType = c.kind; });
        const std::uint64_t id = item->instanceId();
        L.frames(3);
        EXPECT_EQ(!rk::isInstanceIdValid(id), c.taken) << c.what;
    }
}

TEST(PropsPickups, WendalAppliesOnceAndStaysAndThePiratePacesWhileThePlayerIsNear) {
    PropsLevel L;
    Item* wendal = L.make<Item>("Item", L.p->position(), [](Item& i) { i.itemType = "wendal"; });
    const int before = L.heard("get_item");
    L.frames(3);
    // Unlike the other pickups, this one lives on after it is taken. Its switched-off touch shape
    // is what keeps it from applying again.
    ASSERT_TRUE(rk::isInstanceIdValid(wendal->instanceId()));
    EXPECT_TRUE(wendal->touchShape()->disabled());
    EXPECT_EQ(wendal->picture()->scale(), (rk::Vec2{1.5, 1.5}));
    L.frames(30);
    // Wendal spills mittens that hop off in a random direction: they lie where they landed, or landed within the
    // player's reach and were taken (a second pickup sound).
    bool mittens = false;
    for (Item* i : L.all<Item>()) mittens = mittens || (i->itemType == "mittens" && i->name().starts_with("Item_"));
    // Both outcomes are valid, and the sound count must agree with hasWendal: one sound while the
    // mittens lie untaken and the flag is false, two once they are taken and it is true.
    if (mittens) {
        EXPECT_EQ(L.heard("get_item"), before + 1);
        EXPECT_FALSE(L.p->hasWendal);
    } else {
        EXPECT_EQ(L.heard("get_item"), before + 2);
        EXPECT_TRUE(L.p->hasWendal);
    }

    const rk::Vec2 start = L.p->position() + rk::Vec2{300, 0};
    Item* pirate = L.make<Item>("Item", start, [](Item& i) { i.itemType = "pirate"; });
    // Three seconds and one frame, so that the turn has already happened. The leg covers 150 px,
    // that is 50 px/s, and the tolerance of 2 px takes in the extra frame.
    L.frames(181);
    EXPECT_NEAR(pirate->position().x, start.x - 150, 2) << "the first leg: 3 s to the left";
    EXPECT_EQ(pirate->bounceDir, 1);
    EXPECT_TRUE(pirate->picture()->flipH());
    // Two seconds at 50 px/s lead 100 px back to the right, from start - 150 to start - 50. Again
    // one more frame lets the direction flip to 0.
    L.frames(121);
    EXPECT_NEAR(pirate->position().x, start.x - 50, 2) << "then 2 s each way";
    EXPECT_EQ(pirate->bounceDir, 0);

    // Far from the player it stands still.
    L.p->setPosition(L.p->position() + rk::Vec2{0, 1000});
    const double x = pirate->position().x;
    L.seconds(1);
    // Compared exactly, since a pirate at rest must not creep even by a fraction of a pixel.
    EXPECT_EQ(pirate->position().x, x);
}

TEST(PropsPickups, OnTheHostALandingPickupWritesItsLateJoinRecord) {
    PropsLevel L(1);
    Item* item = spill(L, "molotov", L.p->position() + rk::Vec2{400, 0}, 90);
    // A reference to the live list, so the size before the landing has to be copied out.
    const auto& records = LoaderRecords::of(*L.level).lateJoin[static_cast<std::size_t>(LateJoinList::totalItems)];
    const std::size_t before = records.size();
    // Half a second outlasts the 0.4 s flight, and the record is expected only from the landing.
    L.frames(30);
    ASSERT_EQ(records.size(), before + 1);
    const auto& r = records.back();
    EXPECT_EQ(r["j"], "2");
    EXPECT_EQ(r["i"], item->instanceId());
    EXPECT_EQ(r["t"], "molotov");
    // The record holds whole pixels: the cast drops the fraction of the resting place, not of the
    // starting point.
    EXPECT_EQ(r["y"], static_cast<std::int64_t>(item->position().y));
}

TEST(PropsPickups, AStageFilesPickupIsAnnouncedAtRest) {
    PropsLevel L(1);
    // The process id in the name keeps test runs at the same time from sharing a directory.
    const fs::path dir = fs::temp_directory_path() / ("rk_props_items_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream f(dir / "level1items.xml");
        f << "<level>\n  <object type=\"ITEM\" id=\"90002\" x=\"1500\" y=\"3300\" itemtype=\"BIKEup\"/>\n</level>\n";
    }
    L.level->setLevelLoader(std::make_unique<MainGameLoader>(dir));
    L.level->loadXML("level1items.xml", true);
    // Removed before any frame runs, so the loader must have finished with the file when loadXML
    // returns.
    fs::remove_all(dir);
    L.frames(1);
    Item* bike = L.near<Item>({1500, 3300});
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->itemType, "cartbikeup");
    EXPECT_FALSE(bike->flying());
    EXPECT_EQ(bike->position(), (rk::Vec2{1500, 3300}));
    const auto created = L.events("ci");
    // Exactly one announcement, so a client makes one copy and not two.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]["t"], "cartbikeup");
    EXPECT_FALSE(created[0].contains("d")) << "a resting pickup's copies must not fly";
}

TEST(PropsPickups, KindAliases) {
    // Swapped words are put in order, and a bare "cartbike" gets a default direction. Names
    // already in their final form pass through unchanged, so applying the alias twice does no
    // harm.
    EXPECT_EQ(pickupAlias("bikecartleft"), "cartbikeleft");
    EXPECT_EQ(pickupAlias("cartbike"), "cartbikedownright");
    EXPECT_EQ(pickupAlias("cartbikeup"), "cartbikeup");
    EXPECT_EQ(pickupAlias("pizza"), "pizza");
}

}  // namespace
}  // namespace game::testing
