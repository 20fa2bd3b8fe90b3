// What the server information block leaves in the user-data and program-data stores, read back
// from the enciphered files themselves.
#include "shell/server_info_store.h"
#include "shell/stored_value_limits.h"

#include "shell/server_info_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::DecipherStore;
using testsupport::HoldsElement;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

const std::string kUserKey = "7E7E7E7E7E7E";
const std::string kConfigKey = "Brambly";

// The deciphered text of a store file, as another program would read it.

struct ServerInfoStores : ::testing::Test {
    TempDir dir;
    CCryptIniFile user, config;

    void SetUp() override {
        ASSERT_EQ(user.Load(kUserKey, dir.File("Qinvar16.dat")), 2);
        ASSERT_EQ(config.Load(kConfigKey, dir.File("Qinvar16.sys")), 2);
    }
    std::string UserText() { return DecipherStore(dir.File("Qinvar16.dat"), kUserKey); }
    std::string ConfigText() { return DecipherStore(dir.File("Qinvar16.sys"), kConfigKey); }
};

TEST_F(ServerInfoStores, MarqueeLinesAreNumberedFromOneAndAShorterSetRemovesTheRest) {
    StoreMarqueeRecords(user,
                        {{"One", "http://a/", 255, 1}, {"Two", "", 65280, 0}, {"Three", "", 1, 4}});
    std::string text = UserText();
    EXPECT_TRUE(HoldsElement(text, "marquee:count", "3"));
    EXPECT_TRUE(HoldsElement(text, "marquee:message1", "One"));
    EXPECT_TRUE(HoldsElement(text, "marquee:url1", "http://a/"));
    EXPECT_TRUE(HoldsElement(text, "marquee:textcolor1", "255"));
    EXPECT_TRUE(HoldsElement(text, "marquee:type3", "4"));

    StoreMarqueeRecords(user, {{"Only", "", 16, 2}});
    text = UserText();
    EXPECT_TRUE(HoldsElement(text, "marquee:count", "1"));
    EXPECT_TRUE(HoldsElement(text, "marquee:message1", "Only"));
    EXPECT_EQ(text.find("marquee:message2"), std::string::npos);
    EXPECT_EQ(text.find("marquee:type3"), std::string::npos);

    // Read back at the next start: the one line (key 1) is there.
    CCryptIniFile again;
    ASSERT_EQ(again.Load(kUserKey, dir.File("Qinvar16.dat")), 1);
    std::vector<MarqueeRecord> lines = ReadStoredMarquee(again);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "Only");
    EXPECT_EQ(lines[0].textColor, 16u);
    EXPECT_EQ(lines[0].type, 2);

    StoreMarqueeRecords(user, {});
    EXPECT_TRUE(HoldsElement(UserText(), "marquee:count", "0"));
    EXPECT_TRUE(ReadStoredMarquee(user).empty());
}

TEST_F(ServerInfoStores, StoredMarqueeReadsTheDefaultColourAndSkipsEmptyLines) {
    user.WriteInt("Marquee", "Count", 3);
    user.WriteString("Marquee", "Message1", "green");
    user.WriteString("Marquee", "Message3", "last");
    user.WriteInt("Marquee", "TextColor3", 7);
    std::vector<MarqueeRecord> lines = ReadStoredMarquee(user);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].textColor, 0xFF00u);
    EXPECT_EQ(lines[1].message, "last");
    EXPECT_EQ(lines[1].textColor, 7u);
}

TEST_F(ServerInfoStores, AHugeCountLeftInTheFileIsNoReasonToLookForStaleLines) {
    // Read as the number of lines an earlier set left: each would be looked for in turn.
    user.WriteInt("Marquee", "Count", 2147483647);
    user.WriteInt("Banner", "Count", 2147483647);
    user.WriteString("Marquee", "Message2", "stale");
    StoreMarqueeRecords(user, {{"One", "", 255, 1}});
    StoreBannerSet(user, BannerSet{"3", {}});
    EXPECT_TRUE(HoldsElement(UserText(), "marquee:count", "1"));
    EXPECT_EQ(UserText().find("marquee:message2"), std::string::npos);
    EXPECT_TRUE(HoldsElement(UserText(), "banner:count", "0"));
}

TEST_F(ServerInfoStores, BannerSetKeepsVersionLinksAndTexts) {
    BannerSet set;
    set.version = "7";
    set.banners = {{"http://h/b1.gif", "http://h/l1", "B1"}, {"http://h/b2.gif", "", "B2"}};
    StoreBannerSet(user, set);
    std::string text = UserText();
    EXPECT_TRUE(HoldsElement(text, "banner:version", "7"));
    EXPECT_TRUE(HoldsElement(text, "banner:count", "2"));
    EXPECT_TRUE(HoldsElement(text, "banner:link1", "http://h/l1"));
    EXPECT_TRUE(HoldsElement(text, "banner:text2", "B2"));

    set.banners.clear();
    StoreBannerSet(user, set);
    text = UserText();
    EXPECT_TRUE(HoldsElement(text, "banner:count", "0"));
    EXPECT_EQ(text.find("banner:link1"), std::string::npos);
}

TEST_F(ServerInfoStores, ServerValuesGoToProgramDataButNeverNameTheUpdater) {
    StoredValueSet set;
    set.version = "12";
    set.values = {{"Timer", "ShowBanner", "10000"}, {"Friend", "Friend", "\xA6\x6E\xA4\xCD"},
                  {"System", "Updater", "evil.sh"}, {"SYSTEM", "updater", "evil.sh"},
                  {"Timer", "ProcessNetwork", "0"}, {"timer", "PopUpMenu", "-5"}};
    config.WriteString("System", "Updater", "Updater");
    EXPECT_EQ(StoreServerValues(user, config, set), 4);

    EXPECT_TRUE(HoldsElement(UserText(), "updatevalue:version", "12"));
    CCryptIniFile again;
    ASSERT_EQ(again.Load(kConfigKey, dir.File("Qinvar16.sys")), 1);
    EXPECT_EQ(again.GetInt("Timer", "ShowBanner", 0), 10000);
    EXPECT_EQ(again.GetString("Friend", "Friend", ""), "\xA6\x6E\xA4\xCD");
    EXPECT_EQ(again.GetString("System", "Updater", ""), "Updater");
    // A tick that would spin and a time-out below a second are raised to their floors.
    EXPECT_EQ(again.GetInt("Timer", "ProcessNetwork", 0), 50);
    EXPECT_EQ(again.GetInt("Timer", "PopUpMenu", 0), 1000);
}

// Hostile values, each with what a later start reads: time-outs too short, too long or
// negative, sizes and counts past what the screens hold, a speed that is no number, a caption
// past its field (cut before a double-byte character), and values the program never reads.
struct HostileValue {
    const char* section;
    const char* key;
    std::string stored;
    std::string read; // empty: not in the store at all
};

const std::string kLongCaption = std::string(63, 'a') + "\xA6\x6E";

const HostileValue kHostileValues[] = {
    {"Timer", "ConnectServerTimeOut", "10", "1000"},
    {"timer", "enumlobbytimeout", "10", "1000"},
    {"Timer", "EnumServer", "-7", "1000"},
    {"Timer", "ProcessNetwork", "0", "50"},
    {"Timer", "ShowBanner", "99999999999", "3600000"},
    {"Timer", "MasterWait", "2147483647", "60000"},
    {"Timer", "ReJoin", "-30", "0"},
    {"System", "MaxChatInput", "1000000", "255"},
    {"System", "MaxPicture", "99999999", "65535"},
    {"System", "PictureQuality", "-1", "0"},
    {"System", "CoreSpeed", "0", "10"},
    {"System", "GameSpeed", "nan", ""},
    {"DefaultAnim", "Count", "100000", "151"},
    {"Friend", "MaxFriend", "-1", "0"},
    {"Emoticons", "Count", "2000000000", "1000"},
    {"SelectText", "3Count", "99999", "500"},
    {"Friend", "Friend", kLongCaption, std::string(63, 'a')},
    {"Nonsense", "Key", "x", ""},
    {"Timer", "NoSuchTimer", "5", ""},
};

void ExpectSaneValues(const CCryptIniFile& store) {
    for (const HostileValue& v : kHostileValues) {
        SCOPED_TRACE(std::string(v.section) + "." + v.key);
        EXPECT_EQ(store.GetString(v.section, v.key, ""), v.read);
    }
}

TEST_F(ServerInfoStores, HostileServerValuesAreHeldWithinTheirLimitsForEveryLaterStart) {
    StoredValueSet set;
    for (const HostileValue& v : kHostileValues)
        set.values.push_back({v.section, v.key, v.stored});
    StoreServerValues(user, config, set);
    CCryptIniFile again;
    ASSERT_EQ(again.Load(kConfigKey, dir.File("Qinvar16.sys")), 1);
    ExpectSaneValues(again);
    EXPECT_EQ(BoundStoredValues(again), 0);
}

TEST_F(ServerInfoStores, ABadFileAlreadyOnDiskIsBoundedWhenItIsRead) {
    for (const HostileValue& v : kHostileValues)
        config.WriteString(v.section, v.key, v.stored);
    CCryptIniFile again;
    ASSERT_EQ(again.Load(kConfigKey, dir.File("Qinvar16.sys")), 1);
    BoundStoredValues(again);
    for (const HostileValue& v : kHostileValues) {
        // What the program never reads stays where it is, harmless.
        if (!FindStoredValueLimit(v.section, v.key)) continue;
        SCOPED_TRACE(std::string(v.section) + "." + v.key);
        EXPECT_EQ(again.GetString(v.section, v.key, ""), v.read);
    }
    // The bounds were written back: the start after this one reads them too.
    CCryptIniFile third;
    ASSERT_EQ(third.Load(kConfigKey, dir.File("Qinvar16.sys")), 1);
    EXPECT_EQ(third.GetInt("Timer", "ConnectServerTimeOut", 0), 1000);
    EXPECT_EQ(BoundStoredValues(third), 0);
}

} // namespace
