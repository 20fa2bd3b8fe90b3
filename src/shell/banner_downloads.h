// The main dialog's download list: banner pictures (and music files) fetched one after the
// other on the web fetch thread and written into the program's Temp folder. Only the end of
// the current fetch (done, cancelled, failed: -1, -2, -3 with the current job's key) moves the
// list on; progress posts never do, and a fetch that grows past the byte cap is cancelled.
// Each job's data is taken and the job removed once it has ended, whatever the outcome. A
// banner that does not arrive removes the file an earlier set left under its number.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

struct BannerDownload {
    static constexpr std::uint8_t kBanner = 0;
    static constexpr std::uint8_t kMusic = 1;
    std::uint32_t number = 0; // 1-based banner number
    std::uint8_t kind = kBanner;
    std::string url;
};

// No banner or music file is larger; a fetch that passes this is cancelled and nothing is
// written, so a server that never ends a body cannot fill the memory.
constexpr std::uint32_t kMaxDownloadBytes = 4 * 1024 * 1024;
// Data of this many bytes or fewer is no picture and is not written.
constexpr std::uint32_t kMinDownloadBytes = 5;

// Results of the web fetch's end posts.
constexpr std::intptr_t kFetchDone = -1;
constexpr std::intptr_t kFetchCancelled = -2;
constexpr std::intptr_t kFetchFailed = -3;
constexpr std::intptr_t kFetchRate = -4;

// "<programDir>Temp/Banner<n>.gif".
std::string BannerFilePath(const std::string& programDir, std::uint32_t number);
// Where a finished download goes: the banner file, or for music the address's last part in
// Temp; "" when there is no usable name.
std::string DownloadFilePath(const std::string& programDir, const BannerDownload& download);

// What the list asks of the web fetch.
class DownloadFetcher {
public:
    virtual ~DownloadFetcher() = default;
    virtual bool Start(std::uint32_t key, const std::string& url) = 0;
    // The job's data; the job is removed.
    virtual std::string Take(std::uint32_t key) = 0;
    virtual void Cancel(std::uint32_t key) = 0;
};

class CBannerDownloads {
public:
    // Called with a music file written to Temp.
    using MusicHandler = std::function<void(const std::string& path)>;

    CBannerDownloads(DownloadFetcher& fetcher, std::string programDir);

    void SetMusicHandler(MusicHandler handler) { music_ = std::move(handler); }

    void Append(BannerDownload download);
    // Starts the head of the list unless a fetch is under way; a head that cannot be started
    // is dropped and the next one tried. True while a fetch is under way afterwards.
    bool StartNext();
    bool IsBusy() const { return current_.has_value(); }
    std::size_t PendingCount() const { return list_.size(); }
    std::uint32_t CurrentKey() const { return currentKey_; }

    // A post of the web fetch (wParam, lParam as posted). True when it ended the current
    // fetch and nothing more is under way (the list is done: time to show the banners).
    bool OnPost(std::intptr_t result, std::intptr_t key);

    // Cancels the current fetch and forgets the list.
    void Clear();

private:
    void Finish(std::intptr_t result);

    DownloadFetcher& fetcher_;
    std::string programDir_;
    MusicHandler music_;
    std::deque<BannerDownload> list_;
    std::optional<BannerDownload> current_;
    std::uint32_t currentKey_ = 0;
    std::uint32_t nextKey_ = 1;
    bool capped_ = false;
};
