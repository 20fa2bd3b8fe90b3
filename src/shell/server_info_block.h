// The server information block that the game server sends after login: a Big5 text of tagged
// elements ("<marq>...</marq>") whose values hold records split by "<``>" and fields split by
// "<`>", the last field of a record being the rest of it. ParseServerInfoBlock turns the text
// into typed records and does nothing else; what the records do is server_info_apply's.
//
// The text comes from the server, so everything is bounded: an element that is missing, empty
// or "ERROR" is left out; a missing field reads as empty (or 0); texts are cut to their limits
// at a Big5 character boundary; a record whose web address is missing, overlong or not http(s)
// is dropped, as is a notice of a kind nobody shows or with an empty body; each element keeps
// at most a fixed number of records. Numbers read as atoi reads them, held at the int limits.
#pragma once

#include "platform/core/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Limits on what one block may hold.
constexpr std::size_t kMaxServerInfoBlock = 256 * 1024;
constexpr std::size_t kMaxMarqueeRecords = 64;
constexpr std::size_t kMaxBannerRecords = 32;
constexpr std::size_t kMaxStoredValueRecords = 128;
constexpr std::size_t kMaxNoticeRecords = 10;
constexpr std::size_t kMaxChatNoticeRecords = 64;
// Text limits in bytes.
constexpr std::size_t kMaxInfoUrl = 2047;
constexpr std::size_t kMaxInfoText = 4096;
constexpr std::size_t kMaxNoticeBody = 64 * 1024;
constexpr std::size_t kMaxChatNoticeText = 255;
constexpr std::size_t kMaxStoredValueName = 64;
constexpr std::size_t kMaxStoredValue = 1024;

// A newer program: its version, the package size and where the updater fetches it.
struct UpdateRecord {
    int version = 0;
    std::uint32_t size = 0;
    std::string url;
};

struct MarqueeRecord {
    std::string message;
    std::string link;
    COLORREF textColor = 0;
    int type = 0;
};

// One banner of the set: its picture's web address, the link a click opens, its text.
struct BannerRecord {
    std::string pictureUrl;
    std::string link;
    std::string text;
};

struct BannerSet {
    std::string version;
    std::vector<BannerRecord> banners;
};

// A value the server has the program keep in its program-data store.
struct StoredValueRecord {
    std::string section;
    std::string key;
    std::string value;
};

struct StoredValueSet {
    std::string version;
    std::vector<StoredValueRecord> values;
};

// Notice kinds: 1, 2 and 5 a system-message window with a text, HTML or web-page body;
// 3 the body written to Notice.txt and opened; 4 the body opened as a web address.
enum NoticeKind : std::uint8_t {
    kNoticeText = 1,
    kNoticeHtml = 2,
    kNoticeFile = 3,
    kNoticeBrowser = 4,
    kNoticeWebPage = 5,
};
bool IsKnownNoticeKind(int kind);

struct NoticeRecord {
    std::uint8_t kind = 0;
    std::string title;
    std::string body;
    int width = 0;
    int height = 0;
};

// A line the clock shows in the chat area now and then: every interval + 1 seconds (an
// interval of 0 or less counts 10), on the screens of the mask (1 lobby, 2 waiting room,
// 4 table, 0 every screen), in the colour of value.
struct ChatNoticeRecord {
    std::uint32_t interval = 10;
    std::uint32_t value = 0;
    std::uint8_t screenMask = 0;
    std::string text;
};

// Each element's records; an element that was missing (or empty, or "ERROR") is nullopt, so
// "no records" and "not sent" stay apart.
struct ServerInfoBlock {
    std::optional<UpdateRecord> update;
    std::optional<std::vector<MarqueeRecord>> marquee;
    std::optional<BannerSet> banners;
    std::optional<StoredValueSet> storedValues;
    // The records of "notice", "personalnotice" and "noticeonce", in that order.
    std::vector<NoticeRecord> notices;
    std::optional<std::vector<ChatNoticeRecord>> chatNotices;
};

ServerInfoBlock ParseServerInfoBlock(const std::string& text);

// The two separators, for writers of blocks (the tests and their fuzz seeds).
extern const char* const kRecordSeparator; // "<``>"
extern const char* const kFieldSeparator;  // "<`>"
