// Fonts (DejaVu Sans and Sans Mono through SDL2_ttf) and the cache of rendered glyph runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/texture.h"
#include "engine/render/canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace rk {

// The font at a pixel size (clamped to [4, 256]), opened on first use; null when the font cannot be opened.
TTF_Font* openFont(FontFace face, int size);
int clampFontSize(int size);

// Width in pixels of one line (no '\n' inside).
double measureLine(std::string_view line, FontFace face, int size);

// The text with line breaks added at word boundaries so that no line is wider than `width` pixels; a single word
// wider than that is broken between characters. Existing breaks are kept.
std::string wrapText(std::string_view text, FontFace face, int size, double width);

// White text of one line as a texture, cached by (text, face, size); null for empty text or on failure.
const TextureRef& glyphRun(std::string_view line, FontFace face, int size);

// Marks the end of a drawn frame: glyph runs unused for a while are dropped.
void endTextFrame();
std::size_t glyphRunCacheSize();

}  // namespace rk
