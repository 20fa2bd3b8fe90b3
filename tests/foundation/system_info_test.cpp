/*
 * Checks the functions that describe the machine as text: network addresses, file version,
 * processor, system, display, keyboard, memory and volume serial. Most are tested in two ways.
 * Given made-up input, the result is compared with an exact text; called without it, they ask the
 * real machine, and only the shape can be checked, with the Is... helpers. Several functions
 * return the text and set a number through a reference, so the tests start that number at a value
 * the function must overwrite.
 */
#include "foundation/system_info.h"

#include "foundation/app_globals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// An empty text passes, so callers check for missing digits or a length themselves.
bool AllOf(const std::string& text, const char* allowed) {
    return text.find_first_not_of(allowed) == std::string::npos;
}

bool IsAdapterText(const std::string& text) {
    // Six address bytes, two upper-case hex digits each, without separators.
    return text.size() == 12 && AllOf(text, "0123456789ABCDEF");
}

bool IsDotted(const std::string& text) {
    unsigned a, b, c, d;
    int end = 0;
    // %n stores how far the scan came and is not counted in the result, hence 4. Comparing it with
    // the length rejects trailing text, and AllOf rejects the blanks and signs that %u would
    // accept.
    return std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%n", &a, &b, &c, &d, &end) == 4 &&
           std::size_t(end) == text.size() && AllOf(text, "0123456789.");
}

// "[vendor] name identifier - N MHz", then " X n CPUs" for n of 2 to 4.
bool IsCpuText(const std::string& text) {
    // Searched from the end, because the processor's name may itself contain " - ".
    const auto dash = text.rfind(" - ");
    if (text.empty() || text[0] != '[' || dash == std::string::npos) return false;
    const auto mhz = text.find(" MHz", dash);
    // The number starts three characters after the dash position, so finding " MHz" right there
    // means that there are no digits.
    if (mhz == std::string::npos || mhz == dash + 3) return false;
    if (!AllOf(text.substr(dash + 3, mhz - dash - 3), "0123456789")) return false;
    const std::string suffix = text.substr(mhz + 4);
    return suffix.empty() || suffix == " X 2 CPUs" || suffix == " X 3 CPUs" ||
           suffix == " X 4 CPUs";
}

// "[driver] WxH" or "WxH".
bool IsDisplayText(const std::string& text) {
    std::string size = text;
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find("] ");
        if (close == std::string::npos) return false;
        // For "[i915] 1920x1080" the bracket is at 5, so the size starts at 7. Without a driver
        // name the whole text is the size.
        size = text.substr(close + 2);
    }
    const auto x = size.find('x');
    return x != std::string::npos && x > 0 && x + 1 < size.size() &&
           AllOf(size.substr(0, x), "0123456789") && AllOf(size.substr(x + 1), "0123456789");
}

bool IsMemoryText(const std::string& text) {
    long total = 0, available = 0;
    int end = 0;
    // If the final "MB" is missing, %n is never reached and end stays 0, so the length comparison
    // fails although both numbers were read.
    return std::sscanf(text.c_str(), "RAM: %ldMB, Memory Available: %ldMB%n", &total, &available,
                       &end) == 2 &&
           std::size_t(end) == text.size() && total > 0;
}

platform::NetworkAdapter Adapter(int index, int type, std::vector<std::uint8_t> address) {
    platform::NetworkAdapter adapter;
    adapter.index = index;
    adapter.name = "if" + std::to_string(index);
    adapter.hardwareType = type;
    adapter.address = std::move(address);
    return adapter;
}

// Vendor and identifier are fixed; only the name and the speed tell which processor a text was
// built from.
platform::Processor Cpu(const std::string& name, int mhz) {
    return {"GenuineIntel", name, "x86_64 Family 6 Model 158 Stepping 10", mhz};
}

} // namespace

TEST(GetAdapterAddressList, PicksAdaptersOfTheTypeInOrder) {
    const std::vector<platform::NetworkAdapter> adapters = {
        Adapter(2, platform::kHardwareEther, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}),
        Adapter(3, platform::kHardwarePpp, {}),
        Adapter(4, platform::kHardwareEther, {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01}),
        Adapter(5, platform::kHardwareEther, {0x0a, 0x0b}),
    };
    // Results are appended: the earlier entry stays, and the returned count covers only the new
    // ones. Short addresses are filled with zeros to six bytes, so {0x0a, 0x0b} gives
    // "0A0B00000000" and a PPP link without an address gives twelve zeros.
    std::vector<std::string> list = {"kept"};
    EXPECT_EQ(GetAdapterAddressList(list, kAdapterTypeEthernet, adapters), 3);
    EXPECT_EQ(list,
              (std::vector<std::string>{"kept", "001A2B3C4D5E", "DEADBEEF0001", "0A0B00000000"}));

    std::vector<std::string> ppp;
    EXPECT_EQ(GetAdapterAddressList(ppp, kAdapterTypePpp, adapters), 1);
    EXPECT_EQ(ppp, std::vector<std::string>{"000000000000"});
}

TEST(GetAdapterAddressList, NoAdapterOfTheTypeGivesZero) {
    struct Case {
        const char* what;
        std::vector<platform::NetworkAdapter> adapters;
        // Type 99 is tried with an Ethernet adapter present, so an unknown type must select
        // nothing rather than fall back to some default.
        int type;
    } cases[] = {
        {"no adapters at all", {}, kAdapterTypeEthernet},
        {"only a PPP link", {Adapter(2, platform::kHardwarePpp, {})}, kAdapterTypeEthernet},
        {"an unknown type", {Adapter(2, platform::kHardwareEther, {1, 2, 3, 4, 5, 6})}, 99},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list = {"kept"};
        EXPECT_EQ(GetAdapterAddressList(list, c.type, c.adapters), 0) << c.what;
        EXPECT_EQ(list, std::vector<std::string>{"kept"}) << c.what;
    }
}

TEST(GetAdapterAddressList, ThisMachineIsListedAlikeEveryTime) {
    std::vector<std::string> first, second;
    const int count = GetAdapterAddressList(first, kAdapterTypeEthernet);
    // Must come before the cast below, where a negative count would turn into a huge unsigned
    // number. Zero is fine for a machine without such an adapter.
    ASSERT_GE(count, 0);
    EXPECT_EQ(std::size_t(count), first.size());
    for (const std::string& text : first)
        EXPECT_TRUE(IsAdapterText(text)) << text;
    EXPECT_EQ(GetAdapterAddressList(second, kAdapterTypeEthernet), count);
    EXPECT_EQ(first, second);
}

TEST(NetworkTexts, LocalListAndResolution) {
    std::vector<std::string> list = {"kept"};
    const int count = GetLocalIPList(list);
    ASSERT_EQ(list.size(), std::size_t(count) + 1);
    // Starts at 1 because entry 0 is the text that was there before the call.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_TRUE(IsDotted(list[i])) << list[i];

    EXPECT_EQ(ResolveHostIP("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(ResolveHostIP("localhost"), "127.0.0.1");
    EXPECT_EQ(ResolveHostIP(""), "");
    // The top-level domain "invalid" is reserved and never resolves, so the failure does not
    // depend on the network.
    EXPECT_EQ(ResolveHostIP("no-such-host.invalid"), "");
}

TEST(GetFileVersionString, OnlyTheProgramsOwnFileHasABlock) {
    const std::string saved = g_strExeName;
    g_strExeName = "Qinvar16";
    const std::string version = platform::GetVersionString("ProductVersion");
    ASSERT_FALSE(version.empty());
    // The file is recognised by its last path part alone, after either separator, and that part
    // must equal the program name in full: "Qinvar16.bak" gets nothing.
    EXPECT_EQ(GetFileVersionString("Qinvar16", "ProductVersion"), version);
    EXPECT_EQ(GetFileVersionString("/opt/qinvar/Qinvar16", "ProductVersion"), version);
    EXPECT_EQ(GetFileVersionString("C:\\Game\\Qinvar16", "FileDescription"),
              platform::GetVersionString("FileDescription"));
    EXPECT_EQ(GetFileVersionString("Qinvar16", "NoSuchValue"), "");
    EXPECT_EQ(GetFileVersionString("/usr/bin/ls", "ProductVersion"), "");
    EXPECT_EQ(GetFileVersionString("Qinvar16.bak", "ProductVersion"), "");
    // With an empty program name the empty file name would be equal to it, yet the answer must
    // stay empty.
    g_strExeName.clear();
    EXPECT_EQ(GetFileVersionString("", "ProductVersion"), "");
    g_strExeName = saved;
}

TEST(GetCPUText, FormatAndTheFourProcessorCap) {
    struct Case {
        int processors;
        const char* suffix;
    } cases[] = {{1, ""}, {2, " X 2 CPUs"}, {4, " X 4 CPUs"}, {16, " X 4 CPUs"}};
    for (const Case& c : cases) {
        std::vector<platform::Processor> cpus;
        for (int i = 0; i < c.processors; ++i)
            cpus.push_back(Cpu("CPU " + std::to_string(i), 1000 + i));
        // The last processor looked at (at most the fourth) describes the machine.
        const int last = std::min(c.processors, 4) - 1;
        int mhz = -1;
        EXPECT_EQ(GetCPUText(mhz, cpus), "[GenuineIntel] CPU " + std::to_string(last) +
                                             " x86_64 Family 6 Model 158 Stepping 10 - " +
                                             std::to_string(1000 + last) + " MHz" + c.suffix);
        EXPECT_EQ(mhz, 1000 + last);
    }
    int mhz = -1;
    // Vendor, name and identifier are empty but the brackets and blanks around them remain, which
    // gives the three spaces.
    EXPECT_EQ(GetCPUText(mhz, {}), "[]   - 0 MHz");
    EXPECT_EQ(mhz, 0);
}

TEST(GetOSVersionText, TextAndCode) {
    int code = 0;
    // The input lists the release before the machine type; the text puts the machine first and the
    // release last, in the brackets.
    EXPECT_EQ(GetOSVersionText(
                  code, {"Debian GNU/Linux 12 (bookworm)", "Linux", "6.1.0-18-amd64", "x86_64"}),
              "Debian GNU/Linux 12 (bookworm) Linux x86_64 (Build 6.1.0-18-amd64)");
    // The code is the same for every input, even an empty one. It is set back to 0 before each
    // call to show that it is written each time.
    EXPECT_EQ(code, 13);
    code = 0;
    EXPECT_EQ(GetOSVersionText(code, {"", "Linux", "6.1.0", "aarch64"}),
              "Linux Linux aarch64 (Build 6.1.0)");
    EXPECT_EQ(code, 13);
    code = 0;
    EXPECT_EQ(GetOSVersionText(code, {}), "Unknow");
    EXPECT_EQ(code, 13);
}

TEST(GetDisplayText, FormsWithoutDisplaySettings) {
    int depth = -1;
    EXPECT_EQ(GetDisplayText(depth, {"i915", 1920, 1080}), "[i915] 1920x1080");
    // The depth is always reported as 0; starting from -1 shows that the function sets it.
    EXPECT_EQ(depth, 0);
    depth = -1;
    EXPECT_EQ(GetDisplayText(depth, {"", 1280, 1024}), "1280x1024");
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(GetDisplayText(depth, {}), "0x0");
}

TEST(GetKeyboardLayoutText, CountryLanguageAndBig5CodePage) {
    unsigned codePage = 0;
    // The input has the language first, the text the country first.
    EXPECT_EQ(GetKeyboardLayoutText(codePage, {"Chinese", "Taiwan"}), "Taiwan [Chinese]");
    EXPECT_EQ(codePage, 950u);
    codePage = 0;
    EXPECT_EQ(GetKeyboardLayoutText(codePage, platform::DescribeLocale("zh_CN.UTF-8")),
              "China [Chinese]");
    // The code page stays 950 even for a mainland locale that names UTF-8: it does not follow the
    // locale.
    EXPECT_EQ(codePage, 950u);
}

TEST(MachineTexts, ThisMachineFitsTheFormats) {
    int code = 0, mhz = -1, depth = -1;
    unsigned codePage = 0;
    EXPECT_NE(GetOSVersionText(code), "");
    EXPECT_EQ(code, 13);
    const std::string cpu = GetCPUText(mhz);
    EXPECT_TRUE(IsCpuText(cpu)) << cpu;
    EXPECT_GE(mhz, 0);
    const std::string display = GetDisplayText(depth);
    EXPECT_TRUE(IsDisplayText(display)) << display;
    EXPECT_EQ(depth, 0);
    // The message calls the function again, so on failure the printed amount of available memory
    // can differ from the one tested.
    EXPECT_TRUE(IsMemoryText(GetMemoryText())) << GetMemoryText();
    const std::string keyboard = GetKeyboardLayoutText(codePage);
    EXPECT_NE(keyboard.find(" ["), std::string::npos) << keyboard;
    EXPECT_EQ(keyboard.back(), ']') << keyboard;
    EXPECT_EQ(codePage, 950u);
    EXPECT_EQ(GetProductIdText(), "");
}

TEST(GetVolumeSerialText, FormatAndFailure) {
    const std::string serial = GetVolumeSerialText("/");
    // The length may vary from 4 to 8 and blanks are accepted, but a failed query gives exactly
    // eight zeros, not an empty text.
    EXPECT_GE(serial.size(), 4u);
    EXPECT_LE(serial.size(), 8u);
    EXPECT_TRUE(AllOf(serial, " 0123456789ABCDEF")) << serial;
    EXPECT_EQ(GetVolumeSerialText("/no/such/folder"), "00000000");
}
