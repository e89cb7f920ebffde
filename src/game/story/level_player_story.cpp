// The story's view of the level scene's bare player node.
#include "game/story/level_player_story.h"

#include <cmath>

#include "engine/core/timer.h"
#include "game/level/level_player.h"
#include "game/player/fog_reveal.h"
#include "game/player/player.h"
#include "game/shell/carry_over_stats.h"

namespace game {

// The cast decides where the laser values live. If the node is a full Player they are read from
// and written to it; otherwise character_ is null and this object's own members hold them. The
// player is kept by reference and must outlive this view.
LevelPlayerStory::LevelPlayerStory(LevelPlayer& player)
    : player_(player), character_(dynamic_cast<Player*>(&player)) {}

double LevelPlayerStory::gunRotation() const { return character_ ? character_->gunRotation : gunRotation_; }
double LevelPlayerStory::laserLevel() const { return character_ ? character_->laserLevel : laserLevel_; }

// Writes to the same place laserLevel() reads from, so a value set on a bare node can be read
// back.
void LevelPlayerStory::setLaserLevel(double level) {
    if (character_) {
        character_->laserLevel = level;
    } else {
        laserLevel_ = level;
    }
}

void LevelPlayerStory::setLaserLevelStatus(int status) {
    if (character_) {
        character_->laserLevelStatus = status;
    } else {
        laserLevelStatus_ = status;
    }
}

int LevelPlayerStory::laserLevelStatus() const { return character_ ? character_->laserLevelStatus : laserLevelStatus_; }
int LevelPlayerStory::forceLaser() const { return character_ ? character_->forceLaser : forceLaser_; }
// Null for a bare node, which has no such timer here, so a caller must check before using it.
rk::Timer* LevelPlayerStory::levelTimer() { return character_ ? character_->LevelTimer : nullptr; }
rk::Timer* LevelPlayerStory::pigTimer() { return character_ ? character_->timer("PigTimer") : nullptr; }

rk::Node2D& LevelPlayerStory::body() { return player_; }
int LevelPlayerStory::whichPlayer() const { return player_.whichPlayer; }
bool LevelPlayerStory::isDead() const { return player_.isDead != 0; }

// The slot number is used as the index as it stands, so k must be a valid place in storyCompleted.
int LevelPlayerStory::storySlot(int k) const {
    return static_cast<int>(player_.storyCompleted[static_cast<std::size_t>(k)].value);
}

void LevelPlayerStory::setStorySlot(int k, int value) {
    player_.storyCompleted[static_cast<std::size_t>(k)].setValue(value);
}

int LevelPlayerStory::policeStatus() const { return player_.policeStatus; }
void LevelPlayerStory::setPoliceStatus(int status) { player_.policeStatus = status; }
int LevelPlayerStory::highAlert() const { return player_.highAlert; }
rk::Node2D* LevelPlayerStory::cameraPosition() { return player_.cameraPosition(); }
void LevelPlayerStory::snapCamera() { player_.snapCamera(); }

void LevelPlayerStory::liftFogAround() {
    // With either ratio at 0 the map has no scale to turn a position into a fog cell, so the fog
    // is left as it is.
    if (player_.mapRatioX == 0 || player_.mapRatioY == 0) return;
    liftFogBlock(player_.matrix, player_.maxRows, player_.maxCols, fogCell(player_.position().x, player_.mapRatioX),
                 fogCell(player_.position().y, player_.mapRatioY));
}

void LevelPlayerStory::carryCountersTo(CarryOverStats& stats) const { copyCarriedCounters(player_, stats); }

}  // namespace game
