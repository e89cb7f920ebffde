// Kinematic moves on a real tree: sliding, contacts, overlaps, tunnelling, shape kinds, filters and exceptions.
#include <cmath>
#include <limits>
#include <string>

#include "physics_fixture.h"

namespace rk::test {
namespace {

// Moves kinematic bodies against other bodies and compares where they stop, and what they report,
// with positions worked out by hand. Most scenes come from the fixture's helpers, while tests that
// loop over cases usually build a fresh SceneTree for each. A step runs frames in which a Mover
// moves by its velocity, in pixels per second, and keeps that frame's contacts and slid velocity;
// direct calls to moveAndCollide take a displacement in pixels instead. A resting position is the
// obstacle's face, less the body's reach, less the safe margin.
constexpr double kMargin = PhysicsWorld::kSafeMargin;
constexpr double kEps = 1e-6;

class MoveTest : public PhysicsTest {};

TEST_F(MoveTest, SlidesAlongAWallKeepingTheMotionAlongIt) {
    StaticBody2D* floor = wall("Floor", {-500, 30, 1000, 20});
    Mover* m = body("Mover", {0, 0});
    m->velocity = {120, 120};  // 2 px per frame on each axis
    step(30);
    // The floor's top is at 30 and the circle's radius is 10, so the centre rests a margin above
    // 20.
    EXPECT_NEAR(m->position().y, 30 - 10 - kMargin, kEps);
    // All 30 frames of 2 px count in full: touching the floor takes nothing from the motion along
    // it, not even in the frame of the first contact.
    EXPECT_NEAR(m->position().x, 60, kEps);
    // Contacts are those of the last frame, not a running list, so 30 frames still leave one.
    ASSERT_EQ(m->contacts.size(), 1u);
    EXPECT_EQ(m->contacts[0].collider, floor);
    EXPECT_EQ(m->contacts[0].colliderShapeName(), "Shape");
    EXPECT_NEAR(m->contacts[0].normal.y, -1, kEps);
    EXPECT_NEAR(m->slid.x, 120, kEps);
    EXPECT_NEAR(m->slid.y, 0, kEps);
}

// At 4 px a frame the cart covers 480 px, which is 15 tiles of 32 px, while being pressed into the
// floor in each frame.
TEST_F(MoveTest, SlidingOverAFloorOfTilesNeverCatchesOnTheSeams) {
    // Boxes catch on the corners where tiles meet unless touching is told apart from entering.
    for (int i = 0; i < 40; ++i) wall("tilemap" + std::to_string(i), {i * 32.0 - 640, 30, 32, 32});
    Mover* m = body("Cart", {-600, 0}, RectangleShape{{12, 10}});
    m->velocity = {240, 60};
    step(120);
    EXPECT_NEAR(m->position().x, -600 + 480, kEps);
    EXPECT_NEAR(m->position().y, 30 - 10 - kMargin, kEps);
    // A catch on a seam would show as a sideways normal, even if the cart later got free.
    for (const auto& c : m->contacts) EXPECT_NEAR(c.normal.y, -1, kEps);
}

TEST_F(MoveTest, IntoACornerReportsFloorThenWallAndStops) {
    StaticBody2D* floor = wall("Floor", {-500, 30, 1000, 20});
    StaticBody2D* right = wall("RightWall", {40, -500, 20, 1000});
    Mover* m = body("Mover", {0, 10});
    // At 2 px a frame the floor is reached after about 5 frames and the wall after about 15, so
    // the mover is already resting on the floor when it meets the wall.
    m->velocity = {120, 120};
    std::vector<Node*> firstPair;
    for (int i = 0; i < 40; ++i) {
        step();
        // Keeps only the first frame with both contacts, since their order is the point: the floor
        // blocks first and the slide along it then runs into the wall.
        if (firstPair.empty() && m->contacts.size() == 2) {
            for (const auto& c : m->contacts) firstPair.push_back(c.collider);
        }
    }
    EXPECT_EQ(firstPair, (std::vector<Node*>{floor, right}));
    EXPECT_NEAR(m->position().x, 40 - 10 - kMargin, kEps);
    EXPECT_NEAR(m->position().y, 30 - 10 - kMargin, kEps);
    EXPECT_EQ(m->contacts.size(), 2u);
    // The floor removes the downward part and the wall the rest, so no velocity is left to slide
    // with.
    EXPECT_NEAR(m->slid.length(), 0, kEps);
}

TEST_F(MoveTest, PushingIntoAWallReportsItEveryFrameWithNoTravel) {
    wall("Floor", {-500, 30, 1000, 20});
    Mover* m = body("Mover", {0, 0});
    m->velocity = {0, 120};
    // The 20 px gap takes 10 frames at 2 px each; the other 5 let the body settle.
    step(15);  // touching by now
    const double resting = m->position().y;
    for (int i = 0; i < 10; ++i) {
        step();
        ASSERT_EQ(m->contacts.size(), 1u) << "frame " << i;
        // The frame asks for 2 px, so travel under 0.2 shows that the contact stopped the motion
        // at once.
        EXPECT_LT(std::abs(m->contacts[0].travel.x), 0.2);
        EXPECT_LT(std::abs(m->contacts[0].travel.y), 0.2);
        EXPECT_NEAR(m->position().y, resting, kEps);
    }
}

TEST_F(MoveTest, ZeroVelocityReportsNoContactsEvenWhileTouching) {
    wall("Floor", {-500, 30, 1000, 20});
    Mover* m = body("Mover", {0, 0});
    m->velocity = {0, 120};
    step(15);
    ASSERT_EQ(m->contacts.size(), 1u);
    // Contacts come from trying to move. A body at rest on the floor reports it only while
    // something still pushes it there.
    m->velocity = {};
    step();
    EXPECT_TRUE(m->contacts.empty());
    EXPECT_EQ(m->slideCollisionCount(), 0);
    EXPECT_FALSE(m->moveAndCollide({}).has_value());
}

TEST_F(MoveTest, ContactCarriesColliderShapeNormalPositionTravelAndRemainder) {
    StaticBody2D* floor = wall("Floor", {-500, 30, 1000, 20});
    Mover* m = body("Mover", {0, 0});
    // The circle's edge starts at y = 10, so 20 px are free out of 25. Travel gets 20 less the
    // margin and the remainder gets 5 plus the margin; together they make the motion asked for.
    auto c = m->moveAndCollide({0, 25});
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->collider, floor);
    EXPECT_EQ(c->colliderShapeName(), "Shape");
    EXPECT_NEAR(c->normal.x, 0, kEps);
    EXPECT_NEAR(c->normal.y, -1, kEps);
    EXPECT_NEAR(c->position.x, 0, kEps);
    // The contact position lies on the floor's surface, not at the body's centre.
    EXPECT_NEAR(c->position.y, 30, kEps);
    EXPECT_NEAR(c->travel.y, 20 - kMargin, kEps);
    EXPECT_NEAR(c->remainder.y, 5 + kMargin, kEps);
    EXPECT_NEAR(m->position().y, 20 - kMargin, kEps);

    // moveAndSlide: the same contact, then the rest of the motion slides along the floor.
    m->setPosition({0, 10});
    m->velocity = {300, 900};  // 5 and 15 px this frame
    step();
    ASSERT_EQ(m->contacts.size(), 1u);
    const auto& s = m->contacts[0];
    // The centre has 10 px to fall out of this frame's 15, so it touches after two thirds of the
    // motion, at x = 3.33.
    EXPECT_NEAR(s.position.x, 5.0 * 10 / 15, kEps);
    EXPECT_NEAR(s.travel.y, 10 - kMargin, kEps);
    EXPECT_NEAR(s.travel.x + s.remainder.x, 5, kEps);
    EXPECT_NEAR(s.travel.y + s.remainder.y, 15, kEps);
    // The contact came at about x = 3.33, and sliding adds the remaining 1.67, so the full 5 px
    // along the floor are kept.
    EXPECT_NEAR(m->position().x, 5, kEps);
    EXPECT_NEAR(m->position().y, 20 - kMargin, kEps);
    EXPECT_NEAR(m->slid.x, 300, kEps);
    EXPECT_NEAR(m->slid.y, 0, kEps);
}

TEST_F(MoveTest, StartingInsideABodyIsPushedOutAndReportsIt) {
    StaticBody2D* floor = wall("Floor", {-500, 30, 1000, 20});
    // The circle's lower edge is at 35, below the floor's top at 30.
    Mover* m = body("Mover", {0, 25});  // 5 px deep
    m->velocity = {60, 0};
    step();
    ASSERT_EQ(m->contacts.size(), 1u);
    EXPECT_EQ(m->contacts[0].collider, floor);
    EXPECT_NEAR(m->contacts[0].normal.y, -1, kEps);
    EXPECT_NEAR(m->position().y, 30 - 10 - kMargin, kEps);
    // The push out costs no motion: the body is lifted clear of the floor and still makes its 1 px
    // sideways.
    EXPECT_NEAR(m->position().x, 1, kEps);

    m->setPosition({0, 22});
    // The motion runs along the floor, so the contact reported here comes from the overlap at the
    // start, and no motion is left over as remainder.
    auto c = m->moveAndCollide({1, 0});
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->collider, floor);
    EXPECT_NEAR(c->remainder.length(), 0, kEps);
    EXPECT_NEAR(m->position().y, 30 - 10 - kMargin, kEps);
}

struct TunnelCase {
    const char* name;
    double speed;
    Shape2D bolt;
};

// A frame at 10000 px/s covers about 167 px, and at 1e6 about 16667 px, against a wall 2 px thick.
// Checking only the end position of a move would miss it, so the whole path has to be swept.
TEST_F(MoveTest, FastBodiesNeverPassThroughAThinWall) {
    const TunnelCase cases[] = {
        {"laser bolt", 1400, CircleShape{2}},
        {"fast bolt", 10000, CircleShape{2}},
        {"flat bolt", 10000, RectangleShape{{8, 1}}},
        {"huge speed", 1e6, CircleShape{1}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        SceneTree t;
        auto w = std::make_unique<StaticBody2D>("Wall");
        w->setPosition({300, 0});
        // The extents are halves, so the faces lie at x = 299 and 301. The great height keeps the
        // wall in the way of bolts that also drift by 1% of their speed.
        w->emplaceChild<CollisionShape2D>("Shape", RectangleShape{{1, 1e7}});  // 2 px thick
        t.root()->addChild(std::move(w));
        auto b = std::make_unique<Mover>("Bolt");
        b->emplaceChild<CollisionShape2D>("Body", tc.bolt);
        Mover* bolt = t.root()->addChild(std::move(b));
        bolt->velocity = {tc.speed, tc.speed * 0.01};
        bool hit = false;
        for (int i = 0; i < 60; ++i) {
            t.frame(kDt);
            if (!bolt->contacts.empty()) hit = true;
            // Checked in each frame, as a bolt that got through even once would never come back to
            // the near side.
            ASSERT_LT(bolt->position().x, 299.0) << "frame " << i;
        }
        EXPECT_TRUE(hit);
    }
}

TEST_F(MoveTest, AWholeOffsetMoveStopsAtTheFirstBodyOnTheWay) {
    StaticBody2D* near = wall("Near", {2000, -50, 2, 100});
    wall("Far", {4000, -50, 2, 100});
    Mover* m = body("Guard", {0, 0}, CircleShape{5});
    // One move crosses both walls; the nearer has to win, whatever order the candidates are found
    // in.
    auto c = m->moveAndCollide({5000, 0});
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->collider, near);
    EXPECT_NEAR(m->position().x, 2000 - 5 - kMargin, kEps);
    EXPECT_NEAR(c->remainder.x, 5000 - c->travel.x, kEps);
}

struct ShapeCase {
    const char* name;
    Shape2D shape;
    Vec2 offset;
    double rotationDeg;
    Vec2 scale;
    // May be zero or negative when the shape lies wholly on the left of the body's origin.
    double reach;  // how far the shape extends to the right of the body
};

ConvexPolygonShape regularPolygon(int corners, double radius) {
    ConvexPolygonShape p;
    // The first corner is at angle 0, so the polygon reaches its full radius to the right.
    for (int i = 0; i < corners; ++i) p.points.push_back(Vec2::fromAngle(2 * kPi * i / corners) * radius);
    return p;
}

TEST_F(MoveTest, EveryShapeKindStopsAMarginShortOfTheWall) {
    // A box with half extents 10 and 5 turned by 45 degrees reaches 7.07 + 3.54 = 10.61 along x.
    const double diag = 10 * std::cos(kPi / 4) + 5 * std::sin(kPi / 4);
    // Reach combines shape, offset, rotation and scale. The capsule's 40 is its full height, so on
    // its side it reaches 20; the circle of radius 10 at offset -20 ends at -10; the mirrored
    // arrow points left and leaves its flat back at 0.
    const ShapeCase cases[] = {
        {"twelve corners", regularPolygon(12, 15), {}, 0, {1, 1}, 15},
        {"circle", CircleShape{10}, {}, 0, {1, 1}, 10},
        {"rectangle", RectangleShape{{10, 5}}, {}, 0, {1, 1}, 10},
        {"rotated rectangle", RectangleShape{{10, 5}}, {}, 45, {1, 1}, diag},
        {"capsule", CapsuleShape{10, 40}, {}, 0, {1, 1}, 10},
        {"capsule on its side", CapsuleShape{10, 40}, {}, 90, {1, 1}, 20},
        {"polygon", ConvexPolygonShape{{{-15, 0}, {0, -15}, {15, 0}, {0, 15}, {0, 0}}}, {}, 0, {1, 1}, 15},
        {"scaled x5", CircleShape{10}, {}, 0, {5, 5}, 50},
        {"offset", CircleShape{10}, {20, 0}, 0, {1, 1}, 30},
        {"mirrored offset", CircleShape{10}, {-20, 0}, 0, {1, 1}, -10},
        {"arrow", ConvexPolygonShape{{{0, -5}, {20, 0}, {0, 5}}}, {}, 0, {1, 1}, 20},
        {"arrow mirrored by a negative scale", ConvexPolygonShape{{{0, -5}, {20, 0}, {0, 5}}}, {}, 0, {-1, 1}, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        SceneTree t;
        auto w = std::make_unique<StaticBody2D>("Wall");
        w->setPosition({110, 0});
        w->emplaceChild<CollisionShape2D>("Shape", RectangleShape{{10, 500}});  // left face at x = 100
        t.root()->addChild(std::move(w));
        auto b = std::make_unique<Mover>("Mover");
        auto* s = b->emplaceChild<CollisionShape2D>("Body", tc.shape);
        // The transform goes on the shape's node, not the body, so the body's position stays
        // comparable with the wall's face.
        s->setPosition(tc.offset);
        s->setRotationDegrees(tc.rotationDeg);
        s->setScale(tc.scale);
        Mover* m = t.root()->addChild(std::move(b));
        auto c = m->moveAndCollide({300, 0});
        ASSERT_TRUE(c.has_value());
        // The margin is not scaled with the shape: the circle enlarged five times stops at 100 -
        // 50 less the same margin as the others.
        EXPECT_NEAR(m->position().x, 100 - tc.reach - kMargin, 1e-6);
        EXPECT_NEAR(c->normal.x, -1, 1e-9);
    }
}

TEST_F(MoveTest, AShapeWiderThanTheGridLimitIsStillMet) {
    // The ground spans x from -200000 to 200000 with its top at y = 30. Both the move and the ray
    // below must find it, though its centre and edges are far from where they pass.
    StaticBody2D* ground = wall("tilemap", {-200000, 30, 400000, 400000});
    Mover* m = body("Mover", {5000, 0});
    auto c = m->moveAndCollide({0, 100});
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->collider, ground);
    auto hit = world().intersectRay({-9000, -9000}, {9000, 9000}, {m});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, ground);
    EXPECT_NEAR(hit->position.y, 30, kEps);
}

TEST_F(MoveTest, BodiesFarFromTheRestStillMeet) {
    // Cells near the level and cells far out are kept apart; moves and rays work the same in both.
    const Vec2 farAway[] = {{0, 0}, {3e7, -2e7}, {-5e6, 9e6}, {40, 400}, {5000, 5000}};
    int i = 0;
    for (Vec2 at : farAway) {
        SCOPED_TRACE(i);
        std::string n = std::to_string(i++);
        // Earlier pairs stay in the tree, so the places are spread enough for each mover to meet
        // its own wall first.
        StaticBody2D* w = wall("Wall" + n, {at.x + 100, at.y - 50, 20, 100});
        Mover* m = body("Mover" + n, at);
        auto c = m->moveAndCollide({300, 0});
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->collider, w);
        // The ray starts at the mover's centre, so the mover has to be excluded.
        auto hit = world().intersectRay(at, at + Vec2{300, 0}, {m});
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, w);
    }
}

TEST_F(MoveTest, ARotatedBodyTurnsItsRectangleIntoAnOrientedBox) {
    auto bar = std::make_unique<StaticBody2D>("Flag");
    bar->setRotationDegrees(45);
    bar->emplaceChild<CollisionShape2D>("Full", RectangleShape{{50, 5}});
    tree.root()->addChild(std::move(bar));
    Mover* m = body("Mover", {0, -100}, CircleShape{1});
    auto c = m->moveAndCollide({0, 200});
    ASSERT_TRUE(c.has_value());
    const double s = std::sqrt(0.5);
    // The normal is that of the turned upper face. An upright box around the bar would give {0,
    // -1} and stop the mover much earlier.
    EXPECT_NEAR(c->normal.x, s, 1e-9);
    EXPECT_NEAR(c->normal.y, -s, 1e-9);
    // The centre stops 5 + 1 + margin from the bar's axis, measured along the face normal.
    EXPECT_NEAR(m->position().y, -(5 + 1 + kMargin) / s, 1e-6);
}

// Shoves what it meets: the collider and then the mover each move on by the contact's remainder.
struct Shover : Mover {
    using Mover::Mover;
    void process(double dt) override {
        Mover::process(dt);
        for (const auto& c : contacts) {
            // Only kinematic bodies can be shoved; static ones fail the cast and are skipped.
            if (auto* other = dynamic_cast<KinematicBody2D*>(c.collider)) {
                // The collider goes first to make room. In the other order the mover would run
                // into it again where it stood.
                other->moveAndCollide(c.remainder);
                moveAndCollide(c.remainder);
            }
        }
    }
};

TEST_F(MoveTest, AContactHandlerMayMoveTheColliderAndTheMoverAgain) {
    Shover* truck = body<Shover>("Enemy_55", {0, 0}, CircleShape{20});
    Mover* crowd = body("NPC_1", {40, 0});
    // 10 px a frame against a gap of 40 - 20 - 10 = 10 px, so the contact starts almost at once
    // and the pushing fills the other frames.
    truck->velocity = {600, 0};
    step(10);
    EXPECT_GT(crowd->position().x, 120);
    // The two radii add up to 30; a smaller distance would mean that the shove left them
    // overlapping.
    EXPECT_GE(crowd->position().x - truck->position().x, 30 - 1e-9);  // never inside each other
    EXPECT_NEAR(truck->position().x, 100 - 1e-9, 5);
}

TEST_F(MoveTest, AMotionThatIsNotANumberIsRefused) {
    Mover* m = body("Mover", {10, 20});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One component that is not a number refuses the whole motion: y does not move by its valid
    // share either.
    m->velocity = {nan, 5};
    step();
    EXPECT_FALSE(m->moveAndCollide({std::numeric_limits<double>::infinity(), 0}).has_value());
    EXPECT_EQ(m->position(), (Vec2{10, 20}));
    m->velocity = {60, 0};
    // The body must remain usable afterwards. Had NaN reached the position, each later sum would
    // stay NaN.
    step();
    EXPECT_NEAR(m->position().x, 11, kEps);
}

TEST_F(MoveTest, SettingThePositionMovesWithoutCollision) {
    wall("Wall", {100, -50, 20, 100});
    Mover* m = body("Mover", {0, 0});
    // The straight way from 0 to 200 crosses the wall at 100 to 120, which a placement ignores.
    m->setPosition({200, 0});
    step();
    EXPECT_EQ(m->position(), (Vec2{200, 0}));
    EXPECT_TRUE(m->contacts.empty());
}

TEST_F(MoveTest, AChildBodyMovesWithItsParentAndNeverBlocksIt) {
    Mover* unit = body("Banner", {0, 0});
    auto own = std::make_unique<StaticBody2D>("BannerBody");
    // This box surrounds the parent's own circle, so without the parent-child rule the unit would
    // start each move deep inside an obstacle.
    own->emplaceChild<CollisionShape2D>("Shape", RectangleShape{{20, 20}});
    StaticBody2D* child = unit->addChild(std::move(own));
    unit->velocity = {120, 0};
    step(10);
    EXPECT_TRUE(unit->contacts.empty());
    EXPECT_NEAR(unit->position().x, 20, kEps);
    // Only the unit is excluded, so the ray still meets the child, at the top of its box around
    // the unit's new place.
    auto hit = world().intersectRay({20, -100}, {20, 100}, {unit});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, child);
    EXPECT_NEAR(hit->position.y, -20, kEps);

    // Other movers do meet the child body.
    Mover* other = body("Other", {20, -100});
    auto c = other->moveAndCollide({0, 200});
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->collider, child);
}

TEST_F(MoveTest, ShapesFollowAPlainNode2DAncestorThatMoves) {
    auto* holder = tree.root()->emplaceChild<Node2D>("Holder");
    StaticBody2D* first = wall("First", {90, -10, 20, 20}, holder);
    wall("Door", {-10, -10, 20, 20}, holder);
    wall("Last", {190, -10, 20, 20}, holder);
    // First is also the earliest follower, so its removal shifts or relinks the rest if they are
    // kept in order.
    first->queueFree();  // leaving the holder's followers keeps the others following
    step();
    // Door now spans x from 490 to 510 and Last from 690 to 710. The rays below check both places,
    // the spot Door left at 0, and 600, where First would be.
    holder->setPosition({500, 0});
    step();
    auto hit = world().intersectRay({500, -100}, {500, 100});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.y, -10, kEps);
    EXPECT_TRUE(world().intersectRay({700, -100}, {700, 100}).has_value());
    EXPECT_FALSE(world().intersectRay({0, -100}, {0, 100}).has_value());
    EXPECT_FALSE(world().intersectRay({600, -100}, {600, 100}).has_value());

    // A mover under a moved holder starts its move from where it really is, even within the frame.
    auto* carrier = tree.root()->emplaceChild<Node2D>("Carrier");
    Mover* m = body("Rider", {0, 0}, CircleShape{5}, carrier);
    carrier->setPosition({400, 0});
    // No step runs after the carrier was placed. Starting from the old x = 0, the move would end
    // at 200 and meet nothing; from 400 it meets Door's left face at 490.
    auto c = m->moveAndCollide({200, 0});
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(m->globalPosition().x, 490 - 5 - kMargin, kEps);
}

TEST_F(MoveTest, CollisionExceptionsAreSymmetricAndRemovable) {
    StaticBody2D* w = wall("Wall", {100, -50, 20, 100});
    Mover* m = body("Mover", {0, 0});
    m->addCollisionExceptionWith(w);
    m->addCollisionExceptionWith(w);  // a repeat adds nothing
    EXPECT_TRUE(w->hasCollisionExceptionWith(m));
    // With the exception in place the wall gives no contact and the whole 300 px are travelled.
    EXPECT_FALSE(m->moveAndCollide({300, 0}).has_value());
    EXPECT_NEAR(m->position().x, 300, kEps);

    m->setPosition({0, 0});
    // The pair was added from the mover's side and is removed from the wall's: either body may end
    // it, for both.
    w->removeCollisionExceptionWith(m);
    EXPECT_FALSE(m->hasCollisionExceptionWith(w));
    EXPECT_TRUE(m->moveAndCollide({300, 0}).has_value());

    // Freeing either side drops the pair; the survivor keeps working.
    Mover* other = body("Other", {0, 200});
    other->addCollisionExceptionWith(m);
    other->addCollisionExceptionWith(w);
    // Freeing takes effect during the step, so the checks come after it. Dropping the wall's pair
    // must leave the pair with the mover intact.
    w->queueFree();
    step();
    EXPECT_TRUE(other->hasCollisionExceptionWith(m));
    m->queueFree();
    step();
    EXPECT_FALSE(other->moveAndCollide({300, 0}).has_value());
}

struct FilterCase {
    std::uint32_t moverMask;
    std::uint32_t wallLayer;
    bool blocked;
};

// A move is blocked when mover mask & wall layer is not zero: 3 & 2 = 2 blocks, 1 & 2 = 0 does
// not. A zero on either side lets everything through.
TEST_F(MoveTest, AMaskMeetsTheLayersItHasBitsOf) {
    const FilterCase cases[] = {
        {1, 1, true},
        {1, 2, false},
        {3, 2, true},
        {1u << 13, (1u << 13) | 1u, true},
        {1u << 19, 1u << 11, false},
        {0, kAllLayers, false},
        {kAllLayers, 0, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << tc.moverMask << " layer " << tc.wallLayer);
        // A new tree for each row keeps walls of earlier rows out of the way.
        SceneTree t;
        auto w = std::make_unique<StaticBody2D>("Wall");
        w->setPosition({110, 0});
        w->emplaceChild<CollisionShape2D>("Shape", RectangleShape{{10, 50}});
        w->setCollisionLayer(tc.wallLayer);
        w->setCollisionMask(0);  // the wall's own mask plays no part
        t.root()->addChild(std::move(w));
        auto b = std::make_unique<Mover>("Mover");
        b->emplaceChild<CollisionShape2D>("Body", CircleShape{10});
        b->setCollisionMask(tc.moverMask);
        Mover* m = t.root()->addChild(std::move(b));
        EXPECT_EQ(m->moveAndCollide({300, 0}).has_value(), tc.blocked);
    }
}

TEST_F(MoveTest, LayerBitsByIndex) {
    Mover* m = body("Mover", {0, 0});
    m->setCollisionLayerBit(0, false);
    m->setCollisionLayerBit(13, true);
    m->setCollisionMaskBit(19, true);
    // Valid indices are 0 to 31. Shifting a 32-bit value by 32 or by a negative count is undefined
    // in C++, so these must be turned away before the shift.
    m->setCollisionLayerBit(32, true);  // refused
    m->setCollisionMaskBit(-1, true);   // refused
    EXPECT_EQ(m->collisionLayer(), 1u << 13);
    // Layer and mask both start with bit 0 set. It was cleared only in the layer, so the mask
    // still holds it.
    EXPECT_EQ(m->collisionMask(), (1u << 19) | 1u);
    EXPECT_TRUE(m->collisionLayerBit(13));
    // Reading an index out of range gives false.
    EXPECT_FALSE(m->collisionLayerBit(40));
}

// Disables a shape from its process, before the mover runs in the same frame.
struct Switcher : Node {
    CollisionShape2D* target = nullptr;
    bool deferred = true;
    // The frame count starts at 0, so -1 keeps the switch idle until a test sets a frame.
    int at = -1;
    int frame = 0;
    void process(double) override {
        // Compares the count before adding to it, so setting at to the current frame value fires
        // in the very next process call, and only once.
        if (frame++ != at) return;
        if (deferred) {
            target->setDisabledDeferred(true);
        } else {
            target->setDisabled(true);
        }
    }
};

TEST_F(MoveTest, ADeferredShapeSwitchWaitsForTheEndOfTheFrame) {
    for (bool deferred : {true, false}) {
        SCOPED_TRACE(deferred ? "deferred" : "immediate");
        SceneTree t;
        // Added to the root ahead of the mover, so that its process comes first in the frame.
        auto* sw = t.root()->emplaceChild<Switcher>();
        auto w = std::make_unique<StaticBody2D>("Gate");
        w->setPosition({0, 40});
        auto* gate = w->emplaceChild<CollisionShape2D>("gate", RectangleShape{{500, 10}});
        t.root()->addChild(std::move(w));
        auto b = std::make_unique<Mover>("Mover");
        b->emplaceChild<CollisionShape2D>("Body", CircleShape{10});
        Mover* m = t.root()->addChild(std::move(b));
        m->velocity = {0, 120};
        // The gate's top is at y = 30, which leaves 20 px to fall: 10 frames at 2 px each.
        for (int i = 0; i < 15; ++i) t.frame(kDt);  // resting on the gate
        ASSERT_EQ(m->contacts.size(), 1u);
        sw->target = gate;
        sw->deferred = deferred;
        sw->at = sw->frame;
        t.frame(kDt);
        // A deferred switch leaves the gate solid for the mover's turn in this frame, while an
        // immediate one lets it fall through already.
        EXPECT_EQ(m->contacts.size(), deferred ? 1u : 0u);
        EXPECT_TRUE(gate->disabled());
        // By now both kinds of switch have been applied, so the mover falls in either case and
        // passes the y = 20 that the gate had held it above.
        t.frame(kDt);
        EXPECT_TRUE(m->contacts.empty());
        EXPECT_GT(m->position().y, 20);
    }
}

}  // namespace
}  // namespace rk::test
