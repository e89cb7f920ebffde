// The set pieces that the level story starts from doors and the network: the level-6 tower and rocket and the
// level-5 roof run here; the finale's throne, final scene and boss wake-up are the finale's own (FinalScenes).
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/story/story_links.h"

namespace game {

class LevelStory;
class MainGame;
class Network;

// The online-play node of the program the level scene runs in (null for a level scene on its own).
Network* onlineNode(const MainGame& level);

// The host's late-join screen records after the pirate disk: the fourteen channel kinds become "PIRATE".
void pirateWindowRecords(nlohmann::ordered_json& records);

class SequenceScenes final : public StoryScenes {
public:
    explicit SequenceScenes(LevelStory& story);

    void startDarkCorvath() override;
    void startLevel19FinalScene(rk::Vec2 destination) override;
    void beginVostrelTower() override;
    void startRocketDoor() override;
    void startRoof() override;
    void wakeFinalBoss() override;

private:
    LevelStory& story_;
};

}  // namespace game
