// CDebugOutput: a numbered text log with start and end banners. Each line starts with its
// number ("%06d : "), continuation lines with blanks instead; lines end with "\r\n".
#pragma once

#include <cstdio>
#include <string>

class CDebugOutput {
public:
    CDebugOutput() = default;
    // Closes the log as Close does, so no line is lost when the owner forgets to.
    virtual ~CDebugOutput();
    CDebugOutput(const CDebugOutput&) = delete;
    CDebugOutput& operator=(const CDebugOutput&) = delete;

    // Closes an open log first, then creates or empties the file and writes the start
    // banner. An empty path names the log after the local time in the program folder
    // ("%Y%m%d-%H%M%S.log"). False when the file cannot be created.
    bool Open(const std::string& path);
    // Writes the end banner and closes the file; nothing when no log is open.
    void Close();

    // A numbered line. The formatted text may have any length.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteText(const std::string& text);
    // A continuation line ("       : "); it still uses up a number.
    void WriteMore(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteMoreText(const std::string& text);

private:
    void WriteLine(bool numbered, const std::string& text);

    std::FILE* file_ = nullptr;
    int counter_ = 0;
};
