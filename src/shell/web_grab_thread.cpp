/*
 * Runs each fetch as a job on its own worker thread and lets the owner start, read, cancel and
 * remove jobs by key. m_mapJobs holds the current jobs by serial, m_removed those taken out before
 * their worker ended. Owner and worker meet under the job's lock: the worker publishes its
 * CWebGrab in pGrab, where Cancel reaches it, and sets bEnded when done. A job's thread is joined
 * before the job is freed.
 */
#include "shell/web_grab_thread.h"

#include <chrono>
#include <system_error>

CWebGrabThread::~CWebGrabThread() {
    // The window may outlive its jobs: a worker ended this way posts nothing more.
    for (auto& entry : m_mapJobs)
        Cancel(*entry.second, true);
    for (auto& job : m_removed)
        Cancel(*job, true);
    // Joining starts only after every worker was told to stop, so their endings overlap instead of
    // adding up.
    for (auto& entry : m_mapJobs)
        if (entry.second->thread.joinable()) entry.second->thread.join();
    for (auto& job : m_removed)
        if (job->thread.joinable()) job->thread.join();
}

bool CWebGrabThread::StartJob(std::uint32_t key, const std::string& url, platform::Hwnd notify,
                              std::uint32_t message, const std::string& proxyHost, int proxyPort,
                              const std::string& agent, int priority, unsigned timeoutMs,
                              std::size_t maxBytes, unsigned timeLimitMs) {
    FreeEndedRemovedJobs();
    // A cut address would fetch something else; a cut agent or proxy name would be wrong too.
    if (url.size() > kMaxUrlLength || agent.size() > kMaxAgentLength ||
        proxyHost.size() > kMaxProxyHostLength)
        return false;
    std::uint16_t id = 0;
    if (!NextFreeId(id)) return false;

    auto job = std::make_unique<DownloadJob>();
    job->pOwner = this;
    job->nKey = key;
    job->nTimeout = timeoutMs;
    job->nPriority = priority & 0xFF;
    job->szUrl = url;
    job->szAgent = agent;
    job->szProxyHost = proxyHost;
    job->nProxyPort = proxyPort;
    job->nMaxBytes = maxBytes;
    job->nTimeLimit = timeLimitMs;
    job->hNotify = notify;
    job->uMessage = message;
    job->wId = id;
    // Counted before the thread starts: a quick worker could otherwise count itself out first and
    // take the number below zero.
    ++m_nRunning;
    try {
        // The worker keeps the bare pointer; moving the unique_ptr into the map below leaves the
        // job at the same address.
        job->thread = std::thread(&CWebGrabThread::Run, this, job.get());
    } catch (const std::system_error&) {
        --m_nRunning;
        return false;
    }
    m_wNextId = static_cast<std::uint16_t>(id + 1);
    m_mapJobs[id] = std::move(job);
    return true;
}

void CWebGrabThread::Run(DownloadJob* job) {
    CWebGrab grab;
    {
        std::lock_guard<std::mutex> guard(job->lock);
        job->pGrab = &grab;
        // Removed before the worker got here: it must stay silent too.
        if (job->bQuiet) grab.Abort(true);
    }
    grab.Open(job->szAgent, job->nTimeout, job->szProxyHost, job->nProxyPort, job->hNotify,
              job->uMessage, static_cast<std::intptr_t>(job->nKey));
    grab.SetByteLimit(job->nMaxBytes);
    grab.SetTimeLimit(job->nTimeLimit);
    grab.GetFile(job->szUrl, job->strData, job->dwLength, &job->bCancel, &job->lock);
    {
        // Cleared under the lock before grab goes out of scope, because Cancel calls Abort through
        // pGrab while it holds that lock.
        std::lock_guard<std::mutex> guard(job->lock);
        job->pGrab = nullptr;
    }
    grab.Close();
    {
        std::lock_guard<std::mutex> guard(job->lock);
        job->bEnded = true;
    }
    // The job still exists here although bEnded is set, since whoever frees it joins this thread
    // first.
    job->ended.notify_all();
    --m_nRunning;
}

std::string CWebGrabThread::GetJobResult(std::uint32_t key, std::uint32_t* outLength) {
    std::string data;
    std::uint32_t length = 0;
    if (DownloadJob* job = FindJob(key)) {
        // Under the lock bytes and length match even in mid-fetch, when this copies the part read
        // so far.
        std::lock_guard<std::mutex> guard(job->lock);
        data = job->strData;
        length = job->dwLength;
    }
    if (outLength) *outLength = length;
    return data;
}

void CWebGrabThread::RemoveJob(std::uint32_t key) {
    const auto entry = FindEntry(key);
    if (entry == m_mapJobs.end()) return;
    std::unique_ptr<DownloadJob> job = std::move(entry->second);
    m_mapJobs.erase(entry);
    if (Cancel(*job, true)) {
        if (job->thread.joinable()) job->thread.join();
        return;
    }
    // The worker still runs; a cancelled fetch ends within one wait for the network.
    m_removed.push_back(std::move(job));
    FreeEndedRemovedJobs();
}

void CWebGrabThread::CancelJob(std::uint32_t key, unsigned waitMs) {
    DownloadJob* job = FindJob(key);
    if (!job) return;
    Cancel(*job, false);
    std::unique_lock<std::mutex> lock(job->lock);
    // A worker that ended earlier costs no wait, as the condition is tested first. After a
    // time-out the thread stays joinable for RemoveJob or the destructor.
    const bool ended =
        job->ended.wait_for(lock, std::chrono::milliseconds(waitMs), [job] { return job->bEnded; });
    lock.unlock();
    if (ended && job->thread.joinable()) job->thread.join();
}

DownloadJob* CWebGrabThread::FindJob(std::uint32_t key) {
    const auto entry = FindEntry(key);
    return entry == m_mapJobs.end() ? nullptr : entry->second.get();
}

// Walks in order of serial, so of two jobs with one key the lower serial is found: after a wrap, 0
// comes before 65535.
CWebGrabThread::JobMap::iterator CWebGrabThread::FindEntry(std::uint32_t key) {
    for (auto entry = m_mapJobs.begin(); entry != m_mapJobs.end(); ++entry)
        if (entry->second->nKey == key) return entry;
    return m_mapJobs.end();
}

bool CWebGrabThread::Cancel(DownloadJob& job, bool quiet) {
    std::lock_guard<std::mutex> guard(job.lock);
    job.bCancel = true;
    // Quiet sticks: a later plain cancel does not take it back.
    job.bQuiet = job.bQuiet || quiet;
    if (job.pGrab) job.pGrab->Abort(quiet);
    return job.bEnded;
}

void CWebGrabThread::FreeEndedRemovedJobs() {
    for (auto job = m_removed.begin(); job != m_removed.end();) {
        bool ended = false;
        {
            // The guard has to end before the erase below, since the mutex is part of the job.
            std::lock_guard<std::mutex> guard((*job)->lock);
            ended = (*job)->bEnded;
        }
        if (!ended) {
            ++job;
            continue;
        }
        if ((*job)->thread.joinable()) (*job)->thread.join();
        job = m_removed.erase(job);
    }
}

bool CWebGrabThread::NextFreeId(std::uint16_t& id) {
    // Serials wrap after 65535 jobs; one still held by a job is passed over.
    for (unsigned tries = 0; tries <= 0xFFFF; ++tries) {
        // From 65534 the tries give 65534, 65535, 0, 1 and so on. Jobs in m_removed are not looked
        // at, so their serials can be given out again.
        const std::uint16_t candidate = static_cast<std::uint16_t>(m_wNextId + tries);
        if (m_mapJobs.count(candidate) == 0) {
            id = candidate;
            return true;
        }
    }
    return false;
}
