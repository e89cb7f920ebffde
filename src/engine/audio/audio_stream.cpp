// AudioStream accessors over the shared sound record.
#include "engine/audio/audio_stream.h"

#include "engine/audio/sound.h"

namespace rk {

// Reads the shared sound record for a handle, answering an empty handle with an empty name, zero
// length or false.
const std::string& AudioStream::name() const {
    // Static, so the returned reference outlives the call.
    static const std::string kEmpty;
    return sound_ ? sound_->name : kEmpty;
}

double AudioStream::length() const { return sound_ ? sound_->length : 0.0; }

bool AudioStream::isPlaceholder() const { return sound_ && sound_->placeholder; }

bool AudioStream::isMusic() const { return sound_ && sound_->music; }

}  // namespace rk
