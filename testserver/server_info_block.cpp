#include "testserver/server_info_block.h"

#include "testserver/account_setup.h"
#include "testserver/sample_texts.h"
#include "testserver/web_files.h"

#include <initializer_list>
#include <vector>

namespace {

using Record = std::vector<std::string>;

std::string Join(const Record& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) text += kInfoFieldSeparator;
        text += fields[i];
    }
    return text;
}

std::string Element(const char* name, std::initializer_list<Record> records) {
    std::string value;
    for (const Record& record : records) {
        if (!value.empty()) value += kInfoRecordSeparator;
        value += Join(record);
    }
    return std::string("<") + name + ">" + value + "</" + name + ">";
}

} // namespace

std::string ServerInfoBlock(unsigned elements, const std::string& webBase) {
    const std::string home = webBase + "/route.php?type=1&gametype=0&edition=";
    std::string block;
    if (elements & kInfoFileUpdate) {
        block +=
            Element("fileupd", {{std::to_string(kUpdateVersion), std::to_string(kUpdatePackageSize),
                                 webBase + kUpdatePackagePath}});
    }
    if (elements & kInfoMarquee) {
        block += Element(
            "marq", {{sample::kWelcome, home, "65280", "0"}, {sample::kMarquee, "", "255", "2"}});
    }
    if (elements & kInfoBanner) {
        block +=
            Element("bann", {{"1"},
                             {webBase + BannerPath(1), home, std::string(sample::kBanner) + " 1"},
                             {webBase + BannerPath(2), "", std::string(sample::kBanner) + " 2"},
                             {webBase + BannerPath(3), home, std::string(sample::kBanner) + " 3"}});
    }
    if (elements & kInfoUpdateValue) {
        block += Element("updval", {{"1"}, {"Timer", "ShowBanner", "10000"}});
    }
    if (elements & kInfoNotice) {
        block +=
            Element("notice", {{"1", sample::kNoticeTitle, sample::kNoticeText, "320", "200"}});
    }
    if (elements & kInfoPersonalNotice) {
        block += Element("personalnotice",
                         {{"2", sample::kPersonalTitle,
                           std::string("<p><b>") + sample::kNoticeText + "</b></p>", "0", "0"}});
    }
    if (elements & kInfoNoticeOnce) {
        block += Element("noticeonce",
                         {{"5", sample::kNoticeTitle, webBase + NoticePagePath(1), "400", "300"}});
    }
    if (elements & kInfoChatNotice) {
        block += Element("chatnotice", {{"30", "65280", "1", sample::kChatTip}});
    }
    return block;
}
