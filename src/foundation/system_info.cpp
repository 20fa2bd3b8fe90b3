/*
 * Turns what the platform layer reports about network, processor, system, display and memory into
 * fixed-format texts. Most functions follow one path: ask the platform, then pass the fields
 * through the printf-style Format helper. Where a function has two forms, the short one only
 * fetches the data and hands it to the other, which does the selecting and formatting. No state is
 * kept between calls; the executable name in g_strExeName is the one global read.
 */
#include "foundation/system_info.h"

#include "foundation/app_globals.h"
#include "platform/core/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats in two passes: the first only measures, the second writes into a string of that size. A
// formatting error or an empty result gives "".
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up the argument list it is given, so it gets a copy and the original
    // stays fresh for the writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? std::size_t(length) : 0, '\0');
    // The extra byte is for the terminating zero, which lands on the string's own terminator.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

std::string FormatIpv4(const platform::Ipv4Address& a) {
    return Format("%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
}

// The hardware type that stands for one of the callers' adapter types; 0 for none.
int HardwareTypeOf(int adapterType) {
    switch (adapterType) {
    case kAdapterTypeEthernet:
        return platform::kHardwareEther;
    case kAdapterTypePpp:
        return platform::kHardwarePpp;
    case kAdapterTypeIeee80211:
        return platform::kHardwareIeee80211;
    default:
        return 0;
    }
}

// The text after the last '/' or single-byte '\\'.
std::string FileNamePart(const std::string& path) {
    // The Big5 search skips a 0x5C that is the trail byte of a character, which would otherwise
    // cut a name in half.
    const auto slash = platform::Big5FindLast(path, '/');
    const auto backslash = platform::Big5FindLast(path, '\\');
    // The later separator wins: in "C:\dir/a.exe" the backslash at 2 gives 3 and the slash at 6
    // gives 7, so "a.exe" is left. Without a separator the whole path is the name.
    std::size_t cut = 0;
    if (slash != std::string::npos) cut = slash + 1;
    if (backslash != std::string::npos) cut = std::max(cut, backslash + 1);
    return path.substr(cut);
}

} // namespace

int GetLocalIPList(std::vector<std::string>& list) {
    std::vector<platform::Ipv4Address> addresses;
    if (!platform::ListLocalIpv4Addresses(addresses)) return 0;
    for (const auto& address : addresses)
        list.push_back(FormatIpv4(address));
    // Counts only the addresses added by this call, not what the list already held.
    return int(addresses.size());
}

std::string ResolveHostIP(const std::string& host) {
    platform::Ipv4Address address;
    if (!platform::ResolveIpv4(host, address)) return {};
    return FormatIpv4(address);
}

int GetAdapterAddressList(std::vector<std::string>& list, int adapterType) {
    std::vector<platform::NetworkAdapter> adapters;
    if (!platform::ListNetworkAdapters(adapters)) return -1;
    return GetAdapterAddressList(list, adapterType, adapters);
}

int GetAdapterAddressList(std::vector<std::string>& list, int adapterType,
                          const std::vector<platform::NetworkAdapter>& adapters) {
    const int hardwareType = HardwareTypeOf(adapterType);
    int count = 0;
    for (const platform::NetworkAdapter& adapter : adapters) {
        // An adapter type with no counterpart maps to 0 and matches nothing, not even an adapter
        // that reports hardware type 0.
        if (hardwareType == 0 || adapter.hardwareType != hardwareType) continue;
        // Always six bytes: a shorter address is padded with zeros, a longer one cut.
        std::uint8_t b[6] = {};
        std::copy_n(adapter.address.begin(), std::min<std::size_t>(6, adapter.address.size()), b);
        // Two digits a byte and no separators: 00 1A 2B 3C 4D 5E gives "001A2B3C4D5E", and a
        // four-byte address ends in "0000".
        list.push_back(Format("%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]));
        ++count;
    }
    return count;
}

std::string GetFileVersionString(const std::string& path, const std::string& valueName) {
    // The empty check matters because a path ending in a separator has an empty file-name part,
    // which would equal an unset g_strExeName.
    if (g_strExeName.empty() || FileNamePart(path) != g_strExeName) return {};
    return platform::GetVersionString(valueName);
}

std::string GetKeyboardLayoutText(unsigned& codePage) {
    return GetKeyboardLayoutText(codePage, platform::GetKeyboardLocale());
}

std::string GetKeyboardLayoutText(unsigned& codePage, const platform::LocaleDescription& locale) {
    codePage = 950;
    return Format("%s [%s]", locale.country.c_str(), locale.language.c_str());
}

std::string GetOSVersionText(int& versionCode) {
    return GetOSVersionText(versionCode, platform::GetOsDescription());
}

std::string GetOSVersionText(int& versionCode, const platform::OsDescription& os) {
    // Set before the early return, so the caller gets a code with "Unknow" too.
    versionCode = 13;
    if (os.prettyName.empty() && os.kernelName.empty()) return "Unknow";
    // Without a distribution name the kernel name takes its place and so appears twice, as in
    // "Linux Linux x86_64 (Build ...)".
    const std::string& product = os.prettyName.empty() ? os.kernelName : os.prettyName;
    return Format("%s %s %s (Build %s)", product.c_str(), os.kernelName.c_str(), os.machine.c_str(),
                  os.kernelRelease.c_str());
}

std::string GetCPUText(int& mhz) {
    return GetCPUText(mhz, platform::ListProcessors());
}

std::string GetCPUText(int& mhz, const std::vector<platform::Processor>& processors) {
    // At most four processors are looked at, and the last of them describes the machine.
    const int count = int(std::min<std::size_t>(4, processors.size()));
    // Stands in when the list is empty; it is a named object so that the reference below stays
    // valid to the end of the function.
    const platform::Processor none;
    // With eight processors the count is 4, so the entry at index 3 is described and the text ends
    // in " X 4 CPUs".
    const platform::Processor& p = count > 0 ? processors[std::size_t(count) - 1] : none;
    mhz = p.mhz;
    std::string text = Format("[%s] %s %s - %d MHz", p.vendor.c_str(), p.name.c_str(),
                              p.identifier.c_str(), p.mhz);
    if (count > 1) text += Format(" X %d CPUs", count);
    return text;
}

std::string GetDisplayText(int& colorDepth) {
    return GetDisplayText(colorDepth, platform::GetDisplayAdapter());
}

std::string GetDisplayText(int& colorDepth, const platform::DisplayAdapter& display) {
    colorDepth = 0;
    if (display.driver.empty()) return Format("%dx%d", display.width, display.height);
    return Format("[%s] %dx%d", display.driver.c_str(), display.width, display.height);
}

std::string GetMemoryText() {
    // The zeros are what is printed when the status cannot be read.
    std::uint64_t total = 0, available = 0;
    platform::GetMemoryStatus(total, available);
    // Shifting by 20 divides the byte counts by 1048576 and drops the remainder: 8589934592 bytes
    // print as 8192MB.
    return Format("RAM: %ldMB, Memory Available: %ldMB", long(total >> 20), long(available >> 20));
}

std::string GetVolumeSerialText(const std::string& root) {
    std::uint32_t serial = 0;
    if (!platform::GetVolumeSerial(root, serial)) return "00000000";
    // The width of 2 is a minimum filled with spaces, so the length varies: 0x000A1234 splits into
    // 0xA and 0x1234 and gives " A1234".
    return Format("%2X%2X", unsigned(serial >> 16), unsigned(serial & 0xFFFF));
}

std::string GetProductIdText() {
    return {};
}
