/*
 * Checks how ParseServerInfoBlock turns tagged text from a server into optional element results
 * and a list of notices. The parsing tests build their input with the InfoElement and InfoRecord
 * writers or as raw text, parse it once per input, and look at which parts are present before
 * reading their fields. Between them they fix the rules for missing, repeated, malformed, overlong
 * and too numerous data. The tests share only constants, so they can run in any order. The last
 * one parses nothing and writes sample blocks to disk on request.
 */
#include "shell/server_info_block.h"

#include "platform/core/text.h"
#include "shell/server_info_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using testsupport::FullInfoBlock;
using testsupport::InfoElement;
using testsupport::InfoRecord;

namespace {

const std::string kBase = "http://127.0.0.1:8080/";
// "訊息": a Big5 text whose second byte pair has the trail byte 0x54.
const std::string kBig5Word = "\xB0\x54\xAE\xA7";

TEST(ServerInfoBlock, EveryElementOfAFullBlockBecomesItsRecords) {
    ServerInfoBlock block = ParseServerInfoBlock(FullInfoBlock(kBase));

    // A fatal assertion stands before each group because reading through an empty optional is
    // undefined; the plain expectations after it may fail without ending the test.
    ASSERT_TRUE(block.update);
    EXPECT_EQ(block.update->version, 3);
    EXPECT_EQ(block.update->size, 1048576u);
    EXPECT_EQ(block.update->url, kBase + "upd.bin");

    ASSERT_TRUE(block.marquee);
    ASSERT_EQ(block.marquee->size(), 2u);
    EXPECT_EQ((*block.marquee)[0].message, "Hello");
    EXPECT_EQ((*block.marquee)[0].link, kBase + "a");
    EXPECT_EQ((*block.marquee)[0].textColor, 65280u);
    EXPECT_EQ((*block.marquee)[0].type, 2);
    EXPECT_EQ((*block.marquee)[1].message, "Two");
    EXPECT_EQ((*block.marquee)[1].link, "");

    ASSERT_TRUE(block.banners);
    // The first record of this element is the set's version and not a banner: the records "7", b1
    // and b2 give version "7" and two banners.
    EXPECT_EQ(block.banners->version, "7");
    ASSERT_EQ(block.banners->banners.size(), 2u);
    EXPECT_EQ(block.banners->banners[0].pictureUrl, kBase + "b1.gif");
    EXPECT_EQ(block.banners->banners[0].link, kBase + "l1");
    EXPECT_EQ(block.banners->banners[1].text, "B2");

    ASSERT_TRUE(block.storedValues);
    EXPECT_EQ(block.storedValues->version, "1");
    ASSERT_EQ(block.storedValues->values.size(), 1u);
    EXPECT_EQ(block.storedValues->values[0].section, "Timer");
    EXPECT_EQ(block.storedValues->values[0].key, "ShowBanner");
    EXPECT_EQ(block.storedValues->values[0].value, "10000");

    // notice, personalnotice, noticeonce in that order.
    ASSERT_EQ(block.notices.size(), 3u);
    // The fixture writes the kinds as the digits 1, 2 and 4, so these checks also tie the named
    // constants to the numbers used in the text.
    EXPECT_EQ(block.notices[0].kind, kNoticeText);
    EXPECT_EQ(block.notices[0].title, "Title");
    EXPECT_EQ(block.notices[0].width, 300);
    EXPECT_EQ(block.notices[0].height, 200);
    EXPECT_EQ(block.notices[1].kind, kNoticeHtml);
    EXPECT_EQ(block.notices[1].body, "<b>Hi</b>");
    EXPECT_EQ(block.notices[2].kind, kNoticeBrowser);

    ASSERT_TRUE(block.chatNotices);
    ASSERT_EQ(block.chatNotices->size(), 2u);
    EXPECT_EQ((*block.chatNotices)[0].interval, 10u);
    EXPECT_EQ((*block.chatNotices)[0].value, 255u);
    EXPECT_EQ((*block.chatNotices)[0].screenMask, 1);
    EXPECT_EQ((*block.chatNotices)[0].text, "tip");
    // An interval of 0 counts 10.
    EXPECT_EQ((*block.chatNotices)[1].interval, 10u);
}

TEST(ServerInfoBlock, MissingEmptyErrorAndUnclosedElementsAreLeftOut) {
    // The inputs cover no text, an element with nothing in it, the word ERROR as the value, an
    // opening tag without its closing one, and a closing tag that comes before the opening one.
    for (const std::string& text :
         {std::string(), std::string("<marq></marq><bann>ERROR</bann>"),
          std::string("<marq>Hello<`>x"), std::string("</marq>Hello<marq>"),
          std::string("<fileupd>ERROR</fileupd><chatnotice></chatnotice>")}) {
        SCOPED_TRACE(text);
        ServerInfoBlock block = ParseServerInfoBlock(text);
        EXPECT_FALSE(block.update);
        EXPECT_FALSE(block.marquee);
        EXPECT_FALSE(block.banners);
        EXPECT_FALSE(block.storedValues);
        EXPECT_TRUE(block.notices.empty());
        EXPECT_FALSE(block.chatNotices);
    }
    // One bad element leaves the others alone.
    ServerInfoBlock block = ParseServerInfoBlock("<marq>ERROR</marq>" + InfoElement("bann", {"5"}));
    EXPECT_FALSE(block.marquee);
    ASSERT_TRUE(block.banners);
    EXPECT_EQ(block.banners->version, "5");
    // A version without banner records still counts as a set, so present but empty differs from
    // the absent result that ERROR gives.
    EXPECT_TRUE(block.banners->banners.empty());
}

TEST(ServerInfoBlock, MissingFieldsReadEmptyAndExtraFieldsStayInTheLast) {
    ServerInfoBlock block = ParseServerInfoBlock(
        InfoElement("marq", {"Only", InfoRecord({"Extra", "", "16", "4", "junk", "more"})}) +
        InfoElement("chatnotice", {InfoRecord({"5", "1"}), InfoRecord({"5", "1", "2", "a<`>b"})}));
    ASSERT_TRUE(block.marquee);
    ASSERT_EQ(block.marquee->size(), 2u);
    // "Only" holds no field separator, so the whole record is the message and the three fields
    // after it take their empty or zero values.
    EXPECT_EQ((*block.marquee)[0].message, "Only");
    EXPECT_EQ((*block.marquee)[0].link, "");
    EXPECT_EQ((*block.marquee)[0].textColor, 0u);
    EXPECT_EQ((*block.marquee)[0].type, 0);
    // The last field is the rest of the record: "4<`>junk<`>more" reads as 4.
    EXPECT_EQ((*block.marquee)[1].type, 4);

    // A chat notice without its text shows nothing; a text holding a separator keeps it.
    ASSERT_TRUE(block.chatNotices);
    // The record "5", "1" ends after two of its four fields, leaving its text empty, so only the
    // second record remains.
    ASSERT_EQ(block.chatNotices->size(), 1u);
    EXPECT_EQ((*block.chatNotices)[0].text, "a<`>b");
}

TEST(ServerInfoBlock, RepeatedElementsAndEmptyRecordsAreIgnored) {
    ServerInfoBlock block =
        ParseServerInfoBlock(InfoElement("marq", {"First"}) + InfoElement("marq", {"Second"}) +
                             "<bann>1<``><``>" + kBase + "x.gif<``></bann>");
    ASSERT_TRUE(block.marquee);
    // The first element of a name wins; the second is neither merged into it nor put in its place.
    ASSERT_EQ(block.marquee->size(), 1u);
    EXPECT_EQ((*block.marquee)[0].message, "First");
    ASSERT_TRUE(block.banners);
    // The raw text splits into "1", an empty record, the address and another empty record. The
    // version is taken off first, and only the address makes a banner.
    ASSERT_EQ(block.banners->banners.size(), 1u);
    EXPECT_EQ(block.banners->banners[0].pictureUrl, kBase + "x.gif");
}

TEST(ServerInfoBlock, OverlongTextsAreCutAtACharacterAndBadAddressesDropTheirBanner) {
    std::string longText;
    // Each pass adds five bytes, one letter and two double-byte characters, until the text is at
    // least 100 bytes over the limit.
    while (longText.size() < kMaxInfoText + 100)
        longText += "a" + kBig5Word; // odd lengths, so a plain cut could split a character
    // The address is over the limit by exactly the length of kBase, and its start is well formed,
    // so length is the only ground for refusing it.
    std::string longUrl = kBase + std::string(kMaxInfoUrl, 'x');
    ServerInfoBlock block = ParseServerInfoBlock(
        InfoElement("marq", {InfoRecord({longText, longUrl, "1", "0"})}) +
        InfoElement("bann", {"1", InfoRecord({longUrl, "", "too long"}),
                             InfoRecord({"file:///etc/passwd", "", "local"}),
                             InfoRecord({"-o/tmp/x", "", "option"}), InfoRecord({"", "", "none"}),
                             InfoRecord({kBase + "ok.gif", longUrl, longText})}) +
        InfoElement("chatnotice", {InfoRecord({"1", "1", "1", longText})}));

    ASSERT_TRUE(block.marquee);
    const std::string& message = (*block.marquee)[0].message;
    EXPECT_LE(message.size(), kMaxInfoText);
    // A double-byte character that straddles the limit costs one byte at most, so the result is
    // either exactly the limit or one byte less.
    EXPECT_GT(message.size(), kMaxInfoText - 2);
    EXPECT_EQ(message, std::string(platform::Big5Truncate(longText, kMaxInfoText)));
    // An overlong address is emptied and not cut, since a shortened one would point somewhere
    // else. The marquee line itself stays.
    EXPECT_EQ((*block.marquee)[0].link, "");

    ASSERT_TRUE(block.banners);
    // The first four banners fall on their picture address: too long, a file scheme, an
    // option-like word, and empty. The fifth has a good picture, so its overlong link is merely
    // emptied and its text cut.
    ASSERT_EQ(block.banners->banners.size(), 1u);
    EXPECT_EQ(block.banners->banners[0].pictureUrl, kBase + "ok.gif");
    EXPECT_EQ(block.banners->banners[0].link, "");
    EXPECT_LE(block.banners->banners[0].text.size(), kMaxInfoText);

    ASSERT_TRUE(block.chatNotices);
    EXPECT_EQ((*block.chatNotices)[0].text,
              std::string(platform::Big5Truncate(longText, kMaxChatNoticeText)));
}

TEST(ServerInfoBlock, RecordCountsAreCapped) {
    std::vector<std::string> marquee, notices, banners{"1"};
    for (int i = 0; i < 200; ++i) {
        marquee.push_back("m" + std::to_string(i));
        notices.push_back(InfoRecord({"1", "t", "body" + std::to_string(i), "0", "0"}));
        banners.push_back(InfoRecord({kBase + std::to_string(i) + ".gif", "", ""}));
    }
    ServerInfoBlock block =
        ParseServerInfoBlock(InfoElement("marq", marquee) + InfoElement("bann", banners) +
                             InfoElement("notice", notices) + InfoElement("noticeonce", notices));
    EXPECT_EQ(block.marquee->size(), kMaxMarqueeRecords);
    EXPECT_EQ(block.banners->banners.size(), kMaxBannerRecords);
    // The three notice elements share one limit.
    ASSERT_EQ(block.notices.size(), kMaxNoticeRecords);
    // Both notice elements number their bodies from 0, so this last body shows that the first
    // element filled the shared limit in order and the later one added nothing.
    EXPECT_EQ(block.notices.back().body, "body" + std::to_string(kMaxNoticeRecords - 1));
}

TEST(ServerInfoBlock, NoticesOfUnknownKindsOrWithoutABodyAreDropped) {
    std::vector<std::string> records;
    // 257 has the low byte 1, so a kind narrowed to a byte before the range check would slip in as
    // a second 1. "x" has no digits and reads as 0, which is refused too.
    for (const char* kind : {"0", "1", "2", "3", "4", "5", "6", "-1", "255", "257", "x"})
        records.push_back(InfoRecord({kind, "t", "b", "0", "0"}));
    records.push_back(InfoRecord({"1", "no body", "", "0", "0"}));
    ServerInfoBlock block = ParseServerInfoBlock(InfoElement("personalnotice", records));
    std::vector<int> kinds;
    for (const NoticeRecord& notice : block.notices)
        kinds.push_back(notice.kind);
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(ServerInfoBlock, UpdateSizeAndStoredValueNamesAreChecked) {
    ServerInfoBlock block = ParseServerInfoBlock(
        InfoElement("fileupd", {InfoRecord({"9", "-5", kBase + "u"})}) +
        InfoElement("updval", {"2", InfoRecord({"", "k", "v"}), InfoRecord({"s", "", "v"}),
                               InfoRecord({std::string(100, 's'), "k", "v"}),
                               InfoRecord({"s", "k", std::string(5000, 'v')}),
                               InfoRecord({"Friend", "Friend", kBig5Word})}));
    ASSERT_TRUE(block.update);
    // A negative size becomes 0 and does not wrap to a huge unsigned number; the update record is
    // still kept.
    EXPECT_EQ(block.update->size, 0u);
    ASSERT_TRUE(block.storedValues);
    // Of the five values only the last survives: the others have an empty section, an empty key, a
    // section of 100 characters and a value of 5000. An overlong value is dropped whole, unlike
    // the texts above.
    ASSERT_EQ(block.storedValues->values.size(), 1u);
    EXPECT_EQ(block.storedValues->values[0].value, kBig5Word);
}

TEST(ServerInfoBlock, NumbersReadAsAtoiWithoutOverflow) {
    ServerInfoBlock block = ParseServerInfoBlock(
        InfoElement("fileupd", {InfoRecord({" 12abc", "99999999999", kBase + "u"})}) +
        InfoElement("marq", {InfoRecord({"m", "", "-99999999999", "+7"})}) +
        InfoElement("chatnotice", {InfoRecord({"x", "255", "513", "t"})}));
    ASSERT_TRUE(block.update);
    // The leading blank is skipped and reading stops at the first letter, so " 12abc" gives 12.
    EXPECT_EQ(block.update->version, 12);
    EXPECT_EQ(block.update->size, static_cast<std::uint32_t>(INT_MAX));
    ASSERT_TRUE(block.marquee);
    // The number is held at INT_MIN first and converted to the unsigned colour afterwards, which
    // gives 0x80000000.
    EXPECT_EQ((*block.marquee)[0].textColor, static_cast<COLORREF>(INT_MIN));
    EXPECT_EQ((*block.marquee)[0].type, 7);
    ASSERT_TRUE(block.chatNotices);
    EXPECT_EQ((*block.chatNotices)[0].interval, 10u); // no digits: 0, which counts 10
    // 513 is 2 * 256 + 1, which leaves 1.
    EXPECT_EQ((*block.chatNotices)[0].screenMask, 1); // only the low byte is kept
}

TEST(ServerInfoBlock, AnOverlongBlockIsReadOnlyToItsLimit) {
    // The padding alone is as long as the limit, so the first element lies wholly inside it and
    // the second starts beyond it.
    std::string block = InfoElement("marq", {"early"}) + std::string(kMaxServerInfoBlock, ' ') +
                        InfoElement("bann", {"late"});
    ServerInfoBlock parsed = ParseServerInfoBlock(block);
    EXPECT_TRUE(parsed.marquee);
    EXPECT_FALSE(parsed.banners);
}

// With QINVAR_WRITE_FUZZ_SEEDS set to a folder, the blocks above go there as seeds of the
// block parser's fuzz target.
TEST(ServerInfoBlock, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("QINVAR_WRITE_FUZZ_SEEDS");
    if (!folder) GTEST_SKIP() << "QINVAR_WRITE_FUZZ_SEEDS not set";
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"full", FullInfoBlock(kBase)},
        {"errors", "<marq></marq><bann>ERROR</bann><fileupd>1</fileupd>"},
        {"fields", InfoElement("marq", {"Only", InfoRecord({"a", "", "16", "4", "junk"})})},
        {"notices", InfoElement("notice", {InfoRecord({"3", kBig5Word, "body", "1", "1"}),
                                           InfoRecord({"9", "t", "b", "0", "0"})})},
        {"unclosed", "<bann>1<``>" + kBase + "x.gif<`>"},
    };
    // Binary mode keeps the Big5 bytes as they are, and each temporary stream closes its file at
    // the end of the statement. The folder must already exist, because ofstream creates none.
    for (const auto& [name, bytes] : seeds)
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << bytes;
}

} // namespace
