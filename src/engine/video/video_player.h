// VideoPlayer: the video stand-in. It plays a clip id for the clip's length, showing a titled card; no decoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/video/video_card.h"

namespace rk {

// A control: the card fills its rectangle (the design screen by default). The clip runs on the frame clock and
// follows the node's pause mode: with PauseMode::Process it plays on while the tree is paused.
class VideoPlayer : public Control {
public:
    explicit VideoPlayer(std::string_view name = {});
    ~VideoPlayer() override;

    // The clip id ("Videos/intro1.ogv"), kept as given less control characters and capped in length. Setting it
    // stops playback (without `finished`).
    const std::string& stream() const { return stream_; }
    void setStream(std::string_view clip);
    const std::string& title() const { return title_; }
    // Seconds, from the clip table; 0 with no stream.
    double length() const { return length_; }

    // From the start; needs a stream and the node in a tree.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // A looping clip starts over at its end and never finishes.
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    // Seconds into the clip; the length once it has finished, 0 after stop().
    double streamPosition() const { return position_; }

    // A backdrop card (behind a menu) draws only its moving ground: no title, film strips or progress bar.
    bool backdrop() const { return backdrop_; }
    void setBackdrop(bool on) { backdrop_ = on; }

    Signal<> finished;

    void draw(Canvas& canvas) override;

protected:
    void enterTree() override;
    void exitTree() override;
    std::string_view nameHint() const override { return "VideoPlayer"; }

private:
    struct Clock final : FrameTicker {
        VideoPlayer* player = nullptr;
        void tick(double dt) override { player->advance(dt); }
    };
    void advance(double dt);

    std::string stream_;
    std::string title_;
    std::uint64_t seed_ = 0;
    double length_ = 0.0;
    double position_ = 0.0;
    bool playing_ = false;
    bool loop_ = false;
    bool backdrop_ = false;
    Clock clock_;
    // The title's fit, kept until the title or the size changes.
    VideoCardTitle titleFit_;
    Vec2 fitFor_{-1, -1};
};

}  // namespace rk
