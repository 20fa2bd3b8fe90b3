/*
 * Formats log lines and writes them to one stdio file between a start and an end banner. The file
 * pointer doubles as the open state: Open sets it, Close clears it, and WriteLine drops text while
 * it is null. The printf-style writers build their whole text first, then join the plain-text ones
 * in WriteLine, which alone advances the counter.
 */
#include "foundation/debug_output.h"

#include "foundation/app_globals.h"

#include <cstdarg>
#include <ctime>

namespace {

constexpr char kRule[] = "----------------------------------------------------\r\n"; // 52 '-'

std::string LocalTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

std::string FormatArguments(const char* format, va_list args) {
    // The measuring pass uses up its argument list, so it runs on a copy and leaves args for the
    // second pass. A length of 5 gives a 5-character string, and the 6th byte written is the
    // terminator the string already holds.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(std::size_t(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

} // namespace

CDebugOutput::~CDebugOutput() {
    Close();
}

bool CDebugOutput::Open(const std::string& path) {
    Close();
    const std::string name =
        path.empty() ? g_strProgramDir + LocalTime("%Y%m%d-%H%M%S") + ".log" : path;
    file_ = std::fopen(name.c_str(), "w+b");
    if (!file_) return false;
    counter_ = 1;
    std::fprintf(file_, "Start Times >> %s\r\n", LocalTime("%Y-%m-%d %H:%M:%S").c_str());
    std::fputs(kRule, file_);
    return true;
}

void CDebugOutput::Close() {
    if (!file_) return;
    std::fputs(kRule, file_);
    std::fprintf(file_, "End Times >> %s\r\n", LocalTime("%Y-%m-%d %H:%M:%S").c_str());
    std::fclose(file_);
    file_ = nullptr;
    counter_ = 0;
}

void CDebugOutput::Write(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatArguments(format, args);
    va_end(args);
    WriteLine(true, text);
}

void CDebugOutput::WriteText(const std::string& text) {
    WriteLine(true, text);
}

void CDebugOutput::WriteMore(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatArguments(format, args);
    va_end(args);
    WriteLine(false, text);
}

void CDebugOutput::WriteMoreText(const std::string& text) {
    WriteLine(false, text);
}

void CDebugOutput::WriteLine(bool numbered, const std::string& text) {
    if (!file_) return;
    if (numbered)
        std::fprintf(file_, "%06d : ", counter_);
    else
        std::fputs("       : ", file_);
    ++counter_;
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputs("\r\n", file_);
}
