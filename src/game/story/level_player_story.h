// The story's view of a player node: the level view's fields, and the player character's aim, laser meter and
// timers when the node is one (the bare level view keeps its own values for those).
#pragma once

#include "game/story/story_links.h"

namespace game {

class LevelPlayer;
class Player;

class LevelPlayerStory final : public StoryPlayer {
public:
    explicit LevelPlayerStory(LevelPlayer& player);
    LevelPlayer& levelPlayer() const { return player_; }

    rk::Node2D& body() override;
    int whichPlayer() const override;
    bool isDead() const override;
    double gunRotation() const override;
    int storySlot(int k) const override;
    void setStorySlot(int k, int value) override;
    int policeStatus() const override;
    void setPoliceStatus(int status) override;
    int highAlert() const override;
    double laserLevel() const override;
    void setLaserLevel(double level) override;
    void setLaserLevelStatus(int status) override;
    int forceLaser() const override;
    rk::Node2D* cameraPosition() override;
    void snapCamera() override;
    void liftFogAround() override;
    void carryCountersTo(CarryOverStats& stats) const override;
    rk::Timer* levelTimer() override;
    rk::Timer* pigTimer() override;

    // The bare level view has no aim or laser meter of its own: these hold the values.
    void setGunRotation(double degrees) { gunRotation_ = degrees; }
    void setForceLaser(int on) { forceLaser_ = on; }
    int laserLevelStatus() const;

private:
    LevelPlayer& player_;
    Player* character_;
    double gunRotation_ = 0;
    double laserLevel_ = 0;
    int laserLevelStatus_ = 0;
    int forceLaser_ = 0;
};

}  // namespace game
