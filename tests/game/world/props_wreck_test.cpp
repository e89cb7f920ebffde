// Shells in level 1: a wreck burns out in 20 s with its pictures, and a tank that a stage file places becomes
// enterable after 1 s, when the player drives into it and boards it.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/sprite.h"
#include "game/player/player_codes.h"
#include "game/world/shell.h"
#include "props_level.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

TEST(PropsWrecks, AWreckBurnsOutInTwentySecondsAndTakesBothPicturesWithIt) {
    PropsLevel L;
    // The baseline is taken before the shell joins the level, so the last check can show that no
    // picture is left behind.
    const std::size_t sprites = L.all<rk::Sprite>().size();
    auto* shell = dynamic_cast<Shell*>(L.portal()->addChild(L.library.get("Shell").instance()));
    ASSERT_NE(shell, nullptr);
    shell->setPosition(L.p->position() + rk::Vec2{300, 0});
    shell->becomeTank("3", "4");
    // The second argument picks the collision shape: hull "4" enables "tank4", while turret "3"
    // has no part in the name.
    EXPECT_EQ(shell->enabledShapes(), "tank4");
    EXPECT_EQ(L.all<rk::Sprite>().size(), sprites + 2) << "the body and the turret beside the shell";
    EXPECT_FALSE(shell->enterable());
    // 19.9 s and then 0.2 s bracket the 20 s limit: the wreck must still stand at 19.9 s and be
    // gone by 20.1 s.
    L.seconds(19.9);
    ASSERT_TRUE(rk::isInstanceIdValid(shell->instanceId()));
    EXPECT_EQ(shell->name(), "Shell") << "a wreck never takes the pickup prefix";
    L.seconds(0.2);
    EXPECT_EQ(L.all<Shell>().size(), 0u);
    EXPECT_EQ(L.all<rk::Sprite>().size(), sprites);
}

TEST(PropsWrecks, ALevelFilesTankIsEnterableAfterOneSecondAndTheDriverBoardsIt) {
    PropsLevel L;
    // The process id in the folder name keeps test programs that run at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("rk_props_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const rk::Vec2 at = L.p->position() + rk::Vec2{0, 70};
    {
        // The inner scope closes the stream, so the whole file is on disk before loadXML reads it.
        std::ofstream f(dir / "level1tank.xml");
        f << "<level>\n  <object type=\"ITEM\" id=\"90001\" x=\"" << at.x << "\" y=\"" << at.y
          << "\" itemtype=\"TANK\"/>\n</level>\n";
    }
    L.level->setLevelLoader(std::make_unique<MainGameLoader>(dir));
    L.level->loadXML("level1tank.xml");
    L.frames(1);
    // The folder goes before the first ASSERT, because a failed ASSERT returns at once and would
    // leave it behind.
    fs::remove_all(dir);
    std::vector<Shell*> shells = L.all<Shell>();
    ASSERT_EQ(shells.size(), 1u);
    Shell* tank = shells[0];
    EXPECT_EQ(tank->itemType, "tank");
    // The stage file names neither turret nor hull, so "5" and "6" are what a placed tank gets by
    // default.
    EXPECT_EQ(tank->tt, "5");
    EXPECT_EQ(tank->ta, "6");
    EXPECT_EQ(tank->enabledShapes(), "tank6");

    // Walking into it at once: it blocks, it is not yet a pickup.
    L.pad.hold(Act::Down);
    // With the frame run after loading, this makes 31 frames, when the tank still blocks; the next
    // 40 bring it to 71, when it has been boarded.
    L.frames(30);
    EXPECT_EQ(L.p->isCart, 0);
    EXPECT_EQ(tank->name(), "Shell");
    L.frames(40);
    EXPECT_EQ(L.p->isCart, kTank) << "named Item_ after 1 s and boarded";
    EXPECT_EQ(L.all<Shell>().size(), 0u);
}

TEST(PropsWrecks, ARiotTruckShellIgnoresALeadingKindWordAndIsEnteredOnceOnTheHost) {
    PropsLevel L(1);
    auto* shell = dynamic_cast<Shell*>(L.portal()->addChild(L.library.get("Shell").instance()));
    shell->setPosition(L.p->position() + rk::Vec2{300, 0});
    // The word and the number are split: "riottruck12" leaves "12" in tt, and both shape names end
    // in that number.
    shell->becomeRiotTruckItem("riottruck12");
    EXPECT_EQ(shell->itemType, "riottruck");
    EXPECT_EQ(shell->tt, "12");
    EXPECT_EQ(shell->enabledShapes(), "Shield_12 riottruck12");
    EXPECT_FALSE(shell->shotStanding()) << "a dead, neutral unit to whoever inspects it";
    shell->itemPickup();
    // The second pickup comes before any frame has run, so it reaches the same shell and must not
    // add a second "pi" event.
    shell->itemPickup();
    L.frames(1);
    EXPECT_EQ(L.all<Shell>().size(), 0u);
    const auto taken = L.events("pi");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]["t"], "riottruck");
    EXPECT_EQ(taken[0]["w"], 1);
}

}  // namespace
}  // namespace game::testing
