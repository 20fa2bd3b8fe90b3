/*
 * Checks CRegistry and CRegistryEx on top of a registry that the platform layer keeps in a file.
 * CRegistryEx takes a sub-key and a value name on each call, resolves them against its root path
 * and returns a default when a read fails. CRegistry works on one open key and reports success or
 * failure. Several tests write through the first and look through the second, or through the
 * platform call, to see where the data landed. Each test has its own configuration folder, and
 * RegistryReload drops what the process holds in memory.
 */
#include "foundation/registry.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using testsupport::FileExists;
using testsupport::TempDir;

namespace {

const std::string kRoot = "Software\\Holmark\\TAVO2";

// Every test runs in its own configuration folder, as a fresh run of the program.
class RegistryTest : public ::testing::Test {
protected:
    // The variable must be set before the reload, so that the registry starts from this test's
    // empty folder. pop_back removes the trailing slash of the folder path.
    void SetUp() override {
        std::string home = dir_.Path();
        home.pop_back();
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        platform::RegistryReload();
    }
    // Runs while dir_ still exists, since members are destroyed after TearDown, and keeps this
    // test's keys from reaching the next one.
    void TearDown() override { platform::RegistryReload(); }

    // Opening does not create a key, so this can be asked without changing the result. Any error
    // counts as "not there".
    static bool KeyExists(const std::string& path) {
        return platform::RegistryOpenKey(HKEY_CURRENT_USER, path) == platform::kRegistryOk;
    }

    TempDir dir_;
};

} // namespace

TEST_F(RegistryTest, ValuesSurviveANewRun) {
    {
        CRegistryEx registry(HKEY_CURRENT_USER, "Software");
        // False only says that the root key does not exist yet. The root path is set all the same,
        // as the writes below show.
        EXPECT_FALSE(registry.SetRootKey(HKEY_CURRENT_USER, kRoot)); // first run
        ASSERT_TRUE(registry.WriteString("", "LastExecute", "2024-05-01 09:30:00"));
        ASSERT_TRUE(registry.WriteInt("System", "MidiEnable", 1));
        ASSERT_TRUE(registry.WriteString("User", "\xA7\x41_DNA", "0123")); // a Big5 account
    }
    platform::RegistryReload(); // the process ends; only the file is left

    CRegistryEx registry(HKEY_CURRENT_USER, "Software");
    EXPECT_TRUE(registry.SetRootKey(HKEY_CURRENT_USER, kRoot));
    EXPECT_EQ(registry.GetString("", "LastExecute", "none"), "2024-05-01 09:30:00");
    // Key and value names are compared without regard to case.
    EXPECT_EQ(registry.GetInt("SYSTEM", "midienable", 0), 1);
    EXPECT_EQ(registry.GetString("user", "\xA7\x41_dna", ""), "0123");
    // The trail bytes 0x41 and 0x61 are the letters 'A' and 'a' in ASCII, but here they belong to
    // two different Big5 characters. Folding case byte by byte would wrongly find the stored
    // value.
    EXPECT_EQ(registry.GetString("user", "\xA7\x61_dna", "other name"), "other name");
}

// Where a (sub-key, relative) pair lands, with the root path "Software\Holmark\TAVO2".
TEST_F(RegistryTest, SubKeyPathsFollowTheRootPathRule) {
    struct {
        const char* subKey;
        // True puts the sub-key below the root path, false directly below the hive.
        bool relative;
        std::string key;
    } const cases[] = {
        {"", true, kRoot}, // the root path's own key
        {"User", true, kRoot + "\\User"},
        {"User\\", true, kRoot + "\\User"}, // one trailing backslash dropped
        {"FriendList\\Sub", true, kRoot + "\\FriendList\\Sub"},
        {"Other\\Key", false, "Other\\Key"},
        {"A\\", false, "A"},                      // two characters: kept, and the same key
        {"\xA5\x5C", true, kRoot + "\\\xA5\x5C"}, // 功: its trail byte is no separator
    };
    for (const auto& c : cases) {
        CRegistryEx registry(HKEY_CURRENT_USER, kRoot);
        ASSERT_TRUE(registry.WriteInt(c.subKey, "Where", 7, c.relative)) << c.subKey;
        EXPECT_EQ(registry.GetInt(c.subKey, "Where", 0, c.relative), 7) << c.subKey;
        // Opening the expected full path independently shows where the value really went; reading
        // it back through the same class would hide a mistake made in both directions.
        CRegistry plain;
        ASSERT_TRUE(plain.Open(HKEY_CURRENT_USER, c.key)) << c.subKey;
        int value = 0;
        EXPECT_TRUE(plain.ReadInt("Where", value)) << c.subKey;
        EXPECT_EQ(value, 7) << c.subKey;
        // "User" and "User\" share one key, so without this the later case could pass on the value
        // left by the earlier one.
        ASSERT_TRUE(plain.DeleteValue("Where"));
    }
    EXPECT_FALSE(KeyExists(kRoot + "\\\xA5")); // the Big5 name kept its trail byte
}

TEST_F(RegistryTest, ReadsNeverCreateAndWritesCreateEveryLevel) {
    CRegistryEx registry(HKEY_CURRENT_USER, kRoot);
    EXPECT_EQ(registry.GetString("DefineSay", "1", "dflt"), "dflt");
    EXPECT_EQ(registry.GetInt("DefineSay", "Count", -1), -1);
    // Not even the topmost level may appear, and no file is written, as long as there are only
    // reads.
    EXPECT_FALSE(KeyExists("Software"));
    EXPECT_FALSE(FileExists(platform::RegistryFilePath()));

    // One write has to create four levels: Software, Holmark, TAVO2 and DefineSay.
    ASSERT_TRUE(registry.WriteInt("DefineSay", "Count", 2));
    EXPECT_TRUE(KeyExists("Software"));
    EXPECT_TRUE(KeyExists("Software\\Holmark"));
    EXPECT_TRUE(KeyExists(kRoot + "\\DefineSay"));
}

TEST_F(RegistryTest, ReadsCheckTypeAndLength) {
    CRegistryEx registry(HKEY_CURRENT_USER, kRoot);
    ASSERT_TRUE(registry.WriteString("", "Text", "12"));
    ASSERT_TRUE(registry.WriteInt("", "Number", 12));
    // The read limit is 255 bytes with the zero: 254 + 1 fits, 255 + 1 does not. Writing the
    // longer text succeeds all the same; only the read falls back to the default.
    ASSERT_TRUE(registry.WriteString("", "Longest", std::string(254, 'a')));
    ASSERT_TRUE(registry.WriteString("", "TooLong", std::string(255, 'a')));
    struct {
        const char* name;
        std::string text; // GetString with default "dflt"
        int number;       // GetInt with default -1
    } const cases[] = {
        {"Text", "12", -1},     // the bytes of "12" are no integer
        {"Number", "dflt", 12}, // nor the bytes of 12 a text
        {"Longest", std::string(254, 'a'), -1},
        {"TooLong", "dflt", -1}, // 255 bytes and the zero do not fit
        {"Missing", "dflt", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registry.GetString("", c.name, "dflt"), c.text) << c.name;
        EXPECT_EQ(registry.GetInt("", c.name, -1), c.number) << c.name;
    }
}

TEST_F(RegistryTest, PlainKeyOperations) {
    CRegistry key;
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, "Software\\Nothing"));
    EXPECT_EQ(key.GetLastError(), platform::kRegistryNotFound);
    // A value that is neither 0 nor the -1 read later, so a failed read that touched the variable
    // would show.
    int number = 5;
    EXPECT_FALSE(key.ReadInt("x", number)); // no key open after a failed Open
    EXPECT_EQ(number, 5);

    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\Holmark"));
    ASSERT_TRUE(key.WriteString("Name", "abc"));
    EXPECT_EQ(key.GetValueType(), REG_SZ);
    // Three characters and the zero make 4, the same size as the DWORD below, so only the type
    // tells the two apart.
    EXPECT_EQ(key.GetValueSize(), 4u); // the zero included
    ASSERT_TRUE(key.WriteDWORD("Big", 0xFFFFFFFFu));
    EXPECT_EQ(key.GetValueType(), REG_DWORD);
    EXPECT_EQ(key.GetValueSize(), 4u);
    EXPECT_TRUE(key.ReadInt("Big", number));
    // ReadInt returns the same 32 bits as a signed number, so 0xFFFFFFFF becomes -1.
    EXPECT_EQ(number, -1);
    EXPECT_TRUE(key.ValueExists("NAME"));
    EXPECT_TRUE(key.DeleteValue("name"));
    EXPECT_FALSE(key.ValueExists("Name"));
    // ValueExists also sets the last error, here for a value that was just deleted.
    EXPECT_EQ(key.GetLastError(), platform::kRegistryNotFound);

    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\Holmark\\TAVO2\\System"));
    // Create and Open may be called while another key is open; the object then refers to the new
    // one.
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "Software"));
    EXPECT_TRUE(key.OpenSubKey("Holmark\\TAVO2"));
    // OpenSubKey moves the object to the key it opens. "System" exists only below TAVO2, so this
    // succeeds only if the previous call has moved there.
    EXPECT_TRUE(key.OpenSubKey("System"));
    EXPECT_FALSE(key.OpenSubKey("Missing"));

    EXPECT_TRUE(key.OpenPath(HKEY_CURRENT_USER, kRoot));
    EXPECT_EQ(key.GetKeyPath(), kRoot);
    key.Close();
    EXPECT_FALSE(key.WriteInt("x", 1));
}

TEST_F(RegistryTest, AKeyWithSubKeysCannotBeDeleted) {
    CRegistryEx registry(HKEY_CURRENT_USER, kRoot);
    ASSERT_TRUE(registry.WriteString("DefineSay", "1", "hello %s"));
    ASSERT_TRUE(registry.WriteInt("DefineSay", "Count", 1));
    ASSERT_TRUE(registry.WriteInt("System", "WaveEnable", 1));

    // An empty sub-key means the root path itself, which now holds DefineSay and System.
    EXPECT_FALSE(registry.DeleteKey("")); // has sub-keys
    EXPECT_EQ(registry.GetLastError(), platform::kRegistryAccessDenied);
    EXPECT_TRUE(registry.DeleteKey("DefineSay")); // with its values
    EXPECT_FALSE(KeyExists(kRoot + "\\DefineSay"));
    EXPECT_FALSE(registry.DeleteKey("DefineSay"));
    EXPECT_EQ(registry.GetInt("DefineSay", "Count", 0), 0);
    // Deleting one key must leave its neighbour and the parent in place.
    EXPECT_EQ(registry.GetInt("System", "WaveEnable", 0), 1);

    EXPECT_TRUE(registry.DeleteValue("System", "WaveEnable"));
    EXPECT_EQ(registry.GetInt("System", "WaveEnable", 0), 0);
}

TEST_F(RegistryTest, TheMachineHiveReadsEmptyAndRefusesWrites) {
    CRegistryEx machine(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor");
    // Reads from this hive behave as if the key were missing, and writes fail with access denied
    // and not with "not found".
    EXPECT_EQ(machine.GetString("0", "VendorIdentifier", "none"), "none");
    EXPECT_EQ(machine.GetInt("0", "~MHz", -1), -1);
    EXPECT_FALSE(machine.WriteInt("0", "~MHz", 1));
    EXPECT_EQ(machine.GetLastError(), platform::kRegistryAccessDenied);
}

TEST_F(RegistryTest, TheGlobalObjectStartsAtSoftware) {
    // With the starting root "Software" this lands in Software\Holmark\TAVO2\System. After the
    // root moves to kRoot, plain "System" names the same key, so the value is found again.
    ASSERT_TRUE(g_Registry.WriteInt("Holmark\\TAVO2\\System", "MidiEnable", 1));
    EXPECT_TRUE(g_Registry.SetRootKey(HKEY_CURRENT_USER, kRoot));
    EXPECT_EQ(g_Registry.GetInt("System", "MidiEnable", 0), 1);
}
