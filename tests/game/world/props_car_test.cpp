// Vehicle props in level 1: a parked police car takes hits, burns, raises the police heat and is removed; the
// flower-bomb freeze; what the host and a client tell each other; the street and drop movers and their crews;
// and the client's copy of a moving vehicle.
#include <set>

#include <gtest/gtest.h>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/player/thrown_weapons.h"
#include "game/world/vehicle_prop.h"
#include "props_level.h"

namespace game::testing {
namespace {

// Builds a vehicle from the level's own scene with its kind, mover and facing filled in by the
// callback. An empty mover gives a parked vehicle. The name ends in the instance id, which keeps
// it unique and matches the "Car_" plus number form from which a client reads the id it reports.
// The scene owns the result.
Car* car(PropsLevel& L, int kind, rk::Vec2 at, std::string_view mover = "", std::string_view start = "",
         std::string_view facing = "left") {
    return L.make<Car>("Car", at, [&](Car& c) {
        c.carType = kind;
        c.isMover = std::string(mover);
        c.isMoverStart = std::string(start);
        c.flip_h = std::string(facing);
        c.setName("Car_" + std::to_string(c.instanceId()));
    });
}

// A static obstacle 10 px wide and 200 px high, centred on the given point, so it reaches 100 px
// above and below a vehicle driving at that height. The portal owns it.
rk::StaticBody2D* wall(PropsLevel& L, rk::Vec2 at) {
    auto w = std::make_unique<rk::StaticBody2D>("tilemap_test");
    w->emplaceChild<rk::CollisionShape2D>("Shape", rk::RectangleShape{{10, 200}});
    w->setPosition(at);
    return L.portal()->addChild(std::move(w));
}

TEST(PropsCars, APoliceCarBurnsAtTheThirdBrickRaisesTheHeatAndIsRemovedWhenItHasBurntOut) {
    PropsLevel L;
    Car* police = L.near<Car>({6400, 3980});
    ASSERT_NE(police, nullptr);
    EXPECT_EQ(police->carType, 9);
    EXPECT_EQ(police->sprite()->animation(), "9");
    EXPECT_EQ(police->totalDrops, 1);
    EXPECT_EQ(police->moveStatus, 0) << "facing left";
    ASSERT_NE(police->shape(), nullptr);
    EXPECT_FALSE(police->shape()->disabled());
    L.p->setPosition(police->position() + rk::Vec2{0, 200});

    // Each brick costs 50 of the starting 100, so two bring the health to exactly 0. A vehicle
    // burns when its health drops below 0, which takes the third brick.
    police->gotShot(hit::kBrick);
    police->gotShot(hit::kBrick);
    EXPECT_EQ(police->health, 0);
    EXPECT_FALSE(police->burnt()) << "at 0 it still stands";
    EXPECT_EQ(L.heard("shieldhit"), 2);
    EXPECT_EQ(L.p->policeStatus, 0);

    police->gotShot(hit::kBrick);
    EXPECT_TRUE(police->burnt());
    EXPECT_EQ(police->sprite()->animation(), "9_dead");
    EXPECT_EQ(L.heard("carexplode"), 1);
    EXPECT_EQ(L.p->policeStatus, 1) << "0 becomes 1, not 3";
    EXPECT_EQ(L.p->statsNonVostrelCarsTorched, 1);
    // The blast is added a frame after the burning, so it has to be looked for after this step.
    L.frames(1);
    const auto blasts = L.probes("ExplosionBigger");
    ASSERT_EQ(blasts.size(), 1u);
    // The first number handed to the blast is the vehicle's kind.
    EXPECT_EQ(blasts[0]->setup, "9 0");
    EXPECT_EQ(blasts[0]->position(), police->position());

    // Burnt: every further hit is ignored; it still blocks until the death timer removes it.
    police->gotShot(hit::kExplode);
    EXPECT_EQ(L.p->statsNonVostrelCarsTorched, 1);
    EXPECT_FALSE(police->shape()->disabled());
    // The id is kept because the pointer dangles once the vehicle is freed; asking whether the id
    // is still valid touches no freed memory.
    const std::uint64_t id = police->instanceId();
    // The two waits bracket the death timer: still there 0.1 s before kDeathTime, gone 0.1 s after
    // it.
    L.seconds(Car::kDeathTime - 0.1);
    EXPECT_TRUE(rk::isInstanceIdValid(id));
    L.seconds(0.2);
    EXPECT_FALSE(rk::isInstanceIdValid(id));
}

// Burning is counted in the statistics of the player on this machine who caused it. Code 0 with
// send true is a local hit and counts on client and host alike. A replayed hit (send false) does
// not count, nor does a hit that reaches the host under another player's code, such as 100200.
TEST(PropsCars, OnlineABurntCarIsCreditedOnlyOnTheMachineOfThePlayerWhoBurntIt) {
    struct Case {
        int role;
        bool send;          // false: the host's word about another player's hit, replayed on a client
        AttackerCode who;
        int credited;       // this machine's player
    };
    const Case cases[] = {{2, true, 0, 1}, {2, false, 0, 0}, {1, true, 0, 1}, {1, true, 100200, 0}};
    for (const Case& c : cases) {
        PropsLevel L(c.role);
        Car* police = car(L, 9, L.p->position() + rk::Vec2{300, 0});
        ASSERT_NE(police, nullptr);
        for (int i = 0; i < 3; ++i) police->gotShot(hit::kBrick, c.send, c.who);
        ASSERT_TRUE(police->burnt());
        EXPECT_EQ(L.p->statsNonVostrelCarsTorched, c.credited) << c.role << " " << c.send << " " << c.who;
    }
}

TEST(PropsCars, ThePlayersThrownBricksBurnALevelCarAtTheThird) {
    PropsLevel L;
    Car* parked = L.near<Car>({2560, 4060});
    ASSERT_NE(parked, nullptr);
    // The player stands 220 px left of the car and the marker 220 px to the right, so each brick
    // comes down on the car's position.
    L.p->setPosition(parked->position() + rk::Vec2{-220, 0});
    L.p->ammoBricks = 3;
    for (int i = 0; i < 3; ++i) {
        L.p->weaponTarget->setPosition({220, 0});
        throwBrick(*L.p);
        // The pause covers the 0.5 s cool-down and the flight, so each brick has landed before the
        // next is thrown.
        L.seconds(1.2);
    }
    EXPECT_EQ(L.p->ammoBricks, 0);
    EXPECT_TRUE(parked->burnt()) << parked->health;
    EXPECT_EQ(parked->sprite()->animation(), "5_dead");
    EXPECT_EQ(L.p->statsNonVostrelCarsTorched, 1) << "one player: credited once, by the vehicle's own burning";
}

// A flower bomb costs no health: it stuns the vehicle, stops its movement and starts the removal.
// A stunned vehicle can still be burnt, as the second car shows.
TEST(PropsCars, AFlowerBombFreezesAVehicleThatCanStillBurnUntilItsTimerRemovesIt) {
    PropsLevel L;
    const rk::Vec2 at = L.p->position() + rk::Vec2{300, 0};
    Car* mover = car(L, 6, at, "militia", "NOW");
    // Two frames let the vehicle start driving, so the unchanged x further down means it was
    // stopped and not that it had never moved.
    L.frames(2);
    const double x = mover->position().x;
    mover->gotShot(hit::kFlowerbomb);
    EXPECT_EQ(mover->isStunned, 1);
    EXPECT_EQ(mover->health, 100);
    EXPECT_EQ(L.heard("shieldhit"), 1);
    L.frames(30);
    EXPECT_EQ(mover->position().x, x) << "frozen";
    EXPECT_EQ(mover->sprite()->modulate().g, 3.8) << "keeps its glow";

    Car* other = car(L, 3, at + rk::Vec2{0, 300});
    other->gotShot(hit::kFlowerbomb);
    other->gotShot(hit::kExplode);
    EXPECT_TRUE(other->burnt());

    const std::uint64_t id = mover->instanceId();
    // Half a second of the removal time has already passed during the 30 frozen frames, so waiting
    // kDeathTime from here is more than enough.
    L.seconds(Car::kDeathTime);
    EXPECT_FALSE(rk::isInstanceIdValid(id));
}

TEST(PropsCars, BurntKinds26And28CanBeWalkedThroughWhileOthersBlock) {
    PropsLevel L;
    Car* open = car(L, 26, L.p->position() + rk::Vec2{300, 0});
    Car* solid = car(L, 5, L.p->position() + rk::Vec2{-300, 0});
    L.frames(1);
    open->gotShot(hit::kExplode);
    solid->gotShot(hit::kExplode);
    // The collision shape is switched off with a delay, so it is read one frame after the burning.
    L.frames(1);
    EXPECT_TRUE(open->shape()->disabled());
    EXPECT_FALSE(solid->shape()->disabled());
    EXPECT_EQ(car(L, 11, L.p->position())->shape(), nullptr) << "kind 11 has no collision";
}

TEST(PropsCars, TheHostTellsEveryHitAndTheRemovalAndAClientAsksTheHost) {
    PropsLevel host(1);
    Car* c = host.near<Car>({1900, 4000});
    ASSERT_NE(c, nullptr);
    // A brick takes the car from 100 to 50, so the first message has d 0. The explosion then burns
    // it and the second has d 1. The w field passes on the attacker code the hit came with.
    c->gotShot(hit::kBrick, true, 100200);
    c->gotShot(hit::kExplode);
    c->gotShot(hit::kBrick, false);
    const auto hits = host.events("hc");
    ASSERT_EQ(hits.size(), 2u) << "a burnt vehicle sends nothing";
    EXPECT_EQ(hits[0]["w"], 100200);
    EXPECT_EQ(hits[0]["d"], 0);
    EXPECT_EQ(hits[1]["b"], "explode");
    EXPECT_EQ(hits[1]["d"], 1);
    // The host too adds the blast a frame after the hit, hence no blast here and one after the
    // next frame.
    EXPECT_EQ(host.probes("ExplosionBigger").size(), 0u);
    host.frames(1);
    EXPECT_EQ(host.probes("ExplosionBigger")[0]->setup, "3 -1");
    // The host keeps the vehicles that a late joiner must be told about in this list. Removing a
    // vehicle has to take it out of the list as well as send "cx", or a new player would be given
    // a car that no longer exists.
    const auto& cars = LoaderRecords::of(*host.level).lateJoin[static_cast<std::size_t>(LateJoinList::totalCars)];
    const std::size_t before = cars.size();
    c->deleteIt();
    EXPECT_EQ(cars.size(), before - 1);
    ASSERT_EQ(host.events("cx").size(), 1u);
    // The car is still read after deleteIt, which relies on the node being freed later and not
    // inside the call.
    EXPECT_EQ(host.events("cx")[0]["i"], c->instanceId());

    PropsLevel client(2);
    Car* copy = car(client, 3, client.p->position() + rk::Vec2{300, 0});
    // A client's own instance ids mean nothing to the host. The request therefore takes its number
    // from the node's name: "Car_777" is reported as i 777.
    copy->setName("Car_777");
    copy->gotShot(hit::kBrick);
    copy->gotShot(hit::kExplode);
    ASSERT_EQ(client.net.requests.size(), 2u);
    EXPECT_EQ(client.net.requests[1], (nlohmann::ordered_json{{"ac", "h_c"}, {"i", 777}, {"b", "explode"}, {"d", 1}}));
    EXPECT_TRUE(copy->deathTimer()->isStopped()) << "a client's copy waits for the host's removal";
}

// A "LATER" vehicle stands still until the player is within 600 px, then becomes "NOW" and picks
// its direction from the side the player is on, whatever its facing. Here it was placed facing
// left and leaves to the right.
TEST(PropsCars, AMilitiaPickupStartingLaterHeadsForThePlayerAndTurnsAtAWallWithItsRiders) {
    PropsLevel L;
    const rk::Vec2 at = L.p->position() + rk::Vec2{700, 0};
    Car* pickup = car(L, 6, at, "militia", "LATER", "left");
    std::array<rk::Node2D*, 2> riders{};
    for (auto*& r : riders) {
        r = L.portal()->emplaceChild<rk::Node2D>();
        // Riders are linked by instance id and are not children of the vehicle, so the vehicle has
        // to place them itself as it moves: the first 30 px and the second 60 px behind the
        // heading.
        pickup->riders.push_back(r->instanceId());
    }
    L.frames(10);
    EXPECT_EQ(pickup->isMoverStart, "LATER") << "the player is 600 px or more away";
    L.p->setPosition(at + rk::Vec2{500, 0});
    L.frames(1);
    EXPECT_EQ(pickup->isMoverStart, "NOW");
    EXPECT_EQ(pickup->moveStatus, 1) << "heads toward the player's side, the right";
    L.frames(10);
    EXPECT_GT(pickup->position().x, at.x + 40);
    EXPECT_NEAR(riders[0]->position().x, pickup->position().x - 30, 1e-6) << "riders sit behind the heading";
    EXPECT_NEAR(riders[1]->position().x, pickup->position().x - 60, 1e-6);

    // The wall stands 100 px ahead. After turning, "behind" is the other side, so the first
    // rider's offset changes from -30 to +30.
    wall(L, pickup->position() + rk::Vec2{100, 0});
    L.frames(30);
    EXPECT_EQ(pickup->moveStatus, 0) << "turned back";
    EXPECT_NEAR(riders[0]->position().x, pickup->position().x + 30, 1e-6);
    const double x = pickup->position().x;
    L.frames(10);
    EXPECT_LT(pickup->position().x, x);

    // A truck pushes on.
    Car* truck = car(L, 30, at + rk::Vec2{0, 400}, "militia", "NOW", "right");
    L.frames(2);
    wall(L, truck->position() + rk::Vec2{140, 0});
    L.frames(60);
    // Kind 30 meets a wall too, but keeps its heading of 1 (right) after a full second where the
    // pickup turned round.
    EXPECT_EQ(truck->moveStatus, 1);
}

TEST(PropsCars, AVelkVanAtDifficultyThreeUnloadsTwentyEightOneASecondTheFirstAtOnce) {
    PropsLevel L(0, 0, 0, 3);
    Car* van = car(L, 7, L.p->position() + rk::Vec2{500, 0}, "drop_velk");
    EXPECT_EQ(van->totalDrops, 28);
    EXPECT_EQ(van->minDistance, 300);
    van->health = 100000;  // the crew's own bricks must not burn it during the count
    // Each unit of the crew enters the registry; units that walk off leave it again, so every id seen counts.
    std::set<std::uint64_t> known, crew;
    // The units already in the level are noted first, so that look() adds nothing but the crew.
    for (const RegistryEntry& e : L.level->registry.entries()) known.insert(e.id);
    const auto look = [&] {
        for (const RegistryEntry& e : L.level->registry.entries()) {
            if (!known.contains(e.id)) crew.insert(e.id);
        }
    };
    int firstAt = -1;
    // The van starts 500 px away and must come within its minDistance of 300 before it unloads.
    // Two seconds of frames are allowed for that drive, and the loop ends at the first unit seen.
    for (int f = 0; f < 120 && firstAt < 0; ++f) {
        L.frames(1);
        look();
        if (!crew.empty()) firstAt = f;
    }
    ASSERT_GE(firstAt, 0) << "it drove up and began unloading";
    EXPECT_EQ(crew.size(), 1u) << "the first at once";
    const std::uint64_t firstId = *crew.begin();
    rk::Node* first = L.portal()->findChild("Enemy_" + std::to_string(firstId));
    ASSERT_NE(first, nullptr) << "a run-time unit is named by its own instance id";
    // Units made at run time get level ids counted up from 200, so the newest unit's id is 200
    // plus the current counter.
    EXPECT_EQ(L.level->registry.find(firstId)->mapId, 200 + L.level->enemyCounter) << "and counted";
    EXPECT_LT(van->position().distanceTo(L.p->position()), 300);
    EXPECT_NE(van->sprite()->animation().find("_open"), std::string::npos);
    // 61 frames are just over a second, time for exactly one more unit. look() runs after each
    // frame because a unit that had left the registry between two looks would be missed.
    for (int f = 0; f < 61; ++f) L.frames(1), look();
    EXPECT_EQ(crew.size(), 2u);
    // Thirty seconds leave room for the remaining 26 units at one a second.
    for (int f = 0; f < 60 * 30; ++f) L.frames(1), look();
    EXPECT_EQ(crew.size(), 28u);
    // moveStatus reaches 2 when unloading begins and rises by one with each drop, so 28 drops end
    // at 30.
    EXPECT_EQ(van->moveStatus, 28 + 2) << "done, doors open";
}

TEST(PropsCars, APoliceVanUnloadsItsSquadAtOnceByDifficulty) {
    for (int difficulty : {1, 3}) {
        PropsLevel L(0, 0, 0, difficulty);
        // At 150 px the van is already close enough to unload, so three frames are enough.
        Car* van = car(L, 8, L.p->position() + rk::Vec2{150, 0}, "drop_riotcops");
        const std::size_t before = L.level->registry.size();
        const std::size_t police = L.level->objPoliceID.size();
        const int counter = L.level->enemyCounter;
        L.frames(3);
        const std::size_t squad = difficulty == 1 ? 3 : 5;
        EXPECT_EQ(L.level->registry.size(), before + squad) << difficulty;
        EXPECT_EQ(L.level->enemyCounter, counter + static_cast<int>(squad)) << "each one counted";
        for (std::size_t k = before; k < L.level->registry.size(); ++k) {
            const RegistryEntry& e = L.level->registry.entries()[k];
            // Ids follow the order of creation. If the counter stood at 10, the squad would
            // receive 211, 212, 213 and so on.
            EXPECT_EQ(e.mapId, 200 + counter + static_cast<int>(k - before) + 1) << "its level id";
        }
        EXPECT_EQ(L.level->objPoliceID.size(), police + squad);
        std::vector<int> types;
        // objEnemyType runs parallel to the registry's entries, so the same index names the same
        // unit in both.
        for (std::size_t k = before; k < L.level->registry.size(); ++k) types.push_back(L.level->registry.objEnemyType[k]);
        const std::vector<int> expected = difficulty == 1 ? std::vector<int>{5, 5, 4} : std::vector<int>{5, 5, 6, 4, 4};
        EXPECT_EQ(types, expected);
        // The whole squad counts as a single drop, so the status ends at 2 + 1 whatever its size.
        EXPECT_EQ(van->moveStatus, 2 + 1);
    }
}

TEST(PropsCars, OfflineADropVehicleWaitsWhileThePlayerIsFarAndDrivesWhenTheyComeBack) {
    PropsLevel L;
    Car* van = car(L, 9, L.p->position() + rk::Vec2{700, 0}, "drop_cops");
    L.frames(10);
    EXPECT_EQ(van->moveStatus, 0);
    // The limit is 600 px: at 700 the van waits, at 590 it sets off.
    L.p->setPosition(van->position() + rk::Vec2{-590, 0});
    L.frames(2);
    EXPECT_EQ(van->moveStatus, 1);
    EXPECT_EQ(van->moveDirection, 1) << "toward -x, where the player is";
    L.p->setPosition(van->position() + rk::Vec2{-700, 0});
    // One frame lets the van notice the distance before its resting place is recorded.
    L.frames(1);
    const double x = van->position().x;
    L.frames(10);
    EXPECT_EQ(van->position().x, x) << "too far: it stops";
    L.p->setPosition(van->position() + rk::Vec2{-500, 0});
    L.frames(10);
    EXPECT_LT(van->position().x, x);
}

TEST(PropsCars, OnAHostADropVehicleKeepsDrivingTowardTheNearestPlayerAndStopsWhenTheyAreFar) {
    PropsLevel L(1);
    Car* van = car(L, 9, L.p->position() + rk::Vec2{500, 0}, "drop_cops");
    L.frames(2);
    EXPECT_EQ(van->moveStatus, 1);
    const double x = van->position().x;
    L.frames(10);
    EXPECT_LT(van->position().x, x - 30) << "still driving after its first frames";
    L.p->setPosition(van->position() + rk::Vec2{-700, 0});
    L.frames(1);
    const double far = van->position().x;
    L.frames(10);
    EXPECT_EQ(van->position().x, far) << "the player is out of reach: it waits";
    // The player comes back within the van's reach, and two seconds are enough to pull up and
    // start unloading, which shows as a moveStatus of 2 or more.
    L.p->setPosition(van->position() + rk::Vec2{-250, 0});
    L.seconds(2);
    EXPECT_GE(van->moveStatus, 2) << "pulled up by the player and unloading";
}

TEST(PropsCars, AClientsMovingVehicleIsHiddenWhenItsUpdatesStopAndReappearsWithTheNext) {
    PropsLevel L(2);
    Car* copy = car(L, 3, L.p->position() + rk::Vec2{300, 0}, "militia");
    L.frames(1);
    copy->clientUpdate(copy->position() + rk::Vec2{15, 0}, 0.15, false);
    // The speed is derived from the update itself: 15 px in 0.15 s gives 100 px a second. The copy
    // goes on at that pace between updates, so a second later it is about 100 px further.
    EXPECT_NEAR(copy->clientDirection.x, 100, 1e-9);
    EXPECT_NEAR(copy->timeLeft, 1.2, 1e-9);
    L.seconds(1.0);
    EXPECT_GT(copy->position().x, L.p->position().x + 300 + 90);
    // 1.0 + 5.1 = 6.1 s after the update the vehicle still shows; 0.2 s more passes the limit.
    // That is the 1.2 s of timeLeft plus about 5 s of grace.
    L.seconds(5.1);
    EXPECT_TRUE(copy->sprite()->visible());
    L.seconds(0.2);
    EXPECT_FALSE(copy->sprite()->visible()) << "hidden about 6.2 s after the last update";
    L.frames(1);
    EXPECT_TRUE(copy->shape()->disabled());
    // -10 is the value timeLeft rests at while the vehicle is hidden.
    EXPECT_EQ(copy->timeLeft, -10);
    const rk::Vec2 there = L.p->position() + rk::Vec2{0, 250};
    copy->clientUpdate(there, 0.15, false);
    // A hidden vehicle is put straight at the reported position instead of gliding there, and is
    // shown at once. Its collision follows a frame later, as it did when hiding.
    EXPECT_EQ(copy->position(), there);
    EXPECT_TRUE(copy->sprite()->visible());
    L.frames(1);
    EXPECT_FALSE(copy->shape()->disabled());
}

TEST(PropsCars, TheLevelScenesWreckSmouldersFromTheStartAndAStoryVanTakesItsOrder) {
    PropsLevel L;
    std::unique_ptr<rk::Node> node = L.library.get("Car").instance();
    auto* setup = dynamic_cast<CarSetup*>(node.get());
    ASSERT_NE(setup, nullptr);
    // The kind must be set before the node enters the scene, since the picture and the burnt state
    // are already in place right after it is added.
    setup->setCarType(Car::kWreck);
    auto* wreck = dynamic_cast<Car*>(node.get());
    wreck->setPosition(L.p->position() + rk::Vec2{300, 0});
    // Ownership passes to the portal here. The wreck pointer was taken before the move and stays
    // valid because the node itself is not copied.
    L.portal()->addChildNode(std::move(node));
    EXPECT_EQ(wreck->sprite()->animation(), "9_dead");
    EXPECT_TRUE(wreck->burnt());
    wreck->gotShot(hit::kExplode);
    EXPECT_EQ(L.heard("carexplode"), 0) << "already burnt";
    L.frames(1);
    ASSERT_EQ(L.probes("ExplosionBigger").size(), 1u);
    EXPECT_EQ(L.probes("ExplosionBigger")[0]->setup, "9 0");

    std::unique_ptr<rk::Node> vanNode = L.library.get("Car").instance();
    auto* story = dynamic_cast<StoryCar*>(vanNode.get());
    ASSERT_NE(story, nullptr);
    VanOrder order;
    order.carType = 8;
    order.isMover = "drop_riotcops";
    // The sign of this bound chooses the direction: negative gives moveDirection -1, which drives
    // toward +x, the opposite of the 1 seen for -x above.
    order.alreadyStarted = -100000;
    story->setUpVan(order);
    auto* van = dynamic_cast<Car*>(vanNode.get());
    // Over 2000 px from the player, far outside the 600 px at which an ordinary drop vehicle
    // waits, so its movement shows that a story order overrides that rule.
    van->setPosition(L.p->position() + rk::Vec2{-2000, 600});
    L.portal()->addChildNode(std::move(vanNode));
    const double x = van->position().x;
    L.frames(10);
    EXPECT_EQ(van->moveDirection, -1) << "a negative start bound drives right";
    EXPECT_GT(van->position().x, x + 40) << "far from the player, it drives all the same";
    EXPECT_EQ(story->carHealth(), 100);
}

TEST(PropsCars, FacingAndTheSmallRules) {
    PropsLevel L;
    EXPECT_EQ(car(L, 2, L.p->position() + rk::Vec2{0, 300}, "", "", "right")->moveStatus, 1);
    // An empty facing counts as left.
    EXPECT_EQ(car(L, 2, L.p->position() + rk::Vec2{0, 400}, "", "", "")->moveStatus, 0);
    // Some kinds have a separate picture for facing right, such as "13R", while kind 3 mirrors its
    // one picture with flipH.
    EXPECT_EQ(car(L, 13, L.p->position() + rk::Vec2{0, 500}, "", "", "right")->sprite()->animation(), "13R");
    EXPECT_EQ(car(L, 30, L.p->position() + rk::Vec2{0, 600}, "", "", "left")->sprite()->animation(), "30");
    EXPECT_EQ(car(L, 7, L.p->position() + rk::Vec2{0, 700}, "", "", "left")->sprite()->animation(), "7");
    EXPECT_TRUE(car(L, 3, L.p->position() + rk::Vec2{0, 800}, "", "", "right")->sprite()->flipH());
    EXPECT_FALSE(car(L, 3, L.p->position() + rk::Vec2{0, 900}, "", "", "left")->sprite()->flipH());
    // The burnt picture drops an "_open" ending before "_dead" is added, but keeps the R of a
    // right-facing picture: "8_open" becomes "8_dead" and "7R" becomes "7R_dead".
    EXPECT_EQ(burntAnimation("8_open"), "8_dead");
    EXPECT_EQ(burntAnimation("9_open"), "9_dead");
    EXPECT_EQ(burntAnimation("7R"), "7R_dead");
    // Together with the 0 to 1 step seen above, a burning raises 1 to 3 and 2 to 4, while 3 stays
    // as it is.
    EXPECT_EQ(raisedPoliceStatus(1), 3);
    EXPECT_EQ(raisedPoliceStatus(2), 4);
    EXPECT_EQ(raisedPoliceStatus(3), 3);
    // An empty shape name means no collision, which is why the kind 11 vehicle above has a null
    // shape. Kinds 20 and 32 borrow shapes named after other numbers.
    EXPECT_EQ(carShape(11), "");
    EXPECT_EQ(carShape(20), "c6");
    EXPECT_EQ(carShape(32), "c33");
}

}  // namespace
}  // namespace game::testing
