// CWebGrabThread: runs web fetches (banner pictures, update information) as jobs, each on a
// worker thread of its own, so the interface never waits for the network. A job posts its
// progress and its end to the window it was started for (see CWebGrab for the posts: -4 and
// the byte count per block, then one of -3 failed, -2 cancelled, -1 done, lParam the job's
// key) and keeps its data until the owner takes them and removes the job.
//
// The owner's calls are made on the main thread. Removing a job, or destroying the whole
// object, while a worker still runs is safe: the worker is cancelled at once, posts nothing
// more, and the job's memory is kept until the worker has ended; the destructor waits for
// every worker.
#pragma once

#include "platform/core/loop.h"
#include "shell/web_grab.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Posted to the main dialog by its download jobs; wParam and lParam as described above.
constexpr std::uint32_t WM_APP_DOWNLOAD_DONE = platform::WM_APP + 11;

class CWebGrabThread;

// One fetch, owned by the CWebGrabThread from StartJob to RemoveJob (and, when removed while
// its worker runs, until the worker has ended).
struct DownloadJob {
    CWebGrab* pGrab = nullptr; // the worker's fetch while it runs, under `lock`
    CWebGrabThread* pOwner = nullptr;
    std::thread thread;
    std::uint32_t nKey = 0;
    unsigned nTimeout = 0; // connect time-out in ms, 0: the default
    int nPriority = 0;
    std::string szUrl;
    std::string szAgent;
    std::string szProxyHost;
    int nProxyPort = 0;
    std::size_t nMaxBytes = CWebGrab::kDefaultMaxBytes;
    unsigned nTimeLimit = CWebGrab::kDefaultTimeLimitMs; // ms, 0: none
    std::string strData;                                 // under `lock` while the worker runs
    std::uint32_t dwLength = 0;                          // under `lock` while the worker runs
    platform::Hwnd hNotify;
    std::uint32_t uMessage = 0;
    std::atomic<bool> bCancel{false};
    std::uint16_t wId = 0;

    std::mutex lock;
    std::condition_variable ended; // signalled with bEnded set, under `lock`
    bool bEnded = false;
    bool bQuiet = false; // removed: the worker posts nothing more
};

class CWebGrabThread {
public:
    // Fetch lengths and addresses are kept within the sizes the jobs were made for.
    static constexpr std::size_t kMaxUrlLength = 2047;
    static constexpr std::size_t kMaxAgentLength = 63;
    static constexpr std::size_t kMaxProxyHostLength = 63;

    CWebGrabThread() = default;
    // Cancels every running fetch, waits for the workers and frees every job.
    virtual ~CWebGrabThread();
    CWebGrabThread(const CWebGrabThread&) = delete;
    CWebGrabThread& operator=(const CWebGrabThread&) = delete;

    // Starts fetching `url` for `notify` (posts of `message`, lParam the key). An empty proxy
    // host or port 0: the environment's proxy. The priority is accepted for the callers' sake:
    // workers run at normal priority, since they spend their time waiting for the network.
    // maxBytes: the fetch fails past it (0: no limit); timeLimitMs: the fetch fails when it
    // has lasted that long (0: no limit). True when the worker started; false, and no job
    // kept, when it could not, or when the address, agent or proxy host is too long.
    bool StartJob(std::uint32_t key, const std::string& url, platform::Hwnd notify,
                  std::uint32_t message, const std::string& proxyHost, int proxyPort,
                  const std::string& agent, int priority, unsigned timeoutMs,
                  std::size_t maxBytes = CWebGrab::kDefaultMaxBytes,
                  unsigned timeLimitMs = CWebGrab::kDefaultTimeLimitMs);

    // The data of the first job with the key, and their length; empty and 0 when none has it.
    std::string GetJobResult(std::uint32_t key, std::uint32_t* outLength);

    // Removes the first job with the key and frees it, cancelling its worker if it still runs;
    // nothing when no job has the key. The job posts nothing after this call (a post queued
    // before it may still arrive), so a later job with the same key is never taken for it.
    void RemoveJob(std::uint32_t key);

    // Asks the first job with the key to stop and waits up to waitMs for its worker to end.
    // The job stays until removed.
    void CancelJob(std::uint32_t key, unsigned waitMs);

    // The first job with the key, or null; valid until the job is removed.
    DownloadJob* FindJob(std::uint32_t key);

    // True while no worker runs.
    bool IsIdle() const { return m_nRunning == 0; }

private:
    using JobMap = std::map<std::uint16_t, std::unique_ptr<DownloadJob>>;

    void Run(DownloadJob* job);
    JobMap::iterator FindEntry(std::uint32_t key);
    // Asks the job's worker to stop; quiet: it posts nothing more. True when it has ended.
    static bool Cancel(DownloadJob& job, bool quiet);
    // Joins the workers of removed jobs that have ended and frees those jobs.
    void FreeEndedRemovedJobs();
    bool NextFreeId(std::uint16_t& id);

    JobMap m_mapJobs;
    // Jobs removed while their worker still ran, kept until it has ended.
    std::vector<std::unique_ptr<DownloadJob>> m_removed;
    std::atomic<int> m_nRunning{0};
    std::uint16_t m_wNextId = 1;
};
