// libcurl multi-interface requester: certificate and host-name checks always on, https only, no redirects.
#include "engine/web/http_client.h"

#include <mutex>

#include <curl/curl.h>

namespace rk {
namespace {

// Carries one HTTPS request at a time over a libcurl multi handle without blocking the caller.
// start() checks the address and headers, sets up an easy handle and adds it to the multi handle;
// each poll() then moves the transfer on, while libcurl calls onBody() and onHeader() to fill the
// reply. A non-null easy handle is what marks the requester as busy, and finish() clears it on
// completion, cancel and destruction. Since the transfer only advances inside poll(), the owner
// has to keep calling it.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The name before the first colon must be non-empty and free of blanks: "Accept: x" passes, ": x"
// and "Accept : x" do not. A line break would let one entry become several header lines, and a NUL
// would cut it short at c_str().
bool validHeader(std::string_view h) {
    const auto colon = h.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    for (char c : h) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    for (char c : h.substr(0, colon)) {
        if (c == ' ' || c == '\t') return false;
    }
    return true;
}

// An absolute https URL with a host, as libcurl itself parses it; nothing otherwise.
bool validHttpsUrl(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    // The && chain stops at the first failure, so host is only read once libcurl has filled it.
    // Both strings belong to the caller and are freed on every path; curl_free() accepts null.
    ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
         curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && std::string_view(scheme) == "https" &&
         host[0] != '\0';
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return ok;
}

}  // namespace

struct HttpRequester::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpCompletion reply;
    std::size_t maxReplyBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const std::size_t n = size * count;
        // Checked before appending, so the stored body never exceeds the limit. A reply of exactly
        // maxReplyBytes still passes.
        if (self->reply.body.size() + n > self->maxReplyBytes) {
            self->tooLarge = true;
            return 0;  // aborts the transfer
        }
        self->reply.body.append(data, n);
        return n;
    }

    // libcurl calls this once per header line, status line and closing blank line included;
    // neither of those two is stored. Lines past the 256th are dropped, but n is still returned,
    // since any other count would abort the transfer.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const std::size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.substr(0, 5) == "HTTP/") {
            self->reply.headers.clear();  // a new reply (after "100 Continue") starts its own header list
        } else if (!line.empty() && self->reply.headers.size() < 256) {
            self->reply.headers.emplace_back(line);
        }
        return n;
    }

    // The easy handle leaves the multi handle before it is cleaned up, as libcurl requires. The
    // header list goes last because libcurl uses it without copying. With no request under way
    // this does nothing, so it may be called repeatedly.
    void finish() {
        if (easy) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        curl_slist_free_all(headerList);
        headerList = nullptr;
    }
};

HttpRequester::HttpRequester(HttpConfig config) : config_(std::move(config)), impl_(std::make_unique<Impl>()) {
    initCurlOnce();
    impl_->multi = curl_multi_init();
}

HttpRequester::~HttpRequester() {
    // A transfer still under way must be detached before the multi handle is destroyed.
    impl_->finish();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

bool HttpRequester::busy() const { return impl_->easy != nullptr; }

void HttpRequester::cancel() { impl_->finish(); }

HttpStartError HttpRequester::start(HttpMethod method, std::string_view target, const std::vector<std::string>& headers,
                                    std::string_view body) {
    if (busy()) return HttpStartError::Busy;
    if (!impl_->multi) return HttpStartError::SetupFailed;

    std::string url;
    if (target.substr(0, 8) == "https://") {
        url = target;
    } else if (!target.empty() && target.front() == '/' && !config_.host.empty()) {
        std::string_view host = config_.host;
        while (!host.empty() && host.back() == '/') host.remove_suffix(1);
        url = std::string(host).append(target);
    } else {
        return HttpStartError::BadAddress;
    }
    if (!validHttpsUrl(url)) return HttpStartError::BadAddress;
    for (const auto& h : headers) {
        if (!validHeader(h)) return HttpStartError::BadHeader;
    }

    Impl& t = *impl_;
    // Clears what an earlier or cancelled request left behind, before any callback can write to
    // it.
    t.reply = HttpCompletion{};
    t.tooLarge = false;
    t.maxReplyBytes = config_.maxReplyBytes;
    t.errorText[0] = '\0';
    t.easy = curl_easy_init();
    if (!t.easy) return HttpStartError::SetupFailed;
    for (const auto& h : headers) t.headerList = curl_slist_append(t.headerList, h.c_str());
    // An empty value after the colon tells libcurl to leave out the header it would otherwise add
    // itself.
    t.headerList = curl_slist_append(t.headerList, "Expect:");  // no 100-continue round trip on posts

    CURL* e = t.easy;
    // Seconds to whole milliseconds: 2.5 becomes 2500. Zero and negative values become 0, which
    // libcurl takes as no limit for the whole transfer and as its own default for connecting.
    const auto ms = [](double s) { return static_cast<long>(s > 0 ? s * 1000.0 : 0); };
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms(config_.timeoutSeconds)) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms(config_.connectTimeoutSeconds)) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_HEADERDATA, &t) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_USERAGENT, "rackavale") == CURLE_OK;
    if (ok && !config_.caFile.empty()) ok = curl_easy_setopt(e, CURLOPT_CAINFO, config_.caFile.c_str()) == CURLE_OK;
    if (ok && method == HttpMethod::Post) {
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once. The
        // body may then hold NUL bytes and need not outlive this call.
        ok = curl_easy_setopt(e, CURLOPT_POST, 1L) == CURLE_OK &&
             curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK &&
             curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.data()) == CURLE_OK;
    } else if (ok) {
        ok = curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    // The easy handle never joined the multi handle here, so it is cleaned up directly and not
    // through finish(). Clearing both pointers leaves the requester free for another start().
    if (!ok || curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        t.easy = nullptr;
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
        return HttpStartError::SetupFailed;
    }
    return HttpStartError::None;
}

std::optional<HttpCompletion> HttpRequester::poll() {
    if (!busy()) return std::nullopt;
    Impl& t = *impl_;
    int running = 0;
    curl_multi_perform(t.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(t.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != t.easy) continue;
        const CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // The reply is moved out and the result code copied before finish() destroys the handle
        // they came with.
        HttpCompletion done = std::move(t.reply);
        done.status = status;
        // Tested first, because the abort in onBody() also reaches here as a libcurl write error
        // and would hide the real cause.
        if (t.tooLarge) {
            done.result = http_result::kTooLarge;
        } else if (code != CURLE_OK) {
            done.result = static_cast<int>(code);
        } else {
            done.result = status >= 200 && status <= 299 ? http_result::kOk : http_result::kBadStatus;
        }
        // The requester is idle again before the caller sees the completion, so it can start the
        // next request at once.
        t.finish();
        return done;
    }
    return std::nullopt;
}

}  // namespace rk
