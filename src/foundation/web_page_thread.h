// CWebPageThread: opens web pages in the user's browser from a worker thread, so that a slow
// browser start never holds the interface. Any thread queues addresses with OpenUrl; the
// worker takes one request from the head of the queue every 100 ms and hands it to the
// desktop's opener (platform::OpenUrl), which it never waits for.
//
// Only http:// and https:// addresses of at most kMaxUrlLength bytes are opened; anything
// else is dropped when it is queued, so no other scheme and no option-like text ever reaches
// the opener.
#pragma once

#include "foundation/locked_list.h"
#include "platform/core/loop.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class CWebPageThread {
public:
    static constexpr std::size_t kMaxUrlLength = 2083;

    // Idle: no worker yet, an empty queue.
    CWebPageThread() = default;
    // Stops the worker (Stop) and frees every request still queued.
    virtual ~CWebPageThread();
    CWebPageThread(const CWebPageThread&) = delete;
    CWebPageThread& operator=(const CWebPageThread&) = delete;

    // Starts the worker; requests queued before now are opened from then on. The priority
    // is accepted for the callers' sake: the worker runs at normal priority, since raising
    // it needs privileges and it spends its time asleep. True when the worker runs (also
    // when it already ran).
    bool Start(platform::Hwnd notify, int priority);

    // Asks the worker to stop and waits for it: it ends within one pass, since opening a
    // page never waits for the browser. Requests still queued are freed unopened.
    void Stop();

    // Queues the address and returns at once. Empty, over-long and non-web addresses are
    // ignored. The desktop's opener decides the browser and its window, so the maximise
    // flag and the browser choice (0, the default browser, from every caller) have no
    // effect.
    void OpenUrl(const std::string& url, bool maximise, std::uint8_t browser);

private:
    struct Request {
        std::string url;
    };

    void Run();
    void FreeQueued();

    CLockedList queue_;
    std::thread worker_;
    std::mutex stateLock_;
    std::condition_variable wake_;
    bool stopping_ = false;
};
