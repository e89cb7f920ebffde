// World effects of real enemies in level 1: a gunman's muzzle flash runs its two stages and the agent lowers its
// gun after it, and the screens the Tharvel boss sends flying blink out when hit instead of breaking in place.
#include <gtest/gtest.h>

#include "engine/core/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/placeholder.h"
#include "engine/assets/sprite_frames.h"
#include "engine/core/node_ref.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "engine/render/line_2d.h"
#include "game/enemies/boss_rig.h"
#include "game/enemies/enemy.h"
#include "game/loader/main_game_loader.h"
#include "game/world/breakables.h"
#include "props_level.h"

namespace game::testing {
namespace {

// Builds an enemy from its scene and puts it into the running level. Type, position, name and
// registry entry are set while the node is still outside the tree, so they are in place when it
// enters. A scene that is not both a LoadedCharacter and an Enemy gives null, and the instance is
// destroyed. On success the portal owns the enemy and the returned pointer only borrows it, so it
// is good until the enemy is freed.
Enemy* spawn(PropsLevel& L, std::string_view scene, int type, rk::Vec2 at) {
    std::unique_ptr<rk::Node> made = L.library.get(scene).instance();
    auto* character = dynamic_cast<LoadedCharacter*>(made.get());
    auto* e = dynamic_cast<Enemy*>(made.get());
    if (!character || !e) return nullptr;
    character->characterFields().enemyType = type;
    e->setPosition(at);
    e->setName("Enemy_" + std::to_string(e->instanceId()));
    L.level->registry.add(e->instanceId(), type);
    L.portal()->addChildNode(std::move(made));
    return e;
}

TEST(EnemyEffects, AMuzzleFlashFadesInItsSecondStageAndTheAgentLowersItsGun) {
    // Each type gets a level of its own. Both must run the two stages; only type 35 also has a gun
    // to put away.
    for (int type : {6, 35}) {
        PropsLevel L;
        Enemy* e = spawn(L, type == 35 ? "EnemyAgent" : "EnemyRiotCopGun", type, L.p->position() + rk::Vec2{2000, 0});
        ASSERT_NE(e, nullptr) << type;
        L.frames(1);
        auto* flash = dynamic_cast<rk::AnimatedSprite*>(e->findChild("LaserFlash"));
        ASSERT_NE(flash, nullptr);
        if (type == 35) {
            // The agent is put into its firing pose by hand, so that the end of the flash has
            // something to undo.
            e->sprite()->setAnimation("firing_down");
            e->shieldSprite()->show();
        }
        // The colour is far from white, so a fade that touched more than alpha would show in the
        // red value checked below.
        flash->setModulate({7, 7, 1, 1});
        flash->show();
        flash->setAnimation("1");
        flash->play();
        // The wait is capped at 60 frames, so a first stage that does not end fails the next check
        // instead of hanging the test.
        int frame = 0;
        while (flash->animation() != "2" && frame < 60) L.frames(1), ++frame;
        ASSERT_EQ(flash->animation(), "2") << "stage one gives way to stage two";
        EXPECT_TRUE(flash->visible());
        L.seconds(0.1);
        // After 0.1 s alpha must lie between 0.25 and 0.75. That rules out both an instant drop
        // and a fade that has not begun.
        EXPECT_LT(flash->modulate().a, 0.75) << "stage two fades";
        EXPECT_GT(flash->modulate().a, 0.25);
        EXPECT_DOUBLE_EQ(flash->modulate().r, 7) << "the tint stays";
        L.seconds(0.5);
        EXPECT_FALSE(flash->visible()) << type;
        if (type == 35) {
            EXPECT_FALSE(e->shieldSprite()->visible()) << "the agent's gun is put away";
            // The walking animation keeps the direction of the firing one: firing_down becomes
            // walking_down.
            EXPECT_EQ(e->sprite()->animation(), "walking_down");
        }
    }
}

TEST(EnemyEffects, TheTharvelBossesFlyingScreenBlinksOutWhenHit) {
    PropsLevel L;
    Enemy* boss = spawn(L, "EnemyQAnon", 15, L.p->position() + rk::Vec2{800, 0});
    ASSERT_NE(boss, nullptr);
    L.frames(1);
    // Collects the tweens that are direct children of the boss. They are kept as NodeRefs because
    // some may be freed before the test looks at them again.
    auto bossTweens = [&] {
        std::vector<rk::NodeRef<rk::Tween>> out;
        for (std::size_t i = 0; i < boss->childCount(); ++i) {
            if (auto* t = dynamic_cast<rk::Tween*>(boss->child(i))) out.emplace_back(t);
        }
        return out;
    };
    // A tween that is in the second list but not in this one was started by the screen launched in
    // between.
    const std::vector<rk::NodeRef<rk::Tween>> before = bossTweens();
    // The timer's handler is called directly, so the test does not depend on when the timer would
    // fire.
    boss->_on_tvTimer_timeout();
    std::vector<rk::NodeRef<rk::Tween>> added;
    for (const rk::NodeRef<rk::Tween>& t : bossTweens()) {
        if (std::find(before.begin(), before.end(), t) == before.end()) added.push_back(t);
    }
    Window* screen = nullptr;
    for (Window* w : L.all<Window>()) {
        // The name prefix tells a launched screen from the windows that belong to the level.
        if (w->name().starts_with("Window_")) screen = w;
    }
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isFlyingScreen());
    L.seconds(1);
    const rk::Vec2 was = screen->position();
    L.frames(10);
    EXPECT_NE(screen->position(), was) << "it flies";
    // The id is read before the hit, since the screen is freed afterwards and its pointer may no
    // longer be used.
    const std::uint64_t id = screen->instanceId();
    screen->gotShot(attacker::kNoSource);
    L.seconds(1.2);
    EXPECT_FALSE(rk::isInstanceIdValid(id)) << "it blinks out about a second after the hit";
    for (const rk::NodeRef<rk::Tween>& t : added) {
        // A tween passes if it is already gone or is queued for deletion.
        EXPECT_FALSE(t && !t->isQueuedForDeletion()) << "its flight goes with it";
    }

    // When the boss goes, a screen in flight stops where it is.
    boss->_on_tvTimer_timeout();
    Window* next = nullptr;
    for (Window* w : L.all<Window>()) {
        if (w->name().starts_with("Window_") && w->instanceId() != id) next = w;
    }
    ASSERT_NE(next, nullptr);
    // A NodeRef lets the checks below tell a screen that stopped from one that was freed together
    // with the boss.
    const rk::NodeRef<Window> flying(next);
    L.seconds(1);
    // The tweens collected above are children of the boss and go with it, while the screen must
    // stay in the level.
    boss->queueFree();
    // The deletion is only queued, so it gets two frames to happen before the resting position is
    // read.
    L.frames(2);
    ASSERT_TRUE(flying);
    const rk::Vec2 stopped = flying->position();
    L.seconds(1);
    ASSERT_TRUE(flying);
    EXPECT_EQ(flying->position(), stopped);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST(EnemyEffects, TheLevelTwoStatueFallsLosingItsHeadAndItsRopesLieSlack) {
    PropsLevel L(0, 0, 0, 2, 2);
    auto* statue = dynamic_cast<Enemy*>(L.level->orvantis.get());
    ASSERT_NE(statue, nullptr) << "level 2 places the statue";
    // attachedID serves as the statue's tilt here: 44 is upright, and it falls as the statue is
    // pulled down.
    EXPECT_EQ(statue->attachedID, 44) << "upright at the start";
    auto* head = dynamic_cast<rk::Node2D*>(statue->findChild("head"));
    ASSERT_NE(head, nullptr);
    auto* rope = L.portal()->findChildAs<rk::Line2D>("Rope1");
    ASSERT_NE(rope, nullptr);
    ASSERT_GT(rope->pointCount(), 0);
    const rk::Vec2 standingTop = rope->pointPosition(0);

    // Pulled down to a tilt below 10, it takes its last hit.
    statue->attachedID = 5;
    // One point of health is left, so a single brick brings the statue down.
    statue->enemyHealth = 1;
    // Worked out before the hit, because the fall moves the rope's first point. The point goes
    // from rope space through global space to portal space, where the head's position is compared
    // with it.
    const rk::Vec2 ropeTop = L.portal()->toLocal(rope->toGlobal(standingTop));
    statue->gotShot("brick", {}, 0);
    EXPECT_FALSE(head->visible()) << "the head leaves the statue";
    auto* off = L.portal()->findChildAs<rk::Sprite>("OrvantisHead");
    ASSERT_NE(off, nullptr) << "as a picture of its own";
    EXPECT_EQ(off->position(), ropeTop) << "at the top of the first rope";
    EXPECT_DOUBLE_EQ(off->rotationDegrees(), -30);
    EXPECT_EQ(off->zIndex(), statue->zIndex());
    L.seconds(0.7);
    // The tolerance only holds once the drop has finished, so the 0.7 s must outlast it.
    EXPECT_NEAR(off->position().y, ropeTop.y + 160, 1e-6) << "the head drops 160 px";
    EXPECT_NEAR(off->position().x, ropeTop.x, 1e-6);
    ASSERT_GT(rope->pointCount(), 0);
    // The rope end of the fallen statue lies 145 px right of its origin and 145 px below it.
    const rk::Vec2 lyingTop = L.portal()->toLocal(statue->globalPosition()) + rk::Vec2{145, 145};
    EXPECT_NEAR(rope->pointPosition(0).x, lyingTop.x, 1e-6);
    EXPECT_NEAR(rope->pointPosition(0).y, lyingTop.y, 1e-6);
    EXPECT_NE(rope->pointPosition(0), standingTop);
}

TEST(EnemyEffects, AComradeOnAStatueRopeHoldsItAsAStraightLineFromTheStatuesTop) {
    PropsLevel L(0, 0, 0, 2, 2);
    auto* statue = dynamic_cast<Enemy*>(L.level->orvantis.get());
    ASSERT_NE(statue, nullptr);
    auto* rope = L.portal()->findChildAs<rk::Line2D>("Rope3");
    auto* grab = L.portal()->findChildAs<rk::Node2D>("Rope3Target");
    ASSERT_TRUE(rope && grab);
    EXPECT_EQ(rope->pointCount(), 8) << "a free rope sags from the statue to its grab point";
    L.p->setPosition(grab->position() + rk::Vec2{0, 250});
    L.frames(1);
    Enemy* comrade = spawn(L, "NPC", -1, grab->position() + rk::Vec2{60, 0});
    ASSERT_NE(comrade, nullptr);
    // The comrade is put on its way by hand: mode 14 with the grab point as its target. Reaching
    // mode 13 means that it holds the rope.
    comrade->movementMode = 14;
    comrade->theTarget = grab;
    comrade->targetType = TargetType::Rope;
    comrade->enemyTargetting = -2;
    ASSERT_TRUE([&] {
        // At most 240 frames are run. The mode is read again after the loop, so running out of
        // frames fails the assertion.
        for (int k = 0; k < 240 && comrade->movementMode != 13; ++k) L.frames(1);
        return comrade->movementMode == 13;
    }()) << "the comrade walks into the grab point and takes the rope";
    // The holders are counted from zero, so Rope3 is slot 2.
    EXPECT_EQ(L.level->ropeHolder[2], static_cast<std::int64_t>(comrade->instanceId()));
    const auto topOf = [&] {
        // The statue's rope end circles its origin at 145 px. Upright, with attachedID 44, the
        // angle is -88 degrees, which gives an offset of about (5, -145), almost straight up. At 0
        // it would be -44 degrees, up and to the right.
        const double theta = rk::degToRad(-44.0 - statue->attachedID);
        return rope->toLocal(statue->globalPosition() + rk::Vec2{std::cos(theta), std::sin(theta)} * 145.0);
    };
    // The check is repeated over three seconds because the comrade moves and the statue may tilt
    // meanwhile. topOf() is worked out afresh each time, so the line has to follow both ends.
    for (int second = 0; second < 3; ++second) {
        L.frames(60);
        ASSERT_EQ(rope->pointCount(), 2) << "a held rope is a straight line";
        EXPECT_LT(rope->pointPosition(0).distanceTo(topOf()), 1.0) << "from the statue's rope end";
        EXPECT_LT(rope->pointPosition(1).distanceTo(rope->toLocal(comrade->globalPosition())), 1.0)
            << "to the puller, as it walks back";
    }
    EXPECT_LT(grab->position().distanceTo(comrade->position()), 1.0) << "the grab point goes with the puller";
}

TEST(EnemyEffects, TheMainBossesFaceIsDrawnOverItsFramesWithTheLastFrameTakingTheTopOfTheRange) {
    PropsLevel L;
    Enemy* boss = spawn(L, "EnemyVostrel", 50, L.p->position() + rk::Vec2{3000, 0});
    ASSERT_NE(boss, nullptr);
    L.frames(1);
    ASSERT_TRUE(boss->bossRig() && boss->bossRig()->face);
    rk::AnimatedSprite& face = *boss->bossRig()->face;
    auto frames = std::make_shared<rk::SpriteFrames>("face under test");
    // The frames are replaced so that the number of faces is known: three for "hurt" and one for
    // "angry".
    for (int k = 0; k < 3; ++k) frames->addFrame("hurt", rk::makePlaceholderTexture("face " + std::to_string(k)));
    frames->addFrame("angry", rk::makePlaceholderTexture("angry face"));
    face.setFrames(frames);
    std::array<int, 3> seen{};
    // With 6000 draws the shares scatter by less than 0.01, so the tolerance of 0.03 is wide
    // enough for chance. An even pick, at 1/3 each, would still miss the first and last checks by
    // far.
    constexpr int kDraws = 6000;
    for (int k = 0; k < kDraws; ++k) {
        boss->vostrelHurt();
        ASSERT_EQ(face.animation(), "hurt");
        ASSERT_FALSE(face.isPlaying()) << "the face holds its frame";
        // at() throws for a frame outside 0 to 2, so a draw past the last frame fails the test.
        ++seen.at(static_cast<std::size_t>(face.frame()));
    }
    // Rounding a draw over [0, 3]: frame 0 gets 1/6, frame 1 1/3, the last frame 1/3 + 1/6.
    EXPECT_NEAR(seen[0] / double(kDraws), 1.0 / 6, 0.03);
    EXPECT_NEAR(seen[1] / double(kDraws), 1.0 / 3, 0.03);
    // A draw of 1.7 rounds to 2. A draw of 2.8 rounds to 3, which does not exist, and is held at
    // 2. That is how the last frame gets everything from 1.5 to 3.
    EXPECT_NEAR(seen[2] / double(kDraws), 1.0 / 2, 0.03);
    // With one frame, a draw over [0, 1] would round to 1 about half the time, so twenty repeats
    // would almost surely reveal a frame past the end.
    for (int k = 0; k < 20; ++k) {
        boss->vostrelAngry();
        ASSERT_EQ(face.frame(), 0) << "a face of one frame always shows it";
    }
}

TEST(EnemyEffects, TheHostsPictureOfAHandedOverSmartphoneIsTheOneTheStationShows) {
    PropsLevel L;
    Enemy* station = spawn(L, "NPC", -1, L.p->position() + rk::Vec2{400, 0});
    ASSERT_NE(station, nullptr);
    L.frames(1);
    // Counts by slot: soups, diapers, jewels, shoes, smartphones, hoverboards, cash, diapers again, flatscreens.
    station->doNetMutualAid("0,0,0,0,1,0,0,0,0");
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < station->childCount(); ++i) {
        auto* sprite = dynamic_cast<rk::Sprite*>(station->child(i));
        // Only pictures from the items folder count, which leaves out the station's other sprites.
        if (sprite && sprite->texture() && sprite->texture()->name().find("Graphics/Items/") == 0) {
            pictures.push_back(sprite->texture()->name());
        }
    }
    EXPECT_EQ(pictures, std::vector<std::string>{"Graphics/Items/item - iphone.png"});
    EXPECT_EQ(station->bannerHolder1Z, 2) << "one picture and the empty slot after it";
}

TEST(EnemyEffects, ABossThatRamsThePlayerThroughItsBodyCollidesWithItAgainWhenThePushEnds) {
    PropsLevel L;
    Enemy* boss = spawn(L, "EnemyVostrel", 50, L.p->position() + rk::Vec2{80, 0});
    ASSERT_NE(boss, nullptr);
    auto* records = L.level->findChildAs<LoaderRecords>("LoaderRecords");
    ASSERT_NE(records, nullptr);
    // spawn() registers the enemy but does not make it the level's boss; that takes its id in the
    // loader's records.
    records->theBoss = boss->instanceId();
    L.frames(1);
    // The boss's ram: it passes through the player's body and punches it.
    boss->addCollisionExceptionWith(L.p);
    // Cleared by hand, so that finding it true again further down shows that the push really
    // ended.
    L.p->isVulnerable = false;
    L.p->gotHit("punch", HitSource{boss});
    L.frames(1);
    EXPECT_TRUE(boss->hasCollisionExceptionWith(L.p)) << "while the push lasts";
    L.seconds(0.3);
    EXPECT_TRUE(L.p->isVulnerable);
    EXPECT_FALSE(boss->hasCollisionExceptionWith(L.p)) << "the push's end ends the exception";
}

}  // namespace
}  // namespace game::testing
