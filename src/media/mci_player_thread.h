// A music player that runs on a thread of its own and reports by posted messages: it opens
// the file, posts (message, -16, length), plays, and at every interval posts (message,
// position, length) until the position reaches the length or a stop is asked for; then it
// rewinds, closes and posts (message, -16, -16). A file that cannot be opened ends the thread
// without a message.
//
// Stopping is cooperative: the thread's wait ends as soon as a stop is asked for, so a thread
// is always joined, never killed. While an instance exists it is the process's player.
#pragma once

#include "platform/core/loop.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CMCIPlayerThread {
public:
    CMCIPlayerThread();
    virtual ~CMCIPlayerThread();
    CMCIPlayerThread(const CMCIPlayerThread&) = delete;
    CMCIPlayerThread& operator=(const CMCIPlayerThread&) = delete;

    // Keeps where to report and makes the player's hidden window; ready when it exists.
    bool Init(platform::Hwnd notifyWindow, std::uint32_t notifyMessage);
    bool IsReady() const { return window_ != nullptr; }

    // Only when ready: stops a running thread (allowing it 500 ms), then plays the file on a
    // new one, reporting every `intervalMs`. The priority is not applied: an ordinary thread
    // cannot be raised without privileges, and the music needs no more than it has.
    bool Start(const std::string& file, int priority, std::uint32_t intervalMs);
    void RequestStop();
    // Waits up to `ms` for the thread to end by itself, then asks it to stop and joins it.
    void StopThread(std::uint32_t ms);
    bool IsRunning() const { return running_; }

    static CMCIPlayerThread* GetInstance();

protected:
    virtual void PlayJob();

private:
    struct Job {
        platform::Hwnd owner;
        std::uint32_t message = 0;
        platform::Hwnd window;
        std::string path;
        std::uint32_t intervalMs = 1000;
    };

    void Post(std::uintptr_t wParam, std::intptr_t lParam);

    std::unique_ptr<platform::MessageTarget> window_;
    platform::Hwnd notifyWindow_;
    std::uint32_t notifyMessage_ = 0;
    Job job_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};
