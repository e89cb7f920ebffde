// What a client sees of the others over a real connection: a dedicated host and clients on 127.0.0.1 with their
// real level scenes. Other players' shots fly on the host and on the clients, moving cars glide, replicas come
// with their sign, skin, marker and flash, and enemies' sprays, hoses and smoke show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../net/net_fixture.h"
#include "engine/assets/sprite_frames.h"
#include "engine/core/convert.h"
#include "engine/core/node_ref.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/level_widgets.h"
#include "game/level/map_panel.h"
#include "game/replicas/enemy_replica.h"
#include "game/replicas/replica_facing.h"
#include "game/story/level_story.h"
#include "game/world/effects.h"
#include "game/world/bullet.h"
#include "game/world/mask_shot.h"
#include "game/world/pepper_spray.h"
#include "game/world/tear_gas.h"
#include "game/world/vehicle_prop.h"

namespace game {
namespace {

std::vector<double> headings(const std::vector<Mask*>& masks) {
    std::vector<double> out;
    for (const Mask* m : masks) out.push_back(std::round(std::atan2(m->theDirection.y, m->theDirection.x) * 180 / M_PI));
    std::sort(out.begin(), out.end());
    return out;
}

// A shot of client A: the host replays it with bolts that fly from A's avatar, and client B draws the same bolts
// and turns A's gun; A, which drew its own, skips the event.
TEST(RemoteShots, AMaskAndACrossbowVolleyFlyOnTheHostAndOnTheOtherClient) {
    testing::TwoClients t;
    ASSERT_TRUE(t.aOnB);
    testing::Machine& host = *t.match.host;
    RemoteAvatar* aOnHost = host.avatarOf(t.idA);
    ASSERT_TRUE(aOnHost);
    // B stands above A, clear of the downward volley (where it spawned depends on the host's draws) and close
    // enough that B keeps the bolts on its screen.
    ASSERT_TRUE(t.match.place(t.b, aOnHost->position() + rk::Vec2{0, -300}));
    t.match.recordOf(t.idA)["ammoCrossbow"] = 1;  // A holds a crossbow
    struct Case {
        int weapon;
        std::vector<double> angles;
    };
    for (const Case& c : {Case{1, {90}}, Case{2, {75, 90, 105}}}) {
        SCOPED_TRACE(c.weapon);
        t.a.player()->weaponEquipped = c.weapon;
        ASSERT_TRUE(t.match.stepUntil([&] { return aOnHost->weaponEquipped == c.weapon; }, 3));
        const rk::Vec2 from = aOnHost->position();
        t.aOnB->gunRotation = 0;
        t.a.net().client_send_request({{"ac", "c_s"}, {"x", from.x}, {"y", from.y}, {"z", 90}});
        ASSERT_TRUE(t.match.stepUntil([&] { return onPortal<Mask>(host).size() == c.angles.size(); }, 2));
        ASSERT_TRUE(t.flushUntil([&] { return onPortal<Mask>(t.b).size() == c.angles.size(); }));
        EXPECT_TRUE(onPortal<Mask>(t.a).empty()) << "the shooter draws its own shot only";
        for (testing::Machine* m : {&host, &t.b}) {
            const std::vector<Mask*> masks = onPortal<Mask>(*m);
            EXPECT_EQ(headings(masks), c.angles);
            for (Mask* mask : masks) {
                EXPECT_NEAR(rk::Vec2(mask->theDirection).length(), 750, 1e-6);
                EXPECT_EQ(mask->whoShot, -1) << "a replayed shot credits nobody";
            }
            // The bolts fly on: each frame takes them farther from the muzzle.
            rk::NodeRef<Mask> first(masks.front());
            const double near = first->position().distanceTo(from);
            t.match.stepFor(0.1);
            ASSERT_TRUE(first.get());
            EXPECT_GT(first->position().distanceTo(from), near + 50);
        }
        EXPECT_NEAR(t.aOnB->gunRotation, 90, 1e-6) << "the shooter's gun turns to the shot";
        for (testing::Machine* m : {&host, &t.b, &t.a}) {
            for (Mask* mask : onPortal<Mask>(*m)) mask->queueFree();
        }
        t.match.stepFor(0.05);
    }
}

TEST(RemoteShots, AShotEventWithoutItsWeaponOrOriginIsDropped) {
    testing::TwoClients t;
    ASSERT_TRUE(t.aOnB);
    for (const NetJson& e : {NetJson{{"a", "shoot"}, {"w", "laser"}, {"x", 1}, {"y", 1}, {"z", 3}, {"i", t.idA}},
                             NetJson{{"a", "shoot"}, {"w", "mask"}, {"z", 3}, {"i", t.idA}}}) {
        t.sendAndSettle(e);
    }
    EXPECT_TRUE(onPortal<Mask>(t.b).empty());
}

// A police van that the host's story sends drives on the host; on the client it glides every frame by the
// velocity the host reports, not only on the rare key frames.
TEST(RemoteCars, AMovingVanGlidesOnTheClient) {
    testing::Match m(testing::Match::PlayingHost{1, 0});
    testing::Machine& c = m.join();
    ASSERT_TRUE(c.player());
    // The police answer a crime with a van that drives toward the players.
    LevelStory& story = LevelStory::of(*m.host->level());
    story.raisePoliceStatus();
    story._on_PigTimer_timeout();
    rk::Node* van = story.spawnedCopCar.get();
    ASSERT_TRUE(van) << "no van came";
    const std::string name(van->name());
    rk::NodeRef<Car> onHost(dynamic_cast<Car*>(van));
    ASSERT_TRUE(m.stepUntil([&] { return c.onPortal(name) != nullptr; }, 3));
    rk::NodeRef<Car> onClient(dynamic_cast<Car*>(c.onPortal(name)));
    ASSERT_TRUE(onClient.get());
    // The players come near the waiting van, which sets off.
    const rk::Vec2 vanAt = onHost->position();
    c.player()->setPosition(vanAt + rk::Vec2{-450, 0});
    m.host->player()->setPosition(vanAt + rk::Vec2{-450, 60});
    ASSERT_TRUE(m.stepUntil([&] { return onClient.get() && onClient->clientDirection != rk::Vec2{}; }, 3))
        << "the host's updates carry the van's velocity";
    // Over one second the client's van follows the host's, frame by frame.
    int movedFrames = 0;
    for (int k = 0; k < 60 && onClient.get() && onHost.get(); ++k) {
        const rk::Vec2 before = onClient->position();
        m.frame();
        if (onClient.get() && onClient->position() != before) ++movedFrames;
    }
    ASSERT_TRUE(onClient.get() && onHost.get());
    EXPECT_GT(movedFrames, 30);
    EXPECT_LT(onClient->position().distanceTo(onHost->position()), 150);
}

// Creation events of the host, as its story and its spawners send them, build replicas with their looks.
TEST(ReplicaLooks, CreationRecordsGiveSignsSkinsMarkersFlashesAndTheTeamLook) {
    testing::TwoClients t;
    testing::Machine& b = t.b;
    Player* me = b.player();
    ASSERT_TRUE(me);
    struct Case {
        const char* what;
        NetJson record;
        std::string sign;  // the held sign's kind, empty for none
        std::string frames;
        bool marker, walkThrough, flash;
        double alpha;
    };
    const std::int64_t base = 4294991000LL;
    const Case cases[] = {
        {"banner holder", {{"t", 1}, {"s", 0}, {"sk", -60}}, "-60", "", false, false, true, 1},
        {"skinned comrade", {{"t", -1}, {"s", 0}, {"k", 2}, {"h", 1}}, "", "comrade2", true, false, true, 1},
        {"Bramwick", {{"t", -2}, {"s", 3}, {"k", 4}}, "", "bramwick", false, true, true, 1},
        {"hidden comrade", {{"t", -1}, {"s", 2}, {"ii", 1}}, "", "", false, true, true, 0.3},
        {"inactive comrade", {{"t", -1}, {"s", -1}}, "", "", true, false, true, 1},
        {"no flash asked", {{"t", 5}, {"s", 0}, {"m", 1}}, "", "", false, false, false, 1},
        {"aid bystander", {{"t", -1}, {"s", 1}, {"r", 1}}, "", "", true, false, true, 1},
    };
    std::int64_t id = base;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::to_string(++id);
        NetJson e = c.record;
        e["a"] = "ce";
        e["i"] = id;
        e["x"] = 900 + (id - base) * 40;
        e["y"] = 900;
        const std::size_t flashesBefore = onPortal<Flash>(b).size();
        ASSERT_TRUE(t.send(e, [&] { return b.onPortal(name) != nullptr; }));
        auto* r = dynamic_cast<EnemyReplica*>(b.onPortal(name));
        ASSERT_TRUE(r);
        auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(r->holdingSign));
        if (c.sign.empty()) {
            EXPECT_EQ(sign, nullptr);
        } else {
            ASSERT_TRUE(sign);
            EXPECT_EQ(sign->parent(), r);
            EXPECT_EQ(sign->signType, c.sign);
        }
        if (!c.frames.empty()) {
            ASSERT_TRUE(r->bodySprite() && r->bodySprite()->frames());
            EXPECT_EQ(r->bodySprite()->frames()->name(), c.frames);
        }
        auto* marker = dynamic_cast<rk::CanvasItem*>(r->findChild("Triangle"));
        EXPECT_EQ(marker && marker->visible(), c.marker);
        EXPECT_EQ(me->hasCollisionExceptionWith(r), c.walkThrough);
        EXPECT_EQ(onPortal<Flash>(b).size(), flashesBefore + (c.flash ? 1 : 0));
        EXPECT_NEAR(r->modulate().a, c.alpha, 1e-9);
    }
    // The bystander waits for loot by the mutual-aid picture.
    EXPECT_TRUE(b.onPortal("MutualAid_" + std::to_string(base + 7)));
}

TEST(ReplicaLooks, ASignKeepsItsOwnColoursUnderItsHoldersTeamTint) {
    testing::TwoClients t;
    const std::string name = "4294991100";
    ASSERT_TRUE(t.send({{"a", "ce"}, {"i", 4294991100LL}, {"t", -1}, {"s", 2}, {"sk", 50}, {"x", 700}, {"y", 700}},
                       [&] { return t.b.onPortal(name) != nullptr; }));
    auto* r = dynamic_cast<EnemyReplica*>(t.b.onPortal(name));
    ASSERT_TRUE(r);
    auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(r->holdingSign));
    ASSERT_TRUE(sign);
    const rk::Color tint = r->modulate(), own = sign->modulate();
    EXPECT_NE(tint, (rk::Color{1, 1, 1, 1})) << "team 2 tints its comrade";
    EXPECT_NEAR(tint.r * own.r, 1, 1e-9);
    EXPECT_NEAR(tint.g * own.g, 1, 1e-9);
    EXPECT_NEAR(tint.b * own.b, 1, 1e-9);
}

// Level 4's rally: the host loads its banner holders with their signs, and a client that joins sees each holder's
// replica carrying a real sign of the banner's kind.
TEST(ReplicaLooks, LevelFourBannerHoldersCarryTheirSignsToAJoiningClient) {
    testing::Match m(4);
    MainGame* hostLevel = m.host->level();
    ASSERT_TRUE(hostLevel);
    std::vector<std::pair<std::uint64_t, std::string>> holders;
    for (const RegistryEntry& e : hostLevel->registry.entries()) {
        auto* unit = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        auto* sign = unit ? dynamic_cast<Sign*>(rk::instanceFromId(unit->holdingSign)) : nullptr;
        if (sign) holders.emplace_back(e.id, sign->signType);
    }
    ASSERT_GE(holders.size(), 2u) << "level 4 gives its banner holders their signs";
    testing::Machine& c = m.join();
    for (const auto& [id, kind] : holders) {
        SCOPED_TRACE(id);
        auto* r = dynamic_cast<EnemyReplica*>(c.onPortal(std::to_string(id)));
        ASSERT_TRUE(r);
        auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(r->holdingSign));
        ASSERT_TRUE(sign);
        EXPECT_EQ(sign->signType, kind);
        EXPECT_EQ(sign->parent(), r);
    }
}

// A banner holder killed on the host drops its sign there and on the client: each falls to its portal and plays
// its kind's "_dead".
TEST(ReplicaLooks, AKilledHoldersSignFallsAndDiesOnTheHostAndTheClient) {
    testing::Match m(4);
    testing::Machine& c = m.join();
    Enemy* holder = nullptr;
    for (const RegistryEntry& e : m.host->level()->registry.entries()) {
        auto* unit = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        if (unit && dynamic_cast<Sign*>(rk::instanceFromId(unit->holdingSign))) holder = unit;
    }
    ASSERT_TRUE(holder);
    const std::string id = std::to_string(holder->instanceId());
    auto* r = dynamic_cast<EnemyReplica*>(c.onPortal(id));
    ASSERT_TRUE(r);
    rk::NodeRef<Sign> onHost(dynamic_cast<Sign*>(rk::instanceFromId(holder->holdingSign)));
    rk::NodeRef<Sign> onClient(dynamic_cast<Sign*>(rk::instanceFromId(r->holdingSign)));
    ASSERT_TRUE(onHost && onClient);
    const std::string kind = onHost->signType;
    holder->enemyHealth = 1;
    holder->gotShot("explode", {}, -99);
    ASSERT_TRUE(m.stepUntil([&] { return onClient && onClient->parent() == c.portal(); }, 3));
    for (auto [sign, port] : {std::pair{onHost, m.host->portal()}, std::pair{onClient, c.portal()}}) {
        ASSERT_TRUE(sign);
        EXPECT_EQ(sign->parent(), port);
        EXPECT_TRUE(sign->visible());
        EXPECT_EQ(sign->sprite().animation(), kind + "_dead");
    }
    m.stepFor(2);
    EXPECT_TRUE(onClient) << "the fallen sign outlives its replica";
}

// An enemy's pepper-spray burst puffs on the client until the host moves the sprayer; a riot truck's hose jets
// while it runs; a damaged tank smokes.
TEST(ReplicaSprays, PepperPuffsHoseJetsAndTankSmokeShowOnTheClient) {
    testing::TwoClients t;
    testing::Machine& b = t.b;
    const std::string cop = "4294992001", truck = "4294992002", tank = "4294992003";
    ASSERT_TRUE(t.send({{"a", "ce"}, {"i", 4294992001LL}, {"t", 5}, {"s", 0}, {"x", 600}, {"y", 600}},
                       [&] { return b.onPortal(cop) != nullptr; }));
    ASSERT_TRUE(t.send({{"a", "ce"}, {"i", 4294992002LL}, {"t", 55}, {"s", 0}, {"x", 1600}, {"y", 600}},
                       [&] { return b.onPortal(truck) != nullptr; }));
    ASSERT_TRUE(t.send({{"a", "ce"}, {"i", 4294992003LL}, {"t", 60}, {"s", 0}, {"x", 2600}, {"y", 600}},
                       [&] { return b.onPortal(tank) != nullptr; }));
    auto puffsOf = [&](const std::string& who, std::string_view kind) {
        const std::uint64_t id = b.onPortal(who)->instanceId();
        int n = 0;
        for (PepperspraySmoke* p : onPortal<PepperspraySmoke>(b)) n += p->exceptInstanceID == id && p->theType == kind;
        return n;
    };

    auto* sprayer = dynamic_cast<EnemyReplica*>(b.onPortal(cop));
    ASSERT_TRUE(sprayer);
    ASSERT_TRUE(t.send({{"a", "ep"}, {"i", 4294992001LL}, {"m", 500}, {"x", 610}, {"y", 620}, {"z", 0}},
                       [&] { return puffsOf(cop, "normal") > 0; }));
    EXPECT_EQ(sprayer->position(), (rk::Vec2{610, 620}));
    EXPECT_LE(sprayer->weaponAmmo, 20) << "no more puffs than the host may send";
    t.match.stepFor(0.3);
    const int standing = puffsOf(cop, "normal");
    EXPECT_GE(standing, 3);
    // Moved off its spot, it ends with one more puff.
    sprayer->setPosition({640, 620});
    t.match.stepFor(0.2);
    EXPECT_EQ(sprayer->weaponAmmo, 0);
    EXPECT_LE(puffsOf(cop, "normal"), standing + 1);

    ASSERT_TRUE(t.send({{"a", "rt"}, {"t", 2}, {"i", 4294992002LL}}, [&] { return puffsOf(truck, "watercannon") > 0; }));
    auto* hose = dynamic_cast<rk::Line2D*>(b.onPortal(truck)->findChild("Hose"));
    ASSERT_TRUE(hose);
    EXPECT_TRUE(hose->visible());
    t.match.stepFor(0.3);
    EXPECT_GE(puffsOf(truck, "watercannon"), 4) << "a jet about every 0.045 s";
    ASSERT_TRUE(t.send({{"a", "rt"}, {"t", 3}, {"i", 4294992002LL}}, [&] { return !hose->visible(); }));
    t.match.stepFor(0.8);  // the last jets run out
    const int after = puffsOf(truck, "watercannon");
    t.match.stepFor(0.2);
    EXPECT_LE(puffsOf(truck, "watercannon"), after) << "the hose stopped";

    auto smokers = [&] { return onPortal<Smoker>(b).size(); };
    const std::size_t before = smokers();
    t.match.host->net().appendEvent({{"a", "tk"}, {"t", 3}, {"i", 4294992003LL}});
    ASSERT_TRUE(t.flushUntil([&] { return smokers() > before; })) << "the damaged tank smokes";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

std::vector<rk::Node2D*> dotsOn(testing::Machine& m) {
    std::vector<rk::Node2D*> out;
    rk::Node* map = m.level() ? m.level()->getNodeOrNull("MapMenu/map") : nullptr;
    for (std::size_t i = 0; map && i < map->childCount(); ++i) {
        auto* s = dynamic_cast<rk::Sprite*>(map->child(i));
        if (s && !s->isQueuedForDeletion() && s->texture() && s->texture()->name() == "Graphics/antifahead.png") {
            out.push_back(s);
        }
    }
    return out;
}

// With the map open, each host update draws a dot for every other player of the mode's audience and takes the
// last update's dots away; a closed map gets none.
TEST(MinimapDots, TheOpenMapShowsTheOtherPlayersAtTheirMapPositions) {
    testing::Match m(1);
    testing::Machine& a = m.join();
    testing::Machine& b = m.join();
    ASSERT_TRUE(m.stepUntil([&] { return b.avatarOf(a.net().myNetworkID) != nullptr; }, 3));
    m.stepFor(0.5);  // updates flow
    EXPECT_TRUE(dotsOn(b).empty()) << "the map is closed";
    b.level()->showMap();
    ASSERT_TRUE(m.stepUntil([&] { return !dotsOn(b).empty(); }, 2));
    // Several updates later there is still one dot per other player, where the avatar stands on the map.
    m.stepFor(1);
    const std::vector<rk::Node2D*> dots = dotsOn(b);
    ASSERT_EQ(dots.size(), 1u);
    RemoteAvatar* aOnB = b.avatarOf(a.net().myNetworkID);
    ASSERT_TRUE(aOnB);
    EXPECT_LT(dots[0]->position().distanceTo(minimapDotPosition(1, aOnB->position())), 15);
    EXPECT_EQ(dots[0]->scale(), (rk::Vec2{2, 2}));
    dynamic_cast<rk::CanvasItem&>(*b.level()->getNodeOrNull("MapMenu")).hide();
    m.stepFor(0.5);
    EXPECT_TRUE(dotsOn(b).empty());
}

TEST(MinimapDots, APlaceOnTheMapFollowsEachLevelsScale) {
    struct Case {
        int level;
        rk::Vec2 at, dot;
    };
    // R(x / 160) of 250 is 2 (1.5625 rounds up), of -80 is -1 (halves away from zero).
    for (const Case& c : {Case{1, {250, -80}, {-7 + 28 - 335, -7 - 14 - 335}}, Case{4, {171, 154.2}, {-7 + 10 - 200, -7 + 10 - 350}},
                          Case{6, {0, 0}, {-352, -352}}, Case{7, {57.1, 0}, {-7 + 10 - 345, -352}},
                          Case{9, {446, 664}, {-7 + 56 - 572, -7 + 66 - 330}}}) {
        SCOPED_TRACE(c.level);
        const rk::Vec2 p = minimapDotPosition(c.level, c.at);
        EXPECT_NEAR(p.x, c.dot.x, 1e-9);
        EXPECT_NEAR(p.y, c.dot.y, 1e-9);
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

rk::AnimatedSprite* avatarSprite(RemoteAvatar& a, std::string_view name) {
    return dynamic_cast<rk::AnimatedSprite*>(a.findChild(name));
}

// Client A raises a brick and then the spray can, and later picks up and throws a tear-gas canister that an
// enemy threw: the host and client B show each pose on A's avatar and send the canister on the same flight.
TEST(RemoteThrows, ThrowPosesSprayArmsAndAThrownBackCanisterShowOnTheHostAndTheOtherClient) {
    testing::TwoClients t;
    ASSERT_TRUE(t.aOnB);
    testing::Machine& host = *t.match.host;
    RemoteAvatar* aOnHost = host.avatarOf(t.idA);
    ASSERT_TRUE(aOnHost);
    auto request = [&](const NetJson& m, const std::function<bool()>& onHost, const std::function<bool()>& onB) {
        t.a.net().client_send_request(m);
        ASSERT_TRUE(t.match.stepUntil(onHost, 2)) << m.dump();
        ASSERT_TRUE(t.flushUntil(onB)) << m.dump();
    };
    auto holds = [](RemoteAvatar& a, std::string_view what, double scale) {
        rk::AnimatedSprite* held = avatarSprite(a, "SupportImage");
        return held && held->visible() && held->animation() == what && held->scale() == rk::Vec2{scale, scale};
    };
    request({{"ac", "a_t"}, {"w", 1}, {"s", 1}}, [&] { return holds(*aOnHost, "brick", 0.5); },
            [&] { return holds(*t.aOnB, "brick", 0.5); });
    EXPECT_EQ(aOnHost->isThrowing, 1);
    EXPECT_EQ(t.aOnB->isThrowing, 1);

    request({{"ac", "a_a"}, {"o", 1}, {"w", 7}}, [&] { return holds(*aOnHost, "pepperspray", 1.2); },
            [&] { return holds(*t.aOnB, "pepperspray", 1.2); });
    EXPECT_TRUE(avatarSprite(*t.aOnB, "ArmPepperspray")->visible());
    request({{"ac", "a_a"}, {"o", 0}}, [&] { return !avatarSprite(*aOnHost, "ArmPepperspray")->visible(); },
            [&] { return !avatarSprite(*t.aOnB, "ArmPepperspray")->visible(); });
    EXPECT_FALSE(avatarSprite(*t.aOnB, "SupportImage")->visible());

    // An enemy's canister lies on both machines under the host's id, at A's feet.
    const std::int64_t thrower = 4294993001LL, canisterId = 4294993002LL;
    const std::string canisterName = "Teargas_" + std::to_string(canisterId);
    const rk::Vec2 lies{std::trunc(aOnHost->position().x + 40), std::trunc(aOnHost->position().y)};
    ASSERT_TRUE(t.send({{"a", "ce"}, {"i", thrower}, {"t", 4}, {"s", 0}, {"x", lies.x}, {"y", lies.y}},
                       [&] { return t.b.onPortal(std::to_string(thrower)) != nullptr; }));
    ASSERT_TRUE(t.send({{"a", "tt"}, {"i", thrower}, {"z", canisterId}, {"x", lies.x}, {"y", lies.y},
                        {"q", lies.x + 20}, {"w", lies.y + 20}},
                       [&] { return t.b.onPortal(canisterName) != nullptr; }));
    auto hostCanister = std::make_unique<Teargas>();
    hostCanister->setID = canisterId;
    hostCanister->targetPosition = lies + rk::Vec2{20, 20};
    hostCanister->setPosition(lies);
    host.portal()->addChild(std::move(hostCanister));
    rk::NodeRef<Teargas> onHost(dynamic_cast<Teargas*>(host.onPortal(canisterName)));
    rk::NodeRef<Teargas> onB(dynamic_cast<Teargas*>(t.b.onPortal(canisterName)));
    ASSERT_TRUE(onHost.get() && onB.get());
    request({{"ac", "a_t"}, {"w", 1}, {"s", 3}, {"z", canisterId}}, [&] { return onHost->pickedUp == 1; },
            [&] { return onB.get() && onB->pickedUp == 1; });
    EXPECT_EQ(onB->whoThrew, static_cast<std::int64_t>(t.aOnB->instanceId()));
    const rk::Vec2 target = aOnHost->position() + rk::Vec2{300, 0};
    request({{"ac", "a_t"}, {"w", 2}, {"s", 3}, {"z", canisterId}, {"h", target.x}, {"j", target.y}},
            [&] { return onHost->pickedUp <= -2; }, [&] { return onB.get() && onB->pickedUp <= -2; });
    // Released (-2), it takes its flight in its next frame (-3).
    for (Teargas* c : {onHost.get(), onB.get()}) {
        EXPECT_EQ(c->targetPosition, (rk::Vec2{std::trunc(target.x), std::trunc(target.y)}));
    }
    EXPECT_EQ(onB->originalLocation, t.aOnB->position());
    EXPECT_EQ(t.aOnB->isThrowing, 2) << "the arm swings";
    EXPECT_FALSE(avatarSprite(*t.aOnB, "SupportImage")->visible());
}

// The host's enemies shoot on the client: the bullet leaves 50 px ahead, the muzzle flashes, and the agent's
// laser flies twice as fast from its raised laser gun.
TEST(ReplicaShots, EnemyShotsFlashAndFlyFromAheadOfTheShooter) {
    testing::TwoClients t;
    testing::Machine& b = t.b;
    struct Case {
        int type;
        double z, speed;
        std::string_view gun;  // the agent's gun pose, empty for others
    };
    std::int64_t id = 4294994000LL;
    for (const Case& c : {Case{5, 30, 700, ""}, Case{35, -23, 1400, "up"}, Case{35, 156, 1400, "right"}}) {
        SCOPED_TRACE(c.type);
        ++id;
        const std::string name = std::to_string(id);
        ASSERT_TRUE(t.send({{"a", "ce"}, {"i", id}, {"t", c.type}, {"s", 0}, {"x", 500 + (id % 10) * 200}, {"y", 400}},
                           [&] { return b.onPortal(name) != nullptr; }));
        auto* r = dynamic_cast<EnemyReplica*>(b.onPortal(name));
        ASSERT_TRUE(r);
        const std::uint64_t shooter = r->instanceId();
        auto bullet = [&]() -> Bullet* {
            for (Bullet* x : onPortal<Bullet>(b)) {
                if (x->whoShot == static_cast<AttackerCode>(shooter)) return x;
            }
            return nullptr;
        };
        ASSERT_TRUE(t.send({{"a", "es"}, {"i", id}, {"z", c.z}}, [&] { return bullet() != nullptr; }));
        Bullet* shot = bullet();
        const rk::Vec2 d = rk::fromAngleDegrees(c.z);
        EXPECT_NEAR(shot->theDirection.x, d.x * c.speed, 1e-6);
        EXPECT_NEAR(shot->theDirection.y, d.y * c.speed, 1e-6);
        EXPECT_LT(shot->position().distanceTo(r->position() + d * 50), 30) << "it starts ahead of the shooter";
        auto* flash = dynamic_cast<rk::AnimatedSprite*>(r->findChild("LaserFlash"));
        ASSERT_TRUE(flash);
        EXPECT_TRUE(flash->visible());
        if (!c.gun.empty()) {
            ASSERT_TRUE(r->shieldSprite());
            EXPECT_EQ(r->shieldSprite()->animation(), c.gun);
            EXPECT_TRUE(r->shieldSprite()->visible());
        }
    }
}

TEST(ReplicaShots, TheAgentsGunTakesTheLaterRangeAtEachBorder) {
    struct Case {
        double l;
        std::string_view animation;
        bool flipped;
        double rotation;
        int depth;
    };
    for (const Case& c : {Case{-23, "up", false, 67, -2}, Case{23, "right", false, 23, 2}, Case{90, "down", false, 0, 2},
                          Case{156, "right", true, -24, 2}, Case{-156, "up", true, -66, -2},
                          Case{-170, "right", true, 10, 2}, Case{-68, "up", true, 22, -2}, Case{0, "right", false, 0, 2}}) {
        SCOPED_TRACE(c.l);
        const replica::ShieldPose p = replica::agentGunPose(c.l);
        EXPECT_EQ(p.animation, c.animation);
        EXPECT_EQ(p.mirrored, c.flipped);
        EXPECT_DOUBLE_EQ(p.rotation, c.rotation);
        EXPECT_EQ(p.depth, c.depth);
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// An enemy riot truck on the client: a hit flashes its shield white and back, a thrust sends the shield out
// along the hose's aim and back, and a broken shield bursts into glass and goes.
TEST(ReplicaTrucks, TheShieldFlashesThrustsAndBreaks) {
    testing::TwoClients t;
    testing::Machine& b = t.b;
    const std::int64_t id = 4294995001LL;
    const std::string name = std::to_string(id);
    ASSERT_TRUE(t.send({{"a", "ce"}, {"i", id}, {"t", 55}, {"s", 0}, {"x", 900}, {"y", 500}},
                       [&] { return b.onPortal(name) != nullptr; }));
    auto* truck = dynamic_cast<EnemyReplica*>(b.onPortal(name));
    ASSERT_TRUE(truck && truck->shieldSprite());
    rk::AnimatedSprite* shield = truck->shieldSprite();
    truck->timeLeft = 1e6;  // as if the host's updates kept coming
    truck->hoseAngle = 0;

    ASSERT_TRUE(t.send({{"a", "rt"}, {"t", 5}, {"i", id}}, [&] { return shield->modulate().r > 5; }));
    t.match.stepFor(0.2);
    EXPECT_NEAR(shield->modulate().r, 1, 1e-9) << "the flash fades back";

    ASSERT_TRUE(t.send({{"a", "rt"}, {"t", 4}, {"i", id}}, [&] { return truck->lungeTime >= 1; }));
    double farthest = 0;
    for (double s = 0; s < 5.5; s += testing::kFrame) {
        t.match.frame();
        farthest = std::max(farthest, shield->position().x);
    }
    EXPECT_GT(farthest, 45) << "out along the hose's aim";
    EXPECT_NEAR(shield->position().x, 0, 1e-6) << "and back";
    EXPECT_EQ(truck->lungeTime, 0);

    const auto shards = [&] { return onPortal<Shard>(b).size(); };
    const std::size_t before = shards();
    ASSERT_TRUE(t.send({{"a", "rt"}, {"t", 1}, {"i", id}}, [&] { return truck->shieldUp == 0; }));
    EXPECT_EQ(shards(), before + 60);
    EXPECT_FALSE(shield->visible());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ReplicaBoss, TheSpinningBossLeavesAfterimagesAndIsTheClientsBoss) {
    testing::TwoClients t;
    testing::Machine& b = t.b;
    const std::int64_t id = 4294996001LL;
    ASSERT_TRUE(t.send({{"a", "ce"}, {"i", id}, {"t", 50}, {"s", 0}, {"x", 900}, {"y", 500}},
                       [&] { return b.onPortal(std::to_string(id)) != nullptr; }));
    auto* boss = dynamic_cast<EnemyReplica*>(b.onPortal(std::to_string(id)));
    ASSERT_TRUE(boss && boss->bodySprite());
    EXPECT_EQ(b.net().theBoss(), static_cast<std::int64_t>(boss->instanceId()));
    EXPECT_EQ(b.player()->storyCompleted[21].value, 1);
    rk::AnimatedSprite* body = boss->bodySprite();
    auto* face = dynamic_cast<rk::AnimatedSprite*>(body->findChild("face"));
    ASSERT_TRUE(face);
    body->play();
    face->play();
    const std::size_t before = onPortal<VostrelBlack>(b).size();
    const double turned = body->rotationDegrees();
    t.match.stepFor(0.5);
    EXPECT_GE(onPortal<VostrelBlack>(b).size(), before + 2) << "an afterimage about every 0.18 s";
    EXPECT_NEAR(body->rotationDegrees() - turned, 50, 2) << "100 degrees a second";
    EXPECT_NEAR(face->rotationDegrees(), -body->rotationDegrees(), 1e-9) << "the face stays upright";
    EXPECT_FALSE(body->isPlaying());
    EXPECT_FALSE(face->isPlaying()) << "fixed frames";
}

}  // namespace
}  // namespace game
