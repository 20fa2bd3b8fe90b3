/*
 * Fetches one web address with a blocking call and reports each step by a post to a window. Open
 * builds the session, GetFile streams the blocks into the caller's string, and Close drops the
 * session and the post target. Abort may come from another thread: it sets a lasting flag and
 * cancels the session under lock_, which each post takes too.
 */
#include "shell/web_grab.h"

#include "platform/http/http_get.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Whole kilobytes per second since the request, 0 during the first second.
std::intptr_t RateKbPerSecond(std::size_t bytes, Clock::time_point start) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start);
    // This also keeps the division below from dividing by zero. As an example, 300000 bytes in 2 s
    // give 292 / 2 = 146.
    if (seconds.count() <= 0) return 0;
    return static_cast<std::intptr_t>(bytes / 1024 / std::size_t(seconds.count()));
}

// Holds the caller's lock, when there is one, while data change.
std::unique_lock<std::mutex> LockIfGiven(std::mutex* lock) {
    // Without a mutex the returned lock owns nothing, and its release does nothing.
    return lock ? std::unique_lock<std::mutex>(*lock) : std::unique_lock<std::mutex>();
}

} // namespace

struct CWebGrab::Session {
    platform::HttpGet http;
    platform::HttpGetRequest settings;
};

CWebGrab::CWebGrab() = default;

CWebGrab::~CWebGrab() {
    Close();
}

bool CWebGrab::Open(const std::string& agent, unsigned connectTimeoutMs,
                    const std::string& proxyHost, int proxyPort, platform::Hwnd notify,
                    std::uint32_t message, std::intptr_t lParam) {
    auto session = std::make_unique<Session>();
    session->settings.userAgent = agent;
    session->settings.connectTimeoutMs = connectTimeoutMs;
    session->settings.proxyHost = proxyHost;
    session->settings.proxyPort = proxyPort;
    // A cancel that came before the session stays in force.
    if (aborted_) session->http.Cancel();
    std::lock_guard<std::mutex> guard(lock_);
    session_ = std::move(session);
    notify_ = NotifyTarget{notify, message};
    lParam_ = lParam;
    return session_ != nullptr;
}

bool CWebGrab::GetFile(const std::string& url, std::string& data, std::uint32_t& length,
                       const std::atomic<bool>* cancel, std::mutex* dataLock) {
    // Open and Close run on this same thread, so the session stays while the fetch runs.
    Session* session = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        session = session_.get();
    }
    if (!session) return false;
    {
        auto guard = LockIfGiven(dataLock);
        data.clear();
        length = 0;
    }
    // The data are already emptied here, so a cancelled fetch leaves no bytes of an earlier one.
    if (aborted_ || (cancel && *cancel)) {
        Post(kGrabCancelled, lParam_);
        return true;
    }

    // Works on a copy, so this fetch's address and limits do not stay in the session's settings.
    platform::HttpGetRequest request = session->settings;
    request.url = url;
    request.maxBytes = maxBytes_;
    request.timeLimitMs = timeLimitMs_;
    // An error page is still the page the server gave: the owner decides what it is worth.
    request.failOnErrorStatus = false;
    if (request.connectTimeoutMs != 0) {
        request.connectRetries = 1;
        request.connectBackoffMs = connectBackoffMs_;
    }
    const Clock::time_point start = Clock::now();
    std::size_t total = 0;
    const platform::HttpGetResult result =
        session->http.Run(request, [&](const char* bytes, std::size_t size) {
            {
                // Released before the posts below, so a thread that reads the data on such a post
                // need not wait for them.
                auto guard = LockIfGiven(dataLock);
                data.append(bytes, size);
                length = static_cast<std::uint32_t>(data.size());
            }
            total += size;
            Post(kGrabRate, RateKbPerSecond(total, start));
            Post(total, lParam_);
            return !(cancel && *cancel);
        });

    switch (result.outcome) {
    case platform::HttpGetOutcome::kCompleted:
        Post(kGrabDone, lParam_);
        return true;
    case platform::HttpGetOutcome::kCancelled:
        Post(kGrabCancelled, lParam_);
        return true;
    case platform::HttpGetOutcome::kFailed:
        break;
    }
    Post(kGrabFailed, lParam_);
    return false;
}

void CWebGrab::Abort(bool quiet) {
    // Set before the session is looked at: when Open has not stored one yet there is nothing to
    // cancel, and GetFile finds this flag instead.
    aborted_ = true;
    std::lock_guard<std::mutex> guard(lock_);
    if (quiet) quiet_ = true;
    if (session_) session_->http.Cancel();
}

void CWebGrab::Post(std::uintptr_t wParam, std::intptr_t lParam) {
    std::lock_guard<std::mutex> guard(lock_);
    // Posting under lock_ makes quiet exact: a post under way finishes before Abort(true) returns,
    // and later ones are dropped.
    if (!quiet_) PostNotify(notify_, wParam, lParam);
}

void CWebGrab::Close() {
    // Declared before the guard, so the session is destroyed after lock_ is released and its
    // teardown does not hold up Abort.
    std::unique_ptr<Session> ending;
    std::lock_guard<std::mutex> guard(lock_);
    ending = std::move(session_);
    notify_ = NotifyTarget{};
}
