// Console lines (standard output) and error lines (standard error), with a capture hook for tests.
#pragma once

#include <functional>
#include <string_view>

namespace rk {

void logLine(std::string_view text);   // a console line
void logError(std::string_view text);  // an error line

// Replaces the sink for both kinds (is_error tells which); an empty function restores the default.
using LogSink = std::function<void(std::string_view text, bool isError)>;
void setLogSink(LogSink sink);

}  // namespace rk
