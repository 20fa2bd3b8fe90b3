#include "foundation/error_log.h"

#include "foundation/app_globals.h"
#include "foundation/ini_file.h"
#include "platform/core/profile.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace {

constexpr char kSection[] = "Error";
// No value read from the file can hold a line break, so this default means "no such key".
constexpr char kMissing[] = "\n";

// An entry is appended to the file (see AppendProfileString), so it costs the same at any size
// of the log. An honest run writes a handful of entries a second; a flood (a server sending
// thousands of malformed packets a second) is cut: a second's entries past this many are
// dropped, and a log grown past kMaxLogBytes is moved aside to "Error.old.log" (replacing the
// one moved aside before) so that the newest entries are always kept.
constexpr int kMaxEntriesPerSecond = 100;
constexpr off_t kMaxLogBytes = 1024 * 1024;
// A log the program cannot append to (a new one, or one whose last section is not the log's)
// is rewritten and flushed to disk for each entry, which on a slow disk takes tens of
// milliseconds: then the count alone would let a flood hold the program up for whole seconds,
// so a second's entries also stop once their writing has taken this long.
constexpr std::chrono::milliseconds kWriteTimePerSecond{250};

// Where the last entry went: the next number to try for an entry of the same second, so a
// burst does not search the file again from " #2" for every entry.
struct LastEntry {
    std::string path;
    std::string stamp;
    int next = 1; // 1: the bare time stamp, n: " #n"
    int count = 0;
    std::chrono::steady_clock::duration writing{};
};

void MoveAsideWhenFull(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || info.st_size <= kMaxLogBytes) return;
    const std::string old = g_strProgramDir + "Error.old.log";
    std::rename(path.c_str(), old.c_str());
}

} // namespace

std::string LocalTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void WriteErrorLog(const std::string& message) {
    std::string value = message;
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    // One writer at a time, so that the search for a free key and the write that takes it
    // are not split by another thread's entry.
    static std::mutex lock;
    static LastEntry last;
    std::lock_guard<std::mutex> guard(lock);
    const std::string path = g_strProgramDir + "Error.log";
    const std::string stamp = LocalTimeText();
    const bool sameSecond = last.path == path && last.stamp == stamp;
    if (sameSecond && (last.count >= kMaxEntriesPerSecond || last.writing >= kWriteTimePerSecond))
        return;
    const auto started = std::chrono::steady_clock::now();
    if (!sameSecond) {
        MoveAsideWhenFull(path);
        last = LastEntry{path, stamp};
    }
    CIniFile log(path);
    // The file is asked, not only the counter: entries of an earlier run in the same second,
    // or of an hour that repeats when the clock goes back, are kept too.
    auto keyOf = [&stamp](int n) { return n == 1 ? stamp : stamp + " #" + std::to_string(n); };
    int n = sameSecond ? last.next : 1;
    std::string key = keyOf(n);
    while (log.GetString(kSection, key, kMissing) != kMissing)
        key = keyOf(++n);
    last.next = n + 1;
    ++last.count;
    platform::AppendProfileString(path, kSection, key, value);
    last.writing += std::chrono::steady_clock::now() - started;
}
