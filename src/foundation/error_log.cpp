#include "foundation/error_log.h"

#include "foundation/app_globals.h"
#include "foundation/ini_file.h"

#include <ctime>
#include <mutex>

namespace {

constexpr char kSection[] = "Error";
// No value read from the file can hold a line break, so this default means "no such key".
constexpr char kMissing[] = "\n";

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
    std::lock_guard<std::mutex> guard(lock);
    CIniFile log(g_strProgramDir + "Error.log");
    const std::string stamp = LocalTimeText();
    std::string key = stamp;
    // The file is asked, not a counter: entries of an earlier run in the same second, or of
    // an hour that repeats when the clock goes back, are kept too.
    for (int n = 2; log.GetString(kSection, key, kMissing) != kMissing; ++n) {
        key = stamp + " #" + std::to_string(n);
    }
    log.WriteString(kSection, key, value);
}
