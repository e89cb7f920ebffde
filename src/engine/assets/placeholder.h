// Deterministic placeholder pictures for names that have no file: faction-coloured figures and labelled boxes.
#pragma once

#include <string_view>

#include "engine/assets/texture.h"

namespace rk {

// A placeholder for `name`; its size is fixed at once, its pixels are drawn on first use.
TextureRef makePlaceholderTexture(std::string_view name);

}  // namespace rk
