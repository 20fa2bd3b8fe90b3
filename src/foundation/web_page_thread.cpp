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
    std::lock_guard<std::mutex> guard(stateLock_);
    if (worker_.joinable()) return true;
    stopping_ = false;
    try {
        worker_ = std::thread(&CWebPageThread::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CWebPageThread::Stop() {
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    FreeQueued();
}

void CWebPageThread::OpenUrl(const std::string& url, bool /*maximise*/, std::uint8_t /*browser*/) {
    if (url.empty() || url.size() > kMaxUrlLength || !IsWebAddress(url)) return;
    auto request = std::make_unique<Request>(Request{url});
    queue_.AddTail(reinterpret_cast<std::uintptr_t>(request.release()));
}

void CWebPageThread::Run() {
    std::unique_lock<std::mutex> lock(stateLock_);
    while (!stopping_) {
        lock.unlock();
        std::unique_ptr<Request> request(reinterpret_cast<Request*>(queue_.RemoveHead()));
        if (request) platform::OpenUrl(request->url);
        lock.lock();
        wake_.wait_for(lock, kPollInterval, [this] { return stopping_; });
    }
}

void CWebPageThread::FreeQueued() {
    while (std::uintptr_t value = queue_.RemoveHead())
        delete reinterpret_cast<Request*>(value);
}
