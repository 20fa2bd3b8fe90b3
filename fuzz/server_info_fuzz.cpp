// The server information block parser: any bytes the server sends after login.
#include "shell/server_info_block.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses the input as text that may hold zero bytes, then traps if a list, notice or chat notice
// in the result breaks its limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ServerInfoBlock block =
        ParseServerInfoBlock(std::string(reinterpret_cast<const char*>(data), size));
    // Every limit holds whatever came in.
    if (block.marquee && block.marquee->size() > kMaxMarqueeRecords) __builtin_trap();
    // Banners are optional, so their count is checked only when the section was read.
    if (block.banners && block.banners->banners.size() > kMaxBannerRecords) __builtin_trap();
    if (block.notices.size() > kMaxNoticeRecords) __builtin_trap();
    for (const NoticeRecord& notice : block.notices)
        if (!IsKnownNoticeKind(notice.kind) || notice.body.empty() ||
            notice.body.size() > kMaxNoticeBody)
            __builtin_trap();
    // An interval of zero must have been dropped or replaced by the parser.
    if (block.chatNotices)
        for (const ChatNoticeRecord& notice : *block.chatNotices)
            if (notice.text.size() > kMaxChatNoticeText || notice.interval == 0) __builtin_trap();
    return 0;
}
