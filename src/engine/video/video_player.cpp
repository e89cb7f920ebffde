// VideoPlayer: clip clock on the frame ticker, and the card drawing.
#include "engine/video/video_player.h"

#include <cmath>

#include "engine/audio/placeholder_sound.h"
#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/video/video_clips.h"

namespace rk {

// Runs a clip as a clock and draws the matching card. setStream() derives title, length and seed
// from the cleaned id, play() starts the clock, and the ticker registered in enterTree() feeds
// advance() until the clip ends or loops. draw() only reads that state, apart from the title fit
// it caches.
VideoPlayer::VideoPlayer(std::string_view name) : Control(name) {
    clock_.player = this;
    setSize(kDesignSize);
}

VideoPlayer::~VideoPlayer() {
    if (SceneTree* t = tree()) t->removeTicker(&clock_);
}

void VideoPlayer::setStream(std::string_view clip) {
    playing_ = false;
    position_ = 0.0;
    stream_ = cleanClipId(clip);
    title_ = videoClipTitle(stream_);
    length_ = stream_.empty() ? 0.0 : videoClipLength(stream_);
    seed_ = stableNameHash(stream_);
    // No card has this size, so the next titled draw must fit the new title.
    fitFor_ = {-1, -1};
}

void VideoPlayer::play() {
    if (!isInsideTree()) {
        logLine("video: " + name() + ": play() outside the scene tree ignored");
        return;
    }
    if (stream_.empty()) return;
    position_ = 0.0;
    playing_ = true;
}

void VideoPlayer::stop() {
    playing_ = false;
    position_ = 0.0;
}

void VideoPlayer::advance(double dt) {
    if (!playing_) return;
    position_ += dt;
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise delay
    // the end by a frame.
    if (position_ + 1e-9 < length_) return;
    if (loop_) {
        // Keeps the overshoot so loops don't drift: 14.02 in a 14 second clip goes on at 0.02.
        position_ = length_ > 0.0 ? std::fmod(position_, length_) : 0.0;
        return;
    }
    position_ = length_;
    playing_ = false;
    // Emitted last, so a handler that calls play() or setStream() is not overwritten here.
    finished.emit();
}

void VideoPlayer::enterTree() {
    Control::enterTree();
    tree()->addTicker(this, &clock_);
}

void VideoPlayer::exitTree() {
    // A tree being torn down has already let its tickers go.
    if (rk::SceneTree* t = tree()) t->removeTicker(&clock_);
    stop();
    Control::exitTree();
}

void VideoPlayer::draw(Canvas& canvas) {
    if (stream_.empty()) return;
    const Vec2 cardSize = size();
    if (backdrop_) {
        const VideoCardFrame f = videoCardFrame(cardSize, {}, position_, length_, seed_);
        canvas.drawRect(f.card, f.pictureColor);
        return;
    }
    if (!(fitFor_ == cardSize)) {
        titleFit_ = fitVideoCardTitle(cardSize, title_);
        fitFor_ = cardSize;
    }
    drawVideoCard(canvas, videoCardFrame(cardSize, titleFit_, position_, length_, seed_), title_);
}

}  // namespace rk
