#include "shell/server_info_block.h"

#include "foundation/text_utils.h"
#include "platform/core/text.h"
#include "skin/skin_values.h"
#include "skin/web_address.h"

const char* const kRecordSeparator = "<``>";
const char* const kFieldSeparator = "<`>";

namespace {

// The value of an element, or nullopt when it is missing, empty or "ERROR". The block is
// searched on a copy: GetTagText takes the text by reference.
std::optional<std::string> ElementValue(const std::string& block, const char* name) {
    std::string text = block;
    std::string value = GetTagText(text, name, false);
    if (value.empty() || value == "ERROR") return std::nullopt;
    return value;
}

// The records of a value, at most limit of them, empty records left out (two separators in a
// row, or one at the end, carry nothing).
std::vector<std::string> SplitRecords(std::string value, std::size_t limit) {
    std::vector<std::string> records;
    while (!value.empty() && records.size() < limit) {
        std::string record = PopTokenString(value, kRecordSeparator);
        if (!record.empty()) records.push_back(std::move(record));
    }
    return records;
}

// The fields of a record, always `count` of them: missing ones are empty and the last is the
// rest of the record.
std::vector<std::string> SplitFields(std::string record, std::size_t count) {
    std::vector<std::string> fields(count);
    for (std::size_t i = 0; i + 1 < count && !record.empty(); ++i)
        fields[i] = PopTokenString(record, kFieldSeparator);
    fields[count - 1] = std::move(record);
    return fields;
}

std::string Cut(const std::string& text, std::size_t limit) {
    return std::string(platform::Big5Truncate(text, limit));
}

bool IsUsableUrl(const std::string& url) {
    return url.size() <= kMaxInfoUrl && IsWebAddress(url);
}

void ParseUpdate(const std::string& block, ServerInfoBlock& result) {
    auto value = ElementValue(block, "fileupd");
    if (!value) return;
    std::vector<std::string> records = SplitRecords(*value, 1);
    if (records.empty()) return;
    std::vector<std::string> fields = SplitFields(records[0], 3);
    UpdateRecord update;
    update.version = SkinTextToInt(fields[0]);
    // The size goes to the updater as an unsigned number: a negative text is no size.
    int size = SkinTextToInt(fields[1]);
    update.size = size > 0 ? static_cast<std::uint32_t>(size) : 0;
    update.url = fields[2];
    result.update = std::move(update);
}

void ParseMarquee(const std::string& block, ServerInfoBlock& result) {
    auto value = ElementValue(block, "marq");
    if (!value) return;
    std::vector<MarqueeRecord> items;
    for (const std::string& record : SplitRecords(*value, kMaxMarqueeRecords)) {
        std::vector<std::string> fields = SplitFields(record, 4);
        if (fields[0].empty()) continue;
        MarqueeRecord item;
        item.message = Cut(fields[0], kMaxInfoText);
        // Links are checked where they are opened; one longer than any address is dropped.
        if (fields[1].size() <= kMaxInfoUrl) item.link = fields[1];
        item.textColor = static_cast<COLORREF>(SkinTextToInt(fields[2]));
        item.type = SkinTextToInt(fields[3]);
        items.push_back(std::move(item));
    }
    result.marquee = std::move(items);
}

void ParseBanners(const std::string& block, ServerInfoBlock& result) {
    auto value = ElementValue(block, "bann");
    if (!value) return;
    // The first record is the set's version; the banners follow it.
    std::vector<std::string> records = SplitRecords(*value, kMaxBannerRecords + 1);
    BannerSet set;
    if (!records.empty()) set.version = Cut(records[0], kMaxStoredValue);
    for (std::size_t i = 1; i < records.size(); ++i) {
        std::vector<std::string> fields = SplitFields(records[i], 3);
        // Without a picture to fetch the banner could only show a stale file of its number.
        if (!IsUsableUrl(fields[0])) continue;
        BannerRecord banner;
        banner.pictureUrl = fields[0];
        if (fields[1].size() <= kMaxInfoUrl) banner.link = fields[1];
        banner.text = Cut(fields[2], kMaxInfoText);
        set.banners.push_back(std::move(banner));
    }
    result.banners = std::move(set);
}

void ParseStoredValues(const std::string& block, ServerInfoBlock& result) {
    auto value = ElementValue(block, "updval");
    if (!value) return;
    std::vector<std::string> records = SplitRecords(*value, kMaxStoredValueRecords + 1);
    StoredValueSet set;
    if (!records.empty()) set.version = Cut(records[0], kMaxStoredValue);
    for (std::size_t i = 1; i < records.size(); ++i) {
        std::vector<std::string> fields = SplitFields(records[i], 3);
        // A name the store could not hold whole would land under another name.
        if (fields[0].empty() || fields[1].empty() || fields[0].size() > kMaxStoredValueName ||
            fields[1].size() > kMaxStoredValueName || fields[2].size() > kMaxStoredValue)
            continue;
        set.values.push_back({fields[0], fields[1], fields[2]});
    }
    result.storedValues = std::move(set);
}

void ParseNotices(const std::string& block, const char* name, ServerInfoBlock& result) {
    auto value = ElementValue(block, name);
    if (!value) return;
    for (const std::string& record : SplitRecords(*value, kMaxNoticeRecords)) {
        if (result.notices.size() >= kMaxNoticeRecords) return;
        std::vector<std::string> fields = SplitFields(record, 5);
        int kind = SkinTextToInt(fields[0]);
        if (!IsKnownNoticeKind(kind) || fields[2].empty()) continue;
        NoticeRecord notice;
        notice.kind = static_cast<std::uint8_t>(kind);
        notice.title = Cut(fields[1], kMaxInfoText);
        notice.body = Cut(fields[2], kMaxNoticeBody);
        notice.width = SkinTextToInt(fields[3]);
        notice.height = SkinTextToInt(fields[4]);
        result.notices.push_back(std::move(notice));
    }
}

void ParseChatNotices(const std::string& block, ServerInfoBlock& result) {
    auto value = ElementValue(block, "chatnotice");
    if (!value) return;
    std::vector<ChatNoticeRecord> notices;
    for (const std::string& record : SplitRecords(*value, kMaxChatNoticeRecords)) {
        std::vector<std::string> fields = SplitFields(record, 4);
        if (fields[3].empty()) continue;
        ChatNoticeRecord notice;
        int interval = SkinTextToInt(fields[0]);
        notice.interval = interval > 0 ? static_cast<std::uint32_t>(interval) : 10;
        notice.value = static_cast<std::uint32_t>(SkinTextToInt(fields[1]));
        notice.screenMask = static_cast<std::uint8_t>(SkinTextToInt(fields[2]));
        notice.text = Cut(fields[3], kMaxChatNoticeText);
        notices.push_back(std::move(notice));
    }
    result.chatNotices = std::move(notices);
}

} // namespace

bool IsKnownNoticeKind(int kind) {
    return kind >= kNoticeText && kind <= kNoticeWebPage;
}

ServerInfoBlock ParseServerInfoBlock(const std::string& text) {
    ServerInfoBlock result;
    // A block longer than any the server sends is read only as far as the limit.
    const std::string block =
        text.size() > kMaxServerInfoBlock ? std::string(text, 0, kMaxServerInfoBlock) : text;
    ParseUpdate(block, result);
    ParseMarquee(block, result);
    ParseBanners(block, result);
    ParseStoredValues(block, result);
    for (const char* name : {"notice", "personalnotice", "noticeonce"})
        ParseNotices(block, name, result);
    ParseChatNotices(block, result);
    return result;
}
