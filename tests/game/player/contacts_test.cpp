// The contact rules by name prefix, and what walking into doors, exits, the radio station, flags, wrecks,
// canisters and movable props does.
#include <gtest/gtest.h>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/loader/loaded_objects.h"
#include "game/player/contact_reads.h"
#include "game/player/thrown_weapons.h"
#include "game/world/tear_gas.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerFixture;

// Each row pairs a node name and a network role with the rule expected. The prefix need not end at
// an underscore, so "Doorway" is a Door and "MaskShot_9" a Mask, but case counts and a name
// shorter than the prefix, such as "Doo", matches nothing. Role changes the answer for the same
// name: "Player_100123" is "Player_" for a host, "replica" for a client and nothing offline, while
// an all-digit name is a replica for a client and nothing for a host.
TEST(ContactRules, FirstMatchingPrefixInOrder) {
    struct Case {
        const char* name;
        int role;
        const char* rule;
    };
    const Case cases[] = {
        {"Door_812", kOffline, "Door"},           {"Doorway", kOffline, "Door"},
        {"Teargas_3", kOffline, "Teargas"},        {"Mask", kOffline, "Mask"},
        {"MaskShot_9", kOffline, "Mask"},          {"Tree_4", kOffline, "Tree"},
        {"Movable_2", kOffline, "Movable"},        {"Flag_7", kOffline, "Flag"},
        {"Item_1", kOffline, "Item"},              {"Enemy_5", kOffline, "Enemy"},
        {"NPC_6", kOffline, "NPC"},                {"Car_8", kOffline, "Car"},
        {"PepperspraySmoke", kOffline, "Pepperspray"}, {"Rope3Target", kOffline, "Rope"},
        {"Rubberbullet", kOffline, "Rubberbullet"}, {"Trophy_2", kOffline, "Trophy"},
        {"Player_100123", kHost, "Player_"},       {"Player_100123", kOffline, ""},
        {"Player_100123", kClient, "replica"},     {"Player2", kOffline, ""},
        {"4294967301", kClient, "replica"},        {"4294967301", kHost, ""},
        {"tilemap3", kClient, ""},                 {"Window_9", kClient, ""},
        {"Brick", kClient, ""},                    {"Senate_4", kClient, ""},
        {"door_1", kOffline, ""},                  {"Doo", kOffline, ""},
        {"Ite", kOffline, ""},                     {"Solid_3", kOffline, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(contactRuleOf(c.name, c.role), c.rule) << c.name << " as " << c.role;
}

// Everything after the prefix has to be digits. An empty rest, a trailing letter as in "12x", or a
// different prefix gives no value, so a caller can tell a missing number from zero.
TEST(ContactRules, NumbersAfterPrefixes) {
    EXPECT_EQ(numberAfter("Teargas_812", "Teargas_"), 812);
    EXPECT_EQ(numberAfter("Flag_", "Flag_"), std::nullopt);
    EXPECT_EQ(numberAfter("Flag_12x", "Flag_"), std::nullopt);
    EXPECT_EQ(numberAfter("Item_4294967301", "Flag_"), std::nullopt);
}

// A solid prop with the loader's fields, for flags and wrecks.
class PropBody final : public rk::StaticBody2D, public LoadedProp {
public:
    explicit PropBody(std::string_view name) : rk::StaticBody2D(name) {
        emplaceChild<rk::CollisionShape2D>("Shape", rk::RectangleShape{{20, 20}});
    }
    PropFields& propFields() override { return fields; }
    PropFields fields;
};

// A body with the tear gas fields and its shape in place from construction; the tests set
// `brickStatus` by hand to choose the state the player meets.
class Canister final : public rk::StaticBody2D, public TearGasFields {
public:
    explicit Canister(std::string_view name) : rk::StaticBody2D(name) {
        emplaceChild<rk::CollisionShape2D>("Shape", rk::CircleShape{8});
    }
};

// The loader's door adds its shape while it enters the tree, where the engine enters that new child a second
// time, so a freed door would leave a stale shape behind; this door holds its shape from the start.
class SolidDoor final : public Door {
public:
    SolidDoor() { emplaceChild<rk::CollisionShape2D>("Shape", rk::RectangleShape{{40, 40}}); }
    // Calls the static body's version directly and so skips the door's own, which would add a
    // further shape.
    void enterTree() override { rk::StaticBody2D::enterTree(); }
};

// A player at (100, 100) whose first step right touches what stands a pixel beyond its body.
struct WalkInto : PlayerFixture {
    Player* p = nullptr;
    // Role and level are set before the player is added, so it enters the tree under them; the
    // frames that follow let it settle before a test places anything.
    explicit WalkInto(int role = kOffline, int lvl = 1) {
        net.role = role;
        level.level = lvl;
        p = add(1, {100, 100});
        frames();
    }
    // The position is set before the body joins the portal, so it does not pass through the origin
    // on entering. The portal takes ownership and the returned pointer is borrowed, which is why
    // tests that expect a body to be freed keep its instance id instead.
    template <class T>
    T* place(std::unique_ptr<T> body, rk::Vec2 at = {132, 114}) {
        body->setPosition(at);
        return portal->addChild(std::move(body));
    }
    // The door's centre is 20 further right than the default place because its extents are 20
    // larger: 152 - 40 and 132 - 20 both put the left face at x 112.
    Door* door(rk::Vec2 destination, int type = 0) {
        auto d = std::make_unique<SolidDoor>();
        d->destination = destination;
        d->doorType = type;
        d->setName("Door_1");
        return place(std::move(d), {152, 114});
    }
    // Releases the stick afterwards, so frames run later by the test do not push the player on.
    void walk(int n) {
        pad1.hold(Act::Right);
        frames(n);
        pad1.hold(Act::Right, false);
    }
};

// The counts of one matter because the stick stays held: contact with the door while the fade is
// running must not start a second one. Only Right is held, so y has to be exactly the
// destination's 800, while x has already moved past 3000.
TEST(Doors, OneWalkGivesOneFadeToTheDestination) {
    WalkInto f;
    f.door({3000, 800});
    f.frames(30);
    EXPECT_FALSE(f.level.black->visible()) << "standing next to a door does nothing";
    f.walk(40);  // reaches the door, then keeps pushing into it through the fade
    EXPECT_EQ(f.story.count("destinationEvents"), 1);
    EXPECT_EQ(f.story.count("moveComrades"), 1);
    EXPECT_GT(f.p->position().x, 3000) << "placed at the destination, then walked on";
    EXPECT_NEAR(f.p->position().y, 800, 1e-9);
    EXPECT_EQ(f.p->tweenbackgrounddestination, (rk::Vec2{3000, 800}));
    EXPECT_EQ(f.p->matrix[19][5], 1) << "the minimap revealed around the destination";
    f.frames(30);
    EXPECT_FALSE(f.level.black->visible()) << "faded back in";
}

// Contact lasts for many frames, yet one "c_d" request may go out. Its y is 100, the row the
// player has walked along since the start, and a and b are the door's destination.
TEST(Doors, ClientAsksForTheFadeOncePerTransition) {
    WalkInto f(kClient);
    f.door({3000, 800});
    f.walk(20);
    int fades = 0;
    for (const auto& r : f.net.requests) fades += r.value("ac", "") == "c_d";
    EXPECT_EQ(fades, 1);
    const auto& r = f.net.requests.back();
    EXPECT_EQ(r.value("y", 0), 100);
    EXPECT_EQ(r.value("a", 0), 3000);
    EXPECT_EQ(r.value("b", 0), 800);
}

// A destination with x of -1 moves nobody. Ten frames are enough to reach the door but not to
// finish the fade, so the level must still be running then and be completed once after 30 more.
TEST(Doors, ADestinationOffTheMapEndsTheLevelAfterTheFade) {
    WalkInto f;
    f.door({-1, 0});
    f.walk(10);
    EXPECT_EQ(f.level.count("completeLevel"), 0) << "not before the fade";
    f.frames(30);
    EXPECT_EQ(f.level.count("completeLevel"), 1);
    EXPECT_LT(f.p->position().x, 1000) << "the player stays where it is";
}

// The same contact ends the level differently by role: offline play writes destination and
// counters onto the shell, a host completes the level without touching the shell, and a client
// completes nothing itself and sends a request.
TEST(Doors, ExitsByRole) {
    {
        // Offline on level 4: every door ends the level and carries the counters, the cheat flag too.
        WalkInto f(kOffline, 4);
        f.level.cheat = 1;
        f.p->ammoBricks = 7;
        f.door({640, 480});
        f.walk(6);
        EXPECT_EQ(f.level.count("completeLevel"), 1);
        EXPECT_EQ(f.level.count("_on_CompleteTimer_timeout"), 1);
        EXPECT_EQ(f.shell.destinations, (std::vector<rk::Vec2>{{640, 480}}));
        // Each pair is a player number and that player's brick count.
        EXPECT_EQ(f.shell.carried, (std::vector<std::pair<int, int>>{{1, 7}}));
        EXPECT_EQ(f.shell.cheatWrites, (std::vector<int>{1}));
    }
    {
        // Offline two players: player 2's counters into the copies, then player 1's; no cheat flag.
        PlayerFixture f;
        f.level.level = 4;
        // Both the shell and the level hold a two-player setting, and they are set together here.
        f.shell.twoPlayer = f.level.twoPlayer = 2;
        Player* p1 = f.add(1, {100, 100});
        Player* p2 = f.add(2, {100, 300});
        f.frames();
        p1->ammoBricks = 1;
        p2->ammoBricks = 2;
        auto d = std::make_unique<SolidDoor>();
        d->destination = {640, 480};
        // The door stands below player 2, who starts at y 300 and is driven down by axis 1 of the
        // second pad. Player 1 does not move, yet its counters are carried too.
        d->setPosition({100, 380});
        f.portal->addChild(std::move(d));
        f.pad2.setPad(true);
        f.pad2.setAxis(1, 1.0);
        f.frames(20);
        EXPECT_EQ(f.shell.carried, (std::vector<std::pair<int, int>>{{2, 2}, {1, 1}}));
        EXPECT_TRUE(f.shell.cheatWrites.empty());
    }
    {
        // A host completes for everyone and writes nothing onto the shell.
        WalkInto f(kHost);
        f.door({5000, 5200});
        f.walk(6);
        // Asks for more than zero and not exactly one, since the host stays pressed against the
        // exit while the stick is held.
        EXPECT_GT(f.level.count("completeLevel"), 0);
        EXPECT_TRUE(f.shell.destinations.empty());
        EXPECT_TRUE(f.shell.carried.empty());
        EXPECT_FALSE(f.level.black->visible()) << "the host stops at the exit";
    }
    {
        WalkInto f(kClient);
        f.door({7770, 3696});
        f.walk(6);
        EXPECT_EQ(f.level.count("completeLevel"), 0);
        ASSERT_FALSE(f.net.requests.empty());
        // Compares the first request as text, so its keys, their order and the values must all
        // match.
        EXPECT_EQ(f.net.requests.front().dump(), R"({"ac":"d_l","l":-2})");
    }
}

// Some destinations carry extra rules. What is done once is remembered in `storyCompleted` on the
// player, so a repeated walk or a longer contact does not run it again.
TEST(Doors, StoryDestinations) {
    {
        // The showdown door runs its story once; the second walk only fades.
        WalkInto f;
        f.door({5992, 11760});
        f.walk(40);
        EXPECT_EQ(f.p->storyCompleted[31].value, 1);
        EXPECT_EQ(f.level.count("loadXML level9showdown.xml announced"), 1);
        EXPECT_EQ(f.story.count("deleteAllEnemies"), 1);
        // Back at the start with the door still standing; the 30 idle frames let the first fade
        // end, so the next walk is a new transition. `destinationEvents` then reaches 2 while the
        // level file is still loaded once.
        f.p->setPosition({100, 100});
        f.frames(30);
        f.walk(40);
        EXPECT_EQ(f.level.count("loadXML level9showdown.xml announced"), 1);
        EXPECT_EQ(f.story.count("destinationEvents"), 2);
    }
    {
        // The boss door sounds once per contact, however many frames it lasts.
        WalkInto f;
        f.door({1120, 5100});
        f.walk(8);
        int boss = 0;
        for (const auto& s : f.shell.sounds) boss += s == "boss";
        EXPECT_EQ(boss, 1);
        EXPECT_EQ(f.p->storyCompleted[5].value, 1);
        EXPECT_EQ(f.level.count("feed quote bramwick//so you found my swamp\nmy gators are hungry\nand so am I!"), 1);
    }
    {
        // Shut until slot 15 is 2 on level 6.
        WalkInto f(kOffline, 6);
        f.door({4361, 7179});
        // The player is stopped at the door with no fade, and stays touching it, so the next walk
        // tests the same contact with slot 15 changed.
        f.walk(20);
        EXPECT_FALSE(f.level.black->visible());
        EXPECT_LT(f.p->position().x, 200);
        f.p->storyCompleted[15].setValue(2);
        f.walk(40);
        EXPECT_GT(f.p->position().x, 4000);
    }
    for (int lvl : {19, 1}) {
        // The same point on another level is an open door.
        WalkInto f(kOffline, lvl);
        f.door({4361, 7179});
        f.walk(40);
        EXPECT_GT(f.p->position().x, 4000) << lvl;
    }
}

// A door of type 1 acts by what the player carries, not by its destination. The first walk leaves
// the player against the wall, so three more frames are enough for the disk to be taken; the flag
// is cleared and the action counted once.
TEST(Doors, RadioStationTakesTheDisk) {
    WalkInto f;
    Door* radio = f.door({0, 0}, 1);
    f.walk(10);
    EXPECT_FALSE(radio->isQueuedForDeletion()) << "without the disk it is a wall";
    EXPECT_LT(f.p->position().x, 150);
    f.p->hasDisk = true;
    f.walk(3);
    EXPECT_FALSE(f.p->hasDisk);
    EXPECT_EQ(f.p->statsActions, 1);
    EXPECT_EQ(f.story.count("doDisk"), 1);
    EXPECT_EQ(f.level.count("feed quote pirate//hack the system!!"), 1);
}

// Runs as host so that a taken flag also shows as one batch message. A refused flag must leave all
// three traces untouched: no count, a node still alive and an empty batch.
TEST(Props, FlagsAreTakenExceptPrideAndPalestine) {
    for (const char* kind : {"pride", "palestine", "gadsden"}) {
        WalkInto f(kHost);
        auto flag = std::make_unique<PropBody>("Flag_1");
        flag->fields.flagType = kind;
        // The id is kept because a taken flag is freed, after which its pointer could not be used.
        const std::uint64_t id = f.place(std::move(flag))->instanceId();
        f.walk(6);
        const bool taken = std::string_view(kind) == "gadsden";
        EXPECT_EQ(f.p->statsFlagsRecovered, taken ? 1 : 0) << kind;
        EXPECT_EQ(!rk::isInstanceIdValid(id), taken) << kind;
        EXPECT_EQ(f.net.batch.size(), taken ? 1u : 0u) << kind;
    }
}

TEST(Props, WrecksAreBoardedOnFootOnly) {
    {
        WalkInto f;
        auto wreck = std::make_unique<PropBody>("Item_1");
        wreck->fields.itemType = "tank";
        f.place(std::move(wreck));
        f.walk(6);
        EXPECT_EQ(f.p->isCart, kTank);
        EXPECT_EQ(f.p->weaponEquipped, kWeaponTank);
    }
    {
        WalkInto f;
        // The player boards first, since the cart is wider than a player on foot. The wreck's left
        // face is at 170 - 20 = 150, and stopping short of x 121 means the cart's front reaches
        // about 29 ahead of its centre.
        f.p->boardVehicle(kGolfCart, "right");
        auto wreck = std::make_unique<PropBody>("Item_1");
        wreck->fields.itemType = "tank";
        const std::uint64_t id = f.place(std::move(wreck), {170, 114})->instanceId();
        f.walk(10);
        EXPECT_EQ(f.p->isCart, kGolfCart);
        EXPECT_LT(f.p->position().x, 121) << "the cart's front stops at the wreck";
        EXPECT_TRUE(rk::isInstanceIdValid(id));
    }
}

// Only status 1 can be picked up. Picking up sets it to 2, a status the loop also shows being
// refused, so the remaining frames of contact do not take it again and the batch holds a single
// message.
TEST(Props, LyingCanisterIsPickedUpOnce) {
    for (int status : {0, 1, 2}) {
        WalkInto f(kHost);
        auto can = std::make_unique<Canister>("Teargas_812");
        can->brickStatus = status;
        Canister* c = f.place(std::move(can), {121, 114});
        f.walk(6);
        if (status != 1) {
            EXPECT_EQ(f.p->weaponEquipped, kWeaponMaskGun) << status;
            continue;
        }
        EXPECT_EQ(c->brickStatus, 2);
        EXPECT_EQ(f.p->weaponEquipped, kWeaponTearGas);
        EXPECT_EQ(f.p->previousWeapon, kWeaponMaskGun);
        // Player and canister refer to each other by instance id: the player's `whichTearGas`
        // names the canister and its `whoThrew` names the player.
        EXPECT_EQ(f.p->whichTearGas, static_cast<std::int64_t>(c->instanceId()));
        EXPECT_EQ(c->whoThrew, static_cast<std::int64_t>(f.p->instanceId()));
        EXPECT_EQ(f.p->throwOverride, -1);
        EXPECT_FALSE(f.p->collisionLayerBit(13));
        EXPECT_FALSE(f.p->collisionMaskBit(13));
        ASSERT_EQ(f.net.batch.size(), 1u);
        // z is the number from the name "Teargas_812", not the instance id, and w is 1 for a
        // pickup where the release below sends 2.
        EXPECT_EQ(f.net.batch[0].dump(), R"({"a":"at","i":1,"w":1,"s":3,"z":812})");
    }
}

// The host's release of a held canister names the host (peer id 1), whose avatar the clients move by it.
TEST(Props, TheHostsTearGasReleaseNamesTheHost) {
    WalkInto f(kHost);
    // The canister stands far from the player at (100, 100), so no contact takes part; the held
    // state is set by hand.
    Teargas* gas = f.place(std::make_unique<Teargas>(), {400, 400});
    f.p->whichTearGas = static_cast<std::int64_t>(gas->instanceId());
    f.p->weaponEquipped = kWeaponTearGas;
    // Emptied just before the throw, so the single message counted afterwards is the release.
    f.net.batch.clear();
    PlayerWeapons().throwTearGas(*f.p);  // the program's own throw, not the fixture's recorder
    ASSERT_EQ(f.net.batch.size(), 1u);
    EXPECT_EQ(f.net.batch[0].value("a", ""), "at");
    EXPECT_EQ(f.net.batch[0].value("i", 0), 1);
    EXPECT_EQ(f.net.batch[0].value("w", 0), 2);
}

// The prop starts at x 132 and has to pass 150. A prop that did not give way would hold the player
// near x 101, so passing 125 shows that the player follows it.
TEST(Props, MovablePropsArePushed) {
    WalkInto f;
    auto prop = std::make_unique<rk::KinematicBody2D>("Movable_1");
    prop->emplaceChild<rk::CollisionShape2D>("Shape", rk::RectangleShape{{20, 20}});
    rk::KinematicBody2D* m = f.place(std::move(prop));
    f.walk(30);
    EXPECT_GT(m->position().x, 150);
    EXPECT_GT(f.p->position().x, 125) << "the player walks on behind it";
}

}  // namespace
}  // namespace game
