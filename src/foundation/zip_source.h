// The reader's input: an open file (a duplicate of the caller's descriptor, or a file opened
// by name) or a block of memory, read at positions counted from where the source starts.
//
// A file source starts at the descriptor's position when the archive was opened, so an
// archive may begin inside a larger file. Reads never run past the source's size: a read that
// would is refused like a failed one, so no length taken from an archive can reach beyond it.
#pragma once

#include <cstddef>
#include <cstdint>

class ZipSource {
public:
    ZipSource() = default;
    ~ZipSource();
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

    // Takes ownership of the descriptor; false (the descriptor closed) when it is no regular
    // file, since the reader must seek.
    bool OpenDescriptor(int fd);
    // The block stays the caller's and must outlive the source.
    void OpenMemory(const void* bytes, std::size_t length);
    void Close();

    std::uint64_t Size() const { return size_; }

    // Reads exactly length bytes at the position; false when it cannot.
    bool ReadAt(std::uint64_t position, void* buffer, std::size_t length);

    // The bytes at the position in place, when the source is a block of memory and holds them
    // all; null otherwise (then ReadAt is the way).
    const unsigned char* View(std::uint64_t position, std::size_t length) const;

    // The system error code of the last read that failed with one (0 when none).
    int LastError() const { return lastError_; }

private:
    int fd_ = -1;
    std::uint64_t start_ = 0;
    std::uint64_t size_ = 0;
    const unsigned char* memory_ = nullptr;
    int lastError_ = 0;
};
