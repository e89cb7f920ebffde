// What the sound bank needs of its pool of players: streams loaded up front, and players that report busy.
#pragma once

#include <string>
#include <string_view>

namespace game {

class SoundVoices {
public:
    virtual ~SoundVoices() = default;
    // Loads (or makes a placeholder for) a stream once; the result names it in start().
    virtual int loadStream(const std::string& name) = 0;
    // Creates `count` players; player i plays on the bus `busName(i)`.
    virtual void createPlayers(int count) = 0;
    // Busy from start() until its stream has played out.
    virtual bool playing(int player) const = 0;
    // Sets the player's stream and level and plays it from the beginning. Allocates nothing.
    virtual void start(int player, int stream, double volumeDb) = 0;
};

// "audio1" for even players, "audio2" for odd ones.
std::string_view busName(int player);

}  // namespace game
