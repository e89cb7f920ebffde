// WebPosts: the network node's own web posts: the host's server listing on its 60-second cycle, with the banned
// addresses of its reply, and the final scores of the logged-in players. The identity, the bans and the records
// are the network node's, read and written through the source.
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
    // The hosted game's name, location and version, as the listing shows them.
    virtual std::string connectionServerName() const = 0;
    virtual std::string connectionLocation() const = 0;
    virtual std::string connectionVersion() const = 0;
    // The addresses that the join turns away, rebuilt by every successful listing reply.
    virtual std::vector<std::string>& banned() = 0;
    // After `banned` was rebuilt: the host drops those it now names.
    virtual void bannedRefreshed() = 0;
    // Where the posts go and how they are encrypted; read when a post first needs its request.
    virtual const WebSettings& webSettings() const = 0;
    // Player records, the host's own first (none on a dedicated server).
    virtual std::vector<rk::Json>& totalPlayers() = 0;
    virtual std::vector<rk::Json>& totalPlayersThatLeft() = 0;
};

class WebPosts : public rk::Node {
public:
    explicit WebPosts(std::unique_ptr<WebPostsSource> source);
    ~WebPosts() override;

    static constexpr double kListingPeriod = 60.0;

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
    // The request node `name`, made with the source's settings on first use.
    rk::HttpRequest& request(rk::HttpRequest*& slot, std::string_view name);

    std::unique_ptr<WebPostsSource> source_;
    rk::HttpRequest* listingRequest_ = nullptr;
    rk::HttpRequest* scoresRequest_ = nullptr;
    rk::Timer* serverUpdate_ = nullptr;
};

}  // namespace game
