// The transfers of HttpGet over libcurl: a module of its own (libqinvar_http), loaded with the
// first HttpGet, so that the programs start without libcurl and the TLS and name libraries it
// brings (http_get_engine.h).
#include "platform/http/http_get_engine.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace platform {

namespace {

// libcurl's global state is set up once for the process, by whichever thread needs it first,
// and never torn down: workers may still be ending while the process exits.
void InitLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The longest the worker sleeps in one wait for the network; a cancel wakes it sooner.
constexpr int kPollMs = 100;

// What one Run shares with libcurl's write callback.
struct Transfer {
    enum class Stop { kNone, kCancel, kTooLarge };

    const HttpGetRequest& request;
    const HttpGet::BlockHandler& onBlock;
    const std::atomic<bool>& cancelled;
    std::size_t received = 0;
    Stop stop = Stop::kNone;
};

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    // Any other count than the one given ends the transfer with a write error.
    const std::size_t refuse = bytes == 0 ? 1 : 0;
    if (transfer.cancelled) {
        transfer.stop = Transfer::Stop::kCancel;
        return refuse;
    }
    const std::size_t limit = transfer.request.maxBytes;
    if (limit != 0 && bytes > limit - transfer.received) {
        transfer.stop = Transfer::Stop::kTooLarge;
        return refuse;
    }
    transfer.received += bytes;
    if (bytes != 0 && transfer.onBlock && !transfer.onBlock(data, bytes)) {
        transfer.stop = Transfer::Stop::kCancel;
        return refuse;
    }
    return bytes;
}

// The transfer's settings; the error text lands in errorText.
void Configure(CURL* easy, const HttpGetRequest& request, Transfer& transfer, curl_slist* headers,
               char* errorText) {
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // A server-given address must not reach local files or other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    if (request.failOnErrorStatus) curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    // Worker threads: no signals for time-outs, and no wait for a name lookup at the end.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    if (!request.userAgent.empty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (request.connectTimeoutMs != 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    if (request.stallTimeoutSeconds != 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(request.stallTimeoutSeconds));
    }
    if (request.timeLimitMs != 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(request.timeLimitMs));
    if (!request.proxyHost.empty() && request.proxyPort != 0) {
        const std::string proxy = request.proxyHost + ":" + std::to_string(request.proxyPort);
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str()); // libcurl keeps its own copy
    }
    if (request.maxBytes != 0) // refuses an announced length at once
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, long(HttpGet::kBlockSize));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
}

// Drives the transfer until it ends or a cancel arrives; true when it ended, with its code.
bool Drive(CURLM* multi, const std::atomic<bool>& cancelled, CURLcode& code) {
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            code = message->data.result;
            return true;
        }
        if (cancelled || running == 0) break;
        if (curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK) break;
    }
    return false;
}

class CurlHttpGet : public HttpGetEngine {
public:
    CurlHttpGet() {
        InitLibraryOnce();
        multi_ = curl_multi_init();
    }
    ~CurlHttpGet() override {
        if (multi_) curl_multi_cleanup(multi_);
    }

    HttpGetResult Run(const HttpGetRequest& request, const HttpGet::BlockHandler& onBlock) override;

    void Cancel() override {
        cancelled_ = true;
        if (multi_) curl_multi_wakeup(multi_);
    }

private:
    // One connect and transfer; connectFailed tells whether it ended for want of a connection.
    HttpGetResult RunOnce(const HttpGetRequest& request, const HttpGet::BlockHandler& onBlock,
                          bool& connectFailed);
    // Waits up to ms; false when a cancel came meanwhile.
    bool Pause(unsigned ms);

    std::atomic<bool> cancelled_{false};
    CURLM* multi_ = nullptr;
};

HttpGetResult CurlHttpGet::Run(const HttpGetRequest& request,
                               const HttpGet::BlockHandler& onBlock) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (unsigned retriesLeft = request.connectRetries;; --retriesLeft) {
        bool connectFailed = false;
        HttpGetRequest attempt = request;
        if (request.timeLimitMs != 0) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            // At least 1: 0 would mean no limit at all.
            attempt.timeLimitMs = unsigned(std::max<long long>(
                1, static_cast<long long>(request.timeLimitMs) - spent.count()));
        }
        HttpGetResult result = RunOnce(attempt, onBlock, connectFailed);
        if (!connectFailed || retriesLeft == 0) return result;
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
            Clock::now() - start + std::chrono::milliseconds(request.connectBackoffMs));
        if (request.timeLimitMs != 0 && spent.count() >= long(request.timeLimitMs)) return result;
        if (request.onConnectBackoff) request.onConnectBackoff();
        if (!Pause(request.connectBackoffMs)) {
            result.outcome = HttpGetOutcome::kCancelled;
            result.error.clear();
            return result;
        }
    }
}

bool CurlHttpGet::Pause(unsigned ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    CURLM* multi = multi_;
    for (;;) {
        if (cancelled_) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        // Cancel wakes the poll; with no transfer on the handle it only waits.
        if (!multi || curl_multi_poll(multi, nullptr, 0, int(left), nullptr) != CURLM_OK)
            return !cancelled_;
    }
}

HttpGetResult CurlHttpGet::RunOnce(const HttpGetRequest& request,
                                   const HttpGet::BlockHandler& onBlock, bool& connectFailed) {
    HttpGetResult result;
    if (cancelled_) {
        result.outcome = HttpGetOutcome::kCancelled;
        return result;
    }
    CURLM* multi = multi_;
    CURL* easy = multi ? curl_easy_init() : nullptr;
    if (!easy) {
        result.error = "no transfer handle";
        return result;
    }
    Transfer transfer{request, onBlock, cancelled_};
    char errorText[CURL_ERROR_SIZE] = "";
    // Always from the network: no cache on the way may answer for the server.
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    Configure(easy, request, transfer, headers, errorText);

    CURLcode code = CURLE_OK;
    bool ended = false;
    if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
        ended = Drive(multi, cancelled_, code);
        curl_multi_remove_handle(multi, easy);
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
    curl_off_t connectTime = 0;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
    connectFailed = ended && (code == CURLE_COULDNT_CONNECT ||
                              (code == CURLE_OPERATION_TIMEDOUT && connectTime == 0 &&
                               result.status == 0 && transfer.received == 0));
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);

    if (ended && code == CURLE_OK) {
        result.outcome = HttpGetOutcome::kCompleted;
    } else if (transfer.stop == Transfer::Stop::kCancel || (!ended && cancelled_)) {
        result.outcome = HttpGetOutcome::kCancelled;
    } else if (transfer.stop == Transfer::Stop::kTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "more than " + std::to_string(request.maxBytes) + " bytes";
    } else if (!ended) {
        result.error = "the transfer could not be driven";
    } else if (code == CURLE_HTTP_RETURNED_ERROR) {
        result.error = "HTTP status " + std::to_string(result.status);
    } else {
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    return result;
}

} // namespace

} // namespace platform

extern "C" __attribute__((visibility("default"))) platform::HttpGetEngine* qinvar_make_http_get() {
    return new platform::CurlHttpGet;
}
