// HttpRequest: polls its requester once per frame.
#include "engine/web/http_request.h"

namespace rk {

HttpRequest::HttpRequest(HttpConfig config, std::string_view name) : Node(name), requester_(std::move(config)) {
    // Replies keep arriving while the game is paused (the pause menu's quit and the lobby post).
    setPauseMode(PauseMode::Process);
}

HttpStartError HttpRequest::request(HttpMethod method, std::string_view target, const std::vector<std::string>& headers,
                                    std::string_view body) {
    return requester_.start(method, target, headers, body);
}

void HttpRequest::process(double) {
    if (auto done = requester_.poll()) {
        requestCompleted.emit(done->result, done->status, done->headers, done->body);
    }
}

}  // namespace rk
