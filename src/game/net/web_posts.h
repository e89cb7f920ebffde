// WebPosts: the network node's own web posts: the host's server listing on its 60-second cycle, with the banned
// addresses of its reply, and the final scores of the logged-in players.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/io/json.h"
#include "engine/web/http_client.h"
#include "game/net/web_service.h"

namespace rk {
class HttpRequest;
class Timer;
}  // namespace rk

namespace game {

// What the posts read of the network node and the running level.
class WebPostsSource {
public:
    virtual ~WebPostsSource() = default;
    virtual bool hasLevel() const = 0;
    virtual bool hosting() const = 0;  // role 1, a dedicated server included
    virtual int runningLevel() const = 0;
    virtual std::int64_t levelStartTime() const = 0;
    virtual int thePort() const = 0;
    virtual int connectionGameMode() const = 0;
    virtual std::string theKey() const = 0;
    // Player records, the host's own first (none on a dedicated server).
    virtual std::vector<rk::Json>& totalPlayers() = 0;
    virtual std::vector<rk::Json>& totalPlayersThatLeft() = 0;
};

class WebPosts : public rk::Node {
public:
    explicit WebPosts(std::unique_ptr<WebPostsSource> source, rk::HttpConfig config = webHttpConfig());
    ~WebPosts() override;

    static constexpr double kListingPeriod = 60.0;

    // Fields of the network node that only the web posts and the lobby use.
    std::string connectionServerName;  // "Rackavale official server #" and a draw from 0 to 99
    std::string connectionVersion = "1.1";
    std::string connectionLocation = "USA";
    std::vector<std::string> banned;
    // Login state set by the lobby; the token is never printed or shown.
    std::string realUsername;
    std::string realToken;

    ListingInfo listing() const;
    void update_server_listing();
    void update_server_completed(int result, long responseCode, const std::vector<std::string>& headers,
                                 const std::string& body);
    void sendFinalScores();
    void _on_submitted(int result, long responseCode, const std::vector<std::string>& headers,
                       const std::string& body);

    rk::Timer& ServerUpdate() const { return *serverUpdate_; }
    WebPostsSource& source() const { return *source_; }

protected:
    std::string_view nameHint() const override { return "WebPosts"; }

private:
    std::unique_ptr<WebPostsSource> source_;
    rk::HttpRequest* listingRequest_ = nullptr;
    rk::HttpRequest* scoresRequest_ = nullptr;
    rk::Timer* serverUpdate_ = nullptr;
};

}  // namespace game
