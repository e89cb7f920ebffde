// HTTPS requests that never block a frame: one request at a time per requester, completed from poll().
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

struct HttpConfig {
    std::string host;        // "https://name[:port]"; paths given to start() are appended to it
    std::string caFile;      // trusted CA bundle; empty uses the system's. Verification itself is always on.
    double timeoutSeconds = 30.0;         // whole transfer; a slower reply is a failed transfer
    double connectTimeoutSeconds = 10.0;
    std::size_t maxReplyBytes = 8u << 20; // larger replies are a failed transfer
};

enum class HttpMethod { Get, Post };

// Why start() refused a request; no completion follows a refusal.
enum class HttpStartError : int {
    None = 0,
    Busy = 1,          // a request is already under way
    BadAddress = 2,    // not an https URL, or a path with no configured host
    BadHeader = 3,     // a header holding a line break or without "Name: "
    SetupFailed = 4,   // libcurl could not be set up
};

// Transfer results: 0 when a 2xx reply arrived; libcurl's error numbers (below 100) for transport
// failures such as a refused connection (7), a time-out (28) or a refused certificate (60); and these.
namespace http_result {
constexpr int kOk = 0;
constexpr int kBadStatus = 1000;    // a reply arrived with a status outside 200-299
constexpr int kTooLarge = 1001;     // the reply passed maxReplyBytes
}  // namespace http_result

struct HttpCompletion {
    int result = 0;
    long status = 0;                   // 0 when no reply arrived
    std::vector<std::string> headers;  // "Name: value" lines of the final reply
    std::string body;                  // bytes as received
};

class HttpRequester {
public:
    explicit HttpRequester(HttpConfig config);
    ~HttpRequester();
    HttpRequester(const HttpRequester&) = delete;
    HttpRequester& operator=(const HttpRequester&) = delete;

    // `target` is a path ("/scores/servers.php?version=1.1") on the configured host or a whole https URL.
    // GET sends no body. Headers are "Name: value" lines.
    HttpStartError start(HttpMethod method, std::string_view target, const std::vector<std::string>& headers = {},
                         std::string_view body = {});

    // Advances the transfer without waiting; gives the completion once, on the frame it finishes.
    std::optional<HttpCompletion> poll();

    // Drops the request under way; no completion follows.
    void cancel();
    bool busy() const;
    const HttpConfig& config() const { return config_; }

private:
    struct Impl;

    HttpConfig config_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rk
