// AudioStream: a handle to a loaded sound (decoded once, shared by name) with its loop mark.
#pragma once

#include <memory>
#include <string>

namespace rk {

struct Sound;

class AudioStream {
public:
    AudioStream() = default;

    bool valid() const { return sound_ != nullptr; }
    explicit operator bool() const { return valid(); }
    // The asset name it was loaded by ("Sounds/hurt1.wav"); empty for an empty handle.
    const std::string& name() const;
    // Seconds; a placeholder's length is known without its samples.
    double length() const;
    // A looping stream plays until stopped and never finishes.
    bool loop() const { return loop_; }
    // The same sound with the loop mark set or cleared; shares the samples.
    AudioStream looped(bool on = true) const {
        AudioStream s = *this;
        s.loop_ = on;
        return s;
    }
    // True when no file was found (or readable) and the sound was made from its name.
    bool isPlaceholder() const;
    // Music tracks ("Music/...") make their samples on first play and may drop them while unused.
    bool isMusic() const;

    bool operator==(const AudioStream& o) const { return sound_ == o.sound_ && loop_ == o.loop_; }

private:
    friend class AudioServer;
    friend class AudioStreamPlayer;
    explicit AudioStream(std::shared_ptr<Sound> sound, bool loop) : sound_(std::move(sound)), loop_(loop) {}

    std::shared_ptr<Sound> sound_;
    bool loop_ = false;
};

}  // namespace rk
