// Console output with a replaceable sink.
#include "engine/core/log.h"

#include <cstdio>
#include <string>

namespace rk {
namespace {
// Sends console and error lines through one replaceable sink, created on first use; while it is
// empty, write() puts the text and a newline on stdout or stderr and flushes at once.
LogSink& sink() {
    static LogSink s;
    return s;
}
void write(std::string_view text, bool isError) {
    if (sink()) {
        sink()(text, isError);
        return;
    }
    std::FILE* f = isError ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
}
}  // namespace

void logLine(std::string_view text) { write(text, false); }
void logError(std::string_view text) { write(text, true); }
void setLogSink(LogSink s) { sink() = std::move(s); }

}  // namespace rk
