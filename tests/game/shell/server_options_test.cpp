// The dedicated server's command line, as one table of cases, and the start-up line that never shows the key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/shell/server_options.h"

namespace game {
namespace {

// Feeds lists of command-line words to the server's option parser and compares the result field by
// field with the expected options. A case also says whether the parser should log a warning, which
// LogCapture finds out by standing in as the log sink while the parser runs. Bad values keep the
// default and warn, whereas unknown names and bare words are passed over in silence. The last test
// checks that the key stays out of the log and the start line.
struct Case {
    const char* what;
    std::vector<std::string> args;
    ServerOptions expect;
    bool warns;
};

// Starts from the default options and applies the edit, so a case names just the fields that
// differ. A changed default then needs no change in the table.
ServerOptions with(auto&& edit) {
    ServerOptions o;
    edit(o);
    return o;
}

// The log sink is shared by the whole program, so let one capture live at a time. The sink holds
// `this`, so the object must stay where it was made.
class LogCapture {
public:
    LogCapture() {
        // Copies the text, because a string_view is not sure to outlive the call.
        rk::setLogSink([this](std::string_view t, bool) { lines.emplace_back(t); });
    }
    // Takes the sink away before `lines` is destroyed; a later log line would otherwise write into
    // a dead object.
    ~LogCapture() { rk::setLogSink({}); }
    std::vector<std::string> lines;
};

TEST(ServerOptions, TableOfCommandLines) {
    // The ranges that the cases pin down are 1 to 20 for the level, 0 to 3 for the mode and 1 to
    // 65535 for the port. Numbers are read up to the first character that does not fit, so "90s"
    // gives 90 and "6.7" gives 6.
    const std::vector<Case> cases = {
        {"defaults", {"--server"}, ServerOptions{}, false},
        {"every option", {"--server", "KEY=abc", "TIME=600", "SCRIPT=2", "RATE=0.05", "LEVEL=9", "MODE=3", "PORT=50123"},
         with([](ServerOptions& o) {
             o.key = "abc"; o.time = 600; o.script = 2; o.rate = 0.05; o.level = 9; o.mode = 3; o.port = 50123;
         }), false},
        {"names in any case", {"time=600", "Level=9", "pOrT=4000"},
         with([](ServerOptions& o) { o.time = 600; o.level = 9; o.port = 4000; }), false},
        {"value ends at the next equals sign", {"KEY=se=cret"}, with([](ServerOptions& o) { o.key = "se"; }), false},
        {"bare word passed over", {"LEVEL", "--verbose", "PORT"}, ServerOptions{}, false},
        {"unknown names passed over", {"COLOR=red", "=5"}, ServerOptions{}, false},
        {"later word overrides", {"LEVEL=3", "LEVEL=12"}, with([](ServerOptions& o) { o.level = 12; }), false},
        {"empty key is empty text", {"KEY="}, with([](ServerOptions& o) { o.key = ""; }), false},
        {"leading digits count", {"TIME=90s", "LEVEL=6.7"}, with([](ServerOptions& o) { o.time = 90; o.level = 6; }),
         false},
        {"negative time taken as written", {"TIME=-5"}, with([](ServerOptions& o) { o.time = -5; }), false},
        {"no digits keeps the default", {"TIME=abc"}, ServerOptions{}, true},
        {"empty number keeps the default", {"PORT="}, ServerOptions{}, true},
        {"rate without digits keeps the default", {"RATE=fast"}, ServerOptions{}, true},
        {"rate with a bare fraction", {"RATE=.5"}, with([](ServerOptions& o) { o.rate = 0.5; }), false},
        {"port 0 out of range", {"PORT=0"}, ServerOptions{}, true},
        {"port above 65535", {"PORT=70000"}, ServerOptions{}, true},
        {"port at the top", {"PORT=65535"}, with([](ServerOptions& o) { o.port = 65535; }), false},
        {"mode out of range", {"MODE=4"}, ServerOptions{}, true},
        {"mode below range", {"MODE=-1"}, ServerOptions{}, true},
        {"level 0", {"LEVEL=0"}, ServerOptions{}, true},
        {"level 21", {"LEVEL=21"}, ServerOptions{}, true},
        {"level 20", {"LEVEL=20"}, with([](ServerOptions& o) { o.level = 20; }), false},
        {"a bad word leaves the good ones", {"LEVEL=99", "MODE=2"}, with([](ServerOptions& o) { o.mode = 2; }), true},
        {"huge number clamps and is out of range", {"PORT=99999999999999999999"}, ServerOptions{}, true},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps one case's warning from counting for the next.
        LogCapture log;
        ServerOptions got = parseServerOptions(c.args);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(got.key, c.expect.key);
        EXPECT_EQ(got.time, c.expect.time);
        EXPECT_EQ(got.script, c.expect.script);
        EXPECT_DOUBLE_EQ(got.rate, c.expect.rate);
        EXPECT_EQ(got.level, c.expect.level);
        EXPECT_EQ(got.mode, c.expect.mode);
        EXPECT_EQ(got.port, c.expect.port);
        // Compares whether anything was logged, not how many lines.
        EXPECT_EQ(!log.lines.empty(), c.warns);
    }
}

TEST(ServerOptions, ServerFlagMustBeExact) {
    // The flag may stand anywhere among the words, but a longer word or one with a value does not
    // count.
    EXPECT_TRUE(hasServerFlag(std::vector<std::string>{"rackavale", "LEVEL=2", "--server"}));
    EXPECT_FALSE(hasServerFlag(std::vector<std::string>{"rackavale", "--servers", "server", "--server=1"}));
}

TEST(ServerOptions, StartLineAndWarningsNeverShowTheKey) {
    LogCapture log;
    // Two of the three words are bad: PORT has no digits and MODE is above 3. That gives the two
    // warnings below, and both fields show their defaults, 50000 and 0.
    ServerOptions o = parseServerOptions(std::vector<std::string>{"KEY=topsecret", "PORT=nope", "MODE=9"});
    EXPECT_EQ(describeServerOptions(o), "Level = 4 Port = 50000 Mode=0");
    ASSERT_EQ(log.lines.size(), 2u);
    for (const std::string& l : log.lines) EXPECT_EQ(l.find("topsecret"), std::string::npos) << l;
}

}  // namespace
}  // namespace game
