// CWebPageThread: opens web pages in the user's browser from a worker thread, so that a slow
// browser start never holds the interface. Any thread queues addresses with OpenUrl; the
// worker takes one request at a time from the head of the queue, at least 100 ms apart (it
// sleeps while the queue is empty: OpenUrl wakes it), and opens it: with browser choice 0, or a
// choice whose browser is not found (browser_table.h), through the desktop's opener
// (platform::OpenUrlWithExit); otherwise by starting that browser with the address, after the
// switch that maximises it when asked and the browser has one. When the opener cannot be started or
// ends with a failure within kOpenerVerdictMs, or the browser cannot be started, the page goes once
// to the desktop's own web browser (choice 1); an opener still running then counts as a success,
// since it may stay for the browser's lifetime. When that browser cannot be started either, the
// page is not opened at all: the address goes to the error log and to the unopened list
// (TakeUnopened), and WM_APP_PAGE_NOT_OPENED is posted to the window given to Start, so that the
// player learns why nothing happened.
//
// Only http:// and https:// addresses of at most kMaxUrlLength bytes are opened; anything
// else is dropped when it is queued, so no other scheme and no option-like text ever reaches
// the opener or a browser.
#pragma once

#include "foundation/locked_list.h"
#include "platform/core/loop.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Posted by the worker when a page could not be opened in any browser (no parameters).
constexpr std::uint32_t WM_APP_PAGE_NOT_OPENED = platform::WM_APP + 40;

class CWebPageThread {
public:
    static constexpr std::size_t kMaxUrlLength = 2083;
    static constexpr unsigned kOpenerVerdictMs = 2000;
    // Addresses kept unopened until taken; older ones are dropped past this, so a window that
    // never takes them does not make the list grow.
    static constexpr std::size_t kMaxUnopened = 8;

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

    // Queues the address and returns at once, to be opened with the browser choice (see
    // browser_table.h), maximised when asked and the browser can be. Empty, over-long and
    // non-web addresses are ignored.
    void OpenUrl(const std::string& url, bool maximise, std::uint8_t browser);

    // The folders browsers are looked for in; $PATH as it is at each look-up unless set.
    void SetSearchPath(const std::string& folders);

    // The program of a browser choice, or "" (see browser_table.h).
    std::string FindBrowser(std::uint8_t browser) const;

    // The oldest address no browser could be opened with, taken off the list; nothing when
    // the list is empty. Any thread.
    std::optional<std::string> TakeUnopened();

private:
    struct Request {
        bool maximise = false;
        std::uint8_t browser = 0;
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
    void Open(const Request& request);
    // Hands the address to the desktop's opener; false when it could not start or failed.
    bool OpenWithOpener(const std::string& url);
    void ReportUnopened(const std::string& url);
    void FreeQueued();

    mutable std::mutex searchLock_;
    std::optional<std::string> searchPath_;
    CLockedList queue_;
    platform::Hwnd notify_;
    std::mutex unopenedLock_;
    std::deque<std::string> unopened_;
    std::thread worker_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};
