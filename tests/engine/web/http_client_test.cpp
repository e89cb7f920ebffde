// HTTPS requester against the local web-service double over real sockets on 127.0.0.1.
#include "engine/web/http_client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "engine/io/crypto.h"
#include "engine/io/json.h"
#include "support/web_double.h"

namespace rk {
namespace {

using Clock = std::chrono::steady_clock;

// An empty completion means that the deadline passed first. The slowest poll is kept so that tests
// can tell whether a call held up the frame.
struct Pumped {
    std::optional<HttpCompletion> completion;
    int polls = 0;
    double slowestPollMs = 0;
    double seconds = 0;
};

// Polls like a frame loop until the completion arrives or the deadline passes.
Pumped pump(HttpRequester& r, double deadlineSeconds = 10.0) {
    Pumped out;
    const auto begin = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - begin).count() < deadlineSeconds) {
        const auto t0 = Clock::now();
        // Only the poll is timed, not the sleep after it, so the slowest value shows time spent
        // inside the requester.
        out.completion = r.poll();
        out.slowestPollMs =
            std::max(out.slowestPollMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ++out.polls;
        // Comes after the count, so the poll that delivered the completion is included.
        if (out.completion) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    out.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    return out;
}

// One web double serves the whole suite, so its request log runs on from test to test. Tests look
// at the newest entry or compare the log's length before and after; they cannot expect it to start
// empty.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        double_ = new test::WebDouble();
        ASSERT_TRUE(double_->start()) << double_->error();
    }
    static void TearDownTestSuite() {
        delete double_;
        double_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(double_, nullptr);
        // Clears what the previous test scripted, such as failures and accounts, so that tests do
        // not depend on their order.
        double_->setScript(Json::object());
    }

    // Returned by value, so a test can change the timeout, size limit or certificate file for
    // itself alone.
    static HttpConfig config() {
        HttpConfig c;
        c.host = double_->url();
        c.caFile = test::WebDouble::caFile();
        c.timeoutSeconds = 5;
        return c;
    }

    // Builds the body in the order the double undoes it: wrap the data under "data", write it as
    // JSON, encrypt with the double's own key and IV, then encode as base64 text.
    static std::string postBody(const Json& data) {
        Json body;
        body["data"] = data;
        const auto& o = double_->options();
        return base64Encode(*aesCbcEncrypt(dumpJson(body), o.postKey, o.postIv));
    }

    static test::WebDouble* double_;
};
test::WebDouble* HttpClientTest::double_ = nullptr;

TEST_F(HttpClientTest, GetCompletesLaterWithStatusHeadersAndBody) {
    Json script;
    script["motd"] = "Hello comrades";
    script["servers"] = Json::array({{{"name", "Alpha"}, {"level", "4"}, {"type", "0"}, {"players", "3"},
                                      {"url", "10.0.0.1:50000"}}});
    double_->setScript(script);

    HttpRequester r(config());
    ASSERT_EQ(r.start(HttpMethod::Get, "/scores/servers.php?version=1.1"), HttpStartError::None);
    EXPECT_TRUE(r.busy());
    const Pumped p = pump(r);
    ASSERT_TRUE(p.completion);
    EXPECT_GT(p.polls, 1) << "the reply cannot be there on the first frame";
    EXPECT_LT(p.slowestPollMs, 100.0);
    EXPECT_FALSE(r.busy());
    EXPECT_EQ(p.completion->result, http_result::kOk);
    EXPECT_EQ(p.completion->status, 200);
    bool sawType = false;
    // Gathers over all headers, as their order and number are not fixed by the test.
    for (const auto& h : p.completion->headers) sawType |= h == "Content-Type: application/json";
    EXPECT_TRUE(sawType);
    auto body = parseJson(p.completion->body);
    ASSERT_TRUE(body);
    EXPECT_EQ(getText(*body, "motd"), "Hello comrades");
    // The double flattens the scripted server list into numbered keys, so the first entry's "url"
    // comes back as "game_url_0".
    EXPECT_EQ(getText(*body, "game_url_0"), "10.0.0.1:50000");
    EXPECT_FALSE(r.poll()) << "a completion comes once";

    const auto seen = double_->requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(getText(seen.back(), "method"), "GET");
    EXPECT_EQ(getText(seen.back(), "query"), "version=1.1");
    EXPECT_EQ(getText(seen.back(), "body"), "");
}

TEST_F(HttpClientTest, EncryptedPostReachesTheService) {
    Json script;
    script["accounts"]["rosa"] = {{"password", "s3cret"}, {"token", "tok-1"}};
    double_->setScript(script);

    HttpRequester r(config());
    const std::string body = postBody("Login:rosa\nPassword:s3cret\n");
    ASSERT_EQ(r.start(HttpMethod::Post, "/scores/account.php", {"Content-Type: application/json"}, body),
              HttpStartError::None);
    const Pumped p = pump(r);
    ASSERT_TRUE(p.completion);
    ASSERT_EQ(p.completion->result, 0);
    auto reply = parseJson(p.completion->body);
    ASSERT_TRUE(reply && reply->is_array());
    EXPECT_NE(asText(*element(*reply, 1)).find("Welcome"), std::string::npos);
    EXPECT_EQ(asText(*element(*reply, 2)), "tok-1");

    const Json last = double_->requests().back();
    EXPECT_EQ(getText(last, "method"), "POST");
    // The log keeps the body as it was sent, still encrypted, next to the decrypted form checked
    // below, where the line breaks appear as JSON escapes.
    EXPECT_EQ(getText(last, "body"), body);
    EXPECT_EQ(getText(last, "plain"), "{\"data\":\"Login:rosa\\nPassword:s3cret\\n\"}");
    EXPECT_EQ(getText(*member(last, "headers"), "Content-Type"), "application/json");
}

// The double answers each post as the service does, so that game tests can lean on it.
TEST_F(HttpClientTest, DoubleAnswersPostsAsTheService) {
    Json script;
    script["accounts"]["rosa"] = {{"password", "pw"}, {"token", "t"}};
    script["best"]["4"] = 500;
    script["banned"] = Json::array({"10.0.0.9:spam", "10.0.0.7"});
    double_->setScript(script);
    // Uses a new requester for each post and returns the second element of the reply array. The
    // fallback text would satisfy the checks that a word is absent, so a failed transfer is
    // reported here as well.
    auto post = [](const std::string& path, const Json& data) {
        HttpRequester r(config());
        EXPECT_EQ(r.start(HttpMethod::Post, path, {"Content-Type: application/json"}, postBody(data)),
                  HttpStartError::None);
        const Pumped p = pump(r);
        EXPECT_TRUE(p.completion && p.completion->result == 0) << path;
        auto reply = p.completion ? parseJson(p.completion->body) : std::nullopt;
        const Json* message = reply ? element(*reply, 1) : nullptr;
        return message ? asText(*message) : std::string("(no reply)");
    };
    // The level is fixed at 4 to match the scripted best score of 500.
    auto score = [](const char* password, int points) {
        return "HANDLE: rosa\nPASSWORD: " + std::string(password) + "\nLEVEL: 4\nSCORE: " + std::to_string(points);
    };
    EXPECT_NE(post("/scores/submit.php", score("pw", 900)).find("successfully"), std::string::npos);
    EXPECT_NE(post("/scores/submit.php", score("pw", 950)).find("HIGH SCORE"), std::string::npos);
    // 600 beats the scripted 500 but not the 900 and 950 posted before it, so this holds only
    // because the double keeps submitted scores. The order of these posts matters.
    EXPECT_EQ(post("/scores/submit.php", score("pw", 600)).find("HIGH SCORE"), std::string::npos);
    EXPECT_EQ(post("/scores/submit.php", score("nope", 999)).find("successfully"), std::string::npos);
    EXPECT_EQ(post("/scores/account.php", "Login:rosa\nPassword:bad\n").find("Welcome"), std::string::npos);
    // Each ban entry is followed by the separator, the last one too, so splitting the reply gives
    // an empty piece at the end.
    EXPECT_EQ(post("/scores/server_status.php", "NAME: x\nLEVEL:4"),
              "Successfully listed/////10.0.0.9:spam/////10.0.0.7/////");
    EXPECT_EQ(post("/scores/onlinehighscores.php", Json::array({{{"token", "t"}}})), "Recorded 1 scores.");
    const Json last = double_->requests().back();
    // Two lookups are needed: the log stores the decoded body under "data", and postBody has
    // wrapped the list in a "data" member of its own.
    const Json* posted = member(last, "data");
    const Json* list = posted ? member(*posted, "data") : nullptr;
    ASSERT_TRUE(list && element(*list, 0));
    EXPECT_EQ(getText(*element(*list, 0), "token"), "t");
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefused) {
    HttpConfig c = config();
    c.caFile = test::WebDouble::otherCaFile();
    HttpRequester r(c);
    // Earlier tests have filled the shared log, so its length is compared, not checked for zero.
    const std::size_t before = double_->requests().size();
    // Starting succeeds even here: the certificate is checked during the transfer, so the refusal
    // arrives as a completion with status 0.
    ASSERT_EQ(r.start(HttpMethod::Get, "/scores/servers.php"), HttpStartError::None);
    const Pumped p = pump(r);
    ASSERT_TRUE(p.completion);
    EXPECT_EQ(p.completion->result, 60);  // peer certificate cannot be authenticated
    EXPECT_EQ(p.completion->status, 0);
    EXPECT_EQ(double_->requests().size(), before) << "nothing was sent";
}

// Needs a double of its own with another host name in its certificate. The right CA file is used,
// so the name is the one thing that can fail, and it gives the same result as an unknown CA.
TEST(HttpClientCertificate, CertificateForAnotherHostIsRefused) {
    test::WebDoubleOptions o;
    o.wrongHostName = true;
    test::WebDouble wrong(o);
    ASSERT_TRUE(wrong.start()) << wrong.error();
    HttpConfig c;
    c.host = wrong.url();
    c.caFile = test::WebDouble::caFile();
    HttpRequester r(c);
    ASSERT_EQ(r.start(HttpMethod::Get, "/scores/servers.php"), HttpStartError::None);
    const Pumped p = pump(r);
    ASSERT_TRUE(p.completion);
    EXPECT_EQ(p.completion->result, 60);
    EXPECT_TRUE(wrong.requests().empty());
}

TEST(HttpClientRefused, ConnectionRefusedIsAFailedTransfer) {
    HttpConfig c;
    // Nothing listens on this port, so the connection itself fails, which again shows in the
    // completion and not in the start.
    c.host = "https://127.0.0.1:" + std::to_string(test::unusedLoopbackPort());
    c.caFile = test::WebDouble::caFile();
    HttpRequester r(c);
    ASSERT_EQ(r.start(HttpMethod::Get, "/scores/servers.php"), HttpStartError::None);
    const Pumped p = pump(r);
    ASSERT_TRUE(p.completion);
    EXPECT_EQ(p.completion->result, 7);  // could not connect
    EXPECT_EQ(p.completion->status, 0);
}

TEST_F(HttpClientTest, ScriptedReplies) {
    struct Case {
        const char* name;
        Json failure;
        int result;
        long status;
        const char* body;
    };
    // A bad status still delivers its code and body: the 503 text even begins with "Successfully",
    // so callers must look at the result before searching the body. The requester does not judge
    // content, so HTML with status 200 counts as a success.
    const std::vector<Case> cases = {
        {"non-2xx status", {{"status", 503}, {"body", "Successfully down"}}, http_result::kBadStatus, 503,
         "Successfully down"},
        {"not found", {{"status", 404}, {"body", "nope"}}, http_result::kBadStatus, 404, "nope"},
        {"non-JSON body", {{"body", "<html>oops</html>"}}, http_result::kOk, 200, "<html>oops</html>"},
        {"connection closed without reply", {{"close", true}}, 52, 0, ""},
    };
    for (const auto& c : cases) {
        Json script;
        script["failures"]["/scores/server_status.php"] = c.failure;
        double_->setScript(script);
        HttpRequester r(config());
        ASSERT_EQ(r.start(HttpMethod::Post, "/scores/server_status.php", {"Content-Type: application/json"},
                          postBody("NAME: x")),
                  HttpStartError::None)
            << c.name;
        const Pumped p = pump(r);
        ASSERT_TRUE(p.completion) << c.name;
        EXPECT_EQ(p.completion->result, c.result) << c.name;
        EXPECT_EQ(p.completion->status, c.status) << c.name;
        EXPECT_EQ(p.completion->body, c.body) << c.name;
    }
}

TEST_F(HttpClientTest, SlowReplyTimesOutWithoutBlockingFrames) {
    Json script;
    script["failures"]["/scores/scores.php"] = {{"delay", 4}};
    double_->setScript(script);
    HttpConfig c = config();
    // Far shorter than the scripted delay of 4 seconds, so a completion within 3 seconds can come
    // only from the timeout and not from the late reply.
    c.timeoutSeconds = 0.5;
    HttpRequester r(c);
    ASSERT_EQ(r.start(HttpMethod::Get, "/scores/scores.php?level=4"), HttpStartError::None);
    const Pumped p = pump(r);
    ASSERT_TRUE(p.completion);
    EXPECT_EQ(p.completion->result, 28);  // timed out
    EXPECT_LT(p.seconds, 3.0);
    // With 2 ms between polls half a second allows at most about 250, so 20 leaves wide room for a
    // slow machine and still shows that frames went on.
    EXPECT_GT(p.polls, 20);
    EXPECT_LT(p.slowestPollMs, 100.0);
}

TEST_F(HttpClientTest, OversizedReplyFails) {
    HttpConfig c = config();
    // Relies on the double's plain answer to this path being longer than 16 bytes.
    c.maxReplyBytes = 16;
    HttpRequester r(c);
    ASSERT_EQ(r.start(HttpMethod::Get, "/scores/scores.php?level=4"), HttpStartError::None);
    const Pumped p = pump(r);
    ASSERT_TRUE(p.completion);
    EXPECT_EQ(p.completion->result, http_result::kTooLarge);
}

TEST_F(HttpClientTest, RefusedStartsGiveNoCompletion) {
    HttpRequester r(config());
    // Targets may be a path, which is joined to the configured host, or a full https address.
    // Other schemes, a path without its leading slash, a missing host and a raw space are refused
    // before anything starts.
    const std::vector<std::pair<std::string, HttpStartError>> targets = {
        {"http://127.0.0.1/scores/servers.php", HttpStartError::BadAddress},
        {"ftp://127.0.0.1/x", HttpStartError::BadAddress},
        {"scores/servers.php", HttpStartError::BadAddress},
        {"https://", HttpStartError::BadAddress},
        {"/scores/servers.php?x=a b", HttpStartError::BadAddress},
        {"", HttpStartError::BadAddress},
    };
    for (const auto& [target, expected] : targets) {
        EXPECT_EQ(r.start(HttpMethod::Get, target), expected) << target;
        // A refused start leaves the requester idle, which lets the loop go on using the same one.
        EXPECT_FALSE(r.busy());
    }
    // A line break inside a header would let its text run on as a second header, so the whole
    // request is refused.
    EXPECT_EQ(r.start(HttpMethod::Post, "/scores/submit.php", {"X-A: b\r\nInjected: yes"}, "x"),
              HttpStartError::BadHeader);
    EXPECT_EQ(r.start(HttpMethod::Post, "/scores/submit.php", {"NoColon"}, "x"), HttpStartError::BadHeader);
    EXPECT_EQ(r.start(HttpMethod::Post, "/scores/submit.php", {": empty name"}, "x"), HttpStartError::BadHeader);
    // Waits a short while to show that refusals are told by the return value alone, with no
    // completion to follow.
    EXPECT_FALSE(pump(r, 0.2).completion);

    HttpRequester noHost(HttpConfig{});
    // A bare path has no host to be joined to here, so the same target that works elsewhere is a
    // bad address.
    EXPECT_EQ(noHost.start(HttpMethod::Get, "/scores/servers.php"), HttpStartError::BadAddress);

    // One request at a time: the second is refused, the first still completes once.
    ASSERT_EQ(r.start(HttpMethod::Get, "/scores/servers.php"), HttpStartError::None);
    // The refused request is neither queued nor put in place of the first, so one completion
    // arrives below and no second one follows it.
    EXPECT_EQ(r.start(HttpMethod::Get, "/scores/servers.php"), HttpStartError::Busy);
    const Pumped p = pump(r);
    ASSERT_TRUE(p.completion);
    EXPECT_EQ(p.completion->result, 0);
    EXPECT_FALSE(pump(r, 0.2).completion);
}

TEST_F(HttpClientTest, CancelDropsTheCompletion) {
    Json script;
    // Holds the reply back so that the request is still open when it is cancelled.
    script["failures"]["/scores/servers.php"] = {{"delay", 0.5}};
    double_->setScript(script);
    HttpRequester r(config());
    ASSERT_EQ(r.start(HttpMethod::Get, "/scores/servers.php"), HttpStartError::None);
    r.poll();
    r.cancel();
    EXPECT_FALSE(r.busy());
    EXPECT_FALSE(pump(r, 0.3).completion);
    // Takes the delay away, so the next start shows that a cancelled requester can be used again
    // at once.
    double_->setScript(Json::object());
    ASSERT_EQ(r.start(HttpMethod::Get, "/scores/servers.php"), HttpStartError::None);
    EXPECT_TRUE(pump(r).completion);
}

}  // namespace
}  // namespace rk
