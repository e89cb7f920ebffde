// The host's listing cycle and final-scores post.
#include "game/net/web_posts.h"

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/web/http_request.h"

namespace game {

WebPosts::WebPosts(std::unique_ptr<WebPostsSource> source) : rk::Node("WebPosts"), source_(std::move(source)) {
    setPauseMode(rk::PauseMode::Process);
    serverUpdate_ = emplaceChild<rk::Timer>("ServerUpdate");
    // One-shot, because update_server_completed starts it again: the period counts from the reply,
    // so a slow server isn't sent posts that pile up.
    serverUpdate_->setOneShot(true);
    serverUpdate_->setPauseMode(rk::PauseMode::Process);
    serverUpdate_->timeout.connect(this, "update_server_listing", [this] { update_server_listing(); });
}

WebPosts::~WebPosts() = default;

// The slot is one of the two request members, and its address picks the handler: the listing's
// reply restarts the cycle, any other is only logged. The web settings for the node are read once,
// on first use.
rk::HttpRequest& WebPosts::request(rk::HttpRequest*& slot, std::string_view name) {
    if (slot) return *slot;
    slot = emplaceChild<rk::HttpRequest>(webHttpConfig(source_->webSettings()), name);
    if (&slot == &listingRequest_) {
        slot->requestCompleted.connect(this, "update_server_completed",
                                       [this](int r, long s, const std::vector<std::string>& h, const std::string& b) {
                                           update_server_completed(r, s, h, b);
                                       });
    } else {
        slot->requestCompleted.connect(
            this, "_on_submitted",
            [this](int r, long s, const std::vector<std::string>& h, const std::string& b) { _on_submitted(r, s, h, b); });
    }
    return *slot;
}

// Reads everything afresh from the source on each call, so a listing describes the moment it is
// built.
ListingInfo WebPosts::listing() const {
    ListingInfo i;
    i.connectionServerName = source_->connectionServerName();
    i.level = source_->runningLevel();
    i.players = static_cast<int>(source_->totalPlayers().size());
    i.connectionGameMode = source_->connectionGameMode();
    i.connectionLocation = source_->connectionLocation();
    i.connectionVersion = source_->connectionVersion();
    i.thePort = source_->thePort();
    i.theKey = source_->theKey();
    return i;
}

void WebPosts::update_server_listing() {
    // Without a level or when not hosting, nothing is sent and this call doesn't start the timer
    // again.
    if (!source_->hasLevel() || !source_->hosting()) return;
    // A post still under way is replaced by the fresh one.
    rk::HttpRequest& post = request(listingRequest_, "ListingRequest");
    post.cancelRequest();
    const int err =
        startWebPost(post, "/scores/server_status.php", rk::Json(listingText(listing())), source_->webSettings());
    if (err != 0) rk::logLine(" err code " + std::to_string(err));
}

// Keeps the listing cycle going and takes over the ban list that comes with an accepted reply.
void WebPosts::update_server_completed(int result, long responseCode, const std::vector<std::string>&,
                                       const std::string& body) {
    // Started before the reply is judged, so a failed or refused listing is still followed by
    // another try.
    serverUpdate_->start(kListingPeriod);
    int failure = 0;
    std::optional<std::string> message = readReply(result, responseCode, body, replyMessage, "listing reply", failure);
    if (!message) {
        rk::logLine(" err code " + std::to_string(failure));
        return;
    }
    // Case-sensitive, with a capital S, unlike the "successfully" the score form looks for.
    if (message->find("Successfully") == std::string::npos) {
        rk::logLine(" err code: " + plainText(*message));
        return;
    }
    // Built anew for the log line, so the player count may differ from the one that was posted.
    const ListingInfo i = listing();
    rk::logLine("Updated status. " + std::to_string(i.players) + " players, level " + std::to_string(i.level) + " at " +
                std::to_string(rk::clockOf(*this).unixTime()));
    // The new list replaces the old one whole, and bannedRefreshed() must follow it so that the
    // source acts on the new addresses. Failed replies return earlier and keep the old list.
    source_->banned() = bannedAddresses(*message);
    source_->bannedRefreshed();
}

// Covers players who left before the end as well as those still present. It uses its own request,
// so the cancel below can drop an earlier scores post but not a listing under way.
void WebPosts::sendFinalScores() {
    const rk::Json scores = finalScoresArray(source_->totalPlayers(), source_->totalPlayersThatLeft(),
                                             source_->runningLevel(), source_->levelStartTime(),
                                             rk::clockOf(*this).unixTime());
    rk::HttpRequest& post = request(scoresRequest_, "ScoresRequest");
    post.cancelRequest();
    if (startWebPost(post, "/scores/onlinehighscores.php", scores, source_->webSettings()) != 0) {
        rk::logError("An error occurred in the HTTP request.");
    }
}

// A failed transfer is only logged; nothing here sends the scores again, and the reply's text
// isn't read.
void WebPosts::_on_submitted(int result, long responseCode, const std::vector<std::string>&, const std::string&) {
    const int failure = transferResult(result, responseCode);
    if (failure != 0) rk::logLine(" err code :" + std::to_string(failure));
}

}  // namespace game
