// Breakables in level 1: a shop window breaks once and spills three pickups, walls and doors take their hits,
// each credited as the kinds say, a flying screen blinks out, and a thrown brick breaks a window it meets.
#include <gtest/gtest.h>

#include "engine/core/node_ref.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/world/breakables.h"
#include "game/world/item.h"
#include "props_level.h"

namespace game::testing {
namespace {

// Makes a breakable of any kind, without the level file. All fields are text, so a friendly store
// is marked with the word "true" and not with a bool.
Window* window(PropsLevel& L, std::string_view kind, rk::Vec2 at, std::string_view items = "",
               std::string_view friendly = "") {
    return L.make<Window>("Window", at, [&](Window& w) {
        w.windowType = std::string(kind);
        w.items = std::string(items);
        w.friendly = std::string(friendly);
        w.setName("Window_test");
    });
}

// Finds pickups within 1 px of a point, so it has to be called right after a break: loot that has
// flown further is no longer seen.
std::vector<Item*> itemsAt(PropsLevel& L, rk::Vec2 at) {
    std::vector<Item*> out;
    for (Item* i : L.all<Item>()) {
        if (i->position().distanceTo(at) < 1) out.push_back(i);
    }
    return out;
}

TEST(PropsWindows, ALevelShopWindowBreaksOnceAndSpillsThreePickups) {
    PropsLevel L;
    Window* shop = L.near<Window>({1700, 2450});
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->windowType, "RB");
    EXPECT_TRUE(shop->name().starts_with("Window_"));
    EXPECT_EQ(shop->zIndex(), 802);

    shop->gotShot(0);
    EXPECT_EQ(shop->picture()->animation(), "RB_broken");
    EXPECT_EQ(L.p->statsStoresLooted, 1);
    // One hit throws 40 shards. The number is checked again below to show that a broken window
    // throws no more.
    EXPECT_EQ(L.probes("shard").size(), 40u);
    L.frames(1);
    std::vector<Item*> loot = itemsAt(L, shop->position());
    ASSERT_EQ(loot.size(), 3u);
    // The first pickup carries the base angle, from 30 to 60 degrees. The others spread up to 24
    // to either side of it, so the whole range is 6 to 84.
    const double base = loot[0]->moveAngle;
    EXPECT_GE(base, 30) << "a kind with an R throws down and to the right";
    EXPECT_LE(base, 60);
    for (Item* i : loot) {
        EXPECT_TRUE(i->itemType == "cash" || i->itemType == "shoes") << i->itemType;
        EXPECT_LE(std::abs(i->moveAngle - base), 24 + 1e-9);
        EXPECT_TRUE(i->name().starts_with("Item_"));
    }
    EXPECT_NE(loot[1]->moveAngle, base);

    // Hits on a broken window change nothing.
    const std::size_t items = L.all<Item>().size();
    shop->gotShot(0);
    L.frames(1);
    EXPECT_EQ(L.p->statsStoresLooted, 1);
    EXPECT_EQ(L.probes("shard").size(), 40u);
    EXPECT_EQ(L.all<Item>().size(), items);
}

TEST(PropsWindows, TheHostKeepsTheRecordAndTellsTheClientsOfTheBreakAndTheLoot) {
    PropsLevel L(1);
    Window* shop = L.near<Window>({2000, 2450});
    ASSERT_NE(shop, nullptr);
    shop->gotShot(attacker::kHostPlayer);
    const auto breaks = L.events("wb");
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0]["b"], "RO_broken");
    EXPECT_EQ(breaks[0]["w"], -1);
    // One creation event for each of the three pickups, so the clients make the same loot and
    // don't roll their own.
    EXPECT_EQ(L.events("ci").size(), 3u);
    // The window's late-join record must show the broken picture too, or a player who joins
    // afterwards would be told of a whole window.
    const auto& records = LoaderRecords::of(*L.level).lateJoin[static_cast<std::size_t>(LateJoinList::totalWindows)];
    bool found = false;
    for (const auto& r : records) {
        if (r["i"] == shop->instanceId()) {
            found = true;
            EXPECT_EQ(r["b"], "RO_broken");
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(L.net.credits, (std::vector<std::string>{"1 statsStoresLooted"}));

    // A flying screen has no record and sends nothing.
    Window* screen = window(L, "PEPE", L.p->position() + rk::Vec2{300, 0});
    // A direction of -100 marks a screen as a flying one. The kind alone does not.
    screen->theDirection = -100;
    screen->gotShot(attacker::kHostPlayer);
    // Still the one event from the shop above.
    EXPECT_EQ(L.events("wb").size(), 1u);
}

TEST(PropsWindows, OnTheHostAClientsBrokenStoreCreditsItsRecordAndNotTheHostsPlayer) {
    PropsLevel L(1);
    Window* client = window(L, "RO", L.p->position() + rk::Vec2{300, 0});
    // The attacker code of a client is its network id made negative: -100200 is credited to player
    // 100200.
    client->gotShot(-100200);
    EXPECT_EQ(L.p->statsStoresLooted, 0);
    EXPECT_EQ(L.net.credits, (std::vector<std::string>{"100200 statsStoresLooted"}));
    Window* own = window(L, "RO", L.p->position() + rk::Vec2{-300, 0});
    own->gotShot(attacker::kHostPlayer);
    EXPECT_EQ(L.p->statsStoresLooted, 1);
    // The list already holds the client's credit, so only its last entry belongs to this break.
    EXPECT_EQ(L.net.credits.back(), "1 statsStoresLooted");
}

TEST(PropsWindows, HitsToBreakAndWhatEachHitCredits) {
    struct Case {
        const char* kind;
        int hitsToBreak;
        int screens;  // credited over five hits
        int stores;
    };
    // For doors, gates and ice every hit credits a screen, so CAPITOLDOOR with three hits gives
    // three. Shops credit one store when they break, and a wall credits nothing however often it
    // is hit.
    const Case cases[] = {
        {"WALL2", 12, 0, 0},      {"CAPITOLDOOR", 3, 3, 0}, {"ICE", 3, 3, 0}, {"VOSTRELGATE", 2, 2, 0},
        {"FENCE", 1, 1, 0},       {"GATE", 1, 1, 0},        {"JAILDOORL", 1, 1, 0}, {"WHITEHOUSE", 3, 3, 0},
        {"RB", 1, 0, 1},          {"TVVAPOR7", 1, 0, 1},
    };
    for (const Case& c : cases) {
        PropsLevel L;
        Window* w = window(L, c.kind, L.p->position() + rk::Vec2{300, 0});
        int brokeAt = 0;
        // Ends at the hit that breaks the window. Twelve is the most that any kind in the table
        // takes.
        for (int hit = 1; hit <= 12 && brokeAt == 0; ++hit) {
            w->gotShot(0);
            if (w->broken()) brokeAt = hit;
            // Only the wall lasts to a fifth hit, so its credits are read here in mid-loop. The
            // kinds that break sooner are checked after the loop.
            if (hit == 5) {
                EXPECT_EQ(L.p->statsSmashedTVs, std::min(c.screens, 5)) << c.kind;
                EXPECT_EQ(L.p->statsStoresLooted, c.stores) << c.kind;
            }
        }
        if (brokeAt < 5) {
            EXPECT_EQ(L.p->statsSmashedTVs, c.screens) << c.kind;
            EXPECT_EQ(L.p->statsStoresLooted, c.stores) << c.kind;
        }
        EXPECT_EQ(brokeAt, c.hitsToBreak) << c.kind;
        // Shards and sound come with each hit and not only with the break: three hits on ice make
        // 120 shards and three sounds.
        EXPECT_EQ(L.probes("shard").size(), 40u * static_cast<std::size_t>(brokeAt)) << c.kind << ": shards every hit";
        EXPECT_EQ(L.heard("windowbreak"), brokeAt) << c.kind;
    }
}

TEST(PropsWindows, BrokenIceReleasesThePrisonersWhereItStood) {
    PropsLevel L;
    Window* ice = window(L, "ICE", L.p->position() + rk::Vec2{300, 0});
    // Ice takes three hits, so after two the spawn timer must still be at rest.
    for (int i = 0; i < 2; ++i) ice->gotShot(0);
    EXPECT_TRUE(L.p->timer("SpawnTimer")->isStopped());
    ice->gotShot(0);
    EXPECT_FALSE(L.p->timer("SpawnTimer")->isStopped());
    EXPECT_NEAR(L.p->timer("SpawnTimer")->timeLeft(), 0.5, 1e-9);
    // The prisoners come out at the ice and not at the player, so the spawn point has to be moved
    // there.
    EXPECT_EQ(L.p->totalSpawnPoint, ice->position());
}

TEST(PropsWindows, AWallStopsBlockingWhenItBreaksWhileUprightScreensAndRomeWindowsKeepBlocking) {
    PropsLevel L;
    Window* wall = window(L, "WALL1", L.p->position() + rk::Vec2{300, 0});
    EXPECT_EQ(wall->zIndex(), 798);
    // A wall takes twelve hits. Eleven leave it standing and blocking, and the next one opens the
    // way.
    for (int i = 0; i < 11; ++i) wall->gotShot(0);
    EXPECT_FALSE(wall->shape("WALL1")->disabled());
    wall->gotShot(0);
    EXPECT_TRUE(wall->shape("WALL1")->disabled());
    EXPECT_EQ(wall->picture()->animation(), "WALL1_broken");

    Window* upright = window(L, "LASERTAG", L.p->position() + rk::Vec2{-300, 0});
    Window* rome = window(L, "BLUE", L.p->position() + rk::Vec2{0, 300});
    // Picture and shape are chosen apart from each other: LASERTAG breaks to the shared
    // "VERT_broken" and blocks with VERTICAL, while BLUE has a broken picture of its own but
    // blocks with ROME.
    upright->gotShot(0);
    rome->gotShot(0);
    EXPECT_EQ(upright->picture()->animation(), "VERT_broken");
    EXPECT_EQ(rome->picture()->animation(), "BLUE_broken");
    EXPECT_FALSE(upright->shape("VERTICAL")->disabled());
    EXPECT_FALSE(rome->shape("ROME")->disabled());
    EXPECT_TRUE(L.level->tvList.contains(upright->instanceId()));
}

TEST(PropsWindows, AFlyingScreenThrowsItsLootByItsKindAndBlinksOutOneSecondAfterItsFirstHit) {
    PropsLevel L;
    const rk::Vec2 at = L.p->position() + rk::Vec2{300, 0};
    Window* red = window(L, "REDPILL", at, "pizza");
    // Set 200 px below the other, so that itemsAt cannot mix up the loot of the two screens.
    Window* pepe = window(L, "PEPE", at + rk::Vec2{0, 200}, "pizza");
    red->theDirection = -100;
    pepe->theDirection = -100;
    red->gotShot(0);
    pepe->gotShot(0);
    L.frames(1);
    for (Item* i : itemsAt(L, red->position())) EXPECT_TRUE(i->moveAngle >= 30 - 24 && i->moveAngle <= 60 + 24);
    std::vector<Item*> down = itemsAt(L, pepe->position());
    ASSERT_EQ(down.size(), 3u);
    // This kind throws downward: its base angle lies within 15 degrees of 90, where the red one
    // uses the same 30 to 60 as a shop with an R.
    EXPECT_GE(down[0]->moveAngle, 75);
    EXPECT_LE(down[0]->moveAngle, 105);

    red->gotShot(0);
    // The screen is freed while the test watches it. The reference turns false then, so it is
    // asked both before and after each frame.
    const rk::NodeRef<Window> ref(red);
    int blinks = 0;
    bool shown = true;
    // With the one frame run earlier, this ends 58 frames after the first hit, just short of a
    // second. The six frames after it go past 60.
    for (int f = 0; f < 57 && ref; ++f) {
        L.frames(1);
        if (ref && ref->visible() != shown) {
            shown = ref->visible();
            ++blinks;
        }
    }
    EXPECT_TRUE(ref.valid());
    L.frames(6);
    EXPECT_FALSE(ref.valid()) << "gone 1.0 s after the first hit";
    // Each change of visibility counts, so 8 means that the screen vanished four times and came
    // back four times.
    EXPECT_EQ(blinks, 8);
}

TEST(PropsWindows, TheWhiteHouseFrontBreaksAtItsThirdHitAndStartsTheFlood) {
    PropsLevel L;
    Window* front = window(L, "WHITEHOUSE", L.p->position() + rk::Vec2{300, 0});
    front->gotShot(0);
    front->gotShot(0);
    // Here theDirection counts the hits taken, a second use of the field that marks flying screens
    // with -100.
    EXPECT_EQ(front->theDirection, 2);
    EXPECT_TRUE(L.p->LevelTimer2->isStopped());
    front->gotShot(0);
    EXPECT_EQ(front->picture()->animation(), "WHITEHOUSE_broken");
    // The flood begins by starting the player's LevelTimer2, which must stay stopped through the
    // first two hits.
    EXPECT_FALSE(L.p->LevelTimer2->isStopped());
    EXPECT_NEAR(L.p->LevelTimer2->waitTime(), 0.5, 1e-9);
}

TEST(PropsWindows, AFriendlyStoreCreditsItsOwnCounterAndLosesItsSticker) {
    PropsLevel L;
    // The empty text leaves the items unset. The "true" after it is what makes the store friendly.
    Window* shop = window(L, "3B", L.p->position() + rk::Vec2{300, 0}, "", "true");
    EXPECT_TRUE(shop->sticker()->visible());
    shop->gotShot(0);
    EXPECT_FALSE(shop->sticker()->visible());
    EXPECT_EQ(L.p->statsFriendlyStoresLooted, 1);
    // The two counters exclude each other: a friendly store must not count as an ordinary one as
    // well.
    EXPECT_EQ(L.p->statsStoresLooted, 0);
}

TEST(PropsWindows, ABrickThrownAtAWindowBreaksIt) {
    PropsLevel L;
    const rk::Vec2 at = L.p->position() + rk::Vec2{-150, 0};
    Window* shop = window(L, "RB", at);
    auto brick = L.library.get("Brick").instanceAs<Brick>();
    // The target lies 10 px behind the window, so the brick has to meet it on the way and doesn't
    // simply land on it.
    brick->targetPosition = at + rk::Vec2{-10, 0};
    brick->setPosition(L.p->position() + rk::Vec2{-20, 0});
    L.portal()->addChild(std::move(brick));
    L.seconds(1);
    EXPECT_EQ(shop->picture()->animation(), "RB_broken");
    EXPECT_EQ(L.p->statsStoresLooted, 1);
}

TEST(PropsWindows, WhomATwoPlayerHitCredits) {
    struct Case {
        AttackerCode code;
        int friendly, store, screen;
    };
    // The columns hold the player credited, 1 or 2, with 0 for neither. Codes 1 and -1 mean the
    // first player throughout, and 2 and -2 the second. The others depend on what was hit: -99
    // gives a friendly store to player 2 but the rest to player 1, while 0 and -999 give both
    // stores to player 2 and a screen to nobody.
    const Case cases[] = {{1, 1, 1, 1}, {-1, 1, 1, 1}, {-99, 2, 1, 1}, {2, 2, 2, 2}, {-2, 2, 2, 2}, {0, 2, 2, 0},
                          {-999, 2, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(creditedPlayer(WindowCredit::FriendlyStore, c.code), c.friendly) << c.code;
        EXPECT_EQ(creditedPlayer(WindowCredit::Store, c.code), c.store) << c.code;
        EXPECT_EQ(creditedPlayer(WindowCredit::Screen, c.code), c.screen) << c.code;
    }
}

TEST(PropsWindows, KindsAndTheirShapes) {
    EXPECT_EQ(windowShape("LB"), "WL");
    EXPECT_EQ(windowShape("RO"), "WR");
    EXPECT_EQ(windowShape("2P"), "W2");
    EXPECT_EQ(windowShape("WHITE"), "ROME");
    // The prefix alone does not settle the shape: TVVAPOR9 stands upright, while TVVAPOR11 uses
    // the same W3 as ELECTION.
    EXPECT_EQ(windowShape("TVVAPOR9"), "VERTICAL");
    EXPECT_EQ(windowShape("TVVAPOR11"), "W3");
    EXPECT_EQ(windowShape("ELECTION"), "W3");
    EXPECT_EQ(windowShape("JAILDOORC"), "W3");
    EXPECT_EQ(windowShape("INSIDECAPITOLDOOR"), "");
    // A name that is no known kind gets no shape, even though it contains the letters R and O of a
    // real one.
    EXPECT_EQ(windowShape("STORE"), "");
}

}  // namespace
}  // namespace game::testing
