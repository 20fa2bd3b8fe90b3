#include "testserver/server_info_block.h"

#include "testserver/account_setup.h"
#include "testserver/sample_texts.h"
#include "testserver/web_files.h"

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

} // namespace

std::string ServerInfoBlock(unsigned elements, const std::string& webBase) {
    const std::string home = webBase + "/route.php?type=1&gametype=0&edition=";
    const std::string banner = sample::kBanner;
    const struct {
        unsigned bit;
        const char* name;
        std::vector<Record> records;
    } all[] = {
        {kInfoFileUpdate,
         "fileupd",
         {{std::to_string(kUpdateVersion), std::to_string(kUpdatePackageSize),
           webBase + kUpdatePackagePath}}},
        {kInfoMarquee,
         "marq",
         {{sample::kWelcome, home, "65280", "0"}, {sample::kMarquee, "", "255", "2"}}},
        {kInfoBanner,
         "bann",
         {{"1"},
          {webBase + BannerPath(1), home, banner + " 1"},
          {webBase + BannerPath(2), "", banner + " 2"},
          {webBase + BannerPath(3), home, banner + " 3"}}},
        {kInfoUpdateValue, "updval", {{"1"}, {"Timer", "ShowBanner", "10000"}}},
        {kInfoNotice, "notice", {{"1", sample::kNoticeTitle, sample::kNoticeText, "320", "200"}}},
        {kInfoPersonalNotice,
         "personalnotice",
         {{"2", sample::kPersonalTitle, std::string("<p><b>") + sample::kNoticeText + "</b></p>",
           "0", "0"}}},
        {kInfoNoticeOnce,
         "noticeonce",
         {{"5", sample::kNoticeTitle, webBase + NoticePagePath(1), "400", "300"}}},
        {kInfoChatNotice, "chatnotice", {{"30", "65280", "1", sample::kChatTip}}},
    };
    std::string block;
    for (const auto& element : all) {
        if (elements & element.bit)
            block += Element(element.name, Records(element.records));
        else if (elements & kInfoErrorValues)
            block += Element(element.name, "ERROR");
        else if (elements & kInfoEmptyValues)
            block += Element(element.name, "");
    }
    return block;
}
