#include "platform/audio/cd_door.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

int SetCdTrayOpen(bool open) {
    // Non-blocking, so an empty drive can be opened at all.
    const int fd = ::open("/dev/cdrom", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = ::ioctl(fd, open ? CDROMEJECT : CDROMCLOSETRAY, 0) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

} // namespace platform
