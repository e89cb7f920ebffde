// HttpRequest node in a real scene tree, stepped frame by frame against the web-service double.
#include "engine/web/http_request.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "support/web_double.h"

namespace rk {
namespace {

// The -1 defaults differ from the expected result 0 and status 200, so a callback that never ran
// can't pass for a success.
struct Seen {
    int calls = 0;
    int result = -1;
    long status = -1;
    std::string body;
};

// Steps frames of 1/60 s (with a little real time for the sockets) until `done` or the frame budget runs out.
template <class Done>
int stepUntil(SceneTree& tree, Done done, int maxFrames = 3000) {
    // `done` is tested before each frame, so a condition already met returns 0 without stepping.
    // Running out of budget is not reported as a failure: the caller has to check its own
    // condition afterwards. The default 3000 frames cover 50 s of tree time but sleep for only
    // about 6 s of real time.
    int frames = 0;
    while (!done() && frames < maxFrames) {
        tree.frame(1.0 / 60.0);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return frames;
}

TEST(HttpRequestNode, EmitsCompletionFromProcessAlsoWhilePaused) {
    test::WebDouble web;
    ASSERT_TRUE(web.start()) << web.error();
    Json script;
    script["records"]["4"]["score0"] = "1200";
    web.setScript(script);

    HttpConfig c;
    c.host = web.url();
    c.caFile = test::WebDouble::caFile();
    SceneTree tree;
    auto* node = tree.root()->emplaceChild<HttpRequest>(c, "RecordsRequest");
    Seen seen;
    node->requestCompleted.connect(nullptr, [&](int result, long status, const std::vector<std::string>&,
                                                const std::string& body) {
        ++seen.calls;
        seen.result = result;
        seen.status = status;
        seen.body = body;
    });

    // Pausing comes before the request, so every frame that carries it runs in a paused tree.
    tree.setPaused(true);
    ASSERT_EQ(node->request(HttpMethod::Get, "/scores/scores.php?level=4"), HttpStartError::None);
    // No frame has run since the first request, so it is still pending; the refused second one
    // must not add a completion of its own.
    EXPECT_EQ(node->request(HttpMethod::Get, "/scores/scores.php?level=4"), HttpStartError::Busy);
    const int frames = stepUntil(tree, [&] { return seen.calls > 0; });
    EXPECT_GT(frames, 1);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.result, 0);
    EXPECT_EQ(seen.status, 200);
    auto body = parseJson(seen.body);
    ASSERT_TRUE(body);
    EXPECT_EQ(getText(*body, "score0"), "1200");
    EXPECT_EQ(getText(*body, "time0", "missing"), "");

    // Ten further frames give a repeated completion the chance to show up in the count.
    for (int i = 0; i < 10; ++i) tree.frame(1.0 / 60.0);
    EXPECT_EQ(seen.calls, 1) << "one completion per request";
    EXPECT_FALSE(node->busy());
}

TEST(HttpRequestNode, FreedNodeDropsItsRequest) {
    test::WebDouble web;
    ASSERT_TRUE(web.start()) << web.error();
    Json script;
    // The delay holds the answer back so that the request is still open when its node is freed.
    script["failures"]["/scores/servers.php"] = {{"delay", 0.3}};
    web.setScript(script);

    HttpConfig c;
    c.host = web.url();
    c.caFile = test::WebDouble::caFile();
    SceneTree tree;
    auto* node = tree.root()->emplaceChild<HttpRequest>(c);
    int calls = 0;
    node->requestCompleted.connect(nullptr, [&](int, long, const std::vector<std::string>&, const std::string&) {
        ++calls;
    });
    ASSERT_EQ(node->request(HttpMethod::Get, "/scores/servers.php"), HttpStartError::None);
    tree.frame(1.0 / 60.0);
    node->queueFree();
    tree.frame(1.0 / 60.0);
    EXPECT_EQ(tree.root()->childCount(), 0u);
    // At least 30 * 20 ms = 600 ms of real time passes here, so a late answer would have time to
    // reach the callback.
    for (int i = 0; i < 30; ++i) {
        tree.frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace rk
