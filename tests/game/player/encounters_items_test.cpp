// Pickups: every kind's effect and message, the first-time markers and the loot remark, the host's and the
// client's side of a pickup, the client's own table, spilled items and one item touched by two players at once.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/player/item_pickup.h"
#include "game/player/party_box.h"
#include "encounter_fixture.h"

namespace game {
namespace {

// Player 1 with pickups at hand.
struct Pickups : testing::EncounterFixture {
    // Adds just player 1, because the two-player argument keeps its default of 0. A test that
    // needs player 2 has to add it itself.
    explicit Pickups(int role = kOffline, int whatLevel = 1) : EncounterFixture(role, whatLevel) {}
    // A pickup of `kind` lying out of the player's reach.
    StandInPickup* item(std::string_view kind) {
        auto owned = std::make_unique<StandInPickup>();
        owned->propFields().itemType = std::string(kind);
        // This spot does two jobs: it keeps the player from touching the item by accident, and it
        // marks the item as laid out by the test, which is how spilled() tells it from the others.
        owned->setPosition({900, 900});
        StandInPickup* it = portal->addChild(std::move(owned));
        // The name carries the item's number after "Item_". A client has nothing but this name to
        // tell the host which item it means, so a pickup without it can't be asked for.
        it->setName("Item_" + std::to_string(it->instanceId()));
        return it;
    }
    // Calls the pickup code directly, without a contact or a frame in between, so the effects can
    // be read straight afterwards.
    void take(std::string_view kind) { pickUpItem(*p1, *item(kind)); }
    std::vector<std::string> spilled() const {
        std::vector<std::string> kinds;
        for (std::size_t i = 0; i < portal->childCount(); ++i) {
            // Whatever pickup doesn't lie exactly at (900, 900) counts as spilled. The kinds come
            // back in the order of the portal's children, and the tests compare that order.
            if (auto* s = dynamic_cast<StandInPickup*>(portal->child(i)); s && s->position() != rk::Vec2{900, 900}) {
                kinds.push_back(s->propFields().itemType);
            }
        }
        return kinds;
    }
};

TEST(ItemPickup, EveryKindByItsEffectAndMessage) {
    using Read = std::function<double(const Player&)>;
    // One row is a pickup taken by a fresh player with health 10. Where two fields matter, the
    // reader folds them into one number.
    struct Case {
        const char* kind;
        Read read;
        double expected;
        const char* message;  // after "You found "; null for none
    };
    const Read health = [](const Player& p) { return p.health; };
    // For food the expected health is the starting 10 plus the gain: a burger gives 10 + 50 = 60
    // and cheetos 10 + 15 = 25. The folded rows read from the left: 415 is vehicle 4 with weapon
    // 15, and 516 is vehicle 5 with weapon 16. The last row is an unknown kind, which must leave
    // the health at 10 and print nothing.
    const Case cases[] = {
        {"bannerdrop", [](const Player& p) { return p.ammoBanners; }, 1, "Banner"},
        {"antifadote", health, 10, "the\nAntifadote!"},
        {"legionshield", [](const Player& p) { return p.ammoAntifaShields; }, 3, "a Legion Shield"},
        {"copshield", [](const Player& p) { return p.ammoAntifaShields; }, 2, "a\nRiot Cop Shield"},
        {"antifashield", [](const Player& p) { return p.ammoAntifaShields; }, 1, "an\nAntifa Shield"},
        {"tea", [](const Player& p) { return p.teaMode; }, 1, "some\nTwisted Tea!"},
        {"map", [](const Player& p) { return p.hasMap + p.matrix[3][7]; }, 2, "\nthe Map"},
        {"gasmask", [](const Player& p) { return p.haveGasmask; }, 1, "a\nGas Mask"},
        {"disk", [](const Player& p) { return p.hasDisk; }, 1, "the\nPirate's Disk"},
        {"mittens", [](const Player& p) { return p.ammoBricks + p.hasWendal; }, 1e9, "\nWendal's Mittens"},
        {"coffee", [](const Player& p) { return p.speedFactor; }, 1.5, "\nsome Coffee"},
        {"flatscreen", [](const Player& p) { return p.haveFlatscreens; }, 1, "a\nFlatscreen TV"},
        {"diapers", [](const Player& p) { return p.haveDiapers; }, 1, "some\nDiapers"},
        {"jewels", [](const Player& p) { return p.haveJewels; }, 1, "some\nJewels"},
        {"shoes", [](const Player& p) { return p.haveShoes; }, 1, "some\nFly Sneakers"},
        {"smartphone", [](const Player& p) { return p.haveSmartphones; }, 1, "a\nSmartphone"},
        {"hoverboard", [](const Player& p) { return p.haveHoverboards; }, 1, "a\nHoverboard"},
        {"cash", [](const Player& p) { return p.haveCash; }, 1, "\nsome Cash"},
        {"anon", [](const Player& p) { return p.isHidden; }, 1, "a\nMask"},
        {"vostrelcoin", [](const Player& p) { return p.statsCash; }, 1, "\nVostrelCoin"},
        {"burger", health, 60, "\nVeggie Burger"},
        {"cheetos", health, 25, "\nsome Cheetos"},
        {"fruit", health, 45, "a\nFruit Bowl"},
        {"cbdsoda", health, 45, "\nsome CBD Soda"},
        {"burrito", health, 85, "a\nVeggie Wrap"},
        {"pizza", health, 60, "\na Pizza"},
        {"bricks", [](const Player& p) { return p.ammoBricks; }, 10, "\nsome Bricks"},
        {"mace", [](const Player& p) { return p.ammoMace; }, 40, "\nBear Mace"},
        {"molotov", [](const Player& p) { return p.ammoMolotov; }, 2, "some\nMolotov Cocktails"},
        {"flowerbomb", [](const Player& p) { return p.ammoFlowers; }, 3, "some\nFlower bombs!"},
        {"spraypaint", [](const Player& p) { return p.ammoSpraypaint; }, 100, "a can\nof Spraypaint"},
        {"megaphone", [](const Player& p) { return p.ammoMegaphones; }, 1, "a\nMegaphone"},
        {"soup", [](const Player& p) { return p.ammoSoups + p.firstSoup; }, 2, "Soup\nfor my Family"},
        {"triplecrossbow", [](const Player& p) { return p.ammoCrossbow; }, 1, "the\nTriple Crossbow"},
        {"tank", [](const Player& p) { return p.isCart * 100 + p.weaponEquipped; }, 415, "Tank"},
        {"riottruck", [](const Player& p) { return p.isCart * 100 + p.weaponEquipped; }, 516, "Riot Truck"},
        {"cartdownright", [](const Player& p) { return p.isCart + p.speedFactor; }, 2.35, "a\nGolf Cart!"},
        {"cartbikeleft", [](const Player& p) { return p.isCart + p.speedFactor; }, 3.25, "a bike!"},
        {"cartairup", [](const Player& p) { return p.isCart + p.speedFactor; }, 4.35, nullptr},
        {"cybersuckdown", [](const Player& p) { return p.isCart * 10000 + p.health; }, 101500, "a\nCybersuck!"},
        {"partybox", [](const Player&) { return 0; }, 0, "\nthe Party Box!"},
        {"nosuchthing", health, 10, nullptr},
    };
    for (const Case& c : cases) {
        // A new fixture for each row keeps counters, messages and sounds of one kind from leaking
        // into the next.
        Pickups f;
        f.p1->health = 10;
        f.take(c.kind);
        // The folded number would be 999999999 + 1 = 1e9, so the two fields are checked one by one
        // to show which of them is wrong.
        if (std::string_view(c.kind) == "mittens") {
            EXPECT_EQ(f.p1->ammoBricks, 999999999);
            EXPECT_TRUE(f.p1->hasWendal);
        } else {
            EXPECT_DOUBLE_EQ(c.read(*f.p1), c.expected) << c.kind;
        }
        const std::string found = c.message ? "feed text You found " + std::string(c.message) : "";
        EXPECT_EQ(f.level.count(found), c.message ? 1 : 0) << c.kind;
        // The count above looks for the exact text. This one looks at the beginning alone, so it
        // also catches a second message with different wording.
        int messages = 0;
        for (const std::string& call : f.level.calls) messages += call.rfind("feed text You found", 0) == 0;
        EXPECT_EQ(messages, c.message ? 1 : 0) << c.kind;
        EXPECT_EQ(itemDisplayName(c.kind), c.message ? c.message : "") << c.kind;
        const char* sound = std::string_view(c.kind) == "tea" ? "nyan" : std::string_view(c.kind) == "partybox" ? "partybox" : "get_item";
        ASSERT_FALSE(f.shell.sounds.empty()) << c.kind;
        // The first sound is the one compared, since an effect may play further sounds of its own.
        // An unknown kind still plays the ordinary pickup sound.
        EXPECT_EQ(f.shell.sounds.front(), sound) << c.kind;
    }
}

TEST(ItemPickup, FirstTimeMarkersOpenTheItemPauseOnceAndTheLootRemarkComesOnce) {
    Pickups f;
    // The markers are one string that is searched for a kind's name. "tank" is found inside
    // "tankactive", so the tank counts as met although it was never picked up.
    f.shell.markers = "intro, tankactive";
    f.take("molotov");
    f.take("molotov");
    f.take("mace");
    // Two molotovs open one pause, because the first adds its marker to the string.
    EXPECT_EQ(f.level.count("itemPause molotov"), 1);
    EXPECT_EQ(f.level.count("itemPause mace"), 1);
    // A kind inside an earlier marker counts as met.
    f.take("tank");
    EXPECT_EQ(f.shell.markers.find(", tank,"), std::string::npos);
    // The check above finds a new "tank" marker in the middle of the string, and this one finds it
    // at the end too: the last ", tank" must still be the start of ", tankactive".
    EXPECT_EQ(f.shell.markers.rfind(", tank"), f.shell.markers.find(", tankactive"));

    const std::string remark = "chatBox They have stolen more from us\nthen we could ever loot";
    f.take("diapers");
    EXPECT_EQ(f.story.count(remark), 0) << "diapers never bring the remark";
    f.take("jewels");
    f.take("cash");
    // Jewels and cash both count as loot, yet together they bring the remark once. The
    // "looteditems" marker is what remembers it.
    EXPECT_EQ(f.story.count(remark), 1);
    EXPECT_NE(f.shell.markers.find("looteditems"), std::string::npos);
}

TEST(ItemPickup, CountersThatBuildOnEachOther) {
    Pickups f;
    f.take("mittens");
    f.take("bricks");
    // Mittens set the count and bricks add to it, giving 1000000009, which still fits in a 32-bit
    // int.
    EXPECT_EQ(f.p1->ammoBricks, 999999999 + 10);
    f.take("legionshield");
    f.take("antifashield");
    // Shields replace the count where bricks add to it: a Legion Shield's 3 followed by an Antifa
    // Shield's 1 leaves 1, not 4.
    EXPECT_EQ(f.p1->ammoAntifaShields, 1) << "the last shield picked decides";
    f.take("soup");
    f.take("soup");
    EXPECT_EQ(f.level.count("feed video soup"), 1) << "the soup video only with the first soup";
}

TEST(ItemPickup, CoffeeInATankReturnsToTheTanksPace) {
    Pickups f;
    f.take("tank");
    f.take("coffee");
    EXPECT_DOUBLE_EQ(f.p1->speedFactor, 1.5);
    // Coffee lasts 15 s, and the two extra frames step past its end. The speed must then go to the
    // tank's 0.65 and not to the 1 of a player on foot.
    f.frames(15 * 60 + 2);
    EXPECT_DOUBLE_EQ(f.p1->speedFactor, 0.65);
}

TEST(ItemPickup, TheVostrelCoinRemarksOnTheHoardOnceTheBossIsPlaced) {
    Pickups f;
    // The story step at 1 lets a coin bring the remark, which moves the step to 2. The second coin
    // finds 2 and stays silent, though it is still counted.
    f.p1->storyCompleted[21].setValue(1);
    f.take("vostrelcoin");
    f.take("vostrelcoin");
    EXPECT_EQ(f.p1->statsCash, 2);
    EXPECT_EQ(f.p1->storyCompleted[21].value, 2);
    int remarks = 0;
    for (const std::string& c : f.story.calls) remarks += c.find("worthless vostrelcoin") != std::string::npos;
    EXPECT_EQ(remarks, 1);
}

TEST(ItemPickup, PirateAndWendalSpillTheirItemsAndSpeak) {
    Pickups f(kOffline, 15);
    f.take("pirate");
    f.take("wendal");
    // The move has to come before the frame, or the player could touch the spilled items during it
    // and they would be missing from the list.
    f.p1->setPosition({-3000, -3000});  // away from what it spilled
    f.frames(1);
    const std::vector<std::string> kinds = f.spilled();
    EXPECT_EQ(kinds, (std::vector<std::string>{"disk", "flowerbomb", "mittens"}));
    EXPECT_EQ(f.level.count("feed quote pirate//" + std::string(pirateQuote(15))), 1);
    EXPECT_EQ(pirateQuote(5), "Arr! Need more words!~");
    EXPECT_EQ(f.story.count("chatBox These gloves should help you\nalong your way!\nInfinite bricks!"), 1);
    for (std::size_t i = 0; i < f.portal->childCount(); ++i) {
        if (auto* s = dynamic_cast<StandInPickup*>(f.portal->child(i)); s && s->propFields().itemType == "disk") {
            // Spilled items need the same "Item_" name with their own number as others, since a
            // client's request is built from it.
            EXPECT_EQ(s->name(), "Item_" + std::to_string(s->instanceId()));
        }
    }
}

TEST(ItemPickup, TheHostTellsTheClientsAndDropsItsRecord) {
    Pickups f(kHost);
    StandInPickup* it = f.item("bricks");
    // The number is read before the pickup, because the item may not be used once it has been
    // taken.
    const std::uint64_t id = it->instanceId();
    pickUpItem(*f.p1, *it);
    ASSERT_EQ(f.net.batch.size(), 1u);
    EXPECT_EQ(f.net.batch[0].dump(), R"({"a":"pi","i":)" + std::to_string(id) + R"(,"t":"bricks","w":1})");
    EXPECT_EQ(f.net.removedItems, (std::vector<std::uint64_t>{id}));
    EXPECT_EQ(f.p1->ammoBricks, 10);
}

TEST(ClientPickup, TheClientAsksAndWaitsForTheVerdict) {
    Pickups f(kClient);
    StandInPickup* it = f.item("flowerbomb");
    // 4294967301 is 2^32 + 5, too large for 32 bits, so a number cut short on its way from the
    // name to the request would show up here.
    it->setName("Item_4294967301");
    pickUpItem(*f.p1, *it);
    EXPECT_EQ(f.shell.sounds, (std::vector<std::string>{"get_item"})) << "the sound plays at once";
    ASSERT_EQ(f.net.requests.size(), 1u);
    EXPECT_EQ(f.net.requests[0].dump(), R"({"ac":"p_i","i":4294967301})");
    // After the request the name no longer begins with "Item_", so it can't yield a number for
    // another request.
    EXPECT_EQ(it->name(), "tilemap5");
    // The flower bombs aren't counted yet: the effect waits for the host's answer, which
    // client_pickup_item applies.
    EXPECT_EQ(f.p1->ammoFlowers, 0);
    EXPECT_TRUE(f.level.calls.empty() || f.level.count("feed text You found some\nFlower bombs!") == 0);

    // A pickup without a number asks nothing.
    StandInPickup* odd = f.item("bricks");
    odd->setName("Item_x");
    pickUpItem(*f.p1, *odd);
    // "Item_x" has the right beginning but no digits after it, so the count of requests stays at
    // the one from above.
    EXPECT_EQ(f.net.requests.size(), 1u);
}

TEST(ClientPickup, TheClientsOwnTableWhereItDiffers) {
    {
        // Level 8 lies beyond the client's pirate quotes. Of the kinds taken here, flower bombs
        // give nothing, the coin goes to haveCash and not to statsCash, and coffee gives 1.35
        // where the other table gives 1.5. Bricks give 10 in both.
        Pickups f(kClient, 8);
        client_pickup_item(*f.p1, "flowerbomb");
        client_pickup_item(*f.p1, "antifadote");
        client_pickup_item(*f.p1, "vostrelcoin");
        client_pickup_item(*f.p1, "coffee");
        client_pickup_item(*f.p1, "pirate");
        client_pickup_item(*f.p1, "partybox");
        client_pickup_item(*f.p1, "bricks");
        EXPECT_EQ(f.p1->ammoFlowers, 0);
        EXPECT_EQ(f.p1->haveCash, 1);
        EXPECT_EQ(f.p1->statsCash, 0);
        EXPECT_DOUBLE_EQ(f.p1->speedFactor, 1.35);
        EXPECT_EQ(f.p1->ammoBricks, 10);
        EXPECT_EQ(f.level.count("feed quote pirate//"), 1) << "no words for a client beyond level 4";
        // The client already played the sound when it asked, so applying the answer must not play
        // it again.
        EXPECT_TRUE(f.shell.sounds.empty());
        for (const std::string& c : f.level.calls) EXPECT_EQ(c.find("You found"), std::string::npos) << c;
        f.p1->setPosition({-3000, -3000});
        f.frames(1);
        EXPECT_EQ(f.spilled(), (std::vector<std::string>{"disk"})) << "the party box spills on the host only";
    }
    {
        Pickups f(kClient, 2);
        client_pickup_item(*f.p1, "pirate");
        EXPECT_EQ(f.level.count("feed quote pirate//" + std::string(pirateQuote(2))), 1);
        client_pickup_item(*f.p1, "wendal");
        // The client's line has a space before "along" where the host's has a line break, so the
        // two texts can't share one constant.
        EXPECT_EQ(f.story.count("chatBox These gloves should help you along your way!\nInfinite bricks!"), 1);
    }
    {
        Pickups f(kClient);
        client_pickup_item(*f.p1, "riottruck", "3");
        EXPECT_EQ(f.p1->isCart, kRiotTruck);
        // The third argument is the facing the host sent along, and the truck must come up in
        // exactly that one.
        EXPECT_EQ(f.p1->RiotTruckShield->animation(), "3");
    }
    {
        Pickups f(kClient);
        f.p1->weaponEquipped = kWeaponMaskGun;
        client_pickup_item(*f.p1, "cybersuckleft");
        EXPECT_EQ(f.p1->isCart, kCybersuck);
        EXPECT_EQ(f.p1->weaponEquipped, 20) << "no weapon fires in a client's cybersuck";
        // The mask gun in hand on boarding is kept in previousWeapon, since weaponEquipped is
        // overwritten with 20.
        EXPECT_EQ(f.p1->previousWeapon, kWeaponMaskGun);
    }
    {
        Pickups f(kClient);
        client_pickup_item(*f.p1, "cartup");
        EXPECT_EQ(f.level.count("exitcart 1 cart 0.7"), 1);
    }
}

TEST(ItemPickup, TwoPlayersTouchingOneItemInOneFrameTakeItOnce) {
    Pickups f;
    // The fixture was built for one player, so the flag is set and player 2 is added by hand.
    f.level.twoPlayer = 1;
    f.add(2, {100, 120});
    f.frames(1);
    StandInPickup* it = f.item("molotov");
    // Both bodies reported in the same frame: the first takes it, the second finds it going.
    it->bodyEntered.emit(f.p1);
    // No frame runs between the two signals, so the item still exists when the second arrives. The
    // pickup code itself has to notice that it is already taken; otherwise both players would get
    // 2 molotovs and the sound would play twice.
    it->bodyEntered.emit(f.p2);
    f.frames(1);
    EXPECT_EQ(f.p1->ammoMolotov, 2);
    EXPECT_EQ(f.p2->ammoMolotov, 0);
    EXPECT_EQ(f.shell.sounds.size(), 1u);
    int left = 0;
    for (std::size_t i = 0; i < f.portal->childCount(); ++i) left += dynamic_cast<StandInPickup*>(f.portal->child(i)) != nullptr;
    EXPECT_EQ(left, 0);
}

// A boardable wreck as the world's objects make it: its kind through the pickup view, its own hook.
class Wreck final : public rk::StaticBody2D, public PickupView, public ItemPickupHook {
public:
    // The body needs a shape, or the player would walk through it and no contact would be
    // reported.
    explicit Wreck(std::string kind) : rk::StaticBody2D("Item_5"), kind_(std::move(kind)) {
        emplaceChild<rk::CollisionShape2D>("Shape", rk::RectangleShape{{40, 40}});
    }
    std::string_view itemKind() const override { return kind_; }
    void itemPickup() override {
        ++hooked;
        // Freeing is queued and not immediate, because the pickup code that called this hook is
        // still working with the wreck.
        queueFree();
    }
    int hooked = 0;

private:
    std::string kind_;
};

TEST(ItemPickup, WalkingIntoAWreckRunsItsHookThenBoardsIt) {
    Pickups f;
    auto owned = std::make_unique<Wreck>("tank");
    owned->setPosition({100, 160});
    Wreck* wreck = f.portal->addChild(std::move(owned));
    // The number outlives the object, so it can be asked about after the wreck is gone, when the
    // pointer may no longer be used.
    const std::uint64_t id = wreck->instanceId();
    f.pad1.hold(Act::Down);
    // The wreck stands 60 px below the player. The loop ends as soon as the player has boarded,
    // and the limit of 60 frames keeps a missed contact from hanging the test.
    for (int i = 0; i < 60 && f.p1->isCart == 0; ++i) f.frames(1);
    EXPECT_EQ(f.p1->isCart, kTank);
    EXPECT_EQ(f.level.count("feed text You found Tank"), 1);
    f.frames(1);
    EXPECT_FALSE(rk::isInstanceIdValid(id)) << "the wreck freed itself";
}

TEST(PartyBox, NineUsefulItemsEachFlyingOffItsOwnWay) {
    Pickups f(kHost);
    doPartyBox(*f.p1, {300, 400});
    ASSERT_EQ(f.net.batch.size(), 9u);
    std::vector<std::string> kinds;
    for (const auto& e : f.net.batch) {
        EXPECT_EQ(e["a"], "ci");
        EXPECT_EQ(e["x"], 300);
        EXPECT_EQ(e["y"], 400);
        EXPECT_GE(e["d"].get<double>(), 0);
        EXPECT_LT(e["d"].get<double>(), 360);
        kinds.push_back(e["t"]);
    }
    // The contents and their order are fixed, 2 + 1 + 1 + 3 + 2 = 9 items, while the directions
    // vary within 0 to 360, with 360 itself left out.
    EXPECT_EQ(kinds, (std::vector<std::string>{"molotov", "molotov", "pizza", "tea", "megaphone", "megaphone",
                                               "megaphone", "bricks", "bricks"}));
    EXPECT_NE(f.net.batch[0]["d"], f.net.batch[1]["d"]);
    f.frames(1);
    // The announced kinds and the items in the portal must match one for one and in order, or
    // clients would see other items than the host.
    EXPECT_EQ(f.spilled(), kinds);
}

}  // namespace
}  // namespace game
