// The platform names the game tells desktops from touch devices by.
#pragma once

#include <string>
#include <string_view>

namespace game {

// "X11" on a Linux or BSD desktop, "OSX", "Windows", "WinRT"; other platforms by their own names ("Android",
// "iOS").
std::string platformName();
// Desktop: "OSX", "Windows", "X11" and "WinRT"; every other name is a mobile device.
bool isDesktopPlatform(std::string_view name);

}  // namespace game
