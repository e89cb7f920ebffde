// Deterministic placeholder pictures for names that have no file: figures in their faction's colours, labelled
// boxes for props and items, solid squares, screens. Sizes are fixed at once; pixels are drawn on first use.
#pragma once

#include <string_view>

#include "engine/assets/sprite_frames.h"
#include "engine/assets/texture.h"

namespace rk {

enum class PlaceholderKind : std::uint8_t { Figure, Box, Solid, Screen, Emoji, Tree, BubblePiece, Portrait, Shot };

// What a name would be drawn as (exposed for tests).
PlaceholderKind placeholderKind(std::string_view name);

TextureRef makePlaceholderTexture(std::string_view name);
// The same picture made at the size it is drawn at (a slide that fills the screen at its zoom).
TextureRef makePlaceholderTexture(std::string_view name, int width, int height);

// An empty frame set whose animations are made as placeholders when first asked for.
SpriteFramesRef makePlaceholderFrames(std::string_view name);
// Frame count, speed and loop of a known animation name (a table, with a default); frames left empty.
void placeholderAnimationShape(std::string_view set, std::string_view animation, SpriteAnimation& out);
// The shape plus placeholder frames. False only for an empty name.
bool makePlaceholderAnimation(std::string_view set, std::string_view animation, SpriteAnimation& out);

}  // namespace rk
