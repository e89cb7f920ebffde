// Heavy vehicles against level 1's trees and the wrecks that destroyed vehicles leave: the real player driving a
// tank or a riot truck into a tree fells it away from the vehicle, and enemy carts and cars leave their wreck
// where they burnt.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/player/player_codes.h"
#include "game/world/effects.h"
#include "game/world/shell.h"
#include "game/world/tree.h"
#include "props_level.h"

namespace game::testing {
namespace {

// The type is set before the tree node is added, and all cases share it, so only the vehicle and
// the side of approach differ.
Tree* tree(PropsLevel& L, rk::Vec2 at) {
    return L.make<Tree>("tree", at, [](Tree& t) { t.treeType = 5; });
}

TEST(HeavyVehicles, APlayerDrivingATankOrRiotTruckFellsATreeAwayFromItButNotOnFoot) {
    struct Case {
        const char* vehicle;
        double treeOffsetX;  // the tree's x against the player's
        int fall;            // 0: still standing
    };
    // The sign of the offset decides the fall: a tree 3 px right of the player falls right (1),
    // one 3 px left falls left (-1). Three pixels give it a side yet keep it in the vehicle's
    // path.
    const Case cases[] = {{"tank", 3, 1}, {"riottruck", -3, -1}, {"foot", 3, 0}};
    for (const Case& c : cases) {
        PropsLevel L;
        // The position is read before the player changes into a vehicle, so every case places its
        // tree from the same kind of starting point.
        const rk::Vec2 start = L.p->position();
        if (std::string_view(c.vehicle) == "tank") L.p->becomeTank("5", "5");
        if (std::string_view(c.vehicle) == "riottruck") L.p->becomeRiotTruck("5");
        // Already heading down, so that the drive goes straight at the tree.
        L.p->cartDeg = 90;
        L.p->velocity = {0, 1};
        Tree* t = tree(L, start + rk::Vec2{c.treeOffsetX, 140});
        ASSERT_NE(t, nullptr);
        L.frames(1);
        L.pad.hold(Act::Down);
        L.seconds(2);
        L.pad.releaseAll();
        if (c.fall == 0) {
            EXPECT_EQ(t->status, 0) << "a walker only bumps into it";
            continue;
        }
        // Felling takes the status to -1 or lower, so the check allows for a tree that has already
        // moved on to a later stage.
        EXPECT_LE(t->status, -1) << c.vehicle;
        EXPECT_EQ(t->attackedFrom, c.fall) << c.vehicle;
        // The extra 36 frames let the fall finish. The picture then rests at 90 degrees times the
        // direction, so -90 for the riot truck.
        L.seconds(0.6);
        EXPECT_NEAR(t->picture()->rotationDegrees(), 90.0 * c.fall, 1e-6) << c.vehicle;
        EXPECT_TRUE(t->blockingShape()->disabled()) << "a felled tree no longer blocks";
    }
}

TEST(HeavyVehicles, DestroyedEnemyCartsAndCarsLeaveTheirWreckAndACarSmouldersOn) {
    struct Case {
        const char* scene;
        int type;
        const char* texture;
        bool smokes;
    };
    // The cybersuck and the limo share type 41, so the type alone cannot choose the wreck picture.
    // That is why vehicleWreckTexture also takes a limo flag.
    const Case cases[] = {{"EnemyCart", 40, "Graphics/wrecks/cart", false},
                          {"EnemyCybersuck", 41, "Graphics/wrecks/car", true},
                          {"EnemyLimo", 41, "Graphics/wrecks/limo", true}};
    for (const Case& c : cases) {
        PropsLevel L;
        std::unique_ptr<rk::Node> made = L.library.get(c.scene).instance();
        // Both casts point into the same object that `made` owns. They stay usable after the move
        // below, because ownership passes to the portal and the object stays where it is.
        auto* character = dynamic_cast<LoadedCharacter*>(made.get());
        auto* e = dynamic_cast<Enemy*>(made.get());
        ASSERT_TRUE(character && e) << c.scene;
        character->characterFields().enemyType = c.type;
        const rk::Vec2 at = L.p->position() + rk::Vec2{400, 200};  // it may drive off before it burns
        e->setPosition(at);
        e->setName("Enemy_" + std::to_string(e->instanceId()));
        L.level->registry.add(e->instanceId(), c.type);
        L.portal()->addChildNode(std::move(made));
        L.frames(1);
        const std::size_t smokersBefore = L.all<Smoker>().size();
        // Place and facing are read right before the kill, since the vehicle may have moved during
        // the frame above and the wreck must match where it died.
        const rk::Vec2 diedAt = e->position();
        const std::string facing = e->sprite() ? e->sprite()->animation() : "";
        e->enemyHealth = 1;
        // The loop stops at the first hit that changes deathStatus, and the cap of 20 keeps a
        // vehicle that will not die from hanging the test.
        for (int k = 0; k < 20 && e->deathStatus == 0; ++k) e->gotShot("explode", {}, 0);
        ASSERT_NE(e->deathStatus, 0) << c.scene;
        L.frames(1);
        rk::Sprite* wreck = nullptr;
        for (rk::Sprite* s : L.all<rk::Sprite>()) {
            if (s->name().starts_with("wreck")) wreck = s;
        }
        ASSERT_NE(wreck, nullptr) << c.scene;
        EXPECT_EQ(wreck->position(), diedAt);
        ASSERT_TRUE(wreck->texture());
        const std::string& picture = wreck->texture()->name();
        EXPECT_TRUE(picture.starts_with(c.texture)) << picture;
        EXPECT_EQ(picture, vehicleWreckTexture(c.type, std::string_view(c.scene) == "EnemyLimo", facing));
        // Comparing with the earlier count ignores smoke that was already in the level, and also
        // proves that a cart adds none.
        EXPECT_EQ(L.all<Smoker>().size() > smokersBefore, c.smokes) << c.scene;
    }
}

TEST(HeavyVehicles, WreckPicturesFollowTheFacingAndIgnoreTheBurntEnding) {
    // The facing is appended to the picture name. "up_dead" loses its ending and gives "up", and
    // an unknown facing such as "sideways" falls back to "right".
    EXPECT_EQ(vehicleWreckTexture(40, false, "downleft"), "Graphics/wrecks/cartdownleft.png");
    EXPECT_EQ(vehicleWreckTexture(41, true, "up_dead"), "Graphics/wrecks/limoup.png");
    EXPECT_EQ(vehicleWreckTexture(41, false, "sideways"), "Graphics/wrecks/carright.png");
}

}  // namespace
}  // namespace game::testing
