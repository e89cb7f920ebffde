// Scene node that carries one HTTPS request and reports its completion through a signal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/web/http_client.h"

namespace rk {

class HttpRequest : public Node {
public:
    explicit HttpRequest(HttpConfig config, std::string_view name = {});

    // As HttpRequester::start: a refusal returns its reason and no signal follows.
    HttpStartError request(HttpMethod method, std::string_view target, const std::vector<std::string>& headers = {},
                           std::string_view body = {});
    void cancelRequest() { requester_.cancel(); }
    bool busy() const { return requester_.busy(); }
    const HttpConfig& config() const { return requester_.config(); }

    // (result, HTTP status, headers, body), on the frame the transfer ends.
    Signal<int, long, const std::vector<std::string>&, const std::string&> requestCompleted;

    void process(double dt) override;
    std::string_view nameHint() const override { return "HTTPRequest"; }

private:
    HttpRequester requester_;
};

}  // namespace rk
