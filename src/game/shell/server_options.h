// The dedicated server's command line: "--server" followed by NAME=value words.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace game {

struct ServerOptions {
    std::string key = "no";  // sent with the server listing; never printed
    int time = 300;          // match length in seconds
    int script = 1;          // map rotation: 1 same level, 2 random level, 0 random level and mode
    double rate = 0.15;      // the host's send period in seconds
    int level = 4;
    int mode = 0;  // 0 Cooperative, 1 Deathmatch, 2 Capture the flag, 3 Team deathmatch
    int port = 50000;
};

// True when one argument is exactly "--server".
bool hasServerFlag(std::span<const std::string> args);

// Reads every NAME=value argument (name in any case, value up to the next '='); others are passed over and a
// later word overrides an earlier one. A number that does not parse, and a LEVEL, MODE or PORT out of range,
// keep the default with a console line.
ServerOptions parseServerOptions(std::span<const std::string> args);

// "Level = 4 Port = 50000 Mode=0": the start-up line (the key is left out on purpose).
std::string describeServerOptions(const ServerOptions& options);

}  // namespace game
