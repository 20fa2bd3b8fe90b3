/*
 * Carries an address from the calling thread to a browser process: OpenUrl checks it and queues a
 * heap-allocated request, Run takes it off on the worker, and Open tries the launch and then its
 * fallback. The stop flag and the opener's verdict live in shared_ under one mutex and one
 * condition variable, signalled by Stop, OpenUrl and an ending opener. The search path and the
 * unopened list have a mutex each, not held during a launch.
 */
#include "foundation/web_page_thread.h"

#include "foundation/browser_table.h"
#include "foundation/error_log.h"
#include "platform/core/system.h"
#include "platform/core/text.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <vector>

namespace {

// The pause after each request, not a polling period: with an empty queue Run waits without a
// timeout.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

bool IsWebAddress(const std::string& url) {
    const std::string lower = platform::Big5ToLowerAscii(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

} // namespace

CWebPageThread::~CWebPageThread() {
    Stop();
}

bool CWebPageThread::Start(platform::Hwnd notify, int /*priority*/) {
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (worker_.joinable()) return true;
    notify_ = notify;
    shared_->stopping = false;
    try {
        // The lock held here stops Run at its first lock until notify_, the cleared flag and
        // worker_ are all set.
        worker_ = std::thread(&CWebPageThread::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CWebPageThread::Stop() {
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
    // Joined outside the lock, because the worker needs that lock to see the flag and leave. Only
    // after the join is the queue free of its other consumer.
    if (worker_.joinable()) worker_.join();
    FreeQueued();
}

void CWebPageThread::OpenUrl(const std::string& url, bool maximise, std::uint8_t browser) {
    if (url.empty() || url.size() > kMaxUrlLength || !IsWebAddress(url)) return;
    auto request = std::make_unique<Request>(Request{maximise, browser, url});
    // Ownership passes into the queue as a plain integer; Run or FreeQueued turns it back into a
    // Request and deletes it.
    queue_.AddTail(reinterpret_cast<std::uintptr_t>(request.release()));
    // Taken and left under the worker's lock, so the worker either sees the request before it
    // waits or is waiting when it is woken.
    { std::lock_guard<std::mutex> guard(shared_->lock); }
    shared_->wake.notify_all();
}

// Launches run with the lock released, so a slow browser start does not block OpenUrl or Stop. A
// wake from OpenUrl during the pause after a page does not shorten it, since that wait checks only
// the stop flag.
void CWebPageThread::Run() {
    Shared& shared = *shared_;
    std::unique_lock<std::mutex> lock(shared.lock);
    while (!shared.stopping) {
        lock.unlock();
        std::unique_ptr<Request> request(reinterpret_cast<Request*>(queue_.RemoveHead()));
        if (request) Open(*request);
        lock.lock();
        // One page per pass; with nothing queued the worker sleeps until a page is asked for.
        if (request)
            shared.wake.wait_for(lock, kPollInterval, [&shared] { return shared.stopping; });
        else
            shared.wake.wait(lock, [&] { return shared.stopping || !queue_.IsEmpty(); });
    }
}

void CWebPageThread::SetSearchPath(const std::string& folders) {
    std::lock_guard<std::mutex> guard(searchLock_);
    searchPath_ = folders;
}

std::string CWebPageThread::FindBrowser(std::uint8_t browser) const {
    std::string folders;
    {
        std::lock_guard<std::mutex> guard(searchLock_);
        // A path set to an empty text still counts as set and does not fall back to the
        // environment.
        if (searchPath_) {
            folders = *searchPath_;
        } else if (const char* path = std::getenv("PATH")) {
            folders = path;
        }
    }
    return ::FindBrowser(browser, folders);
}

void CWebPageThread::Open(const Request& request) {
    bool opened = false;
    const std::string program = request.browser != 0 ? FindBrowser(request.browser) : "";
    if (program.empty()) {
        opened = OpenWithOpener(request.url);
    } else {
        std::vector<std::string> argv = {program};
        const std::string maximise = BrowserMaximiseSwitch(request.browser);
        if (request.maximise && !maximise.empty()) argv.push_back(maximise);
        argv.push_back(request.url);
        opened = platform::SpawnProcess(argv) > 0;
    }
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        if (opened || shared_->stopping) return;
    }
    // One other way; when that fails too, the player is told instead of left waiting.
    if (platform::SpawnProcess({FindBrowser(1), request.url}) > 0) return;
    ReportUnopened(request.url);
}

void CWebPageThread::ReportUnopened(const std::string& url) {
    WriteErrorLog("No web browser could be started for " + url);
    {
        std::lock_guard<std::mutex> guard(unopenedLock_);
        if (unopened_.size() == kMaxUnopened) unopened_.pop_front();
        unopened_.push_back(url);
    }
    // Posted after the address is stored, so a window handling the message can already take it.
    platform::PostMessage(notify_, platform::Message{WM_APP_PAGE_NOT_OPENED, 0, 0, nullptr});
}

std::optional<std::string> CWebPageThread::TakeUnopened() {
    std::lock_guard<std::mutex> guard(unopenedLock_);
    if (unopened_.empty()) return std::nullopt;
    std::string url = std::move(unopened_.front());
    unopened_.pop_front();
    return url;
}

bool CWebPageThread::OpenWithOpener(const std::string& url) {
    // The callback holds this shared state and not the object itself, since an opener can end
    // after the object is gone.
    const std::shared_ptr<Shared> shared = shared_;
    unsigned serial = 0;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        // If opener 1 still runs when the next page takes serial 2, its late end is ignored and
        // cannot pass for opener 2's verdict.
        serial = ++shared->opener;
        shared->openerEnded = false;
    }
    const bool started = platform::OpenUrlWithExit(url, [shared, serial](int exitCode) {
        {
            std::lock_guard<std::mutex> guard(shared->lock);
            if (shared->opener != serial) return; // an opener no longer waited for
            shared->openerEnded = true;
            shared->openerExitCode = exitCode;
        }
        shared->wake.notify_all();
    });
    if (started) {
        std::unique_lock<std::mutex> lock(shared->lock);
        shared->wake.wait_for(lock, std::chrono::milliseconds(kOpenerVerdictMs),
                              [&shared] { return shared->stopping || shared->openerEnded; });
        // Stopped meanwhile: nothing more is opened.
        if (shared->stopping) return true;
        // Exit code 3 after 500 ms gives false and sends Open to its second attempt; no exit
        // within 2000 ms gives true.
        return !shared->openerEnded || shared->openerExitCode == 0;
    }
    return false;
}

void CWebPageThread::FreeQueued() {
    while (std::uintptr_t value = queue_.RemoveHead())
        delete reinterpret_cast<Request*>(value);
}
