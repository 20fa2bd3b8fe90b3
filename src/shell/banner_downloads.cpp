/*
 * Downloads queued banners and music one at a time and stores them under Temp. Append only queues;
 * StartNext begins a job, and the fetcher's posts, handed to OnPost, finish it and start the next.
 * Each job has its own key, by which late posts of cancelled jobs are told apart.
 */
#include "shell/banner_downloads.h"

#include "foundation/file_utils.h"
#include "platform/core/files.h"

#include <cstdio>
#include <utility>

std::string BannerFilePath(const std::string& programDir, std::uint32_t number) {
    return programDir + "Temp/Banner" + std::to_string(number) + ".gif";
}

std::string DownloadFilePath(const std::string& programDir, const BannerDownload& download) {
    if (download.kind == BannerDownload::kBanner)
        return BannerFilePath(programDir, download.number);
    if (download.kind != BannerDownload::kMusic) return "";
    // The name behind the address's last '/', which leaves no folder in it; names that mean a
    // folder are refused.
    std::string::size_type slash = download.url.rfind('/');
    std::string name = slash == std::string::npos ? download.url : download.url.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
        return "";
    return programDir + "Temp/" + name;
}

CBannerDownloads::CBannerDownloads(DownloadFetcher& fetcher, std::string programDir)
    : fetcher_(fetcher), programDir_(std::move(programDir)) {}

void CBannerDownloads::Append(BannerDownload download) {
    list_.push_back(std::move(download));
}

// Returns whether a job is running. Entries the fetcher will not start are dropped, and the loop
// tries the next.
bool CBannerDownloads::StartNext() {
    while (!current_ && !list_.empty()) {
        BannerDownload next = std::move(list_.front());
        list_.pop_front();
        std::uint32_t key = nextKey_++;
        // Key 0 is skipped when the counter wraps.
        if (nextKey_ == 0) nextKey_ = 1;
        capped_ = false;
        if (!fetcher_.Start(key, next.url)) continue;
        current_ = std::move(next);
        currentKey_ = key;
    }
    return current_.has_value();
}

// Returns true only when a job has just ended and no other could be started, that is, when the
// queue is done.
bool CBannerDownloads::OnPost(std::intptr_t result, std::intptr_t key) {
    // The rate post carries no key; a post of another job (one cancelled by Clear) is stale.
    if (result == kFetchRate || !current_ || key != static_cast<std::intptr_t>(currentKey_))
        return false;
    if (result >= 0) {
        // Results from 0 up are the bytes so far. Past the limit the job is cancelled once, but
        // stays current until its final post arrives.
        if (result > static_cast<std::intptr_t>(kMaxDownloadBytes) && !capped_) {
            capped_ = true;
            fetcher_.Cancel(currentKey_);
        }
        return false;
    }
    if (result != kFetchDone && result != kFetchCancelled && result != kFetchFailed) return false;
    Finish(result);
    return !StartNext();
}

void CBannerDownloads::Finish(std::intptr_t result) {
    BannerDownload download = std::move(*current_);
    current_.reset();
    // Taken before any return, so the fetcher gives up the data on every outcome.
    std::string data = fetcher_.Take(currentKey_);
    std::string path = DownloadFilePath(programDir_, download);
    if (path.empty()) return;
    // `capped_` rejects a job that passed the limit even if it ends as done.
    if (result != kFetchDone || capped_ || data.size() < kMinDownloadBytes ||
        data.size() > kMaxDownloadBytes) {
        // A banner of an earlier set under this number would show with this banner's link.
        if (download.kind == BannerDownload::kBanner) std::remove(path.c_str());
        return;
    }
    CreateDirectories(programDir_ + "Temp");
    if (!platform::WriteFileAtomically(path, data)) return;
    if (download.kind == BannerDownload::kMusic && music_) music_(path);
}

void CBannerDownloads::Clear() {
    list_.clear();
    if (!current_) return;
    fetcher_.Cancel(currentKey_);
    // The result is discarded; with no current job, OnPost then ignores the posts still queued.
    fetcher_.Take(currentKey_);
    current_.reset();
}
