// MainGame: the least level scene the shell can open and close (the level subsystem's scene replaces it).
#pragma once

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/node_ref.h"
#include "game/shell/carry_over_stats.h"

namespace game {

class REALMain;

class MainGame : public rk::Node {
public:
    MainGame() : rk::Node("MainGame") {}

    // Set by the shell before the scene enters the tree.
    int whatLevel = 1;
    int difficultyRating = 2;
    rk::Vec2 newDestination{};
    int statsMasksDistributed = kNoCarryOver;

    int enteredPasswordReal = 0;
    rk::NodeRef<rk::Node> gamepadMenu;

    void ready() override;
    void process(double dt) override;

    // Leaves the level for the title screen.
    void returnToTitle();
    // Player 1's mouse-aiming centre; the stand-in has no player and keeps the values.
    void setPlayerMouseCentre(double x, double y);
    rk::Vec2 playerMouseCentre() const { return mouseCentre_; }

protected:
    std::string_view nameHint() const override { return "MainGame"; }

private:
    REALMain* root() const;

    rk::Vec2 mouseCentre_{667, 375};
    double clockAccumulator_ = 0;
    double nextMapIn_ = -1;
};

}  // namespace game
