// A start-up check of the video path: opens a window, draws a small scene of placeholder art for a few frames and
// saves a screenshot of it.
#pragma once

#include <filesystem>

#include "engine/render/display.h"

namespace rk {

struct DisplaySmokeResult {
    bool windowOpened = false;  // a real window (not the null fallback)
    bool screenshotSaved = false;
    bool varied = false;        // the picture is not one flat colour
};

// Runs `frames` frames with `config` and writes the last one to `screenshot`.
DisplaySmokeResult runDisplaySmokeTest(const std::filesystem::path& screenshot, const DisplayConfig& config = {},
                                       int frames = 30);

}  // namespace rk
