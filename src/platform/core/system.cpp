/*
 * Answers questions about the machine and starts other programs, using libc calls, files under
 * /proc, /sys and /etc, and Qt for locale names. The queries keep no state between calls: they
 * read the system afresh, and the parsing of processor and release text is split from the file
 * reading so that it works on plain strings. Process starts do share state: each spawned child
 * gets a detached thread that waits for it, and a child whose thread could not start goes on a
 * locked list that the next spawn clears. Opening a URL is a spawn of an opener program on top of
 * that.
 */
#include "platform/core/system.h"

#include "platform/core/files.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef QINVAR_VERSION
#error "QINVAR_VERSION must hold the project version (set in src/platform/CMakeLists.txt)"
#endif

namespace platform {
namespace {

// Text made only of blanks gives an empty string. The result is a copy, so it may outlive the text
// viewed.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// "02:fc:00:00:00:01" -> its bytes; stops at the first malformed group.
std::vector<std::uint8_t> ParseHardwareAddress(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    // Each round needs two characters: "02:fc:0" gives 0x02 and 0xfc, then stops because only one
    // character is left.
    while (i + 2 <= text.size()) {
        const std::string group(text.substr(i, 2));
        char* end = nullptr;
        const unsigned long value = std::strtoul(group.c_str(), &end, 16);
        // strtoul must have used both characters; for "0g" it stops after the first, and the bytes
        // collected so far are returned.
        if (end != group.c_str() + 2) break;
        bytes.push_back(static_cast<std::uint8_t>(value));
        i += 2;
        if (i >= text.size() || text[i] != ':') break;
        ++i;
    }
    return bytes;
}

// Frees the getifaddrs list on every way out of a function, early returns included.
struct IfAddrsList {
    ifaddrs* head = nullptr;
    ~IfAddrsList() {
        if (head) freeifaddrs(head);
    }
};

// The copy supplies the terminating zero that atoi needs. Parsing stops at the first other
// character, so "1\n" gives 1, and text without a number gives 0.
int ParseInt(std::string_view text) {
    return std::atoi(std::string(text).c_str());
}

std::mutex g_unreapedLock;
std::vector<pid_t> g_unreaped; // children whose reaper thread could not be started

void ReapLeftovers() {
    std::lock_guard<std::mutex> guard(g_unreapedLock);
    // waitpid returns 0 while the child still runs, and only then does the entry stay. A reaped
    // child and a pid that can no longer be waited for both leave the list.
    g_unreaped.erase(std::remove_if(g_unreaped.begin(), g_unreaped.end(),
                                    [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                     g_unreaped.end());
}

// A death by signal follows the shell convention: signal 9 gives 128 + 9 = 137.
int ExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

// The handler runs on the waiting thread, not on the caller's, so whatever it touches must allow
// for that.
void ReapInBackground(pid_t pid, ProcessExitHandler onExit) {
    try {
        std::thread([pid, onExit] {
            int status = 0;
            pid_t ended = -1;
            // A signal may interrupt the wait without the child having ended, so EINTR waits
            // again.
            while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
            }
            if (ended == pid && onExit) onExit(ExitCode(status));
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread nothing waits for this child: the pid is kept for ReapLeftovers, and
        // onExit is not called.
        std::lock_guard<std::mutex> guard(g_unreapedLock);
        g_unreaped.push_back(pid);
    }
}

} // namespace

bool ListNetworkAdapters(std::vector<NetworkAdapter>& adapters) {
    adapters.clear();
    IfAddrsList list;
    if (getifaddrs(&list.head) != 0) return false;
    // Every interface has exactly one link-layer (AF_PACKET) entry.
    for (const ifaddrs* it = list.head; it; it = it->ifa_next) {
        // getifaddrs may list an entry without an address, so the pointer is tested before the
        // family.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET) continue;
        if (it->ifa_flags & IFF_LOOPBACK) continue;
        NetworkAdapter adapter;
        adapter.name = it->ifa_name;
        adapter.index = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr)->sll_ifindex;
        const std::string folder = "/sys/class/net/" + adapter.name + "/";
        std::string text;
        // An interface whose type cannot be read is left out; one whose address cannot be read
        // stays in the list with no address bytes.
        if (!ReadWholeFile(folder + "type", text)) continue;
        adapter.hardwareType = ParseInt(text);
        if (ReadWholeFile(folder + "address", text))
            adapter.address = ParseHardwareAddress(Trim(text));
        adapters.push_back(std::move(adapter));
    }
    // Ordering by index makes the result independent of the order in which getifaddrs lists the
    // interfaces.
    std::stable_sort(
        adapters.begin(), adapters.end(),
        [](const NetworkAdapter& a, const NetworkAdapter& b) { return a.index < b.index; });
    return true;
}

bool ListLocalIpv4Addresses(std::vector<Ipv4Address>& addresses) {
    addresses.clear();
    IfAddrsList list;
    if (getifaddrs(&list.head) != 0) return false;
    // The interface index is kept beside each address only as the sort key. An interface with
    // several addresses has several entries, and the stable sort keeps their relative order.
    std::vector<std::pair<unsigned, Ipv4Address>> found;
    for (const ifaddrs* it = list.head; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        if (it->ifa_flags & IFF_LOOPBACK) continue;
        const in_addr& in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
        Ipv4Address address;
        std::copy_n(reinterpret_cast<const std::uint8_t*>(&in.s_addr), 4, address.begin());
        found.emplace_back(if_nametoindex(it->ifa_name), address);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : found)
        addresses.push_back(entry.second);
    return true;
}

// Blocks while the name is looked up and takes the first result; on failure the address is left as
// it was.
bool ResolveIpv4(const std::string& host, Ipv4Address& address) {
    if (host.empty()) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result) return false;
    const in_addr& in = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&in.s_addr), 4, address.begin());
    freeaddrinfo(result);
    return true;
}

// The name must match exactly, case included; an unknown one gives an empty string.
std::string GetVersionString(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kBlock[] = {
        {"ProductVersion", QINVAR_VERSION}, {"FileVersion", QINVAR_VERSION},
        {"ProductName", "Qinvar16"},        {"CompanyName", "Holmark"},
        {"FileDescription", "Qinvar16"},    {"LegalCopyright", "Copyright (C) Holmark"},
    };
    for (const auto& [key, value] : kBlock) {
        if (key == name) return std::string(value);
    }
    return {};
}

int SpawnProcess(const std::vector<std::string>& argv) {
    return SpawnProcessWithExit(argv, {});
}

int SpawnProcessWithExit(const std::vector<std::string>& argv, ProcessExitHandler onExit) {
    // Done before the arguments are checked, so even a refused call collects children that have
    // ended.
    ReapLeftovers();
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the spawn call; the array must end
    // with a null pointer.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The child starts with a clean signal state and in a process group of its own, so a
    // terminal's Ctrl+C aimed at the program does not take the browser down with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // The mask was already stored as an empty set, so the same variable can now serve as the set
    // of signals to reset. An ignored SIGPIPE would otherwise stay ignored in the new program.
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Group 0 means a new group numbered like the child. This and the two signal settings take
    // effect only through the flags below.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    // The p variant looks a bare name up in PATH. The error is the return value, not errno.
    const int error = posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return -1;
    // From here the child may be reaped at any moment, after which the system can give its pid to
    // another process.
    ReapInBackground(pid, std::move(onExit));
    return pid;
}

std::string FindProgram(const std::string& name, const std::string& searchPath) {
    const auto runnable = [](const std::string& path) {
        struct stat info {};
        // Directories can carry the execute bit too, so the path must also be a regular file.
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               ::access(path.c_str(), X_OK) == 0;
    };
    if (name.empty()) return {};
    // A name with a slash is a path already and is not searched for.
    if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
    for (std::size_t start = 0;;) {
        // The last folder has no colon after it, so npos is cut to the size. "/usr/bin::/opt"
        // gives "/usr/bin", then an empty folder, which means the current one, then "/opt".
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string folder = searchPath.substr(start, end - start);
        const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (runnable(path)) return path;
        if (end == searchPath.size()) return {};
        start = end + 1;
    }
}

bool OpenUrl(const std::string& url) {
    return OpenUrlWithExit(url, {});
}

bool OpenUrlWithExit(const std::string& url, ProcessExitHandler onExit) {
    // An address that starts with '-' would be read by the opener as an option.
    if (url.empty() || url[0] == '-') return false;
    // An unset or empty variable selects xdg-open. Success means that the opener was started, not
    // that it could show the address.
    const char* opener = std::getenv("QINVAR_URL_OPENER");
    return SpawnProcessWithExit({opener && *opener ? opener : "xdg-open", url}, std::move(onExit)) >
           0;
}

bool GetMemoryStatus(std::uint64_t& total, std::uint64_t& available) {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return false;
    // The counts are in units of mem_unit bytes; widening them first keeps the product from
    // overflowing where long has 32 bits.
    total = std::uint64_t(info.totalram) * info.mem_unit;
    available = std::uint64_t(info.freeram) * info.mem_unit;
    // MemAvailable also counts the caches the kernel would give up, as the free figure of
    // other systems does.
    std::string meminfo;
    if (!ReadWholeFile("/proc/meminfo", meminfo)) return true;
    const auto at = meminfo.find("MemAvailable:");
    // 13 is the length of "MemAvailable:", and the figure is in kB: 2048 becomes 2097152 bytes.
    // Without the line the free figure set above stands.
    if (at != std::string::npos)
        available = std::strtoull(meminfo.c_str() + at + 13, nullptr, 10) * 1024;
    return true;
}

std::vector<Processor> ParseProcessors(std::string_view cpuinfo, const std::string& machine) {
    struct Fields {
        std::string vendor, name, family, model, stepping, mhz;
    };
    std::vector<Fields> entries;
    std::size_t pos = 0;
    while (pos < cpuinfo.size()) {
        auto end = cpuinfo.find('\n', pos);
        if (end == std::string_view::npos) end = cpuinfo.size();
        const std::string_view line = cpuinfo.substr(pos, end - pos);
        pos = end + 1;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        // This line opens a new entry, and the lines after it fill the latest one. Keys are
        // case-sensitive: "Processor" with a capital is a name field, handled below.
        if (key == "processor") {
            entries.emplace_back();
            continue;
        }
        if (entries.empty()) continue;
        Fields& f = entries.back();
        // The second key is only a fallback: it fills an empty vendor, while vendor_id overwrites
        // whatever is there. The name works the same way.
        if (key == "vendor_id" || (key == "CPU implementer" && f.vendor.empty()))
            f.vendor = value;
        else if (key == "model name" || (key == "Processor" && f.name.empty()))
            f.name = value;
        else if (key == "cpu family")
            f.family = value;
        else if (key == "model")
            f.model = value;
        else if (key == "stepping")
            f.stepping = value;
        else if (key == "cpu MHz")
            f.mhz = value;
    }
    std::vector<Processor> processors;
    for (const Fields& f : entries) {
        Processor p;
        p.vendor = f.vendor;
        p.name = f.name;
        p.identifier = machine;
        // Machine "x86_64" with family 6, model 158 and stepping 10 gives "x86_64 Family 6 Model
        // 158 Stepping 10"; without a family the identifier is the machine alone.
        if (!f.family.empty()) {
            if (!p.identifier.empty()) p.identifier += ' ';
            p.identifier += "Family " + f.family + " Model " + f.model + " Stepping " + f.stepping;
        }
        // "2399.998" rounds to 2400; 0 stands for a speed that was not listed.
        p.mhz = f.mhz.empty() ? 0 : int(std::lround(std::atof(f.mhz.c_str())));
        processors.push_back(std::move(p));
    }
    return processors;
}

std::vector<Processor> ListProcessors() {
    std::string cpuinfo;
    if (!ReadWholeFile("/proc/cpuinfo", cpuinfo)) return {};
    return ParseProcessors(cpuinfo, GetOsDescription().machine);
}

std::string ParseOsReleaseName(std::string_view osRelease) {
    std::string prettyName, name, version;
    std::size_t pos = 0;
    while (pos < osRelease.size()) {
        auto end = osRelease.find('\n', pos);
        if (end == std::string_view::npos) end = osRelease.size();
        const std::string line = Trim(osRelease.substr(pos, end - pos));
        pos = end + 1;
        const auto equals = line.find('=');
        // The search for '=' comes first, so line[0] is read only when the line is not empty.
        if (equals == std::string::npos || line[0] == '#') continue;
        const std::string key = line.substr(0, equals);
        std::string raw = line.substr(equals + 1);
        std::string value;
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (raw.size() >= 2 && (raw[0] == '"' || raw[0] == '\'') && raw.back() == raw[0]) {
            for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
                // Inside double quotes a backslash is dropped and the next character kept, so
                // "a\"b" reads as a"b. Single quotes keep backslashes as they are, and the bound
                // keeps the closing quote out of the value.
                if (raw[0] == '"' && raw[i] == '\\' && i + 2 < raw.size()) ++i;
                value += raw[i];
            }
        } else {
            value = raw;
        }
        if (key == "PRETTY_NAME")
            prettyName = value;
        else if (key == "NAME")
            name = value;
        else if (key == "VERSION")
            version = value;
    }
    if (!prettyName.empty()) return prettyName;
    // A version without a name is of no use, so the result is then empty; a name without a version
    // is returned alone.
    if (name.empty() || version.empty()) return name;
    return name + " " + version;
}

OsDescription GetOsDescription() {
    OsDescription description;
    std::string osRelease;
    // The second file is read only when the first cannot be. Each source fills its own fields, and
    // those of a failed one stay empty.
    if (ReadWholeFile("/etc/os-release", osRelease) ||
        ReadWholeFile("/usr/lib/os-release", osRelease)) {
        description.prettyName = ParseOsReleaseName(osRelease);
    }
    struct utsname names {};
    if (uname(&names) == 0) {
        description.kernelName = names.sysname;
        description.kernelRelease = names.release;
        description.machine = names.machine;
    }
    return description;
}

LocaleDescription DescribeLocale(std::string_view localeName) {
    // The encoding and modifier are cut off: "de_DE.UTF-8@euro" becomes "de_DE", and "C.UTF-8"
    // becomes "C", which the next line turns into US English.
    std::string base(localeName.substr(0, localeName.find_first_of(".@")));
    if (base.empty() || base == "C" || base == "POSIX") base = "en_US";
    const QLocale locale(QString::fromStdString(base));
    if (locale.language() == QLocale::C) {
        // Not a locale Qt knows: give its own codes rather than a wrong name.
        const auto underscore = base.find('_');
        // "xx_YY" gives "xx" and "YY"; without an underscore the second part is empty.
        return {base.substr(0, underscore),
                underscore == std::string::npos ? std::string() : base.substr(underscore + 1)};
    }
    return {QLocale::languageToString(locale.language()).toStdString(),
            QLocale::territoryToString(locale.territory()).toStdString()};
}

LocaleDescription GetKeyboardLocale() {
    // This is the POSIX order of precedence, in which an empty variable counts as unset. The
    // answer comes from the environment; no keyboard is asked.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return DescribeLocale(value);
    }
    return DescribeLocale("");
}

DisplayAdapter GetDisplayAdapter() {
    namespace fs = std::filesystem;
    DisplayAdapter adapter;
    std::error_code error;
    std::vector<std::string> names;
    // The error code replaces exceptions: if the folder is missing, the loop does not run and the
    // adapter keeps its defaults.
    for (fs::directory_iterator it("/sys/class/drm", error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    // Directory order is arbitrary; sorting makes the choice of the first driver and the first
    // connected monitor repeatable. The two are chosen separately and may belong to different
    // cards.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string folder = "/sys/class/drm/" + name + "/";
        // A name like "card0" is the card itself, and its driver link ends in the driver's name.
        // Every other entry takes the connector path, where one without a status file is skipped.
        if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos) {
            if (!adapter.driver.empty()) continue;
            const fs::path driver = fs::read_symlink(folder + "device/driver", error);
            if (!error) adapter.driver = driver.filename().string();
            continue;
        }
        // A connector ("card0-HDMI-A-1"): its first mode is the monitor's preferred one.
        std::string status, modes;
        if (adapter.width != 0 || !ReadWholeFile(folder + "status", status)) continue;
        if (Trim(status) != "connected" || !ReadWholeFile(folder + "modes", modes)) continue;
        const auto x = modes.find('x');
        if (x == std::string::npos) continue;
        // For "1920x1080\n1280x720" the width is 1920, and the height parse stops at the line end
        // with 1080. A width other than 0 makes later connectors be skipped.
        adapter.width = ParseInt(std::string_view(modes).substr(0, x));
        adapter.height = ParseInt(std::string_view(modes).substr(x + 1));
    }
    return adapter;
}

bool GetVolumeSerial(const std::string& path, std::uint32_t& serial) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return false;
    // Only the low 32 bits are kept: 0x1122334455667788 gives 0x55667788. Different volumes can
    // therefore share a serial.
    serial = static_cast<std::uint32_t>(info.f_fsid);
    return true;
}

} // namespace platform
