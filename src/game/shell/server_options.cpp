// The dedicated server's command line.
#include "game/shell/server_options.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/core/convert.h"

namespace game {
namespace {

// The conversions read 0 from text without a leading number; such a value keeps the option's default instead.
bool hasLeadingNumber(std::string_view t) {
    // Blanks, one sign and one dot may come before the digit, so " -3" and ".5" pass while "", "-"
    // and "--5" fail. Text after the first digit is not looked at.
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i < t.size() && t[i] == '.') ++i;
    return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // Only ASCII letters change; other bytes pass through untouched whatever the locale.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The console line names the option and shows the value; callers never pass the key here.
void warnDefault(std::string_view name, std::string_view value, std::string_view why, std::string_view fallback) {
    std::string line = "Server option ";
    line += name;
    line += "=\"";
    line += value;
    line += "\" ";
    line += why;
    line += "; using ";
    line += fallback;
    rk::logLine(line);
}

void readInt(std::string_view name, std::string_view value, int& out, int lo, int hi, int fallback) {
    if (!hasLeadingNumber(value)) {
        warnDefault(name, value, "is not a number", std::to_string(fallback));
        out = fallback;
        return;
    }
    // The range check runs on the 64-bit value, so a number too big for an int is refused before
    // the cast could cut it down. PORT=70000 exceeds 65535 and gives 50000.
    const std::int64_t v = rk::toInt(value);
    if (v < lo || v > hi) {
        warnDefault(name, value, "is out of range", std::to_string(fallback));
        out = fallback;
    } else {
        out = static_cast<int>(v);
    }
}

}  // namespace

bool hasServerFlag(std::span<const std::string> args) {
    for (const std::string& a : args) {
        if (a == "--server") return true;
    }
    return false;
}

ServerOptions parseServerOptions(std::span<const std::string> args) {
    // A bad word falls back to these values and not to an earlier good word: "PORT=6000 PORT=x"
    // ends with 50000.
    const ServerOptions defaults;
    ServerOptions o;
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    for (const std::string& arg : args) {
        // Words without '=' are skipped here, "--server" among them.
        std::size_t eq = arg.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = upper(std::string_view(arg).substr(0, eq));
        std::string_view value = std::string_view(arg).substr(eq + 1);
        // The value stops at a second '=', so "MODE=1=2" reads as 1. This cut applies to KEY as
        // well.
        if (std::size_t next = value.find('='); next != std::string_view::npos) value = value.substr(0, next);

        if (name == "KEY") {
            o.key = std::string(value);
        } else if (name == "TIME") {
            // TIME and SCRIPT accept whatever fits an int, zero and negative numbers included.
            readInt(name, value, o.time, kMin, kMax, defaults.time);
        } else if (name == "SCRIPT") {
            readInt(name, value, o.script, kMin, kMax, defaults.script);
        } else if (name == "RATE") {
            if (hasLeadingNumber(value)) {
                o.rate = rk::toReal(value);
            } else {
                // The fallback text is typed out because std::to_string would show 0.150000; it
                // has to change together with the default rate.
                warnDefault(name, value, "is not a number", "0.15");
                o.rate = defaults.rate;
            }
        } else if (name == "LEVEL") {
            readInt(name, value, o.level, 1, 20, defaults.level);
        } else if (name == "MODE") {
            readInt(name, value, o.mode, 0, 3, defaults.mode);
        } else if (name == "PORT") {
            readInt(name, value, o.port, 1, 65535, defaults.port);
        }
    }
    return o;
}

std::string describeServerOptions(const ServerOptions& o) {
    return "Level = " + std::to_string(o.level) + " Port = " + std::to_string(o.port) +
           " Mode=" + std::to_string(o.mode);
}

}  // namespace game
