// CWebGrab: reads one web address into memory on a worker thread and posts its progress and
// its end to a window. After each block read it posts (-4, rate in KB/s) and (bytes so far,
// lParam); the fetch ends with exactly one of (-3, lParam) failed, (-2, lParam) cancelled or
// (-1, lParam) done. A fetch that goes past the byte limit or the time limit fails, so a
// banner that never ends cannot eat the memory nor hold its worker. An answer with an error
// status is read like any other page and ends done; a connect that fails is tried once more
// after a pause when the session has a connect time-out.
#pragma once

#include "net/notify_post.h"
#include "platform/core/loop.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// wParam values of the posts of a fetch; any other wParam is the byte count so far.
enum WebGrabNotify : std::uintptr_t {
    kGrabDone = std::uintptr_t(-1),
    kGrabCancelled = std::uintptr_t(-2),
    kGrabFailed = std::uintptr_t(-3),
    kGrabRate = std::uintptr_t(-4),
};

class CWebGrab {
public:
    // A fetch stops with a failure after this many bytes unless the caller sets another limit.
    static constexpr std::size_t kDefaultMaxBytes = 4 * 1024 * 1024;
    // A fetch fails after this long, however its bytes come: a banner or an update note that
    // has not arrived in two minutes is not worth a worker.
    static constexpr unsigned kDefaultTimeLimitMs = 2 * 60 * 1000;
    // The pause before the second connect of a session with a connect time-out.
    static constexpr unsigned kConnectBackoffMs = 1000;

    CWebGrab();
    ~CWebGrab();
    CWebGrab(const CWebGrab&) = delete;
    CWebGrab& operator=(const CWebGrab&) = delete;

    // Prepares a session: the agent text, the connect time-out in ms (0: the default), an
    // explicit proxy (used when the host is not empty and the port not 0; otherwise the
    // environment's), and where the posts go. True when a session exists afterwards.
    bool Open(const std::string& agent, unsigned connectTimeoutMs, const std::string& proxyHost,
              int proxyPort, platform::Hwnd notify, std::uint32_t message, std::intptr_t lParam);

    // The most bytes a fetch may read; 0: no limit.
    void SetByteLimit(std::size_t maxBytes) { maxBytes_ = maxBytes; }
    // The longest a fetch may take, in ms; 0: no limit.
    void SetTimeLimit(unsigned timeLimitMs) { timeLimitMs_ = timeLimitMs; }
    // The pause before a connect is tried again, in ms.
    void SetConnectBackoff(unsigned backoffMs) { connectBackoffMs_ = backoffMs; }

    // Fetches the address into data and length, posting as described above. `cancel`, when
    // given, is read after each block; `dataLock`, when given, is held while data and length
    // change, so another thread may read them meanwhile. True when the fetch ended by
    // completion or cancel, false on failure; without a session false at once, unposted.
    bool GetFile(const std::string& url, std::string& data, std::uint32_t& length,
                 const std::atomic<bool>* cancel, std::mutex* dataLock = nullptr);

    // Any thread: ends the fetch in progress as cancelled, at once, and every later one too.
    // Quiet: nothing more is posted once this returns, not even the -2.
    void Abort(bool quiet = false);

    // Ends the session and forgets the window.
    void Close();

private:
    struct Session;

    void Post(std::uintptr_t wParam, std::intptr_t lParam);

    std::mutex lock_; // Abort against Open, Close and the posts on the worker
    std::unique_ptr<Session> session_;
    std::atomic<bool> aborted_{false};
    bool quiet_ = false; // under lock_
    NotifyTarget notify_;
    std::intptr_t lParam_ = 0;
    std::size_t maxBytes_ = kDefaultMaxBytes;
    unsigned timeLimitMs_ = kDefaultTimeLimitMs;
    unsigned connectBackoffMs_ = kConnectBackoffMs;
};
