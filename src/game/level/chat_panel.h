// The level's chat and emoji panels: sending an emoji or a typed line to everybody or the own team online.
#pragma once

#include <string>
#include <string_view>

namespace game {

// A line break after every 10 characters of a text longer than 10; everything after the 109th character dropped.
std::string add_new_lines(std::string_view text);

// The picture id of emoji button n (1 to 20), "" outside that range.
std::string_view emojiId(int n);
// Whether `id` is one of the twenty emoji picture ids.
bool isEmojiId(std::string_view id);

}  // namespace game
