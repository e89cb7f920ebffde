// Smoke puffs, emitters and the small visual effects in a real level scene: gas exposure, fading and freeing,
// emission rates, fragment and spark directions and colours.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "effects_fixture.h"
#include "engine/core/node_ref.h"
#include "engine/core/random.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/world/effects.h"

namespace game::testing {
namespace {

// Smoke, emitters, fragments and flashes are added to a real level and followed through their
// short lives by stepping frames. Most values here are drawn at random, so the checks either bound
// a range over many draws or install a scripted random source that fixes them. The scripted source
// is a local of the test and is taken out of the tree again once the draws that matter are done.
// Nodes that free themselves are watched through rk::NodeRef.
constexpr rk::Vec2 kAt{400, 300};

// The kind and the lifetime are set before the puff enters the level; callers that pass no
// lifetime get 10 s.
Smoke* puff(EffectsFixture& w, int kind, rk::Vec2 at = kAt, double life = 10) {
    return w.add<Smoke>("Smoke", at, [&](Smoke& s) {
        s.whatType = kind;
        s.howLong = life;
    });
}

TEST(SmokePuff, TearGasStopsGassingNearFourSecondsAndIsFreedNearSixAndAHalf) {
    EffectsFixture w;
    rk::NodeRef<Smoke> s(puff(w, 2));
    EXPECT_NEAR(s->scale().x, 0.2, 1e-9);
    // The puff still gasses at 3.8 s and has stopped at 4.0 s. It is still in the tree at 5.5 s
    // and gone at 5.7 s, well before its howLong of 10 s.
    w.seconds(3.8);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->gassing());
    w.seconds(0.2);
    EXPECT_FALSE(s->gassing());
    w.seconds(1.5);
    ASSERT_TRUE(s);
    w.seconds(0.2);
    EXPECT_FALSE(s);
}

TEST(SmokePuff, DriftKindsHaveNoColliderFadeOutAndLiveOutTheirLife) {
    EffectsFixture w;
    rk::NodeRef<Smoke> s(w.add<Smoke>("Smoke", kAt, [](Smoke& p) {
        p.whatType = 1;
        p.howLong = 3;
        p.theDirection = {1, 0};
    }));
    EXPECT_FALSE(s->gassing());
    w.seconds(1.3);
    ASSERT_TRUE(s);
    // Fading and freeing are separate: the puff is fully transparent by 1.3 s but remains a node
    // until its howLong of 3 s has passed. Its unit direction is scaled to 200 px/s, which gives
    // 260 px of drift here.
    EXPECT_DOUBLE_EQ(s->opacity(), 0);
    EXPECT_NEAR(s->position().x, kAt.x + 200 * 1.3, 4);
    w.seconds(1.8);
    EXPECT_FALSE(s);
}

TEST(SmokePuff, FreshGasGivesMoreExposureThanFaintGasAndPlayersAndNpcsOnly) {
    double gained[2] = {};
    for (int faint = 0; faint < 2; ++faint) {
        EffectsFixture w(0, 0, true);
        Player* p = w.player();
        p->setPosition({1500, 1500});
        p->smokeValue = 0;
        // The puff waits 200 px above the player, so that ageing it for 3 s adds no exposure.
        Smoke* s = puff(w, 2, {1500, 1300});
        if (faint) w.seconds(3);
        const double opacity = s->opacity();
        // The puff is then laid over the player for a single frame. The exposure gained is close
        // to the opacity read just before, which is why faint gas counts for less.
        s->setPosition(p->position());
        w.frames(1);
        gained[faint] = p->smokeValue;
        EXPECT_NEAR(gained[faint], opacity, 0.03);
    }
    EXPECT_GT(gained[0], gained[1] + 0.3);

    EffectsFixture w;
    // Builds real Enemy units rather than recording targets, because the smokeValue under test is
    // theirs. Each gets a 10 px circle so that the gas can touch it.
    const auto unit = [&](int type, std::string_view name, rk::Vec2 at) {
        auto e = std::make_unique<Enemy>(type);
        e->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{10});
        e->setName(name);
        e->setPosition(at);
        return w.portal()->addChild(std::move(e));
    };
    Enemy* npc = unit(-4, "NPC_1", {800, 800});
    Enemy* enemy = unit(1, "Enemy_2", {810, 800});
    puff(w, 4, {805, 800});
    w.frames(1);
    EXPECT_GT(npc->smokeValue, 0.0);
    EXPECT_DOUBLE_EQ(enemy->smokeValue, 0.0);
}

TEST(Smoker, ReleasesAboutOnePuffPerPeriodForItsLife) {
    EffectsFixture w;
    rk::NodeRef<Smoker> short_(w.add<Smoker>("Smoker", kAt, [](Smoker& s) {
        s.howLong = 0.5;
        s.howRapid = 0.1;
    }));
    Smoker* endless = w.add<Smoker>("Smoker", kAt, [](Smoker& s) {
        s.howLong = -1;
        s.howRapid = 0.15;
    });
    w.seconds(0.6);
    EXPECT_FALSE(short_);
    w.seconds(20);
    // 20.6 s at an average of 0.15 s would give about 137 puffs, so 100 leaves room for the random
    // periods. A howLong of -1 never runs out.
    EXPECT_GT(endless->puffsReleased(), 100);
    EXPECT_FALSE(endless->isQueuedForDeletion());
}

TEST(Smoker, ShortLifeReleasesFourOrFivePuffs) {
    // Every draw at its middle: a period of exactly 0.1 s.
    rk::ScriptedRandom middle({0.5});
    EffectsFixture w;
    w.tree.setRandomSource(&middle);
    Smoker* s = w.add<Smoker>("Smoker", kAt, [](Smoker& e) {
        e.howLong = 0.5;
        e.howRapid = 0.1;
    });
    const rk::NodeRef<Smoker> ref(s);
    int released = 0;
    for (int i = 0; i < 40 && ref && !ref->isQueuedForDeletion(); ++i) {
        w.frames(1);
        // The count is copied after each frame while the emitter still exists, as it frees itself
        // at the end of its life. 0.5 s at 0.1 s per puff makes five, or four if life ends just
        // before the last one.
        if (ref) released = ref->puffsReleased();
    }
    w.tree.setRandomSource(nullptr);
    EXPECT_GE(released, 4);
    EXPECT_LE(released, 5);
}

TEST(Smoker, VioletGasKeepsItsOwnSlowPeriod) {
    EffectsFixture w;
    Smoker* s = w.add<Smoker>("Smoker", kAt, [](Smoker& e) {
        e.howLong = -1;
        e.howRapid = 0.15;
        e.whatType = 4;
    });
    // Kind 4 overrides the requested 0.15 s with a period of 3 s.
    EXPECT_DOUBLE_EQ(s->howRapid, 3);
    w.seconds(30);
    // One puff at 0.1 s, then one every 1.5 to 4.5 s.
    EXPECT_GE(s->puffsReleased(), 1 + 6);
    // After the first puff 29.9 s remain: at least 6 more at 4.5 s each, and at most 19 at 1.5 s
    // each.
    EXPECT_LE(s->puffsReleased(), 1 + 20);
    for (Smoke* p : w.all<Smoke>()) EXPECT_EQ(p->whatType, 4);
}

TEST(Fragments, ShardsNeverRiseAndSparksNeverFall) {
    EffectsFixture w;
    // Directions are random, so 60 of each are drawn. With y growing downwards, shards have y of
    // zero or more and sparks zero or less; the tiny tolerance absorbs rounding.
    for (int i = 0; i < 60; ++i) {
        Shard* s = w.add<Shard>("shard", kAt);
        EXPECT_GE(s->drift().y, 0.0);
        EXPECT_LE(s->drift().length(), 1.0 + 1e-9);
        EXPECT_LE(s->life(), 0.4);
        Spark* k = w.add<Spark>("spark", kAt);
        EXPECT_LE(k->drift().y, 1e-9);
        EXPECT_GE(k->drift().length(), 2.0 - 1e-9);
    }
    w.seconds(1);
    EXPECT_TRUE(w.all<Shard>().empty());
    EXPECT_TRUE(w.all<Spark>().empty());
}

TEST(Fragments, TreeChipsAndRocksPickTheirPictures) {
    EffectsFixture w;
    rk::ScriptedRandom scripted({0.55});
    w.tree.setRandomSource(&scripted);
    auto* s = dynamic_cast<Shard*>(w.level->library().get("shard").instance().release());
    w.portal()->addChild(std::unique_ptr<Shard>(s));
    // The kind is changed after the shard has entered the level, with the scripted draw still in
    // force. The rock below takes the other route and has its kind set before entry.
    s->setShardKind("tree");
    w.tree.setRandomSource(nullptr);
    EXPECT_EQ(s->rockType, "tree");
    EXPECT_FALSE(s->picture()->visible());
    Shard* rock = w.add<Shard>("shard", kAt, [](Shard& r) { r.rockType = "rock"; });
    EXPECT_EQ(rock->picture()->animation(), "rock");
}

TEST(Fragments, FlowerBombSparksCarryColoursOneToSixAndOneDrawn) {
    EffectsFixture w;
    w.level->player1()->setPosition({400, 300});
    w.throwObject({380, 300}, {400, 300}, "flowerbomb");
    w.frames(10);
    // A multiset keeps duplicates: the seventh spark repeats one of the colours one to six, so the
    // size is checked as well as the presence of each.
    std::multiset<int> colours;
    for (Spark* s : w.all<Spark>()) colours.insert(s->theColor);
    ASSERT_EQ(colours.size(), 7u);
    for (int c = 1; c <= 6; ++c) EXPECT_GE(colours.count(c), 1u) << c;
    EXPECT_EQ(Spark::colourTint(6).r, 1);
    EXPECT_EQ(Spark::colourTint(6).g, 0);
}

TEST(OneShotEffects, FlashAndAfterimageFreeThemselves) {
    EffectsFixture w;
    rk::NodeRef<Flash> flash(w.add<Flash>("Flash", kAt));
    rk::NodeRef<VostrelBlack> ghost(w.add<VostrelBlack>("VostrelBlack", kAt));
    w.seconds(0.25);
    ASSERT_TRUE(ghost);
    // Half transparent at 0.25 s and gone by 0.55 s, the afterimage fades evenly over about half a
    // second.
    EXPECT_NEAR(ghost->modulate().a, 0.5, 0.05);
    w.seconds(0.3);
    EXPECT_FALSE(ghost);
    w.seconds(1);
    EXPECT_FALSE(flash);
}

}  // namespace
}  // namespace game::testing
