#include "platform/core/whole_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A block of `size` bytes that are not cleared, holding the first `keep` bytes of `from`.
std::unique_ptr<std::uint8_t[]> Grown(std::unique_ptr<std::uint8_t[]> from, std::size_t keep,
                                      std::size_t size) {
    std::unique_ptr<std::uint8_t[]> to(new std::uint8_t[size]);
    if (keep) std::memcpy(to.get(), from.get(), keep);
    return to;
}

} // namespace

WholeFile::WholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // One byte more than the size told lets the read that fills the block see the end; a file
    // that tells no size (a pipe, /proc) or grows meanwhile doubles the block as it comes.
    constexpr std::size_t kChunk = 65536;
    struct stat st;
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    std::size_t capacity = sized ? static_cast<std::size_t>(st.st_size) + 1 : kChunk;
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[capacity]);
    std::size_t filled = 0;
    for (;;) {
        if (filled == capacity) {
            bytes = Grown(std::move(bytes), filled, capacity * 2);
            capacity *= 2;
        }
        const ssize_t n = ::read(fd, bytes.get() + filled, capacity - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int savedErrno = errno;
            ::close(fd);
            errno = savedErrno;
            return;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes_ = std::move(bytes);
    size_ = filled;
    read_ = true;
}

} // namespace platform
