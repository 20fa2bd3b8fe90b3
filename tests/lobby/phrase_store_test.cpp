// Where phrases are kept: the own phrases rewritten in the registry and read back from its file
// as a new run of the program reads them, and the canned phrases of the program-data store.
#include "lobby/phrase_store.h"

#include "foundation/crypt_ini_file.h"
#include "foundation/registry.h"
#include "platform/core/registry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Phrases = std::vector<std::string>;
using phrase_store::kOwnPhrasesKey;

struct PhraseStore : ::testing::Test {
    testsupport::TempDir home;

    void SetUp() override {
        setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
        platform::RegistryReload();
        g_Registry.SetRootKey(HKEY_CURRENT_USER, "Software\\Holmark\\TAVO2");
    }
    void TearDown() override {
        g_ConfigStore.Load("Brambly", "");
        unsetenv("XDG_CONFIG_HOME");
        platform::RegistryReload();
    }

    // What the registry file holds, read as the next run of the program would.
    static void NextRun() { platform::RegistryReload(); }
    static bool HasValue(const std::string& name) {
        platform::RegistryValue value;
        return platform::RegistryQueryValue(platform::RegistryHive::CurrentUser,
                                            "Software\\Holmark\\TAVO2\\DefineSay", name,
                                            value) == platform::kRegistryOk;
    }
    static void Store(const Phrases& values) {
        g_Registry.WriteInt(kOwnPhrasesKey, "Count", static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            g_Registry.WriteString(kOwnPhrasesKey, std::to_string(i + 1), values[i]);
    }
};

TEST_F(PhraseStore, APhraseListReadsBackInOrderInTheNextRun) {
    const Phrases phrases{"gg", "%s, hurry", "\xA7\x41\xA6\x6E"};
    EXPECT_TRUE(phrase_store::WriteOwnPhrases(phrases));
    NextRun();
    EXPECT_EQ(phrase_store::ReadOwnPhrases(), phrases);
    EXPECT_EQ(g_Registry.GetInt(kOwnPhrasesKey, "Count", -1), 3);
    EXPECT_EQ(g_Registry.GetString(kOwnPhrasesKey, "2", ""), "%s, hurry");
}

TEST_F(PhraseStore, AShorterListLeavesNothingOfTheLongerOneBehind) {
    Store({"a", "b", "c", "d", "e"});
    // A value beyond the count, as an older program or a hand edit may leave.
    g_Registry.WriteString(kOwnPhrasesKey, "7", "stray");
    EXPECT_TRUE(phrase_store::WriteOwnPhrases({"x", "y"}));
    NextRun();
    EXPECT_EQ(phrase_store::ReadOwnPhrases(), (Phrases{"x", "y"}));
    EXPECT_EQ(g_Registry.GetInt(kOwnPhrasesKey, "Count", -1), 2);
    for (const char* gone : {"3", "4", "5", "7"})
        EXPECT_FALSE(HasValue(gone)) << gone;
    // A longer list again reads only what it wrote.
    EXPECT_TRUE(phrase_store::WriteOwnPhrases({"x", "y", "z"}));
    NextRun();
    EXPECT_EQ(phrase_store::ReadOwnPhrases(), (Phrases{"x", "y", "z"}));
}

TEST_F(PhraseStore, AnEmptyListIsCountZeroWithNoNumberedValues) {
    Store({"a", "b"});
    EXPECT_TRUE(phrase_store::WriteOwnPhrases({}));
    NextRun();
    EXPECT_EQ(g_Registry.GetInt(kOwnPhrasesKey, "Count", -1), 0);
    EXPECT_FALSE(HasValue("1"));
    EXPECT_FALSE(HasValue("2"));
    EXPECT_TRUE(phrase_store::ReadOwnPhrases().empty());
}

TEST_F(PhraseStore, AnEmptyItemKeepsTheOthersNumbers) {
    Store({"a", "b", "c"});
    EXPECT_TRUE(phrase_store::WriteOwnPhrases({"a", "", "c"}));
    NextRun();
    EXPECT_EQ(g_Registry.GetInt(kOwnPhrasesKey, "Count", -1), 3);
    EXPECT_FALSE(HasValue("2"));
    EXPECT_EQ(g_Registry.GetString(kOwnPhrasesKey, "3", ""), "c");
    EXPECT_EQ(phrase_store::ReadOwnPhrases(), (Phrases{"a", "c"}));
}

TEST_F(PhraseStore, ReadingKeepsThePercentRuleAndSkipsWhatIsEmptyOrMissing) {
    Store({"50%%d", "", "100%", "%x%s"});
    g_Registry.WriteInt(kOwnPhrasesKey, "Count", 6); // 5 and 6 are missing
    EXPECT_EQ(phrase_store::ReadOwnPhrases(), (Phrases{"50d", "100%", "x%s"}));
}

TEST_F(PhraseStore, ACountFromTheFileIsBounded) {
    Store({"a", "b"});
    g_Registry.WriteInt(kOwnPhrasesKey, "Count", -5);
    EXPECT_TRUE(phrase_store::ReadOwnPhrases().empty());
    // A count of two thousand million reads the values that can be there, at once.
    g_Registry.WriteInt(kOwnPhrasesKey, "Count", 2000000000);
    g_Registry.WriteString(kOwnPhrasesKey, std::to_string(phrase_store::kMaxPhrases), "last");
    g_Registry.WriteString(kOwnPhrasesKey, std::to_string(phrase_store::kMaxPhrases + 1), "over");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(phrase_store::ReadOwnPhrases(), (Phrases{"a", "b", "last"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // A count written as a text is no count.
    g_Registry.WriteString(kOwnPhrasesKey, "Count", "2");
    EXPECT_TRUE(phrase_store::ReadOwnPhrases().empty());
}

TEST_F(PhraseStore, CannedPhrasesComeAsTheStoreGivesThem) {
    ASSERT_NE(g_ConfigStore.Load("Brambly", home.File("Qinvar16.sys")), 0);
    g_ConfigStore.WriteInt("SelectText", "3Count", 3);
    g_ConfigStore.WriteString("SelectText", "3_0", "hi %s");
    g_ConfigStore.WriteString("SelectText", "3_2", "50%d %%");
    g_ConfigStore.WriteInt("SelectText", "5Count", 1);
    g_ConfigStore.WriteString("SelectText", "5_0", "grr");
    // Empty phrases stay (an empty line); other signs are not touched.
    EXPECT_EQ(phrase_store::ReadCannedPhrases(phrase_store::kNormal),
              (Phrases{"hi %s", "", "50%d %%"}));
    EXPECT_EQ(phrase_store::ReadCannedPhrases(phrase_store::kAngry), (Phrases{"grr"}));
    EXPECT_TRUE(phrase_store::ReadCannedPhrases(phrase_store::kInvite).empty());
    EXPECT_TRUE(phrase_store::ReadCannedPhrases(-1).empty());
    EXPECT_TRUE(phrase_store::ReadCannedPhrases(phrase_store::kCategoryCount).empty());
    g_ConfigStore.WriteInt("SelectText", "3Count", 2000000000);
    EXPECT_EQ(phrase_store::ReadCannedPhrases(phrase_store::kNormal).size(),
              static_cast<std::size_t>(phrase_store::kMaxPhrases));
}

} // namespace
