// The player's links found in the tree: its level scene (MainGame, three levels up), the shell above it and the
// network node; any that is missing answers as the offline default.
#pragma once

#include <memory>

#include "game/player/player_links.h"

namespace game {

class Player;

class PlayerTreeLinks {
public:
    explicit PlayerTreeLinks(Player& player);
    ~PlayerTreeLinks();

    // Null when the tree holds no such node.
    PlayerLevel* level() const { return level_.get(); }
    PlayerShell* shell() const { return shell_.get(); }
    PlayerNetwork* network() const { return network_.get(); }

private:
    std::unique_ptr<PlayerLevel> level_;
    std::unique_ptr<PlayerShell> shell_;
    std::unique_ptr<PlayerNetwork> network_;
};

}  // namespace game
