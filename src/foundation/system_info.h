// Network address lists and the machine description texts that the main dialog collects at
// start-up (and sends with the login), and the strings of the program's own version block.
// Texts keep the formats the server and the screens have always seen; their content comes
// from what Linux tells about the machine.
//
// Each description function also has a form that takes what the platform read, so that the
// texts can be checked against fixed machines.
#pragma once

#include "platform/core/system.h"

#include <string>
#include <vector>

// Adapter type numbers of the callers (the main dialog asks for kAdapterTypeEthernet).
constexpr int kAdapterTypeEthernet = 6;
constexpr int kAdapterTypePpp = 23;
constexpr int kAdapterTypeIeee80211 = 71;

// Appends this machine's IPv4 addresses as "%d.%d.%d.%d" and returns how many; 0 when there
// are none or they cannot be read.
int GetLocalIPList(std::vector<std::string>& list);

// The first IPv4 address of a host name or dotted address as "%d.%d.%d.%d"; "" when it does
// not resolve.
std::string ResolveHostIP(const std::string& host);

// Appends the hardware address of every adapter of the given type as twelve upper-case
// hexadecimal digits, in order of interface index, and returns how many; -1 when the adapter
// list cannot be read. Wireless adapters report themselves as Ethernet, as they always have.
int GetAdapterAddressList(std::vector<std::string>& list, int adapterType);
int GetAdapterAddressList(std::vector<std::string>& list, int adapterType,
                          const std::vector<platform::NetworkAdapter>& adapters);

// A string of the version block of the program's own file: the path's file-name part must
// be g_strExeName; any other file has no version block here. "" when absent.
std::string GetFileVersionString(const std::string& path, const std::string& valueName);

// "%s [%s]": English country and language name of the locale of typed text. The code page
// is 950 on every locale: typed text always reaches the program as Big5.
std::string GetKeyboardLayoutText(unsigned& codePage);
std::string GetKeyboardLayoutText(unsigned& codePage, const platform::LocaleDescription& locale);

// Distribution, kernel and machine, as "%s %s %s (Build %s)" (for instance "Debian GNU/Linux
// 12 (bookworm) Linux x86_64 (Build 6.1.0-18-amd64)"); "Unknow" when nothing can be read. The
// version code is always 13, "any other system".
std::string GetOSVersionText(int& versionCode);
std::string GetOSVersionText(int& versionCode, const platform::OsDescription& os);

// "[%s] %s %s - %d MHz" with vendor, name, identifier and clock of the fourth processor (or
// the last one when there are fewer), then " X %d CPUs" with the number of processors, at
// most 4, when there is more than one. The clock is also given out.
std::string GetCPUText(int& mhz);
std::string GetCPUText(int& mhz, const std::vector<platform::Processor>& processors);

// "[%s] %dx%d" with the display driver and the preferred size of the first connected
// monitor, or "%dx%d" when the driver is unknown: the form used when the display settings
// cannot be read, since this library has no connection to a display. The colour depth is 0.
std::string GetDisplayText(int& colorDepth);
std::string GetDisplayText(int& colorDepth, const platform::DisplayAdapter& display);

// "RAM: %ldMB, Memory Available: %ldMB"; both 0 when memory cannot be read.
std::string GetMemoryText();

// The serial number of the file system that holds the path, as "%2X%2X" (high 16 bits, then
// low 16 bits); "00000000" when it cannot be read.
std::string GetVolumeSerialText(const std::string& root);

// The system's product id: Linux has none, so always "".
std::string GetProductIdText();
