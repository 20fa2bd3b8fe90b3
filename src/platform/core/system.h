// What the program asks of the operating system besides windows, files and sockets: the
// network adapters and local addresses, IPv4 name resolution, the program's own version
// block, starting other programs (never through a shell), opening a web address in the
// user's browser, and the facts that describe the machine (memory, processors, operating
// system, keyboard locale, display adapter, volume serial numbers).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Hardware types as /sys/class/net/<name>/type reports them (the ARPHRD_* numbers).
constexpr int kHardwareEther = 1;
constexpr int kHardwareIeee802 = 6;
constexpr int kHardwareSlip = 256;
constexpr int kHardwarePpp = 512;
constexpr int kHardwareIeee80211 = 801;

struct NetworkAdapter {
    int index = 0;    // the interface index
    std::string name; // "eth0"
    int hardwareType = 0;
    std::vector<std::uint8_t> address; // hardware address, as many bytes as the adapter has
};

// Every network interface except loopback, in order of interface index so that the order
// is the same from one call to the next. False when the interface list cannot be read.
bool ListNetworkAdapters(std::vector<NetworkAdapter>& adapters);

using Ipv4Address = std::array<std::uint8_t, 4>;

// The IPv4 addresses of this machine's interfaces (loopback left out), in order of interface
// index. False when the interface list cannot be read.
bool ListLocalIpv4Addresses(std::vector<Ipv4Address>& addresses);

// The first IPv4 address of a host name or dotted address; false when it does not resolve.
bool ResolveIpv4(const std::string& host, Ipv4Address& address);

// A string of the program's own version block: "ProductVersion", "FileVersion",
// "ProductName", "CompanyName", "FileDescription", "LegalCopyright". "" for any other name.
std::string GetVersionString(std::string_view name);

// Starts a program with exactly these arguments (argv[0] is looked up in PATH), without a
// shell, so no argument is ever split or interpreted. The call does not wait for the
// program; a background thread reaps it when it ends, so it never stays a zombie. Returns
// the process id, or -1 when the program could not be started.
int SpawnProcess(const std::vector<std::string>& argv);

// The exit code of a spawned program that has ended; 128 + the signal's number when a signal
// ended it. Called on a background thread.
using ProcessExitHandler = std::function<void(int exitCode)>;

// SpawnProcess, and onExit is called once the program has ended (never when it could not be
// started).
int SpawnProcessWithExit(const std::vector<std::string>& argv, ProcessExitHandler onExit);

// The path of a program: a name holding a '/' is taken as the path itself, any other is looked
// for in the ':'-separated folders of searchPath in order (an empty folder is the current one).
// Only a regular file this user may run counts; "" when there is none.
std::string FindProgram(const std::string& name, const std::string& searchPath);

// Hands a web address to the desktop's opener ("xdg-open", or the program named by the
// environment variable QINVAR_URL_OPENER) as its single argument; does not wait for it.
// False when the opener could not be started.
bool OpenUrl(const std::string& url);
// OpenUrl, and onExit is called with the opener's exit code once it has ended: the opener
// reports there whether it found a way to show the page.
bool OpenUrlWithExit(const std::string& url, ProcessExitHandler onExit);

// Physical memory in bytes; false when it cannot be read.
bool GetMemoryStatus(std::uint64_t& total, std::uint64_t& available);

struct Processor {
    std::string vendor;     // "GenuineIntel"
    std::string name;       // "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", leading blanks removed
    std::string identifier; // "x86_64 Family 6 Model 158 Stepping 10"
    int mhz = 0;
};

// One entry per logical processor listed in /proc/cpuinfo; empty when it cannot be read.
std::vector<Processor> ListProcessors();
// The same from the text of a cpuinfo file, with the machine name that starts identifiers.
std::vector<Processor> ParseProcessors(std::string_view cpuinfo, const std::string& machine);

struct OsDescription {
    std::string prettyName;    // "Debian GNU/Linux 12 (bookworm)" from /etc/os-release
    std::string kernelName;    // "Linux"
    std::string kernelRelease; // "6.1.0-18-amd64"
    std::string machine;       // "x86_64"
};

// Empty fields for what cannot be read.
OsDescription GetOsDescription();
// PRETTY_NAME of an os-release text (NAME and VERSION when it has none), unquoted.
std::string ParseOsReleaseName(std::string_view osRelease);

struct LocaleDescription {
    std::string language; // English name: "Chinese"
    std::string country;  // English name: "Taiwan"
};

// The locale that typed text belongs to (LC_ALL, else LC_CTYPE, else LANG); the C and POSIX
// locales and an unset one count as en_US.
LocaleDescription GetKeyboardLocale();
// The same for a locale name such as "zh_TW.UTF-8".
LocaleDescription DescribeLocale(std::string_view localeName);

struct DisplayAdapter {
    std::string driver; // kernel driver of the first graphics card ("i915"), "" when none
    int width = 0;      // preferred mode of the first connected output, 0 when none
    int height = 0;
};

// What the kernel tells about the display hardware (/sys/class/drm), without a connection
// to a display server.
DisplayAdapter GetDisplayAdapter();

// A 32-bit serial of the file system that holds the path; false when it cannot be read.
bool GetVolumeSerial(const std::string& path, std::uint32_t& serial);

} // namespace platform
