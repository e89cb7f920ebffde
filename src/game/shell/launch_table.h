// What a level launch shows and plays: each level's music and preview picture, and the root's other tracks.
#pragma once

#include <optional>
#include <string>

namespace game {

struct LevelMedia {
    std::string music;    // played on the root's Music player
    std::string preview;  // the loading card's picture
};

// The music and preview of levels 1 to 20; nullopt for any other number (the launch keeps the previous ones).
std::optional<LevelMedia> levelMedia(int level);

// Tracks that other screens put on the root's Music player.
inline constexpr const char* kMusicIntro = "Music/intro.ogg";
inline constexpr const char* kMusicTheme = "Music/theme.ogg";
inline constexpr const char* kMusicVostrelBoss = "Music/vostrelboss.ogg";
inline constexpr const char* kMusicZelvikSong = "Music/zelviksong.ogg";

}  // namespace game
