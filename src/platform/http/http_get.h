// A blocking HTTP GET for worker threads, over libcurl (loaded with the first HttpGet:
// http_get_engine.h). The body is handed to the caller block
// by block as it arrives; the transfer ends by completion, by failure (no connection, an error
// status, a broken or stalled stream, one past its time limit, more bytes than the caller
// allows) or by a cancel, which
// any thread may ask for at any time and which takes effect at once, also while the worker
// waits for the network.
//
// Rules kept from the system the program was written for: the request always goes to the
// network (nothing is cached), redirects are followed, the connect has its own time-out, and
// the proxy is the one the environment names (http_proxy, https_proxy, no_proxy) unless the
// caller gives one.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct HttpGetRequest {
    // Only http:// and https:// addresses are fetched, and redirects only to those.
    std::string url;
    std::string userAgent;
    // An explicit proxy, used when the host is not empty and the port not 0.
    std::string proxyHost;
    int proxyPort = 0;
    // Time allowed to connect; 0: libcurl's own default.
    unsigned connectTimeoutMs = 0;
    // Once connected, this many seconds without a byte of the answer fail the transfer, so a
    // server that never answers cannot hold the worker for ever; 0: no limit.
    unsigned stallTimeoutSeconds = 30;
    // The whole transfer, connect included, fails after this many milliseconds, so a server
    // that trickles just fast enough never to stall still cannot hold the worker for ever;
    // 0: no limit.
    unsigned timeLimitMs = 0;
    // The most body bytes the caller takes; one more fails the transfer; 0: no limit.
    std::size_t maxBytes = 0;
    // False: an answer with a status of 400 or above is a page like any other, its body handed
    // on and the transfer completed.
    bool failOnErrorStatus = true;
    // A connect that fails (refused, unreachable, past its time-out) is tried again this many
    // times, each after a pause of connectBackoffMs that a cancel ends at once. No try starts
    // past the time limit.
    unsigned connectRetries = 0;
    unsigned connectBackoffMs = 0;
    // Called on the worker as each pause before a new connect begins.
    std::function<void()> onConnectBackoff;
};

enum class HttpGetOutcome {
    kCompleted, // the whole body arrived
    kFailed,    // see HttpGetResult::error
    kCancelled, // Cancel was called, or the block handler asked to stop
};

struct HttpGetResult {
    HttpGetOutcome outcome = HttpGetOutcome::kFailed;
    // The last HTTP status received, 0 when no answer came.
    long status = 0;
    // Why the transfer failed, for logs; empty otherwise.
    std::string error;
};

class HttpGetEngine;

class HttpGet {
public:
    // The largest block the handler is given.
    static constexpr std::size_t kBlockSize = 8192;

    // Receives each block of the body in order; returning false cancels the transfer.
    using BlockHandler = std::function<bool(const char* data, std::size_t size)>;

    HttpGet();
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Fetches the address, calling onBlock for every block. Unless the request says
    // otherwise, a status of 400 or above fails before any block is handed on: the body of an
    // error page is not the resource asked for. On one object, one Run at a time.
    HttpGetResult Run(const HttpGetRequest& request, const BlockHandler& onBlock);

    // Any thread, while the object lives: ends the Run in progress as cancelled, and makes
    // every later Run of this object end so at once.
    void Cancel();
    bool IsCancelled() const { return cancelled_; }

private:
    std::atomic<bool> cancelled_{false};
    // Null when the module cannot be loaded: every Run then fails.
    std::unique_ptr<HttpGetEngine> engine_;
};

} // namespace platform
