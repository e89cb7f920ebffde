// AnimatedSprite: plays named animations of a frame set on the frame clock (so it follows the pause state and runs
// with the null display). A non-looping animation holds its last frame and reports animationFinished once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/sprite_frames.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace rk {

class AnimatedSprite : public Node2D, public FrameTicker {
public:
    // Idle in the ticker list until it plays.
    explicit AnimatedSprite(std::string_view name = {}) : Node2D(name) {
        // Room for the usual names, taken now so the name sits beside the sprite instead of wherever a later
        // rename happens to allocate it: the frame compares it on every change request.
        animation_.reserve(31);
        keepNameHead();
        setTickerIdle(true);
    }
    ~AnimatedSprite() override;

    const SpriteFramesRef& frames() const { return frames_; }
    // Swaps the whole frame set; the animation name stays and the frame is clamped to the new set.
    void setFrames(SpriteFramesRef frames);
    void setFrames(std::string_view setName) { setFrames(loadSpriteFrames(setName)); }

    const std::string& animation() const { return animation_; }
    // A different name starts that animation at frame 0; the same name changes nothing.
    void setAnimation(std::string_view name);
    int frame() const { return frame_; }
    // Clamped to [0, last frame].
    void setFrame(int frame);
    int frameCount() const;

    // Plays `name` (or the current animation when empty). Playing stays true after a non-looping animation ends.
    void play(std::string_view name = {});
    void stop();
    bool playing() const { return playing_; }
    bool isPlaying() const { return playing_; }

    double speedScale() const { return speedScale_; }
    void setSpeedScale(double s) { speedScale_ = s > 0.0 ? s : 0.0; }

    bool flipH() const { return flipH_; }
    void setFlipH(bool f) { flipH_ = f; }
    bool flipV() const { return flipV_; }
    void setFlipV(bool f) { flipV_ = f; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }
    bool centered() const { return centered_; }
    void setCentered(bool c) { centered_ = c; }

    // The texture of the current frame, or null.
    TextureRef currentTexture() const;

    Signal<> frameChanged;
    Signal<> animationFinished;

    void tick(double dt) override;
    void draw(Canvas& canvas) override;
    void enterTree() override;

protected:
    std::string_view nameHint() const override { return "AnimatedSprite"; }

private:
    const SpriteAnimation* current() const;
    double frameDuration() const;
    void resetTimeout();

    SpriteFramesRef frames_;
    std::string animation_ = "default";
    // The name's first bytes, kept in the sprite itself: asking for the current animation again (as units do
    // every frame) is answered without reading the name's own buffer.
    static constexpr std::size_t kNameHead = 24;
    std::array<char, kNameHead> nameHead_{};
    void keepNameHead();
    bool isCurrentName(std::string_view name) const;
    int frame_ = 0;
    bool playing_ = false;
    bool over_ = false;
    double timeout_ = 0.0;
    double speedScale_ = 1.0;
    bool flipH_ = false;
    bool flipV_ = false;
    bool centered_ = true;
    Vec2 offset_{};
    std::uint64_t changes_ = 0;  // bumped by every outside change, so a handler's change ends the current tick

    mutable const SpriteAnimation* cached_ = nullptr;
    mutable const SpriteFrames* cachedSet_ = nullptr;
    mutable std::uint64_t cachedVersion_ = ~0ull;
    std::uint64_t nameVersion_ = 0;  // bumped whenever the animation name changes
    mutable std::uint64_t cachedNameVersion_ = ~0ull;
};

}  // namespace rk
