/*
 * Checks a registry of keys and typed values that lives in memory and is saved to a text file
 * under the configuration folder. The fixture points XDG_CONFIG_HOME at a temporary folder and
 * reloads, so each test begins with an empty hive. A test then changes the hive, usually calls
 * Restart to drop what is in memory, and queries again, which shows what really reached the file.
 * Other tests put a damaged, unreadable or size-limited file in the way and check that loading
 * goes on and that a failed save changes nothing.
 */
#include "platform/core/registry.h"

#include "support/killed_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace std::string_literals;
using testsupport::FileExists;
using testsupport::KillWriterAtRandomMoments;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

constexpr RegistryHive kUser = RegistryHive::CurrentUser;

RegistryValue Text(const std::string& text) {
    return {RegistryType::String, text};
}
// Builds the four bytes of a number with the lowest first: Number(7) is 07 00 00 00. The zero
// bytes count, since the data of a Dword must be four bytes long.
RegistryValue Number(std::uint32_t n) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(n >> (8 * i));
    return {RegistryType::Dword, bytes};
}

// Every test gets its own configuration folder and starts as a fresh run of the program.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string home = dir_.Path();
        home.pop_back(); // the variable names the folder without a trailing '/'
        // The variable is process-wide, so it is set before the reload: whatever is loaded from
        // here on comes from this test's folder.
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        RegistryReload();
    }
    // The hive in memory outlives the fixture object, so it is dropped here before the next test.
    void TearDown() override { RegistryReload(); }

    // The path of the folder already ends in '/', so the rest is joined on directly.
    std::string File() const { return dir_.Path() + "qinvar16/registry.txt"; }

    // A new run: what is in memory is gone, only the file is left.
    static void Restart() { RegistryReload(); }

    // Uses EXPECT because ASSERT can only stand in a function that returns void. After a failure
    // the test goes on with the value as the call left it.
    static RegistryValue Query(const std::string& path, const std::string& name) {
        RegistryValue value;
        EXPECT_EQ(RegistryQueryValue(kUser, path, name, value), kRegistryOk) << path << "|" << name;
        return value;
    }

    // The framework builds a new fixture object for each test, and with it a new folder.
    TempDir dir_;
};

// The type counts as well: a Dword 1 and a Binary with the same four bytes differ. Templates such
// as EXPECT_EQ would not find this operator in the unnamed namespace, which is why the tests write
// EXPECT_TRUE with ==.
bool operator==(const RegistryValue& a, const RegistryValue& b) {
    return a.type == b.type && a.data == b.data;
}

} // namespace

TEST_F(RegistryTest, TypedValuesSurviveARestart) {
    const std::string key = "Software\\Holmark\\TAVO2";
    // Only the deepest key is named; its parents are made along with it.
    ASSERT_EQ(RegistryCreateKey(kUser, key + "\\System"), kRegistryOk);
    ASSERT_EQ(RegistrySetValue(kUser, key, "LastExecute", Text("2024-05-01 09:30:00")),
              kRegistryOk);
    ASSERT_EQ(RegistrySetValue(kUser, key + "\\System", "MidiEnable", Number(1)), kRegistryOk);
    // The s suffix keeps the length of the literal. As a plain C string it would end at the zero
    // byte in the middle.
    ASSERT_EQ(RegistrySetValue(kUser, key, "Shape", {RegistryType::Binary, "\x01\x00\xFF"s}),
              kRegistryOk);
    EXPECT_EQ(RegistryFilePath(), File());

    Restart();
    EXPECT_EQ(RegistryOpenKey(kUser, "Software\\Holmark"), kRegistryOk); // made on the way
    EXPECT_TRUE(Query(key, "LastExecute") == Text("2024-05-01 09:30:00"));
    EXPECT_TRUE(Query(key + "\\System", "MidiEnable") == Number(1));
    EXPECT_TRUE(Query(key, "Shape") == (RegistryValue{RegistryType::Binary, "\x01\x00\xFF"s}));
    // The first line of the file is skipped and not checked. The parents that hold no values have
    // no header of their own: the longer path is enough to make them again on loading.
    EXPECT_EQ(ReadFile(File()).substr(ReadFile(File()).find('\n') + 1),
              "[Software\\Holmark\\TAVO2]\n"
              "\"LastExecute\"=sz:\"2024-05-01 09:30:00\"\n"
              "\"Shape\"=hex:0100ff\n"
              "[Software\\Holmark\\TAVO2\\System]\n"
              "\"MidiEnable\"=dword:00000001\n");
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    ASSERT_EQ(RegistryCreateKey(kUser, "Software\\Holmark"), kRegistryOk);
    // The first two parts name the key that is there already, so only User is new, and it keeps
    // the spelling given here.
    ASSERT_EQ(RegistryCreateKey(kUser, "SOFTWARE\\HOLMARK\\User"), kRegistryOk);
    ASSERT_EQ(RegistrySetValue(kUser, "software\\holmark\\user", "Count", Number(3)), kRegistryOk);
    // The same value under another spelling: 4 replaces 3, and the name stays "Count".
    ASSERT_EQ(RegistrySetValue(kUser, "Software\\Holmark\\USER", "COUNT", Number(4)), kRegistryOk);
    // A Big5 name whose trail byte is a letter is not folded: A4 41 and A4 61 differ.
    ASSERT_EQ(RegistrySetValue(kUser, "Software", "\xA4\x41", Text("upper")), kRegistryOk);
    ASSERT_EQ(RegistrySetValue(kUser, "Software", "\xA4\x61", Text("lower")), kRegistryOk);

    Restart();
    EXPECT_TRUE(Query("software\\HOLMARK\\user", "count") == Number(4));
    EXPECT_TRUE(Query("Software", "\xA4\x41") == Text("upper"));
    EXPECT_TRUE(Query("Software", "\xA4\x61") == Text("lower"));
    const std::string file = ReadFile(File());
    EXPECT_NE(file.find("[Software\\Holmark\\User]\n\"Count\"=dword:00000004\n"), std::string::npos)
        << file;
}

TEST_F(RegistryTest, PathsSplitOnlyAtSingleByteBackslashes) {
    // 功 is A5 5C: its trail byte is a backslash but it is one name.
    const std::string gong = "\xA5\x5C";
    ASSERT_EQ(RegistryCreateKey(kUser, "A\\" + gong), kRegistryOk);
    ASSERT_EQ(RegistrySetValue(kUser, "A\\" + gong, "v", Text(gong)), kRegistryOk);
    // If the path had been split at the trail byte, a key named by the lead byte alone would now
    // exist under A.
    EXPECT_EQ(RegistryOpenKey(kUser, "A\\\xA5"), kRegistryNotFound);
    EXPECT_EQ(RegistryOpenKey(kUser, "A\\" + gong + "\\"), kRegistryOk); // trailing separator
    Restart();
    EXPECT_TRUE(Query("a\\" + gong, "V") == Text(gong));
    // Both bytes of the name are escaped in the file, so when it is loaded the backslash in it
    // cannot be taken for a separator.
    EXPECT_NE(ReadFile(File()).find("[A\\%a5%5c]\n\"v\"=sz:\"%a5%5c\"\n"), std::string::npos);

    // An empty path means the root of the hive. One separator at the end is accepted; one at the
    // start, two in a row or two at the end leave an empty name and are refused.
    struct {
        const char* path;
        long result;
    } const cases[] = {
        {"", kRegistryOk},         {"A", kRegistryOk},           {"A\\", kRegistryOk},
        {"\\A", kRegistryBadPath}, {"A\\\\B", kRegistryBadPath}, {"A\\\\", kRegistryBadPath},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegistryOpenKey(kUser, c.path), c.result) << c.path;
    EXPECT_EQ(RegistryCreateKey(kUser, std::string(256, 'n')), kRegistryInvalidName);
    // The length of 8 takes in the zero byte and what follows it; without it the name would be
    // just "nul", which is valid.
    EXPECT_EQ(RegistryCreateKey(kUser, std::string("nul\0name", 8)), kRegistryInvalidName);
}

TEST_F(RegistryTest, KeysAndValuesAreDeletedAsOnWindowsNT) {
    ASSERT_EQ(RegistryCreateKey(kUser, "P\\Child"), kRegistryOk);
    ASSERT_EQ(RegistrySetValue(kUser, "P", "x", Number(1)), kRegistryOk);
    EXPECT_EQ(RegistryDeleteKey(kUser, "P"), kRegistryAccessDenied); // has a sub-key
    EXPECT_EQ(RegistryDeleteKey(kUser, ""), kRegistryAccessDenied);  // the root
    // With the child gone, P has no sub-key left and can itself be deleted further down.
    EXPECT_EQ(RegistryDeleteKey(kUser, "P\\child"), kRegistryOk);
    EXPECT_EQ(RegistryDeleteKey(kUser, "P\\child"), kRegistryNotFound);
    EXPECT_EQ(RegistryDeleteValue(kUser, "P", "X"), kRegistryOk);
    EXPECT_EQ(RegistryDeleteValue(kUser, "P", "x"), kRegistryNotFound);
    Restart();
    // An empty key without sub-keys is kept in the file too.
    EXPECT_EQ(RegistryOpenKey(kUser, "P"), kRegistryOk);
    EXPECT_EQ(RegistryDeleteKey(kUser, "p"), kRegistryOk);
    Restart();
    EXPECT_EQ(RegistryOpenKey(kUser, "P"), kRegistryNotFound);

    RegistryValue value;
    // Opening a path without a key gives kRegistryNotFound, but reading or setting a value there
    // gives kRegistryKeyDeleted. Setting a value does not create the key, so it has to be made
    // first.
    EXPECT_EQ(RegistryQueryValue(kUser, "P", "x", value), kRegistryKeyDeleted);
    EXPECT_EQ(RegistrySetValue(kUser, "P", "x", Number(1)), kRegistryKeyDeleted);
    // A Dword needs exactly four bytes and this one has three, so it is refused although the root
    // exists.
    EXPECT_EQ(RegistrySetValue(kUser, "", "bad", {RegistryType::Dword, "abc"}),
              kRegistryInvalidData);
}

TEST_F(RegistryTest, LocalMachineIsAnEmptyReadOnlyHive) {
    const RegistryHive machine = RegistryHive::LocalMachine;
    RegistryValue value;
    EXPECT_EQ(RegistryOpenKey(machine, ""), kRegistryOk);
    EXPECT_EQ(RegistryOpenKey(machine, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"),
              kRegistryNotFound);
    EXPECT_EQ(RegistryQueryValue(machine, "", "x", value), kRegistryNotFound);
    // Writing is refused with an error of its own, unlike the missing keys above, and neither
    // reading nor a refused write may create the file.
    EXPECT_EQ(RegistryCreateKey(machine, "SOFTWARE"), kRegistryAccessDenied);
    EXPECT_EQ(RegistrySetValue(machine, "", "x", Number(1)), kRegistryAccessDenied);
    EXPECT_FALSE(FileExists(File()));
}

TEST_F(RegistryTest, EveryByteSurvivesTheTextFile) {
    std::string all;
    // The counter is an int because a one-byte type could not reach 256 and the loop would not
    // end.
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    const std::string name = all.substr(1); // a name cannot hold a zero byte
    ASSERT_EQ(RegistryCreateKey(kUser, "K"), kRegistryOk);
    ASSERT_EQ(RegistrySetValue(kUser, "K", name, Text(all)), kRegistryOk);
    ASSERT_EQ(RegistrySetValue(kUser, "K", "bin", {RegistryType::Binary, all}), kRegistryOk);
    Restart();
    EXPECT_TRUE(Query("K", name) == Text(all));
    EXPECT_TRUE(Query("K", "bin") == (RegistryValue{RegistryType::Binary, all}));
    for (char c : ReadFile(File())) {
        // Only printable ASCII and line feeds may stand in the file, so all other bytes must have
        // been escaped. Bytes from 0x80 up fail the test whether char is signed or not.
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    }
}

namespace {

// The text is a std::string because one row ends in zero bytes and others are built by repetition.
struct DamagedFile {
    const char* name;
    std::string text;
};

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

} // namespace

// Whatever the file holds, loading takes what it can and never crashes or hangs.
TEST_F(RegistryTest, ADamagedFileLoadsWhatItCan) {
    // Each text holds one sound entry, "good" with 7 under [K], before or after the damage, and
    // that entry must be found. What becomes of the damaged ones is not checked. In the duplicate
    // row a 9 would show that the second entry had won. "Too deep" is a path of 601 names; "many
    // keys" has 100,000 header lines that name the same two keys over and over.
    const DamagedFile files[] = {
        {"truncated value", "[K]\n\"good\"=dword:00000007\n\"cut\"=sz:\"abc"},
        {"truncated header", "[K]\n\"good\"=dword:00000007\n[Other\\Ke"},
        {"garbage lines", "\x01\x02\xFF\n[K]\njunk\n\"good\"=dword:00000007\n=\n\"\n\"x\"\n"},
        {"bad escapes", "[K]\n\"good\"=dword:00000007\n\"e\"=sz:\"%zz\"\n\"f\"=sz:\"%4\"\n"},
        {"bad numbers", "[K]\n\"good\"=dword:00000007\n\"d\"=dword:123\n\"h\"=hex:abc\n"},
        {"value before any key", "\"lost\"=dword:00000001\n[K]\n\"good\"=dword:00000007\n"},
        {"duplicate: first wins", "[K]\n\"good\"=dword:00000007\n\"GOOD\"=dword:00000009\n"},
        {"empty names", "[K\\\\X]\n\"a\"=dword:1\n[K]\n\"good\"=dword:00000007\n"},
        {"CRLF and NUL", "[K]\r\n\"good\"=dword:00000007\r\n"s + std::string(3, '\0')},
        {"too deep", "[" + Repeat("d\\", 600) + "d]\n[K]\n\"good\"=dword:00000007\n"},
        {"many keys", Repeat("[K\\x]\n[y\\z]\n", 50000) + "[K]\n\"good\"=dword:00000007\n"},
        {"one huge line", "[K]\n\"good\"=dword:00000007\n\"" + std::string(5000000, 'q')},
    };
    for (const DamagedFile& f : files) {
        // The result is ignored because the folder is there already from the second round on.
        mkdir((dir_.Path() + "qinvar16").c_str(), 0700);
        WriteFile(File(), f.text);
        Restart();
        RegistryValue value;
        EXPECT_EQ(RegistryQueryValue(kUser, "K", "good", value), kRegistryOk) << f.name;
        EXPECT_TRUE(value == Number(7)) << f.name;
        // The hive stays usable and the next save writes a clean file.
        EXPECT_EQ(RegistrySetValue(kUser, "K", "after", Number(1)), kRegistryOk) << f.name;
        // The entry is asked for again after a reload, so it must also have passed through the
        // file that the save above wrote.
        Restart();
        EXPECT_TRUE(Query("K", "good") == Number(7)) << f.name;
    }
}

TEST_F(RegistryTest, SavesReplaceTheFileByRename) {
    ASSERT_EQ(RegistrySetValue(kUser, "", "v", Number(1)), kRegistryOk);
    const std::string before = ReadFile(File());
    int oldFd = open(File().c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);
    ASSERT_EQ(RegistrySetValue(kUser, "", "v", Number(2)), kRegistryOk);
    // There are 16 bytes more than the old file had, so text added to it would be seen and not cut
    // off.
    std::string seen(before.size() + 16, '\0');
    ssize_t n = pread(oldFd, seen.data(), seen.size(), 0);
    close(oldFd);
    ASSERT_GE(n, 0);
    seen.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(seen, before);
    EXPECT_NE(ReadFile(File()), before);
}

// A program killed while it saves leaves the registry file as it was before or after that
// save, never a mix that the next run would read only in part.
TEST_F(RegistryTest, AKilledWriterLeavesTheOldOrTheNewFile) {
    const std::string a(100000, 'a'), b(50000, 'b');
    // These go into the file before any writer is killed. A value under another key then shows
    // whether the rest of the file came through.
    ASSERT_EQ(RegistryCreateKey(kUser, "System"), kRegistryOk);
    ASSERT_EQ(RegistryCreateKey(kUser, "User"), kRegistryOk);
    ASSERT_EQ(RegistrySetValue(kUser, "System", "kept", Number(7)), kRegistryOk);
    EXPECT_EQ(KillWriterAtRandomMoments(
                  File(), [&] { RegistrySetValue(kUser, "User", "big", Text(a)); },
                  [&] { RegistrySetValue(kUser, "User", "big", Text(b)); }),
              "");
    // What the killed writers saved is only in the file, so the copy in this process has to be
    // dropped before the query.
    Restart();
    EXPECT_TRUE(Query("System", "kept") == Number(7));
}

// A save that fails half-way (here: the file size limit of the process, which binds root as
// well) leaves the old file, and the change is not seen afterwards either.
TEST_F(RegistryTest, AFailedSaveChangesNothing) {
    ASSERT_EQ(RegistrySetValue(kUser, "", "v", Number(1)), kRegistryOk);
    const std::string before = ReadFile(File());
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The value alone is longer than the 4096 bytes allowed, so the save cannot be completed.
    long result = RegistrySetValue(kUser, "", "big", Text(std::string(10000, 'x')));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(result, kRegistryCannotWrite);
    EXPECT_EQ(ReadFile(File()), before);
    RegistryValue value;
    // There is no Restart before this query: the new value must have been taken out of memory as
    // well, or it would be reported until the program ended and then be gone.
    EXPECT_EQ(RegistryQueryValue(kUser, "", "big", value), kRegistryNotFound);
    EXPECT_TRUE(Query("", "v") == Number(1));
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsNeverOverwritten) {
    // A folder where the file should be: it exists, but reading it fails.
    ASSERT_EQ(mkdir((dir_.Path() + "qinvar16").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(File().c_str(), 0700), 0);
    Restart();
    // The hive can still be opened, as if it were empty, so a program can run without its
    // settings.
    EXPECT_EQ(RegistryOpenKey(kUser, ""), kRegistryOk);
    // Saving this nearly empty hive would wipe out whatever the unreadable file holds, so each
    // change is refused.
    EXPECT_EQ(RegistrySetValue(kUser, "", "w", Number(2)), kRegistryAccessDenied);
    EXPECT_EQ(RegistryCreateKey(kUser, "K"), kRegistryAccessDenied);
    struct stat st;
    ASSERT_EQ(stat(File().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}
