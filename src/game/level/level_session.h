// What the map's flag markers and the level's online exits ask of the network node and the title screen, behind
// one small interface so the level scene runs (and is tested) without a transport.
#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace game {

class REALMain;

class SessionLink {
public:
    virtual ~SessionLink() = default;

    // Team `team`'s flag point (`flagPositions`, teams 1 to 4); (0, 0) while unset or for another number.
    virtual rk::Vec2 flagPosition(int team) const = 0;
    // After a match: `thePort` becomes `connectedPort`, a fresh transport, then `start_client` with `connectedIP`.
    virtual void reconnectAfterMatch() = 0;
    // The lost-host panel: game mode and role 0, a fresh transport, `start_client` with `connectedIP` and the
    // current `thePort`.
    virtual void rejoin() = 0;
    // The title screen's line `StartScreen/message`.
    virtual void showStartMessage(std::string_view text) = 0;
};

// The session of the program's root: its `Network` node and its title screen.
class RootSession final : public SessionLink {
public:
    explicit RootSession(REALMain& root) : root_(root) {}

    rk::Vec2 flagPosition(int team) const override;
    void reconnectAfterMatch() override;
    void rejoin() override;
    void showStartMessage(std::string_view text) override;

private:
    void hideTitleMenus();
    REALMain& root_;
};

}  // namespace game
