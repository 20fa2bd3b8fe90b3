/*
 * Runs one playback at a time on a worker thread that can be ended early. Start joins the previous
 * worker before it writes job_, so PlayJob and Post read job_ without a lock. mutex_ guards stop_,
 * and wake_ works in both directions: a stop request cuts short the worker's wait between reports,
 * and the worker's end wakes StopThread. Start does nothing until Init has made the window.
 */
#include "media/mci_player_thread.h"

#include "media/mci_player.h"

#include <chrono>

namespace {

std::atomic<CMCIPlayerThread*> g_instance{nullptr};

constexpr std::uintptr_t kOpenedOrClosed = static_cast<std::uintptr_t>(-16);

} // namespace

CMCIPlayerThread::CMCIPlayerThread() {
    g_instance = this;
}

CMCIPlayerThread::~CMCIPlayerThread() {
    StopThread(200);
    // compare_exchange_strong overwrites its first argument on a mismatch, hence the local copy.
    // If a later instance has registered itself, g_instance keeps pointing to that one.
    CMCIPlayerThread* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

CMCIPlayerThread* CMCIPlayerThread::GetInstance() {
    return g_instance;
}

bool CMCIPlayerThread::Init(platform::Hwnd notifyWindow, std::uint32_t notifyMessage) {
    notifyWindow_ = notifyWindow;
    notifyMessage_ = notifyMessage;
    if (!window_) window_ = std::make_unique<platform::MessageTarget>();
    return IsReady();
}

bool CMCIPlayerThread::Start(const std::string& file, int, std::uint32_t intervalMs) {
    if (!IsReady()) return false;
    StopThread(500);
    job_ = {notifyWindow_, notifyMessage_, window_->Handle(), file, intervalMs};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
    }
    running_ = true;
    thread_ = std::thread([this] {
        PlayJob();
        {
            // Changed under the lock so that StopThread cannot test running_, miss this change and
            // then sleep through the notification.
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = false;
        }
        wake_.notify_all();
    });
    return true;
}

void CMCIPlayerThread::RequestStop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void CMCIPlayerThread::StopThread(std::uint32_t ms) {
    if (!thread_.joinable()) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !running_; });
    }
    RequestStop();
    thread_.join();
}

void CMCIPlayerThread::Post(std::uintptr_t wParam, std::intptr_t lParam) {
    platform::PostMessage(job_.owner, {job_.message, wParam, lParam});
}

void CMCIPlayerThread::PlayJob() {
    CMCIPlayer player;
    if (!player.Open(job_.window, job_.path)) return;
    const long length = player.GetLength();
    Post(kOpenedOrClosed, length);
    player.Play();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        const long position = player.GetPosition();
        Post(static_cast<std::uintptr_t>(position), length);
        wake_.wait_for(lock, std::chrono::milliseconds(job_.intervalMs), [this] { return stop_; });
        // Tested after the wait, so the final position is reported and up to one more interval
        // passes before closing. With length and position both 0 the loop reports once and ends.
        if (position >= length) stop_ = true;
    }
    lock.unlock();
    player.SeekStart();
    player.Close();
    Post(kOpenedOrClosed, static_cast<std::intptr_t>(kOpenedOrClosed));
}
