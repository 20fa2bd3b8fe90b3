/*
 * Writes the information block from a table that holds, for each element, its flag bit, its name,
 * a set of ordinary records and a hostile set. The flags passed in choose which elements appear
 * and which set fills them. Fields are joined into records, records into a value, and the value is
 * wrapped in its tags, all as plain text.
 */
#include "testserver/server_info_block.h"

#include "testserver/account_setup.h"
#include "testserver/sample_texts.h"
#include "testserver/web_files.h"

#include <vector>

namespace {

using Record = std::vector<std::string>;

// The separator goes by position and not by content, so an empty field keeps its place: "M2", "",
// "-1", "255" becomes "M2<`><`>-1<`>255".
std::string Join(const Record& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) text += kInfoFieldSeparator;
        text += fields[i];
    }
    return text;
}

// The value goes in unescaped, so markup inside a notice reaches the client as it stands.
std::string Element(const char* name, const std::string& value) {
    return std::string("<") + name + ">" + value + "</" + name + ">";
}

std::string Records(const std::vector<Record>& records) {
    std::string value;
    for (const Record& record : records) {
        if (!value.empty()) value += kInfoRecordSeparator;
        value += Join(record);
    }
    return value;
}

// Records a careful client must bound: more marquee lines than it can want, links it must not
// open, fields missing, sizes and counts out of range, texts longer than its buffers.
constexpr int kHostileMarqueeLines = 200;
constexpr int kHostileNotices = 20;
// Length of the filler text used in the hostile banner, one-time notice and chat notice.
constexpr std::size_t kHostileTextBytes = 5000;

std::vector<Record> HostileMarquee() {
    std::vector<Record> records;
    for (int i = 0; i < kHostileMarqueeLines; ++i) {
        const char* link = i % 3 == 0 ? "file:///etc/passwd" : i % 3 == 1 ? "-oProxy=evil" : "";
        records.push_back({"M" + std::to_string(i), link, "-1", "255"});
    }
    return records;
}

// Gives kHostileNotices oversized records and then one short one, 21 in all.
std::vector<Record> HostileNotices() {
    std::vector<Record> records;
    for (int i = 0; i < kHostileNotices; ++i)
        records.push_back({"2", "", "<script>alert(1)</script>", "65535", "65535"});
    records.push_back({"1", sample::kNoticeTitle, ""}); // no body, fields missing
    return records;
}

} // namespace

// Returns an empty string when no element is chosen and neither filler flag is set. webBase must
// not end in a slash, because the paths are appended directly to it.
std::string ServerInfoBlock(unsigned elements, const std::string& webBase) {
    const std::string home = webBase + "/route.php?type=1&gametype=0&edition=";
    const std::string banner = sample::kBanner;
    const std::string longText(kHostileTextBytes, 'x');
    // The table is built anew on each call because its addresses contain webBase. The order of the
    // rows is the order of the elements in the block. In bann and updval the first record is the
    // version alone, so entries start at the second.
    const struct {
        unsigned bit;
        const char* name;
        std::vector<Record> records;
        std::vector<Record> hostile;
    } all[] = {
        {kInfoFileUpdate,
         "fileupd",
         {{std::to_string(kUpdateVersion), std::to_string(kUpdatePackageSize),
           webBase + kUpdatePackagePath}},
         {{"99", "-1", webBase + kUpdatePackagePath + " \"/evil argument\""}}},
        {kInfoMarquee,
         "marq",
         {{sample::kWelcome, home, "65280", "0"}, {sample::kMarquee, "", "255", "2"}},
         HostileMarquee()},
        {kInfoBanner,
         "bann",
         {{"1"},
          {webBase + BannerPath(1), home, banner + " 1"},
          {webBase + BannerPath(2), "", banner + " 2"},
          {webBase + BannerPath(3), home, banner + " 3"}},
         {{"x"},
          {"file:///etc/passwd", "javascript:alert(1)", banner},
          {webBase + kLargeBannerPath, "-oProxy=evil", longText},
          {webBase + kSlowBannerPath}}},
        {kInfoUpdateValue,
         "updval",
         {{"1"}, {"Timer", "ShowBanner", "10000"}},
         {{"1"},
          {"Timer", "ProcessNetwork", "0"},
          {"System", "Updater", "../../bin/sh"},
          {"System", "UpdateVersion", "-5"},
          {"Timer"}}},
        {kInfoNotice,
         "notice",
         {{"1", sample::kNoticeTitle, sample::kNoticeText, "320", "200"}},
         HostileNotices()},
        {kInfoPersonalNotice,
         "personalnotice",
         {{"2", sample::kPersonalTitle, std::string("<p><b>") + sample::kNoticeText + "</b></p>",
           "0", "0"}},
         {{"4", "", "-oProxyCommand=evil", "0", "0"}, {"4", "", "file:///etc/passwd", "0", "0"}}},
        {kInfoNoticeOnce,
         "noticeonce",
         {{"5", sample::kNoticeTitle, webBase + NoticePagePath(1), "400", "300"}},
         {{"3", sample::kNoticeTitle, longText, "-1", "-1"}}},
        {kInfoChatNotice,
         "chatnotice",
         {{"30", "65280", "1", sample::kChatTip}},
         {{"0", "255", "0", longText}, {"-5", "x", "9", ""}}},
    };
    std::string block;
    for (const auto& element : all) {
        // An element whose bit is set gets real records, and kInfoHostile merely swaps in the
        // other set; it adds no element by itself. The filler flags act only on elements that were
        // not chosen, and kInfoErrorValues wins over kInfoEmptyValues. With one element chosen and
        // both kInfoHostile and kInfoErrorValues set, that element carries hostile records and the
        // other seven carry "ERROR".
        if (elements & element.bit)
            block += Element(element.name,
                             Records(elements & kInfoHostile ? element.hostile : element.records));
        else if (elements & kInfoErrorValues)
            block += Element(element.name, "ERROR");
        else if (elements & kInfoEmptyValues)
            block += Element(element.name, "");
    }
    return block;
}
