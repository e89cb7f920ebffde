// Capture-the-flag team flags from level 1's flag file on a host: tinted by team, carried by the host's player
// (slowed every frame) or by an avatar, dropped where a vanished carrier was, and sent home after 30 s.
#include <gtest/gtest.h>

#include "engine/render/animated_sprite.h"
#include "game/world/team_flag.h"
#include "props_level.h"

namespace game::testing {
namespace {

// Finds a flag by its team number, as part of the child's name. A missing child gives null, which
// the offline check relies on.
Trophy* flag(PropsLevel& L, int team) {
    return dynamic_cast<Trophy*>(L.portal()->findChild("Trophy_" + std::to_string(team)));
}

TEST(PropsTeamFlags, TheFlagFileGivesFourTintedFlagsAtTheirHomePoints) {
    PropsLevel L(1, 2);
    // Entry 0 is a filler, so that team numbers 1 to 4 index the list directly.
    const rk::Vec2 homes[] = {{}, {600, 600}, {7400, 600}, {600, 6380}, {7400, 6600}};
    for (int team = 1; team <= 4; ++team) {
        Trophy* t = flag(L, team);
        ASSERT_NE(t, nullptr) << team;
        EXPECT_EQ(t->position(), homes[team]);
        EXPECT_EQ(t->home(), homes[team]);
        const rk::Color c = t->colours.colour[static_cast<std::size_t>(team)];
        // The picture is tinted with half the team's colour, so a channel of 1 becomes 0.5, while
        // alpha stays full.
        EXPECT_DOUBLE_EQ(t->picture()->modulate().r, c.r / 2);
        EXPECT_DOUBLE_EQ(t->picture()->modulate().a, 1);
    }
    EXPECT_EQ(flag(L, 1)->picture()->position(), (rk::Vec2{-3, -3}));
    EXPECT_EQ(flag(L, 3)->picture()->position(), (rk::Vec2{3, 3}));

    // The second argument is the same as above, so the role alone makes the difference.
    PropsLevel offline(0, 2);
    EXPECT_EQ(flag(offline, 1), nullptr) << "only a host reads the flag file";
}

TEST(PropsTeamFlags, TheHostsOwnCarrierIsFollowedAndSlowedInEveryFrame) {
    PropsLevel L(1, 2);
    Trophy* t = flag(L, 2);
    // Carrier 1 is the host's own player. Other carriers go by their network id, as in the next
    // test.
    t->carriedBy = 1;
    L.p->setPosition({3000, 3000});
    for (int i = 0; i < 5; ++i) {
        // Put back to full speed before each frame, so a pass means the flag slowed its carrier in
        // that very frame and not just once at the start.
        L.p->speedFactor = 1;
        L.frames(1);
        EXPECT_DOUBLE_EQ(L.p->speedFactor, Trophy::kCarrierSpeed);
    }
    EXPECT_EQ(t->position(), L.p->position());
    EXPECT_EQ(t->zIndex(), L.p->zIndex());
    EXPECT_EQ(t->picture()->animation(), "stand") << "a carrier standing still";
}

TEST(PropsTeamFlags, AVanishedCarriersFlagDropsWhereItWasAndGoesHomeAfterThirtySeconds) {
    PropsLevel L(1, 2);
    Trophy* t = flag(L, 3);
    // A bare node is enough for an avatar: the flag finds it through the id in its name,
    // Player_100500.
    auto* avatar = L.portal()->emplaceChild<rk::Node2D>("Player_100500");
    avatar->setPosition({4000, 4000});
    t->carriedBy = 100500;
    // The first frame brings the flag to the avatar at (4000, 4000). Only then does the next step
    // of (10, 10) give a clean heading of 45 degrees.
    L.frames(1);
    avatar->setPosition({4010, 4010});
    L.frames(1);
    EXPECT_EQ(t->position(), (rk::Vec2{4010, 4010}));
    EXPECT_EQ(t->picture()->animation(), "up") << "moving down and to the right at 45 degrees";
    EXPECT_TRUE(t->picture()->flipH());

    avatar->queueFree();
    // queueFree does not remove the avatar at once, so the flag needs a further frame to find its
    // carrier gone.
    L.frames(2);
    EXPECT_EQ(t->carriedBy, 0);
    EXPECT_EQ(t->picture()->animation(), "dead");
    EXPECT_EQ(t->position(), (rk::Vec2{4010, 4010}));
    const auto drops = L.events("fd");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]["i"], 3);

    // Moves the count to two frames short of 30 s instead of running them all. One frame later it
    // is still short, and the next two carry it past the limit.
    t->dropTimer = 30 - 2.0 / 60;
    L.frames(1);
    EXPECT_EQ(t->picture()->animation(), "dead") << "not before 30 s";
    L.frames(2);
    EXPECT_EQ(t->picture()->animation(), "stand");
    EXPECT_EQ(t->position(), (rk::Vec2{600, 6380}));
    EXPECT_EQ(t->dropTimer, 0);
    const auto home = L.events("frr");
    ASSERT_EQ(home.size(), 1u);
    // Here the flag's team is in "f", while the drop event above has it in "i". The coordinates
    // are the home point, not the place where the flag lay.
    EXPECT_EQ(home[0], (nlohmann::ordered_json{{"a", "frr"}, {"i", 1}, {"f", 3}, {"x", 600}, {"y", 6380}}));
}

TEST(PropsTeamFlags, TheHostsPlayerWalksIntoAnEnemyFlagCarriesItAndDropsItWhereItFalls) {
    PropsLevel L(1, 2);
    L.p->team = 1;
    Trophy* t = flag(L, 2);
    ASSERT_NE(t, nullptr);
    // The player starts 90 px above the flag and walks down onto it, so the take comes from real
    // contact and not from setting carriedBy.
    L.p->setPosition(t->position() + rk::Vec2{0, -90});
    L.frames(1);
    L.pad.hold(Act::Down);
    // Stops at the frame of the take and gives up after 1.5 s. The assert below then reports the
    // failure.
    for (int f = 0; f < 90 && t->carriedBy == 0; ++f) L.frames(1);
    ASSERT_EQ(t->carriedBy, 1) << "taken by the host's own player";
    // The list is indexed by the flag's team, not by the carrier's.
    EXPECT_EQ(L.p->carryingFlag[2], 1);
    ASSERT_EQ(L.events("pt").size(), 1u);
    // Carried along, the carrier slowed.
    L.pad.releaseAll();
    L.pad.hold(Act::Left);
    L.seconds(0.5);
    L.pad.releaseAll();
    L.frames(1);
    EXPECT_EQ(t->position(), L.p->position());
    EXPECT_DOUBLE_EQ(L.p->speedFactor, Trophy::kCarrierSpeed);

    // The carrier dies: the flag lies where it fell and its return count starts.
    const rk::Vec2 fell = L.p->position();
    // A leftover count from an earlier drop. If the new drop did not clear it, the check below
    // would find 12 s and two frames instead of two frames.
    t->dropTimer = 12;
    L.p->updateHealth(-10000);
    L.frames(2);
    EXPECT_EQ(t->carriedBy, 0);
    EXPECT_EQ(t->flagAnimation(), "dead");
    EXPECT_NEAR(t->dropTimer, 2.0 / 60, 1e-9) << "counted again from the drop";
    EXPECT_EQ(t->position(), fell);
    EXPECT_EQ(L.p->carryingFlag[2], 0);
    const auto drops = L.events("fd");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]["i"], 2);
}

TEST(PropsTeamFlags, FacingByTheCarriersHeading) {
    struct Case {
        double degrees;
        const char* animation;
        bool mirrored;
    };
    // Degrees run with y pointing down, so 90 is straight down. The rows probe the edges: 44.9 is
    // "left" but 45 is "up", 135 is already "left", and -135 still counts as "up". On the last
    // edge the switch lies between -46 and -45.5, not at -45. Mirroring tells headings to the
    // right from those to the left within "left", and downward from upward within "up".
    const Case cases[] = {{45, "up", true},     {90, "up", true},      {135, "left", false}, {180, "left", false},
                          {-136, "left", false}, {-135, "up", false},  {-46, "up", false},   {-45.5, "left", true},
                          {0, "left", true},     {44.9, "left", true}};
    for (const Case& c : cases) {
        const FlagFacing f = flagFacing(c.degrees);
        EXPECT_EQ(f.animation, c.animation) << c.degrees;
        EXPECT_EQ(f.mirrored, c.mirrored) << c.degrees;
    }
}

}  // namespace
}  // namespace game::testing
