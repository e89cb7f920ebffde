// Feed: the level's news feed, a column of text lines, quotes, chat lines, emojis and clips on the right edge
// that slides on when an entry arrives and away after a hold time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/node_ref.h"
#include "engine/ui/control.h"
#include "game/story/story_links.h"

namespace rk {
class Timer;
class Tween;
}  // namespace rk

namespace game {

class NetworkLink;

class Feed : public rk::Control, public StoryFeed {
public:
    static constexpr int kRing = 10;
    static constexpr std::size_t kMaxPayload = 600;  // bytes kept of an entry's payload
    static constexpr double kRightEdge = 1334;
    static constexpr int kTopOrder = 4000;

    Feed();
    ~Feed() override;

    std::array<std::int64_t, kRing> currentThings{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int currentThingsIndex = 0;
    int currentThingsMax = kRing - 1;
    double startY = 500;
    double currentY = 500;
    double addedHeight = 0;
    double slideTime = 0.4;
    double slideWidth = 370;
    double howLongSlide = 0.5;
    double highOpacity = 1;
    bool isVisible = false;
    int isTop = 0;
    rk::NodeRef<rk::Node> chatBoxOpen;

    // Adds one entry: "text", "quote", "chat", "emoji" or "video"; other kinds add nothing.
    void add(std::string_view kind, std::string_view payload) override;
    void slideOut();
    void slideIn();
    void makeTop();
    // Stops it while the game is paused (it runs through pauses until then).
    void freezeWhilePaused() { setPauseMode(rk::PauseMode::Stop); }
    bool isShown() const { return isVisible; }

    // The network that quotes raised on a host go out through; the level scene's by default.
    void setNetwork(NetworkLink* network) { network_ = network; }
    rk::Timer& holdTimer() const { return *hold_; }
    // The entry in ring slot k, or null.
    rk::Node* entry(int k) const;

    void enterTree() override;

protected:
    std::string_view nameHint() const override { return "Feed"; }

private:
    void place(std::unique_ptr<rk::Node> node, double height, double hold);
    void extendHold(double hold);

    NetworkLink* network_ = nullptr;
    rk::Tween* slide_ = nullptr;
    rk::Tween* verticalslide_ = nullptr;
    rk::Timer* hold_ = nullptr;
    std::array<rk::NodeRef<rk::Node>, kRing> ring_{};
    // An emoji entry's picture, freed with its entry.
    std::array<rk::NodeRef<rk::Node>, kRing> pictures_{};
    rk::NodeRef<rk::Node> newPicture_;
};

}  // namespace game
