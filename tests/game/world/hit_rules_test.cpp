// The judging rule (what a contact does on each machine, by attacker code), the report kinds and the on-screen
// test of the local players.
#include <gtest/gtest.h>

#include "game/hits/hit_codes.h"
#include "game/world/on_screen.h"

namespace game {
namespace {

struct JudgeCase {
    NetRole role;
    Family family;
    AttackerCode code;
    Judged expected;
};

TEST(HitJudging, RoleByAttackerCode) {
    const AttackerCode peer = 100123;
    const AttackerCode unit = attacker::kFirstInstanceId + 7;
    const JudgeCase cases[] = {
        // Offline every contact counts, whoever threw.
        {NetRole::Offline, Family::Thrown, 0, Judged::Apply},
        {NetRole::Offline, Family::Thrown, -2, Judged::Apply},
        {NetRole::Offline, Family::Beam, 2, Judged::Apply},
        // The host applies its own throws and everything it simulates; a client's throw replayed there is spent.
        {NetRole::Host, Family::Thrown, -1, Judged::Apply},
        {NetRole::Host, Family::Thrown, 0, Judged::Apply},
        {NetRole::Host, Family::Thrown, attacker::kNoSource, Judged::Apply},
        {NetRole::Host, Family::Thrown, unit, Judged::Apply},
        {NetRole::Host, Family::Thrown, -peer, Judged::HostReplay},
        {NetRole::Host, Family::Thrown, -2, Judged::HostReplay},
        // Masks: the host's own is 1; a remote player's mask drawn on the host is -1 and only shows.
        {NetRole::Host, Family::Beam, 1, Judged::Apply},
        {NetRole::Host, Family::Beam, -1, Judged::ShowOnly},
        {NetRole::Host, Family::Beam, attacker::kShowOnly, Judged::ShowOnly},
        {NetRole::Host, Family::Beam, 35, Judged::Apply},  // an enemy's jet by its type
        // A client acts only for its own objects and reports them.
        {NetRole::Client, Family::Thrown, -2, Judged::ClientOwn},
        {NetRole::Client, Family::Thrown, -1, Judged::ClientOther},
        {NetRole::Client, Family::Thrown, -peer, Judged::ClientOther},
        {NetRole::Client, Family::Thrown, unit, Judged::ClientOther},
        {NetRole::Client, Family::Beam, 1, Judged::ClientOwn},
        {NetRole::Client, Family::Beam, attacker::kNoSource, Judged::ClientOwn},
        {NetRole::Client, Family::Beam, -1, Judged::ClientOther},
        {NetRole::Client, Family::Beam, attacker::kShowOnly, Judged::ClientOther},
        // Straight projectiles strike on the host only; a client's copies show.
        {NetRole::Host, Family::Straight, unit, Judged::Apply},
        {NetRole::Client, Family::Straight, unit, Judged::ClientOther},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(judgeHit(c.role, c.family, c.code), c.expected)
            << "role " << int(c.role) << " family " << int(c.family) << " code " << c.code;
    }
}

TEST(HitJudging, ReportKindsAreAFixedSet) {
    for (const char* k : {"brick", "wclw", "mask", "lasertag", "ps", "wc", "exla", "explode", "stun", "punch",
                          "bullet", "car"}) {
        EXPECT_TRUE(hit::isReportKind(k)) << k;
    }
    for (const char* k : {"gas", "brickreal", "molotov", "", "Brick", "../x"}) EXPECT_FALSE(hit::isReportKind(k)) << k;
    EXPECT_TRUE(hit::isHitKind("brickreal"));
    EXPECT_FALSE(hit::isHitKind("wclw"));
}

TEST(HitJudging, ShieldFacesWhatIsInFrontOnly) {
    EXPECT_TRUE(shieldFaces(0, {10, 0}));
    EXPECT_FALSE(shieldFaces(0, {-10, 0}));
    EXPECT_FALSE(shieldFaces(0, {0, 10}));  // exactly beside: not in front
    EXPECT_TRUE(shieldFaces(90, {0, 5}));   // 90 degrees faces down
    EXPECT_TRUE(shieldFaces(-180, {-1, 0.2}));
}

TEST(OnScreen, EdgesAreInsideOnePixelBeyondIsNot) {
    const ScreenPlayer p{{1000, 1000}, true};
    struct Case {
        rk::Vec2 at;
        bool on;
    } cases[] = {
        {{1800, 1000}, true}, {{200, 1000}, true}, {{1000, 1500}, true}, {{1000, 500}, true},
        {{1801, 1000}, false}, {{199, 1000}, false}, {{1000, 1501}, false}, {{1000, 499}, false},
        {{1800, 1500}, true}, {{1800.5, 1000}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOnScreen(c.at, &p, nullptr, false), c.on) << c.at.x << "," << c.at.y;
}

TEST(OnScreen, WhoseBoxCounts) {
    const ScreenPlayer aliveNear{{0, 0}, true};
    const ScreenPlayer deadNear{{0, 0}, false};
    const ScreenPlayer aliveFar{{5000, 0}, true};
    const ScreenPlayer deadFar{{5000, 0}, false};
    const rk::Vec2 nearOne{10, 10}, nearTwo{5010, 10};
    // One player: the body of a dead player still counts.
    EXPECT_TRUE(isOnScreen(nearOne, &deadNear, nullptr, false));
    // Two players: only living players count.
    EXPECT_FALSE(isOnScreen(nearOne, &deadNear, &aliveFar, true));
    EXPECT_TRUE(isOnScreen(nearTwo, &deadNear, &aliveFar, true));
    EXPECT_FALSE(isOnScreen(nearOne, &deadNear, &deadFar, true));
    EXPECT_FALSE(isOnScreen(nearTwo, &deadNear, &deadFar, true));
    EXPECT_TRUE(isOnScreen(nearOne, &aliveNear, &deadFar, true));
    // Online every machine has one local player: another player's spot far away is off screen.
    EXPECT_FALSE(isOnScreen(nearTwo, &aliveNear, nullptr, false));
    // A dedicated server parks its player far off the map.
    const ScreenPlayer parked{{-99999, 0}, true};
    EXPECT_FALSE(isOnScreen({0, 0}, &parked, nullptr, false));
    EXPECT_FALSE(isOnScreen({0, 0}, nullptr, nullptr, false));
}

}  // namespace
}  // namespace game
