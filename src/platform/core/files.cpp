/*
 * Replaces, extends and reads files through POSIX calls, and works out the temporary, program and
 * configuration paths. A replacement goes from a temporary file to its final name only after its
 * bytes have reached the disk, and the writers carry errno past their cleanup calls. The temporary
 * folder is the one shared state: it is found under a lock and cached.
 */
#include "platform/core/files.h"

#include "platform/core/whole_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Keeps the slash: "/a/b" gives "/a/", "/b" gives "/", and a bare "b" gives "./", so a name can be
// appended directly.
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the folder (one level) private to this user, or checks that an existing one is.
bool EnsurePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    // lstat does not follow a symbolic link, so a link under this name fails the directory test
    // below.
    if (::lstat(folder.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    // An existing folder with mode 0755 leaves 0055 here, so it is narrowed to 0700.
    if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    mode_t mode = 0644;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;

    std::string temp = FolderOf(path) + ".tmp-XXXXXX";
    // mkstemp fills in the X's in place, so temp then holds the real name for the rename or
    // unlink.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp creates the file with mode 0600, hence the fchmod; the fsync must come before the
    // rename, or a crash could leave the new name on incomplete data.
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = savedErrno;
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so failing to open the folder does not count as failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
    // Without O_CREAT a missing file fails here.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) return false;
    errno = savedErrno;
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const WholeFile file(path);
    if (!file.IsRead()) {
        bytes.clear();
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(file.Data()), file.Size());
    return true;
}

std::string GetTempPath() {
    static std::mutex lock;
    static std::string cached;
    std::lock_guard<std::mutex> guard(lock);
    if (!cached.empty()) return cached;

    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        std::string folder = std::string(runtime) + "/qinvar16";
        if (EnsurePrivateFolder(folder)) return cached = folder + "/";
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
    std::string folder = base + "/qinvar16-" + std::to_string(::getuid());
    if (EnsurePrivateFolder(folder)) return cached = folder + "/";
    // A failure is not cached, so the next call tries again.
    return {};
}

std::string GetProgramFilePath() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink adds no terminating zero; the length comes from n.
    return std::string(path, static_cast<std::size_t>(n));
}

std::string GetConfigHome() {
    auto withSlash = [](std::string folder) {
        if (folder.back() != '/') folder += '/';
        return folder;
    };
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return withSlash(config);
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return withSlash(std::string(home) + "/.config");
    return "./";
}

} // namespace platform
