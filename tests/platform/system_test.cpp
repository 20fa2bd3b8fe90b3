/*
 * Tests the functions that ask the machine for facts, start programs and parse system text. Where
 * the answer depends on the machine, as with adapters, memory and volumes, only properties such as
 * order and limits are checked; parsers get fixed text and exact answers. The process tests start
 * a generated script that writes its arguments to a file named after its process id. Since the
 * child runs on its own, they wait for that file before reading it.
 */
#include "platform/core/system.h"

#include "support/temp_dir.h"
#include "support/within.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

// A program that records the arguments it was given, NUL-separated, in <folder>/call.<pid>.
std::string WriteRecorder(const TempDir& dir) {
    const std::string path = dir.File("recorder.sh");
    // The shell replaces $$ with its own process id, so a test that knows the pid knows the file
    // name. Arguments go to a .tmp file that is then renamed, so whoever sees the final name finds
    // the whole record. Path() is joined to "call." directly and so has to end in a slash.
    WriteFile(path, "#!/bin/sh\n"
                    "out='" +
                        dir.Path() +
                        "call.'$$\n"
                        "printf '%s\\0' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    // The script is started as a program by its path, which needs the execute bit.
    chmod(path.c_str(), 0755);
    return path;
}

// A NUL ends a part rather than separating two, so empty arguments survive and bytes after the
// last NUL are dropped: "a\0\0b" gives "a" and "".
std::vector<std::string> SplitNul(const std::string& bytes) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\0') continue;
        parts.push_back(bytes.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

// Gives an empty string when the source folder is not in the environment, which the caller reports
// as a missing setting.
std::string ProjectVersion() {
    const char* source = std::getenv("QINVAR_SOURCE_DIR");
    if (!source) return {};
    const std::string cmake = ReadFile(std::string(source) + "/CMakeLists.txt");
    // The search starts at "project(" so that the VERSION of a cmake_minimum_required line above
    // it is not taken. The 8 is the length of "VERSION ": from "project(x VERSION 1.2.3)" the
    // result is "1.2.3".
    const auto at = cmake.find("VERSION ", cmake.find("project("));
    const auto end = cmake.find_first_of(" )", at + 8);
    return cmake.substr(at + 8, end - at - 8);
}

std::string Dotted(const platform::Ipv4Address& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

} // namespace

TEST(NetworkAdapters, LoopbackLeftOutAndOrderedByIndex) {
    std::vector<platform::NetworkAdapter> adapters;
    ASSERT_TRUE(platform::ListNetworkAdapters(adapters));
    // A machine with nothing but loopback gives an empty list, which passes.
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        EXPECT_NE(adapters[i].name, "lo");
        EXPECT_NE(adapters[i].hardwareType, 772) << adapters[i].name; // ARPHRD_LOOPBACK
        if (adapters[i].hardwareType == platform::kHardwareEther) {
            EXPECT_EQ(adapters[i].address.size(), 6u) << adapters[i].name;
        }
        if (i > 0) {
            // Strictly rising indexes also rule out an adapter listed twice.
            EXPECT_LT(adapters[i - 1].index, adapters[i].index);
        }
    }
}

TEST(NetworkAdapters, SameListOnEveryCall) {
    std::vector<platform::NetworkAdapter> first, second;
    ASSERT_TRUE(platform::ListNetworkAdapters(first));
    ASSERT_TRUE(platform::ListNetworkAdapters(second));
    // Equal sizes are required first, because the loop indexes both lists by the length of one.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_EQ(first[i].address, second[i].address);
    }
}

TEST(NetworkAdapters, LocalAddressesLeaveLoopbackOut) {
    std::vector<platform::Ipv4Address> addresses;
    ASSERT_TRUE(platform::ListLocalIpv4Addresses(addresses));
    for (const auto& address : addresses)
        EXPECT_NE(Dotted(address), "127.0.0.1");
}

TEST(ResolveIpv4, Table) {
    struct Case {
        const char* host;
        bool resolves;
        const char* address;
    } cases[] = {
        {"127.0.0.1", true, "127.0.0.1"},    {"10.1.2.3", true, "10.1.2.3"},
        {"localhost", true, "127.0.0.1"},    {"", false, ""},
        {"no-such-host.invalid", false, ""},
    };
    // Numeric rows need no lookup, and .invalid is a top-level domain reserved never to exist, so
    // that row should fail with or without a network.
    for (const Case& c : cases) {
        platform::Ipv4Address address{};
        ASSERT_EQ(platform::ResolveIpv4(c.host, address), c.resolves) << c.host;
        if (c.resolves) {
            EXPECT_EQ(Dotted(address), c.address) << c.host;
        }
    }
}

TEST(VersionBlock, VersionsComeFromTheProject) {
    // The expected number is read from the build file, so a new version needs no change here.
    const std::string version = ProjectVersion();
    ASSERT_FALSE(version.empty()) << "QINVAR_SOURCE_DIR not set";
    EXPECT_EQ(platform::GetVersionString("ProductVersion"), version);
    EXPECT_EQ(platform::GetVersionString("FileVersion"), version);
    for (const char* name : {"ProductName", "CompanyName", "FileDescription", "LegalCopyright"}) {
        EXPECT_FALSE(platform::GetVersionString(name).empty()) << name;
    }
    // A name without an entry gives an empty string, and names are case-sensitive:
    // "productversion" does not find "ProductVersion".
    EXPECT_EQ(platform::GetVersionString("Comments"), "");
    EXPECT_EQ(platform::GetVersionString("productversion"), "");
}

TEST(SpawnProcess, ArgumentsArriveUnchangedWithoutAShell) {
    TempDir dir;
    const std::string recorder = WriteRecorder(dir);
    // A shell would alter these by splitting, unquoting, expanding or dropping them. The two with
    // touch would also leave a file named pwned behind if a shell ran them.
    const std::vector<std::string> arguments = {"two words",
                                                "\"double\" 'single'",
                                                "a;touch " + dir.File("pwned"),
                                                "$(touch " + dir.File("pwned") + ")",
                                                "*",
                                                "",
                                                "back\\slash\ttab"};
    std::vector<std::string> argv = {recorder};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    const int pid = platform::SpawnProcess(argv);
    ASSERT_GT(pid, 0);
    // The script's $$ matches this pid only if the script itself is the child, with no other
    // process in between.
    const std::string record = dir.File("call." + std::to_string(pid));
    ASSERT_TRUE(WaitFor([&] { return FileExists(record); }));
    EXPECT_EQ(SplitNul(ReadFile(record)), arguments);
    EXPECT_FALSE(FileExists(dir.File("pwned")));
}

TEST(SpawnProcess, MissingProgramIsReported) {
    // A program that cannot be found, an empty list and an empty name all give -1, so a caller
    // never gets a pid for something that did not start.
    EXPECT_EQ(platform::SpawnProcess({"qinvar-no-such-program"}), -1);
    EXPECT_EQ(platform::SpawnProcess({}), -1);
    EXPECT_EQ(platform::SpawnProcess({""}), -1);
}

TEST(SpawnProcess, EndedChildIsReaped) {
    const int pid = platform::SpawnProcess({"true"});
    ASSERT_GT(pid, 0);
    // A zombie keeps its /proc entry until it is reaped.
    const std::string entry = "/proc/" + std::to_string(pid);
    // The test never waits for the child itself, so the entry can only vanish if the platform side
    // reaps it.
    EXPECT_TRUE(WaitFor([&] { return access(entry.c_str(), F_OK) != 0; }));
}

TEST(OpenUrl, OpenerFromTheEnvironmentGetsTheAddressAlone) {
    TempDir dir;
    setenv("QINVAR_URL_OPENER", WriteRecorder(dir).c_str(), 1);
    EXPECT_TRUE(platform::OpenUrl("http://example.com/a b?x=1&y=2"));
    // An opener could take a leading dash for an option, so such an address is refused, as is an
    // empty one.
    EXPECT_FALSE(platform::OpenUrl("--help"));
    EXPECT_FALSE(platform::OpenUrl(""));
    // The variable belongs to the whole process and would otherwise carry over into later tests.
    unsetenv("QINVAR_URL_OPENER");

    std::vector<std::string> calls;
    // OpenUrl returns no pid, so the record is found by its prefix, skipping .tmp files that are
    // still being written. The list is cleared on each try because the lambda may run many times.
    ASSERT_TRUE(WaitFor([&] {
        calls.clear();
        DIR* folder = opendir(dir.Path().c_str());
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.rfind("call.", 0) == 0 && name.find(".tmp") == std::string::npos)
                calls.push_back(name);
        }
        closedir(folder);
        return !calls.empty();
    }));
    // A single record also shows that neither refused address reached the opener.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(SplitNul(ReadFile(dir.File(calls[0]))),
              std::vector<std::string>{"http://example.com/a b?x=1&y=2"});
}

TEST(MachineFacts, MemoryVolumeAndProcessors) {
    std::uint64_t total = 0, available = 0;
    ASSERT_TRUE(platform::GetMemoryStatus(total, available));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);

    std::uint32_t serial = 0;
    // The serial differs between machines, so only success is checked.
    EXPECT_TRUE(platform::GetVolumeSerial("/", serial));
    EXPECT_FALSE(platform::GetVolumeSerial("/no/such/folder", serial));

    EXPECT_FALSE(platform::ListProcessors().empty());
    EXPECT_FALSE(platform::GetOsDescription().kernelName.empty());
}

TEST(ParseProcessors, X86AndArmListings) {
    // The first model name has extra blanks after the colon, which must be trimmed, and the two
    // clock speeds differ to show that each block keeps its own values.
    const std::string x86 = "processor\t: 0\n"
                            "vendor_id\t: GenuineIntel\n"
                            "cpu family\t: 6\n"
                            "model\t\t: 158\n"
                            "model name\t:   Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
                            "stepping\t: 10\n"
                            "cpu MHz\t\t: 3191.998\n"
                            "\n"
                            "processor\t: 1\n"
                            "vendor_id\t: GenuineIntel\n"
                            "cpu family\t: 6\n"
                            "model\t\t: 158\n"
                            "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
                            "stepping\t: 10\n"
                            "cpu MHz\t\t: 800.000\n";
    const auto cpus = platform::ParseProcessors(x86, "x86_64");
    ASSERT_EQ(cpus.size(), 2u);
    EXPECT_EQ(cpus[0].vendor, "GenuineIntel");
    EXPECT_EQ(cpus[0].name, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    EXPECT_EQ(cpus[0].identifier, "x86_64 Family 6 Model 158 Stepping 10");
    // 3191.998 is rounded to 3192; cutting off the fraction would give 3191.
    EXPECT_EQ(cpus[0].mhz, 3192);
    EXPECT_EQ(cpus[1].mhz, 800);

    // The Hardware line stands in a block of its own without a processor number and must not count
    // as a second processor.
    const std::string arm = "processor\t: 0\n"
                            "BogoMIPS\t: 48.00\n"
                            "CPU implementer\t: 0x41\n"
                            "CPU part\t: 0xd08\n"
                            "\n"
                            "Hardware\t: BCM2835\n";
    const auto arms = platform::ParseProcessors(arm, "aarch64");
    ASSERT_EQ(arms.size(), 1u);
    // The implementer code serves as vendor. With no family, model or stepping the identifier is
    // the machine name alone, and BogoMIPS is not taken for a clock speed, which stays 0.
    EXPECT_EQ(arms[0].vendor, "0x41");
    EXPECT_EQ(arms[0].name, "");
    EXPECT_EQ(arms[0].identifier, "aarch64");
    EXPECT_EQ(arms[0].mhz, 0);

    EXPECT_TRUE(platform::ParseProcessors("", "x86_64").empty());
}

TEST(ParseOsReleaseName, Table) {
    // PRETTY_NAME wins even when NAME comes first. Without it NAME and VERSION are joined by a
    // space, or NAME stands alone. Surrounding quotes of either kind go, an escaped quote loses
    // its backslash, and a line starting with # is ignored although it contains the key.
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Arch Linux'\n", "Arch Linux"},
        {"PRETTY_NAME=Plain\n", "Plain"},
        {"NAME=\"Fedora\"\nVERSION=\"39 (Thirty Nine)\"\n", "Fedora 39 (Thirty Nine)"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        {"# PRETTY_NAME=commented\nNAME=Only\n", "Only"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ParseOsReleaseName(c.text), c.name) << c.text;
}

TEST(DescribeLocale, Table) {
    // The encoding after the dot and the modifier after the @ do not affect the result. C, POSIX
    // and an empty locale count as American English, and unknown codes come back as they are, so
    // "xx_YY" gives "xx" and "YY".
    struct Case {
        const char* locale;
        const char* language;
        const char* country;
    } cases[] = {
        {"zh_TW.UTF-8", "Chinese", "Taiwan"},
        {"zh_TW.Big5", "Chinese", "Taiwan"},
        {"zh_CN.GB2312", "Chinese", "China"},
        {"en_GB", "English", "United Kingdom"},
        {"ja_JP.UTF-8@cjk", "Japanese", "Japan"},
        {"C.UTF-8", "English", "United States"},
        {"POSIX", "English", "United States"},
        {"", "English", "United States"},
        {"xx_YY", "xx", "YY"},
    };
    for (const Case& c : cases) {
        const auto d = platform::DescribeLocale(c.locale);
        EXPECT_EQ(d.language, c.language) << c.locale;
        EXPECT_EQ(d.country, c.country) << c.locale;
    }
}
