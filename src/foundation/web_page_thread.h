// CWebPageThread: opens web pages in the user's browser from a worker thread, so that a slow
// browser start never holds the interface. Any thread queues addresses with OpenUrl; the
// worker takes one request from the head of the queue every 100 ms and hands it to the
// desktop's opener (platform::OpenUrlWithExit). When the opener cannot be started, or ends
// with a failure within kOpenerVerdictMs, the page goes once to a browser directly
// (platform::OpenUrlInBrowser); an opener still running then counts as a success, since it
// may stay for the browser's lifetime.
//
// Only http:// and https:// addresses of at most kMaxUrlLength bytes are opened; anything
// else is dropped when it is queued, so no other scheme and no option-like text ever reaches
// the opener.
#pragma once

#include "foundation/locked_list.h"
#include "platform/core/loop.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CWebPageThread {
public:
    static constexpr std::size_t kMaxUrlLength = 2083;
    static constexpr unsigned kOpenerVerdictMs = 2000;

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

    // Asks the worker to stop and waits for it: it ends at once, also while it waits for an
    // opener, which is left running. Requests still queued are freed unopened.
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

    // What the worker shares with Stop and with the threads that report an opener's end,
    // which may do so after the launcher is gone.
    struct Shared {
        std::mutex lock;
        std::condition_variable wake;
        bool stopping = false;
        unsigned opener = 0; // the serial of the opener waited for
        bool openerEnded = false;
        int openerExitCode = 0;
    };

    void Run();
    void Open(const std::string& url);
    void FreeQueued();

    CLockedList queue_;
    std::thread worker_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};
