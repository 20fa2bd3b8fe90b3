/*
 * Serves exact-length reads by position from either a descriptor or a memory block. Opening one
 * kind closes whatever was open before, so fd_ and memory_ are not both set, and size_ bounds each
 * read. The last error survives Close.
 */
#include "foundation/zip_source.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

ZipSource::~ZipSource() {
    Close();
}

bool ZipSource::OpenDescriptor(int fd) {
    Close();
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0) position = 0;
    fd_ = fd;
    start_ = static_cast<std::uint64_t>(position);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    // A descriptor standing at or past the end of its file gives an empty source.
    size_ = fileSize > start_ ? fileSize - start_ : 0;
    return true;
}

void ZipSource::OpenMemory(const void* bytes, std::size_t length) {
    Close();
    memory_ = static_cast<const unsigned char*>(bytes);
    size_ = memory_ ? length : 0;
}

void ZipSource::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    memory_ = nullptr;
    start_ = size_ = 0;
}

const unsigned char* ZipSource::View(std::uint64_t position, std::size_t length) const {
    // Comparing with size_ - position, after position is known to fit, avoids the overflow that
    // position + length could have.
    if (!memory_ || position > size_ || length > size_ - position) return nullptr;
    return memory_ + position;
}

bool ZipSource::ReadAt(std::uint64_t position, void* buffer, std::size_t length) {
    if (position > size_ || length > size_ - position) return false;
    if (memory_) {
        std::memcpy(buffer, memory_ + position, length);
        return true;
    }
    if (fd_ < 0) return false;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        // pread leaves the file offset alone, which a duplicated descriptor shares with the
        // caller's.
        ssize_t n =
            ::pread(fd_, out + done, length - done, static_cast<off_t>(start_ + position + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file became shorter than size_; that fails without an error code.
        if (n <= 0) {
            if (n < 0) lastError_ = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
