// Animation timing: a frame lasts 1 / (speed x speedScale) seconds of the frame clock.
#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"

#include <algorithm>
#include <cstring>

#include "engine/render/canvas.h"
#include "engine/render/sprite.h"

namespace rk {
namespace {

// Names can come from messages.
constexpr std::size_t kMaxAnimationName = 256;

}  // namespace

AnimatedSprite::~AnimatedSprite() = default;

void AnimatedSprite::enterTree() { tree()->addTicker(this, this); }

const SpriteAnimation* AnimatedSprite::current() const {
    if (!frames_) return nullptr;
    // The lookup by name is repeated when the set, its version or the name version differs from
    // the last call. The cached versions start at all ones and the name version at 0, so the first
    // call with a set always looks up. The result is kept even when it is null.
    if (cachedSet_ != frames_.get() || cachedVersion_ != frames_->version() || cachedNameVersion_ != nameVersion_) {
        cached_ = frames_->animation(animation_);
        cachedSet_ = frames_.get();
        cachedVersion_ = frames_->version();
        cachedNameVersion_ = nameVersion_;
    }
    return cached_;
}

double AnimatedSprite::frameDuration() const {
    const SpriteAnimation* a = current();
    if (!a) return 0.0;
    // At speed 5 and scale 2 a frame lasts 1 / 10 = 0.1 s. A zero speed gives 0 here, and tick()
    // stops before it would use that.
    const double speed = a->speed * speedScale_;
    return speed > 0.0 ? 1.0 / speed : 0.0;
}

void AnimatedSprite::resetTimeout() {
    if (!playing_) return;
    timeout_ = frameDuration();
    over_ = false;
}

int AnimatedSprite::frameCount() const {
    const SpriteAnimation* a = current();
    return a ? static_cast<int>(a->frames.size()) : 0;
}

void AnimatedSprite::setFrames(SpriteFramesRef frames) {
    ++changes_;
    frames_ = std::move(frames);
    // Without a set the frame drops to 0 with no signal. With one, setFrame() clamps the old
    // index, so frame 7 becomes 3 in a four-frame animation and frameChanged fires.
    if (!frames_) frame_ = 0;
    else setFrame(frame_);
    // setFrame() returns early when the index is unchanged, so the timeout is restarted here for
    // that case too.
    resetTimeout();
}

void AnimatedSprite::setAnimation(std::string_view name) {
    // The cut comes before the comparison, so asking again for the same overlong name matches what
    // was stored.
    if (name.size() > kMaxAnimationName) name = name.substr(0, kMaxAnimationName);
    if (isCurrentName(name)) return;
    ++changes_;
    animation_.assign(name.data(), name.size());
    keepNameHead();
    // Must precede resetTimeout(), whose lookup through current() would otherwise return the old
    // animation.
    ++nameVersion_;
    resetTimeout();
    setFrame(0);
}

void AnimatedSprite::keepNameHead() {
    nameHead_.fill('\0');
    std::memcpy(nameHead_.data(), animation_.data(), std::min(animation_.size(), kNameHead));
}

bool AnimatedSprite::isCurrentName(std::string_view name) const {
    // Equal sizes are required first, so comparing the head and then the tail settles it: a
    // 30-byte name is checked as 24 bytes in the sprite and 6 in the string.
    if (name.size() != animation_.size()) return false;
    if (std::memcmp(name.data(), nameHead_.data(), std::min(name.size(), kNameHead)) != 0) return false;
    return name.size() <= kNameHead || name.substr(kNameHead) == std::string_view(animation_).substr(kNameHead);
}

void AnimatedSprite::setFrame(int frame) {
    const int count = frameCount();
    // With no frames there is no upper clamp, so an index set before the frames arrive is kept.
    if (count > 0 && frame >= count) frame = count - 1;
    if (frame < 0) frame = 0;
    if (frame == frame_) return;
    ++changes_;
    frame_ = frame;
    resetTimeout();
    frameChanged.emit();
}

void AnimatedSprite::play(std::string_view name) {
    if (!name.empty()) setAnimation(name);
    // A finished non-looping animation still counts as playing, so play() with the same name
    // returns here and does not rewind it.
    if (playing_) return;
    ++changes_;
    playing_ = true;
    setTickerIdle(false);
    resetTimeout();
}

void AnimatedSprite::stop() {
    if (!playing_) return;
    ++changes_;
    playing_ = false;
    setTickerIdle(true);
}

TextureRef AnimatedSprite::currentTexture() const {
    const SpriteAnimation* a = current();
    if (!a || a->frames.empty()) return nullptr;
    return a->frames[static_cast<std::size_t>(std::clamp(frame_, 0, static_cast<int>(a->frames.size()) - 1))];
}

void AnimatedSprite::tick(double dt) {
    if (!playing_) return;
    const SpriteAnimation* a = current();
    if (!a || a->frames.empty()) return;
    const double speed = a->speed * speedScale_;
    // A zero scale freezes the frame and also keeps the division below from dividing by zero.
    if (speed <= 0.0) return;
    double remaining = dt;
    // One tick can cross several frames. With 0.1 s frames, a full timeout and dt 0.25, the loop
    // advances twice and leaves 0.05 s on the timeout.
    while (remaining > 0.0) {
        if (timeout_ <= kTimeEpsilon) {
            // Added rather than assigned, so the tiny remainder within the epsilon is carried
            // over.
            timeout_ += 1.0 / speed;
            const int count = static_cast<int>(a->frames.size());
            const std::uint64_t before = changes_;
            if (frame_ >= count - 1) {
                if (a->loop) {
                    frame_ = 0;
                    frameChanged.emit();
                } else {
                    frame_ = count - 1;
                    // The timeout keeps renewing on the last frame; over_ limits the signal to one
                    // until resetTimeout() clears it.
                    if (!over_) {
                        over_ = true;
                        animationFinished.emit();
                    }
                }
            } else {
                ++frame_;
                frameChanged.emit();
            }
            // A handler changed the animation, frame or set: its state stands for this frame.
            if (changes_ != before || !playing_) return;
            // changes_ counts this sprite's own changes alone, so the animation is fetched again
            // in case a handler altered the shared set.
            a = current();
            if (!a || a->frames.empty()) return;
        }
        const double step = std::min(timeout_, remaining);
        remaining -= step;
        timeout_ -= step;
        if (remaining <= kTimeEpsilon) break;
    }
}

void AnimatedSprite::draw(Canvas& canvas) {
    const TextureRef tex = currentTexture();
    if (!tex) return;
    canvas.drawTextureRect(*tex, pictureRect(tex->size(), offset_, centered_), Color::white(), flipH_, flipV_);
}

}  // namespace rk
