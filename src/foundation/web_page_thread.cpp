#include "foundation/web_page_thread.h"

#include "platform/core/system.h"
#include "platform/core/text.h"

#include <chrono>
#include <memory>
#include <system_error>

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);

bool IsWebAddress(const std::string& url) {
    const std::string lower = platform::Big5ToLowerAscii(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

} // namespace

CWebPageThread::~CWebPageThread() {
    Stop();
}

bool CWebPageThread::Start(platform::Hwnd /*notify*/, int /*priority*/) {
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (worker_.joinable()) return true;
    shared_->stopping = false;
    try {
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
    if (worker_.joinable()) worker_.join();
    FreeQueued();
}

void CWebPageThread::OpenUrl(const std::string& url, bool /*maximise*/, std::uint8_t /*browser*/) {
    if (url.empty() || url.size() > kMaxUrlLength || !IsWebAddress(url)) return;
    auto request = std::make_unique<Request>(Request{url});
    queue_.AddTail(reinterpret_cast<std::uintptr_t>(request.release()));
}

void CWebPageThread::Run() {
    Shared& shared = *shared_;
    std::unique_lock<std::mutex> lock(shared.lock);
    while (!shared.stopping) {
        lock.unlock();
        std::unique_ptr<Request> request(reinterpret_cast<Request*>(queue_.RemoveHead()));
        if (request) Open(request->url);
        lock.lock();
        shared.wake.wait_for(lock, kPollInterval, [&shared] { return shared.stopping; });
    }
}

void CWebPageThread::Open(const std::string& url) {
    const std::shared_ptr<Shared> shared = shared_;
    unsigned serial = 0;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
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
        if (shared->stopping || !shared->openerEnded || shared->openerExitCode == 0) return;
    }
    // One other way, whatever it gives: a browser that fails too is left at that.
    platform::OpenUrlInBrowser(url);
}

void CWebPageThread::FreeQueued() {
    while (std::uintptr_t value = queue_.RemoveHead())
        delete reinterpret_cast<Request*>(value);
}
