// The story's view of the level scene's player stand-in, for as long as the player character does not offer its
// own: the stand-in's fields, plus the aim and laser meter it lacks.
#pragma once

#include "game/story/story_links.h"

namespace game {

class LevelPlayer;

class LevelPlayerStory final : public StoryPlayer {
public:
    explicit LevelPlayerStory(LevelPlayer& player) : player_(player) {}
    LevelPlayer& levelPlayer() const { return player_; }

    rk::Node2D& body() override;
    int whichPlayer() const override;
    bool isDead() const override;
    double gunRotation() const override { return gunRotation_; }
    int storySlot(int k) const override;
    void setStorySlot(int k, int value) override;
    int policeStatus() const override;
    void setPoliceStatus(int status) override;
    int highAlert() const override;
    double laserLevel() const override { return laserLevel_; }
    void setLaserLevel(double level) override { laserLevel_ = level; }
    void setLaserLevelStatus(int status) override { laserLevelStatus_ = status; }
    int forceLaser() const override { return forceLaser_; }
    rk::Node2D* cameraPosition() override;
    void snapCamera() override;
    void liftFogAround() override;
    void carryCountersTo(CarryOverStats& stats) const override;

    // The stand-in has no aim or laser meter of its own.
    void setGunRotation(double degrees) { gunRotation_ = degrees; }
    void setForceLaser(int on) { forceLaser_ = on; }
    int laserLevelStatus() const { return laserLevelStatus_; }

private:
    LevelPlayer& player_;
    double gunRotation_ = 0;
    double laserLevel_ = 0;
    int laserLevelStatus_ = 0;
    int forceLaser_ = 0;
};

}  // namespace game
